/*
 * Drives real widgets from a test: it waits for windows and queued events, sends keys and clicks,
 * and deals with modal windows. Its waits run the event loop and give up after kPatienceMs.
 * ModalWatcher polls with a timer because a modal window holds up the code that opened it in a
 * nested event loop, where timers still fire; so the watcher has to exist before the action that
 * opens the window.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include "tests/support/QtTestSupport.h"

#include <QApplication>
#include <QPointer>
#include <functional>
#include <QtTest>

namespace testsupport {

bool Activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitFor([window] { return window->isActiveWindow() && QApplication::focusWidget(); }, kPatienceMs);
}

void Settle()
{
    // Queued events are handed out in order: once a marker posted now has
    // come round twice (what handling the first batch queued goes too), the
    // events before it are done.
    int rounds = 0;
    const std::function<void()> mark = [&rounds, &mark] {
        if (++rounds < 2) QMetaObject::invokeMethod(qApp, mark, Qt::QueuedConnection);
    };
    QCoreApplication::processEvents();
    QMetaObject::invokeMethod(qApp, mark, Qt::QueuedConnection);
    (void)QTest::qWaitFor([&rounds] { return rounds >= 2; }, kPatienceMs);
}

ModalWatcher::ModalWatcher(QWidget* base, std::function<void(QWidget*)> whileOpen)
    : m_base(base), m_whileOpen(std::move(whileOpen))
{
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start();
}

ModalWatcher::~ModalWatcher() { m_timer.stop(); }

void ModalWatcher::Poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    // A callback may run the event loop itself, as Settle does, so this timer can fire again
    // inside it; m_handling keeps that tick from recording the same window twice.
    if (!modal || modal == m_base || modal == m_handling || !modal->isVisible()) return;
    SeenModal seen{QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle(), {}};
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        seen.text = box->text();
        seen.icon = box->icon();
        seen.format = box->textFormat();
    }
    m_seen.push_back(seen);
    // The callback may close or delete the window. QPointer turns null on deletion, so the check
    // below never touches a dead widget.
    QPointer<QWidget> guard(modal);
    m_handling = modal;
    if (m_whileOpen) m_whileOpen(modal);
    m_handling = nullptr;
    if (!guard || !guard->isVisible()) return;
    modal->activateWindow();
    QWidget* target = QApplication::focusWidget();
    // Return has to reach the modal window even while the focus still lies in another one.
    if (!target || target->window() != modal) target = modal;
    QTest::keyClick(target, Qt::Key_Return);
}

void TypeText(const QString& text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

void Click(QWidget* widget)
{
    QWindow* window = widget->window()->windowHandle();
    const QPoint pos = widget->mapTo(widget->window(), widget->rect().center());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, pos);
}

}  // namespace testsupport
