#include "platform/framework/qt/DialogWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include "platform/framework/CMenu.h"
#include "platform/framework/WinConstants.h"
#include "platform/framework/qt/DialogControls.h"
#include "platform/framework/qt/DialogLayout.h"
#include "platform/framework/qt/Handles.h"

namespace afx {
namespace {

Qt::WindowFlags FlagsFor(const DialogTemplate& t, bool owned)
{
    // An owned dialog is a dialog; an unowned one is the application's window
    // with a task-bar entry of its own.
    Qt::WindowFlags flags = owned ? Qt::Dialog : Qt::Window;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (t.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (t.style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (t.style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

}  // namespace

DialogWindow::DialogWindow(DialogEvents& events, const DialogTemplate& t, QWidget* owner)
    : QDialog(owner, FlagsFor(t, owner != nullptr)), m_events(events)
{
    setWindowTitle(QString::fromStdU16String(t.title));
    const QFont font = DialogFont(t);
    setFont(font);
    const BaseUnits units = MeasureBaseUnits(font);
    setFixedSize(units.X(t.cx), units.Y(t.cy));
    m_origin = QPoint(units.X(t.x), units.Y(t.y));
    // A template at (0, 0) has no place of its own: the framework centres it.
    m_centred = (t.x == 0 && t.y == 0) || (t.style & DS_CENTER);

    // Created in template order, which is also the tab order.
    for (const DialogItem& item : t.items) AddControl(item, CreateControl(item, this, units));
    LabelFieldsByTheirTexts(this);

    auto* systemMenu = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    QObject::connect(systemMenu, &QShortcut::activated, this, [this] { OpenSystemMenu(MenuPositionFor(nullptr)); });
    auto* close = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    QObject::connect(close, &QShortcut::activated, this, [this] { m_events.SysCommand(SC_CLOSE); });
}

void DialogWindow::AddControl(const DialogItem& item, QWidget* control)
{
    const int id = item.id;
    m_controls.emplace_back(id, control);
    control->setVisible(item.style & WS_VISIBLE);
    control->setEnabled(!(item.style & WS_DISABLED));

    const bool focusable = !qobject_cast<QLabel*>(control);
    if (!focusable) {
        control->setFocusPolicy(Qt::NoFocus);
        return;
    }
    control->setFocusPolicy((item.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    WatchControl(control);
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QObject::connect(button, &QPushButton::clicked, this, [this, id, button] { Notify(id, BN_CLICKED, button); });
    }
}

void DialogWindow::WatchControl(QWidget* control)
{
    control->installEventFilter(this);
    for (QWidget* child : control->findChildren<QWidget*>()) child->installEventFilter(this);
    // The open list is made on demand: watch it from the start.
    if (auto* combo = qobject_cast<QComboBox*>(control)) combo->view()->installEventFilter(this);
}

QWidget* DialogWindow::Control(int id) const
{
    for (const auto& [controlId, control] : m_controls) {
        if (controlId == id) return control;
    }
    return nullptr;
}

int DialogWindow::IdOf(const QObject* control) const
{
    for (const auto& [id, widget] : m_controls) {
        if (widget == control) return id;
    }
    return 0;
}

void DialogWindow::FocusFirstTabStop()
{
    for (const auto& [id, control] : m_controls) {
        if (control->focusPolicy() == Qt::StrongFocus && control->isEnabled() && !control->isHidden()) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void DialogWindow::PlaceOnScreen()
{
    QWidget* owner = parentWidget();
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect workArea = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QRect frame(QPoint(0, 0), size());
    if (m_centred) {
        frame.moveCenter(owner ? owner->geometry().center() : workArea.center());
    } else {
        const QPoint origin = owner ? owner->geometry().topLeft() : workArea.topLeft();
        frame.moveTopLeft(origin + m_origin);
    }
    // Keep the whole dialog inside the work area.
    if (frame.right() > workArea.right()) frame.moveRight(workArea.right());
    if (frame.bottom() > workArea.bottom()) frame.moveBottom(workArea.bottom());
    if (frame.left() < workArea.left()) frame.moveLeft(workArea.left());
    if (frame.top() < workArea.top()) frame.moveTop(workArea.top());
    move(frame.topLeft());
}

void DialogWindow::Notify(int id, UINT code, QWidget* control)
{
    m_events.Command(static_cast<UINT>(id), code, qt::Handle(control));
}

void DialogWindow::ReturnFocusAfterRefusal(QWidget* control)
{
    // The press that moved the focus away is delivered after the box; it must
    // not click what the user aimed at, since the value was not taken.
    if (m_inKillFocus && m_killFocusReason == Qt::MouseFocusReason) m_swallowClick = true;
    activateWindow();
    control->setFocus(Qt::OtherFocusReason);
    // The line edit clears its selection in its own focus handling, after
    // this: select once that is done.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    }
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only focus that moves within this dialog is a kill focus: not a
        // popup (the combo box's own list, a menu), nor another window.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) break;
        const QWidget* now = QApplication::focusWidget();
        if (now && now->window() != this) break;
        const int id = IdOf(watched);
        auto* control = static_cast<QWidget*>(watched);
        UINT code = 0;
        if (qobject_cast<QLineEdit*>(control)) code = EN_KILLFOCUS;
        else if (qobject_cast<QComboBox*>(control)) code = CBN_KILLFOCUS;
        else break;
        const bool outer = m_inKillFocus;
        const Qt::FocusReason outerReason = m_killFocusReason;
        m_inKillFocus = true;
        m_killFocusReason = reason;
        Notify(id, code, control);
        m_inKillFocus = outer;
        m_killFocusReason = outerReason;
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m_swallowClick) return true;
        break;
    case QEvent::MouseButtonRelease:
        if (m_swallowClick) {
            m_swallowClick = false;
            return true;
        }
        break;
    case QEvent::Wheel:
        // The wheel turns the control that has the focus, never one the
        // pointer merely rests on: a list that changed its entry without
        // the focus would show one port while another is driven.
        if (!HasFocusWithin(watched)) return true;
        break;
    case QEvent::KeyPress:
        if (SendAltUpAsAltDown(watched, static_cast<QKeyEvent*>(event))) return true;
        // A control's own popup, such as the open list of a combo box,
        // takes Enter and Escape itself.
        if (static_cast<QWidget*>(watched)->window() != this) break;
        m_swallowClick = false;
        if (HandleDialogKey(static_cast<QKeyEvent*>(event), QApplication::focusWidget())) return true;
        break;
    case QEvent::ContextMenu:
        // From the keyboard, a push button has no menu of its own: the
        // dialog's menu opens, as on the background.
        if (static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard
            && qobject_cast<QPushButton*>(watched)) {
            OpenSystemMenu(MenuPositionFor(static_cast<QWidget*>(watched)));
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

bool DialogWindow::SendAltUpAsAltDown(QObject* watched, const QKeyEvent* event)
{
    // Alt+Up opens and closes a combo box's list as F4 and Alt+Down do; Qt
    // takes it for a move to the entry above, and its open list ignores it.
    if (event->key() != Qt::Key_Up || (event->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return false;
    QComboBox* combo = nullptr;
    for (QObject* object = watched; object && !combo; object = object->parent()) combo = qobject_cast<QComboBox*>(object);
    if (!combo || IdOf(combo) == 0) return false;
    // Open, the list closes as F4 closes it; a key sent on to it instead is
    // a move to the next entry in some versions of Qt.
    if (combo->view()->isVisible()) {
        combo->hidePopup();
        return true;
    }
    QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Down, event->modifiers());
    QApplication::sendEvent(combo, &altDown);
    return true;
}

bool DialogWindow::HasFocusWithin(const QObject* watched) const
{
    // The control the event is for: the watched widget or the control it belongs to.
    for (const QObject* object = watched; object && object != this; object = object->parent()) {
        if (IdOf(object) == 0) continue;
        const auto* control = static_cast<const QWidget*>(object);
        const QWidget* focus = QApplication::focusWidget();
        return focus && (focus == control || control->isAncestorOf(focus));
    }
    return false;
}

QPoint DialogWindow::MenuPositionFor(const QWidget* widget) const
{
    return widget ? widget->mapToGlobal(QPoint(0, widget->height())) : mapToGlobal(QPoint(0, 0));
}

bool DialogWindow::HandleDialogKey(QKeyEvent* event, QWidget* focus)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_F10:
        // Shift+F10 is the keyboard's context menu where there is no Menu key.
        if (modifiers != Qt::ShiftModifier) return false;
        if (focus && focus->window() == this && !qobject_cast<QPushButton*>(focus)) {
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(0, focus->height()),
                                   focus->mapToGlobal(QPoint(0, focus->height())));
            QApplication::sendEvent(focus, &menu);
        } else {
            OpenSystemMenu(MenuPositionFor(focus && focus->window() == this ? focus : nullptr));
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers != Qt::NoModifier) return false;
        // Enter clicks the push button that has the focus; anywhere else it
        // is the OK command.
        if (auto* button = qobject_cast<QPushButton*>(focus); button && button->window() == this) {
            button->click();
        } else {
            m_events.Command(IDOK, BN_CLICKED, nullptr);
        }
        return true;
    case Qt::Key_Escape:
        if (modifiers != Qt::NoModifier) return false;
        m_events.Command(IDCANCEL, BN_CLICKED, nullptr);
        return true;
    case Qt::Key_F1:
        if (modifiers != Qt::NoModifier) return false;
        m_events.Command(ID_HELP, 0, nullptr);
        return true;
    default:
        return false;
    }
}

void DialogWindow::keyPressEvent(QKeyEvent* event)
{
    if (!HandleDialogKey(event, QApplication::focusWidget())) QDialog::keyPressEvent(event);
}

void DialogWindow::closeEvent(QCloseEvent* event)
{
    // The dialog decides whether and how it ends.
    event->ignore();
    m_events.CloseRequested();
}

void DialogWindow::reject()
{
    m_events.CancelRequested();
}

void DialogWindow::paintEvent(QPaintEvent*)
{
    m_events.Paint();
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click on the background, or the Menu key with the focus on
    // none of the controls: they have menus of their own.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        OpenSystemMenu(MenuPositionFor(nullptr));
        return;
    }
    if (childAt(event->pos())) return;
    OpenSystemMenu(event->globalPos());
}

void DialogWindow::OpenSystemMenu(const QPoint& globalPos)
{
    const CMenu* menu = m_events.SystemMenu();
    if (!menu) return;
    QMenu popup(this);
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        if (menu->IsSeparator(i)) {
            popup.addSeparator();
            continue;
        }
        QAction* action = popup.addAction(QString::fromStdString(menu->GetMenuString(i)));
        action->setData(menu->GetMenuItemID(i));
    }
    QPointer<DialogWindow> self(this);
    QAction* chosen = popup.exec(globalPos);
    if (chosen && self) m_events.SysCommand(chosen->data().toUInt());
}

}  // namespace afx
