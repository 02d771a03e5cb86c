// SPDX-License-Identifier: GPL-3.0-or-later
// What a correct evaluation gives, worked out here from first principles so
// the tests do not take the program's own numbers for granted.
#pragma once

#include <string>
#include <vector>

namespace lc::clirun {

struct PipeSection {
    double length_m;
    double velocity_mps;
};

// "L1:V1,L2:V2,..." as --sections takes it.
inline std::string sectionsArgument(const std::vector<PipeSection>& sections) {
    std::string text;
    for (const auto& s : sections) {
        if (!text.empty()) text += ',';
        text += std::to_string(int(s.length_m)) + ":" + std::to_string(int(s.velocity_mps));
    }
    return text;
}

inline double transitTime(const std::vector<PipeSection>& sections) {
    double t = 0;
    for (const auto& s : sections) t += s.length_m / s.velocity_mps;
    return t;
}

// Distance of the leak from channel 1 for a delay t1 - t2 of `delay_s`: the
// noise needs t1 = (T + delay) / 2 to reach channel 1, walked through the
// sections from channel 1 on; before channel 1 or beyond channel 2 the
// outermost section's velocity continues.
inline double distanceFromChannel1(const std::vector<PipeSection>& sections, double delay_s) {
    double t1 = (transitTime(sections) + delay_s) / 2;
    if (t1 <= 0) return t1 * sections.front().velocity_mps;
    double walked = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        double sectionTime = sections[i].length_m / sections[i].velocity_mps;
        if (t1 <= sectionTime || i + 1 == sections.size()) return walked + t1 * sections[i].velocity_mps;
        t1 -= sectionTime;
        walked += sections[i].length_m;
    }
    return walked;
}

inline double totalLength(const std::vector<PipeSection>& sections) {
    double l = 0;
    for (const auto& s : sections) l += s.length_m;
    return l;
}

// Index of the correlation peak for channel 2 lagging channel 1 by `lag`
// samples: zero delay sits at a quarter of the transform length.
inline int peakIndex(int fftPoints, int lag) { return fftPoints / 4 - lag; }

}  // namespace lc::clirun
