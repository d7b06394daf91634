/*
 * Builds the German messages for ports that cannot be reached on Windows. Each cause has a long
 * text, naming the port, the remedy and the simulation that takes over, and a short one giving
 * just the reason. OpenInpOutPort passes the short text to the slot as its reason and the long one
 * as its report.
 */
#include "platform/port/win32/WindowsTexts.h"

#include "platform/port/PortSettings.h"

namespace port::win32_texts {
namespace {

// kInstall is built from kLibrary and must stay below it: objects at namespace scope in one file
// are initialised in the order of their definitions.
const std::string kLibrary = kInpOutLibrary;
const std::string kInstall = kLibrary + " (die " + kInpOutWidth
    + "-Bibliothek) neben Achsprobe.exe legen und Achsprobe einmal als Administrator starten (Rechtsklick, „Als "
      "Administrator ausführen“), damit die Bibliothek ihren Treiber einrichtet; danach genügt ein gewöhnlicher Start";

// The last sentence of every long text, so that the user learns the outcome as well as the cause.
std::string Simulated(const std::string& port)
{
    return port + " wird nicht angesteuert, die Ausgabe wird simuliert.";
}

}  // namespace

std::string NoPpdev(const std::string& port)
{
    return port + ": Den Treiber ppdev gibt es nur unter Linux. Abhilfe: " + kModeVariable
        + " nicht setzen (unter Windows wird über " + kLibrary + " geschrieben). " + Simulated(port);
}

// Like the other short texts, a clause without a full stop, so that it can stand inside a
// sentence.
std::string NoPpdevShort()
{
    return "den Treiber ppdev gibt es nur unter Linux";
}

// The variable is the one belonging to this port, so the remedy names the setting the user has to
// change.
std::string NoDevice(const std::string& port, const std::string& device, const std::string& variable)
{
    return port + ": Unter Windows gibt es kein Gerät „" + device + "“. Abhilfe: in " + variable
        + " die E/A-Adresse der Schnittstelle angeben (etwa 0xd010, siehe Geräte-Manager, Ressourcen). "
        + Simulated(port);
}

std::string NoDeviceShort(const std::string& device)
{
    return "unter Windows gibt es kein Gerät „" + device + "“";
}

// The first two causes call for another library file and share kInstall. When only the driver is
// not running, the file is already right, so the advice is just the start as administrator, and
// the error code, 0 in that case, is left out.
std::string InpOutFailed(const std::string& port, const InpOutFailure& failure)
{
    switch (failure.kind) {
    case InpOutFailure::Kind::Missing:
        return port + ": Die Bibliothek " + kLibrary + " lässt sich nicht laden (" + WindowsErrorText(failure.error)
            + "). Abhilfe: " + kInstall + ". " + Simulated(port);
    case InpOutFailure::Kind::NoFunction:
        return port + ": Die Bibliothek " + kLibrary + " neben Achsprobe.exe hat keine Funktion " + failure.function
            + " (" + WindowsErrorText(failure.error) + "), sie ist wohl eine andere Bibliothek dieses Namens. Abhilfe: "
            + kInstall + ". " + Simulated(port);
    case InpOutFailure::Kind::DriverNotOpen:
        return port + ": Der Treiber von " + kLibrary
            + " läuft nicht. Abhilfe: Achsprobe einmal als Administrator starten (Rechtsklick, „Als Administrator "
              "ausführen“), damit "
            + kLibrary + " ihren Treiber einrichtet; danach genügt ein gewöhnlicher Start. " + Simulated(port);
    // No failure gives an empty text. Without a default label the compiler can warn when a new
    // kind is not handled here.
    case InpOutFailure::Kind::None: break;
    }
    return {};
}

// A missing library gives its name, then "fehlt" and the system's error in brackets, such as
// "Fehler 126" with its text.
std::string InpOutFailedShort(const InpOutFailure& failure)
{
    switch (failure.kind) {
    case InpOutFailure::Kind::Missing: return kLibrary + " fehlt (" + WindowsErrorText(failure.error) + ")";
    case InpOutFailure::Kind::NoFunction: return kLibrary + " ohne Funktion " + failure.function;
    case InpOutFailure::Kind::DriverNotOpen: return "der Treiber von " + kLibrary + " läuft nicht";
    case InpOutFailure::Kind::None: break;
    }
    return {};
}

}  // namespace port::win32_texts
