#pragma once

#include "platform/framework/qt/DisplayCheck.h"

namespace afx::qt {

// The probes that reach real display servers: X11 through libxcb, loaded
// when asked (Qt's X11 platform needs it anyway), Wayland by a connect(2) to
// the compositor's socket.
DisplayProbes SystemDisplayProbes();

}  // namespace afx::qt
