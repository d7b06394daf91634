#pragma once

// What the handles stand for on this backend.

#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include "platform/framework/AfxTypes.h"

namespace afx {

// An icon handle points to one of these.
struct Icon {
    QIcon icon;
    QPixmap Pixmap(int size) const { return icon.pixmap(size, size); }
};

}  // namespace afx

namespace afx::qt {

// A window handle is the widget itself.
inline QWidget* Widget(HWND window) { return reinterpret_cast<QWidget*>(window); }
inline HWND Handle(QWidget* widget) { return reinterpret_cast<HWND>(widget); }

}  // namespace afx::qt
