// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/acq/fake_board.h"

namespace lc::test {
namespace {

int32_t fakeAInScan(int32_t, int32_t lowChan, int32_t highChan, int32_t count, int32_t* rate, int32_t range,
                    void* memHandle, int32_t options) {
    FakeBoard& f = FakeBoard::instance();
    // The rate is recorded as asked for; the fake never writes an adjusted rate back.
    f.scanCalls.push_back({lowChan, highChan, count, *rate, range, options});
    const int32_t result = f.scanResult(*rate);
    auto* values = static_cast<uint16_t*>(memHandle);
    // The buffer is filled at once, even when the call reports an error, and a failed scan still
    // uses up its script entry. With neither script nor fill the buffer keeps its old contents.
    if (!f.scans.empty()) {
        f.scans.front()(values, count);
        f.scans.pop_front();
    } else if (f.fill) {
        f.fill(values, count);
    }
    f.pollsLeft = f.busyPolls;
    return result;
}

int32_t fakeGetStatus(int32_t, int16_t* status, int32_t* count, int32_t* index) {
    FakeBoard& f = FakeBoard::instance();
    ++f.polls;
    // An error returns before the outputs are written. Otherwise busyPolls = 2 makes two polls
    // report 1 and the third 0; each scan reloads that count.
    if (f.statusResult != 0) return f.statusResult;
    if (f.neverFinishes || f.pollsLeft > 0) {
        if (f.pollsLeft > 0) --f.pollsLeft;
        *status = 1;
    } else {
        *status = 0;
    }
    *count = *index = 0;
    return 0;
}

int32_t fakeStopBackground(int32_t) {
    ++FakeBoard::instance().stops;
    return 0;
}

int32_t fakeDConfigPort(int32_t, int32_t port, int32_t) {
    FakeBoard::instance().configuredPorts.push_back(port);
    return 0;
}

int32_t fakeDBitOut(int32_t, int32_t port, int32_t bit, uint16_t value) {
    FakeBoard::instance().bitWrites.push_back({port, bit, value});
    return 0;
}

}  // namespace

FakeBoard& FakeBoard::instance() {
    static FakeBoard board;
    return board;
}

CbEntryPoints FakeBoard::install() {
    // The single object is assigned over, so references to it stay valid, but scripts set before
    // this call are lost.
    instance() = FakeBoard{};
    CbEntryPoints cb;
    cb.pcbAInScan = fakeAInScan;
    cb.pcbGetStatus = fakeGetStatus;
    cb.pcbStopBackground = fakeStopBackground;
    cb.pcbDConfigPort = fakeDConfigPort;
    cb.pcbDBitOut = fakeDBitOut;
    return cb;
}

FakeBoard::Fill repeatingPairs(std::vector<int32_t> yellow, std::vector<int32_t> green) {
    return [yellow, green](uint16_t* values, int32_t count) {
        // Yellow takes the even positions and green the odd ones; a sample of -1000 is stored as
        // 1048. The patterns must not be empty, because their size is the divisor of the modulo.
        // An odd last value is left untouched.
        for (int32_t j = 0; j + 1 < count; j += 2) {
            const std::size_t pair = std::size_t(j / 2);
            values[j] = uint16_t(yellow[pair % yellow.size()] + 2048);
            values[j + 1] = uint16_t(green[pair % green.size()] + 2048);
        }
    };
}

}  // namespace lc::test
