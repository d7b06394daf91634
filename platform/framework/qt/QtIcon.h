#pragma once

// What an icon handle stands for on this backend.

#include <QIcon>
#include <QPixmap>

namespace afx {

struct Icon {
    QIcon icon;
    QPixmap Pixmap(int size) const { return icon.pixmap(size, size); }
};

}  // namespace afx
