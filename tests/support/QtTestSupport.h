#pragma once

// Helpers for tests that drive real widgets on Qt's offscreen platform.

#include <functional>
#include <vector>

#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace testsupport {

// How long a test waits for an event before it calls the run hung. Only a
// guard: a busy machine may take long, and a test never asserts a time.
inline constexpr int kPatienceMs = 60000;

// Runs the event loop until everything that was queued before the call, by
// the window system or by the program, has been handled.
void Settle();

// Shows the window and waits until it is active and has a focus widget.
bool Activate(QWidget* window);

struct SeenModal {
    QString className;
    QString title;
    QString text;                       // a message box's text
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;   // how a message box reads its text
};

// While it lives, every modal window that opens above `base` (nullptr: any)
// is recorded, handed to `whileOpen` if given, and then closed with Return as
// a user would.
class ModalWatcher {
public:
    explicit ModalWatcher(QWidget* base = nullptr, std::function<void(QWidget*)> whileOpen = {});
    ~ModalWatcher();

    const std::vector<SeenModal>& Seen() const { return m_seen; }

private:
    void Poll();

    QWidget* m_base;
    std::function<void(QWidget*)> m_whileOpen;
    std::vector<SeenModal> m_seen;
    QWidget* m_handling = nullptr;
    QTimer m_timer;
};

// Types text into the widget that has the focus.
void TypeText(const QString& text);
// A key to the widget that has the focus, as the keyboard would send it.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A click with the mouse, through the window system, so that focus moves.
void Click(QWidget* widget);

}  // namespace testsupport
