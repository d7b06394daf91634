/*
 * Chooses a dialog's font and derives from its metrics the base units that scale template
 * coordinates to pixels. Measure the font the dialog is shown in, or controls and text no longer
 * fit each other.
 */
#include "platform/framework/qt/DialogLayout.h"

#include <QFontMetrics>
#include <QString>

namespace afx {
namespace {

// Multiplies and divides, rounding half away from zero, as dialog unit
// conversion does.
int MulDiv(int value, int numerator, int denominator)
{
    // The product is 64-bit so that it cannot overflow. With 7 * 6 / 4, 42 + 2 over 4 gives 11,
    // and -7 gives -11.
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

constexpr int kClassicPointSize = 8;
constexpr int kClassicPixelSize = 11;
constexpr int kAlphabetLength = 52;

}  // namespace

int BaseUnits::X(int du) const { return MulDiv(du, x, 4); }
int BaseUnits::Y(int du) const { return MulDiv(du, y, 8); }

QRect BaseUnits::ToPixels(int left, int top, int cx, int cy) const
{
    // Width and height are converted on their own, not as differences of converted edges.
    return QRect(X(left), Y(top), X(cx), Y(cy));
}

QFont DialogFont(const DialogTemplate& dialogTemplate)
{
    const QString face = QString::fromStdU16String(dialogTemplate.typeface);
    QFont font;
    if (face.isEmpty() || (face == QStringLiteral("MS Sans Serif") && dialogTemplate.pointSize == kClassicPointSize)) {
        font = QFont(QStringLiteral("DejaVu Sans Condensed"));
        font.setPixelSize(kClassicPixelSize);
    } else {
        font = QFont(face);
        // Points become pixels at 96 dpi, rounded down: 9 gives 12, 10 gives 13.
        font.setPixelSize(dialogTemplate.pointSize * 96 / 72);
    }
    if (dialogTemplate.weight >= 600) font.setBold(true);
    font.setItalic(dialogTemplate.italic);
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

BaseUnits MeasureBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int alphabet = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Average letter width, rounded to nearest: 338 pixels over 52 letters give 7.
    return {(alphabet + kAlphabetLength / 2) / kAlphabetLength, metrics.height()};
}

}  // namespace afx
