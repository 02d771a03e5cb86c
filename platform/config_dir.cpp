// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/config_dir.h"

#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace lc {
namespace {

// An empty variable counts as unset. With XDG_CONFIG_HOME set to "" the path would otherwise
// become the relative "leakcorr" in whatever folder the program runs from.
const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return (value && *value) ? value : nullptr;
}

// An XDG base directory variable counts only when it holds an absolute path;
// a relative one would put the settings below whatever folder the program
// happens to start in.
const char* absoluteEnv(const char* name) {
    const char* value = nonEmptyEnv(name);
    return (value && value[0] == '/') ? value : nullptr;
}

std::filesystem::path homeDir() {
    if (const char* home = nonEmptyEnv("HOME")) return home;
    // Without HOME (services, cron) the password database still knows it.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    // Last resort: the per-user folders then lie below the working directory.
    return ".";
}

}  // namespace

std::filesystem::path configDir() {
    if (const char* dir = nonEmptyEnv("LEAKCORR_CONFIG_DIR")) return dir;
    if (const char* xdg = absoluteEnv("XDG_CONFIG_HOME")) return std::filesystem::path(xdg) / "leakcorr";
    return homeDir() / ".config" / "leakcorr";
}

std::filesystem::path dataDir() {
    if (const char* xdg = absoluteEnv("XDG_DATA_HOME")) return std::filesystem::path(xdg) / "leakcorr";
    return homeDir() / ".local" / "share" / "leakcorr";
}

// `dir` is filled even on failure, so the caller can name the folder that could not be made. The
// error of create_directories is dropped on purpose: the check at the end decides.
bool ensureConfigDir(std::filesystem::path* dir) {
    std::filesystem::path path = configDir();
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (dir) *dir = path;
    return std::filesystem::is_directory(path, ec);
}

}  // namespace lc
