#pragma once

#include <optional>

#include <QFormLayout>
#include <QLabel>
#include <QLayout>

namespace monitor {

// Items side by side in rows that wrap at the width the layout gets, so that
// a narrow window shows all of them on more rows instead of cutting some off.
class CFlowLayout : public QLayout {
public:
    explicit CFlowLayout(QWidget* parent = nullptr, int spacing = 6);
    ~CFlowLayout() override;

    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override { return index >= 0 && index < count() ? m_items.takeAt(index) : nullptr; }

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in `rect` (only measures when `apply` is false); the height used.
    int Arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
};

// A label whose text wraps at the width it gets, inside a word where a word
// is wider than that (a device path, "ACHSPROBE_PORT=sim", a long figure):
// so that no label sets the monitor's width on a small screen. Where the
// words fit, it is a plain label. Its text can be selected with the mouse.
class CWrappingLabel : public QLabel {
public:
    explicit CWrappingLabel(const QString& text = {});

    // Held narrower than its text, the size of the text wrapped to that.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The width of its longest word, margins included, as the label itself
    // breaks its text.
    int WordsWidth() const { return QLabel::minimumSizeHint().width(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // Sets the text. Where the new text has the old one's shape, as the
    // figures of one train after another mostly have (other digits in the
    // same places), the layouts around it keep their geometry and only the
    // label repaints: laying the window out anew for each train cost more
    // than all the rest of the monitor's update.
    void SetTextInPlace(const QString& text);
    // True while a label among the layout's items sets its text in place:
    // the layouts that hold wrapping labels then keep the geometry that
    // setText would invalidate.
    static bool SettingTextIn(const QLayout& layout);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Selectable only while the mouse is over it: a selectable label keeps
    // a text document that lays its text out anew at every change, which
    // cost the monitor's update more than all the rest.
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Whether texts that differ only in their digits take the same room in
    // the label's font: where they do, a figure's new digits leave the
    // layouts as they are.
    bool DigitsAlike() const;
    // The widest of the words between blanks: at least QLabel's longest.
    qreal LongestWord() const;
    // What the layouts around the label ask of it.
    struct Measure {
        QSize hint;
        QSize minimum;
        int words = 0;
        int width = -1;
        int height = 0;  // for the width
        bool operator==(const Measure&) const = default;
    };
    Measure Measured() const;

    // The text laid out at `width` (breaking inside words only where a word
    // is wider) and drawn when `painter` is given; the height it takes.
    int LayOut(int width, QPainter* painter) const;
    // Whether the longest word fits in `width` inside the margins.
    bool WordsFit(int width) const;

    mutable std::optional<QFont> m_digitsFont;  // whose digits DigitsAlike tells of
    mutable bool m_bDigitsAlike = false;
    mutable qreal m_longestWord = 0;  // of m_longestWordText
    mutable QString m_longestWordText;
    Measure m_measure;  // of m_measuredText
    QString m_measuredText;
    bool m_bSettingInPlace = false;
};

// Captions and their values side by side where the captions and each
// value's longest word fit; else every value under its caption, on the
// whole width, rather than squeezed beside it a few letters a line.
class CWrappingForm : public QFormLayout {
public:
    CWrappingForm();
    void setGeometry(const QRect& rect) override;
    void invalidate() override;
};

}  // namespace monitor
