/*
 * Builds the box from its dialog resource and adds no handlers.
 */
#include "ui/InfoDialog.h"

#include "res/resource.h"

CInfoDialog::CInfoDialog() : CDialog(IDD_INFO_DIALOG) {}
