/*
 * Draws a train of port writes as one wave for each data line that changed, over a stretch of time
 * the user can zoom and scroll. Show takes the train and, when it is a new one, sets the view to
 * all of it. The wheel goes through Zoom, and a scroll position comes in through ScrollTo. Both
 * only move m_viewFrom and m_viewSpan, in nanoseconds from the first write, and Draw turns those
 * into pixels.
 */
#include "platform/monitor/LogicStrip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <utility>

#include <QWheelEvent>

#include "platform/monitor/MonitorTexts.h"
#include "platform/monitor/PictureTexts.h"

namespace monitor {
namespace {

namespace text = picture_texts;
using monitor_texts::Duration;

constexpr int kRowHeight = 18;
const QColor kStripColour(0x1a, 0x7a, 0x24);

// Two lines belong to each axis: D4 and D5 both give 4 / 2 = 5 / 2 = 2, which is Z. StepLine's
// mask tells which of the pair is the step line.
QString LineName(int line)
{
    const int axis = line / 2;
    const bool step = lpt::StepLine(axis) == (1u << line);
    return QStringLiteral("D%1 %2 %3").arg(line).arg(QChar(u"XYZ"[axis]))
        .arg(QString::fromUtf8(step ? text::kStepLine : text::kDirectionLine));
}

}  // namespace

CLogicStrip::CLogicStrip(std::function<void()> viewChanged)
    : m_viewChanged(std::move(viewChanged))
{
    setToolTip(QString::fromUtf8(text::kZoomHint));
}

void CLogicStrip::Show(const TrainSpan& train, double medianNs)
{
    // Compared before m_train is overwritten. The same train shown again keeps the user's zoom and
    // scroll position.
    const bool sameTrain = train == m_train;
    m_train = train;
    m_medianNs = medianNs;
    setFixedHeight(Height());
    if (!sameTrain) ShowWholeTrain();
    update();
}

int CLogicStrip::Height() const
{
    // At least one row, so that the notice drawn for an empty train has room.
    const int rows = std::max(1, std::popcount(m_train.MovedLines()));
    return rows * kRowHeight + fontMetrics().height() + 8;
}

void CLogicStrip::ShowWholeTrain()
{
    m_viewFrom = 0;
    m_viewSpan = m_train.Ns();
    ViewChanged();
}

void CLogicStrip::Zoom(double factor, double at)
{
    const double whole = m_train.Ns();
    if (whole <= 0) return;
    // Down to about one pulse: a high and a low of the median edge.
    const double narrowest = std::min(whole, std::max(10.0, 2 * m_medianNs));
    // The point under the mouse stays put: with 1000 ns in view, factor 0.5 and at 0.25, the span
    // becomes 500, the pivot is 250 and the view starts at 250 - 125 = 125. The last clamp keeps
    // the view inside the train.
    const double span = std::clamp(m_viewSpan * factor, narrowest, whole);
    const double pivot = m_viewFrom + at * m_viewSpan;
    m_viewFrom = std::clamp(pivot - at * span, 0.0, whole - span);
    m_viewSpan = span;
    ViewChanged();
}

void CLogicStrip::ScrollTo(double share)
{
    // The share, 0 to 1, is of the part outside the view: 1000 ns with 400 in view and share 0.5
    // start at 300. m_viewChanged is not called, so its receiver may scroll from within it.
    m_viewFrom = std::max(0.0, m_train.Ns() - m_viewSpan) * share;
    update();
}

void CLogicStrip::ViewChanged()
{
    if (m_viewChanged) m_viewChanged();
    update();
}

void CLogicStrip::Draw(QPainter& painter, const QRect& area, const TextPen& drawText) const
{
    const double fromNs = m_viewFrom;
    const double toNs = m_viewFrom + m_viewSpan;
    const QFontMetrics metrics = painter.fontMetrics();
    const int line = metrics.height();
    const std::uint8_t moved = m_train.MovedLines();
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("D7 Z Richtung")) + 8;
    const QRect lanes = area.adjusted(labelWidth, 2, -8, -line - 4);
    // Also keeps the divisions below from a zero row count or an empty time span.
    if (m_train.Writes() == 0 || moved == 0 || toNs <= fromNs || lanes.width() <= 0) {
        painter.setPen(Qt::black);
        drawText(area, Qt::AlignCenter, QString::fromUtf8(text::kNoTrain));
        return;
    }
    const std::uint64_t start = m_train.At(m_train.First()).ns;
    // Held just outside the lanes, so that a write far from a narrow view still gives a pixel
    // number that fits an int.
    const auto x = [&](std::uint64_t ns) {
        const double share = (static_cast<double>(ns - start) - fromNs) / (toNs - fromNs);
        return lanes.left() + std::clamp(share, -0.01, 1.01) * lanes.width();
    };
    const int rows = std::popcount(moved);
    const double rowHeight = static_cast<double>(lanes.height()) / rows;
    int row = 0;
    for (int dataLine = 0; dataLine < lpt::kDataLines; ++dataLine) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << dataLine);
        if (!(moved & bit)) continue;
        const double highY = lanes.top() + row * rowHeight + 3;
        const double lowY = lanes.top() + (row + 1) * rowHeight - 3;
        painter.setPen(Qt::black);
        drawText(QRectF(area.left() + 4, highY, labelWidth - 8, lowY - highY), Qt::AlignLeft | Qt::AlignVCenter,
                 LineName(dataLine));
        // The wave filled, not stroked: a train of hundreds of pulses was as
        // many one-pixel strokes, a third of the monitor's update. An edge
        // fills its pixel column from the high row to the low one, a level
        // its row; edges in neighbouring columns fill one block. Only the
        // writes inside the view and the one each side draw.
        const auto pixel = [](double at) { return static_cast<int>(std::floor(at)); };
        const int top = pixel(highY);
        const int bottom = pixel(lowY);
        const auto fillLevel = [&](bool high, int from, int to) {
            if (to >= from) painter.fillRect(QRect(from, high ? top : bottom, to - from + 1, 1), kStripColour);
        };
        // Starts from the line's state before the train. Edges left of the view are held at the
        // left border but still switch the level, so the wave enters the view at the right height.
        bool level = m_train.before & bit;
        double lastX = lanes.left();
        int from = pixel(lastX);  // where the level drawn last begins
        std::optional<QRect> block;  // the columns of edges next to each other
        for (std::uint64_t number = m_train.First(); number < m_train.End(); ++number) {
            const port::WriteRecord& write = m_train.At(number);
            const bool now = write.value & bit;
            if (now == level) continue;
            const double at = x(write.ns);
            if (at > lanes.right() + 1) break;
            lastX = std::max(at, lastX);
            const int column = pixel(lastX);
            // Edges at columns 10, 11, 12 and 20: the first three grow one block; at 20 that block
            // is painted, then the level from 12 to 20, and a new block begins.
            if (!block || column > block->right() + 1) {
                if (block) painter.fillRect(*block, kStripColour);
                fillLevel(level, from, column);
                block = QRect(QPoint(column, top), QPoint(column, bottom));
            }
            block->setRight(column);
            from = column;
            level = now;
        }
        // The last block and the level after it are still unpainted here. A line without an edge
        // in view gets its level across the whole lane.
        if (block) painter.fillRect(*block, kStripColour);
        fillLevel(level, from, pixel(lanes.right()));
        ++row;
    }
    painter.setPen(Qt::black);
    const QRect times(lanes.left(), lanes.bottom() + 2, lanes.width(), line);
    drawText(times, Qt::AlignLeft | Qt::AlignTop, fromNs > 0 ? Duration(fromNs) : QStringLiteral("0"));
    drawText(times, Qt::AlignRight | Qt::AlignTop, Duration(toNs));
    drawText(times, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Δ ") + Duration(toNs - fromNs));
}

void CLogicStrip::wheelEvent(QWheelEvent* event)
{
    const double at = std::clamp(event->position().x() / std::max(1, width()), 0.0, 1.0);
    // A wheel notch is 120: two notches up give 0.5 squared, a quarter of the span, and one down
    // doubles it.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) Zoom(std::pow(0.5, steps), at);
    event->accept();
}

}  // namespace monitor
