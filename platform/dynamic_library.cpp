// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dynamic_library.h"

#include <dlfcn.h>

#include "platform/regular_file.h"

namespace lc {

DynamicLibrary DynamicLibrary::open(const std::string& path, std::string* error) {
    DynamicLibrary library;
    if (path.empty()) {
        if (error) *error = "no library named";
        return library;
    }
    // dlopen of a FIFO would wait for a writer for ever; a bare name is
    // looked up on the library path and left to dlopen.
    if (path.find('/') != std::string::npos && !regularFileReadable(path)) {
        if (error) *error = path + " is not a readable library file";
        return library;
    }
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error) {
            const char* why = dlerror();
            *error = why ? why : "cannot load " + path;
        }
        return library;
    }
    library.handle_ = std::shared_ptr<void>(handle, [](void* h) { dlclose(h); });
    return library;
}

void* DynamicLibrary::symbol(const char* name) const {
    if (!handle_ || !name) return nullptr;
    return dlsym(handle_.get(), name);
}

}  // namespace lc
