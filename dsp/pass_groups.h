// SPDX-License-Identifier: GPL-3.0-or-later
// The cross spectrum of a run in groups of consecutive passes, so that the
// scatter of a result between groups of passes can be measured (a jackknife)
// after the run. The run's own spectra are sums over all passes; the groups
// are the differences between captures of them taken as the passes come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "dsp/dsp_state.h"

namespace lc {

class PassGroups {
public:
    // Groups kept at most; when a group more would be needed, neighbours
    // are joined in pairs and the following groups take twice the passes.
    static constexpr std::size_t kMaxGroups = 16;

    // Takes the passes accumulated in `st` since the last capture
    // (pa.imittelungen counts them) as part of the current group. Summed
    // spectra only: an exponential average has no groups, and a run whose
    // transform length changes starts the groups afresh.
    void capture(const DspState& st, const TParameterStruct& pa);

    std::size_t size() const { return groups_.size(); }
    // The cross spectrum of group g, N/2 + 1 bins each.
    std::span<const float> real(std::size_t g) const { return {groups_[g].re.get(), bins_}; }
    std::span<const float> imag(std::size_t g) const { return {groups_[g].im.get(), bins_}; }
    bool usable() const { return usable_ && groups_.size() >= 4; }

private:
    // A group's bins are written whole when the group begins (no fill
    // before), then accumulated in place.
    struct Group {
        std::unique_ptr<float[]> re, im;
        int32_t passes = 0;
    };
    void joinPairs();

    std::vector<Group> groups_;
    std::vector<float> lastRe_, lastIm_;  // the sums at the last capture
    std::size_t bins_ = 0;
    int32_t lastPasses_ = 0;
    int32_t passesPerGroup_ = 1;
    bool usable_ = true;
};

}  // namespace lc
