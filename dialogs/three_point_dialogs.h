// SPDX-License-Identifier: GPL-3.0-or-later
// The four small dialogs of the three-point measurement, without a window:
// which channel was moved (202), the new stretch length ***L (203), the
// provisional velocity v1 (204) and the first stretch length L1 (205). Each
// works on the dialog copy paS; a text is read as the C library reads a
// number and clamped silently.
#pragma once

#include <cstdint>
#include <string>

#include "records/records.h"

namespace lc {

inline constexpr int kDialogThreePointChannel = 202;
inline constexpr int kDialogThreePointNewLength = 203;
inline constexpr int kDialogThreePointVelocity = 204;
inline constexpr int kDialogThreePointLength = 205;

// Control ids of the four dialogs; a label's id is also the id of its text.
namespace three_point_ids {
enum Control : int {
    kChannelQuestion = 3230,  // 202
    kYellowChannel = 3231,
    kGreenChannel = 3232,
    kNewLengthPrompt = 3233,  // 203
    kNewLengthField = 235,
    kNewLengthNote = 3234,
    kVelocityPrompt = 1172,  // 204
    kVelocityField = 230,
    kVelocityUnit = 1117,
    kLengthPrompt = 1186,  // 205
    kLengthField = 234,
    kMetres = 1138,  // the unit beside both length fields
};
}  // namespace three_point_ids

// Characters the edit fields take.
inline constexpr int kThreePointLengthChars = 6;
inline constexpr int kThreePointVelocityChars = 4;

// The velocity dialog proposes this whatever the record holds.
inline constexpr float kProposedVelocity = 999.0f;

// The text of a field as a number: leading blanks skipped, conversion up to
// the first character that does not fit, no digits gives 0.
float fieldNumber(const std::string& text);

// 202: the moved channel sets the phase (kThreePointMovedYellow or
// kThreePointMovedGreen).
void chooseMovedChannel(TParameterStruct& paS, uint8_t phase);

// 203: shows flaenge3pkt[1]; takes ***L in 1..3000 m and the difference to L1.
std::string newLengthShown(const TParameterStruct& paS);
void takeNewLength(TParameterStruct& paS, const std::string& text);

// 204: shows 999; takes v1 in 150..2000 m/s for the single section.
std::string velocityShown();
void takeVelocity(TParameterStruct& paS, const std::string& text);

// 205: shows flaenge3pkt[0]; takes L1 in 1..3000 m as the stretch length.
std::string lengthShown(const TParameterStruct& paS);
void takeLength(TParameterStruct& paS, const std::string& text);

}  // namespace lc
