// SPDX-License-Identifier: GPL-3.0-or-later
// One request/reply exchange on the line: echo, retries, time-outs, check
// bytes, busy and refused devices, bad replies, and the trace it leaves.
#include "tests/devbus/bus_fixture.h"

#include "devbus/src/crc16_kermit.h"
#include "tools/devsim/faults.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace lc::test {
namespace {

constexpr std::uint32_t kFab = 4711;
constexpr std::uint8_t kModeService = 16;

class ExchangeTest : public BusTest {};

std::string hexItems(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    char item[8];
    for (std::uint8_t b : bytes) {
        std::snprintf(item, sizeof item, "0x%02X ", b);
        out += item;
    }
    return out;
}

TEST_F(ExchangeTest, EchoedRequestPrecedesTheReplyInTheTrace) {
    startWith(lineWith({kFab}), 1);
    ASSERT_EQ(GetDeviceMode(kFab), 0);
    std::vector<std::uint8_t> request = {0xAA, 0x67, 0x12, 0x00, 0x00, kModeService, 0x00, 0x00};
    request.push_back(bus::FrameCheck(request.data(), request.size()));
    std::vector<std::uint8_t> reply = {0x55, 0x67, 0x12, 0x00, 0x00, 0x00, 0x01, 0x00};
    reply.push_back(bus::FrameCheck(reply.data(), reply.size()));
    // 9 bytes out and echoed, 9 back; the data list the echo first.
    EXPECT_EQ(errorText(), "Error Code: 0x00; Send = 9; Received = 9; Data: " + hexItems(request) + hexItems(reply));
}

TEST_F(ExchangeTest, WithoutEchoTheReplyStartsAtTheFirstByte) {
    devsim::DeviceLine line = lineWith({kFab});
    line.echo = false;
    serve(std::move(line));
    EchoMode(0xFF);
    ASSERT_EQ(StartCommunication(1000), 1) << errorText();
    ASSERT_EQ(SwitchDeviceMode(kFab, 1), 1);
    EXPECT_EQ(GetDeviceMode(kFab), 1);
    EXPECT_TRUE(errorText().starts_with("Error Code: 0x00; Send = 0; Received = 9; Data: 0x55 ")) << errorText();
}

TEST_F(ExchangeTest, ALineThatDoesNotEchoAsExpectedFindsNoDevice) {
    devsim::DeviceLine line = lineWith({kFab});
    line.echo = false;
    serve(std::move(line));
    EXPECT_EQ(StartCommunication(1000), 0);
}

TEST_F(ExchangeTest, EchoModeKeepsOnlyTheTwoFlagValues) {
    EXPECT_EQ(EchoMode(0xFF), 0xFF);
    EXPECT_EQ(EchoMode(0x01), 0x00);
    EXPECT_EQ(EchoMode(0xFF), 0xFF);
    EXPECT_EQ(EchoMode(0x00), 0x00);
}

struct RetryCase {
    const char* fault;
    bool succeeds;
    std::size_t attempts;
};

class ServiceRetryTest : public BusTest, public ::testing::WithParamInterface<RetryCase> {};

// A read of the device mode under faults of its replies: how often it is
// asked and whether it gets through.
TEST_P(ServiceRetryTest, ReadIsRetriedAsItsStatusAllows) {
    const RetryCase& c = GetParam();
    startWith(lineWith({kFab}), 1);
    ASSERT_EQ(SwitchDeviceMode(kFab, 1), 1);
    addFault(std::string(c.fault) + "@read=16");
    clearReceived();
    std::uint8_t mode = GetDeviceMode(kFab);
    EXPECT_EQ(mode, c.succeeds ? 1 : 0xFD) << errorText();
    EXPECT_EQ(received("read=16"), c.attempts);
    if (!c.succeeds) {
        EXPECT_EQ(errorText(), "get service 'get device mode' fails!");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ServiceRetryTest,
    ::testing::Values(RetryCase{"drop:3", true, 4},                                     // time-outs: 4 attempts in all
                      RetryCase{"drop:4", false, 4}, RetryCase{"corrupt:3", true, 4},   // check errors: likewise
                      RetryCase{"corrupt:*", false, 4}, RetryCase{"busy:9", true, 10},  // busy: 10 attempts in all
                      RetryCase{"busy:*", false, 10}, RetryCase{"refuse", false, 1},    // refused: at once
                      RetryCase{"wrong-fab", false, 1},                                 // another device answered
                      RetryCase{"bad-length", false, 1},  // 252 data bytes are not accepted
                      RetryCase{"garbage", true, 2},      // noise before the reply: check error, retried
                      RetryCase{"stall=300", true, 2},    // stops after 6 bytes: awaited to the limit
                      RetryCase{"truncate=1", true, 2},   // one byte short: time-out
                      RetryCase{"late=10", true, 1}));    // late but within the limit

TEST_F(ExchangeTest, BusyAndTimeOutShareOneAttemptCounterForWrites) {
    startWith(lineWith({kFab}), 1);
    // Two time-outs, then busy: the busy replies count on from attempt 3.
    addFault("drop:2@write=16");
    addFault("busy:*@write=16");
    EXPECT_EQ(SwitchDeviceMode(kFab, 1), 0);
    EXPECT_EQ(received("write=16"), 10);
}

// A machine too loaded to run the emulated device in time must not make its
// replies late: the reply windows are measured on the line's own time. The
// server is held up for ten poll windows and for four service windows.
TEST_F(ExchangeTest, AServerHeldUpByTheMachineStillAnswersInTime) {
    serve(lineWith({kFab}));
    ASSERT_EQ(StartCommunication(1000), 1) << errorText();
    const std::size_t polls = received("poll");  // of a start on a line in time
    StopCommunication();
    clearReceived();
    std::thread poll = holdUpServer(200);
    EXPECT_EQ(StartCommunication(1000), 1) << errorText();
    poll.join();
    EXPECT_EQ(received("poll"), polls);

    ASSERT_EQ(SwitchDeviceMode(kFab, 1), 1);
    clearReceived();
    std::thread service = holdUpServer(200);
    EXPECT_EQ(GetDeviceMode(kFab), 1) << errorText();
    service.join();
    EXPECT_EQ(received("read=16"), 1);
}

TEST_F(ExchangeTest, AnUnansweredPollIsATimeOutWithoutCheckErrorAfterTwoAttempts) {
    serve(lineWith({}));
    EXPECT_EQ(StartCommunication(1000), 0);
    // Only the echo came back: no reply bytes, so no check error either.
    EXPECT_EQ(errorText(), "Error Code: 0x02; Send = 2; Received = 0; Data: 0x00 0x00 ");
    EXPECT_EQ(received("poll"), 2);
}

struct PollCase {
    const char* fault;
    std::size_t polls;
};

class BadPollReplyTest : public BusTest, public ::testing::WithParamInterface<PollCase> {};

TEST_P(BadPollReplyTest, IsNotTakenForADevice) {
    devsim::DeviceLine line = lineWith({kFab});
    devsim::Fault fault;
    std::string error;
    ASSERT_TRUE(devsim::parseFault(std::string(GetParam().fault) + ":*@poll", &fault, &error)) << error;
    line.addFault(fault);
    serve(std::move(line));
    EXPECT_EQ(StartCommunication(1000), 0);
    EXPECT_EQ(received("poll"), GetParam().polls);
    EXPECT_EQ(received("activate"), 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, BadPollReplyTest,
                         ::testing::Values(PollCase{"truncate=1", 2},  // 5 bytes: cut, retried as lost
                                           PollCase{"truncate=6", 2},  // echo only: time-out, 2 attempts
                                           PollCase{"extra-byte", 1},  // 7 bytes: wrong size
                                           PollCase{"corrupt", 8},     // check errors: 8 attempts
                                           PollCase{"drop", 2}));

TEST_F(ExchangeTest, APollAnsweredOnTheSecondAttemptFindsTheDevice) {
    devsim::DeviceLine line = lineWith({kFab});
    devsim::Fault fault;
    std::string error;
    ASSERT_TRUE(devsim::parseFault("drop@poll", &fault, &error));
    line.addFault(fault);
    serve(std::move(line));
    EXPECT_EQ(StartCommunication(1000), 1);
}

TEST_F(ExchangeTest, TraceListsBytesOnlyWithin254Characters) {
    startWith(lineWith({kFab}), 1);
    BusMemoryObject block{};
    block.length = 60;
    ASSERT_EQ(GetMemory(kFab, 0, 0, &block), 1) << errorText();
    EXPECT_EQ(block.length, 60);
    // 13 bytes of echo and 68 of reply: far more than the text holds.
    std::string trace = errorText();
    const std::string head = "Error Code: 0x00; Send = 13; Received = 68; Data: ";
    ASSERT_TRUE(trace.starts_with(head)) << trace;
    std::size_t items = (254 - head.size()) / 5;
    EXPECT_EQ(trace.size(), head.size() + 5 * items);
    for (std::size_t at = head.size(); at < trace.size(); at += 5) {
        EXPECT_EQ(trace.substr(at, 2), "0x") << at;
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(trace[at + 2])) &&
                    std::isxdigit(static_cast<unsigned char>(trace[at + 3])));
        EXPECT_EQ(trace[at + 4], ' ');
    }
}

TEST_F(ExchangeTest, RepliesLongerThanTheReceiveBufferAreCutAndDoNotOverrun) {
    startWith(lineWith({kFab}), 1);
    ASSERT_EQ(SwitchDeviceMode(kFab, 1), 1);
    addFault("overlong=600:*@read=16");
    std::uint8_t mode = GetDeviceMode(kFab);
    // Whether the frame is taken before the tail arrives depends on the
    // driver; either the right mode or a clean failure.
    EXPECT_TRUE(mode == 1 || mode == 0xFD) << int(mode);
    EXPECT_LE(errorText().size(), 254u);
}

TEST_F(ExchangeTest, ServicesOnAClosedPortFailWithoutSending) {
    EXPECT_EQ(GetDeviceMode(kFab), 0xFD);
    EXPECT_EQ(errorText(), "get service 'get device mode' fails!");
    EXPECT_EQ(SetLockService(kFab, 0xFF), 0);
    EXPECT_EQ(errorText(), "error could not specified!");
    EXPECT_EQ(ActivateCommand(kFab), 0);
    EXPECT_EQ(errorText(), "") << "a closed port is not a removed device";
}

}  // namespace
}  // namespace lc::test
