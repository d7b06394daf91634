#pragma once

// The widgets that stand for the controls of a dialog template.

#include <QWidget>

#include "platform/framework/ResourceFile.h"
#include "platform/framework/qt/DialogLayout.h"

namespace afx {

// The control of one template item, placed in `parent` in dialog units.
QWidget* CreateControl(const DialogItem& item, QWidget* parent, const BaseUnits& units);

}  // namespace afx
