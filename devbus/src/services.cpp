// SPDX-License-Identifier: GPL-3.0-or-later
// The device search, the device table and the services of a device, each an
// exported function of the library.
#include "devbus/drv_bus.h"
#include "devbus/src/bus_state.h"
#include "devbus/src/link.h"
#include "devbus/src/little_endian.h"
#include "devbus/src/settings.h"
#include "devbus/src/timing.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace lc::bus;

namespace {

// Service codes and sub-codes of a device.
constexpr std::uint8_t kRelease = 0;
constexpr std::uint8_t kNumberOfAllParameters = 1;
constexpr std::uint8_t kNumberOfParameters = 2;
// One service covers a whole parameter: writing sub-code 0 selects the parameter number, and the
// type, value and description sub-codes then refer to the selected parameter. The order of these
// transfers therefore matters throughout the file.
constexpr std::uint8_t kParameter = 3;
constexpr std::uint8_t kSubNumber = 0, kSubValue = 1, kSubType = 2, kSubDescription = 3;
// Written with a start value to set where the search begins, then read to get the next parameter
// number.
constexpr std::uint8_t kSearchNext = 14;
constexpr std::uint8_t kLastChanged = 15;
constexpr std::uint8_t kDeviceMode = 16;
// The memory type is added to this base, so types 0 to 4 become service codes 32 to 36.
constexpr std::uint8_t kMemoryBase = 32;
constexpr std::uint8_t kSubMemoryData = 0, kSubMemoryLength = 1;
constexpr std::uint8_t kTimeOut = 61;
constexpr std::uint8_t kSetFab = 62;
constexpr std::uint8_t kLock = 63;

constexpr std::uint8_t kMaxMemoryType = 4;
// In milliseconds; SetTimeOutTime raises smaller values to this one.
constexpr std::uint16_t kMinTimeOut = 50;
constexpr std::uint16_t kMaxParameterNumber = 511;

BusState& bus() { return state(); }
// The message goes through "%s", so a percent sign in it is printed and not taken as a format. It
// replaces the text that was there, including what a lower layer left about the same failure.
void fail(const char* message) { bus().errorText.set("%s", message); }

// An operation that runs all its steps even when one fails: the message of
// the last failed step is its error text, not the trace of a later step
// that went through.
class Steps {
public:
    // Copies the error text as it stands at this moment, so it has to be called right after the
    // failing step and before another transfer or fail() changes the text. Hands `ok` back so that
    // it can sit inside a condition.
    bool check(bool ok) {
        if (!ok) lastFailure_ = bus().errorText.c_str();
        return ok;
    }
    // Failure is recognised by the saved text alone, so a failing step must have set a non-empty
    // error text before check() sees it.
    bool failed() const { return !lastFailure_.empty(); }
    // Puts the saved text back after the last step, since transfers that succeeded later may have
    // changed it. Does nothing when no step failed.
    void finish() const {
        if (failed()) fail(lastFailure_.c_str());
    }

private:
    std::string lastFailure_;
};

// Returns the raw transfer status, 0 for success, and leaves the wording of the error to the
// caller. A value of 0x0102 goes out as the bytes 02 01.
TransferStatus writeU16(std::uint32_t fab, std::uint8_t code, std::uint8_t sub, std::uint16_t value) {
    std::uint8_t data[2];
    putU16(data, value);
    return WriteService(fab, code, sub, kNoAddress, data, 2);
}

TransferStatus writeU32(std::uint32_t fab, std::uint8_t code, std::uint8_t sub, std::uint32_t value) {
    std::uint8_t data[4];
    putU32(data, value);
    return WriteService(fab, code, sub, kNoAddress, data, 4);
}

// A read that must bring exactly two data bytes.
bool readU16(std::uint32_t fab, std::uint8_t code, std::uint8_t sub, std::uint16_t* value,
             bool* rightLength = nullptr) {
    std::uint8_t data[kMaxServiceData];
    std::uint8_t length = 0;
    if (rightLength) *rightLength = true;
    if (!ReadService(fab, code, sub, kNoAddress, data, &length)) return false;
    if (length != 2) {
        if (rightLength) *rightLength = false;
        return false;
    }
    *value = getU16(data);
    return true;
}

// Asks for the type of the parameter the device has selected at this point; the caller is
// responsible for the selection.
bool readParameterType(std::uint32_t fab, std::uint16_t* type) {
    if (readU16(fab, kParameter, kSubType, type)) return true;
    fail("get service 'parameter type' fails!");
    return false;
}

// A read of one part of the current parameter (service 3, sub-code `sub`).
bool readParameterPart(std::uint32_t fab, std::uint8_t sub, const char* message, std::uint8_t* data,
                       std::uint8_t* length) {
    if (ReadService(fab, kParameter, sub, kNoAddress, data, length)) return true;
    fail(message);
    return false;
}

// Fills in the value and its length together. Bytes of the value behind the new length keep their
// old content, so readers must go by the length.
bool readParameterValue(std::uint32_t fab, BusDataObject* record) {
    std::uint8_t data[kMaxServiceData];
    std::uint8_t length = 0;
    if (!readParameterPart(fab, kSubValue, "get service 'parameter value' fails!", data, &length)) return false;
    std::memcpy(record->value, data, length);
    record->length = length;
    return true;
}

bool readParameterDescription(std::uint32_t fab, BusDataObject* record) {
    std::uint8_t data[kMaxServiceData];
    std::uint8_t length = 0;
    if (!readParameterPart(fab, kSubDescription, "get service 'parameter description' fails!", data, &length))
        return false;
    // Cleared first so that a short text leaves no remains of an earlier, longer one. A text
    // longer than the field is cut, and one that fills the field has no zero byte after it.
    std::memset(record->description, 0, sizeof record->description);
    std::memcpy(record->description, data, std::min<std::size_t>(length, sizeof record->description));
    return true;
}

// Selects the parameter that the following type, value and description transfers refer to, so it
// comes before them.
bool writeParameterNumber(std::uint32_t fab, std::uint16_t number) {
    if (writeU16(fab, kParameter, kSubNumber, number) == 0) return true;
    fail("set service 'parameter number' fails!");
    return false;
}

// Locks a new device, gives it the global time-out and unlocks it again.
bool configureNewDevice(std::uint32_t fab) {
    // The results of the lock calls are ignored; only the time-out decides whether the device
    // counts as configured. Each of these calls also clears the error text on entry.
    SetLockService(fab, 0xFF);
    if (!SetTimeOutTime(fab, bus().globalTimeOut)) {
        // Unlocks on the failure path too, so that a device that did not take the time-out is not
        // left locked. As this call clears the error text, the message of the failed time-out does
        // not outlive it.
        SetLockService(fab, 0x00);
        return false;
    }
    SetLockService(fab, 0x00);
    return true;
}

// The checks shared by GetMemory and SetMemory; false when nothing may be sent.
bool memoryRequestValid(std::uint8_t memoryType, const BusMemoryObject* memory) {
    // Has to come first, because the checks below read through the pointer.
    if (!memory) {
        fail("'BusMemoryObject' points to NULL!");
        return false;
    }
    if (memory->length == 0) {
        fail("length of 'BusMemoryObject' is 0!");
        return false;
    }
    // 251 bytes are the most one service frame carries, and larger blocks are not split here: the
    // caller has to divide them.
    if (memory->length > kMaxServiceData) {
        fail("length of 'BusMemoryObject' is too big!");
        return false;
    }
    return memoryType <= kMaxMemoryType;
}

}  // namespace

extern "C" {

// Returns the number of devices found, which may be 0, or an error code: 0xFF port not opened,
// 0xFD activation failed, 0xFE configuration failed, 0xFB a device number found twice. After an
// error in the search, the port stays open and the devices added so far remain in the table.
uint8_t StartCommunication(uint16_t timeOutTime) {
    logEntry("\nFunction: StartCommunication - Parameter: GlobalTimeOutTime = %d ms\n", timeOutTime);
    BusState& s = bus();
    s.errorText.clear();
    NestedCall nested;
    // Emptied before the port is opened, so a failed start does not leave the devices of an
    // earlier session in the table.
    s.devices = DeviceTable{};
    // Must be stored before the search, since configureNewDevice reads it from the shared state
    // for each device found.
    s.globalTimeOut = timeOutTime;
    if (!OpenCommPort()) return 0xFF;
    writeHandleRecord(s.port.fd());
    waitMs(10);
    for (;;) {
        std::uint32_t fab = 0;
        // The search ends normally when no further device answers. The poll runs before the table
        // is checked, so a device that answers when the table is full is neither activated nor
        // added.
        if (!PollNewDevice(&fab) || s.devices.full()) return s.devices.count;
        if (ActivateDevice(fab) != 0) return 0xFD;
        if (!configureNewDevice(fab)) return 0xFE;
        // Checked before appending, so that a number stands in the table once.
        if (s.devices.contains(fab)) return 0xFB;
        s.devices.append(fab);
    }
}

uint8_t SearchForNewDevices(uint32_t* devices, uint8_t nrOfDevices, uint8_t nrOfNewInclude) {
    logEntry(
        "\nFunction: SearchForNewDevices - Parameter: Devices = 0x%08llX (Ptr); NrOfDevices = %d; "
        "NrOfNewInclude = %d\n",
        pointerValue(devices), nrOfDevices, nrOfNewInclude);
    BusState& s = bus();
    s.errorText.clear();
    NestedCall nested;
    if (!devices) {
        fail("device pointer points to NULL!");
        return 0xFC;
    }
    s.devices = DeviceTable{};
    for (std::size_t i = 0; i < std::min<std::size_t>(nrOfDevices, kMaxDevices); ++i) s.devices.append(devices[i]);
    if (!s.port.isOpen()) {
        fail("selected comm port is not available!");
        return 0xFF;
    }
    std::uint8_t added = 0;
    for (;;) {
        std::uint32_t fab = 0;
        if (!PollNewDevice(&fab) || s.devices.full() || added >= nrOfNewInclude) break;
        if (ActivateDevice(fab) != 0) {
            fail("slave could not be activated!");
            return 0xFD;
        }
        if (!configureNewDevice(fab)) {
            fail("error writing time out time!");
            return 0xFE;
        }
        if (s.devices.contains(fab)) return 0xFB;
        s.devices.append(fab);
        ++added;
    }
    if (added > 0) std::copy_n(s.devices.fab.begin(), s.devices.count, devices);
    return added;
}

// With a null pointer only the count is returned, so a caller can ask for the size first and then
// pass an array with room for that many entries.
uint8_t GetConnectedDevices(uint32_t* devices) {
    logEntry("\nFunction: GetConnectedDevices - Parameter: Devices = 0x%08llX (Ptr)\n", pointerValue(devices));
    BusState& s = bus();
    s.errorText.clear();
    if (devices) std::copy_n(s.devices.fab.begin(), s.devices.count, devices);
    return s.devices.count;
}

uint8_t ActivateCommand(uint32_t fabNr) {
    logEntry("\nFunction: ActivateCommand - Parameter: FABNr = %u\n", fabNr);
    bus().errorText.clear();
    TransferStatus status = ActivateDevice(fabNr);
    if (status == 0) return 1;
    // Only a time-out is reported as a removed device; with another failure the text left by
    // ActivateDevice stays.
    if (status == TS_TIMEOUT) bus().errorText.set("Device: %u removed!", fabNr);
    return 0;
}

uint8_t StopCommunication(void) {
    logEntry("\nFunction: StopCommunication - Parameter: None\n");
    BusState& s = bus();
    s.errorText.clear();
    if (!s.port.isOpen()) {
        fail("comm port not opened!");
        return 0;
    }
    Steps steps;
    // A device that cannot be released does not end the loop: the others still get their release
    // and the port is still closed. The failure only turns the result into 0.
    for (std::uint8_t i = 0; i < s.devices.count; ++i) {
        const std::uint8_t release = 0x00;
        if (WriteService(s.devices.fab[i], kRelease, 0, kNoAddress, &release, 1) != 0) {
            fail("set service 'switch device mode' fails!");
            // Follows fail() because it saves the text that was just set.
            steps.check(false);
        }
    }
    // Restores the release error before the port is closed, so that a failure on closing can still
    // replace it.
    steps.finish();
    const std::uint8_t result = steps.failed() ? 0 : 1;
    // The descriptor is released even when the driver reports an error on
    // closing, so the port counts as closed either way.
    if (!s.port.close()) {
        fail("close comm port fails!");
        return 0;
    }
    deleteHandleRecord();
    s.devices = DeviceTable{};
    return result;
}

uint8_t SwitchDeviceMode(uint32_t fabNr, uint8_t mode) {
    logEntry("\nFunction: SwitchDeviceMode - Parameter: FABNr = %u; Mode = %d\n", fabNr, mode);
    bus().errorText.clear();
    // A mode other than 1 is sent as 0, so 2 or 255 has the same effect as 0.
    const std::uint8_t value = (mode == 1) ? 1 : 0;
    if (WriteService(fabNr, kDeviceMode, 0, kNoAddress, &value, 1) != 0) {
        fail("set service 'switch device mode' fails!");
        return 0;
    }
    return 1;
}

uint8_t GetDeviceMode(uint32_t fabNr) {
    logEntry("\nFunction: GetDeviceMode - Parameter: FABNr = %u\n", fabNr);
    bus().errorText.clear();
    std::uint8_t data[kMaxServiceData];
    std::uint8_t length = 0;
    // An empty reply counts as a failure, because no byte of `data` would then have been filled.
    if (!ReadService(fabNr, kDeviceMode, 0, kNoAddress, data, &length) || length < 1) {
        fail("get service 'get device mode' fails!");
        return 0xFD;
    }
    return data[0];
}

// Selector 0xFF asks for the number of all parameters (service 1), another value for the number
// from service 2. 0xFFFD reports a failed read or a reply that is not two bytes long.
uint16_t GetNrOfParameter(uint32_t fabNr, uint8_t selector) {
    logEntry("\nFunction: GetNrOfParameter - Parameter: FABNr = %u\n", fabNr);
    bus().errorText.clear();
    std::uint16_t number = 0;
    if (!readU16(fabNr, selector == 0xFF ? kNumberOfAllParameters : kNumberOfParameters, 0, &number)) {
        fail("get service 'number of all parameter' fails!");
        return 0xFFFD;
    }
    return number;
}

// Two counts are read: the one from service 1 serves as the upper limit for parameter numbers, the
// one from service 2 sets how many records are read and is the result. The array needs room for
// that many records.
uint16_t GetAllParameter(uint32_t fabNr, BusDataObject* parameters) {
    logEntry("\nFunction: GetAllParameter - Parameter: FABNr = %u; Parameters = 0x%08llX (Ptr)\n", fabNr,
             pointerValue(parameters));
    bus().errorText.clear();
    std::uint16_t total = 0;
    if (!readU16(fabNr, kNumberOfAllParameters, 0, &total)) {
        fail("get service 'number of all parameter' fails!");
        return 0xFFFD;
    }
    std::uint16_t count = 0;
    bool rightLength = true;
    if (!readU16(fabNr, kNumberOfParameters, 0, &count, &rightLength)) {
        // A reply of the wrong size has its own result code, apart from a failed transfer.
        if (!rightLength) return 0xFFFC;
        fail("get service 'number of parameter' fails!");
        return 0xFFFD;
    }
    // A null array makes this a plain query for the count, with no search started.
    if (!parameters || count == 0) return count;
    // Sets the starting point once; the reads in the loop then step from one parameter to the
    // next.
    if (writeU16(fabNr, kSearchNext, 0, 0xFFFF) != 0) {
        fail("set service 'search next parameter' fails!");
        return 0xFFFE;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint8_t data[kMaxServiceData];
        std::uint8_t length = 0;
        if (!ReadService(fabNr, kSearchNext, 0, kNoAddress, data, &length) || length < 2) {
            fail("get service 'search next parameter' fails!");
            return 0xFFFD;
        }
        std::uint16_t number = getU16(data);
        // With a total of 100, number 99 is read and number 100 is skipped. A skipped entry leaves
        // parameters[i] as the caller had it, while i moves on and the returned count still
        // includes it.
        if (static_cast<std::int16_t>(number) >= static_cast<std::int32_t>(total)) continue;
        BusDataObject& record = parameters[i];
        std::uint16_t type = 0;
        // No parameter number is written here: these reads rely on the search read above having
        // made its parameter the current one. Another parameter selection in between would mix up
        // the records.
        if (!readParameterType(fabNr, &type)) return 0xFFFD;
        record.number = number;
        record.type = type;
        if (!readParameterValue(fabNr, &record)) return 0xFFFD;
        if (!readParameterDescription(fabNr, &record)) return 0xFFFD;
    }
    return count;
}

uint8_t GetNextParameter(uint32_t fabNr, uint16_t paramNr, BusDataObject* parameter) {
    logEntry("\nFunction: GetNextParameter - Parameter: FABNr = %u; ParamNr: %d; Parameters = 0x%08llX (Ptr)\n", fabNr,
             paramNr, pointerValue(parameter));
    bus().errorText.clear();
    if (!parameter) return 0xFA;
    std::uint16_t total = 0;
    if (!readU16(fabNr, kNumberOfAllParameters, 0, &total)) {
        fail("get service 'number of all parameter' fails!");
        return 0xFD;
    }
    const std::uint16_t start = static_cast<std::uint16_t>(paramNr - 1);
    if (start >= total) {
        bus().errorText.set("Last param in device: %d; start parameter: %u", total, std::uint32_t(start) + 1);
        return 0xF7;
    }
    if (writeU16(fabNr, kSearchNext, 0, start) != 0) {
        fail("set service 'search next parameter' fails!");
        return 0xFE;
    }
    std::uint16_t type = 0;
    if (!readParameterType(fabNr, &type)) return 0xFD;
    parameter->number = start;
    parameter->type = type;
    if (!readParameterValue(fabNr, parameter)) return 0xFD;
    if (!readParameterDescription(fabNr, parameter)) return 0xFD;
    return 0xFC;
}

uint8_t GetParameter(uint32_t fabNr, uint16_t paramNr, BusDataObject* data) {
    logEntry("\nFunction: GetParameter - Parameter: FABNr = %u; ParamNr = %d; Data = 0x%08llX (Ptr)\n", fabNr, paramNr,
             pointerValue(data));
    bus().errorText.clear();
    if (!data) return 0xFA;
    std::uint8_t result = 1;
    Steps steps;
    if (!steps.check(writeParameterNumber(fabNr, paramNr))) result = 0xFE;
    std::uint16_t type = 0;
    if (steps.check(readParameterType(fabNr, &type))) {
        data->number = paramNr;
        data->type = type;
    } else {
        result = 0xFD;
    }
    if (!steps.check(readParameterValue(fabNr, data))) result = 0xFD;
    if (!steps.check(readParameterDescription(fabNr, data))) result = 0xFD;
    steps.finish();
    return result;
}

uint8_t SetParameter(uint32_t fabNr, const BusDataObject* data) {
    logEntry("\nFunction: SetParameter - Parameter: FABNr = %u; ParamNr = %d; Data = 0x%08llX (Ptr)\n", fabNr,
             data ? data->number : 0, pointerValue(data));
    bus().errorText.clear();
    if (!data) return 0xFA;
    // Without the parameter number taken, or without the device's type, the
    // value would land on whatever parameter the device has selected: it is
    // not written then.
    if (!writeParameterNumber(fabNr, data->number)) return 0xFE;
    std::uint16_t type = 0;
    if (!readParameterType(fabNr, &type)) return 0xFD;
    // Compared before writing, so that a record meant for another data type does not change the
    // device. The caller has to fill in the type, for instance with GetParameter.
    if (type != data->type) {
        fail("data type in 'BusDataObject' not identically with device data type!");
        return 0xFB;
    }
    if (data->length > kMaxServiceData) {
        fail("length of 'BusDataObject' is too big!");
        return 0xFE;
    }
    TransferStatus status = WriteService(fabNr, kParameter, kSubValue, kNoAddress, data->value, data->length);
    if (status != 0) {
        fail("set service 'parameter value' fails!");
        // A refusal by the device is kept apart from a transfer that failed in another way.
        return status == TS_REFUSED ? 0xF9 : 0xFE;
    }
    return 1;
}

uint16_t GetLastChangedParameter(uint32_t fabNr, BusDataObject* parameter) {
    logEntry("\nFunction: GetLastChangedParameter - Parameter: FABNr = %u; Parameter = 0x%08llX (Ptr)\n", fabNr,
             pointerValue(parameter));
    bus().errorText.clear();
    if (!parameter) return 0xFFFA;
    std::uint8_t data[kMaxServiceData];
    std::uint8_t length = 0;
    if (!ReadService(fabNr, kLastChanged, 0, kNoAddress, data, &length)) {
        fail("get service 'last changed service' fails!");
        return 0xFFFD;
    }
    if (length != 4) {
        bus().errorText.set("invalid size (%d Bytes instead of 4 Bytes) of 'last changed service'!", length);
        return 0xFFFD;
    }
    const std::uint32_t code = getU32(data);
    if (code == 0xFFFFFFFF) {
        fail("no parameters changed");
        return 0xFFFF;
    }
    if ((code >> 24) != kParameter) return 0xFFFC;
    if (((code >> 16) & 0xFF) == 0) return 0xFFF8;

    const std::uint16_t number = std::min<std::uint16_t>(static_cast<std::uint16_t>(code & 0xFFFF),
                                                         kMaxParameterNumber);
    std::uint16_t result = number;
    parameter->number = number;
    Steps steps;
    if (!steps.check(writeParameterNumber(fabNr, number))) result = 0xFFFE;
    std::uint16_t type = 0;
    if (steps.check(readParameterType(fabNr, &type)))
        parameter->type = type;
    else
        result = 0xFFFD;
    if (!steps.check(readParameterValue(fabNr, parameter))) result = 0xFFFD;
    if (!steps.check(readParameterDescription(fabNr, parameter))) result = 0xFFFD;
    // Acknowledged only when everything was read, so the change is not lost.
    if (static_cast<std::int16_t>(result) >= 0 && writeU32(fabNr, kLastChanged, 0, 0xFFFFFFFF) != 0) {
        fail("set service 'parameter number' fails!");
        steps.check(false);
        result = 0xFFFE;
    }
    steps.finish();
    return result;
}

uint8_t GetMemory(uint32_t fabNr, uint8_t memoryType, uint32_t address, BusMemoryObject* memory) {
    logEntry(
        "\nFunction: GetMemory - Parameter: FABNr = %u; MemoryType = %d; Address = 0x%08X, Memory = 0x%08llX "
        "(Ptr)\n",
        fabNr, memoryType, address, pointerValue(memory));
    bus().errorText.clear();
    if (!memoryRequestValid(memoryType, memory)) return 0;
    const std::uint8_t code = static_cast<std::uint8_t>(kMemoryBase + memoryType);
    Steps steps;
    if (WriteService(fabNr, code, kSubMemoryLength, kNoAddress, &memory->length, 1) != 0) {
        fail("set service 'memory data length' fails!");
        steps.check(false);
    }
    std::uint8_t data[kMaxServiceData];
    std::uint8_t length = 0;
    if (!ReadService(fabNr, code, kSubMemoryData, address, data, &length)) {
        fail("get service 'memory data' fails!");
        return 0;
    }
    std::memcpy(memory->data, data, length);
    memory->length = length;
    steps.finish();
    return steps.failed() ? 0 : 1;
}

uint8_t SetMemory(uint32_t fabNr, uint8_t memoryType, uint32_t address, const BusMemoryObject* memory) {
    logEntry(
        "\nFunction: SetMemory - Parameter: FABNr = %u; MemoryType = %d; Address = 0x%08X, Memory = 0x%08llX "
        "(Ptr)\n",
        fabNr, memoryType, address, pointerValue(memory));
    if (!memoryRequestValid(memoryType, memory)) return 0;
    const std::uint8_t code = static_cast<std::uint8_t>(kMemoryBase + memoryType);
    Steps steps;
    if (WriteService(fabNr, code, kSubMemoryLength, kNoAddress, &memory->length, 1) != 0) {
        fail("set service 'memory data length' fails!");
        steps.check(false);
    }
    if (WriteService(fabNr, code, kSubMemoryData, address, memory->data, memory->length) != 0) {
        fail("set service 'memory data' fails!");
        return 0;
    }
    steps.finish();
    return steps.failed() ? 0 : 1;
}

// Only logs the pointer: the table is not read and nothing is sent.
uint8_t ServiceMemoryTable(void* table) {
    logEntry("\nFunction: ServiceMemoryTable - Parameter: 0x%08llX (Ptr)\n", pointerValue(table));
    return 1;
}

// 0 stands for a failure; the error text tells a failed transfer from a reply of the wrong size.
uint16_t GetTimeOutTime(uint32_t fabNr) {
    logEntry("\nFunction: GetTimeOutTime - Parameter: FABNr = %u\n", fabNr);
    bus().errorText.clear();
    std::uint16_t value = 0;
    bool rightLength = true;
    if (readU16(fabNr, kTimeOut, 0, &value, &rightLength)) return value;
    fail(rightLength ? "get service 'time-out-time' fails!" : "data length not correct!");
    return 0;
}

uint8_t SetTimeOutTime(uint32_t fabNr, uint16_t time) {
    logEntry("\nFunction: SetTimeOutTime - Parameter: FABNr = %u; Time = %dms\n", fabNr, time);
    bus().errorText.clear();
    // A time of 20 is sent as 50, while the log entry above shows the value the caller asked for.
    if (writeU16(fabNr, kTimeOut, 0, std::max(time, kMinTimeOut)) != 0) {
        fail("set service 'time-out-time' fails!");
        return 0;
    }
    return 1;
}

uint8_t SetNewFabNumber(uint32_t oldFabNr, uint32_t newFabNr) {
    logEntry("\nFunction: SetNewFabNumber - Parameter: OldFABNr = %u; NewFabNr = %u\n", oldFabNr, newFabNr);
    BusState& s = bus();
    s.errorText.clear();
    // Addressed to the old number, which the device still has when the request goes out.
    if (writeU32(oldFabNr, kSetFab, 0, newFabNr) != 0) {
        fail("set service 'set FAB number' fails!");
        return 0;
    }
    // Done only after the device took the new number, so that later calls such as
    // StopCommunication reach it. The entry keeps its place; if the old number is not in the
    // table, nothing changes.
    std::replace(s.devices.fab.begin(), s.devices.fab.begin() + s.devices.count, oldFabNr, newFabNr);
    return 1;
}

// The byte is passed on as given; configureNewDevice uses 0xFF to lock and 0x00 to unlock.
uint8_t SetLockService(uint32_t fabNr, uint8_t lockUnlock) {
    logEntry("\nFunction: SetLockService - Parameter: FABNr = %u; LockUnlock = %d\n", fabNr, lockUnlock);
    bus().errorText.clear();
    if (WriteService(fabNr, kLock, 0, kNoAddress, &lockUnlock, 1) != 0) {
        fail("error could not specified!");
        return 0;
    }
    return 1;
}

}  // extern "C"
