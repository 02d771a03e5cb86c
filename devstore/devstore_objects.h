// SPDX-License-Identifier: GPL-3.0-or-later
// The Devstore objects: a small reference-counted object model with result
// codes in the HRESULT style. FlashDevstore offers the flash file system,
// FlashDirectoryEntry one directory record. A client obtains the class
// factory of a class with DllGetClassObject and creates objects through it;
// every object it receives is released by the client.
// A C++ header: clients build with C++20 (-std=c++20 or later), as the library does.
#pragma once

#include <cstdint>

#include "devstore/bstr.h"
#include "devstore/byte_array.h"

namespace lc::devstore {

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002u);
inline constexpr HRESULT E_POINTER = HRESULT(0x80004003u);
inline constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = HRESULT(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = HRESULT(0x80040111u);
inline constexpr HRESULT SELFREG_E_CLASS = HRESULT(0x80040201u);

using VARIANT_BOOL = std::int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

struct Guid {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
    friend bool operator==(const Guid&, const Guid&) = default;
};

inline constexpr Guid IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr Guid IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr Guid LIBID_DEVSTORELib = {0x2DB8DF20,
                                           0xA5E2,
                                           0x462E,
                                           {0x8B, 0x26, 0x55, 0xE2, 0xBB, 0xD5, 0x67, 0x62}};
inline constexpr Guid IID_IFlashDevstore = {0xC414452B,
                                            0x776C,
                                            0x4F64,
                                            {0x94, 0xA5, 0x1B, 0xAD, 0xA4, 0x07, 0xF0, 0x5A}};
inline constexpr Guid IID_IFlashDirectoryEntry = {0xA2F292A3,
                                                  0x90D1,
                                                  0x46D7,
                                                  {0xB0, 0x5A, 0x6C, 0x04, 0x46, 0x54, 0x00, 0x90}};
inline constexpr Guid CLSID_FlashDevstore = {0x1E5DD2C5,
                                             0x0E75,
                                             0x4D46,
                                             {0xB1, 0xEC, 0x02, 0x10, 0xB7, 0x3D, 0xCD, 0xC8}};
inline constexpr Guid CLSID_FlashDirectoryEntry = {0xC9ED78C6,
                                                   0xDA9B,
                                                   0x48B2,
                                                   {0xB0, 0x64, 0xEC, 0xC6, 0x25, 0x3F, 0x31, 0xA1}};
// The host interface of a FlashDevstore object: how a host without a Qt
// application sees progress and the library's messages.
inline constexpr Guid IID_IDevstoreHost = {0x6F1C2B7E,
                                           0x3D4A,
                                           0x4E21,
                                           {0x9B, 0x5C, 0x71, 0x0E, 0x2A, 0x84, 0xC3, 0x19}};

enum GUI_TEXTS : std::int32_t { TXT_CANCEL = 0 };

class IUnknown {
public:
    virtual HRESULT QueryInterface(const Guid& iid, void** object) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

class IClassFactory : public IUnknown {
public:
    virtual HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** object) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

class IFlashDirectoryEntry : public IUnknown {
public:
    virtual HRESULT get_FileName(BStr* value) = 0;
    virtual HRESULT put_FileName(const BStr& value) = 0;
    virtual HRESULT get_Address(std::int32_t* value) = 0;
    virtual HRESULT put_Address(std::int32_t value) = 0;
    virtual HRESULT get_FileSize(std::int32_t* value) = 0;
    virtual HRESULT put_FileSize(std::int32_t value) = 0;
    virtual HRESULT get_CRCValid(std::int32_t* value) = 0;
    virtual HRESULT put_CRCValid(std::int32_t value) = 0;
    virtual HRESULT get_CRC(std::int16_t* value) = 0;
    virtual HRESULT put_CRC(std::int16_t value) = 0;

protected:
    ~IFlashDirectoryEntry() = default;
};

class IFlashDevstore : public IUnknown {
public:
    virtual HRESULT GetNumberOfFiles(std::int16_t* RC) = 0;
    virtual HRESULT Refresh(VARIANT_BOOL* RC) = 0;
    virtual HRESULT GetEntry(std::int16_t Index, IFlashDirectoryEntry** entry) = 0;
    virtual HRESULT OpenDRVBus(VARIANT_BOOL* RC) = 0;
    virtual HRESULT CloseDRVBus(VARIANT_BOOL* RC) = 0;
    virtual HRESULT SerialPort(std::uint8_t* Port, VARIANT_BOOL* RC) = 0;
    virtual HRESULT OpenFile(const BStr& FileName, VARIANT_BOOL* RC) = 0;
    virtual HRESULT CloseFile(VARIANT_BOOL* RC) = 0;
    // Buffer must hold a one-dimensional byte array; it receives
    // (upper bound - lower bound) bytes, so an array dimensioned 0..n takes n.
    virtual HRESULT ReadFile(const Variant& Buffer, std::int32_t* RC) = 0;
    virtual HRESULT SetGUIText(GUI_TEXTS Id, const BStr& Text) = 0;

protected:
    ~IFlashDevstore() = default;
};

// Progress of a whole-file read: event 0 begins (title, high = the range's
// upper end), 1 is one step (position), 2 ends. A non-zero result asks to cancel.
using DevstoreProgressCallback = int (*)(void* context, int event, const char* title, int position, int high);
// A message the library would show in a message box (caption and text).
using DevstoreMessageCallback = void (*)(void* context, const char* caption, const char* text);

class IDevstoreHost : public IUnknown {
public:
    virtual HRESULT SetProgressCallback(DevstoreProgressCallback callback, void* context) = 0;
    virtual HRESULT SetMessageCallback(DevstoreMessageCallback callback, void* context) = 0;

protected:
    ~IDevstoreHost() = default;
};

}  // namespace lc::devstore

extern "C" {
#if defined(DEVSTORE_BUILDING)
#define DEVSTORE_SERVER_API __attribute__((visibility("default")))
#else
#define DEVSTORE_SERVER_API
#endif
// The four entry points of the object server.
DEVSTORE_SERVER_API lc::devstore::HRESULT DllCanUnloadNow(void);
DEVSTORE_SERVER_API lc::devstore::HRESULT DllGetClassObject(const lc::devstore::Guid* clsid,
                                                            const lc::devstore::Guid* iid, void** object);
DEVSTORE_SERVER_API lc::devstore::HRESULT DllRegisterServer(void);
DEVSTORE_SERVER_API lc::devstore::HRESULT DllUnregisterServer(void);
}
