#pragma once

#include <cstddef>
#include <vector>

#include "platform/monitor/PicturePart.h"

namespace monitor {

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

// The edge spacing over the train's edges, logarithmic so that 30 ns and a
// 64 µs gap both show, with the median and the warned gaps drawn in.
class CSpacingPlot : public CPicturePart {
public:
    static constexpr int kHeight = 130;

    CSpacingPlot() { setMinimumHeight(kHeight); }

    void Show(const TrainSpan& train, const SpacingMarks& marks);
    QSize sizeHint() const override { return {480, kHeight}; }

protected:
    void Draw(QPainter& painter, const QRect& area, const TextPen& drawText) const override;

private:
    SpacingMarks m_marks;
};

}  // namespace monitor
