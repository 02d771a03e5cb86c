// SPDX-License-Identifier: GPL-3.0-or-later
#include "devstore/core/type_info.h"

#include <cstdio>

namespace lc::devstore {

namespace {

// Holds the constant tables that describe the two object classes, and two helpers that work on
// GUIDs. The tables link by pointer: a class entry points to its default interface, which points
// to a member array and carries its length.
constexpr MemberInfo kDevstoreMembers[] = {
    {1, "GetNumberOfFiles", "Number of files listed in directory"},
    {2, "Refresh", "Reads directory from flash memory"},
    {3, "GetEntry", "Returns the filedescriptor at Index"},
    {4, "OpenDRVBus", "Open DRV-Bus"},
    {5, "CloseDRVBus", "Close DRV-Bus"},
    {6, "SerialPort", "Sets the Serial port for communication with devices"},
    {7, "OpenFile", "Open file"},
    {8, "CloseFile", "Close currently opened file"},
    {9, "ReadFile", "Read from file into allocated buffer"},
    {10, "SetGUIText", "method SetGUIText"},
};

// One entry stands for a get_/put_ pair of IFlashDirectoryEntry, so five entries cover ten
// methods.
constexpr MemberInfo kEntryMembers[] = {
    {1, "FileName", "Name of file"}, {2, "Address", "Address in flash memory"},
    {3, "FileSize", "Size of file"}, {4, "CRCValid", "Tells wether CRC is valid"},
    {5, "CRC", "Checksum of file"},
};

}  // namespace

const TypeLibraryInfo kTypeLibrary = {"DEVSTORELib", "Devstore 1.0 Type Library", LIBID_DEVSTORELib, 1, 0, 0x409};

const InterfaceInfo kIFlashDevstoreInfo = {"IFlashDevstore", "IFlashDevstore Interface", IID_IFlashDevstore,
                                           kDevstoreMembers, std::size(kDevstoreMembers)};
const InterfaceInfo kIFlashDirectoryEntryInfo = {"IFlashDirectoryEntry", "IFlashDirectoryEntry Interface",
                                                 IID_IFlashDirectoryEntry, kEntryMembers, std::size(kEntryMembers)};

const std::array<ClassInfo, 2> kClasses = {{
    {"FlashDevstore", "FlashDevstore Class", "Devstore.FlashDevstore.1", "Devstore.FlashDevstore", CLSID_FlashDevstore,
     &kIFlashDevstoreInfo},
    {"FlashDirectoryEntry", "FlashDirectoryEntry Class", "Devstore.FlashDirectoryEntry.1",
     "Devstore.FlashDirectoryEntry", CLSID_FlashDirectoryEntry, &kIFlashDirectoryEntryInfo},
}};

// The text is 38 characters plus the final zero, which fits the 40-byte buffer. Fields are
// zero-padded upper-case hex, so LIBID_DEVSTORELib becomes {2DB8DF20-A5E2-462E-8B26-55E2BBD56762}.
std::string guidText(const Guid& g) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(g.data1),
                  unsigned(g.data2), unsigned(g.data3), g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4],
                  g.data4[5], g.data4[6], g.data4[7]);
    return text;
}

// The result points into kClasses, so the caller must not free it; an id that matches neither
// class gives nullptr.
const ClassInfo* findClass(const Guid& clsid) {
    for (const ClassInfo& c : kClasses)
        if (c.clsid == clsid) return &c;
    return nullptr;
}

}  // namespace lc::devstore
