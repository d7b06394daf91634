#pragma once

#include <string>

#include "platform/framework/AfxTypes.h"

// Text as the dialog code handles it: UTF-8.
class CString {
public:
    CString() = default;
    CString(const char* text) : m_text(text ? text : "") {}
    CString(std::string text) : m_text(std::move(text)) {}

    // Loads a string of the program's string table; FALSE when there is none.
    BOOL LoadString(UINT id);

    BOOL IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const std::string& Utf8() const { return m_text; }
    operator const char*() const { return m_text.c_str(); }
    bool operator==(const CString&) const = default;

private:
    std::string m_text;
};
