#pragma once

#include <string>
#include <vector>

#include "platform/port/PortReporter.h"

// Collects what the port layer tells the user while it lives.
class ReportCapture {
public:
    ReportCapture()
    {
        port::SetReporter([this](const std::string& text) { m_texts.push_back(text); });
    }
    ~ReportCapture() { port::SetReporter(nullptr); }
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    std::vector<std::string> m_texts;
};
