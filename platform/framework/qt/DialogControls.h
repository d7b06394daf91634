#pragma once

// The widgets that stand for the controls of a dialog template.

#include <QWidget>

#include "platform/framework/ResourceFile.h"
#include "platform/framework/qt/DialogLayout.h"

namespace afx {

// The control of one template item, placed in `parent` in dialog units.
QWidget* CreateControl(const DialogItem& item, QWidget* parent, const BaseUnits& units);

// Gives each edit field and combo box of `dialog` the text that labels it as
// its buddy, which screen readers take for its name: the text static on its
// row that ends nearest to its left.
void LabelFieldsByTheirTexts(QWidget* dialog);

}  // namespace afx
