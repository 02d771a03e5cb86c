// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/leak_position.h"

#include <cmath>
#include <utility>

#include "records/pipe_sections.h"

namespace lc {

namespace {

// Section count and kind index the pipe and result arrays; bytes out of
// range (a damaged file) must not reach outside them.
bool layoutValid(const TParameterStruct& pa) {
    return pa.ucsteuer[steuer::kSectionCount] <= 2 && pa.ucsteuer[steuer::kKind] <= 2;
}

// Keeps a delay away from zero so that it can divide.
float awayFromZero(float x) {
    // The sign survives, and zero itself counts as negative: 0 becomes -1e-6, 5e-7 becomes 1e-6.
    if (x >= -1e-6f && x <= 0.0f) return -1e-6f;
    if (x > 0.0f && x <= 1e-6f) return 1e-6f;
    return x;
}

// Velocities accepted from the three-point evaluation.
bool plausibleVelocity(float c) { return c > 150.0f && c < 2000.0f; }

// Works over two measurements. Phase 1 stores the first delay; phases 2 and 3 combine it with the
// second, which must already be in fkkfdelt3pkt[1], to find the velocity and the leak's distances
// before (v) and after (n) the sensor was moved.
void threePoint(TParameterStruct& pa, TErgebnisStruct& er) {
    const uint8_t phase = pa.ucsteuer[steuer::kThreePointPhase];
    // k and w index the result arrays below, so an invalid slot must stop here.
    if (!steuer::resultSlotValid(pa.ucsteuer)) return;
    const int k = steuer::kindIndex(pa.ucsteuer);
    const int w = steuer::variantIndex(pa.ucsteuer);
    const bool atCursor = pa.ucsteuer[steuer::kResultAtCursor] != 0;

    if (phase == 1) {  // first measurement over the stretch L1
        er.ikkfdelt3pkt[0] = atCursor ? er.ikkfdeltc[k][w] : er.ikkfdelth[k][w];
        er.fkkfdelt3pkt[0] = atCursor ? er.fkkfdeltc[k][w] : er.fkkfdelth[k][w];
        er.fd1v = atCursor ? er.fd1c[k][w] : er.fd1h[k][w];
        er.fd2v = atCursor ? er.fd2c[k][w] : er.fd2h[k][w];
        return;
    }
    if (phase != 2 && phase != 3) return;

    er.fkkfdelt3pkt[2] = er.fkkfdelt3pkt[0] - er.fkkfdelt3pkt[1];
    float a = er.fkkfdelt3pkt[0], b = er.fkkfdelt3pkt[1];
    float l1 = pa.flaenge3pkt[0], l2 = pa.flaenge3pkt[1];
    const float g = phase == 3 ? 1.0f : -1.0f;  // +1: green channel moved, -1: yellow
    // The cases below assume l1 >= l2, hence r >= 1. Lengths and delays change places together,
    // and the distances are swapped back at the end.
    const bool exchanged = l1 < l2;
    if (exchanged) {
        std::swap(l1, l2);
        std::swap(a, b);
    }
    a = awayFromZero(a);
    b = awayFromZero(b);
    const float q = a / b;
    const float r = l1 / l2;
    const float tol = 1.03f;

    uint8_t outcome = 0;
    // Cases that set no distance leave zeros, and the velocity of -1 fails the plausibility test,
    // which leads to the fallback when no case applies.
    er.fd1v = er.fd2v = er.fd1n = er.fd2n = 0.0f;
    er.fvschall3pkt = -1.0f;

    // Positions of the cases where the leak lies between sensors; the fixed
    // sensor keeps its distance to the leak.
    auto between = [&](float x) {
        if (g > 0.0f) {
            er.fd1v = er.fd1n = x;
            er.fd2v = l1 - x;
            er.fd2n = l2 - x;
        } else {
            er.fd2v = er.fd2n = x;
            er.fd1v = l1 - x;
            er.fd1n = l2 - x;
        }
    };
    // Outside the sensors both delays are full travel times, so their ratio equals that of the
    // lengths, here within 3 percent: for 100 m and 80 m, q between about 1.21 and 1.29.
    const bool inRatio = r / tol < q && q < r * tol;

    // The velocity is the mean of both measurements: 100 m with -0.1 s and 80 m with -0.08 s give
    // 1000. The distance to channel 1 stays 0. Where the conditions of two cases overlap, the
    // later one overwrites outcome and velocity.
    if (a < 0.0f && b < 0.0f && inRatio) {  // at or beyond channel 1
        const float c = (-l1 / a - l2 / b) / 2.0f;
        outcome = 1, er.fvschall3pkt = c;
        if (plausibleVelocity(c)) er.fd2v = l1, er.fd2n = l2;
    }
    if (a > 0.0f && b > 0.0f && inRatio) {  // at or beyond channel 2
        const float c = (l1 / a + l2 / b) / 2.0f;
        outcome = 4, er.fvschall3pkt = c;
        if (plausibleVelocity(c)) er.fd1v = l1, er.fd1n = l2;
    }
    // Example with channel 1 fixed, lengths 100 and 80, delays -0.04 and -0.02: q = 2, d = -0.02,
    // c = -20 / -0.02 = 1000 and x = -1.2 / -0.04 = 30 m, leaving 70 m and 50 m to channel 2.
    if ((q > r * tol && g * b < 0.0f && g * a < 0.0f) || (q < 2.0f - r && g * b > 0.0f)) {
        const float d = awayFromZero(a - b);  // between the sensors both times
        const float c = g * (l2 - l1) / d;
        outcome = 2, er.fvschall3pkt = c;
        if (plausibleVelocity(c)) between((l2 * a - l1 * b) / (2.0f * d));
    }
    // The second delay is then the full travel time over l2. With lengths 100 and 80 and both
    // delays 0.08, c = 1000 and x = 14.4 / 0.16 = 90 m; the distance to the moved sensor becomes
    // 80 - 90 = -10 m.
    if (2.0f - r < q && q < r / tol && g * b > 0.0f) {  // between the two positions of the moved sensor
        const float c = g * l2 / b;
        outcome = 3, er.fvschall3pkt = c;
        if (plausibleVelocity(c)) between((l2 * a + l1 * b) / (2.0f * b));
    }
    // Tells a matched case with an unusable velocity (5) from no match at all (0).
    if (outcome != 0 && (er.fvschall3pkt < 150.0f || er.fvschall3pkt > 2000.0f)) outcome = 5;
    if (exchanged) {
        // Plain copies: the record is packed, so no references into it.
        const float d1v = er.fd1v, d2v = er.fd2v;
        er.fd1v = er.fd1n, er.fd1n = d1v;
        er.fd2v = er.fd2n, er.fd2n = d2v;
    }
    if (!plausibleVelocity(er.fvschall3pkt)) {
        // No usable Vb: the first measurement keeps its own result over L1
        // (one section at its velocity); the second has none.
        const float c = pa.fvschall[0][0][k];
        // Reads the stored length and delay, since l1 and a may have been swapped or nudged off
        // zero. With 100 m, 1200 m/s and -0.05 s the leak lies at (100 - 60) / 2 = 20 m.
        er.fd1v = (pa.flaenge3pkt[0] + c * er.fkkfdelt3pkt[0]) / 2.0f;
        er.fd2v = pa.flaenge3pkt[0] - er.fd1v;
        er.fd1n = er.fd2n = 0.0f;
    }
    pa.ucsteuer[steuer::kThreePointOutcome] = outcome;
}

// Turns the position formula round: with the leak's distance from channel 1 given, the delay
// yields the velocity. For 30 m of 100 m and -0.04 s this is (60 - 100) / -0.04 = 1000.
void soundVelocity(const TParameterStruct& pa, TErgebnisStruct& er) {
    const float lk = pa.fleckkuenst[0];
    for (int i = 0; i <= 1; ++i) {
        for (int v = 0; v < 4; ++v) {
            const float delta = er.fkkfdeltc[i][v];
            float c = 2000.0f;  // marks an unusable result
            // A leak near the middle gives almost no delay, and dividing by it would be
            // meaningless.
            if (std::fabs(delta) >= 0.0001f) {
                const float length = pa.flae[0][0][i] * (i == 1 ? 2.0f : 1.0f);
                c = (2.0f * lk - length) / delta;
                if (c > 2000.0f || c < 0.0f) c = 2000.0f;
            }
            er.fvschallberech[i][v] = c;
        }
    }
}

}  // namespace

// The two travel times add up to the total and differ by the delay: a total of 0.1 s and a delay
// of -0.04 s give 0.03 s and 0.07 s. An invalid layout returns zeros.
LeakPosition leakposition(const TParameterStruct& pa, float fdelta) {
    LeakPosition p{};
    if (!layoutValid(pa)) return p;
    const int s = steuer::sectionIndex(pa.ucsteuer);
    const int k = steuer::kindIndex(pa.ucsteuer);
    const float t = pa.fgeslaufzeit;
    p.ft1 = (t + fdelta) / 2.0f;
    p.ft2 = (t - fdelta) / 2.0f;

    // The section that holds t1; before channel 1 the first section's
    // velocity, beyond the last section its velocity extrapolates.
    float baseTime = 0.0f, baseLength = 0.0f, velocity = pa.fvschall[0][s][k];
    // Times and lengths are running totals up to the end of section i, so a section starts where
    // the one before it ends.
    for (int i = 0; i <= s; ++i) {
        const float startTime = i == 0 ? 0.0f : pa.flaufzeit[i - 1][s][k];
        const float startLength = i == 0 ? 0.0f : pa.flae[i - 1][s][k];
        const float endTime = pa.flaufzeit[i][s][k];
        if (startTime <= p.ft1 && p.ft1 <= endTime) {
            baseTime = startTime, baseLength = startLength, velocity = pa.fvschall[i][s][k];
        }
        if (endTime < p.ft1) {
            baseTime = endTime, baseLength = pa.flae[i][s][k], velocity = pa.fvschall[i][s][k];
        }
    }
    // If the first section ends at 0.05 s and 50 m and the next runs at 1200 m/s, a t1 of 0.06 s
    // lies at 0.01 * 1200 + 50 = 62 m. A negative t1 gives a negative distance.
    p.fd1 = (p.ft1 - baseTime) * velocity + baseLength;
    p.fd2 = pa.flae[s][s][k] - p.fd1;
    return p;
}

// The order matters: paralv works on pa before leakposition reads it, and threePoint comes last
// because its first phase copies distances computed here.
void ergebnisberech(TParameterStruct& pa, TErgebnisStruct& er) {
    paralv(pa);
    if (!layoutValid(pa)) return;
    const int k = steuer::kindIndex(pa.ucsteuer);
    for (int v = 0; v < 4; ++v) {
        const LeakPosition p = leakposition(pa, er.fkkfdelth[k][v]);
        er.ft1h[k][v] = p.ft1, er.ft2h[k][v] = p.ft2;
        er.fd1h[k][v] = p.fd1, er.fd2h[k][v] = p.fd2;
    }
    for (int v = 0; v < 4; ++v) {
        const LeakPosition p = leakposition(pa, er.fkkfdeltc[k][v]);
        er.ft1c[k][v] = p.ft1, er.ft2c[k][v] = p.ft2;
        er.fd1c[k][v] = p.fd1, er.fd2c[k][v] = p.fd2;
    }
    if (pa.ucsteuer[steuer::kSoundVelocityMode] == 1) soundVelocity(pa, er);
    if (pa.ucsteuer[steuer::kThreePointPhase] != steuer::kThreePointOff) threePoint(pa, er);
}

bool outsideStretch(const TParameterStruct& pa, float distanceFromChannel1) {
    const int n = steuer::sectionIndex(pa.ucsteuer), k = steuer::kindIndex(pa.ucsteuer);
    const float stretch = pa.flae[n][n][k];
    // Without a stretch (nothing set up yet) no position counts as outside.
    if (!(stretch > 0.0f)) return false;
    // Both ends count as inside, and the negated form makes a NaN distance count as outside.
    return !(distanceFromChannel1 >= 0.0f && distanceFromChannel1 <= stretch);
}

}  // namespace lc
