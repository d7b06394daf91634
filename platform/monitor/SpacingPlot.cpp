/*
 * Turns the times between a train's writes into a logarithmic plot, reduced to the width there is
 * to draw in. Show keeps the train and its marks and asks for a repaint; Draw then calls ColumnsOf
 * with the plot's pixel width, so the reduction follows each resize. The smallest and largest gaps
 * it gets back set the scale, and two small functions in Draw map columns and nanoseconds to
 * pixels for all that follows. Grid, trace, median and warned gaps are painted in that order, so
 * the warnings lie on top.
 */
#include "platform/monitor/SpacingPlot.h"

#include <algorithm>
#include <cmath>

#include <QPainterPath>

#include "platform/monitor/MonitorTexts.h"
#include "platform/monitor/PictureTexts.h"

namespace monitor {
namespace {

namespace text = picture_texts;
using monitor_texts::Duration;

const QColor kGapColour(0xd0, 0x20, 0x20);
const QColor kMedianColour(0x20, 0x60, 0xc0);
const QColor kTraceColour(0x20, 0x20, 0x20);

// A gap of 0 ns (two writes within the clock's step) still has a place on a log scale.
double Positive(double ns) { return std::max(ns, 1.0); }

}  // namespace

// With fewer than two writes or no width the result stays empty and gaps is 0, which Draw tests
// before it touches the vectors.
SpacingColumns ColumnsOf(const TrainSpan& train, int columns)
{
    SpacingColumns result;
    const std::size_t writes = train.Writes();
    if (writes < 2 || columns <= 0) return result;
    result.gaps = writes - 1;
    // Never more columns than gaps, so each column gets at least one gap and none is left at its
    // initial 0.
    const std::size_t used = std::min(static_cast<std::size_t>(columns), result.gaps);
    result.lowest.assign(used, 0);
    result.highest.assign(used, 0);
    const std::uint64_t first = train.First();
    for (std::size_t gap = 0; gap < result.gaps; ++gap) {
        const double ns = static_cast<double>(train.At(first + gap + 1).ns - train.At(first + gap).ns);
        // Integer division spreads the gaps evenly and in order: 10 gaps over 4 columns fall as 0
        // 0 0 1 1 2 2 2 3 3.
        const std::size_t column = gap * used / result.gaps;
        // The first gap of a column overwrites the initial 0, which would otherwise win every
        // minimum.
        const bool opens = gap == 0 || (gap - 1) * used / result.gaps != column;
        result.lowest[column] = opens ? ns : std::min(result.lowest[column], ns);
        result.highest[column] = opens ? ns : std::max(result.highest[column], ns);
        // Of equal gaps the first stays the largest. The test for gap 0 sets largestAt even when
        // all gaps are 0 ns.
        if (ns > result.largestNs || gap == 0) {
            result.largestNs = ns;
            result.largestAt = gap + 1;
        }
    }
    return result;
}

void CSpacingPlot::Show(const TrainSpan& train, const SpacingMarks& marks)
{
    m_train = train;
    m_marks = marks;
    update();
}

void CSpacingPlot::Draw(QPainter& painter, const QRect& area, const TextPen& drawText) const
{
    const QFontMetrics metrics = painter.fontMetrics();
    const int line = metrics.height();
    // Room on the left for the longest decade label a train can bring ("0,0100 µs").
    const QRect plot = area.adjusted(metrics.horizontalAdvance(QStringLiteral("0,0100 µs")) + 8, line + 2, -8, -line - 4);
    painter.setPen(Qt::black);
    drawText(QRect(plot.left() + 2, area.top(), plot.width(), line), Qt::AlignLeft | Qt::AlignTop,
             QString::fromUtf8(text::kSpacingAxis));
    // An outlined rectangle covers one pixel more than its width and height, hence the -1.
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    const SpacingColumns columns = ColumnsOf(m_train, plot.width());
    // Past this return the vectors hold at least one column, which min_element and the divisions
    // below rely on.
    if (columns.gaps == 0 || plot.height() <= 0) {
        drawText(plot, Qt::AlignCenter, QString::fromUtf8(text::kNoTrain));
        return;
    }

    // Whole decades, one below the shortest gap to one above the longest.
    const double shortest = *std::min_element(columns.lowest.begin(), columns.lowest.end());
    // The median counts only when it is above 0. A shortest gap of 30 ns gives log10 1.48, so the
    // scale starts at 10 ns.
    double low = std::floor(std::log10(Positive(std::min(shortest, m_marks.medianNs > 0 ? m_marks.medianNs : shortest))));
    // The warning threshold counts too, so the scale reaches it even when no gap does. The factor
    // lifts an exact power of ten into the next decade: if every gap is 1000 ns, low is 3 and high
    // is 4, and y has no zero to divide by.
    double high = std::ceil(std::log10(Positive(std::max(columns.largestNs, m_marks.warnFromNs)) * 1.01));
    if (high <= low) high = low + 1;
    // Maps low to the bottom row and high to the top one: from 10 ns to 100 µs, a gap of 1 µs lies
    // halfway up.
    const auto y = [&](double ns) {
        const double share = (std::log10(Positive(ns)) - low) / (high - low);
        return plot.bottom() - share * (plot.height() - 1);
    };
    // One pixel when the gaps fill the width, more for short trains: 10 gaps over 400 pixels get
    // 40 each, the first centred 20 from the left.
    const double columnWidth = static_cast<double>(plot.width()) / static_cast<double>(columns.lowest.size());
    const auto x = [&](std::size_t column) { return plot.left() + (static_cast<double>(column) + 0.5) * columnWidth; };

    for (double decade = low; decade <= high; ++decade) {
        const int at = static_cast<int>(std::lround(y(std::pow(10.0, decade))));
        painter.setPen(QColor(0xd8, 0xd8, 0xd8));
        painter.drawLine(plot.left() + 1, at, plot.right() - 1, at);
        painter.setPen(Qt::black);
        drawText(QRect(area.left(), at - line / 2, plot.left() - area.left() - 4, line),
                 Qt::AlignRight | Qt::AlignVCenter, Duration(std::pow(10.0, decade)));
    }
    const QRect edges(plot.left(), plot.bottom() + 2, plot.width(), line);
    drawText(edges, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("1"));
    drawText(edges, Qt::AlignHCenter | Qt::AlignTop, QString::fromUtf8(text::kEdgeAxis));
    drawText(edges, Qt::AlignRight | Qt::AlignTop, QString::number(columns.gaps));

    // The gaps: a line through the columns' highest, each column's spread as a bar.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath trace;
    for (std::size_t column = 0; column < columns.lowest.size(); ++column) {
        const QPointF top(x(column), y(columns.highest[column]));
        if (column == 0) trace.moveTo(top);
        else trace.lineTo(top);
    }
    painter.setPen(QPen(kTraceColour, 1));
    painter.drawPath(trace);
    // In one call: one call a column was most of the plot's paint.
    std::vector<QLineF> spreads;
    spreads.reserve(columns.lowest.size());
    for (std::size_t column = 0; column < columns.lowest.size(); ++column) {
        // A column whose gaps are all equal has no spread, and the trace already passes through
        // its point. The bars use the pen the trace left set.
        if (columns.highest[column] > columns.lowest[column]) {
            spreads.emplace_back(QPointF(x(column), y(columns.lowest[column])), QPointF(x(column), y(columns.highest[column])));
        }
    }
    painter.drawLines(spreads.data(), static_cast<int>(spreads.size()));

    if (m_marks.medianNs > 0) {
        const double at = y(m_marks.medianNs);
        painter.setPen(QPen(kMedianColour, 1, Qt::DashLine));
        painter.drawLine(QPointF(plot.left() + 1, at), QPointF(plot.right() - 1, at));
        drawText(QRectF(plot.left() + 4, at + 1, plot.width() - 8, line), Qt::AlignRight | Qt::AlignTop,
                 QString::fromUtf8(text::kMedian) + QLatin1Char(' ') + Duration(m_marks.medianNs));
    }

    // The warned gaps: a red bar from the floor, so that one among hundreds is seen.
    if (m_marks.warnFromNs > 0) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        for (std::size_t column = 0; column < columns.lowest.size(); ++column) {
            // One warned gap is enough to mark its column, and a gap exactly at the threshold
            // counts.
            if (columns.highest[column] < m_marks.warnFromNs) continue;
            const QPointF top(x(column), y(columns.highest[column]));
            painter.setPen(QPen(kGapColour, 2));
            painter.drawLine(QPointF(top.x(), plot.bottom()), top);
            painter.setBrush(kGapColour);
            painter.drawEllipse(top, 3, 3);
        }
        if (columns.largestNs >= m_marks.warnFromNs) {
            // Repeats the mapping of ColumnsOf to find the longest gap's bar; largestAt counts
            // from 1, hence the -1. With 10 gaps in 4 columns, a largestAt of 7 gives 6 * 4 / 10,
            // column 2.
            const double at = x(std::min(columns.lowest.size() - 1,
                                         (columns.largestAt - 1) * columns.lowest.size() / columns.gaps));
            const QString label = QString::fromUtf8(text::kLongest) + QLatin1Char(' ') + Duration(columns.largestNs);
            const int width = metrics.horizontalAdvance(label) + 4;
            const double left = std::clamp(at + 6, double(plot.left() + 2), double(plot.right() - width));
            painter.setPen(kGapColour);
            drawText(QRectF(left, plot.top() + 2, width, line), Qt::AlignLeft, label);
        }
    }
}

}  // namespace monitor
