// SPDX-License-Identifier: GPL-3.0-or-later
#include "devbus/src/link.h"

#include "devbus/src/bus_state.h"
#include "devbus/src/crc16_kermit.h"
#include "devbus/src/little_endian.h"
#include "devbus/src/settings.h"
#include "devbus/src/timing.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace lc::bus {
namespace {

// Builds request frames, exchanges them over the one serial port and turns each outcome into
// status bits, where 0 means success. ExchangeFrame makes a single round trip; the poll, activate,
// read and write functions prepare its frame and decide on retries. They share the port, echo
// switch and error text in state(), so each completed exchange replaces the text of the one
// before. OpenCommPort must have succeeded first, otherwise exchanges return TS_COMM.
constexpr std::uint8_t kPollByte = 0x00;
constexpr std::uint8_t kActivateByte = 0x80;
constexpr std::uint8_t kServiceByte = 0xAA;
constexpr std::uint8_t kServiceReply = 0x55;
constexpr std::uint8_t kPollReply = 0xFF;
constexpr std::uint8_t kStatusRefused = 0x40;
constexpr std::uint8_t kStatusBusy = 0x20;
// Added to the service code in a request; kStatusRefused has the same value but is compared with
// the status byte of a reply.
constexpr std::uint8_t kWriteBit = 0x40;

constexpr std::uint32_t kShortModeLimitMs = 20;
constexpr int kExchangePriority = -10;  // nice value while an exchange runs

// Each step up stands for a doubled rate from 19200 on. 57600 and any unlisted rate give 2.
int baudIndex(std::uint32_t baud) {
    switch (baud) {
        case 19200: return 0;
        case 38400: return 1;
        case 115200: return 3;
        default: return 2;
    }
}

std::uint32_t timeLimitMs(bool shortMode, std::size_t expected, std::uint32_t baud) {
    if (shortMode) return kShortModeLimitMs;
    // Allows 2 ms per expected byte at 19200 baud, halved for each doubling, plus 50 ms. For 100
    // bytes at 57600 this is (200 >> 2) + 50 = 100 ms.
    return static_cast<std::uint32_t>(((2 * expected) >> baudIndex(baud)) + 50);
}

// Raising the priority is best effort: without the right to it the exchange
// runs at the priority it has.
class PriorityBoost {
public:
    PriorityBoost() {
        // getpriority can return -1 as a valid nice value, so only errno, cleared beforehand,
        // tells a failure.
        errno = 0;
        int current = ::getpriority(PRIO_PROCESS, 0);
        if (errno == 0) {
            previous_ = current;
            // A lower nice value means a higher priority. A process already at -10 or below is
            // left alone, and the destructor restores only what was changed here.
            raised_ = current > kExchangePriority && ::setpriority(PRIO_PROCESS, 0, kExchangePriority) == 0;
        }
    }
    ~PriorityBoost() {
        if (raised_) ::setpriority(PRIO_PROCESS, 0, previous_);
    }
    PriorityBoost(const PriorityBoost&) = delete;
    PriorityBoost& operator=(const PriorityBoost&) = delete;

private:
    int previous_ = 0;
    bool raised_ = false;
};

// A reply cut short ends in the time-out with a last byte that is no check
// byte; it is retried as a lost reply is.
bool lostOrCut(TransferStatus status) { return status == TS_TIMEOUT || status == (TS_TIMEOUT | TS_CHECK); }

// The bytes listed include the echo. Each takes five characters, and the list stops at the first
// that no longer fits, so no byte is shown in part.
void writeTrace(TransferStatus status, std::size_t echoCount, std::size_t replyLength, const std::uint8_t* received,
                std::size_t receivedCount) {
    ErrorText& text = state().errorText;
    text.set("Error Code: 0x%02X; Send = %d; Received = %d; Data: ", status, static_cast<int>(echoCount),
             static_cast<int>(replyLength));
    char item[8];
    for (std::size_t i = 0; i < receivedCount; ++i) {
        std::snprintf(item, sizeof item, "0x%02X ", received[i]);
        if (!text.appendIfFits(item)) break;
    }
}

// Retries a service exchange: time-outs and check errors up to 4 attempts,
// a busy device up to 10, one counter for both.
template <typename Exchange>
TransferStatus withServiceRetries(Exchange exchange) {
    TransferStatus status = 0;
    int attempts = 0;
    for (;;) {
        status = exchange();
        waitMs(3);
        ++attempts;
        // The shared counter means that after four time-outs the exchange ends, while a busy reply
        // on the fourth attempt still leads to a fifth. A refusal alone is returned at once.
        bool transient = (status & (TS_TIMEOUT | TS_CHECK)) && attempts < 4;
        bool busy = (status & TS_BUSY) && attempts < 10;
        if (!transient && !busy) return status;
    }
}

// Lays out the start byte, four bytes of device number, code, sub-code, a count, then the optional
// address and the data. The count covers address and data: an address with 10 data bytes gives 14
// and a frame of 22. The check byte is added by ExchangeFrame, so the buffer needs one byte more.
std::size_t buildServiceRequest(std::uint8_t* frame, std::uint32_t fab, std::uint8_t code, std::uint8_t subCode,
                                std::uint32_t address, const std::uint8_t* data, std::uint8_t length) {
    frame[0] = kServiceByte;
    putU32(frame + 1, fab);
    frame[5] = code;
    frame[6] = subCode;
    std::size_t at = 8;
    if (address != kNoAddress) {
        putU32(frame + 8, address);
        at = 12;
    }
    frame[7] = static_cast<std::uint8_t>(at - 8 + length);
    if (length) std::memcpy(frame + at, data, length);
    return at + length;
}

}  // namespace

bool OpenCommPort() {
    BusState& s = state();
    if (s.port.isOpen()) {
        s.errorText.set("comm port already opened! Try to close it.");
        return false;
    }
    int error = 0;
    switch (s.port.open(portPath(s.portNumber), s.baudRate, &error)) {
        case SerialPort::OpenResult::ok: return true;
        case SerialPort::OpenResult::notAvailable: s.errorText.set("comm port not available!"); break;
        case SerialPort::OpenResult::cannotRead:
            s.errorText.set("cannot build new DCB! ErrorCode: 0x%X", static_cast<unsigned>(error));
            break;
        case SerialPort::OpenResult::cannotApply:
            s.errorText.set("Set of new DCB fails! ErrorCode: 0x%X", static_cast<unsigned>(error));
            break;
    }
    return false;
}

TransferStatus ExchangeFrame(std::uint8_t* request, std::uint16_t length, std::uint8_t* reply,
                             std::uint16_t* replyLength) {
    BusState& s = state();
    *replyLength = 0;
    if (!s.port.isOpen()) return TS_COMM;
    if (length > kMaxRequest) return TS_WRITE;  // cannot be framed; never sent

    const bool shortMode = request[0] == kPollByte || request[0] == kActivateByte;
    request[length] = FrameCheck(request, length);
    TransferStatus status = 0;
    bool lineErrors = false;

    waitMs(1);
    s.port.purge();
    std::uint8_t received[kMaxRequest + 1 + kMaxReply];
    std::size_t receivedCount = 0;
    std::size_t echoCount = 0;
    std::size_t expected = 0;
    std::uint32_t start = 0;
    std::uint32_t now = 0;
    {
        PriorityBoost boost;
        const std::size_t frameBytes = std::size_t(length) + 1;
        if (!s.port.write(request, frameBytes)) status |= TS_WRITE;
        echoCount = (s.echoFlag == 0xFF) ? 0 : frameBytes;
        expected = 6 + echoCount;
        const std::size_t capacity = echoCount + kMaxReply;

        start = s.exchangeClock(true);
        for (;;) {
            std::size_t waiting = 0;
            bool errorsNow = false;
            if (!s.port.queryStatus(&waiting, &errorsNow)) {
                waiting = 0;
                status |= TS_COMM;
            }
            lineErrors = lineErrors || errorsNow;
            if (waiting > 0 && receivedCount < capacity) {
                std::size_t want = std::min(waiting, capacity - receivedCount);
                long got = s.port.read(received + receivedCount, want);
                if (got < 0)
                    status |= TS_READ;
                else
                    receivedCount += static_cast<std::size_t>(got);
            }
            if (receivedCount > echoCount && received[echoCount] == kServiceReply) {
                expected = (receivedCount < echoCount + 7) ? echoCount + 8 : echoCount + 8 + received[echoCount + 6];
            }
            now = s.exchangeClock(false);
            if (receivedCount >= expected) break;
            std::uint32_t limit = timeLimitMs(shortMode, expected, s.baudRate);
            std::uint32_t elapsed = elapsedMs(start, now);
            if (elapsed >= limit) break;
            // Wait on the descriptor rather than spin; bytes wake it at once.
            s.port.waitReadable(static_cast<int>(limit - elapsed));
        }
    }

    std::size_t replyCount = receivedCount > echoCount ? receivedCount - echoCount : 0;
    std::memcpy(reply, received + echoCount, replyCount);
    *replyLength = static_cast<std::uint16_t>(replyCount);

    std::uint32_t elapsed = elapsedMs(start, now);
    if (elapsed >= timeLimitMs(shortMode, expected, s.baudRate)) status |= TS_TIMEOUT;
    if (replyCount > 0 && reply[replyCount - 1] != FrameCheck(reply, replyCount - 1)) status |= TS_CHECK;
    if (replyCount >= 6 && reply[0] == kServiceReply) {
        if (reply[5] == kStatusRefused) status |= TS_REFUSED;
        if (reply[5] == kStatusBusy) status |= TS_BUSY;
    }
    if (lineErrors) status |= TS_COMM;

    writeTrace(status, echoCount, replyCount, received, receivedCount);
    if (s.debugLog.isOpen())
        s.debugLog.print("Send/Receive time: %dms - %s\n", static_cast<int>(elapsed), s.errorText.c_str());
    return status;
}

bool PollNewDevice(std::uint32_t* fab) {
    *fab = 0;
    std::uint8_t request[2] = {kPollByte, 0};
    std::uint8_t reply[kMaxReply];
    std::uint16_t replyLength = 0;
    TransferStatus status = 0;
    int attempts = 0;
    for (;;) {
        waitMs(5);
        status = ExchangeFrame(request, 1, reply, &replyLength);
        waitMs(5);
        ++attempts;
        if (lostOrCut(status) && attempts < 2) continue;
        // Only a pure check error gets up to 8 attempts; a lost or cut reply gets 2.
        if (status == TS_CHECK && attempts < 8) continue;
        break;
    }
    // The device number is taken only from a faultless six-byte reply; in all other cases *fab
    // stays 0.
    if (status != 0 || replyLength != 6 || reply[0] != kPollReply) return false;
    *fab = getU32(reply + 1);
    return true;
}

TransferStatus ActivateDevice(std::uint32_t fab) {
    // The start byte, four bytes of device number and a place for the check byte.
    std::uint8_t request[6] = {kActivateByte};
    putU32(request + 1, fab);
    std::uint8_t reply[kMaxReply];
    std::uint16_t replyLength = 0;
    TransferStatus status = 0;
    int attempts = 0;
    for (;;) {
        status = ExchangeFrame(request, 5, reply, &replyLength);
        waitMs(3);
        ++attempts;
        if ((lostOrCut(status) || status == TS_CHECK) && attempts < 2) continue;
        return status;
    }
}

TransferStatus WriteService(std::uint32_t fab, std::uint8_t service, std::uint8_t subCode, std::uint32_t address,
                            const std::uint8_t* data, std::uint8_t length) {
    if (length > kMaxServiceData) return TS_WRITE;
    std::uint8_t request[kMaxRequest + 1];
    std::size_t frameLength = buildServiceRequest(request, fab, static_cast<std::uint8_t>(service + kWriteBit), subCode,
                                                  address, data, length);
    std::uint8_t reply[kMaxReply];
    std::uint16_t replyLength = 0;
    return withServiceRetries(
        [&] { return ExchangeFrame(request, static_cast<std::uint16_t>(frameLength), reply, &replyLength); });
}

bool ReadService(std::uint32_t fab, std::uint8_t service, std::uint8_t subCode, std::uint32_t address,
                 std::uint8_t* data, std::uint8_t* length) {
    *length = 0;
    std::uint8_t request[kMaxRequest + 1];
    std::size_t frameLength = buildServiceRequest(request, fab, service, subCode, address, nullptr, 0);
    std::uint8_t reply[kMaxReply];
    std::uint16_t replyLength = 0;
    TransferStatus status = withServiceRetries(
        [&] { return ExchangeFrame(request, static_cast<std::uint16_t>(frameLength), reply, &replyLength); });
    // The reply must name the device that was asked; an answer from another one is dropped.
    if (status != 0 || replyLength < 8 || reply[0] != kServiceReply || getU32(reply + 1) != fab) return false;
    std::uint8_t n = reply[6];
    // The count must fit the caller's buffer and the bytes received: seven ahead of the data and
    // the check byte after it, so 4 data bytes need a reply of 12.
    if (n > kMaxServiceData || replyLength < std::size_t(n) + 8) return false;
    std::memcpy(data, reply + 7, n);
    *length = n;
    return true;
}

}  // namespace lc::bus
