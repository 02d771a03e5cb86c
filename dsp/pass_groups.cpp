// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/pass_groups.h"

#include <algorithm>

namespace lc {

void PassGroups::capture(const DspState& st, const TParameterStruct& pa) {
    const std::size_t bins = std::size_t(pa.uiberechpkte / 2) + 1;
    const int32_t passes = pa.imittelungen;
    if (pa.ucsteuer[steuer::kCombination] == steuer::kCombineAverage) usable_ = false;
    if (!usable_ || st.fspec12real.size() < bins || st.fspec12imag.size() < bins) return;
    if (lastRe_.size() != bins || passes < lastPasses_) {
        groups_.clear();
        lastRe_.assign(bins, 0.0f), lastIm_.assign(bins, 0.0f);
        lastPasses_ = 0, passesPerGroup_ = 1;
    }
    if (passes == lastPasses_) return;
    if (groups_.empty() || groups_.back().passes >= passesPerGroup_) {
        if (groups_.size() == kMaxGroups) joinPairs();
        if (groups_.empty() || groups_.back().passes >= passesPerGroup_)
            groups_.push_back({std::vector<float>(bins, 0.0f), std::vector<float>(bins, 0.0f), 0});
    }
    Group& g = groups_.back();
    for (std::size_t b = 0; b < bins; ++b) {
        g.re[b] += st.fspec12real[b] - lastRe_[b];
        g.im[b] += st.fspec12imag[b] - lastIm_[b];
    }
    g.passes += passes - lastPasses_;
    std::copy_n(st.fspec12real.begin(), bins, lastRe_.begin());
    std::copy_n(st.fspec12imag.begin(), bins, lastIm_.begin());
    lastPasses_ = passes;
}

void PassGroups::joinPairs() {
    std::vector<Group> joined;
    for (std::size_t g = 0; g < groups_.size(); g += 2) {
        Group merged = std::move(groups_[g]);
        if (g + 1 < groups_.size()) {
            for (std::size_t b = 0; b < merged.re.size(); ++b) {
                merged.re[b] += groups_[g + 1].re[b];
                merged.im[b] += groups_[g + 1].im[b];
            }
            merged.passes += groups_[g + 1].passes;
        }
        joined.push_back(std::move(merged));
    }
    groups_ = std::move(joined);
    passesPerGroup_ *= 2;
}

}  // namespace lc
