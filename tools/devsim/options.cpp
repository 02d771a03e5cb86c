#include "tools/devsim/options.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace lc::devsim {
namespace {

// Decimal, or hexadecimal with 0x.
bool toU32(std::string_view text, std::uint32_t* value) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value, base);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

const char* helpText() {
    return R"(devsim - emulator of the devices on the leakcorr serial device bus

Usage: devsim [options]

devsim emulates one serial bus line with its devices: it answers polls,
activations and the device services (modes, parameters, memory, bus time-out,
FAB number, lock, last-changed code) and echoes every request as the
half-duplex line does. It serves a pseudo-terminal that it creates, or a
serial device. It runs until it is interrupted (Ctrl-C) or terminated.

Line:
  --pty                  create a pseudo-terminal (the default); its path is
                         printed alone on the first line of standard output
  --port PATH            serve the existing serial device PATH instead
  --baud RATE            rate on --port: 19200, 38400, 57600 (default), 115200
  --link PATH            also make PATH a symbolic link to the pseudo-terminal
                         (replaced if it is a link; removed at the end)
  --no-echo              do not echo requests (the library needs EchoMode(0xFF))
  --log FILE             one line per request received and reply sent;
                         "-" writes to standard error

Devices (in the order they answer polls; at least one is needed):
  --flash DIR            the handheld correlator, its flash file system made
                         from the regular files of DIR (names of at most 12
                         characters, at most 132 files, in name order)
  --handheld             the handheld correlator with an empty file system
  --handheld-fab N       its FAB number (default 1000001)
  --name TEXT            its name, parameter 22 (default "Vantor")
  --segment-size N       segment size in its memory description, parameter 137
                         (default 132)
  --flash-type T         memory type of its flash, 0 to 4 (default 2)
  --directory-address A  flash address of the directory, parameter 480
                         (default 0x3C960)
  --hide-parameter N     the handheld lacks parameter N (repeatable; e.g. 137
                         or 480 to make the reader fall back to its defaults)
  --device FAB           a plain device (name "Sensor"); repeatable; give a FAB
                         twice to emulate two devices with the same number
  --devices N            N plain devices with FAB numbers 2000001, 2000002, ...
  --expire               a device drops off the bus (answers polls again) when
                         it is not addressed within the bus time-out the PC set
  --last-changed CODE    the last-changed code the devices report at first
                         (default 0xFFFFFFFF: nothing changed)

Every device has parameters 0 (type 2, read only), 1 (text "1.02", read
only), 5 (its FAB number, type 4, read only), 10 (type 1), 11 (type 2) and
22 (its name, type 3), and memories of types 0 to 4 of 4096 bytes each (the
handheld's flash type holds the file system). Type codes: 1 byte, 2 word,
3 text, 4 long, 5 bytes. Writing a read-only parameter is refused. Writing
a parameter value sets the last-changed code 0x0301nnnn (nnnn its number).
Writing service 0 releases a device: it answers polls again.

Flash file system faults (NAME is a file of --flash DIR; each repeatable):
  --cut-chain NAME       the file's first block links to 0 (file cut short)
  --extend-chain NAME    the file's last block links on instead of ending
  --bad-crc NAME         the directory holds a wrong CRC for the file
  --no-crc NAME          the file's CRC-invalid bit is set

Frame faults:
  --fault KIND[=ARG][:COUNT][@TARGET]
      applies to the next COUNT replies (default 1, '*' for all) to requests
      that match TARGET (default any); repeatable. KIND:
        drop          no reply (the echo still comes)
        truncate=K    the reply loses its last K bytes (default 1)
        corrupt       the reply's check byte is wrong
        late=MS       the reply comes MS ms late (default 200)
        stall=MS      6 reply bytes come, the rest MS ms later (default 200)
        busy          a service is answered "busy" (0x20), not carried out
        refuse        a service is answered "refused" (0x40), not carried out
        wrong-fab     the reply carries another FAB number
        bad-length    a service reply with length byte 252 and 252 data bytes
        overlong=K    K more bytes follow the reply (default 300)
        garbage=K     K noise bytes come before the reply (default 5)
        no-echo       the request is not echoed
        extra-byte    the reply gets one more byte
        short-data    a service reply's data lose their last byte (a sound
                      frame of the wrong length)
        flip=N        every N-th reply (default 1) has one data byte changed
                      and a check byte that fits it: damage the frame check
                      cannot see
      A late or stalled reply is given up when the PC sends again first.
      TARGET: any, poll, activate, service[=CODE], read[=CODE], write[=CODE]
      (CODE: the service code without the write bit, e.g. 16 device mode,
      34 memory data of type 2, 61 time-out, 63 lock).

Examples:
  devsim --flash ~/vantor-files --link /tmp/leakcorr-com1
  devsim --devices 51
  devsim --device 7 --device 7
  devsim --flash files --fault busy:3@read=34 --bad-crc ERHDSP01.KOR

Exit status: 0 after an interrupt, 2 for a bad command line, 1 when the line
cannot be served.
)";
}

bool parseOptions(int argc, char** argv, Options* o, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](std::string_view* out) {
            if (i + 1 >= argc) {
                *error = "missing value after " + std::string(arg);
                return false;
            }
            *out = argv[++i];
            return true;
        };
        auto number = [&](std::uint32_t* out, std::uint32_t max) {
            std::string_view text;
            if (!value(&text)) return false;
            if (!toU32(text, out) || *out > max) {
                *error = "bad number for " + std::string(arg) + ": " + std::string(text);
                return false;
            }
            return true;
        };
        std::string_view text;
        std::uint32_t n = 0;
        if (arg == "--help" || arg == "-h") {
            o->help = true;
        } else if (arg == "--pty") {
            o->port.clear();
        } else if (arg == "--port") {
            if (!value(&text)) return false;
            o->port = text;
        } else if (arg == "--baud") {
            if (!number(&o->baud, 115200)) return false;
            if (o->baud != 19200 && o->baud != 38400 && o->baud != 57600 && o->baud != 115200) {
                *error = "--baud takes 19200, 38400, 57600 or 115200";
                return false;
            }
        } else if (arg == "--link") {
            if (!value(&text)) return false;
            o->link = text;
        } else if (arg == "--no-echo") {
            o->echo = false;
        } else if (arg == "--log") {
            if (!value(&text)) return false;
            o->log = text;
        } else if (arg == "--flash") {
            if (!value(&text)) return false;
            o->flashDir = text;
            o->handheld = true;
        } else if (arg == "--handheld") {
            o->handheld = true;
        } else if (arg == "--handheld-fab") {
            if (!number(&o->handheldSettings.fab, 0xFFFFFFFF)) return false;
        } else if (arg == "--name") {
            if (!value(&text)) return false;
            o->handheldSettings.name = text;
        } else if (arg == "--segment-size") {
            if (!number(&n, 0xFFFF)) return false;
            o->handheldSettings.segmentSize = static_cast<std::uint16_t>(n);
        } else if (arg == "--flash-type") {
            if (!number(&n, 4)) return false;
            o->handheldSettings.flashType = static_cast<std::uint8_t>(n);
        } else if (arg == "--directory-address") {
            if (!number(&o->handheldSettings.directoryAddress, 0x3FFFFFF)) return false;
        } else if (arg == "--hide-parameter") {
            if (!number(&n, 0xFFFF)) return false;
            o->hiddenParameters.push_back(static_cast<std::uint16_t>(n));
        } else if (arg == "--device") {
            if (!number(&n, 0xFFFFFFFF)) return false;
            o->devices.push_back(n);
        } else if (arg == "--devices") {
            if (!number(&n, 255)) return false;
            for (std::uint32_t k = 0; k < n; ++k) o->devices.push_back(2000001 + k);
        } else if (arg == "--expire") {
            o->expire = true;
        } else if (arg == "--last-changed") {
            if (!number(&n, 0xFFFFFFFF)) return false;
            o->lastChanged = n;
        } else if (arg == "--cut-chain" || arg == "--extend-chain" || arg == "--bad-crc" || arg == "--no-crc") {
            if (!value(&text)) return false;
            FlashFaults& f = o->handheldSettings.faults;
            auto& set = arg == "--cut-chain" ? f.cutChain : arg == "--extend-chain" ? f.extendChain
                        : arg == "--bad-crc" ? f.badCrc : f.noCrc;
            set.insert(std::string(text));
        } else if (arg == "--fault") {
            if (!value(&text)) return false;
            Fault fault;
            if (!parseFault(text, &fault, error)) return false;
            o->faults.push_back(fault);
        } else {
            *error = "unknown option " + std::string(arg);
            return false;
        }
    }
    return true;
}

bool buildLine(const Options& o, DeviceLine* line, std::string* error, std::vector<std::string>* warnings) {
    DeviceLine built;
    built.echo = o.echo;
    built.expire = o.expire;
    if (o.handheld) {
        std::vector<FlashFile> files;
        if (!o.flashDir.empty() && !readFlashFolder(o.flashDir, &files, error, warnings)) return false;
        BusDevice handheld = makeHandheld(o.handheldSettings, files);
        for (std::uint16_t p : o.hiddenParameters) handheld.parameters.erase(p);
        built.devices.push_back(std::move(handheld));
    }
    for (std::uint32_t fab : o.devices) built.devices.emplace_back(fab);
    if (built.devices.empty()) {
        *error = "no device on the line: give --flash DIR, --handheld, --device FAB or --devices N";
        return false;
    }
    if (o.lastChanged)
        for (BusDevice& d : built.devices) d.lastChanged = *o.lastChanged;
    for (const Fault& f : o.faults) built.addFault(f);
    *line = std::move(built);
    return true;
}

}  // namespace lc::devsim
