// SPDX-License-Identifier: GPL-3.0-or-later
/* DRV_BUS: the device bus library. One serial line, the PC as the only
 * master, devices addressed by their FAB number (a 32-bit factory serial
 * number). Plain C interface; every buffer passed in belongs to the caller
 * and is only copied into or out of during the call.
 *
 * Calling order: settings (SetCommPort, SetBaudRate, EchoMode, SetDebugMode),
 * then StartCommunication, then device services, then StopCommunication. */
#ifndef LEAKCORR_DEVBUS_DRV_BUS_H
#define LEAKCORR_DEVBUS_DRV_BUS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define DRV_BUS_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
extern "C" {
#else
#define DRV_BUS_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#if defined(DRV_BUS_BUILDING)
#define DRV_BUS_API __attribute__((visibility("default")))
#else
#define DRV_BUS_API
#endif

/* One parameter of a device: number, value bytes as the device sends them,
 * their count (at most 251), the device's type code and the 4 bytes of the
 * description service. Fields at their natural alignment. */
typedef struct BusDataObject {
    uint16_t number;
    uint8_t value[256];
    uint8_t length;
    uint16_t type;
    uint8_t description[4];
} BusDataObject;

/* One block of device memory. length: in, the bytes to read or write
 * (1 to 251); out of GetMemory, the bytes received. */
typedef struct BusMemoryObject {
    uint8_t data[256];
    uint8_t length;
} BusMemoryObject;

DRV_BUS_STATIC_ASSERT(offsetof(BusDataObject, number) == 0, "BusDataObject.number");
DRV_BUS_STATIC_ASSERT(offsetof(BusDataObject, value) == 2, "BusDataObject.value");
DRV_BUS_STATIC_ASSERT(offsetof(BusDataObject, length) == 258, "BusDataObject.length");
DRV_BUS_STATIC_ASSERT(offsetof(BusDataObject, type) == 260, "BusDataObject.type");
DRV_BUS_STATIC_ASSERT(offsetof(BusDataObject, description) == 262, "BusDataObject.description");
DRV_BUS_STATIC_ASSERT(sizeof(BusDataObject) == 266, "BusDataObject size");
DRV_BUS_STATIC_ASSERT(offsetof(BusMemoryObject, data) == 0, "BusMemoryObject.data");
DRV_BUS_STATIC_ASSERT(offsetof(BusMemoryObject, length) == 256, "BusMemoryObject.length");
DRV_BUS_STATIC_ASSERT(sizeof(BusMemoryObject) == 257, "BusMemoryObject size");

/* Settings and information */
DRV_BUS_API uint8_t SetBaudRate(uint32_t baudRate);
DRV_BUS_API uint8_t SetCommPort(uint8_t port);
DRV_BUS_API uint8_t GetAvailableCommPorts(void);
DRV_BUS_API uint8_t EchoMode(uint8_t mode);
DRV_BUS_API uint8_t SetDebugMode(uint8_t mode);
DRV_BUS_API int32_t GetExtendedErrorInformation(char* errMsg);
DRV_BUS_API uint8_t EnforceInterfaceRelease(void);
DRV_BUS_API int32_t GetComponentName(char* name);
DRV_BUS_API uint16_t GetDLLVersionNr(void);

/* Bus and device table */
DRV_BUS_API uint8_t StartCommunication(uint16_t timeOutTime);
DRV_BUS_API uint8_t StopCommunication(void);
DRV_BUS_API uint8_t SearchForNewDevices(uint32_t* devices, uint8_t nrOfDevices, uint8_t nrOfNewInclude);
DRV_BUS_API uint8_t GetConnectedDevices(uint32_t* devices);
DRV_BUS_API uint8_t ActivateCommand(uint32_t fabNr);

/* Device services */
DRV_BUS_API uint8_t SwitchDeviceMode(uint32_t fabNr, uint8_t mode);
DRV_BUS_API uint8_t GetDeviceMode(uint32_t fabNr);
DRV_BUS_API uint16_t GetNrOfParameter(uint32_t fabNr, uint8_t selector);
DRV_BUS_API uint16_t GetAllParameter(uint32_t fabNr, BusDataObject* parameters);
DRV_BUS_API uint8_t GetNextParameter(uint32_t fabNr, uint16_t paramNr, BusDataObject* parameter);
DRV_BUS_API uint8_t GetParameter(uint32_t fabNr, uint16_t paramNr, BusDataObject* data);
DRV_BUS_API uint8_t SetParameter(uint32_t fabNr, const BusDataObject* data);
DRV_BUS_API uint16_t GetLastChangedParameter(uint32_t fabNr, BusDataObject* parameter);
DRV_BUS_API uint8_t GetMemory(uint32_t fabNr, uint8_t memoryType, uint32_t address, BusMemoryObject* memory);
DRV_BUS_API uint8_t SetMemory(uint32_t fabNr, uint8_t memoryType, uint32_t address,
                              const BusMemoryObject* memory);
DRV_BUS_API uint8_t ServiceMemoryTable(void* table);
DRV_BUS_API uint16_t GetTimeOutTime(uint32_t fabNr);
DRV_BUS_API uint8_t SetTimeOutTime(uint32_t fabNr, uint16_t time);
DRV_BUS_API uint8_t SetNewFabNumber(uint32_t oldFabNr, uint32_t newFabNr);
DRV_BUS_API uint8_t SetLockService(uint32_t fabNr, uint8_t lockUnlock);

#ifdef __cplusplus
}
#endif

#endif
