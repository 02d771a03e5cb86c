// SPDX-License-Identifier: GPL-3.0-or-later
// The four entry points of the object server.
#include "devstore/core/objects.h"
#include "devstore/core/registration.h"
#include "devstore/devstore_objects.h"
#include "devstore/lib/instance.h"
#include "platform/config_dir.h"

using namespace lc::devstore;

extern "C" {

// Entry points that turn the library's answers into HRESULT values. Class requests need the live
// instance and are refused without it, while unloading is then allowed. Registering and
// unregistering skip the instance and work on a registration file in the configuration directory.
HRESULT DllCanUnloadNow(void) {
    Library* library = activeLibrary();
    return library == nullptr || library->canUnload() ? S_OK : S_FALSE;
}

HRESULT DllGetClassObject(const Guid* clsid, const Guid* iid, void** object) {
    Library* library = activeLibrary();
    if (library == nullptr) {
        // Clears the caller's pointer so that a refused request leaves no stale object behind.
        if (object != nullptr) *object = nullptr;
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return getClassObject(*library, clsid, iid, object);
}

HRESULT DllRegisterServer(void) {
    std::filesystem::path dir;
    if (!lc::ensureConfigDir(&dir)) return SELFREG_E_CLASS;
    return registerServer(dir / kRegistrationFile, libraryPath()) ? S_OK : SELFREG_E_CLASS;
}

HRESULT DllUnregisterServer(void) {
    return unregisterServer(lc::configDir() / kRegistrationFile) ? S_OK : SELFREG_E_CLASS;
}

}  // extern "C"
