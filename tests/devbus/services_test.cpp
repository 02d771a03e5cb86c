// SPDX-License-Identifier: GPL-3.0-or-later
// The services of a device: mode, parameters, last-changed code, memory,
// bus time-out, FAB number and lock.
#include "tests/devbus/bus_fixture.h"

#include <cstring>

namespace lc::test {
namespace {

// Drives the services of one emulated device through the library's calls and compares the result,
// the error text and what the device itself then holds. The set-up prepares the device and opens
// the line, and the tests address the device by this number. A fault such as "refuse@read=2" names
// a read or write service by number and is added before the call it should hit. Counts of received
// telegrams show how far a call got, so they are cleared just before that call. Several tests rely
// on the state an earlier step left in the device, so their steps cannot be reordered freely.
constexpr std::uint32_t kFab = 31337;

class ServicesTest : public BusTest {
protected:
    void SetUp() override {
        BusTest::SetUp();
        devsim::DeviceLine line = lineWith({kFab});
        // The reference points into line, so both parameters have to be set before line is moved
        // into startWith, and d must not be used after that.
        devsim::BusDevice& d = line.devices[0];
        // The last field says whether the value may be written: true here, false for parameter 30.
        // Parameter 511 is the highest number, as numbers run from 0 to 511.
        d.setParameter(511, {devsim::kTypeWord, {0x34, 0x12}, {0x01, 2, 3, 4}, true});
        d.setParameter(30, {devsim::kTypeLong, {1, 2, 3, 4}, {0x00, 9, 9, 9}, false});
        startWith(std::move(line), 1);
    }
    // The lambda returns by value, so the caller gets a copy of the device as it is now. Call this
    // again after a service has changed something, because an older copy keeps the old values.
    devsim::BusDevice device() {
        return onLine([](devsim::DeviceLine& line) { return line.devices[0]; });
    }
    static std::string text(const BusDataObject& p) {
        // The length bounds the search for a zero, so a value that fills its whole length without
        // one is still read only up to p.length.
        return std::string(reinterpret_cast<const char*>(p.value),
                           strnlen(reinterpret_cast<const char*>(p.value), p.length));
    }
};

TEST_F(ServicesTest, DeviceModeIsOneOrZero) {
    struct {
        // Requests of 7 and 0xFF are accepted with result 1 but stored as 0, so a result of 1 does
        // not mean that the requested value is in force.
        std::uint8_t requested, stored;
    } cases[] = {{1, 1}, {0, 0}, {7, 0}, {0xFF, 0}};
    for (auto c : cases) {
        ASSERT_EQ(SwitchDeviceMode(kFab, c.requested), 1);
        EXPECT_EQ(GetDeviceMode(kFab), c.stored) << int(c.requested);
    }
    addFault("refuse@write=16");
    EXPECT_EQ(SwitchDeviceMode(kFab, 1), 0);
    EXPECT_EQ(errorText(), "set service 'switch device mode' fails!");
}

TEST_F(ServicesTest, NumberOfParameters) {
    const auto count = static_cast<std::uint16_t>(device().parameters.size());
    // With 0xFF the call gives the size of the number range, 512, and with 0 the count of
    // parameters that exist. A null buffer makes GetAllParameter return that same count without
    // filling anything.
    EXPECT_EQ(GetNrOfParameter(kFab, 0xFF), 512);
    EXPECT_EQ(GetNrOfParameter(kFab, 0), count);
    EXPECT_EQ(GetAllParameter(kFab, nullptr), count);
    addFault("refuse@read=2");
    EXPECT_EQ(GetNrOfParameter(kFab, 1), 0xFFFD);
    // GetNrOfParameter uses this one text for both of its services: read service 1 fails with the
    // same words in RepliesOfTheWrongLength.
    EXPECT_EQ(errorText(), "get service 'number of all parameter' fails!");
}

TEST_F(ServicesTest, GetAllParameterFillsOneRecordPerParameter) {
    devsim::BusDevice d = device();
    // GetAllParameter is given no buffer size, so the caller has to provide one record for each
    // parameter the device has.
    std::vector<BusDataObject> records(d.parameters.size());
    ASSERT_EQ(GetAllParameter(kFab, records.data()), d.parameters.size()) << errorText();
    std::size_t i = 0;
    for (const auto& [number, p] : d.parameters) {
        const BusDataObject& r = records[i++];
        EXPECT_EQ(r.number, number);
        EXPECT_EQ(r.type, p.type) << number;
        // A wrong length has to stop the test here, because the memcmp below reads r.length bytes
        // from the device's value as well.
        ASSERT_EQ(r.length, p.value.size()) << number;
        EXPECT_EQ(std::memcmp(r.value, p.value.data(), r.length), 0) << number;
        EXPECT_EQ(std::memcmp(r.description, p.description.data(), 4), 0) << number;
    }
}

TEST_F(ServicesTest, GetAllParameterFailures) {
    std::vector<BusDataObject> records(16);
    // The cases follow the order of the exchanges: total number, count, then writing and reading
    // the search. A refused write gives 0xFFFE and a refused read 0xFFFD. Each fault must have
    // stopped acting before the next case, or the earlier step would fail again.
    struct {
        const char* fault;
        std::uint16_t result;
        const char* message;
    } cases[] = {
        {"refuse@read=1", 0xFFFD, "get service 'number of all parameter' fails!"},
        {"refuse@read=2", 0xFFFD, "get service 'number of parameter' fails!"},
        {"refuse@write=14", 0xFFFE, "set service 'search next parameter' fails!"},
        {"refuse@read=14", 0xFFFD, "get service 'search next parameter' fails!"},
    };
    for (const auto& c : cases) {
        addFault(c.fault);
        EXPECT_EQ(GetAllParameter(kFab, records.data()), c.result) << c.fault;
        EXPECT_EQ(errorText(), c.message);
    }
}

TEST_F(ServicesTest, GetNextParameterReadsFromTheStartNumber) {
    BusDataObject p{};
    // The start number lies one above the parameter it finds, so 23 gives parameter 22. The record
    // is filled although the result is 0xFC and not 1.
    EXPECT_EQ(GetNextParameter(kFab, 23, &p), 0xFC) << errorText();
    EXPECT_EQ(p.number, 22);
    EXPECT_EQ(p.type, devsim::kTypeText);
    EXPECT_EQ(text(p), "Sensor");

    // Start numbers 0 and 513 lie just outside 1 to 512. The 65536 in the text fits a 16-bit step
    // down from 0 to 65535 with one added again for the message.
    EXPECT_EQ(GetNextParameter(kFab, 0, &p), 0xF7);
    EXPECT_EQ(errorText(), "Last param in device: 512; start parameter: 65536");
    EXPECT_EQ(GetNextParameter(kFab, 513, &p), 0xF7);
    EXPECT_EQ(errorText(), "Last param in device: 512; start parameter: 513");
    EXPECT_EQ(GetNextParameter(kFab, 1, nullptr), 0xFA);
}

TEST_F(ServicesTest, GetParameterReadsTypeValueAndDescription) {
    BusDataObject p{};
    EXPECT_EQ(GetParameter(kFab, 511, &p), 1) << errorText();
    EXPECT_EQ(p.number, 511);
    EXPECT_EQ(p.type, devsim::kTypeWord);
    EXPECT_EQ(p.length, 2);
    EXPECT_EQ(p.value[0], 0x34);
    EXPECT_EQ(p.value[1], 0x12);
    EXPECT_EQ(p.description[3], 4);
    EXPECT_EQ(GetParameter(kFab, 1, nullptr), 0xFA);
}

TEST_F(ServicesTest, GetParameterRunsEveryStepAndReportsTheLastFailure) {
    BusDataObject p{};
    // This first read leaves the device working on parameter 22. When the number is refused below,
    // the three reads that follow can therefore still succeed, and the refused write stays the
    // last failure.
    ASSERT_EQ(GetParameter(kFab, 22, &p), 1);
    struct {
        const char* fault;
        std::uint8_t result;
        const char* message;
    } cases[] = {
        {"refuse@write=3", 0xFE, "set service 'parameter number' fails!"},
        {"refuse@read=3", 0xFD, "get service 'parameter type' fails!"},
    };
    for (const auto& c : cases) {
        addFault(c.fault);
        clearReceived();
        EXPECT_EQ(GetParameter(kFab, 22, &p), c.result) << c.fault;
        EXPECT_EQ(errorText(), c.message);
        EXPECT_EQ(received("read=3"), 3) << "type, value and description are still read";
    }
    // A parameter the device does not have.
    EXPECT_EQ(GetParameter(kFab, 400, &p), 0xFD);
    // The text names the description because that is the last of the three reads, and a later
    // failure replaces the text of an earlier one.
    EXPECT_EQ(errorText(), "get service 'parameter description' fails!");
}

TEST_F(ServicesTest, SetParameterWritesOnlyAValueOfTheDevicesType) {
    BusDataObject p{};
    p.number = 11;
    p.type = devsim::kTypeWord;
    p.length = 2;
    p.value[0] = 0x10;
    p.value[1] = 0x27;
    EXPECT_EQ(SetParameter(kFab, &p), 1) << errorText();
    EXPECT_EQ(device().parameters.at(11).value, (std::vector<std::uint8_t>{0x10, 0x27}));

    // SetParameter first writes the number, then compares the device's type with p.type, and sends
    // the value only if they agree. Parameter 11 is a word, so a long ends the call after one
    // write.
    p.type = devsim::kTypeLong;
    clearReceived();
    EXPECT_EQ(SetParameter(kFab, &p), 0xFB);
    EXPECT_EQ(errorText(), "data type in 'BusDataObject' not identically with device data type!");
    EXPECT_EQ(received("write=3"), 1) << "only the number was written";

    // p.type is still long here, which is the type of parameter 30. The call therefore passes the
    // type check and fails only when the device refuses the value.
    p.number = 30;  // read only
    EXPECT_EQ(SetParameter(kFab, &p), 0xF9);
    EXPECT_EQ(errorText(), "set service 'parameter value' fails!");

    p.number = 11;
    p.type = devsim::kTypeWord;
    addFault("drop:*@write=3");
    EXPECT_EQ(SetParameter(kFab, &p), 0xFE);
    EXPECT_EQ(errorText(), "set service 'parameter number' fails!");
    EXPECT_EQ(SetParameter(kFab, nullptr), 0xFA);
}

TEST_F(ServicesTest, SetParameterDoesNotWriteAValueWhenTheNumberWasNotTaken) {
    BusDataObject p{};
    ASSERT_EQ(GetParameter(kFab, 10, &p), 1);  // the device now works on parameter 10
    p.number = 11;
    p.type = devsim::kTypeByte;  // parameter 10's type, not 11's
    p.length = 1;
    p.value[0] = 9;
    // The device stays on parameter 10 and still reports the byte type, so the type check alone
    // would let the 9 through. Ending at the refused number is what keeps it out of parameter 10.
    addFault("refuse@write=3");
    EXPECT_EQ(SetParameter(kFab, &p), 0xFE);
    EXPECT_EQ(device().parameters.at(10).value, (std::vector<std::uint8_t>{3})) << "parameter 10 untouched";
}

TEST_F(ServicesTest, AValueOfMoreThan251BytesIsNotSent) {
    BusDataObject p{};
    ASSERT_EQ(GetParameter(kFab, 22, &p), 1);
    // Number and type still match the device, so the length, one above the limit of 251, is the
    // only reason for the failure. It is checked after the number has been written.
    p.length = 252;
    clearReceived();
    EXPECT_EQ(SetParameter(kFab, &p), 0xFE);
    EXPECT_EQ(errorText(), "length of 'BusDataObject' is too big!");
    EXPECT_EQ(received("write=3"), 1) << "the number, but no value";
    EXPECT_EQ(text(p), "Sensor");
}

TEST_F(ServicesTest, LastChangedParameter) {
    BusDataObject p{};
    EXPECT_EQ(GetLastChangedParameter(kFab, &p), 0xFFFF);
    EXPECT_EQ(errorText(), "no parameters changed");
    EXPECT_EQ(GetLastChangedParameter(kFab, nullptr), 0xFFFA);

    // The low 16 bits hold the parameter number: 0x0301000B gives 11, and 0x03010400 gives 1024,
    // which is cut to 511. The top byte 02 leads to 0xFFFC, and a zero in the second byte to
    // 0xFFF8.
    struct {
        std::uint32_t code;
        std::uint16_t result;
    } cases[] = {
        {0x0300FFFF, 0xFFF8},  // no valid entry
        {0x02010005, 0xFFFC},  // another service
        {0x03010400, 511},     // numbers above 511 read parameter 511
        {0x0301000B, 11},
    };
    for (auto c : cases) {
        onLine([&](devsim::DeviceLine& line) { line.devices[0].lastChanged = c.code; });
        EXPECT_EQ(GetLastChangedParameter(kFab, &p), c.result) << std::hex << c.code;
        // Results up to 511 are parameter numbers and the ones above are error codes, so p is
        // compared only for the former. Parameters 511 and 11 both happen to be words.
        if (c.result <= 511) {
            EXPECT_EQ(p.number, c.result);
            EXPECT_EQ(p.type, devsim::kTypeWord);
            EXPECT_EQ(device().lastChanged, 0xFFFFFFFF) << "the change was acknowledged";
        }
    }
}

TEST_F(ServicesTest, RepliesOfTheWrongLength) {
    BusDataObject p{};
    onLine([](devsim::DeviceLine& line) { line.devices[0].lastChanged = 0x0301000B; });
    addFault("short-data@read=15");
    EXPECT_EQ(GetLastChangedParameter(kFab, &p), 0xFFFD);
    EXPECT_EQ(errorText(), "invalid size (3 Bytes instead of 4 Bytes) of 'last changed service'!");
    // An incomplete answer must leave the change pending, so that it can still be asked for later.
    EXPECT_EQ(device().lastChanged, 0x0301000Bu) << "not acknowledged";

    addFault("short-data@read=61");
    EXPECT_EQ(GetTimeOutTime(kFab), 0);
    EXPECT_EQ(errorText(), "data length not correct!");

    addFault("short-data@read=1");
    EXPECT_EQ(GetNrOfParameter(kFab, 0xFF), 0xFFFD);
    EXPECT_EQ(errorText(), "get service 'number of all parameter' fails!");

    addFault("short-data@read=2");
    // A short answer gives 0xFFFC here, while a refusal of the same service gives 0xFFFD.
    EXPECT_EQ(GetAllParameter(kFab, nullptr), 0xFFFC);
    EXPECT_TRUE(errorText().starts_with("Error Code: 0x00;")) << "no message of its own: " << errorText();

    addFault("short-data@read=3");  // the type of parameter 22
    EXPECT_EQ(GetParameter(kFab, 22, &p), 0xFD);
    EXPECT_EQ(errorText(), "get service 'parameter type' fails!");
}

TEST_F(ServicesTest, LastChangedFollowsAWrittenParameter) {
    BusDataObject p{};
    p.number = 10;
    p.type = devsim::kTypeByte;
    p.length = 1;
    p.value[0] = 7;
    ASSERT_EQ(SetParameter(kFab, &p), 1);
    BusDataObject changed{};
    EXPECT_EQ(GetLastChangedParameter(kFab, &changed), 10);
    EXPECT_EQ(changed.value[0], 7);
    // The first query acknowledged the change, so the second finds nothing.
    EXPECT_EQ(GetLastChangedParameter(kFab, &changed), 0xFFFF);
}

TEST_F(ServicesTest, MemoryBlocksRoundTripForEveryType) {
    for (std::uint8_t type = 0; type <= 4; ++type) {
        BusMemoryObject out{};
        out.length = 251;
        // As 7 is odd, the 251 values differ within a block, so shifted or swapped bytes show.
        // Adding the type makes the blocks of different types differ too.
        for (int i = 0; i < 251; ++i) out.data[i] = static_cast<std::uint8_t>(i * 7 + type);
        ASSERT_EQ(SetMemory(kFab, type, 1000 + type, &out), 1) << errorText();
        BusMemoryObject in{};
        in.length = 251;
        ASSERT_EQ(GetMemory(kFab, type, 1000 + type, &in), 1) << errorText();
        EXPECT_EQ(in.length, 251);
        EXPECT_EQ(std::memcmp(in.data, out.data, 251), 0) << int(type);
    }
}

TEST_F(ServicesTest, MemoryRequestsThatAreNotSent) {
    BusMemoryObject m{};
    struct {
        std::uint8_t type, length;
        bool null;
        const char* message;
    } cases[] = {
        {0, 10, true, "'BusMemoryObject' points to NULL!"},
        {0, 0, false, "length of 'BusMemoryObject' is 0!"},
        {0, 252, false, "length of 'BusMemoryObject' is too big!"},
        {5, 10, false, ""},
    };
    for (const auto& c : cases) {
        m.length = c.length;
        clearReceived();
        EXPECT_EQ(GetMemory(kFab, c.type, 0, c.null ? nullptr : &m), 0);
        // A type above 4 is turned down with an empty text, unlike the other three cases.
        EXPECT_EQ(errorText(), c.message);
        EXPECT_EQ(received("any"), 0);
    }
}

TEST_F(ServicesTest, SetMemoryKeepsTheErrorTextOfTheCallBefore) {
    BusMemoryObject m{};
    m.length = 4;
    ASSERT_EQ(GetMemory(kFab, 5, 0, &m), 0);
    ASSERT_EQ(SwitchDeviceMode(kFab, 9), 1);
    std::string before = errorText();
    EXPECT_EQ(SetMemory(kFab, 5, 0, &m), 0);
    EXPECT_EQ(errorText(), before);
}

TEST_F(ServicesTest, MemoryFailures) {
    BusMemoryObject m{};
    m.length = 100;
    EXPECT_EQ(GetMemory(kFab, 1, 4090, &m), 0) << "beyond the device's memory";
    EXPECT_EQ(errorText(), "get service 'memory data' fails!");
    // The length is set again before each call, so that no result depends on what a failed call
    // left in it.
    m.length = 100;
    EXPECT_EQ(SetMemory(kFab, 1, 4090, &m), 0);
    EXPECT_EQ(errorText(), "set service 'memory data' fails!");
    // GetMemory announces the length with write service 33 before it reads the data, so this
    // refusal gives a text of its own.
    addFault("refuse@write=33");
    m.length = 100;
    EXPECT_EQ(GetMemory(kFab, 1, 0, &m), 0) << "the length was not taken";
    EXPECT_EQ(errorText(), "set service 'memory data length' fails!");
    EXPECT_EQ(ServiceMemoryTable(&m), 1);
}

TEST_F(ServicesTest, TimeOutIsAtLeast50Ms) {
    struct {
        // Values below 50 are raised without an error. As the stored time is then never 0, a 0
        // from GetTimeOutTime can only mean failure.
        std::uint16_t requested, stored;
    } cases[] = {{10, 50}, {0, 50}, {50, 50}, {3000, 3000}, {0xFFFF, 0xFFFF}};
    for (auto c : cases) {
        ASSERT_EQ(SetTimeOutTime(kFab, c.requested), 1);
        EXPECT_EQ(GetTimeOutTime(kFab), c.stored);
    }
    addFault("refuse@write=61");
    EXPECT_EQ(SetTimeOutTime(kFab, 100), 0);
    EXPECT_EQ(errorText(), "set service 'time-out-time' fails!");
    addFault("refuse@read=61");
    EXPECT_EQ(GetTimeOutTime(kFab), 0);
    EXPECT_EQ(errorText(), "get service 'time-out-time' fails!");
}

TEST_F(ServicesTest, NewFabNumberReplacesTheOldInTheTable) {
    ASSERT_EQ(SetNewFabNumber(kFab, 99), 1) << errorText();
    std::uint32_t table[50] = {};
    // A count of 1 shows that the entry was replaced and not added beside the old one.
    ASSERT_EQ(GetConnectedDevices(table), 1);
    EXPECT_EQ(table[0], 99u);
    EXPECT_EQ(device().fab, 99u);
    EXPECT_EQ(SwitchDeviceMode(99, 1), 1);
    EXPECT_EQ(SetNewFabNumber(kFab, 5), 0) << "the old number is gone";
    EXPECT_EQ(errorText(), "set service 'set FAB number' fails!");
}

TEST_F(ServicesTest, LockService) {
    EXPECT_EQ(SetLockService(kFab, 0xFF), 1);
    EXPECT_EQ(device().lock, 0xFF);
    EXPECT_EQ(SetLockService(kFab, 0x00), 1);
    EXPECT_EQ(device().lock, 0x00);
    EXPECT_EQ(SetLockService(kFab + 1, 0xFF), 0);
    EXPECT_EQ(errorText(), "error could not specified!");
}

}  // namespace
}  // namespace lc::test
