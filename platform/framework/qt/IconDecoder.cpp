/*
 * Turns one icon image, a 22-byte icon file prefix followed by an uncompressed bitmap, into an
 * ARGB QImage. The header fields are read and checked first, and the offsets of palette, pixels
 * and mask are worked out from them. Only once that whole extent is known to fit does the pixel
 * loop read through raw pointers. A header, size or palette index that fails its check gives a
 * null image.
 */
#include "platform/framework/qt/IconDecoder.h"

#include <cstdint>
#include <span>

namespace afx::qt {
namespace {

constexpr std::size_t kIcoHeaderSize = 6 + 16;  // ICONDIR and one ICONDIRENTRY before the bitmap
constexpr std::size_t kInfoHeaderSize = 40;     // BITMAPINFOHEADER
constexpr std::uint32_t kUncompressed = 0;      // BI_RGB

std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}
std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Rows of a bitmap are padded to whole 32-bit words.
std::size_t Stride(std::size_t width, unsigned bits) { return (width * bits + 31) / 32 * 4; }

// Pixel x of a row of `bits` bits a pixel, as a palette index (bits <= 8).
unsigned Index(const std::uint8_t* row, std::size_t x, unsigned bits)
{
    // Pixels fill a byte from its high bits down: at 4 bits a pixel, x = 3 starts at bit 12, so
    // byte 1 is shifted by 0 and masked with 15, its low half.
    const std::size_t bit = x * bits;
    return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

}  // namespace

QImage DecodeIconImage(const IconImage& image)
{
    // Guarantees the 40 header bytes, so the fixed reads below, up to dib offset 35, stay in
    // range.
    if (image.icoFile.size() < kIcoHeaderSize + kInfoHeaderSize) return {};
    const std::span<const std::uint8_t> dib = std::span(image.icoFile).subspan(kIcoHeaderSize);
    const std::uint32_t headerSize = U32(dib, 0);
    const auto width = static_cast<std::int32_t>(U32(dib, 4));
    // The height counts the colour bitmap and the mask.
    const auto doubleHeight = static_cast<std::int32_t>(U32(dib, 8));
    const unsigned bits = U16(dib, 14);
    const std::uint32_t compression = U32(dib, 16);
    const std::uint32_t used = U32(dib, 32);
    if (headerSize < kInfoHeaderSize || headerSize > dib.size() || compression != kUncompressed) return {};
    if (width <= 0 || width > 256 || doubleHeight <= 0 || doubleHeight % 2 || doubleHeight > 512) return {};
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return {};
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(doubleHeight / 2);
    // A zero count means the full palette, 16 entries at 4 bits.
    const std::size_t colours = bits <= 8 ? (used ? used : 1u << bits) : 0;
    if (colours > 256) return {};
    const std::size_t paletteAt = headerSize;
    const std::size_t pixelsAt = paletteAt + 4 * colours;
    const std::size_t maskAt = pixelsAt + Stride(w, bits) * h;
    // The mask comes last, so this one test covers palette and pixels too: 32 x 32 at 4 bits with
    // 16 colours needs 40 + 64 + 512 + 128 = 744 bytes.
    if (maskAt + Stride(w, 1) * h > dib.size()) return {};

    // A 32-bit image with any alpha at all carries its own transparency.
    bool ownAlpha = false;
    // Rows of 32-bit pixels have no padding, so steps of 4 meet alpha bytes only.
    if (bits == 32) {
        for (std::size_t at = pixelsAt + 3; at < maskAt; at += 4) ownAlpha = ownAlpha || dib[at] != 0;
    }
    QImage decoded(width, doubleHeight / 2, QImage::Format_ARGB32);
    for (std::size_t y = 0; y < h; ++y) {
        // Bottom up.
        const std::uint8_t* row = dib.data() + pixelsAt + Stride(w, bits) * (h - 1 - y);
        const std::uint8_t* mask = dib.data() + maskAt + Stride(w, 1) * (h - 1 - y);
        auto* line = reinterpret_cast<QRgb*>(decoded.scanLine(static_cast<int>(y)));
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint8_t* bgr = nullptr;
            if (bits <= 8) {
                const unsigned index = Index(row, x, bits);
                // A palette may hold fewer entries than the bit depth can address.
                if (index >= colours) return {};
                bgr = dib.data() + paletteAt + 4 * index;
            } else {
                bgr = row + x * (bits / 8);
            }
            const bool transparent = Index(mask, x, 1) != 0;
            const int alpha = ownAlpha ? bgr[3] : transparent ? 0 : 255;
            line[x] = alpha == 0 && !ownAlpha ? qRgba(0, 0, 0, 0) : qRgba(bgr[2], bgr[1], bgr[0], alpha);
        }
    }
    return decoded;
}

}  // namespace afx::qt
