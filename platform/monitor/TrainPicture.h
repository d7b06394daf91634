#pragma once

#include <filesystem>

#include <QWidget>

#include "platform/monitor/TrainSpan.h"
#include "platform/scope/OutputFileErrors.h"

class QScrollBar;

namespace monitor {

class CLogicStrip;
class CSpacingPlot;

// The picture of the last train in the monitor: the spacing plot, always as
// wide as the window, and under it the logic strip with its scroll bar and
// zoom buttons, hidden where the window is too narrow. Narrower still, a
// note stands in for the plot too.
class CTrainPicture : public QWidget {
public:
    explicit CTrainPicture(QWidget* parent = nullptr);

    void Show(const TrainSpan& train, const SpacingMarks& marks);
    const TrainSpan& Train() const;
    bool StripShown() const;
    bool PlotShown() const;

    // The plot and the strip as they are drawn now, `width` pixels wide, as
    // PNG or SVG by the file's suffix.
    scope::FileError Save(const std::filesystem::path& file, int width = 800) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The scroll bar where the strip's view is.
    void FollowView();

    CSpacingPlot* m_pPlot = nullptr;
    QWidget* m_pTooNarrow = nullptr;
    QWidget* m_pStripBox = nullptr;
    CLogicStrip* m_pStrip = nullptr;
    QScrollBar* m_pScroll = nullptr;
};

}  // namespace monitor
