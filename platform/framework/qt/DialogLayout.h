#pragma once

// Dialog units and the template's font on this backend.

#include <QFont>
#include <QRect>

#include "platform/framework/ResourceFile.h"

namespace afx {

struct BaseUnits {
    int x = 0;   // average character width of the dialog font
    int y = 0;   // its height
    QRect ToPixels(int x, int y, int cx, int cy) const;
    int X(int du) const;
    int Y(int du) const;
};

// The template's font; the classic "MS Sans Serif" 8 pt becomes a font of the
// same base units (6 x 13 at 96 dpi), so layouts keep their proportions.
QFont DialogFont(const DialogTemplate& dialogTemplate);
BaseUnits MeasureBaseUnits(const QFont& font);

}  // namespace afx
