// The icon decoder against Qt's own ICO reader, an independent decoder of
// the same bytes: the program's icons, and small bitmaps of every depth
// with odd widths (rows padded to whole words) and a mask.

#include "platform/framework/qt/IconDecoder.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/framework/Resources.h"
#include "res/resource.h"

namespace {

void Put16(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(value & 0xFF);
    out.push_back(value >> 8 & 0xFF);
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A single-image .ico of width x height at `bits` a pixel: a palette of
// distinct colours where it has one, pixels from a pattern, and a mask that
// hides every third pixel.
afx::IconImage Synthetic(int width, int height, unsigned bits, bool alpha)
{
    std::vector<std::uint8_t> dib;
    Put32(dib, 40);
    Put32(dib, static_cast<std::uint32_t>(width));
    Put32(dib, static_cast<std::uint32_t>(2 * height));
    Put16(dib, 1);
    Put16(dib, bits);
    for (int field = 0; field < 6; ++field) Put32(dib, 0);
    if (bits <= 8) {
        for (unsigned colour = 0; colour < (1u << bits); ++colour) {
            dib.push_back(static_cast<std::uint8_t>(colour * 7));
            dib.push_back(static_cast<std::uint8_t>(255 - colour));
            dib.push_back(static_cast<std::uint8_t>(colour * 31));
            dib.push_back(0);
        }
    }
    const auto stride = [](int w, unsigned b) { return static_cast<std::size_t>((w * static_cast<int>(b) + 31) / 32 * 4); };
    for (int y = 0; y < height; ++y) {
        std::vector<std::uint8_t> row(stride(width, bits));
        for (int x = 0; x < width; ++x) {
            const unsigned value = static_cast<unsigned>(x * 5 + y * 3);
            if (bits <= 8) {
                const unsigned index = value & ((1u << bits) - 1);
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                row[bit / 8] |= static_cast<std::uint8_t>(index << (8 - bits - bit % 8));
            } else {
                std::uint8_t* pixel = row.data() + static_cast<std::size_t>(x) * (bits / 8);
                pixel[0] = static_cast<std::uint8_t>(value * 11);
                pixel[1] = static_cast<std::uint8_t>(value * 13);
                pixel[2] = static_cast<std::uint8_t>(value * 17);
                if (bits == 32) pixel[3] = alpha ? static_cast<std::uint8_t>(255 - value) : 0;
            }
        }
        dib.insert(dib.end(), row.begin(), row.end());
    }
    for (int y = 0; y < height; ++y) {
        std::vector<std::uint8_t> row(stride(width, 1));
        for (int x = 0; x < width; ++x) {
            if ((x + y) % 3 == 0) row[static_cast<std::size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        dib.insert(dib.end(), row.begin(), row.end());
    }
    afx::IconImage image;
    image.width = width;
    image.height = height;
    image.bitCount = static_cast<int>(bits);
    std::vector<std::uint8_t>& ico = image.icoFile;
    Put16(ico, 0);
    Put16(ico, 1);
    Put16(ico, 1);
    ico.push_back(static_cast<std::uint8_t>(width));
    ico.push_back(static_cast<std::uint8_t>(height));
    ico.push_back(bits == 4 ? 16 : 0);
    ico.push_back(0);
    Put16(ico, 1);
    Put16(ico, bits);
    Put32(ico, static_cast<std::uint32_t>(dib.size()));
    Put32(ico, 22);
    ico.insert(ico.end(), dib.begin(), dib.end());
    return image;
}

bool Masked(int x, int y, int height) { return (x + (height - 1 - y)) % 3 == 0; }

// An opaque pixel of a synthetic image of 24 or 32 bits, as written.
QRgb SyntheticColour(int x, int y, int height)
{
    const auto value = static_cast<unsigned>(x * 5 + (height - 1 - y) * 3);
    return qRgba(value * 17 & 0xFF, value * 13 & 0xFF, value * 11 & 0xFF, 255);
}

// Pixel for pixel, premultiplied as Qt keeps an icon, where a pixel that
// does not show matches any that does not. Qt's reader applies no mask to
// a 24-bit image, nor to a 32-bit one without alpha, where the platform
// does: there the mask's pixels must not show and the others are as written.
void ExpectSameAsQtsReader(const afx::IconImage& image, bool qtKeepsTheMask = true)
{
    const QImage ours = afx::qt::DecodeIconImage(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage qts = QImage::fromData(image.icoFile.data(), static_cast<int>(image.icoFile.size()), "ICO")
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(qts.isNull()) << "Qt's reader does not know it";
    ASSERT_FALSE(ours.isNull());
    ASSERT_EQ(ours.size(), qts.size());
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            SCOPED_TRACE("at " + std::to_string(x) + ", " + std::to_string(y));
            const QRgb a = ours.pixel(x, y);
            const QRgb b = qts.pixel(x, y);
            if (!qtKeepsTheMask) {
                ASSERT_EQ(qAlpha(a), Masked(x, y, ours.height()) ? 0 : 255);
                if (qAlpha(a)) {
                    ASSERT_EQ(a, SyntheticColour(x, y, ours.height()));
                }
                continue;
            }
            if (qAlpha(a) == 0 && qAlpha(b) == 0) continue;
            ASSERT_EQ(a, b);
        }
    }
}

TEST(IconDecoder, TheProgramsIconsAsQtsReaderSeesThem)
{
    const std::vector<afx::IconImage> images = afx::Resources().IconGroup(IDI_APP_ICON);
    ASSERT_EQ(images.size(), 2u);
    for (const afx::IconImage& image : images) {
        SCOPED_TRACE(std::to_string(image.width) + " px");
        ExpectSameAsQtsReader(image);
    }
}

TEST(IconDecoder, EveryDepthWithPaddedRowsAndAMask)
{
    const struct {
        const char* name;
        unsigned bits;
        bool alpha;
        bool qtKeepsTheMask;
    } kCases[] = {
        {"1 bit", 1, false, true},
        {"4 bits", 4, false, true},
        {"8 bits", 8, false, true},
        {"24 bits", 24, false, false},
        {"32 bits, the mask its alpha", 32, false, false},
        {"32 bits with alpha", 32, true, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ExpectSameAsQtsReader(Synthetic(5, 3, c.bits, c.alpha), c.qtKeepsTheMask);
    }
}

TEST(IconDecoder, WhatIsNoPlainBitmapIsLeftToQtsReader)
{
    afx::IconImage png = Synthetic(4, 4, 32, true);
    // A PNG-compressed image: its signature where the bitmap header would be.
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::copy(std::begin(signature), std::end(signature), png.icoFile.begin() + 22);
    EXPECT_TRUE(afx::qt::DecodeIconImage(png).isNull());
    afx::IconImage cut = Synthetic(4, 4, 4, false);
    cut.icoFile.resize(cut.icoFile.size() - 1);
    EXPECT_TRUE(afx::qt::DecodeIconImage(cut).isNull());
}

}  // namespace
