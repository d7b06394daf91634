#pragma once

#include <string>
#include <vector>

#include "platform/port/PortReporter.h"

// Collects what a router built with its sink tells the user.
class ReportCapture {
public:
    ReportCapture() = default;
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    port::Reporter Sink()
    {
        return [this](const std::string& text) { m_texts.push_back(text); };
    }
    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    std::vector<std::string> m_texts;
};
