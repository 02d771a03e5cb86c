// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cli/device_command.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <optional>
#include <vector>

#include "devstore/devstore.h"
#include "devstore/devstore_objects.h"
#include "platform/atomic_file.h"
#include "platform/config_dir.h"
#include "platform/ini_file.h"
#include "platform/serial_port_map.h"
#include "engine/json_schema_version.h"
#include "tools/cli/port_diagnosis.h"

namespace lc::cli {

namespace {

namespace ds = lc::devstore;

// The exit codes of leakcorr-cli.
constexpr int kExitOk = 0;
// These repeat the values in commands.h, which is not included here, so the two sets must be
// changed together.
constexpr int kExitUsage = 2;
constexpr int kExitFile = 3;
constexpr int kExitDevice = 4;

// Directory records of a size beyond this cannot be files of the handheld.
constexpr std::uint32_t kMaxFileSize = 64u << 20;

// The words as parse() sorted them, not yet checked: runDeviceCommand() decides whether the verb
// exists and how many operands it takes.
struct DeviceArgs {
    std::string verb;
    std::vector<std::string> operands;
    std::string port;    // empty: search
    bool quiet = false;  // no progress on standard error
    bool json = false;   // ls: the listing as JSON
};

// A plain copy of one directory record, which stays valid after entries() has released the
// interface object it came from.
struct Entry {
    std::string name;
    std::int32_t size = 0;
    bool crcValid = false;
    std::uint16_t crc = 0;
    std::uint32_t address = 0;
};

// Returns the exit code so that a caller can print and leave in one statement.
int usage(const char* message) {
    std::fprintf(stderr,
                 "leakcorr-cli device: %s\n"
                 "usage: leakcorr-cli device ls [--port P] [--json]\n"
                 "       leakcorr-cli device get NAME DEST [--port P]   (DEST - for standard output)\n"
                 "P: a port number 1..4 or a serial device path\n",
                 message);
    return kExitUsage;
}

// Options may stand anywhere; the first other word is the verb and the rest are operands. "get
// A.COR - --port 2" gives the verb get, the operands A.COR and -, and port 2. A missing value
// after --port is the one case that returns nullopt, which lets the caller name the reason. An
// unknown option is not refused here but counts as a verb or operand.
std::optional<DeviceArgs> parse(std::vector<std::string> args) {
    if (!args.empty() && args.front() == "device") args.erase(args.begin());
    DeviceArgs parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--port") {
            if (i + 1 >= args.size()) return std::nullopt;
            parsed.port = args[++i];
        } else if (args[i] == "--quiet" || args[i] == "-q") {
            parsed.quiet = true;
        } else if (args[i] == "--json") {
            parsed.json = true;
        } else if (parsed.verb.empty()) {
            parsed.verb = args[i];
        } else {
            parsed.operands.push_back(args[i]);
        }
    }
    return parsed;
}

// Resolves symbolic links, so that two names of one serial device compare equal. When that fails,
// the path is compared as it was written.
std::filesystem::path canonical(const std::filesystem::path& p) {
    std::error_code ec;
    auto c = std::filesystem::weakly_canonical(p, ec);
    return ec ? p : c;
}

// The port number the bus settings give `path`, or 0.
std::uint8_t mappedPort(const std::string& path) {
    IniFile ini;
    ini.load(configDir() / kPortSettingsFile);
    const std::vector<std::string> adapters = usbSerialAdapters();
    // Numbers are tried upwards, so if two of them lead to the same device the lower one is taken.
    for (std::uint8_t n = 1; n <= 4; ++n)
        if (canonical(portDevicePath(ini, n, adapters)) == canonical(path)) return n;
    // No port has the number 0, so portForPath() can use the result directly as a condition.
    return 0;
}

// A device path that no port number stands for: the bus is run from a
// configuration folder of this process's own, with port 1 mapped to it and
// the user's Devstore settings copied over.
std::optional<std::uint8_t> portForPath(const std::string& path, std::filesystem::path* privateConfig) {
    // With a number found, the user's own configuration serves and `privateConfig` stays empty,
    // which later tells runDeviceCommand() that there is no folder to remove.
    if (const std::uint8_t n = mappedPort(path)) return n;
    // mkdtemp() writes the folder's final name over the six X in place, so the string must be
    // modifiable and is read again afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "leakcorr-device-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    const std::filesystem::path dir = pattern;
    IniFile ports;
    ports.setValue("Ports", "COM1", path);
    if (!ports.save(dir / "drv_bus.ini")) return std::nullopt;
    std::error_code ec;
    // Reads from the user's folder, so it has to come before the environment variable is changed.
    // A failed copy is ignored, and the bus then runs without those settings.
    std::filesystem::copy_file(configDir() / "Devstore.Ini", dir / "Devstore.Ini", ec);
    ::setenv("LEAKCORR_CONFIG_DIR", dir.c_str(), 1);
    *privateConfig = dir;
    // The path was entered as COM1 above, hence port 1.
    return 1;
}

// Takes an empty string, a single digit 1 to 4, or text containing a slash. "5", "12" and
// "ttyUSB0" fit none of these and give nullopt.
std::optional<std::uint8_t> selectPort(const std::string& port, std::filesystem::path* privateConfig) {
    if (port.empty()) return DEVSTORE_PORT_SEARCH;
    if (port.size() == 1 && port[0] >= '1' && port[0] <= '4') return std::uint8_t(port[0] - '0');
    if (port.find('/') != std::string::npos) return portForPath(port, privateConfig);
    return std::nullopt;
}

// A percentage on a terminal; a pipe or a log gets no progress.
int printProgress(void*, int event, const char* title, int position, int high) {
    // Event 2 ends the line; other events redraw it from its start with a carriage return.
    if (event == 2) {
        std::fputc('\n', stderr);
    } else {
        // A `high` of zero or less shows 0 % instead of dividing by it. Position 30 of 40 gives
        // 75, and a position beyond the end is held at 100.
        const int percent = high > 0 ? std::min(100, position * 100 / high) : 0;
        std::fprintf(stderr, "\r%s: %3d %%", title, percent);
    }
    std::fflush(stderr);
    return 0;
}

// Written to standard error because standard output may be carrying the listing or the file's
// bytes.
void printMessage(void*, const char* caption, const char* text) { std::fprintf(stderr, "%s: %s\n", caption, text); }

const char* readError(std::int32_t code) {
    switch (code) {
        case DEVSTORE_READ_CRC_ERROR: return "the file's checksum is wrong";
        case DEVSTORE_READ_INCONSISTENT: return "the file does not match its directory entry";
        case DEVSTORE_READ_NOT_OPEN: return "the file is not open";
        case DEVSTORE_READ_COMM_ERROR: return "communication with the device failed";
        case DEVSTORE_READ_CANCELLED: return "cancelled";
        default: return "the read failed";
    }
}

// The flash file system through the object interface, with the bus open
// on the chosen port while it lives.
class Device {
public:
    // Also runs after a failed open(). `store_` is null if the library gave no object; otherwise
    // the bus is closed first, while the reference is still held.
    ~Device() {
        if (store_) {
            ds::VARIANT_BOOL rc = 0;
            store_->CloseDRVBus(&rc);
            store_->Release();
        }
    }

    // Creates the store, attaches the callbacks, selects the port and reads the directory, in that
    // order. After false, entries() must not be called, since `store_` may be null.
    bool open(std::uint8_t port, bool quiet, std::string* error) {
        ds::IClassFactory* factory = nullptr;
        if (DllGetClassObject(&ds::CLSID_FlashDevstore, &ds::IID_IClassFactory, reinterpret_cast<void**>(&factory)) !=
            ds::S_OK) {
            *error = "the flash library is not available";
            return false;
        }
        factory->CreateInstance(nullptr, ds::IID_IFlashDevstore, reinterpret_cast<void**>(&store_));
        // The factory is needed for this one object and is released whether or not the creation
        // worked; the null test below decides.
        factory->Release();
        if (!store_) {
            *error = "the flash library is not available";
            return false;
        }
        ds::IDevstoreHost* host = nullptr;
        // The callbacks are set before the port is selected, so that they are in place during the
        // search and the directory read. A store without this interface still works, just without
        // them.
        if (store_->QueryInterface(ds::IID_IDevstoreHost, reinterpret_cast<void**>(&host)) == ds::S_OK) {
            const bool terminal = ::isatty(STDERR_FILENO) == 1;
            // A null callback turns progress off. Messages stay on even with --quiet.
            host->SetProgressCallback(quiet || !terminal ? nullptr : printProgress, nullptr);
            host->SetMessageCallback(printMessage, nullptr);
            host->Release();
        }
        ds::VARIANT_BOOL rc = 0;
        store_->SerialPort(&port, &rc);
        if (rc == 0) {
            *error = "no handheld device found";
            return false;
        }
        store_->Refresh(&rc);
        if (rc == 0) {
            *error = "no handheld device on that port, or its directory could not be read";
            return false;
        }
        return true;
    }

    std::vector<Entry> entries() {
        std::vector<Entry> list;
        std::int16_t count = 0;
        store_->GetNumberOfFiles(&count);
        for (std::int16_t i = 0; i < count; ++i) {
            ds::IFlashDirectoryEntry* e = nullptr;
            // An entry that cannot be fetched is passed over, so the list may be shorter than
            // `count`.
            if (store_->GetEntry(i, &e) != ds::S_OK || e == nullptr) continue;
            Entry entry;
            ds::BStr name;
            std::int32_t valid = 0, address = 0;
            std::int16_t crc = 0;
            e->get_FileName(&name);
            e->get_FileSize(&entry.size);
            e->get_CRCValid(&valid);
            e->get_CRC(&crc);
            e->get_Address(&address);
            e->Release();
            entry.name = name.toUtf8();
            entry.crcValid = valid != 0;
            // The interface hands out the checksum as a signed number; the cast keeps its bits, so
            // -1 becomes 65535, shown as FFFF. The address below is treated the same way.
            entry.crc = std::uint16_t(crc);
            entry.address = std::uint32_t(address);
            // A file without a name could not be asked for with get, so it is not listed either.
            if (!entry.name.empty()) list.push_back(entry);
        }
        return list;
    }

private:
    // An owned reference, null until open() has created the object and released in the destructor.
    // Device is therefore handed on by reference, not copied.
    ds::IFlashDevstore* store_ = nullptr;
};

// The JSON gives the checksum as a decimal number and the text as four hex digits: 255 there is
// 00FF here. An empty directory is a success with an empty list.
int list(Device& device, bool json) {
    const std::vector<Entry> entries = device.entries();
    if (json) {
        nlohmann::ordered_json files = nlohmann::ordered_json::array();
        for (const Entry& e : entries)
            files.push_back({{"name", e.name}, {"size", e.size}, {"crc", e.crc}, {"crc_checked", e.crcValid}});
        std::cout << engine::versioned(nlohmann::ordered_json{{"files", files}})
                         .dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                  << "\n";
        return kExitOk;
    }
    for (const Entry& e : entries)
        std::printf("%-12s %10d  crc %04X %s\n", e.name.c_str(), e.size, e.crc, e.crcValid ? "checked" : "unchecked");
    return kExitOk;
}

// The whole file is read into memory and its length checked before anything is written, so a
// failed read leaves the destination as it was.
int copy(Device& device, const std::string& name, std::filesystem::path dest) {
    std::optional<Entry> found;
    for (const Entry& e : device.entries())
        if (e.name == name) found = e;
    if (!found) {
        std::fprintf(stderr, "leakcorr-cli device: no file \"%s\" on the device\n", name.c_str());
        return kExitDevice;
    }
    // The sign is tested before the cast, which would turn -1 into 4294967295. The check must
    // precede the buffer, whose size comes straight from the directory; exactly 67108864 bytes
    // still pass.
    if (found->size < 0 || std::uint32_t(found->size) > kMaxFileSize) {
        std::fprintf(stderr, "leakcorr-cli device: the directory gives \"%s\" an impossible size\n", name.c_str());
        return kExitDevice;
    }
    std::vector<std::uint8_t> bytes(std::size_t(found->size));
    if (Open(name.c_str()) == 0) {
        std::fprintf(stderr, "leakcorr-cli device: \"%s\" could not be opened\n", name.c_str());
        return kExitDevice;
    }
    const std::int32_t read = Read(bytes.data(), std::uint32_t(bytes.size()));
    // Closed before the result is examined, so that the error return below does not leave the file
    // open.
    Close();
    // A negative value is an error code for readError(). A short count is a failure too: 800 bytes
    // of a listed 1000 are reported as ended early.
    if (read < 0 || std::size_t(read) != bytes.size()) {
        std::fprintf(stderr, "leakcorr-cli device: reading \"%s\" failed: %s\n", name.c_str(),
                     read < 0 ? readError(read) : "the file ended early");
        return kExitDevice;
    }
    if (dest == "-") {
        // The file's bytes alone on standard output.
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "leakcorr-cli device: cannot write standard output\n");
            return kExitFile;
        }
        return kExitOk;
    }
    std::error_code ec;
    // A folder as destination gets the device's file name appended. A path that does not exist yet
    // is no folder and is taken as the file to create.
    if (std::filesystem::is_directory(dest, ec)) dest /= name;
    std::string error;
    if (!writeFileAtomically(dest, bytes.data(), bytes.size(), &error)) {
        std::fprintf(stderr, "leakcorr-cli device: %s: %s\n", dest.c_str(), error.c_str());
        return kExitFile;
    }
    // Not reached when the destination is standard output, so this line cannot mix with the file's
    // bytes.
    std::printf("%s -> %s (%d bytes)\n", name.c_str(), dest.c_str(), read);
    return kExitOk;
}

}  // namespace

// The words are checked completely before the port is selected, so a mistyped command creates no
// private folder and opens no bus.
int runDeviceCommand(const std::vector<std::string>& args) {
    const auto parsed = parse(args);
    if (!parsed) return usage("--port needs a value");
    if (parsed->verb == "ls") {
        if (!parsed->operands.empty()) return usage("ls takes no file names");
    } else if (parsed->verb == "get") {
        if (parsed->operands.size() != 2) return usage("get needs NAME and DEST");
        if (parsed->operands[0].size() > 12) return usage("device file names have at most 12 characters");
    } else {
        return usage(parsed->verb.empty() ? "ls or get expected" : "unknown device command");
    }
    std::filesystem::path privateConfig;
    const auto port = selectPort(parsed->port, &privateConfig);
    if (!port) return usage("--port takes 1..4 or a device path");

    int code = kExitOk;
    // Filled by open() alone. list() and copy() print their own messages and leave it empty, so a
    // missing file, for example, brings up no port diagnosis.
    std::string error;
    {
        // The inner block ends this object's life, and with it the hold on the bus, before the
        // code below runs.
        Device device;
        if (!device.open(*port, parsed->quiet, &error))
            code = kExitDevice;
        else
            code = parsed->verb == "ls" ? list(device, parsed->json)
                                        : copy(device, parsed->operands[0], parsed->operands[1]);
    }
    // The ports are looked at once the bus has let go of them: a port this
    // process still held would look busy.
    if (!error.empty())
        std::fprintf(stderr, "leakcorr-cli device: %s\n%s", error.c_str(),
                     portDiagnosisText(diagnosePorts(*port)).c_str());
    // Done last, when neither the bus nor the diagnosis can still need the folder. A failed
    // removal does not change the exit code.
    if (!privateConfig.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(privateConfig, ec);
    }
    return code;
}

}  // namespace lc::cli
