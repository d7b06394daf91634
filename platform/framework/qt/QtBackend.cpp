/*
 * Carries out the framework's window calls, phrased in Win32 terms, on Qt Widgets. A handle coming
 * in is turned back into its widget, and dialog calls go on to DialogWindow, which holds the
 * controls and runs the modal loop. UseQtBackend puts the one backend into AppState. Text from the
 * framework is read as UTF-8 and goes back as UTF-8. Widgets live until DestroyWindow, a paint
 * context from BeginPaint to EndPaint, and icons as long as the backend.
 */
#include "platform/framework/qt/QtBackend.h"

#include <deque>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include "platform/framework/AppState.h"
#include "platform/framework/Backend.h"
#include "platform/framework/WinConstants.h"
#include "platform/framework/qt/DialogWindow.h"
#include "platform/framework/qt/Handles.h"
#include "platform/framework/qt/IconDecoder.h"

// A painting on a widget during its paint event.
struct HDC__ {
    explicit HDC__(QWidget* widget) : painter(widget) {}
    // Begins on the widget at construction and ends on deletion, so the painting lasts exactly as
    // long as the HDC.
    QPainter painter;
};

namespace afx::qt {
namespace {

// Both the size icons are drawn at and the answer for SM_CXICON and SM_CYICON; a caller that
// places an icon by the metrics relies on the two agreeing.
constexpr int kIconSize = 32;

// Makes a widget's tip from its source just before the widget shows it.
class ToolTipSource final : public QObject {
public:
    static constexpr const char* kName = "achsprobe-tooltip-source";
    // As the widget's child the filter is deleted with it. SetToolTipSource finds it by this name
    // and casts unchecked, so no other direct child may bear the name.
    explicit ToolTipSource(QWidget* widget) : QObject(widget) { setObjectName(kName); }
    std::function<std::string()> source;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip && source) {
            static_cast<QWidget*>(watched)->setToolTip(QString::fromUtf8(source()));
        }
        // The event goes on to the widget, which then shows the tip just set.
        return false;
    }
};

// Unchecked cast: the handle must come from CreateDialogWindow. Combo below gives nullptr for a
// widget of another kind.
DialogWindow* Dialog(HWND window) { return static_cast<DialogWindow*>(Widget(window)); }
QComboBox* Combo(HWND window) { return qobject_cast<QComboBox*>(Widget(window)); }

QMessageBox::Icon IconFor(UINT type)
{
    // Only the icon bits count: with Win32's values, MB_OKCANCEL | MB_ICONEXCLAMATION is 0x31,
    // masked to 0x30, and gives Warning.
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The general window methods use the widget without a test, so their handle must name a live one.
// The edit and combo methods report a widget of the wrong kind by nullopt, false or CB_ERR.
class QtBackend final : public Backend {
public:
    HWND CreateDialogWindow(DialogEvents& events, UINT, const DialogTemplate& dialogTemplate, HWND owner) override
    {
        return Handle(new DialogWindow(events, dialogTemplate, Widget(owner)));
    }
    // Deletes at once, child widgets included, so the handles of a dialog's controls are dead
    // afterwards too.
    void DestroyWindow(HWND window) override { delete Widget(window); }
    HWND GetDlgItem(HWND dialog, int id) override { return Handle(Dialog(dialog)->Control(id)); }
    void FocusFirstTabStop(HWND dialog) override { Dialog(dialog)->FocusFirstTabStop(); }
    void PlaceOnScreen(HWND dialog) override { Dialog(dialog)->PlaceOnScreen(); }
    // Blocks in a nested event loop until EndModalLoop calls done(); the result given there is not
    // returned from here.
    void RunModalLoop(HWND dialog) override { Dialog(dialog)->exec(); }
    void EndModalLoop(HWND dialog, int result) override { Dialog(dialog)->done(result); }
    void ReturnFocusAfterRefusal(HWND dialog, HWND control) override
    {
        Dialog(dialog)->ReturnFocusAfterRefusal(Widget(control));
    }

    void ShowWindow(HWND window) override { Widget(window)->show(); }
    void HideWindow(HWND window) override { Widget(window)->hide(); }
    void ActivateWindow(HWND window) override { Widget(window)->activateWindow(); }
    void SetFocus(HWND window) override { Widget(window)->setFocus(Qt::OtherFocusReason); }
    std::string GetWindowText(HWND window) override
    {
        // As for the system's controls: a combo box's text is its field's.
        if (const QComboBox* combo = Combo(window); combo && combo->isEditable()) return combo->currentText().toStdString();
        // Other widgets, controls included, are read from the window title, the property
        // SetWindowText writes.
        return Widget(window)->windowTitle().toStdString();
    }
    void SetWindowText(HWND window, const char* text) override
    {
        Widget(window)->setWindowTitle(QString::fromUtf8(text));
    }
    bool IsEnabled(HWND window) override { return Widget(window)->isEnabled(); }
    bool IsVisible(HWND window) override { return Widget(window)->isVisible(); }
    bool IsMinimized(HWND window) override { return Widget(window)->isMinimized(); }
    Size ClientSize(HWND window) override { return {Widget(window)->width(), Widget(window)->height()}; }
    void SetIcon(HWND window, HICON icon) override { Widget(window)->setWindowIcon(icon->icon); }
    void SetToolTip(HWND control, const char* text) override { Widget(control)->setToolTip(QString::fromUtf8(text)); }
    void SetToolTipSource(HWND control, std::function<std::string()> source) override
    {
        QWidget* widget = Widget(control);
        // Found by name: without moc a cast cannot tell it from the widget's other children.
        auto* tip = static_cast<ToolTipSource*>(
            widget->findChild<QObject*>(ToolTipSource::kName, Qt::FindDirectChildrenOnly));
        // One filter per widget: a later call only replaces its source. An empty source stops the
        // updates but leaves the last tip in place.
        if (!tip) {
            tip = new ToolTipSource(widget);
            widget->installEventFilter(tip);
        }
        tip->source = std::move(source);
    }

    std::optional<std::string> GetEditText(HWND edit) override
    {
        auto* field = qobject_cast<QLineEdit*>(Widget(edit));
        // Tells a widget that is no line edit from a field that is merely empty.
        if (!field) return std::nullopt;
        return field->text().toStdString();
    }
    bool SetEditText(HWND edit, const char* text) override
    {
        auto* field = qobject_cast<QLineEdit*>(Widget(edit));
        if (!field) return false;
        field->setText(QString::fromUtf8(text));
        return true;
    }

    int ComboInsertString(HWND window, int index, const char* text) override
    {
        QComboBox* combo = Combo(window);
        // With 3 entries, 3 and -1 both append and return 3, while 4 is refused.
        if (!combo || index < -1 || index > combo->count()) return CB_ERR;
        if (index == -1) index = combo->count();
        // Inserting into an empty editable box would show the entry; the field
        // stays as it was until an entry is selected.
        const QString shown = combo->currentText();
        combo->insertItem(index, QString::fromUtf8(text));
        if (combo->isEditable() && combo->currentText() != shown) combo->setEditText(shown);
        return index;
    }
    int ComboSetCurSel(HWND window, int index) override
    {
        QComboBox* combo = Combo(window);
        if (!combo) return CB_ERR;
        // An index outside the list, -1 included, empties an editable field; the answer is CB_ERR
        // even when clearing was the aim.
        if (index < 0 || index >= combo->count()) {
            if (combo->isEditable()) combo->setEditText(QString());
            return CB_ERR;
        }
        combo->setCurrentIndex(index);
        // ComboGetCurSel goes by the field's text, so the field must name the chosen entry even
        // where typed text had replaced it.
        if (combo->isEditable()) combo->setEditText(combo->itemText(index));
        return index;
    }
    int ComboGetCurSel(HWND window) override
    {
        const QComboBox* combo = Combo(window);
        if (!combo) return CB_ERR;
        // Typed text leaves Qt's current index where it was; what counts is
        // whether the field names an entry.
        if (!combo->isEditable()) return combo->currentIndex();
        // The first match wins: if entries 0 and 2 read the same, selecting 2 reports 0. Text that
        // matches no entry, or differs in case, gives -1.
        return combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    }
    int ComboGetCount(HWND window) override
    {
        const QComboBox* combo = Combo(window);
        return combo ? combo->count() : CB_ERR;
    }

    // The caller owns the context and must hand it to EndPaint before the paint event is over.
    HDC BeginPaint(HWND window) override { return new HDC__(Widget(window)); }
    void EndPaint(HWND, HDC dc) override { delete dc; }
    // QIcon scales down but not up, so a smaller image is drawn at its own size from x, y.
    void DrawIcon(HDC dc, int x, int y, HICON icon) override { dc->painter.drawPixmap(x, y, icon->Pixmap(kIconSize)); }
    void EraseBackground(HWND window, HDC dc) override
    {
        dc->painter.fillRect(Widget(window)->rect(), Widget(window)->palette().window());
    }
    int GetSystemMetrics(int index) override { return index == SM_CXICON || index == SM_CYICON ? kIconSize : 0; }

    HICON CreateIcon(std::span<const IconImage> images) override
    {
        std::unique_ptr<Icon> icon;
        for (const IconImage& image : images) {
            QImage decoded = DecodeIconImage(image);
            // Only an icon of another kind than the program's needs Qt's image plugins.
            if (decoded.isNull()) {
                decoded = QImage::fromData(image.icoFile.data(), static_cast<int>(image.icoFile.size()), "ICO");
            }
            // An image that cannot be decoded is skipped; the call fails only if none is left. The
            // others join one QIcon, which picks among them by size.
            if (decoded.isNull()) continue;
            if (!icon) icon = std::make_unique<Icon>();
            icon->icon.addPixmap(QPixmap::fromImage(decoded));
        }
        if (!icon) return nullptr;
        return m_icons.emplace_back(std::move(icon)).get();
    }

    int MessageBox(HWND owner, const char* caption, const char* text, UINT type) override
    {
        QPointer<QWidget> ownerWidget = Widget(owner);
        QMessageBox box(IconFor(type), QString::fromUtf8(caption), QString::fromUtf8(text), QMessageBox::Ok,
                        ownerWidget);
        // Reports carry paths and settings from outside: shown as they stand, never as markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        // The owner gets its activation back, as a closing box leaves it.
        if (ownerWidget) ownerWidget->activateWindow();
        // Ok is the only button whatever the type asks for, so every way of closing the box counts
        // as IDOK.
        return IDOK;
    }

    bool Post(std::function<void()> task) override
    {
        // Without a QApplication there is no loop to run the task: it is dropped and the caller
        // told.
        if (!qApp) return false;
        // Queued, so the task runs later on the application's thread, never inside Post, even when
        // posted from that thread.
        QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
        return true;
    }

    bool ShowHelp(const HelpRequest& request) override
    {
        const QString file = QString::fromStdString(request.file);
        if (!QFileInfo(file).isFile()) return false;
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty()) return false;
        // No shell: the path is one argument, whatever characters it holds.
        return QProcess::startDetached(opener, {file});
    }

private:
    // Owns the icons behind the HICONs given out. Entries are never removed, and the pointers keep
    // each Icon at its address as the deque grows.
    std::deque<std::unique_ptr<Icon>> m_icons;
};

}  // namespace

void UseQtBackend()
{
    // Constructing it touches no widget or pixmap, so it can precede the QApplication. AppState
    // gets only a plain pointer, which the static storage keeps valid.
    static QtBackend backend;
    AppState::Get().backend = &backend;
}

QWidget* ActiveDialogWidget()
{
    const OpenDialog* dialog = AppState::Get().ActiveDialog();
    return dialog ? Widget(dialog->window) : nullptr;
}

}  // namespace afx::qt
