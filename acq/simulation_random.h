// SPDX-License-Identifier: GPL-3.0-or-later
// The random source of the simulated blocks. It is seeded once, from the
// clock on first use unless a caller (a test) seeded it, so that blocks drawn
// within the same second still differ and a seeded run repeats exactly.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>

namespace lc {

class SimulationRandom {
public:
    void seed(uint32_t value) {
        engine_.seed(value);
        seeded_ = true;
    }
    bool seeded() const { return seeded_; }

    uint32_t operator()() {
        if (!seeded_) seed(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
        return static_cast<uint32_t>(engine_());
    }

private:
    std::mt19937 engine_;
    bool seeded_ = false;
};

}  // namespace lc
