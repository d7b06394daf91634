#include "platform/monitor/FlowLayout.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QScopedValueRollback>
#include <QTextLayout>
#include <QWidget>

#include "platform/monitor/TextCache.h"

namespace monitor {

CFlowLayout::CFlowLayout(QWidget* parent, int spacing)
    : QLayout(parent)
{
    setSpacing(spacing);
}

CFlowLayout::~CFlowLayout()
{
    qDeleteAll(m_items);
}

int CFlowLayout::heightForWidth(int width) const
{
    return Arrange(QRect(0, 0, width, 0), false);
}

QSize CFlowLayout::sizeHint() const
{
    // All on one row.
    QSize size;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        size.rwidth() += hint.width() + (size.width() > 0 ? spacing() : 0);
        size.setHeight(std::max(size.height(), hint.height()));
    }
    return size.grownBy(contentsMargins());
}

QSize CFlowLayout::minimumSize() const
{
    // The widest item alone on its row.
    QSize size;
    for (const QLayoutItem* item : m_items) size = size.expandedTo(item->minimumSize());
    return size.grownBy(contentsMargins());
}

void CFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int CFlowLayout::Arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = spacing();
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX)).expandedTo(item->minimumSize());
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + gap;
            rowHeight = 0;
        }
        if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + gap;
        rowHeight = std::max(rowHeight, hint.height());
    }
    return y + rowHeight - rect.y() + contentsMargins().bottom();
}

CWrappingLabel::CWrappingLabel(const QString& text)
    : QLabel(text)
{
    setWordWrap(true);
}

QSize CWrappingLabel::sizeHint() const
{
    const QSize own = QLabel::sizeHint();
    if (own.width() <= maximumWidth()) return own;
    return {maximumWidth(), heightForWidth(maximumWidth())};
}

QSize CWrappingLabel::minimumSizeHint() const
{
    const QSize own = QLabel::minimumSizeHint();
    const QMargins margins = contentsMargins();
    // Three letters a line at the least: at scale 2 on 800 x 600 the side
    // beside the dialog is about 100 pixels wide, for the axes' three columns.
    const int fewLetters = 3 * fontMetrics().averageCharWidth() + margins.left() + margins.right();
    return {std::min(own.width(), fewLetters), own.height()};
}

int CWrappingLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int room = width - margins.left() - margins.right();
    if (WordsFit(room)) return QLabel::heightForWidth(width);
    return LayOut(room, nullptr) + margins.top() + margins.bottom();
}

namespace {

// The text with every digit as 0: texts alike but for their digits break alike.
QString DigitsAsZero(QString text)
{
    for (QChar& c : text) {
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9')) c = QLatin1Char('0');
    }
    return text;
}

}  // namespace

bool CWrappingLabel::DigitsAlike() const
{
    if (!m_digitsFont || *m_digitsFont != font()) {
        m_digitsFont = font();
        // Each digit as wide as the others, and kerned with its neighbours
        // alike, as the figures' own characters sit next to them.
        const QString probe = QStringLiteral("00 0,0.0µ0-0+0–0:0%0(0)0s");
        const qreal zeros = OneLineSize(probe, font()).width();
        m_bDigitsAlike = true;
        for (char digit = '1'; digit <= '9' && m_bDigitsAlike; ++digit) {
            m_bDigitsAlike = OneLineSize(QString(probe).replace(QLatin1Char('0'), QLatin1Char(digit)), font()).width() == zeros;
        }
    }
    return m_bDigitsAlike;
}

qreal CWrappingLabel::LongestWord() const
{
    if (m_longestWordText == text()) return m_longestWord;
    QString lines = text();
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(lines, font());
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(QWIDGETSIZE_MAX);
    }
    layout.endLayout();
    // A line breaks between words at the least: no piece of it is wider.
    m_longestWord = 0;
    for (int index = 0; index < layout.lineCount(); ++index) {
        const QTextLine line = layout.lineAt(index);
        const int end = line.textStart() + line.textLength();
        int word = line.textStart();
        for (int at = word; at <= end; ++at) {
            if (at < end && !lines.at(at).isSpace()) continue;
            m_longestWord = std::max(m_longestWord, line.cursorToX(at) - line.cursorToX(word));
            word = at + 1;
        }
    }
    m_longestWordText = text();
    return m_longestWord;
}

CWrappingLabel::Measure CWrappingLabel::Measured() const
{
    return {sizeHint(), minimumSizeHint(), WordsWidth(), width(), heightForWidth(width())};
}

void CWrappingLabel::SetTextInPlace(const QString& newText)
{
    if (newText == text()) return;
    // The texts first: the font is probed only once a figure changes its digits.
    if (DigitsAsZero(newText) == DigitsAsZero(text()) && DigitsAlike()) {
        // Its longest word, of the same glyphs, as wide as before.
        if (m_longestWordText == text()) m_longestWordText = newText;
        const QScopedValueRollback held(m_bSettingInPlace, true);
        setText(newText);
        return;
    }
    // Another shape may still take the same room: what the layouts ask of
    // the label tells, at the cost of laying its text out a few times.
    const Measure before = m_measuredText == text() && m_measure.width == width() ? m_measure : Measured();
    {
        const QScopedValueRollback held(m_bSettingInPlace, true);
        setText(newText);
    }
    m_measure = Measured();
    m_measuredText = newText;
    if (m_measure != before) updateGeometry();
}

bool CWrappingLabel::SettingTextIn(const QLayout& layout)
{
    // setText invalidates only the layout of the label's own box, which holds it.
    for (int index = 0; index < layout.count(); ++index) {
        const QLayoutItem* item = layout.itemAt(index);
        const auto* label = item ? dynamic_cast<const CWrappingLabel*>(item->widget()) : nullptr;
        if (label && label->m_bSettingInPlace) return true;
    }
    return false;
}

void CWrappingLabel::paintEvent(QPaintEvent* event)
{
    if (WordsFit(contentsRect().width())) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    LayOut(contentsRect().width(), &painter);
}

void CWrappingLabel::enterEvent(QEnterEvent* event)
{
    setTextInteractionFlags(textInteractionFlags() | Qt::TextSelectableByMouse);
    QLabel::enterEvent(event);
}

void CWrappingLabel::leaveEvent(QEvent* event)
{
    // A selection stays until the next time the mouse leaves without one.
    if (!hasSelectedText()) setTextInteractionFlags(textInteractionFlags() & ~Qt::TextSelectableByMouse);
    QLabel::leaveEvent(event);
}

bool CWrappingLabel::WordsFit(int width) const
{
    // The words between blanks are at least as wide as what QLabel breaks
    // its text into: no need to ask it, which lays the text out six times to
    // tell. A pixel or two for rounding and kerning across a blank.
    if (std::ceil(LongestWord()) + 2 <= width) return true;
    const QMargins margins = contentsMargins();
    return WordsWidth() - margins.left() - margins.right() <= width;
}

int CWrappingLabel::LayOut(int width, QPainter* painter) const
{
    QString lines = text();
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(lines, font());
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    if (painter) layout.draw(painter, contentsRect().topLeft());
    return static_cast<int>(std::ceil(height));
}

void CWrappingForm::invalidate()
{
    if (CWrappingLabel::SettingTextIn(*this)) return;
    QFormLayout::invalidate();
}

CWrappingForm::CWrappingForm()
{
    setRowWrapPolicy(WrapLongRows);
    setFieldGrowthPolicy(AllNonFixedFieldsGrow);
    setLabelAlignment(Qt::AlignLeft);
}

void CWrappingForm::setGeometry(const QRect& rect)
{
    int captions = 0;
    int values = 0;
    for (int row = 0; row < rowCount(); ++row) {
        const QLayoutItem* caption = itemAt(row, LabelRole);
        const QLayoutItem* value = itemAt(row, FieldRole);
        if (!caption || !value || !caption->widget() || !caption->widget()->isVisibleTo(parentWidget())) continue;
        captions = std::max(captions, caption->sizeHint().width());
        const auto* label = dynamic_cast<const CWrappingLabel*>(value->widget());
        values = std::max(values, label ? label->WordsWidth() : value->minimumSize().width());
    }
    const QMargins margins = contentsMargins();
    const int room = rect.width() - margins.left() - margins.right();
    const RowWrapPolicy policy = captions + horizontalSpacing() + values <= room ? WrapLongRows : WrapAllRows;
    // Changed only when it must: each change lays the form out anew.
    if (policy != rowWrapPolicy()) setRowWrapPolicy(policy);
    // A caption on a row of its own is given its one-line width, however
    // narrow the form: held to the form's width, it wraps too.
    const int widest = policy == WrapAllRows ? std::max(1, room) : QWIDGETSIZE_MAX;
    for (int row = 0; row < rowCount(); ++row) {
        QLayoutItem* caption = itemAt(row, LabelRole);
        QWidget* widget = caption ? caption->widget() : nullptr;
        if (widget && widget->maximumWidth() != widest) widget->setMaximumWidth(widest);
    }
    QFormLayout::setGeometry(rect);
}

}  // namespace monitor
