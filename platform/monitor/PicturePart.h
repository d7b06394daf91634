#pragma once

#include <QPainter>
#include <QWidget>

#include "platform/monitor/TextCache.h"
#include "platform/monitor/TrainSpan.h"

namespace monitor {

// What the plot and the strip have in common: each paints every pixel of its
// own from the train it shows, on the screen through its text cache and into
// a saved picture with Qt's own drawText.
class CPicturePart : public QWidget {
public:
    const TrainSpan& Train() const { return m_train; }
    // The part in `area`, its texts from `texts` where one is given.
    void Paint(QPainter& painter, const QRect& area, CTextCache* texts) const
    {
        painter.save();
        painter.fillRect(area, Qt::white);
        Draw(painter, area, {painter, texts});
        painter.restore();
    }

protected:
    CPicturePart()
    {
        // What is under it need not paint first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    virtual void Draw(QPainter& painter, const QRect& area, const TextPen& drawText) const = 0;
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        Paint(painter, rect(), &m_texts);
    }

    TrainSpan m_train;

private:
    CTextCache m_texts;
};

}  // namespace monitor
