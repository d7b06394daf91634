#pragma once

#include <functional>

#include "platform/monitor/PicturePart.h"

namespace monitor {

// The moved lines over time, zoomed to single pulses with the wheel; it
// tells `viewChanged` when it zoomed.
class CLogicStrip : public CPicturePart {
public:
    explicit CLogicStrip(std::function<void()> viewChanged = {});

    // A new train is shown whole; the same one keeps its view.
    void Show(const TrainSpan& train, double medianNs);
    QSize sizeHint() const override { return {480, Height()}; }
    // A row for each moved line, and the times under them.
    int Height() const;

    // The visible part, in ns after the train's first write.
    double ViewFrom() const { return m_viewFrom; }
    double ViewSpan() const { return m_viewSpan; }
    // factor < 1 zooms in, about the point `at` (0 to 1 of the visible span).
    void Zoom(double factor, double at = 0.5);
    void ShowWholeTrain();
    // The view moved along the train: 0 at its start, 1 at its end.
    void ScrollTo(double share);

protected:
    void Draw(QPainter& painter, const QRect& area, const TextPen& drawText) const override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ViewChanged();

    std::function<void()> m_viewChanged;
    double m_medianNs = 0;
    double m_viewFrom = 0;
    double m_viewSpan = 0;
};

}  // namespace monitor
