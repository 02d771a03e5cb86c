// SPDX-License-Identifier: GPL-3.0-or-later
#include "devstore/lib/instance.h"

#include <dlfcn.h>
#include <unistd.h>

#include <memory>

#include "devstore/core/instance_lock.h"
#include "devstore/core/texts.h"
#include "devstore/lib/drv_bus_link.h"
#include "platform/config_dir.h"
#ifdef DEVSTORE_WITH_QT
#include "devstore/qt/qt_ui.h"
#endif

namespace lc::devstore {

namespace {

constexpr const char* kLockFile = "Devstore.lock";

// Everything the loaded library holds; one per process.
struct Instance {
    DrvBusLink bus;
#ifdef DEVSTORE_WITH_QT
    QtUi ui;
#else
    ConsoleUi ui;
#endif
    InstanceLock lock;
    std::unique_ptr<Library> library;
};

Instance* instance = nullptr;

std::filesystem::path currentDir() {
    std::error_code ec;
    auto dir = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path() : dir;
}

// The instance is made when the library is first used rather than while the
// dynamic loader runs: a process that links Devstore but never touches the
// device does not take the single-instance lock, and the configuration folder
// a test names before that first use is the one taken.
Instance* load() {
    if (instance != nullptr) return instance;
    instance = new Instance;
    std::filesystem::path configDir;
    if (!ensureConfigDir(&configDir)) configDir = lc::configDir();
    if (!instance->lock.acquire(configDir / kLockFile)) {
        instance->ui.messageBox(text::kCaption, text::kAlreadyInUse);
        return instance;
    }
    const LibraryPlaces places{libraryPath().parent_path(), configDir, currentDir()};
    instance->library = std::make_unique<Library>(instance->bus, instance->ui, places);
    return instance;
}

__attribute__((destructor)) void unloadLibrary() {
    if (instance == nullptr) return;
    if (instance->library) instance->library->shutdown();
    instance->library.reset();
    delete instance;
    instance = nullptr;
}

}  // namespace

Library* activeLibrary() {
    Instance* loaded = load();
    if (!loaded->library) return nullptr;
    loaded->library->serviceTimer();
    return loaded->library.get();
}

std::filesystem::path libraryPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&libraryPath), &info) == 0 || info.dli_fname == nullptr) return {};
    std::error_code ec;
    auto path = std::filesystem::weakly_canonical(info.dli_fname, ec);
    return ec ? std::filesystem::path(info.dli_fname) : path;
}

}  // namespace lc::devstore
