// SPDX-License-Identifier: GPL-3.0-or-later
// A shared library loaded at run time and bound by the names of its functions.
#pragma once

#include <memory>
#include <string>

namespace lc {

class DynamicLibrary {
public:
    DynamicLibrary() = default;

    // Loads the library at `path`. A path without a slash is looked up in the
    // system's library search path only, never in the working directory.
    // On failure the result is not loaded and `error` (when given) says why.
    static DynamicLibrary open(const std::string& path, std::string* error = nullptr);

    bool loaded() const { return handle_ != nullptr; }
    explicit operator bool() const { return loaded(); }

    // The address of the exported symbol `name`, or nullptr.
    void* symbol(const char* name) const;

    // Function pointer of type Fn bound to the exported function `name`, or nullptr.
    template <typename Fn>
    Fn function(const char* name) const {
        return reinterpret_cast<Fn>(symbol(name));
    }

    // Drops this reference; the library is unloaded with its last reference.
    void reset() { handle_.reset(); }

private:
    std::shared_ptr<void> handle_;
};

}  // namespace lc
