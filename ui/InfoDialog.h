#pragma once

#include "platform/framework/CDialog.h"

// The information box: name and version, the travel warning, the disclaimer.
class CInfoDialog : public CDialog {
public:
    CInfoDialog();
};
