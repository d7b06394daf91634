/*
 * Lays out each text once as a QStaticText and draws it from a hash for as long as the font stays
 * the same. TextPen sends a text through the cache or straight to the painter. OneLineSize gives
 * the size by which Draw aligns a text or, if it overflows its rectangle, leaves it to drawText.
 */
#include "platform/monitor/TextCache.h"

#include <QPainter>
#include <QTextLayout>
#include <QWidget>

namespace monitor {

void CTextCache::Draw(QPainter& painter, const QRectF& rect, int flags, const QString& text)
{
    if (painter.font() != m_font) {
        m_font = painter.font();
        m_laid.clear();
    }
    auto laid = m_laid.find(text);
    // Checked before the insert, so the hash holds at most 65 texts.
    if (laid == m_laid.end()) {
        // The figures change from train to train: a few trains' texts are kept.
        if (m_laid.size() > 64) m_laid.clear();
        QStaticText prepared(text);
        prepared.setTextFormat(Qt::PlainText);
        prepared.prepare(QTransform(), m_font);
        laid = m_laid.insert(text, {prepared, OneLineSize(text, m_font)});
    }
    const QSizeF size = laid->size;
    if (size.width() > rect.width() || size.height() > rect.height()) {
        painter.drawText(rect, flags, text);
        return;
    }
    // Where drawText puts a line that fits.
    QPointF at = rect.topLeft();
    // With 100 pixels for a text of 40, right starts at 60 and centred at 30.
    if (flags & Qt::AlignRight) at.rx() += rect.width() - size.width();
    else if (flags & Qt::AlignHCenter) at.rx() += (rect.width() - size.width()) / 2;
    if (flags & Qt::AlignBottom) at.ry() += rect.height() - size.height();
    else if (flags & Qt::AlignVCenter) at.ry() += (rect.height() - size.height()) / 2;
    painter.drawStaticText(at, laid->text);
}

void TextPen::operator()(const QRectF& rect, int flags, const QString& text) const
{
    if (cache) cache->Draw(painter, rect, flags, text);
    else painter.drawText(rect, flags, text);
}

QSizeF OneLineSize(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // So wide that the line does not wrap: the natural width is the whole text's.
    line.setLineWidth(QWIDGETSIZE_MAX);
    layout.endLayout();
    return {line.naturalTextWidth(), line.height()};
}

}  // namespace monitor
