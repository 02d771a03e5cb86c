// SPDX-License-Identifier: GPL-3.0-or-later
// The object classes over the library: FlashDevstore (all instances share the
// one flash reader) and FlashDirectoryEntry (its own copy of one record),
// and the class factory that makes them.
#pragma once

#include <atomic>

#include "devstore/core/library.h"
#include "devstore/devstore_objects.h"
#include "devstore/reader/directory_record.h"

namespace lc::devstore {

// Declares the reference-counted classes that put COM-style interfaces on a single Library. A
// client asks getClassObject for a class object, and the ClassFactory it gets keeps the Library
// and a class id, which is what CreateInstance needs to make a FlashDevstore or a
// FlashDirectoryEntry. The classes hold the Library by reference and do not own it, so it has to
// exist for as long as an object may still use it.
class FlashDirectoryEntry final : public IFlashDirectoryEntry {
public:
    explicit FlashDirectoryEntry(Library& library);

    HRESULT QueryInterface(const Guid& iid, void** object) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    HRESULT get_FileName(BStr* value) override;
    HRESULT put_FileName(const BStr& value) override;
    HRESULT get_Address(std::int32_t* value) override;
    HRESULT put_Address(std::int32_t value) override;
    HRESULT get_FileSize(std::int32_t* value) override;
    HRESULT put_FileSize(std::int32_t value) override;
    HRESULT get_CRCValid(std::int32_t* value) override;
    HRESULT put_CRCValid(std::int32_t value) override;
    HRESULT get_CRC(std::int16_t* value) override;
    HRESULT put_CRC(std::int16_t value) override;

private:
    // Private, so neither a local variable nor a delete from outside compiles; the object's life
    // can end only from within its own members.
    ~FlashDirectoryEntry();

    Library& library_;
    // Starts at 1: whoever constructs the object already holds one reference and owes one Release.
    // After one AddRef the count is 2 and two Releases are due.
    std::atomic<std::uint32_t> refs_{1};
    DirectoryRecord record_;
};

// Both bases derive from IUnknown without virtual inheritance, so the object contains two IUnknown
// parts and a direct cast to IUnknown is ambiguous; a cast has to name one of the two interfaces
// first. The single QueryInterface, AddRef and Release override both sets, so references taken
// through either interface share one count.
class FlashDevstore final : public IFlashDevstore, public IDevstoreHost {
public:
    explicit FlashDevstore(Library& library);

    HRESULT QueryInterface(const Guid& iid, void** object) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    HRESULT GetNumberOfFiles(std::int16_t* RC) override;
    HRESULT Refresh(VARIANT_BOOL* RC) override;
    HRESULT GetEntry(std::int16_t Index, IFlashDirectoryEntry** entry) override;
    HRESULT OpenDRVBus(VARIANT_BOOL* RC) override;
    HRESULT CloseDRVBus(VARIANT_BOOL* RC) override;
    HRESULT SerialPort(std::uint8_t* Port, VARIANT_BOOL* RC) override;
    HRESULT OpenFile(const BStr& FileName, VARIANT_BOOL* RC) override;
    HRESULT CloseFile(VARIANT_BOOL* RC) override;
    HRESULT ReadFile(const Variant& Buffer, std::int32_t* RC) override;
    HRESULT SetGUIText(GUI_TEXTS Id, const BStr& Text) override;

    HRESULT SetProgressCallback(DevstoreProgressCallback callback, void* context) override;
    HRESULT SetMessageCallback(DevstoreMessageCallback callback, void* context) override;

private:
    ~FlashDevstore();

    Library& library_;
    std::atomic<std::uint32_t> refs_{1};
};

// The class object of one class (CLSID_FlashDevstore or CLSID_FlashDirectoryEntry).
class ClassFactory final : public IClassFactory {
public:
    ClassFactory(Library& library, const Guid& clsid);

    HRESULT QueryInterface(const Guid& iid, void** object) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** object) override;
    HRESULT LockServer(bool lock) override;

private:
    ~ClassFactory();

    Library& library_;
    // Held by value, so the caller's Guid need not outlive the constructor call.
    Guid clsid_;
    std::atomic<std::uint32_t> refs_{1};
};

// What DllGetClassObject does, for the library given.
HRESULT getClassObject(Library& library, const Guid* clsid, const Guid* iid, void** object);

}  // namespace lc::devstore
