// SPDX-License-Identifier: GPL-3.0-or-later
#include "devstore/core/objects.h"

#include <new>

namespace lc::devstore {

namespace {

// Presents the library to clients as reference-counted COM-style objects. getClassObject makes a
// class factory, the factory makes a Devstore or a directory entry, and GetEntry wraps copies of
// directory records in entries. The Devstore keeps no bus state of its own but forwards to the
// shared Library, calling serviceTimer before bus and file work so that keep-alive runs happen
// without an event loop. The objects report their creation and destruction to the Library, which
// uses the count to decide whether it may be unloaded.
constexpr std::size_t kMaxAnsiName = 259;

template <typename T>
HRESULT store(T* out, T value) {
    // Checks the out pointer for the simple getters, which can therefore pass theirs on unchecked.
    if (out == nullptr) return E_POINTER;
    *out = value;
    return S_OK;
}

// VARIANT_TRUE is -1 in automation, while Refresh, OpenFile and CloseFile return a plain 1, so
// clients should compare with zero.
VARIANT_BOOL automationBool(bool ok) { return ok ? VARIANT_TRUE : VARIANT_FALSE; }

}  // namespace

// FlashDirectoryEntry

FlashDirectoryEntry::FlashDirectoryEntry(Library& library) : library_(library) { library_.objectCreated(); }
FlashDirectoryEntry::~FlashDirectoryEntry() { library_.objectDestroyed(); }

HRESULT FlashDirectoryEntry::QueryInterface(const Guid& iid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IFlashDirectoryEntry) {
        *object = static_cast<IFlashDirectoryEntry*>(this);
        // The pointer handed out carries its own reference, which the caller must release.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t FlashDirectoryEntry::AddRef() { return ++refs_; }

std::uint32_t FlashDirectoryEntry::Release() {
    // The count is kept in a local because refs_ no longer exists once the object has deleted
    // itself.
    const std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT FlashDirectoryEntry::get_FileName(BStr* value) {
    if (value == nullptr) return E_POINTER;
    *value = BStr::fromUtf8(record_.fileName());
    return S_OK;
}

HRESULT FlashDirectoryEntry::put_FileName(const BStr& value) {
    record_.setFileName(value.toUtf8());
    return S_OK;
}

HRESULT FlashDirectoryEntry::get_Address(std::int32_t* value) {
    // The 32 bits are kept as they are: an address from 0x80000000 up reads as negative, and
    // put_Address turns it back into the same value.
    return store(value, static_cast<std::int32_t>(record_.address));
}

HRESULT FlashDirectoryEntry::put_Address(std::int32_t value) {
    record_.address = static_cast<std::uint32_t>(value);
    return S_OK;
}

HRESULT FlashDirectoryEntry::get_FileSize(std::int32_t* value) {
    return store(value, static_cast<std::int32_t>(record_.fileSize()));
}

HRESULT FlashDirectoryEntry::put_FileSize(std::int32_t value) {
    const std::uint32_t stored = storedFromFileSize(static_cast<std::uint32_t>(value) & kStoredSizeMask);
    // The size shares its field with the CRC flag, so that bit is carried over; other old bits are
    // replaced.
    record_.sizeField = (record_.sizeField & kCrcInvalidBit) | stored;
    return S_OK;
}

// The record stores the opposite: a set kCrcInvalidBit means not valid, so put_CRCValid sets the
// bit for 0 and clears it for other values.
HRESULT FlashDirectoryEntry::get_CRCValid(std::int32_t* value) { return store(value, record_.crcValid() ? 1 : 0); }

HRESULT FlashDirectoryEntry::put_CRCValid(std::int32_t value) {
    if (value == 0)
        record_.sizeField |= kCrcInvalidBit;
    else
        record_.sizeField &= ~kCrcInvalidBit;
    return S_OK;
}

// A CRC above 0x7FFF appears negative, 0xFFFE as -2; put_CRC restores the same 16 bits.
HRESULT FlashDirectoryEntry::get_CRC(std::int16_t* value) { return store(value, std::int16_t(record_.crc)); }

HRESULT FlashDirectoryEntry::put_CRC(std::int16_t value) {
    record_.crc = static_cast<std::uint16_t>(value);
    return S_OK;
}

// FlashDevstore

FlashDevstore::FlashDevstore(Library& library) : library_(library) { library_.objectCreated(); }
FlashDevstore::~FlashDevstore() { library_.objectDestroyed(); }

HRESULT FlashDevstore::QueryInterface(const Guid& iid, void** object) {
    if (object == nullptr) return E_POINTER;
    // IUnknown is answered through IFlashDevstore so that clients get the same pointer every time,
    // as COM requires for comparing identity. The casts matter, because the two interfaces may lie
    // at different addresses within the object.
    if (iid == IID_IUnknown || iid == IID_IFlashDevstore) {
        *object = static_cast<IFlashDevstore*>(this);
    } else if (iid == IID_IDevstoreHost) {
        *object = static_cast<IDevstoreHost*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

std::uint32_t FlashDevstore::AddRef() { return ++refs_; }

std::uint32_t FlashDevstore::Release() {
    const std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT FlashDevstore::GetNumberOfFiles(std::int16_t* RC) {
    library_.serviceTimer();
    return store(RC, static_cast<std::int16_t>(library_.reader().recordCount()));
}

HRESULT FlashDevstore::Refresh(VARIANT_BOOL* RC) {
    if (RC == nullptr) return E_POINTER;
    library_.serviceTimer();
    *RC = library_.readDirectory() ? 1 : 0;
    return S_OK;
}

HRESULT FlashDevstore::GetEntry(std::int16_t Index, IFlashDirectoryEntry** entry) {
    if (entry == nullptr) return E_POINTER;
    *entry = nullptr;
    library_.serviceTimer();
    const FlashReader& reader = library_.reader();
    // The index must lie below both the record count and the table size, as the count alone need
    // not bound the table. S_FALSE is a success code, so clients have to check the entry pointer,
    // which is null here.
    if (Index < 0 || Index >= reader.recordCount() || std::size_t(Index) >= kDirectoryRecords) return S_FALSE;
    auto* created = new (std::nothrow) FlashDirectoryEntry(library_);
    if (created == nullptr) return S_FALSE;
    // A copy, so changes a client makes to the entry do not reach the reader's directory.
    const DirectoryRecord r = reader.record(std::size_t(Index));
    // Size and CRC flag go into the same field, but each setter preserves the other's part, so
    // their order is free.
    created->put_FileSize(static_cast<std::int32_t>(r.fileSize()));
    created->put_CRCValid(r.crcValid() ? 1 : 0);
    created->put_CRC(static_cast<std::int16_t>(r.crc));
    created->put_FileName(BStr::fromUtf8(r.fileName()));
    created->put_Address(static_cast<std::int32_t>(r.address));
    *entry = created;
    // No AddRef here: the reference the entry is created with passes to the caller.
    return S_OK;
}

HRESULT FlashDevstore::OpenDRVBus(VARIANT_BOOL* RC) {
    if (RC == nullptr) return E_POINTER;
    library_.serviceTimer();
    *RC = automationBool(library_.openBus());
    return S_OK;
}

HRESULT FlashDevstore::CloseDRVBus(VARIANT_BOOL* RC) {
    if (RC == nullptr) return E_POINTER;
    library_.serviceTimer();
    *RC = automationBool(library_.closeBus() != 0);
    return S_OK;
}

HRESULT FlashDevstore::SerialPort(std::uint8_t* Port, VARIANT_BOOL* RC) {
    // Port is read and written: kSearchPorts (0xFF) asks for a search, which stores the number of
    // the port it tries.
    if (Port == nullptr || RC == nullptr) return E_POINTER;
    library_.serviceTimer();
    *RC = automationBool(library_.serialPort(Port));
    return S_OK;
}

HRESULT FlashDevstore::OpenFile(const BStr& FileName, VARIANT_BOOL* RC) {
    if (RC == nullptr) return E_POINTER;
    library_.serviceTimer();
    std::string name = FileName.toUtf8();
    // The limit counts UTF-8 bytes, not characters.
    if (name.size() > kMaxAnsiName) name.resize(kMaxAnsiName);
    // An empty name does not reach the reader, and RC keeps the value the caller gave it.
    if (name.empty()) return S_OK;
    *RC = library_.openFile(name.c_str()) ? 1 : 0;
    return S_OK;
}

HRESULT FlashDevstore::CloseFile(VARIANT_BOOL* RC) {
    if (RC == nullptr) return E_POINTER;
    library_.serviceTimer();
    *RC = library_.closeFile() ? 1 : 0;
    return S_OK;
}

HRESULT FlashDevstore::ReadFile(const Variant& Buffer, std::int32_t* RC) {
    if (RC == nullptr) return E_POINTER;
    // Only a one-dimensional byte array is accepted, tag 0x2000 | 17 = 0x2011. Anything else gives
    // S_FALSE with RC untouched.
    if (Buffer.vt != (VT_ARRAY | VT_UI1) || Buffer.parray == nullptr || Buffer.parray->dims() != 1) return S_FALSE;
    library_.serviceTimer();
    ByteArray& array = *Buffer.parray;
    const std::int64_t span = array.upperBound(0) - std::int64_t(array.lowerBound(0));
    // An array without elements has its upper bound one below the lower, a span of -1; unclamped,
    // the cast would make that a huge length.
    const std::int64_t count = std::clamp<std::int64_t>(span, 0, std::int64_t(array.size()));
    *RC = library_.readFile(array.data(), static_cast<std::uint32_t>(count));
    return S_OK;
}

HRESULT FlashDevstore::SetGUIText(GUI_TEXTS Id, const BStr& Text) {
    library_.serviceTimer();
    // The temporary UTF-8 text lives until the call returns, which is enough because setGuiText
    // copies it.
    library_.setGuiText(Id, Text.toUtf8().c_str());
    return S_OK;
}

HRESULT FlashDevstore::SetProgressCallback(DevstoreProgressCallback callback, void* context) {
    // Only the pointers are kept, so the context must stay valid while the callback is set or a
    // progress display made with it still exists.
    library_.ui().setProgressCallback(callback, context);
    return S_OK;
}

HRESULT FlashDevstore::SetMessageCallback(DevstoreMessageCallback callback, void* context) {
    library_.ui().setMessageCallback(callback, context);
    return S_OK;
}

// ClassFactory

ClassFactory::ClassFactory(Library& library, const Guid& clsid) : library_(library), clsid_(clsid) {
    // A factory counts as a live object too, so the library cannot be unloaded while a client
    // holds one.
    library_.objectCreated();
}
ClassFactory::~ClassFactory() { library_.objectDestroyed(); }

HRESULT ClassFactory::QueryInterface(const Guid& iid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t ClassFactory::AddRef() { return ++refs_; }

std::uint32_t ClassFactory::Release() {
    const std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, const Guid& iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // Aggregation is not supported, so an outer object is refused before anything is created.
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    IUnknown* created = nullptr;
    // Whatever is not the Devstore class becomes a directory entry; getClassObject has let only
    // these two through.
    if (clsid_ == CLSID_FlashDevstore)
        created = static_cast<IFlashDevstore*>(new (std::nothrow) FlashDevstore(library_));
    else
        created = new (std::nothrow) FlashDirectoryEntry(library_);
    // Casting a null pointer leaves it null, so this one check covers both branches.
    if (created == nullptr) return E_OUTOFMEMORY;
    const HRESULT hr = created->QueryInterface(iid, object);
    // Drops the creation reference. After a successful query the client's reference remains, 1 to
    // 2 to 1; after a failed one the count reaches 0 and the object is deleted.
    created->Release();
    return hr;
}

HRESULT ClassFactory::LockServer(bool lock) {
    library_.lockServer(lock);
    return S_OK;
}

HRESULT getClassObject(Library& library, const Guid* clsid, const Guid* iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (clsid == nullptr || iid == nullptr) return E_INVALIDARG;
    // Unknown classes are turned away here, since the factory itself does not check its class id.
    if (*clsid != CLSID_FlashDevstore && *clsid != CLSID_FlashDirectoryEntry) return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new (std::nothrow) ClassFactory(library, *clsid);
    if (factory == nullptr) return E_OUTOFMEMORY;
    const HRESULT hr = factory->QueryInterface(*iid, object);
    // The same pattern as in CreateInstance: the factory survives only if the query handed out a
    // reference.
    factory->Release();
    return hr;
}

}  // namespace lc::devstore
