#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <QHash>
#include <QStaticText>
#include <QWidget>

#include "jog/wiring/ParallelPort.h"
#include "platform/port/record/WriteLog.h"
#include "platform/scope/OutputFileErrors.h"

class QPainter;
class QScrollBar;

namespace monitor {

// One train where the record keeps it: the picture reads the writes from the
// log each time it draws and copies none of them.
struct TrainSpan {
    const port::CWriteLog* log = nullptr;
    std::uint64_t from = 0;  // the number of the train's first write
    std::uint64_t to = 0;    // and of the one after its last
    std::uint8_t before = lpt::kAllLow;

    // The part the log still holds: later trains may have overwritten the start.
    std::uint64_t First() const;
    std::uint64_t End() const;
    std::size_t Writes() const { return log ? static_cast<std::size_t>(End() - First()) : 0; }
    const port::WriteRecord& At(std::uint64_t number) const { return log->At(number); }
    // The lines some write of the train changed.
    std::uint8_t MovedLines() const;
};

// The edge spacing as the plot draws it: each column the smallest and the
// largest gap of the edges that fall into it, so that a train of any length
// costs one pass and no gap is lost between two pixels.
struct SpacingColumns {
    std::size_t gaps = 0;         // one from each write to the next
    double largestNs = 0;
    std::size_t largestAt = 0;    // the write that ended the largest gap, from 1
    std::vector<double> lowest;   // per column
    std::vector<double> highest;
};
SpacingColumns ColumnsOf(const TrainSpan& train, int columns);

// What the plot draws besides the gaps: the train's median spacing, and from
// which gap on the warning speaks of a stall (0: it says nothing).
struct SpacingMarks {
    double medianNs = 0;
    double warnFromNs = 0;
};

// The texts a picture draws again at every train, each laid out once:
// drawn from there, a text costs a third of QPainter::drawText, which lays
// it out anew each time (the texts were a fifth of the monitor's update).
class CTextCache {
public:
    // As painter.drawText(rect, flags, text) draws one line; a text wider
    // or taller than `rect`, which drawText would clip, it leaves to drawText.
    void Draw(QPainter& painter, const QRectF& rect, int flags, const QString& text);

private:
    struct Laid {
        QStaticText text;
        QSizeF size;
    };
    QFont m_font;  // the texts' own
    QHash<QString, Laid> m_laid;
};

// The edge spacing over the train's edges, logarithmic so that 30 ns and a
// 64 µs gap both show, with the median and the warned gaps drawn in. The
// texts from `texts` where one is given.
void PaintSpacing(QPainter& painter, const QRect& area, const TrainSpan& train, const SpacingMarks& marks,
                  CTextCache* texts = nullptr);
// The moved lines over time, from `fromNs` to `toNs` after the first write.
void PaintStrip(QPainter& painter, const QRect& area, const TrainSpan& train, double fromNs, double toNs,
                CTextCache* texts = nullptr);

// The picture of the last train in the monitor: the spacing plot, always as
// wide as the window, and under it the logic strip that zooms to single
// pulses (wheel, or the buttons), hidden where the window is too narrow.
// Narrower still, a note stands in for the plot too.
class CTrainPicture : public QWidget {
public:
    explicit CTrainPicture(QWidget* parent = nullptr);

    void Show(const TrainSpan& train, const SpacingMarks& marks);
    const TrainSpan& Train() const { return m_train; }
    bool StripShown() const;
    bool PlotShown() const;

    // The visible part of the strip, in ns after the train's first write.
    double ViewFrom() const { return m_viewFrom; }
    double ViewSpan() const { return m_viewSpan; }
    // factor < 1 zooms in, about the point `at` (0 to 1 of the visible span).
    void Zoom(double factor, double at = 0.5);
    void ShowWholeTrain();

    // The plot and the strip as they are drawn now, `width` pixels wide, as
    // PNG or SVG by the file's suffix.
    scope::FileError Save(const std::filesystem::path& file, int width = 800) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Plot;
    class Strip;
    double TrainNs() const;
    void FollowView();

    TrainSpan m_train;
    SpacingMarks m_marks;
    double m_viewFrom = 0;
    double m_viewSpan = 0;
    Plot* m_pPlot = nullptr;
    QWidget* m_pTooNarrow = nullptr;
    QWidget* m_pStripBox = nullptr;
    Strip* m_pStrip = nullptr;
    QScrollBar* m_pScroll = nullptr;
};

}  // namespace monitor
