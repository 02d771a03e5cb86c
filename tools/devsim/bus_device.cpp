// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/devsim/bus_device.h"

#include "devbus/src/little_endian.h"

namespace lc::devsim {
namespace {

// Answers the services addressed to one emulated device from the state in its fields. handle notes
// the time and picks the handler by service code; a refused service leaves the rest of the state
// as it was. The parameter services share a selection, which a search or a written number sets and
// which later reads and writes of the value work on. Memory reads likewise depend on an earlier
// write that sets their length.
ServiceReply refused() { return {kStatusRefused, {}}; }
ServiceReply ok(std::vector<std::uint8_t> data = {}) { return {kStatusOk, std::move(data)}; }

std::vector<std::uint8_t> u16(std::uint16_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8)}; }
std::vector<std::uint8_t> u32(std::uint32_t v) {
    return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}
// Only the data pointer goes on, so the caller must have checked that the payload holds 2 bytes,
// or 4 for getU32.
std::uint16_t getU16(const std::vector<std::uint8_t>& b) { return bus::getU16(b.data()); }
std::uint32_t getU32(const std::vector<std::uint8_t>& b) { return bus::getU32(b.data()); }

constexpr std::uint8_t kRelease = 0, kAllParameters = 1, kParameters = 2, kParameter = 3, kSearchNext = 14,
                       kLastChanged = 15, kMode = 16, kMemoryBase = 32, kTimeOut = 61, kSetFab = 62, kLock = 63;

}  // namespace

BusDevice::BusDevice(std::uint32_t number, const std::string& name) : fab(number) {
    setParameter(0, {kTypeWord, u16(0x0102), {0x00, 0, 0, 0}, false});  // device kind
    setText(1, "1.02", false);                                          // firmware version
    setParameter(5, {kTypeLong, u32(number), {0x00, 0, 0, 0}, false});  // FAB number
    setParameter(10, {kTypeByte, {3}, {0x01, 0, 0, 9}, true});          // a setting 0..9
    setParameter(11, {kTypeWord, u16(1500), {0x01, 0, 0, 0}, true});    // a setting in ms
    setText(22, name, true);                                            // device name
    for (auto& m : memory) m.assign(kDefaultMemorySize, 0);
}

// The text is cut to 250 bytes before the closing 0 goes on, so 300 characters are stored as 251
// bytes. A parameter already held under the number is replaced.
void BusDevice::setText(std::uint16_t number, const std::string& text, bool writable) {
    Parameter p{kTypeText,
                std::vector<std::uint8_t>(text.begin(), text.end()),
                {std::uint8_t(writable ? 1 : 0), 0, 0, 0},
                writable};
    if (p.value.size() > 250) p.value.resize(250);
    p.value.push_back(0);
    parameters[number] = std::move(p);
}

// Null means either that nothing is selected or that the selected number has no parameter;
// selecting such a number is allowed.
const Parameter* BusDevice::currentParameter() const {
    if (!current_) return nullptr;
    auto it = parameters.find(*current_);
    return it == parameters.end() ? nullptr : &it->second;
}

ServiceReply BusDevice::handle(const Request& r, std::uint32_t nowMs) {
    lastAddressedMs = nowMs;
    // Memory codes run from 32 to 36: service 34 works on memory 2.
    if (r.service >= kMemoryBase && r.service < kMemoryBase + kMemoryTypes)
        return memoryService(r, r.service - kMemoryBase);
    return r.write ? writeService(r) : readService(r);
}

ServiceReply BusDevice::readService(const Request& r) {
    switch (r.service) {
        case kAllParameters: return ok(u16(kParameterSpace));
        case kParameters: return ok(u16(static_cast<std::uint16_t>(parameters.size())));
        case kParameter: {
            const Parameter* p = currentParameter();
            // Checked before the sub-code, so even the selected number is refused when no
            // parameter has it.
            if (!p) return refused();
            switch (r.subCode) {
                case 0: return ok(u16(*current_));
                case 1: return ok(p->value);
                case 2: return ok(u16(p->type));
                case 3: return ok({p->description.begin(), p->description.end()});
                default: return refused();
            }
        }
        case kSearchNext: {
            // The next number lies strictly above the cursor. With the numbers 0, 1, 5, 10, 11 and
            // 22, a cursor of 5 gives 10; after 22 the cursor stays put, so a repeated search ends
            // again.
            auto it = searchCursor_ == 0xFFFF ? parameters.begin() : parameters.upper_bound(searchCursor_);
            if (it == parameters.end()) {
                current_.reset();
                return ok(u16(0x7FFF));  // beyond every parameter number
            }
            searchCursor_ = it->first;
            current_ = it->first;
            return ok(u16(it->first));
        }
        case kLastChanged: return ok(u32(lastChanged));
        case kMode: return ok({mode});
        case kTimeOut: return ok(u16(timeOut));
        default: return refused();
    }
}

ServiceReply BusDevice::writeService(const Request& r) {
    const auto& d = r.payload;
    switch (r.service) {
        case kRelease:
            if (d.size() != 1) return refused();
            // From here on DeviceLine finds no active device in this one, and it answers polls
            // until activated again.
            activated = false;
            ++releases;
            return ok();
        case kParameter:
            if (r.subCode == 0) {
                if (d.size() != 2) return refused();
                current_ = getU16(d);
                return ok();
            }
            if (r.subCode == 1) {
                auto it = current_ ? parameters.find(*current_) : parameters.end();
                if (it == parameters.end() || !it->second.writable) return refused();
                it->second.value = d;
                // Packs service code, sub-code and parameter number into one value: a write to
                // parameter 10 gives 0x0301000A.
                lastChanged = (std::uint32_t(kParameter) << 24) | (1u << 16) | *current_;
                return ok();
            }
            return refused();
        case kSearchNext: {
            if (d.size() != 2) return refused();
            // A start of 5 selects parameter 5 at once, yet the next search read gives 10, because
            // it looks above the cursor. 0xFFFF makes the search begin again at the first
            // parameter.
            searchCursor_ = getU16(d);
            // The parameter services then work on the first parameter from the start number on.
            auto it = searchCursor_ == 0xFFFF ? parameters.end() : parameters.lower_bound(searchCursor_);
            if (it == parameters.end())
                current_.reset();
            else
                current_ = it->first;
            return ok();
        }
        case kLastChanged:
            if (d.size() != 4) return refused();
            // Only 0xFFFFFFFF resets the field; other values are acknowledged and ignored.
            if (getU32(d) == 0xFFFFFFFF) lastChanged = 0xFFFFFFFF;
            return ok();
        case kMode:
            if (d.size() != 1) return refused();
            mode = d[0];
            return ok();
        case kTimeOut:
            if (d.size() != 2) return refused();
            // A value of 0 switches the expiry in DeviceLine off for this device.
            timeOut = getU16(d);
            return ok();
        case kSetFab:
            if (d.size() != 4) return refused();
            fab = getU32(d);
            return ok();
        case kLock:
            if (d.size() != 1) return refused();
            lock = d[0];
            return ok();
        default: return refused();
    }
}

ServiceReply BusDevice::memoryService(const Request& r, std::size_t type) {
    const auto& d = r.payload;
    std::vector<std::uint8_t>& mem = memory[type];
    if (r.subCode == 1) {
        if (!r.write || d.size() != 1 || d[0] == 0 || d[0] > 251) return refused();
        memoryLength[type] = d[0];
        return ok();
    }
    if (r.subCode != 0 || d.size() < 4) return refused();
    // Held in 64 bits so that the sums below cannot wrap: in 32 bits, 0xFFFFFFFF + 2 would be 1
    // and pass the bounds check.
    const std::uint64_t address = getU32(d);
    if (r.write) {
        const std::size_t n = d.size() - 4;
        if (address + n > mem.size()) return refused();
        std::copy(d.begin() + 4, d.end(), mem.begin() + static_cast<std::ptrdiff_t>(address));
        return ok();
    }
    const std::size_t n = memoryLength[type];
    // The length is 0 until sub-code 1 has set it, so an earlier read is refused.
    if (n == 0 || address + n > mem.size()) return refused();
    auto from = mem.begin() + static_cast<std::ptrdiff_t>(address);
    return ok({from, from + static_cast<std::ptrdiff_t>(n)});
}

}  // namespace lc::devsim
