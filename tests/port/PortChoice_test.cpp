// How the first write to an address chooses its port, against a fake proc
// tree and a fake kernel: each choice, and each way a port can fail.

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "jog/PortOutput.h"
#include "platform/port/PortRouter.h"
#include "tests/support/FakeKernel.h"
#include "tests/support/FakeProcTree.h"
#include "tests/support/ReportCapture.h"

namespace {

using port::Backend;
using Strings = std::vector<std::string>;

// The number N of a /dev/parportN and the text of its base-addr file, as AddParport takes them.
// The text holds decimal numbers and the first is the base: 888 is 0x378, the address the cases
// write to for LPT 1.
const std::pair<int, std::string> kParport0{0, "888\t1912\n"};
// 53264 is 0xd010. The cases name this one port in three ways, as "53264", "0xd010" and
// "/dev/parport1", and each must lead to the same base.
const std::pair<int, std::string> kParport1{1, "53264\t53272\n"};  // a PCIe card at 0xd010

// A PCIe card's unclaimed window at 0xd010, beside the chipset's registers.
const char* const kCardIoPorts =
    "0000-0cf7 : PCI Bus 0000:00\n"
    "  0020-0021 : pic1\n"
    "0cf8-0cff : PCI conf1\n"
    "0d00-ffff : PCI Bus 0000:00\n"
    "  d000-dfff : PCI Bus 0000:03\n"
    "    d010-d017 : 0000:03:00.0\n";

// Ends the reports about LPT 1 only; the LPT 2 cases spell the sentence out with their own number.
// It is a plain pointer, so an expression that joins it to another pointer or a literal needs a
// std::string on one side first.
const char* const kSimulated = "LPT 1 wird nicht angesteuert, die Ausgabe wird simuliert.";
// Names /dev/parport0 outright, so it fits only cases where that port is the one in use. A held
// lock on a direct address has a remedy of its own, which names the lock file. The space at the
// end is needed, because kSimulated follows directly.
const char* const kInUseRemedy =
    "Abhilfe: das andere Programm beenden und Achsprobe neu starten; welches es ist, zeigt fuser -v /dev/parport0 "
    "(einen Druckauftrag zeigt lpstat -o, cancel -a bricht ihn ab). ";
// Shared by kUsePpdev and several reports, so a change here changes the expected text of all of
// them.
const char* const kLoadDrivers = "sudo modprobe parport_pc ppdev";
// Has no full stop at the end, because one report goes on with "; sonst" while others close the
// sentence themselves. It is built at run time and must stay above kCases, which copies it: within
// one source file such objects are initialized in the order they are defined.
const std::string kUsePpdev = "die Schnittstelle über ppdev ansprechen (" + std::string(kLoadDrivers)
    + "; sudo usermod -aG lp \"$USER\" und neu anmelden; --port ppdev)";

// Builds an expected call list from a fixture's usual sequence and the calls that a case adds. The
// order counts, since the test compares whole lists: a failed claim is the usual opening followed
// by "close", not the other way round.
Strings Concat(Strings first, const Strings& second)
{
    // The first list is the function's own copy, so growing it leaves the caller's list alone.
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// One row of the table: the settings, what the kernel shows and how it fails, the one address
// written, and then everything that must be seen afterwards. Rows are filled by position, so a new
// field belongs at the end with a default; put anywhere else, it would shift the values of the
// existing rows. A row that needs holder must also give ioports, as nullptr if there is none.
struct ChoiceCase {
    // Shown with each failure of the row, the only sign of which row failed.
    const char* name;
    // Null means that the setting is not given, which is how the rows called "auto" ask for the
    // automatic choice. "fast" is no valid mode and must end in simulation, without a single call.
    const char* mode;
    // Null leaves LPT 1 at 0x378. Otherwise it is a device path or a base, in hex or decimal:
    // "53264" and "0xd010" mean the same, while "parport0" without its folder is malformed.
    const char* lpt1;
    // The same for LPT 2, whose own address is 0x278.
    const char* lpt2;
    // The order here need not be the order in the report: the row that gives parport1 before
    // parport0 expects parport0 to be named first.
    std::vector<std::pair<int, std::string>> parports;
    // Which faked calls fail, and how. An empty script lets them succeed. lockFolderErrors has one
    // entry per lock folder, in the order they are tried: {EROFS, 0} refuses the first and accepts
    // the second, so the lock lands in /tmp.
    fake::KernelScript script;
    // The address the program writes to, not always the one the hardware sees: with LPT 1 moved to
    // 0xd010 the rows still write to 0x378.
    std::uint16_t address;
    // Also decides where the test looks for the byte: in the ppdev writes, in the direct writes or
    // in the simulated record.
    Backend backend;
    // May be set although ppdev does not carry the byte: a direct or simulated port still names
    // the kernel's device at its base. It is empty where the kernel shows none there.
    std::string device;
    // Empty where no base can be told: a malformed setting, or a device whose base the kernel does
    // not name. A row that expects Backend::Direct must give one, because the test reads it to
    // know where the byte went.
    std::optional<std::uint16_t> base;
    // The complete sequence, from the first call to the last, so an extra call fails the row as
    // surely as a missing one. Calls that release the port are not listed, since the router is
    // still alive when the lists are compared. Empty means that the choice was made without
    // touching a device.
    Strings calls;
    std::string report;  // what the user is told; empty: nothing
    // Null leaves the tree without a port list. A base such as 0xd010 then cannot be checked and
    // must not be written directly, whereas 0x378 and 0x278 are still written without one.
    const char* ioports = nullptr;
    // "none" is the list's own word for a free port, so a row with it tests a list that was read
    // and showed no holder. Null leaves the tree's entry untouched.
    const char* holder = nullptr;  // what the kernel lists as holding parport0
};

// The rows before the blank line cover the choice itself, those after it mostly the ways a port
// can fail. To read one: LPT 2 is moved to 0xd010 and the kernel shows parport1 with 53264, which
// is 0xd010; the write to 0x278 must therefore open /dev/parport1 and report nothing. In the row
// with interrupted calls, two broken claims add two PPCLAIM entries to the usual opening, while
// the three broken writes leave no trace: the byte must be recorded once.
const ChoiceCase kCases[] = {
    {"auto: a port the kernel knows goes through ppdev", nullptr, nullptr, nullptr, {kParport0}, {}, 0x378,
     Backend::Ppdev, "/dev/parport0", 0x378, fake::PpdevOpened("/dev/parport0"), ""},
    {"auto: the kernel shows no port at all: written directly", nullptr, nullptr, nullptr, {}, {}, 0x278,
     Backend::Direct, "", 0x278, fake::DirectOpened("0x278"), ""},
    {"auto: the kernel's port sits on a card elsewhere: named with its option, nothing written", nullptr, nullptr,
     nullptr, {kParport1}, {}, 0x378, Backend::Simulated, "", 0x378, {},
     "LPT 1: Der Kernel kennt keine Parallelschnittstelle an 0x378, aber diese: /dev/parport1 an 0xd010: --lpt1 "
     "/dev/parport1. Abhilfe: Achsprobe mit der Schnittstelle starten, an der der Motortreiber hängt (ebenso "
     "ACHSPROBE_LPT1=/dev/parportN); --port direct schreibt trotzdem direkt an 0x378. "
         + std::string(kSimulated)},
    {"auto: LPT 2 moved to a base with no port, the kernel's two listed", nullptr, nullptr, "0xd030",
     {kParport1, kParport0}, {}, 0x278, Backend::Simulated, "", 0xd030, {},
     "LPT 2: Der Kernel kennt keine Parallelschnittstelle an 0xd030, aber diese: /dev/parport0 an 0x378: --lpt2 "
     "/dev/parport0; /dev/parport1 an 0xd010: --lpt2 /dev/parport1. Abhilfe: Achsprobe mit der Schnittstelle "
     "starten, an der der Motortreiber hängt (ebenso ACHSPROBE_LPT2=/dev/parportN); --port direct schreibt trotzdem "
     "direkt an 0xd030. LPT 2 wird nicht angesteuert, die Ausgabe wird simuliert.",
     kCardIoPorts},
    {"auto: LPT 1 moved to a device", nullptr, "/dev/parport1", nullptr, {kParport0, kParport1}, {}, 0x378,
     Backend::Ppdev, "/dev/parport1", 0xd010, fake::PpdevOpened("/dev/parport1"), ""},
    {"auto: LPT 2 moved to a base the kernel knows", nullptr, nullptr, "0xd010", {kParport1}, {}, 0x278,
     Backend::Ppdev, "/dev/parport1", 0xd010, fake::PpdevOpened("/dev/parport1"), ""},
    {"auto: LPT 1 moved to a card's window the kernel does not drive", nullptr, "53264", nullptr, {}, {}, 0x378,
     Backend::Direct, "", 0xd010, fake::DirectOpened("0xd010"), "", kCardIoPorts},
    {"auto: a base only the kernel names", nullptr, nullptr, nullptr, {kParport1}, {}, 0xd010, Backend::Ppdev,
     "/dev/parport1", 0xd010, fake::PpdevOpened("/dev/parport1"), ""},
    {"ppdev asked for", "ppdev", nullptr, nullptr, {kParport0}, {}, 0x378, Backend::Ppdev, "/dev/parport0", 0x378,
     fake::PpdevOpened("/dev/parport0"), ""},
    {"direct asked for, where the kernel drives the port: written while its claim is ours", "direct", nullptr,
     nullptr, {kParport0}, {}, 0x378, Backend::Direct, "/dev/parport0", 0x378,
     Concat(fake::PpdevOpened("/dev/parport0"), fake::DirectOpened("0x378")), ""},
    {"direct asked for, where another program holds the kernel's port: told, nothing written", "direct", nullptr,
     nullptr, {kParport0}, {}, 0x378, Backend::Simulated, "/dev/parport0", 0x378,
     {"open /dev/parport0 O_PATH", "fstat", "open /proc/self/fd/6", "close", "ioctl PPGETMODES", "close"},
     "LPT 1 wird von einem anderen Programm benutzt (/dev/parport0 ist belegt von „ppdev0“). " + std::string(kInUseRemedy)
         + kSimulated,
     nullptr, "ppdev0"},
    {"direct asked for, where the kernel's claim waits for a holder the list did not show", "direct", nullptr,
     nullptr, {kParport0}, {.claimBlocks = true}, 0x378, Backend::Simulated, "/dev/parport0", 0x378,
     Concat(fake::PpdevOpened("/dev/parport0"), {"close"}),
     "LPT 1 wird von einem anderen Programm benutzt (belegt: ioctl PPCLAIM /dev/parport0, EBUSY). "
         + std::string(kInUseRemedy) + kSimulated},
    {"direct asked for without ppdev, the printer driver holding the port: nothing written", "direct", nullptr,
     nullptr, {kParport0}, {.pathError = ENOENT}, 0x378, Backend::Simulated, "/dev/parport0", 0x378,
     {"open /dev/parport0 O_PATH"},
     "LPT 1 wird von einem anderen Programm benutzt (/dev/parport0 ist belegt von „lp0“). " + std::string(kInUseRemedy)
         + kSimulated,
     nullptr, "lp0"},
    {"direct asked for without ppdev, the kernel's port free: written, with a warning", "direct", nullptr, nullptr,
     {kParport0}, {.pathError = ENOENT}, 0x378, Backend::Direct, "/dev/parport0", 0x378,
     Concat({"open /dev/parport0 O_PATH"}, fake::DirectOpened("0x378")),
     "LPT 1: Der Kernel betreibt die Schnittstelle an 0x378 als /dev/parport0, Achsprobe kann sie aber nicht für sich "
     "belegen (nicht vorhanden: open /dev/parport0, ENOENT). Es schreibt trotzdem direkt, doch der Druckertreiber "
     "oder ein Programm über ppdev kann dazwischen schreiben. Abhilfe: den Treiber ppdev laden (sudo modprobe ppdev) "
     "und /dev/parport0 zugänglich machen (Gruppe „lp“), dann hält Achsprobe die Schnittstelle, solange es läuft; "
     "oder --port ppdev.",
     nullptr, "none"},
    {"sim asked for: no call at all", "sim", nullptr, nullptr, {kParport0}, {}, 0x378, Backend::Simulated,
     "/dev/parport0", 0x378, {}, ""},
    {"malformed mode: every port simulated, nothing called", "fast", nullptr, nullptr, {kParport0}, {}, 0x378,
     Backend::Simulated, "/dev/parport0", 0x378, {}, ""},
    {"malformed LPT 1: LPT 1 simulated, nothing called", nullptr, "parport0", nullptr, {kParport0}, {}, 0x378,
     Backend::Simulated, "", std::nullopt, {}, ""},

    {"ppdev asked for, but the kernel shows no port", "ppdev", nullptr, nullptr, {}, {}, 0x378, Backend::Simulated, "",
     0x378, {},
     "LPT 1: Der Kernel kennt keine Parallelschnittstelle an 0x378. Abhilfe: die Treiber laden (" + std::string(kLoadDrivers)
         + ") oder die Schnittstelle angeben (--lpt1 /dev/parport1 oder --lpt1 0xd010, ebenso ACHSPROBE_LPT1). "
         + kSimulated},
    {"ppdev asked for, the kernel's port elsewhere", "ppdev", nullptr, nullptr, {kParport1}, {}, 0x378,
     Backend::Simulated, "", 0x378, {},
     "LPT 1: Der Kernel kennt keine Parallelschnittstelle an 0x378, aber diese: /dev/parport1 an 0xd010: --lpt1 "
     "/dev/parport1. Abhilfe: Achsprobe mit der Schnittstelle starten, an der der Motortreiber hängt (ebenso "
     "ACHSPROBE_LPT1=/dev/parportN); --port direct schreibt trotzdem direkt an 0x378. "
         + std::string(kSimulated)},
    {"open: no device node", nullptr, nullptr, nullptr, {kParport0}, {.pathError = ENOENT}, 0x378,
     Backend::Simulated, "/dev/parport0", 0x378, {"open /dev/parport0 O_PATH"},
     "LPT 1: Die Parallelschnittstelle lässt sich nicht öffnen (nicht vorhanden: open /dev/parport0, ENOENT). "
     "Abhilfe: den Treiber ppdev laden (" + std::string(kLoadDrivers) + "). " + kSimulated},
    {"open: no permission", nullptr, nullptr, nullptr, {kParport0}, {.openError = EACCES}, 0x378, Backend::Simulated,
     "/dev/parport0", 0x378, {"open /dev/parport0 O_PATH", "fstat", "open /proc/self/fd/6", "close"},
     "LPT 1: Die Parallelschnittstelle lässt sich nicht öffnen (keine Berechtigung: open /dev/parport0, EACCES). "
     "Abhilfe: den Benutzer in die Gruppe „lp“ aufnehmen (sudo usermod -aG lp \"$USER\") und neu anmelden. "
         + std::string(kSimulated)},
    {"claim: the kernel lists the port as held: not claimed, where the claim would wait", nullptr, nullptr, nullptr,
     {kParport0}, {}, 0x378, Backend::Simulated, "/dev/parport0", 0x378,
     {"open /dev/parport0 O_PATH", "fstat", "open /proc/self/fd/6", "close", "ioctl PPGETMODES", "close"},
     "LPT 1 wird von einem anderen Programm benutzt (/dev/parport0 ist belegt von „ppdev0“). " + std::string(kInUseRemedy)
         + kSimulated,
     nullptr, "ppdev0"},
    {"claim: held by one the list did not show yet: the claim waits no longer than its patience", nullptr, nullptr,
     nullptr, {kParport0}, {.claimBlocks = true}, 0x378, Backend::Simulated, "/dev/parport0", 0x378,
     Concat(fake::PpdevOpened("/dev/parport0"), {"close"}),
     "LPT 1 wird von einem anderen Programm benutzt (belegt: ioctl PPCLAIM /dev/parport0, EBUSY). "
         + std::string(kInUseRemedy) + kSimulated,
     nullptr, "none"},
    {"claim: a driver or program holds the port for itself alone", nullptr, nullptr, nullptr, {kParport0},
     {.claimError = ENXIO}, 0x378, Backend::Simulated, "/dev/parport0", 0x378,
     Concat(fake::PpdevOpened("/dev/parport0"), {"close"}),
     "LPT 1: Die Parallelschnittstelle lässt sich nicht belegen (kein solches Gerät oder keine "
     "solche Adresse: ioctl PPCLAIM /dev/parport0, ENXIO). Abhilfe: das Programm oder den Treiber beenden, der die Schnittstelle für sich allein belegt (fuser "
     "-v /dev/parport*; lsmod), oder den Treiber ppdev neu laden (sudo rmmod ppdev; sudo modprobe ppdev). "
         + std::string(kSimulated)},
    {"direct: another program holds the address's lock", nullptr, nullptr, nullptr, {}, {.flockError = EWOULDBLOCK},
     0x378, Backend::Simulated, "", 0x378,
     {"open " + fake::LockFile("0x378"), "open " + fake::LockFile("0x378") + " O_CREAT", "flock", "close"},
     "LPT 1 wird von einem anderen Programm benutzt (belegt, ohne zu warten: flock "
     "/run/lock/achsprobe-port-0x378.lock, EWOULDBLOCK). Abhilfe: das andere Programm beenden und Achsprobe neu starten; welches es ist, zeigt fuser -v "
     "/run/lock/achsprobe-port-0x378.lock. "
         + std::string(kSimulated)},
    {"direct: the system's lock folder takes no file: the lock lies in /tmp, and the user is told", nullptr, nullptr,
     nullptr, {}, {.lockFolderErrors = {EROFS, 0}}, 0x378, Backend::Direct, "", 0x378, fake::DirectOpened("0x378", 1),
     "LPT 1: Die Sperre, die ein zweites Programm von 0x378 fernhält, liegt in /tmp/achsprobe-port-0x378.lock, denn "
     "/run/lock nimmt keine Datei an (Dateisystem nur lesbar: open /run/lock/achsprobe-port-0x378.lock, EROFS). Sie hält nur "
     "Programme fern, die sie dort suchen. Abhilfe: /run/lock für alle beschreibbar machen (sudo chmod 1777 "
     "/run/lock)."},
    {"direct: no lock folder takes a file: not written without the lock", nullptr, nullptr, nullptr, {},
     {.lockFolderErrors = {EACCES, EACCES}}, 0x378, Backend::Simulated, "", 0x378,
     {"open " + fake::LockFile("0x378"), "open " + fake::LockFile("0x378") + " O_CREAT", "open " + fake::LockFile("0x378", 1),
      "open " + fake::LockFile("0x378", 1) + " O_CREAT"},
     "LPT 1: Die Sperrdatei, die ein zweites Programm von der Adresse fernhält, lässt sich nicht öffnen (keine "
     "Berechtigung: open /tmp/achsprobe-port-0x378.lock, EACCES). Abhilfe: die Sperrdatei prüfen und entfernen, wenn kein "
     "Achsprobe mehr läuft, oder /run/lock für alle beschreibbar machen (sudo chmod 1777 /run/lock). "
         + std::string(kSimulated)},
    {"a path that is no ppdev node is never opened for writing", nullptr, "/dev/watchdog", nullptr, {kParport0},
     {.deviceMajor = 10}, 0x378, Backend::Simulated, "/dev/watchdog", std::nullopt,
     {"open /dev/watchdog O_PATH", "fstat", "close"},
     "LPT 1: Das Gerät ist keine Parallelschnittstelle des Treibers ppdev (Zeichengerät mit Hauptnummer 99) und wird "
     "nicht geöffnet (kein solches Gerät: fstat /dev/watchdog, ENODEV). Abhilfe: eine Parallelschnittstelle des Treibers ppdev "
     "angeben (/dev/parportN, siehe ls -l /dev/parport*). "
         + std::string(kSimulated)},
    {"a regular file in ppdev's place", nullptr, "/dev/parport3", nullptr, {kParport0}, {.characterDevice = false},
     0x378, Backend::Simulated, "/dev/parport3", std::nullopt, {"open /dev/parport3 O_PATH", "fstat", "close"},
     "LPT 1: Das Gerät ist keine Parallelschnittstelle des Treibers ppdev (Zeichengerät mit Hauptnummer 99) und wird "
     "nicht geöffnet (kein solches Gerät: fstat /dev/parport3, ENODEV). Abhilfe: eine Parallelschnittstelle des Treibers ppdev "
     "angeben (/dev/parportN, siehe ls -l /dev/parport*). "
         + std::string(kSimulated)},
    {"ppdev knows no port behind the node", nullptr, nullptr, nullptr, {kParport0}, {.getModesError = ENXIO}, 0x378,
     Backend::Simulated, "/dev/parport0", 0x378,
     {"open /dev/parport0 O_PATH", "fstat", "open /proc/self/fd/6", "close", "ioctl PPGETMODES", "close"},
     "LPT 1: Der Treiber ppdev kennt hinter dem Gerät keine Parallelschnittstelle (kein solches Gerät oder keine "
     "solche Adresse: ioctl PPGETMODES /dev/parport0, ENXIO). Abhilfe: die Treiber laden (" + std::string(kLoadDrivers)
         + ") und die Schnittstelle prüfen. " + kSimulated},
    {"claim and write cut short by signals are made again", nullptr, nullptr, nullptr, {kParport0},
     {.claimInterruptions = 2, .writeInterruptions = 3}, 0x378, Backend::Ppdev, "/dev/parport0", 0x378,
     Concat(fake::PpdevOpened("/dev/parport0"), {"ioctl PPCLAIM", "ioctl PPCLAIM"}), ""},
    {"ioperm: no privilege", nullptr, nullptr, nullptr, {}, {.iopermError = EPERM}, 0x378, Backend::Simulated, "",
     0x378, Concat(fake::DirectOpened("0x378"), {"close"}),
     "LPT 1: Kein direkter Zugriff auf die E/A-Adressen der Parallelschnittstelle (nicht erlaubt: ioperm 0x378, "
     "EPERM). Abhilfe: "
         + kUsePpdev
         + "; sonst Achsprobe als root starten (das Recht CAP_SYS_RAWIO per setcap gäbe es jedem, der Achsprobe "
           "starten darf); bei Secure Boot sperrt der Kernel ioperm auch dann (Lockdown). "
         + kSimulated},
    {"ioperm: a kernel without it, which is no lockdown", nullptr, nullptr, nullptr, {}, {.iopermError = ENOSYS}, 0x378,
     Backend::Simulated, "", 0x378, Concat(fake::DirectOpened("0x378"), {"close"}),
     "LPT 1: Kein direkter Zugriff auf die E/A-Adressen der Parallelschnittstelle (vom Kernel nicht unterstützt: "
     "ioperm 0x378, ENOSYS). Abhilfe: der Kernel ist ohne ioperm gebaut (CONFIG_X86_IOPL_IOPERM): "
         + kUsePpdev + ". " + kSimulated},
    {"direct: LPT 1 moved onto the chipset's reset control", "direct", "0xcf9", nullptr, {}, {}, 0x378,
     Backend::Simulated, "", 0xcf9, {},
     "LPT 1: An die E/A-Adresse 0xcf9 wird nicht direkt geschrieben: 0xcf9 gehört zu „PCI conf1“ (0xcf8-0xcff laut "
     "/proc/ioports). Abhilfe: in ACHSPROBE_LPT1 die Adresse der Parallelschnittstelle angeben (siehe /proc/ioports) "
     "oder "
         + kUsePpdev + ". " + kSimulated,
     kCardIoPorts},
    {"auto: LPT 2 moved where no list says a port can be", nullptr, nullptr, "0xd010", {}, {}, 0x278,
     Backend::Simulated, "", 0xd010, {},
     "LPT 2: An die E/A-Adresse 0xd010 wird nicht direkt geschrieben: /proc/ioports ist nicht lesbar, die Adresse "
     "lässt sich nicht prüfen. Abhilfe: in ACHSPROBE_LPT2 die Adresse der Parallelschnittstelle angeben (siehe "
     "/proc/ioports) oder "
         + kUsePpdev + ". LPT 2 wird nicht angesteuert, die Ausgabe wird simuliert."},
    {"direct asked for on a device of unknown base", "direct", "/dev/parport5", nullptr, {kParport0}, {}, 0x378,
     Backend::Simulated, "/dev/parport5", std::nullopt, {},
     "LPT 1: Der Kernel nennt keine E/A-Adresse für /dev/parport5. Abhilfe: in ACHSPROBE_LPT1 die E/A-Adresse "
     "angeben (etwa 0xd010) oder --port ppdev (ACHSPROBE_PORT=ppdev) setzen. "
         + std::string(kSimulated)},
};

// Each row runs the whole path: a proc tree is filled, a router is installed over it and the fake
// kernel, one byte is written through the program's own WritePortByte, and then the description,
// the calls, the reports and the byte's destination are compared. The port is chosen by that
// write; nothing resolves it beforehand.
TEST(PortChoice, FirstWriteChoosesThePortAndTellsWhyItIsSimulated)
{
    // Tree, reports and router are made anew for each row, so no open device or earlier report
    // carries over.
    for (const ChoiceCase& choice : kCases) {
        SCOPED_TRACE(choice.name);
        FakeProcTree proc;
        for (const auto& [number, baseAddr] : choice.parports) proc.AddParport(number, baseAddr);
        // The test must not call this with null, since null stands for a tree without the list, a
        // case of its own.
        if (choice.ioports) proc.SetIoPorts(choice.ioports);
        // Present in each row, even where no port list names the card. Its PCI address must match
        // the last line of kCardIoPorts, which gives the window d010-d017 to 0000:03:00.0.
        proc.AddPciFunction("0000:03:00.0", "0x070101\n");  // the card of kCardIoPorts: a parallel port
        // Only parport0 can be given a holder, so a row that uses the field must list kParport0.
        if (choice.holder) proc.SetHolder(0, choice.holder);
        // Declared before the router and so destroyed after it: the router keeps the sink, and may
        // still need it while it lets go of its port.
        ReportCapture reports;
        // The case's own router: its device is released when the case is over.
        port::CInstalledRouter router(port::ParsePortSettings(choice.mode, choice.lpt1, choice.lpt2), fake::Calls(),
                                      proc.Root(), reports.Sink());
        // Comes after the router is built, so the recording starts empty at the write. The calls
        // with which the previous row's router released its port are dropped here too.
        fake::ResetKernel(choice.script);

        // Any value but zero would do, so that the byte cannot be mistaken for lines that were
        // never set.
        WritePortByte(choice.address, 0x0C);

        // Asked for after the write, so it shows the choice that the write made.
        const port::PortDescription description = port::Router().Describe(choice.address);
        EXPECT_EQ(description.backend, choice.backend);
        EXPECT_EQ(description.device, choice.device);
        EXPECT_EQ(description.base, choice.base);
        // Compared after Describe, which shows as well that asking for the description makes no
        // call of its own.
        EXPECT_EQ(fake::Recorded().calls, choice.calls);
        // Compares the whole list, so a report given twice fails. A report does not imply
        // simulation: the direct row with its lock in /tmp writes to the port and still warns.
        EXPECT_EQ(reports.Texts(), choice.report.empty() ? Strings{} : Strings{choice.report});
        // A port in use may still have something to say; only a simulated one keeps it.
        EXPECT_EQ(description.report, choice.backend == Backend::Simulated ? choice.report : "");

        // The byte went where the choice says, and nowhere else.
        using Data = std::vector<std::uint8_t>;
        using Outb = std::vector<std::pair<std::uint16_t, std::uint8_t>>;
        // Null for a port that is really driven, which the check further down relies on.
        const port::CPortRecord* simulated = port::Router().Simulated(choice.address);
        const Data expectedData = choice.backend == Backend::Ppdev ? Data{0x0C} : Data{};
        // Expects the base, not the address written: with LPT 1 at 53264, a write to 0x378 must
        // come out at 0xd010. The base is read only when the backend is Direct, so rows without
        // one are not touched by this.
        const Outb expectedOutb = choice.backend == Backend::Direct ? Outb{{*choice.base, 0x0C}} : Outb{};
        // Both recordings are checked in each row, so a byte that also went the other way is
        // found.
        EXPECT_EQ(fake::Recorded().dataWrites, expectedData);
        EXPECT_EQ(fake::Recorded().outbWrites, expectedOutb);
        // An ASSERT leaves the whole test, not just the row: if it fails, the rows after it do not
        // run.
        ASSERT_EQ(simulated != nullptr, choice.backend == Backend::Simulated);
        if (simulated) {
            // The simulated port must have received the same byte that the hardware would have
            // got.
            EXPECT_EQ(simulated->Decoder().Lines(), 0x0C);
        }
    }
}

}  // namespace
