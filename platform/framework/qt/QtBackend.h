#pragma once

// The framework over Qt Widgets.

#include <QWidget>

#include "platform/framework/qt/Handles.h"

namespace afx::qt {

// Installs this backend for the framework; done before the QApplication is made.
void UseQtBackend();

// The window of the innermost open dialog, for windows of the program's own
// that open over it; nullptr when there is none.
QWidget* ActiveDialogWidget();

}  // namespace afx::qt
