// SPDX-License-Identifier: GPL-3.0-or-later
// The handheld's flash file system over a fake bus: the input is the flash
// memory with the directory table at its start. Any directory and any block
// chains are read without going outside the caller's buffer; a read never
// reports more bytes than asked for.
#include <vector>

#include "devstore/reader/flash_reader.h"
#include "fuzz/require.h"
#include "tests/support/fake_bus.h"
#include "tests/support/fake_flash.h"
#include "tests/support/fake_host.h"

namespace {

namespace ds = lc::devstore;
constexpr std::uint32_t kFab = 4711;
constexpr std::size_t kLargestRead = 300000;  // above the largest recording

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    ds::test::FakeBus bus;
    ds::test::FakeHost host;
    ds::MessageLog log;
    ds::DeviceList devices;
    host.log = &log;
    ds::test::FakeDevice device = ds::test::handheld(kFab, ds::test::FlashBuilder());
    device.parameters[ds::FlashReader::kDirectoryParameter] = {0, 0, 0, 0};
    device.flash.assign(data, data + size);
    bus.ports[1] = {device};
    bus.StartCommunication(3000);
    devices.count = bus.GetConnectedDevices(devices.fab.data());

    ds::FlashReader reader(bus, host, log, devices);
    if (reader.DeviceIdentify() == ds::FlashReader::kNoDevice || !reader.ReadDirectory()) return 0;
    static std::vector<std::uint8_t> buffer(kLargestRead);
    for (std::size_t i = 0; i < reader.recordCount() && i < ds::kDirectoryRecords; ++i) {
        const std::string name = reader.record(i).fileName();
        if (!reader.OpenFile(name.c_str())) continue;
        const std::uint32_t length = std::min<std::uint32_t>(reader.record(i).fileSize(), kLargestRead);
        const std::int32_t got = reader.ReadFile(buffer.data(), length);
        lc::fuzz::require(got <= std::int32_t(length));
        reader.CloseFile();
    }
    return 0;
}
