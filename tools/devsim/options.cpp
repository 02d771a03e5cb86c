// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/devsim/options.h"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>

#include <CLI/CLI.hpp>

#include "platform/version.h"

namespace lc::devsim {
namespace {

// Decimal, or hexadecimal with 0x.
bool toU32(std::string_view text, std::uint32_t* value) {
    int base = 10;
    // The size test keeps a bare "0x" decimal: from_chars then reads the 0, stops at the x, and
    // the end test below refuses it. A leading zero alone does not change the base, so "010" is
    // ten.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty()) return false;
    // For an unsigned target from_chars takes no sign and no leading space, and reports a number
    // above 32 bits in `ec`. It also succeeds on "12a", stopping at the a, which is why the end
    // has to be compared too.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value, base);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

namespace {

// A value devsim cannot use; its message goes to standard error.
struct BadOption : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const char* const kIntroduction =
    "devsim - emulator of the devices on the leakcorr serial device bus\n\n"
    "devsim emulates one serial bus line with its devices: it answers polls,\n"
    "activations and the device services (modes, parameters, memory, bus time-out,\n"
    "FAB number, lock, last-changed code) and echoes every request as the\n"
    "half-duplex line does. It serves a pseudo-terminal that it creates, or a\n"
    "serial device. It runs until it is interrupted (Ctrl-C) or terminated.\n";

// Printed as it stands, as the footer of the help. It is plain text that no code reads, so a
// change to the fault kinds, their defaults or the exit statuses has to be repeated here by hand.
const char* const kDetails = R"(Every device has parameters 0 (type 2, read only), 1 (text "1.02", read
only), 5 (its FAB number, type 4, read only), 10 (type 1), 11 (type 2) and
22 (its name, type 3), and memories of types 0 to 4 of 4096 bytes each (the
handheld's flash type holds the file system). Type codes: 1 byte, 2 word,
3 text, 4 long, 5 bytes. Writing a read-only parameter is refused. Writing
a parameter value sets the last-changed code 0x0301nnnn (nnnn its number).
Writing service 0 releases a device: it answers polls again.

Frame faults: --fault KIND[=ARG][:COUNT][@TARGET]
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
cannot be served.)";

// The help starts with the introduction, then the usage line.
class HelpFormatter : public CLI::Formatter {
public:
    HelpFormatter() {
        label("Usage", "Usage");
        column_width(26);
    }
    // Replaces the order CLI11 uses, so that the description comes before the usage line.
    // Positional arguments and subcommands get no section, since devsim declares none.
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override {
        std::string text = make_description(app) + "\n" + make_usage(app, name) + make_groups(app, mode) + "\n" +
                           make_footer(app);
        // One blank line between the groups.
        for (auto at = text.find("\n\n\n"); at != std::string::npos; at = text.find("\n\n\n")) text.erase(at, 1);
        return text;
    }
};

// Declares the options of devsim on `app`, filling `o`. Every callback runs
// as its option is read, so later options override earlier ones and the
// devices stay in the order given.
class Declarations {
public:
    // Keeps a reference, so the app must outlive this object. The reverse is not needed: the
    // callbacks handed to the app own what they use of the declaration.
    explicit Declarations(CLI::App& app) : app_(app) {}

    void flag(const std::string& name, const std::string& help, std::function<void()> set) {
        app_.add_flag_callback(name, std::move(set), help)->group(group_)->trigger_on_parse();
    }
    void text(const std::string& name, const std::string& type, const std::string& help,
              std::function<void(const std::string&)> set) {
        // Without trigger_on_parse CLI11 would hold the values back until the whole command line
        // is read and then call back option by option, in the order of declaration. `--port X
        // --pty` and a mix of --device and --devices depend on the order in which they were typed.
        app_.add_option_function<std::string>(name, std::move(set), help)
            ->type_name(type)
            ->group(group_)
            ->trigger_on_parse();
    }
    void number(const std::string& name, const std::string& type, const std::string& help, std::uint32_t max,
                std::function<void(std::uint32_t)> set) {
        // The lambda runs during the parse, long after this call has returned, so it holds name,
        // limit and setter by value. The limit is inclusive: with a maximum of 4, "4" and "0x4"
        // pass and "5" throws. BadOption is no CLI11 error; it travels through the parser up to
        // parseOptions, which turns it into the message.
        text(name, type, help, [name, max, set = std::move(set)](const std::string& v) {
            std::uint32_t n = 0;
            if (!toU32(v, &n) || n > max) throw BadOption("bad number for " + name + ": " + v);
            set(n);
        });
    }
    // Applies to the options declared after it, until the next call; those declared before keep
    // their title.
    void group(const std::string& title) { group_ = title; }

private:
    CLI::App& app_;
    std::string group_;
};

void declareLine(Declarations& d, Options& o) {
    d.group("Line");
    // An empty port is what main takes as the wish for a pseudo-terminal, so this flag only has to
    // undo an earlier --port. Of the two, the one given last wins.
    d.flag("--pty",
           "create a pseudo-terminal (the default); its path is printed alone on the first line of "
           "standard output",
           [&o] { o.port.clear(); });
    d.text("--port", "PATH", "serve the existing serial device PATH instead",
           [&o](const std::string& v) { o.port = v; });
    d.number("--baud", "RATE", "rate on --port: 19200, 38400, 57600 (default), 115200", 115200, [&o](std::uint32_t n) {
        // The limit passed to number() only stops values above 115200, with its general message. A
        // rate such as 9600 gets past it and is refused here.
        if (n != 19200 && n != 38400 && n != 57600 && n != 115200)
            throw BadOption("--baud takes 19200, 38400, 57600 or 115200");
        o.baud = n;
    });
    d.text("--link", "PATH",
           "also make PATH a symbolic link to the pseudo-terminal (replaced if it is a link; removed at the end)",
           [&o](const std::string& v) { o.link = v; });
    d.flag("--no-echo", "do not echo requests (the library needs EchoMode(0xFF))", [&o] { o.echo = false; });
    d.text("--log", "FILE", "one line per request received and reply sent; \"-\" writes to standard error",
           [&o](const std::string& v) { o.log = v; });
    d.flag("-q,--quiet", "no warnings about files left out of the flash", [&o] { o.quiet = true; });
}

void declareDevices(Declarations& d, Options& o) {
    // A reference into `o`, not a copy: the callbacks below write through it while the command
    // line is parsed.
    HandheldSettings& h = o.handheldSettings;
    d.group("Devices (in the order they answer polls; at least one is needed)");
    d.text("--flash", "DIR",
           "the handheld correlator, its flash file system made from the regular files of DIR (names of at most 12 "
           "characters, at most 132 files, in name order)",
           [&o](const std::string& v) {
               // Naming a folder also puts the handheld on the line. The folder is not read before
               // buildLine, so the handheld's other settings may come before or after this option.
               // Those settings do not add the handheld by themselves: --name alone still leaves
               // the line without a device.
               o.flashDir = v;
               o.handheld = true;
           });
    d.flag("--handheld", "the handheld correlator with an empty file system", [&o] { o.handheld = true; });
    d.number("--handheld-fab", "N", "its FAB number (default 1000001)", 0xFFFFFFFF,
             [&h](std::uint32_t n) { h.fab = n; });
    d.text("--name", "TEXT", "its name, parameter 22 (default \"Vantor\")", [&h](const std::string& v) { h.name = v; });
    // The limit of 0xFFFF is what makes the narrowing cast lossless; the same holds for the casts
    // of --flash-type and --hide-parameter. Raising a limit means widening the field as well.
    d.number("--segment-size", "N", "segment size in its memory description, parameter 137 (default 132)", 0xFFFF,
             [&h](std::uint32_t n) { h.segmentSize = static_cast<std::uint16_t>(n); });
    d.number("--flash-type", "T", "memory type of its flash, 0 to 4 (default 2)", 4,
             [&h](std::uint32_t n) { h.flashType = static_cast<std::uint8_t>(n); });
    d.number("--directory-address", "A", "flash address of the directory, parameter 480 (default 0x3C960)", 0x3FFFFFF,
             [&h](std::uint32_t n) { h.directoryAddress = n; });
    d.number("--hide-parameter", "N",
             "the handheld lacks parameter N (repeatable; e.g. 137 or 480 to make the reader fall back to its "
             "defaults)",
             0xFFFF, [&o](std::uint32_t n) { o.hiddenParameters.push_back(static_cast<std::uint16_t>(n)); });
    d.number("--device", "FAB",
             "a plain device (name \"Sensor\"); repeatable; give a FAB twice to emulate two devices with the same "
             "number",
             0xFFFFFFFF, [&o](std::uint32_t n) { o.devices.push_back(n); });
    // Appends to the same list as --device, so `--device 7 --devices 2` gives 7, 2000001, 2000002.
    // Giving it twice starts again at 2000001 and thus yields devices with equal numbers. A count
    // of 0 adds nothing.
    d.number("--devices", "N", "N plain devices with FAB numbers 2000001, 2000002, ...", 255, [&o](std::uint32_t n) {
        for (std::uint32_t k = 0; k < n; ++k) o.devices.push_back(2000001 + k);
    });
    d.flag("--expire",
           "a device drops off the bus (answers polls again) when it is not addressed within the bus time-out the PC "
           "set",
           [&o] { o.expire = true; });
    // Kept as an optional, so that buildLine can tell "not given" from every 32-bit code and then
    // leaves the devices as they were made.
    d.number("--last-changed", "CODE",
             "the last-changed code the devices report at first (default 0xFFFFFFFF: nothing changed)", 0xFFFFFFFF,
             [&o](std::uint32_t n) { o.lastChanged = n; });
}

void declareFaults(Declarations& d, Options& o) {
    // The names are only collected here, as typed; whether --flash DIR has such a file is not
    // looked at during the parse.
    FlashFaults& f = o.handheldSettings.faults;
    d.group("Flash file system faults (NAME is a file of --flash DIR; each repeatable)");
    d.text("--cut-chain", "NAME", "the file's first block links to 0 (file cut short)",
           [&f](const std::string& v) { f.cutChain.insert(v); });
    d.text("--extend-chain", "NAME", "the file's last block links on instead of ending",
           [&f](const std::string& v) { f.extendChain.insert(v); });
    d.text("--bad-crc", "NAME", "the directory holds a wrong CRC for the file",
           [&f](const std::string& v) { f.badCrc.insert(v); });
    d.text("--no-crc", "NAME", "the file's CRC-invalid bit is set", [&f](const std::string& v) { f.noCrc.insert(v); });
    d.group("Frame faults");
    d.text("--fault", "KIND[=ARG][:COUNT][@TARGET]", "a fault of the next replies (repeatable; see below)",
           [&o](const std::string& v) {
               // Parsed at once, so a malformed fault ends the parse like any bad number, with the
               // message from parseFault. Good ones are kept in the order given, and buildLine
               // adds them in that order.
               Fault fault;
               std::string error;
               if (!parseFault(v, &fault, &error)) throw BadOption(error);
               o.faults.push_back(fault);
           });
}

// The callbacks keep references into `o`, so it must stay alive and in place for as long as the
// returned app is parsed. `d` may go at the end of this function, because the app holds the
// callbacks themselves.
std::unique_ptr<CLI::App> describeCommandLine(Options& o) {
    auto app = std::make_unique<CLI::App>(kIntroduction, "devsim");
    app->formatter(std::make_shared<HelpFormatter>());
    app->footer(kDetails);
    app->set_help_flag("-h,--help", "print this help and exit");
    // CLI11 throws CallForVersion for this flag, with this text as its what(); parseOptions prints
    // from there.
    app->set_version_flag("--version", std::string("devsim ") + lc::kVersion, "print the version and exit");
    // Arguments devsim does not know are reported by parseOptions.
    app->allow_extras();
    Declarations d(*app);
    declareLine(d, o);
    declareDevices(d, o);
    declareFaults(d, o);
    return app;
}

// "--device: 1 required FAB missing" becomes "missing value after --device".
std::string messageOf(const CLI::ParseError& e) {
    const std::string text = e.what();
    const auto colon = text.find(':');
    // Only a wrong count of values is reworded, by cutting the text at its colon to get the
    // option's name. Other parse errors, and a text without a colon, keep the wording of CLI11.
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) && colon != std::string::npos)
        return "missing value after " + text.substr(0, colon);
    return text;
}

}  // namespace

std::string helpText() {
    // The app needs some Options to bind its callbacks to. Nothing is parsed here, so no callback
    // runs and the object is thrown away unchanged.
    Options ignored;
    return describeCommandLine(ignored)->help();
}

bool parseOptions(int argc, char** argv, Options* o, std::string* error) {
    *o = Options{};
    // Has to follow the reset of *o above, which clears what an earlier call left. The callbacks
    // write straight into *o, so after a failure it holds whatever was read before the error.
    auto app = describeCommandLine(*o);
    try {
        app->parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp and CallForVersion derive from ParseError, so their handlers must stand
        // before the general one, or --help would be reported as an error. Both count as success:
        // main sees the text, prints it and exits with 0.
        o->helpText = app->help();
        return true;
    } catch (const CLI::CallForVersion& e) {
        o->helpText = std::string(e.what()) + "\n";
        return true;
    } catch (const CLI::ParseError& e) {
        *error = messageOf(e);
        return false;
    } catch (const BadOption& e) {
        *error = e.what();
        return false;
    }
    const std::vector<std::string> left = app->remaining();
    if (!left.empty()) {
        // Only the first leftover is reported. "--foo=3" is named as "--foo", since the value is
        // cut off at the equals sign; without one, find gives npos and substr keeps the whole
        // word. A lone "-" is too short for an option and is called an unexpected argument.
        const std::string& first = left.front();
        *error = (first.size() > 1 && first[0] == '-' ? "unknown option " + first.substr(0, first.find('='))
                                                      : "unexpected argument " + first);
        return false;
    }
    return true;
}

bool buildLine(const Options& o, DeviceLine* line, std::string* error, std::vector<std::string>* warnings) {
    // Built aside and moved out at the end, so the caller's line is untouched when this returns
    // false.
    DeviceLine built;
    built.echo = o.echo;
    built.expire = o.expire;
    // The handheld goes in first, ahead of the plain devices, wherever --flash or --handheld stood
    // on the command line. The order of this list is the order in which devices answer polls.
    if (o.handheld) {
        std::vector<FlashFile> files;
        if (!o.flashDir.empty() && !readFlashFolder(o.flashDir, &files, error, warnings)) return false;
        BusDevice handheld = makeHandheld(o.handheldSettings, files);
        // Done after makeHandheld, so that a parameter it has just set up can be taken away again.
        for (std::uint16_t p : o.hiddenParameters) handheld.parameters.erase(p);
        built.devices.push_back(std::move(handheld));
    }
    for (std::uint32_t fab : o.devices) built.devices.emplace_back(fab);
    if (built.devices.empty()) {
        *error = "no device on the line: give --flash DIR, --handheld, --device FAB or --devices N";
        return false;
    }
    // Runs once all devices are in the list, so the code reaches the handheld as well as the plain
    // ones.
    if (o.lastChanged)
        for (BusDevice& d : built.devices) d.lastChanged = *o.lastChanged;
    for (const Fault& f : o.faults) built.addFault(f);
    *line = std::move(built);
    return true;
}

}  // namespace lc::devsim
