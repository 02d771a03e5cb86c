// SPDX-License-Identifier: GPL-3.0-or-later
#include "devstore/core/registration.h"

#include <string>
#include <vector>

#include "devstore/core/type_info.h"
#include "platform/ini_file.h"

namespace lc::devstore {

namespace {

// Writes the class and type library tables into an ini file as registry-like sections, and takes
// them out again. registerServer loads the file, sets its values over what is there and saves it;
// unregisterServer loads it, removes the sections that registeredKeys lists and saves. The two
// keep separate lists of key paths, so a key added to one must be added to the other, or it stays
// behind after unregistering.
constexpr const char* kRoot = "HKEY_CLASSES_ROOT\\";
constexpr const char* kDefault = "@";  // the default value of a key

std::string key(const std::string& path) { return kRoot + path; }

// With major version 1 and minor version 0 the path ends in "\1.0", below the library's id in
// braces.
std::string typeLibKey() {
    // The longest text two 16-bit numbers can give is "65535.65535", 11 characters and a
    // terminator, so 16 bytes are enough.
    char version[16];
    std::snprintf(version, sizeof version, "%u.%u", unsigned(kTypeLibrary.majorVersion),
                  unsigned(kTypeLibrary.minorVersion));
    return key("TypeLib\\" + guidText(kTypeLibrary.libid) + "\\" + version);
}

// Every key that registration writes, deepest last, so removing in reverse
// leaves nothing behind.
std::vector<std::string> registeredKeys() {
    // Each class adds 11 paths and the type library 2, so two classes give 24. Parents are pushed
    // before their subkeys, which the reversed walk in unregisterServer relies on.
    std::vector<std::string> keys;
    for (const ClassInfo& c : kClasses) {
        const std::string progId = key(c.progId);
        const std::string independent = key(c.versionIndependentProgId);
        const std::string clsid = key("CLSID\\" + guidText(c.clsid));
        for (const std::string& k :
             {progId, progId + "\\CLSID", independent, independent + "\\CLSID", independent + "\\CurVer", clsid,
              clsid + "\\ProgID", clsid + "\\VersionIndependentProgID", clsid + "\\Programmable",
              clsid + "\\InprocServer32", clsid + "\\TypeLib"})
            keys.push_back(k);
    }
    keys.push_back(typeLibKey());
    keys.push_back(typeLibKey() + "\\0\\linux");
    return keys;
}

}  // namespace

bool registerServer(const std::filesystem::path& file, const std::filesystem::path& serverPath) {
    IniFile ini;
    ini.load(file);  // a missing file starts empty
    for (const ClassInfo& c : kClasses) {
        const std::string clsidText = guidText(c.clsid);
        const std::string progId = key(c.progId);
        const std::string independent = key(c.versionIndependentProgId);
        const std::string clsid = key("CLSID\\" + clsidText);
        ini.setValue(progId, kDefault, c.description);
        ini.setValue(progId + "\\CLSID", kDefault, clsidText);
        ini.setValue(independent, kDefault, c.description);
        ini.setValue(independent + "\\CLSID", kDefault, clsidText);
        // Leads from the name without a version to the current one, for example from
        // "Devstore.FlashDevstore" to "Devstore.FlashDevstore.1".
        ini.setValue(independent + "\\CurVer", kDefault, c.progId);
        ini.setValue(clsid, kDefault, c.description);
        ini.setValue(clsid + "\\ProgID", kDefault, c.progId);
        ini.setValue(clsid + "\\VersionIndependentProgID", kDefault, c.versionIndependentProgId);
        ini.setValue(clsid + "\\Programmable", kDefault, "");
        ini.setValue(clsid + "\\InprocServer32", kDefault, serverPath.string());
        // A named value in the same section as the server path, so it needs no entry of its own in
        // registeredKeys: removing the section takes both.
        ini.setValue(clsid + "\\InprocServer32", "ThreadingModel", "Apartment");
        ini.setValue(clsid + "\\TypeLib", kDefault, guidText(kTypeLibrary.libid));
    }
    ini.setValue(typeLibKey(), kDefault, kTypeLibrary.helpString);
    ini.setValue(typeLibKey() + "\\0\\linux", kDefault, serverPath.string());
    return ini.save(file);
}

bool unregisterServer(const std::filesystem::path& file) {
    IniFile ini;
    // Returns before any save, so unregistering does not create a file where none could be loaded.
    if (!ini.load(file)) return true;  // nothing registered
    const auto keys = registeredKeys();
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) ini.removeSection(*it);
    return ini.save(file);
}

}  // namespace lc::devstore
