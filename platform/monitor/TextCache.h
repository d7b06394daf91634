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

// Through `texts` where one is given, else painter.drawText itself (a saved picture).
void DrawText(QPainter& painter, CTextCache* texts, const QRectF& rect, int flags, const QString& text);

}  // namespace monitor
