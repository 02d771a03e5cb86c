// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/pass_groups.h"

#include <algorithm>

#include "dsp/vector_clones.h"

namespace lc {
namespace {

// group[b] += sum[b] - last[b] (a group that begins starts from zero), and
// last[b] = sum[b] for the next capture: one sweep over the bins, in vectors.
LC_VECTOR_CLONES void addSinceLast(const float* __restrict sum, float* __restrict last, float* __restrict group,
                                   std::size_t bins, bool begins) {
    if (begins) {
        for (std::size_t b = 0; b < bins; ++b) {
            group[b] = 0.0f + (sum[b] - last[b]);
            last[b] = sum[b];
        }
    } else {
        for (std::size_t b = 0; b < bins; ++b) {
            group[b] += sum[b] - last[b];
            last[b] = sum[b];
        }
    }
}

}  // namespace

void PassGroups::capture(const DspState& st, const TParameterStruct& pa) {
    const std::size_t bins = std::size_t(pa.uiberechpkte / 2) + 1;
    const int32_t passes = pa.imittelungen;
    if (pa.ucsteuer[steuer::kCombination] == steuer::kCombineAverage) usable_ = false;
    if (!usable_ || st.fspec12real.size() < bins || st.fspec12imag.size() < bins) return;
    if (lastRe_.size() != bins || passes < lastPasses_) {
        groups_.clear();
        lastRe_.assign(bins, 0.0f), lastIm_.assign(bins, 0.0f);
        lastPasses_ = 0, passesPerGroup_ = 1;
        bins_ = bins;
    }
    if (passes == lastPasses_) return;
    bool begins = false;
    if (groups_.empty() || groups_.back().passes >= passesPerGroup_) {
        if (groups_.size() == kMaxGroups) joinPairs();
        if (groups_.empty() || groups_.back().passes >= passesPerGroup_) {
            groups_.push_back(
                {std::make_unique_for_overwrite<float[]>(bins), std::make_unique_for_overwrite<float[]>(bins), 0});
            begins = true;
        }
    }
    // The passes since the last capture, added to the group (a group that
    // begins here starts from zero), and the sums kept for the next capture:
    // one sweep over the bins.
    Group& g = groups_.back();
    addSinceLast(st.fspec12real.data(), lastRe_.data(), g.re.get(), bins, begins);
    addSinceLast(st.fspec12imag.data(), lastIm_.data(), g.im.get(), bins, begins);
    g.passes += passes - lastPasses_;
    lastPasses_ = passes;
}

void PassGroups::joinPairs() {
    std::vector<Group> joined;
    for (std::size_t g = 0; g < groups_.size(); g += 2) {
        Group merged = std::move(groups_[g]);
        if (g + 1 < groups_.size()) {
            for (std::size_t b = 0; b < bins_; ++b) {
                merged.re[b] += groups_[g + 1].re[b];
                merged.im[b] += groups_[g + 1].im[b];
            }
            merged.passes += groups_[g + 1].passes;
        }
        joined.push_back(std::move(merged));
    }
    groups_ = std::move(joined);
    // Sixteen groups of 1 pass become eight of 2, and pass 17 opens a ninth that also takes 2.
    passesPerGroup_ *= 2;
}

}  // namespace lc
