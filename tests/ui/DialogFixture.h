#pragma once

// A jog dialog, created and active, with the recording port watching its
// jogger and a help viewer that records what it is asked.

#include <memory>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <gtest/gtest.h>

#include "platform/framework/Help.h"
#include "platform/framework/qt/QtBackend.h"
#include "res/resource.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/RecordingPort.h"
#include "ui/JogApp.h"
#include "ui/JogDialog.h"

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        helpRequests.clear();
        helpViewerWorks = true;
        afx::SetHelpViewer([this](const afx::HelpRequest& request) {
            helpRequests.push_back(request);
            return helpViewerWorks;
        });
        Recreate();
    }

    void TearDown() override
    {
        testport::Watch(nullptr);
        if (AfxGetApp()) AfxGetApp()->m_pMainWnd = nullptr;
        dialog.reset();
        afx::SetHelpViewer({});
    }

    void Recreate()
    {
        testport::Watch(nullptr);
        dialog.reset();
        testport::Writes().clear();
        dialog = std::make_unique<CJogDialog>();
        ASSERT_TRUE(dialog->Create());
        AfxGetApp()->m_pMainWnd = dialog.get();
        testport::Watch(&dialog->Jogger());
        ASSERT_TRUE(testsupport::Activate(Window()));
    }

public:
    QWidget* Window() const { return afx::qt::Widget(dialog->m_hWnd); }
    QWidget* Control(int id) const { return afx::qt::Widget(dialog->GetDlgItemWindow(id)); }
    QLineEdit* Field() const { return qobject_cast<QLineEdit*>(Control(IDC_LOOP_COUNT)); }
    // The field's tip as the pointer resting on it shows it: it is made only then.
    QString ShownTip() const
    {
        QHelpEvent rest(QEvent::ToolTip, QPoint(2, 2), Field()->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(Field(), &rest);
        QToolTip::hideText();
        return Field()->toolTip();
    }
    QComboBox* PortList() const { return qobject_cast<QComboBox*>(Control(IDC_PORT_LIST)); }
    QPushButton* Button(int id) const { return qobject_cast<QPushButton*>(Control(id)); }
protected:
    QWidget* Focus() const { return QApplication::focusWidget(); }

    // Puts `text` into the loop-count field as if typed there, focus in it.
    void EnterInField(const QString& text)
    {
        Field()->setFocus(Qt::MouseFocusReason);
        Field()->setText(text);
    }

    std::unique_ptr<CJogDialog> dialog;
    std::vector<afx::HelpRequest> helpRequests;
    bool helpViewerWorks = true;
};

// The train a jog must write: the pulse value and 0x00, 400 times, with the
// loop count in force.
std::vector<testport::Write> Train(std::uint16_t port, std::uint8_t pulse, std::uint32_t loopCount);
