#include "platform/framework/qt/DialogControls.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/framework/Resources.h"
#include "platform/framework/WinConstants.h"
#include "platform/framework/qt/Handles.h"

namespace afx {
namespace {

constexpr int kIconPixels = 32;

QString Text(const ResId& title) { return QString::fromStdU16String(title.name); }

bool IsClass(const DialogItem& item, std::uint16_t ordinal)
{
    return item.windowClass.ordinal && *item.windowClass.ordinal == ordinal;
}

}  // namespace

QWidget* CreateControl(const DialogItem& item, QWidget* parent, const BaseUnits& units)
{
    const QRect rect = units.ToPixels(item.x, item.y, item.cx, item.cy);
    QWidget* control = nullptr;
    if (IsClass(item, CLASS_ORD_BUTTON)) {
        auto* button = new QPushButton(Text(item.title), parent);
        // The focused push button is drawn as the default one, and the
        // template's default button again once the focus is elsewhere; Enter
        // is still the dialog's to handle (DialogWindow), not Qt's.
        button->setAutoDefault(true);
        button->setDefault((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        control = button;
    } else if (IsClass(item, CLASS_ORD_EDIT)) {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(item.style & WS_BORDER);
        edit->setText(Text(item.title));
        control = edit;
    } else if (IsClass(item, CLASS_ORD_COMBOBOX)) {
        auto* combo = new QComboBox(parent);
        const bool editable = (item.style & 0x3) == CBS_DROPDOWN;
        combo->setEditable(editable);
        if (editable) {
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setCompleter(nullptr);
        }
        // The template's height includes the opened list; the field itself
        // is as high as its font needs.
        control = combo;
        combo->setGeometry(rect.x(), rect.y(), rect.width(), combo->sizeHint().height());
        return control;
    } else if (IsClass(item, CLASS_ORD_STATIC)) {
        auto* label = new QLabel(parent);
        const std::uint32_t type = item.style & SS_TYPEMASK;
        if (type == SS_ICON) {
            // An icon static takes the size of its icon.
            if (item.title.ordinal) {
                if (HICON icon = LoadIconResource(*item.title.ordinal)) label->setPixmap(icon->Pixmap(kIconPixels));
            }
            label->setGeometry(rect.x(), rect.y(), kIconPixels, kIconPixels);
            return label;
        }
        label->setTextFormat(Qt::PlainText);
        label->setText(Text(item.title));
        Qt::Alignment horizontal = Qt::AlignLeft;
        if (type == 1) horizontal = Qt::AlignHCenter;
        if (type == 2) horizontal = Qt::AlignRight;
        label->setAlignment(horizontal | Qt::AlignTop);
        const QFontMetrics metrics(parent->font());
        if (rect.height() < 2 * metrics.height()) {
            // A one-line text: the substitute font runs a little wider than
            // the one the layout was made for, so the line may grow to the
            // right inside the dialog rather than be cut.
            label->setWordWrap(false);
            QRect grown = rect;
            const int needed = metrics.horizontalAdvance(label->text()) + 1;
            if (horizontal == Qt::AlignLeft && needed > rect.width())
                grown.setWidth(std::min(needed, parent->width() - rect.x()));
            label->setGeometry(grown);
            return label;
        }
        label->setWordWrap(type != SS_LEFTNOWORDWRAP);
        control = label;
    } else {
        control = new QWidget(parent);
    }
    control->setGeometry(rect);
    return control;
}

// The template puts "Schleife" after its field, so the order alone does not
// tell which text labels which field; where they sit does.
void LabelFieldsByTheirTexts(QWidget* dialog)
{
    const QList<QLabel*> labels = dialog->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* field : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<QLineEdit*>(field) && !qobject_cast<QComboBox*>(field)) continue;
        const QRect place = field->geometry();
        QLabel* nearest = nullptr;
        for (QLabel* label : labels) {
            const QRect text = label->geometry();
            const bool onItsRow = text.top() <= place.bottom() && text.bottom() >= place.top();
            if (label->text().isEmpty() || label->buddy() || !onItsRow || text.center().x() >= place.left()) continue;
            if (!nearest || text.right() > nearest->geometry().right()) nearest = label;
        }
        if (nearest) nearest->setBuddy(field);
    }
}

}  // namespace afx
