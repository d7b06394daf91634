/*
 * Builds the German messages for a parallel port that cannot be used as asked, is held by another
 * program or fails during a run. The long texts name the port, say what is wrong and give the
 * remedy after "Abhilfe:"; many close with the sentence from Simulated. Problem and Remedy choose
 * their words by the failed call and its errno, and CallFailed and WriteFailed join them with
 * DescribeFailure. The short forms are fragments without a full stop, to be set into another text.
 */
#include "platform/port/choice/ChoiceTexts.h"

#include <cerrno>
#include <cstring>


namespace port::texts {
namespace {

// The remedies are phrases without a capital or a full stop, since they follow "Abhilfe: " and may
// be joined by "und".
const char* const kLpGroup =
    "den Benutzer in die Gruppe „lp“ aufnehmen (sudo usermod -aG lp \"$USER\") und neu anmelden";
// The installed package loads them at every start itself
// (/usr/lib/modules-load.d/achsprobe.conf): only now is left to do.
const char* const kLoadDrivers = "sudo modprobe parport_pc ppdev";
// This string and the next are built when the program starts, so no static initialiser in another
// source file may ask for a text that uses them.
const std::string kLoadPpdev = "den Treiber ppdev laden (" + std::string(kLoadDrivers) + ")";
const std::string kUsePpdev = "die Schnittstelle über ppdev ansprechen (" + std::string(kLoadDrivers)
    + "; sudo usermod -aG lp \"$USER\" und neu anmelden; --port ppdev)";

// A full sentence with its stop, so callers put ". " before it and nothing after it.
std::string Simulated(const std::string& port)
{
    return port + " wird nicht angesteuert, die Ausgabe wird simuliert.";
}

// Only 1 takes the singular; 0 goes with the plural. The caller passes both forms because the case
// depends on its sentence: "3 Schritte", but "nach 3 Schritten".
std::string Count(std::int64_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The clause has no full stop, as its callers go on with the failure in brackets. The switch has
// no default, so a compiler that warns of unhandled enum values will point here when a call is
// added.
std::string Problem(SystemCall call)
{
    switch (call) {
    case SystemCall::Open: return "Die Parallelschnittstelle lässt sich nicht öffnen";
    case SystemCall::DeviceCheck:
        return "Das Gerät ist keine Parallelschnittstelle des Treibers ppdev (Zeichengerät mit Hauptnummer 99) und "
               "wird nicht geöffnet";
    case SystemCall::GetModes: return "Der Treiber ppdev kennt hinter dem Gerät keine Parallelschnittstelle";
    case SystemCall::Claim: return "Die Parallelschnittstelle lässt sich nicht belegen";
    case SystemCall::WriteData: return "Das Schreiben auf die Parallelschnittstelle ist fehlgeschlagen";
    case SystemCall::Ioperm: return "Kein direkter Zugriff auf die E/A-Adressen der Parallelschnittstelle";
    case SystemCall::LockOpen:
        return "Die Sperrdatei, die ein zweites Programm von der Adresse fernhält, lässt sich nicht öffnen";
    case SystemCall::Lock: return "Die Sperre, die ein zweites Programm von der Adresse fernhält, lässt sich nicht setzen";
    }
    return {};
}

// The call is looked at before the errno, because one errno can mean different things: ENXIO from
// Open asks for the driver to be loaded, from Claim for the program holding the port to be ended.
std::string Remedy(const CallError& failure)
{
    const int error = failure.error;
    switch (failure.call) {
    case SystemCall::Open:
        // Refused rights mean the node is there and the user lacks access; the errors on the next
        // line mean that the node or the driver behind it is missing. For any other error both
        // remedies are given.
        if (error == EACCES || error == EPERM) return kLpGroup;
        if (error == ENOENT || error == ENODEV || error == ENXIO) return kLoadPpdev;
        return kLoadPpdev + " und " + kLpGroup;
    case SystemCall::DeviceCheck:
        return "eine Parallelschnittstelle des Treibers ppdev angeben (/dev/parportN, siehe ls -l /dev/parport*)";
    case SystemCall::GetModes:
        return "die Treiber laden (" + std::string(kLoadDrivers) + ") und die Schnittstelle prüfen";
    case SystemCall::Claim:
        // ppdev fails a claim so when a driver or program holds the port for itself alone (PPEXCL).
        if (error == ENXIO) {
            return "das Programm oder den Treiber beenden, der die Schnittstelle für sich allein belegt (fuser -v "
                   "/dev/parport*; lsmod), oder den Treiber ppdev neu laden (sudo rmmod ppdev; sudo modprobe ppdev)";
        }
        return "den Treiber ppdev neu laden (sudo rmmod ppdev; sudo modprobe ppdev)";
    case SystemCall::WriteData:
        // The errno does not matter here: the port had been opened and claimed before, so the
        // advice turns to the hardware.
        return "Karte und Kabel prüfen und Achsprobe neu starten";
    case SystemCall::Ioperm:
        // Lockdown refuses with EPERM; ENOSYS is a kernel built without the call.
        if (error == ENOSYS) return "der Kernel ist ohne ioperm gebaut (CONFIG_X86_IOPL_IOPERM): " + kUsePpdev;
        // Advice for EPERM starts with ppdev, which needs no ioperm, and names root only as the
        // second way.
        if (error == EPERM) {
            return kUsePpdev
                + "; sonst Achsprobe als root starten (das Recht CAP_SYS_RAWIO per setcap gäbe es jedem, der "
                  "Achsprobe starten darf); bei Secure Boot sperrt der Kernel ioperm auch dann (Lockdown)";
        }
        return "Achsprobe als root oder mit dem Recht CAP_SYS_RAWIO starten";
    case SystemCall::LockOpen:
    case SystemCall::Lock:
        // Both steps of the lock share their advice, except that a symbolic link in the file's
        // place (ELOOP) has to be looked at before it is removed.
        if (error == ELOOP) return "an der Stelle der Sperrdatei steht ein symbolischer Link: ihn prüfen und entfernen";
        return "die Sperrdatei prüfen und entfernen, wenn kein Achsprobe mehr läuft, oder /run/lock für alle beschreibbar "
               "machen (sudo chmod 1777 /run/lock)";
    }
    return {};
}

}  // namespace

// For a failure that leaves the port simulated; one in the middle of a run, with steps already
// made, is told by WriteFailed.
std::string CallFailed(const std::string& port, const std::string& thing, const CallError& failure)
{
    return port + ": " + Problem(failure.call) + " (" + DescribeFailure(failure, thing) + "). Abhilfe: "
        + Remedy(failure) + ". " + Simulated(port);
}

std::string InUse(const std::string& port, const std::string& how, const std::string& file, Holders holders)
{
    // The printing commands are added only where a print job may be the holder; otherwise they
    // would send the user the wrong way.
    const std::string printers = holders == Holders::ProgramsAndPrinters
        ? " (einen Druckauftrag zeigt lpstat -o, cancel -a bricht ihn ab)"
        : "";
    return port + " wird von einem anderen Programm benutzt (" + how
        + "). Abhilfe: das andere Programm beenden und Achsprobe neu starten; welches es ist, zeigt fuser -v " + file
        + printers + ". " + Simulated(port);
}

std::string InUseShort(const std::string& how)
{
    return "von einem anderen Programm benutzt (" + how + ")";
}

std::string HeldBy(const std::string& device, const std::string& holder)
{
    return device + " ist belegt von „" + holder + "“";
}

// A warning, not a failure: it does not end with the sentence from Simulated. The refusal is the
// reason the folder took no file, and the file is where the lock lies instead.
std::string LockElsewhere(const std::string& port, std::uint16_t base, const std::string& folder,
                          const std::string& refusal, const std::string& file)
{
    return port + ": Die Sperre, die ein zweites Programm von " + HexAddress(base) + " fernhält, liegt in " + file
        + ", denn " + folder + " nimmt keine Datei an (" + refusal
        + "). Sie hält nur Programme fern, die sie dort suchen. Abhilfe: " + folder
        + " für alle beschreibbar machen (sudo chmod 1777 " + folder + ").";
}

// Tells how far the run got before the write failed. It has its own ending instead of the one from
// Simulated, since the port was driven until now and only what follows is simulated.
std::string WriteFailed(const std::string& port, const std::string& thing, const CallError& failure,
                        std::int64_t steps, std::uint64_t writes)
{
    // The verb agrees with the steps, not the writes: 1 step and 2 writes give "hat 1 Schritt (2
    // Schreibzugriffe)", 0 steps give "haben 0 Schritte".
    return port + ": " + Problem(failure.call) + " (" + DescribeFailure(failure, thing) + "). Von der laufenden Fahrt "
        + (steps == 1 ? "hat " : "haben ") + Count(steps, "Schritt", "Schritte") + " ("
        + Count(static_cast<std::int64_t>(writes), "Schreibzugriff", "Schreibzugriffe")
        + ") die Schnittstelle erreicht, der Rest nicht. Abhilfe: " + Remedy(failure) + ". " + port
        + " wird ab jetzt nicht mehr angesteuert, die weiteren Fahrten werden simuliert.";
}

std::string GivenUpAfter(std::int64_t steps)
{
    return "nach " + Count(steps, "Schritt", "Schritten") + " der Fahrt aufgegeben";
}

// The remedy shows the option with sample values and then the variable: ACHSPROBE_LPT1 gives
// "--lpt1 /dev/parport1 oder --lpt1 0xd010, ebenso ACHSPROBE_LPT1".
std::string NoKernelPort(const std::string& port, std::uint16_t base, const std::string& variable)
{
    const std::string option = OptionOf(variable);
    return port + ": Der Kernel kennt keine Parallelschnittstelle an " + HexAddress(base) + ". Abhilfe: die Treiber laden ("
        + kLoadDrivers + ") oder die Schnittstelle angeben (" + option + " /dev/parport1 oder " + option
        + " 0xd010, ebenso " + variable + "). " + Simulated(port);
}

// The list of ports must not be empty, or nothing follows "aber diese:".
std::string KernelPortsElsewhere(const std::string& port, std::uint16_t base, const std::string& variable,
                                 const std::vector<KernelParport>& ports)
{
    std::string known;
    for (const KernelParport& other : ports) {
        if (!known.empty()) known += "; ";
        // Each entry ends in the option to type, such as "/dev/parport1 an 0xd010: --lpt1
        // /dev/parport1".
        known += other.Device() + " an " + HexAddress(other.base) + ": " + OptionOf(variable) + " " + other.Device();
    }
    return port + ": Der Kernel kennt keine Parallelschnittstelle an " + HexAddress(base) + ", aber diese: " + known
        + ". Abhilfe: Achsprobe mit der Schnittstelle starten, an der der Motortreiber hängt (ebenso " + variable
        + "=/dev/parportN); --port direct schreibt trotzdem direkt an " + HexAddress(base) + ". " + Simulated(port);
}

std::string NoPortIo(const std::string& port)
{
    return port + ": Direkte Portzugriffe gibt es nur auf x86-Rechnern. Abhilfe: " + kUsePpdev + ". "
        + Simulated(port);
}

std::string NoBaseForDevice(const std::string& port, const std::string& device, const std::string& variable)
{
    return port + ": Der Kernel nennt keine E/A-Adresse für " + device + ". Abhilfe: in " + variable
        + " die E/A-Adresse angeben (etwa 0xd010) oder --port ppdev (ACHSPROBE_PORT=ppdev) setzen. " + Simulated(port);
}

// The reason is set in after a colon and before a full stop, so it has to be a clause without its
// own stop.
std::string DirectRefused(const std::string& port, std::uint16_t base, const std::string& reason,
                          const std::string& variable)
{
    // With no variable to name, the advice to give another address is left out and the one to use
    // ppdev remains.
    const std::string elsewhere = variable.empty() ? std::string()
        : "in " + variable + " die Adresse der Parallelschnittstelle angeben (siehe /proc/ioports) oder ";
    return port + ": An die E/A-Adresse " + HexAddress(base) + " wird nicht direkt geschrieben: " + reason
        + ". Abhilfe: " + elsewhere + kUsePpdev + ". " + Simulated(port);
}

// Also a warning: direct writing goes on although the port could not be claimed, so the text must
// not say that output is simulated.
std::string DirectUnclaimed(const std::string& port, std::uint16_t base, const std::string& device,
                            const std::string& why)
{
    return port + ": Der Kernel betreibt die Schnittstelle an " + HexAddress(base) + " als " + device
        + ", Achsprobe kann sie aber nicht für sich belegen (" + why
        + "). Es schreibt trotzdem direkt, doch der Druckertreiber oder ein Programm über ppdev kann dazwischen "
          "schreiben. Abhilfe: den Treiber ppdev laden (sudo modprobe ppdev) und " + device
        + " zugänglich machen (Gruppe „lp“), dann hält Achsprobe die Schnittstelle, solange es läuft; oder --port "
          "ppdev.";
}

// Repeats the setting in the form the user gave it: "--port sim" for an option,
// "ACHSPROBE_PORT=sim" for a variable. The value is fixed, so this fits only a simulation that was
// asked for.
std::string SimulationAsked(const PortSettings& settings)
{
    return "so eingestellt (" + SettingAsGiven(kModeVariable, "sim", settings.modeGivenAs) + ")";
}

std::string BadSetting(const std::string& variable)
{
    return variable + " hat einen ungültigen Wert";
}

std::string NoKernelPortShort(std::uint16_t base)
{
    return "der Kernel kennt keine Parallelschnittstelle an " + HexAddress(base);
}

// Extends NoKernelPortShort by the addresses that do exist: ports at 0xd010 and 0xd100 add ", nur
// an 0xd010, 0xd100". As in the long form, the list needs at least one port.
std::string KernelPortsElsewhereShort(std::uint16_t base, const std::vector<KernelParport>& ports)
{
    std::string bases;
    for (const KernelParport& other : ports) bases += (bases.empty() ? "" : ", ") + HexAddress(other.base);
    return NoKernelPortShort(base) + ", nur an " + bases;
}

std::string NoPortIoShort()
{
    return "direkte Portzugriffe gibt es nur auf x86-Rechnern";
}

std::string NoBaseForDeviceShort(const std::string& device)
{
    return "der Kernel nennt keine E/A-Adresse für " + device;
}

}  // namespace port::texts
