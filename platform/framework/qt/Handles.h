#pragma once

// On this backend a window handle is the widget itself.

#include <QWidget>

#include "platform/framework/AfxTypes.h"

namespace afx::qt {

inline QWidget* Widget(HWND window) { return reinterpret_cast<QWidget*>(window); }
inline HWND Handle(QWidget* widget) { return reinterpret_cast<HWND>(widget); }

}  // namespace afx::qt
