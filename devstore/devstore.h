// SPDX-License-Identifier: GPL-3.0-or-later
/* Devstore: the handheld correlator's flash file system, read over the
 * device bus. The plain exports act on the one flash reader of the process.
 * Every buffer passed in belongs to the caller; the library copies into or
 * out of it during the call and keeps no pointer to it. The header is C and
 * C++; the library itself is built as C++20. */
#ifndef LEAKCORR_DEVSTORE_DEVSTORE_H
#define LEAKCORR_DEVSTORE_DEVSTORE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(DEVSTORE_BUILDING)
#define DEVSTORE_API __attribute__((visibility("default")))
#else
#define DEVSTORE_API
#endif

/* Results of Read besides the number of bytes read. */
#define DEVSTORE_READ_CRC_ERROR (-1)
#define DEVSTORE_READ_INCONSISTENT (-2)
#define DEVSTORE_READ_NOT_OPEN (-3)
#define DEVSTORE_READ_COMM_ERROR (-4)
#define DEVSTORE_READ_CANCELLED (-6)

/* Port number that asks SerialPort for an automatic search of ports 1 to 4. */
#define DEVSTORE_PORT_SEARCH 0xFF
/* Text id of SetGUIText: the label of the progress display's Cancel button. */
#define DEVSTORE_TXT_CANCEL 0

/* Selects the port (*port 1..4, or 0xFF to search; the port found is stored
 * back) and opens the bus. */
DEVSTORE_API uint8_t SerialPort(uint8_t* port);
DEVSTORE_API uint8_t OpenDRVBus(void);
DEVSTORE_API uint8_t CloseDRVBus(void);
/* Both arguments are not used. */
DEVSTORE_API uint8_t ReadDirectory(void* unused1, void* unused2);
DEVSTORE_API uint8_t Open(const char* fileName);
/* Bytes read, or one of the DEVSTORE_READ_ codes. */
DEVSTORE_API int32_t Read(uint8_t* buffer, uint32_t length);
DEVSTORE_API uint8_t Close(void);
DEVSTORE_API void SetGUIText(int32_t textId, const char* text);
/* The length of a flash block, 2640. */
DEVSTORE_API uint32_t GetBlockSize(void);

#ifdef __cplusplus
}
#endif

#endif
