#pragma once

#include <QImage>

#include "platform/framework/ResourceFile.h"

namespace afx::qt {

// One image of an icon as the platform draws it: the colour bitmap (1, 4,
// 8, 24 or 32 bits a pixel, its palette, rows bottom up) with the AND mask
// as transparency, or the 32-bit image's own alpha where it has one.
// Decoded here and not by Qt's image plugins, which would be loaded, all
// of them, for the one icon. A null image where the image is not a plain
// bitmap (a PNG-compressed one, say); Qt's reader may know it.
QImage DecodeIconImage(const IconImage& image);

}  // namespace afx::qt
