// A bare Qt dialog with the jog dialog's controls, as startup_bench's
// baseline: the same widgets at the same places in the same font, and
// nothing else (no resources read, no icon, no port, no monitor).

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(11);
    QApplication::setFont(font);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Achsprobe"));
    dialog.setFixedSize(161, 255);
    // Dialog units of the template at 6 x 13 base units: x * 6 / 4, y * 13 / 8.
    const auto place = [&](QWidget* widget, int x, int y, int cx, int cy) {
        widget->setParent(&dialog);
        widget->setGeometry(x * 6 / 4, y * 13 / 8, cx * 6 / 4, cy * 13 / 8);
    };
    place(new QPushButton(QStringLiteral("Ende")), 25, 130, 55, 14);
    place(new QLineEdit(QStringLiteral("200000")), 50, 35, 40, 14);
    place(new QLabel(QStringLiteral("Schleife")), 15, 40, 26, 8);
    const char* jogs[] = {"+ X", "- X", "+Y", "- Y", "+ Z", "- Z"};
    for (int jog = 0; jog < 6; ++jog) {
        place(new QPushButton(QString::fromUtf8(jogs[jog])), jog % 2 ? 15 : 65, 60 + jog / 2 * 20, 24, 14);
    }
    auto* ports = new QComboBox;
    ports->setEditable(true);
    ports->addItems({QStringLiteral(" LPT 1"), QStringLiteral(" LPT 2")});
    place(ports, 15, 5, 75, 14);
    place(new QPushButton(QStringLiteral("?")), 94, 4, 10, 14);
    dialog.show();
    return app.exec();
}
