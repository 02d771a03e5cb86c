// Reply frames of the device bus over a fake serial port: a pseudo-terminal
// whose other end answers every request the library sends with the next
// reply of the input. The library decodes any replies without reading or
// writing outside its buffers and never reports more data than a frame holds.
//
// Input: the call to make (first byte), then replies, each as
// [flags][length][length bytes]. A reply is sent
// with the length the frame's own header asks for (padded with zeros), so no
// exchange waits for a time-out; flags bit 0 sets a correct check byte.
// Requests beyond the input are refused by the device at once.
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "devbus/drv_bus.h"
#include "devbus/src/crc16_kermit.h"

namespace {

constexpr std::uint8_t kServiceReply = 0x55;
constexpr std::uint8_t kRefused = 0x40;
constexpr std::uint32_t kFab = 4711;

class FakeLine {
public:
    void start() {
        char name[256];
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) std::abort();
        const auto config = std::filesystem::temp_directory_path() / ("leakcorr-bus-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(config);
        std::ofstream(config / "drv_bus.ini") << "[Ports]\nCOM1=" << name << "\n";
        ::setenv("LEAKCORR_CONFIG_DIR", config.c_str(), 1);
        std::thread([this] { answer(); }).detach();
    }

    void setReplies(const std::uint8_t* data, std::size_t size) {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_.clear();
        for (std::size_t at = 0; at + 2 <= size;) {
            const std::uint8_t flags = data[at], length = data[at + 1];
            at += 2;
            std::vector<std::uint8_t> r(data + at, data + std::min(size, at + length));
            at += length;
            replies_.push_back(frame(std::move(r), flags & 1));
        }
    }

private:
    // The length ExchangeFrame waits for: 8 + data bytes of a service reply, else 6.
    static std::vector<std::uint8_t> frame(std::vector<std::uint8_t> r, bool check) {
        std::size_t want = 6;
        if (!r.empty() && r[0] == kServiceReply) want = 8 + (r.size() > 6 ? r[6] : 0);
        r.resize(std::max(want, r.size()), 0);
        if (r[0] == kServiceReply) r.resize(want);
        if (check) r.back() = lc::bus::FrameCheck(r.data(), r.size() - 1);
        return r;
    }

    static std::vector<std::uint8_t> refusal(const std::uint8_t* request, std::size_t n) {
        std::vector<std::uint8_t> r{kServiceReply, 0, 0, 0, 0, kRefused, 0, 0};
        if (n >= 5) std::memcpy(r.data() + 1, request + 1, 4);
        r.back() = lc::bus::FrameCheck(r.data(), r.size() - 1);
        return r;
    }

    void answer() {
        std::uint8_t request[512];
        for (;;) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, -1) <= 0) continue;
            const ssize_t n = ::read(master_, request, sizeof request);
            if (n <= 0) {
                ::usleep(1000);
                continue;
            }
            std::vector<std::uint8_t> reply;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (!replies_.empty()) {
                    reply = std::move(replies_.front());
                    replies_.pop_front();
                }
            }
            if (reply.empty()) reply = refusal(request, std::size_t(n));
            if (::write(master_, reply.data(), reply.size()) < 0) continue;
        }
    }

    int master_ = -1, slave_ = -1;
    std::mutex mutex_;
    std::deque<std::vector<std::uint8_t>> replies_;
};

FakeLine line;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    line.start();
    SetCommPort(1);
    SetBaudRate(115200);
    EchoMode(0xFF);
    StartCommunication(3000);
    return 0;
}

// One call per input, chosen by its first byte: each exchange keeps the
// library's own waits, so fewer calls make more inputs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    line.setReplies(data + 1, size - 1);
    uint32_t devices[50] = {kFab};
    BusDataObject parameter{};
    BusMemoryObject memory{};
    switch (data[0] % 6) {
        case 0: ActivateCommand(kFab); break;
        case 1: GetDeviceMode(kFab); break;
        case 2:
            if (GetParameter(kFab, 22, &parameter) == 1 && parameter.length > 251) __builtin_trap();
            break;
        case 3:
            memory.length = 251;
            if (GetMemory(kFab, 2, 0x3C960, &memory) == 1 && memory.length > 251) __builtin_trap();
            break;
        case 4: GetTimeOutTime(kFab); break;
        case 5:
            SearchForNewDevices(devices, 1, 49);
            if (GetConnectedDevices(devices) > 50) __builtin_trap();
            break;
    }
    line.setReplies(nullptr, 0);
    return 0;
}
