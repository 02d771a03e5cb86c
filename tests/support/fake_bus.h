// SPDX-License-Identifier: GPL-3.0-or-later
// A bus with handheld devices in memory, for tests of the flash reader and
// the library without a serial line. Each port holds its own devices; a
// device has a name, a mode, parameters and a flash memory image.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "devstore/reader/flash_bus.h"

namespace lc::devstore::test {

struct FakeDevice {
    std::uint32_t fab = 0;
    std::uint8_t mode = 0;
    bool answers = true;  // ActivateCommand succeeds
    std::map<std::uint16_t, std::vector<std::uint8_t>> parameters;
    std::vector<std::uint8_t> flash;  // memory from address 0; reads beyond it fail
    std::uint8_t memoryType = 2;      // the only type that reads

    void setName(const std::string& name) {
        std::vector<std::uint8_t> v(name.begin(), name.end());
        v.push_back(0);
        parameters[22] = v;
    }
};

class FakeBus : public FlashBus {
public:
    std::map<std::uint8_t, std::vector<FakeDevice>> ports;  // port number -> devices
    std::uint8_t selectedPort = 1;
    bool open = false;
    std::vector<std::uint32_t> table;  // devices the bus library knows
    std::vector<std::string> calls;    // every call, by name
    std::string errorText;

    // Memory reads at these addresses fail this many times.
    std::map<std::uint32_t, int> failReadsAt;
    int failAllReads = 0;  // the next n memory reads fail
    int shortReads = 0;    // the next n memory reads answer one byte less
    std::size_t memoryReads = 0;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> readLog;  // address and length of each memory read
    std::vector<std::uint16_t> timeOuts;                          // every SetTimeOutTime value
    std::uint8_t searchResult = 0;                                // what SearchForNewDevices returns
    std::uint8_t startResult = 0xFF;                              // 0xFF: the count of devices
    int lostSearches = 0;  // the next n StartCommunication calls hear no device (their replies are lost)

    std::vector<FakeDevice>& devices() { return ports[selectedPort]; }
    FakeDevice* find(std::uint32_t fab) {
        for (auto& d : devices())
            if (d.fab == fab) return &d;
        return nullptr;
    }
    std::size_t count(const std::string& name) const {
        std::size_t n = 0;
        for (const auto& c : calls) n += c == name;
        return n;
    }

    std::uint8_t SetDebugMode(std::uint8_t) override { return note("SetDebugMode", 1); }
    std::uint8_t SetTimeOutTime(std::uint32_t fab, std::uint16_t ms) override {
        timeOuts.push_back(ms);
        return note("SetTimeOutTime", open && find(fab) ? 1 : 0);
    }
    std::uint8_t StartCommunication(std::uint16_t) override {
        calls.push_back("StartCommunication");
        if (ports.find(selectedPort) == ports.end()) return 0xFF;
        open = true;
        table.clear();
        const bool lost = lostSearches > 0 && lostSearches--;
        for (auto& d : devices())
            if (d.answers && !lost) table.push_back(d.fab);
        return startResult == 0xFF ? std::uint8_t(table.size()) : startResult;
    }
    std::uint8_t StopCommunication() override {
        calls.push_back("StopCommunication");
        if (!open) {
            errorText = "comm port not opened!";
            return 0;
        }
        open = false;
        table.clear();
        return 1;
    }
    std::uint8_t SetLockService(std::uint32_t fab, std::uint8_t) override {
        return note("SetLockService", open && find(fab) ? 1 : 0);
    }
    std::uint8_t GetAvailableCommPorts() override {
        calls.push_back("GetAvailableCommPorts");
        std::uint8_t mask = 0;
        for (const auto& [port, devs] : ports)
            if (port >= 1 && port <= 4) mask |= std::uint8_t(1u << (port - 1));
        return mask;
    }
    std::int32_t GetExtendedErrorInformation(char* text) override {
        std::strncpy(text, errorText.c_str(), 254);
        text[254] = '\0';
        return std::int32_t(std::strlen(text));
    }
    std::uint8_t SetCommPort(std::uint8_t port) override {
        calls.push_back("SetCommPort");
        if (open || ports.find(port) == ports.end()) return 0;
        selectedPort = port;
        return 1;
    }
    std::uint8_t GetParameter(std::uint32_t fab, std::uint16_t number, BusDataObject* data) override {
        calls.push_back("GetParameter");
        FakeDevice* d = open ? find(fab) : nullptr;
        if (d == nullptr) return 0xFD;
        auto it = d->parameters.find(number);
        if (it == d->parameters.end()) return 0xFD;
        data->number = number;
        data->length = std::uint8_t(std::min<std::size_t>(it->second.size(), 251));
        std::memcpy(data->value, it->second.data(), data->length);
        return 1;
    }
    std::uint8_t EnforceInterfaceRelease() override {
        calls.push_back("EnforceInterfaceRelease");
        errorText = "comm port handle lost!";
        return 0;
    }
    std::uint8_t GetDeviceMode(std::uint32_t fab) override {
        calls.push_back("GetDeviceMode");
        FakeDevice* d = open ? find(fab) : nullptr;
        return d ? d->mode : 0xFD;
    }
    // Adds the port's answering devices that are not in the table yet; a
    // non-zero searchResult is returned instead (0xFB: a FAB number twice).
    std::uint8_t SearchForNewDevices(std::uint32_t* devs, std::uint8_t n, std::uint8_t maxNew) override {
        calls.push_back("SearchForNewDevices");
        table.assign(devs, devs + std::min<std::uint8_t>(n, 50));
        if (searchResult != 0) return searchResult;
        std::uint8_t added = 0;
        for (const auto& d : devices()) {
            if (!d.answers || added >= maxNew || table.size() >= 50) continue;
            if (std::find(table.begin(), table.end(), d.fab) != table.end()) continue;
            table.push_back(d.fab);
            ++added;
        }
        if (added > 0) std::copy(table.begin(), table.end(), devs);
        return added;
    }
    std::uint8_t ActivateCommand(std::uint32_t fab) override {
        FakeDevice* d = open ? find(fab) : nullptr;
        return note("ActivateCommand", d && d->answers ? 1 : 0);
    }
    std::uint8_t GetMemory(std::uint32_t fab, std::uint8_t type, std::uint32_t address,
                           BusMemoryObject* memory) override {
        calls.push_back("GetMemory");
        ++memoryReads;
        readLog.emplace_back(address, memory->length);
        FakeDevice* d = open ? find(fab) : nullptr;
        if (d == nullptr || type != d->memoryType || memory->length == 0 || memory->length > 251) return 0;
        if (failAllReads > 0) {
            --failAllReads;
            return 0;
        }
        if (auto it = failReadsAt.find(address); it != failReadsAt.end() && it->second > 0) {
            --it->second;
            return 0;
        }
        if (std::uint64_t(address) + memory->length > d->flash.size()) return 0;
        std::memcpy(memory->data, d->flash.data() + address, memory->length);
        if (shortReads > 0) {
            --shortReads;
            --memory->length;
        }
        return 1;
    }
    std::uint8_t GetConnectedDevices(std::uint32_t* devs) override {
        calls.push_back("GetConnectedDevices");
        if (devs) std::copy(table.begin(), table.end(), devs);
        return std::uint8_t(table.size());
    }

private:
    std::uint8_t note(const char* name, std::uint8_t result) {
        calls.push_back(name);
        return result;
    }
};

}  // namespace lc::devstore::test
