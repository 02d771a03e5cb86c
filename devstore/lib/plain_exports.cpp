// SPDX-License-Identifier: GPL-3.0-or-later
// The plain exports: the flash file system for callers that bind functions
// by name. Each acts on the one library instance; a refused load answers
// every call with failure.
#include "devstore/devstore.h"

#include "devstore/lib/instance.h"
#include "devstore/reader/directory_record.h"

using lc::devstore::activeLibrary;
using lc::devstore::Library;

extern "C" {

uint8_t SerialPort(uint8_t* port) {
    Library* library = activeLibrary();
    return library && library->serialPort(port) ? 1 : 0;
}

uint8_t OpenDRVBus(void) {
    Library* library = activeLibrary();
    return library && library->openBus() ? 1 : 0;
}

uint8_t CloseDRVBus(void) {
    Library* library = activeLibrary();
    return library ? library->closeBus() : 0;
}

uint8_t ReadDirectory(void*, void*) {
    Library* library = activeLibrary();
    return library && library->readDirectory() ? 1 : 0;
}

uint8_t Open(const char* fileName) {
    Library* library = activeLibrary();
    return library && library->openFile(fileName) ? 1 : 0;
}

int32_t Read(uint8_t* buffer, uint32_t length) {
    Library* library = activeLibrary();
    return library ? library->readFile(buffer, length) : DEVSTORE_READ_NOT_OPEN;
}

uint8_t Close(void) {
    Library* library = activeLibrary();
    return library && library->closeFile() ? 1 : 0;
}

void SetGUIText(int32_t textId, const char* text) {
    if (Library* library = activeLibrary()) library->setGuiText(textId, text);
}

uint32_t GetBlockSize(void) { return lc::devstore::kFlashBlockBytes; }

}  // extern "C"
