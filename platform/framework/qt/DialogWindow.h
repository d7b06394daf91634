#pragma once

// The window of a dialog: a QDialog built from the dialog template, which
// turns Qt's events into what the dialog is told.

#include <utility>
#include <vector>

#include <QDialog>

#include "platform/framework/Backend.h"
#include "platform/framework/ResourceFile.h"

namespace afx {

class DialogWindow : public QDialog {
public:
    DialogWindow(DialogEvents& events, const DialogTemplate& dialogTemplate, QWidget* owner);

    QWidget* Control(int id) const;
    void FocusFirstTabStop();
    // Centred over the owner, or in the work area without one; inside the
    // work area in both cases.
    void PlaceOnScreen();
    // After a refused value: the control gets the focus back with all its text
    // selected; a click that moved the focus away is not carried out.
    void ReturnFocusAfterRefusal(QWidget* control);
    void OpenSystemMenu(const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void AddControl(const DialogItem& item, QWidget* control);
    void WatchControl(QWidget* control);
    void Notify(int id, UINT code, QWidget* control);
    bool HandleDialogKey(QKeyEvent* event, QWidget* focus);
    // Whether the focus is in the control that `watched` is or belongs to.
    bool HasFocusWithin(const QObject* watched) const;
    bool SendAltUpAsAltDown(QObject* watched, const QKeyEvent* event);
    // Where a menu opened from the keyboard appears: under the widget, or
    // at the dialog's top left corner.
    QPoint MenuPositionFor(const QWidget* widget) const;
    int IdOf(const QObject* control) const;

    DialogEvents& m_events;
    QPoint m_origin;   // the template's position, in pixels
    bool m_centred = false;
    std::vector<std::pair<int, QWidget*>> m_controls;
    bool m_inKillFocus = false;
    Qt::FocusReason m_killFocusReason = Qt::OtherFocusReason;
    bool m_swallowClick = false;
};

}  // namespace afx
