// SPDX-License-Identifier: GPL-3.0-or-later
// The description of the object classes: type library, interfaces with their
// members and help strings, and the class entries written on registration.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "devstore/devstore_objects.h"

namespace lc::devstore {

struct MemberInfo {
    std::int32_t dispid;
    const char* name;
    const char* helpString;
};

struct InterfaceInfo {
    const char* name;
    const char* helpString;
    Guid iid;
    const MemberInfo* members;
    std::size_t memberCount;
};

struct ClassInfo {
    const char* name;
    const char* description;  // of the ProgIDs and the CLSID key
    const char* progId;
    const char* versionIndependentProgId;
    Guid clsid;
    const InterfaceInfo* defaultInterface;
};

struct TypeLibraryInfo {
    const char* name;
    const char* helpString;
    Guid libid;
    std::uint16_t majorVersion;
    std::uint16_t minorVersion;
    std::uint32_t lcid;
};

extern const TypeLibraryInfo kTypeLibrary;
extern const InterfaceInfo kIFlashDevstoreInfo;
extern const InterfaceInfo kIFlashDirectoryEntryInfo;
extern const std::array<ClassInfo, 2> kClasses;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
std::string guidText(const Guid& guid);
const ClassInfo* findClass(const Guid& clsid);

}  // namespace lc::devstore
