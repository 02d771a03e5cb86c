// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/devstore_calls.h"

#include <cstdlib>
#include <utility>

#include "devstore/devstore.h"
#include "platform/config_dir.h"
#include "platform/ini_file.h"
#include "platform/serial_port_map.h"

namespace lc {
namespace {

namespace fs = std::filesystem;
namespace ds = lc::devstore;

// Binds the import's function table to Devstore's plain exports and gets from its object interface
// what the table cannot take from them: a file's CRC flag and the host callbacks. A port is chosen
// by number or by device path. A path that none of the ports 1 to 4 maps to gets a private
// configuration folder, named by LEAKCORR_CONFIG_DIR for as long as the choice object lives, so
// that object must be kept until the device work is done.
constexpr const char* kPortSettings = "drv_bus.ini";
constexpr const char* kDevstoreSettings = "Devstore.Ini";

// Resolves symbolic links, so a link to /dev/ttyUSB0 and /dev/ttyUSB0 itself compare equal. A path
// that cannot be resolved is compared as given.
fs::path comparable(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    return ec ? p : c;
}

// The port number the bus settings give `path`, or 0. Ports without an
// entry take their default device (an adapter or /dev/ttySn).
uint8_t mappedPort(const fs::path& path) {
    IniFile ini;
    ini.load(configDir() / kPortSettings);
    const fs::path wanted = comparable(path);
    const std::vector<std::string> adapters = usbSerialAdapters();
    for (uint8_t n = 1; n <= 4; ++n)
        if (comparable(portDevicePath(ini, n, adapters)) == wanted) return n;
    return 0;
}

// The Devstore object of the process; null when the library offers none.
ds::IFlashDevstore* createStore() {
    ds::IClassFactory* factory = nullptr;
    if (DllGetClassObject(&ds::CLSID_FlashDevstore, &ds::IID_IClassFactory, reinterpret_cast<void**>(&factory)) !=
            ds::S_OK ||
        factory == nullptr)
        return nullptr;
    ds::IFlashDevstore* store = nullptr;
    factory->CreateInstance(nullptr, ds::IID_IFlashDevstore, reinterpret_cast<void**>(&store));
    // The store holds its own reference, so the factory can go; the caller must Release the store.
    factory->Release();
    return store;
}

// The CRC flag of `name` in the directory the last open read; false when
// the file is not listed.
bool directoryCrcValid(const char* name) {
    ds::IFlashDevstore* store = createStore();
    if (store == nullptr) return false;
    std::int16_t count = 0;
    bool valid = false;
    if (store->GetNumberOfFiles(&count) == ds::S_OK) {
        for (std::int16_t i = 0; i < count; ++i) {
            ds::IFlashDirectoryEntry* entry = nullptr;
            if (store->GetEntry(i, &entry) != ds::S_OK || entry == nullptr) continue;
            ds::BStr file;
            std::int32_t crcValid = 0;
            // A listed file whose flag cannot be read is no match and ends as false, so the import
            // treats it as unchecked and compares two reads.
            const bool match = entry->get_FileName(&file) == ds::S_OK && file.toUtf8() == name &&
                               entry->get_CRCValid(&crcValid) == ds::S_OK;
            entry->Release();
            if (match) {
                valid = crcValid != 0;
                break;
            }
        }
    }
    store->Release();
    return valid;
}

}  // namespace

DevstoreCalls devstorePlainCalls() {
    DevstoreCalls calls;
    calls.serialPort = [](uint8_t* port) { return ::SerialPort(port); };
    calls.openBus = [] { return ::OpenDRVBus(); };
    calls.closeBus = [] { return ::CloseDRVBus(); };
    calls.open = [](const char* name) { return ::Open(name); };
    calls.read = [](uint8_t* buffer, uint32_t length) { return ::Read(buffer, length); };
    calls.close = [] { return ::Close(); };
    // Depends on the directory of the last open, so the import asks right after opening a file.
    calls.crcValid = directoryCrcValid;
    return calls;
}

bool setDevstoreHostCallbacks(ds::DevstoreProgressCallback progress, ds::DevstoreMessageCallback message,
                              void* context) {
    ds::IFlashDevstore* store = createStore();
    if (store == nullptr) return false;
    // The callbacks belong to the library, so they outlive this object.
    ds::IDevstoreHost* host = nullptr;
    // A successful query adds a reference of its own, hence the separate Release of host and
    // store.
    const bool set = store->QueryInterface(ds::IID_IDevstoreHost, reinterpret_cast<void**>(&host)) == ds::S_OK &&
                     host != nullptr;
    if (set) {
        host->SetProgressCallback(progress, context);
        host->SetMessageCallback(message, context);
        host->Release();
    }
    store->Release();
    return set;
}

std::optional<DevstorePortChoice> DevstorePortChoice::choose(const std::string& port, std::string* error) {
    if (port.empty()) return DevstorePortChoice(kSearchDevicePorts);
    // "3" gives port 3; "5" or "12" has no slash either and ends in the error below.
    if (port.size() == 1 && port[0] >= '1' && port[0] <= '4') return DevstorePortChoice(uint8_t(port[0] - '0'));
    if (port.find('/') == std::string::npos) {
        *error = "a port is a number 1..4 or a serial device path";
        return std::nullopt;
    }
    if (const uint8_t n = mappedPort(port)) return DevstorePortChoice(n);

    std::string pattern = (fs::temp_directory_path() / "leakcorr-port-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern then holds the real folder name.
    if (::mkdtemp(pattern.data()) == nullptr) {
        *error = "cannot make a configuration folder for " + port;
        return std::nullopt;
    }
    // Number 1 matches the COM1 entry written below. The folder is handed to the choice at once,
    // so every later return cleans it up.
    DevstorePortChoice choice(1);
    choice.privateConfig_ = pattern;
    IniFile ports;
    ports.setValue("Ports", "COM1", port);
    if (!ports.save(choice.privateConfig_ / kPortSettings)) {
        *error = "cannot write the port settings for " + port;
        return std::nullopt;  // the choice removes its folder
    }
    // Devstore's own settings (time-out, debug mode) still apply.
    std::error_code ec;
    // Copied before the variable is switched to the private folder. A missing settings file is no
    // error, as ec is not examined.
    fs::copy_file(configDir() / kDevstoreSettings, choice.privateConfig_ / kDevstoreSettings, ec);
    // Kept as a string because setenv may invalidate the pointer from getenv; left empty when the
    // variable was unset.
    if (const char* previous = std::getenv("LEAKCORR_CONFIG_DIR")) choice.previousConfig_ = previous;
    ::setenv("LEAKCORR_CONFIG_DIR", choice.privateConfig_.c_str(), 1);
    return choice;
}

// Emptying the source makes its destructor return early; otherwise it would delete the folder and
// reset the variable while the new object still needs both.
DevstorePortChoice::DevstorePortChoice(DevstorePortChoice&& other) noexcept
    : number_(other.number_),
      privateConfig_(std::exchange(other.privateConfig_, {})),
      previousConfig_(std::exchange(other.previousConfig_, std::nullopt)) {}

DevstorePortChoice::~DevstorePortChoice() {
    if (privateConfig_.empty()) return;
    // Restored only while the variable still names this folder, so a value set by someone else in
    // the meantime stays.
    if (std::getenv("LEAKCORR_CONFIG_DIR") && privateConfig_ == std::getenv("LEAKCORR_CONFIG_DIR")) {
        if (previousConfig_)
            ::setenv("LEAKCORR_CONFIG_DIR", previousConfig_->c_str(), 1);
        else
            ::unsetenv("LEAKCORR_CONFIG_DIR");
    }
    std::error_code ec;
    fs::remove_all(privateConfig_, ec);
}

}  // namespace lc
