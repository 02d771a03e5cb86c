// SPDX-License-Identifier: GPL-3.0-or-later
/* DRV_BUS: the device bus library. One serial line, the PC as the only
 * master, devices addressed by their FAB number (a 32-bit factory serial
 * number). Plain C interface; every buffer passed in belongs to the caller
 * and is only copied into or out of during the call.
 *
 * Calling order: settings (SetCommPort, SetBaudRate, EchoMode, SetDebugMode),
 * then StartCommunication, then device services, then StopCommunication.
 * The header is C (C99 or later) and C++; the library itself is built as C++20.
 *
 * Results: a uint8_t result is 1 for success and 0 for failure unless its
 * function says otherwise. After a failure GetExtendedErrorInformation gives
 * the reason. The codes of the device search and the parameter services:
 *   0xFF  the port could not be opened, or is not open
 *   0xFE  a service write failed (the search: the time-out of a new device)
 *   0xFD  the activation failed (the search), or a service read failed
 *   0xFC  a null device array (SearchForNewDevices); success of GetNextParameter
 *   0xFB  a FAB number found twice (the search); the record's type differs
 *         from the device's (SetParameter)
 *   0xFA  a null record
 *   0xF9  the device refused the value (SetParameter)
 *   0xF7  the start number lies beyond the last parameter (GetNextParameter)
 * The 16-bit results use the same codes as 0xFFxx; GetLastChangedParameter
 * also returns 0xFFFF (nothing changed), 0xFFFA and 0xFFF8 (a code that
 * names no parameter). */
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
/* 1: the rate (19200, 38400, 57600 or 115200) is taken for the next opening; 0 while the port is open. */
DRV_BUS_API uint8_t SetBaudRate(uint32_t baudRate);
/* 1: port 1..4 exists and becomes the port; 0 while the port is open or when it cannot be opened. */
DRV_BUS_API uint8_t SetCommPort(uint8_t port);
/* Bit n-1 set: port n (1..4) is there. */
DRV_BUS_API uint8_t GetAvailableCommPorts(void);
/* The new echo flag: 0xFF when mode is 0xFF, else 0. */
DRV_BUS_API uint8_t EchoMode(uint8_t mode);
/* The debug flag, 1 or 0: 0xFF opens the log, 0 closes it. */
DRV_BUS_API uint8_t SetDebugMode(uint8_t mode);
/* Copies the last error text (at most 254 characters and its zero; errMsg
 * holds at least 255 bytes) and returns its length. */
DRV_BUS_API int32_t GetExtendedErrorInformation(char* errMsg);
/* Releases the port whatever its state: the last resort after a failed StopCommunication. */
DRV_BUS_API uint8_t EnforceInterfaceRelease(void);
/* Copies the library's name with its zero and returns its length. */
DRV_BUS_API int32_t GetComponentName(char* name);
/* The interface version, 102. */
DRV_BUS_API uint16_t GetDLLVersionNr(void);

/* Bus and device table */
/* Opens the port and finds the devices: their number, or 0xFF, 0xFE, 0xFD, 0xFB. */
DRV_BUS_API uint8_t StartCommunication(uint16_t timeOutTime);
DRV_BUS_API uint8_t StopCommunication(void);
/* Adds up to nrOfNewInclude new devices to the caller's table of nrOfDevices:
 * the number of new devices, or 0xFF, 0xFE, 0xFD, 0xFC, 0xFB. */
DRV_BUS_API uint8_t SearchForNewDevices(uint32_t* devices, uint8_t nrOfDevices, uint8_t nrOfNewInclude);
/* The number of devices in the table; their FAB numbers into devices (room for 50) unless it is null. */
DRV_BUS_API uint8_t GetConnectedDevices(uint32_t* devices);
/* 1 when the device answered; 0 when it did not (it stays in the table). */
DRV_BUS_API uint8_t ActivateCommand(uint32_t fabNr);

/* Device services */
DRV_BUS_API uint8_t SwitchDeviceMode(uint32_t fabNr, uint8_t mode);
/* The device's mode, or 0xFD. */
DRV_BUS_API uint8_t GetDeviceMode(uint32_t fabNr);
/* The number of parameters, or 0xFFFD. */
DRV_BUS_API uint16_t GetNrOfParameter(uint32_t fabNr, uint8_t selector);
/* Reads every parameter into parameters (or only counts them when it is
 * null): their number, or 0xFFFD, 0xFFFE, 0xFFFC. */
DRV_BUS_API uint16_t GetAllParameter(uint32_t fabNr, BusDataObject* parameters);
/* The parameter after paramNr: 0xFC on success (not 1), or 0xFD, 0xFE, 0xF7. */
DRV_BUS_API uint8_t GetNextParameter(uint32_t fabNr, uint16_t paramNr, BusDataObject* parameter);
/* 1, or 0xFE, 0xFD, 0xFA. */
DRV_BUS_API uint8_t GetParameter(uint32_t fabNr, uint16_t paramNr, BusDataObject* data);
/* 1, or 0 when the write failed, 0xFE, 0xFD, 0xFB, 0xFA, 0xF9. */
DRV_BUS_API uint8_t SetParameter(uint32_t fabNr, const BusDataObject* data);
/* The number of the parameter changed last, read into parameter; or 0xFFFF,
 * 0xFFFE, 0xFFFD, 0xFFFC, 0xFFFA, 0xFFF8. */
DRV_BUS_API uint16_t GetLastChangedParameter(uint32_t fabNr, BusDataObject* parameter);
DRV_BUS_API uint8_t GetMemory(uint32_t fabNr, uint8_t memoryType, uint32_t address, BusMemoryObject* memory);
DRV_BUS_API uint8_t SetMemory(uint32_t fabNr, uint8_t memoryType, uint32_t address, const BusMemoryObject* memory);
/* Reaches no device; always 1. */
DRV_BUS_API uint8_t ServiceMemoryTable(void* table);
/* The device's bus time-out in ms, 0 on failure. */
DRV_BUS_API uint16_t GetTimeOutTime(uint32_t fabNr);
DRV_BUS_API uint8_t SetTimeOutTime(uint32_t fabNr, uint16_t time);
DRV_BUS_API uint8_t SetNewFabNumber(uint32_t oldFabNr, uint32_t newFabNr);
DRV_BUS_API uint8_t SetLockService(uint32_t fabNr, uint8_t lockUnlock);

#ifdef __cplusplus
}
#endif

#endif
