#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>

class QPainter;

namespace monitor {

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

// Draws through `cache` where one is given, else with painter.drawText itself (a saved picture).
struct TextPen {
    QPainter& painter;
    CTextCache* cache;
    void operator()(const QRectF& rect, int flags, const QString& text) const;
};

// The text on one line as Qt lays it out in `font`: its natural width and its height.
QSizeF OneLineSize(const QString& text, const QFont& font);

}  // namespace monitor
