// SPDX-License-Identifier: GPL-3.0-or-later
// Reply frames of the device bus over a line in memory whose far end
// answers every request the library sends with the next reply of the
// input, on a clock that only the library's waits move on. The library
// decodes any replies without reading or writing outside its buffers and
// never reports more data than a frame holds.
//
// Input: the call to make (first byte), then replies, each as
// [flags][length][length bytes]. A reply is sent
// with the length the frame's own header asks for (padded with zeros);
// flags bit 0 sets a correct check byte. Requests beyond the input are
// refused by the device at once.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "devbus/drv_bus.h"
#include "fuzz/memory_bus_line.h"
#include "fuzz/require.h"

namespace {

constexpr std::uint32_t kFab = 4711;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The handle record goes into a folder of the harness's own.
    const auto config = std::filesystem::temp_directory_path() / ("leakcorr-bus-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(config);
    ::setenv("LEAKCORR_CONFIG_DIR", config.c_str(), 1);
    SetCommPort(1);
    SetBaudRate(115200);
    EchoMode(0xFF);
    StartCommunication(3000);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    lc::fuzz::busReplies().setReplies(data + 1, size - 1);
    uint32_t devices[50] = {kFab};
    BusDataObject parameter{};
    BusMemoryObject memory{};
    switch (data[0] % 6) {
        case 0: ActivateCommand(kFab); break;
        case 1: GetDeviceMode(kFab); break;
        case 2:
            if (GetParameter(kFab, 22, &parameter) == 1) lc::fuzz::require(parameter.length <= 251);
            break;
        case 3:
            memory.length = 251;
            if (GetMemory(kFab, 2, 0x3C960, &memory) == 1) lc::fuzz::require(memory.length <= 251);
            break;
        case 4: GetTimeOutTime(kFab); break;
        case 5:
            SearchForNewDevices(devices, 1, 49);
            lc::fuzz::require(GetConnectedDevices(devices) <= 50);
            break;
    }
    lc::fuzz::busReplies().setReplies(nullptr, 0);
    return 0;
}
