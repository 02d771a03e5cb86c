// SPDX-License-Identifier: GPL-3.0-or-later
// Number, time and date texts shown on screen and paper, the clamp used when
// dialog input is taken over, and the clock readings of a measurement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "records/records.h"

namespace lc {

// `fzahl` rounded half up to `ucnachkomma` decimals, without trailing zeros:
// 12.25 with 1 decimal gives "12.3", 2.50 with 2 gives "2.5", 1259.6 with 0
// gives "1260".
std::string zahltoasc(uint8_t ucnachkomma, float fzahl);
// The same into a caller's buffer of `size` bytes, cut to fit and terminated.
void zahltoasc(uint8_t ucnachkomma, float fzahl, char* buffer, std::size_t size);

// "hh:mm:ss" with two digits per field: 9 h 5 min 3 s gives "09:05:03".
std::string zeittoasci(const tzeit& tim1);
void zeittoasci(const tzeit& tim1, char* text, std::size_t size);

// "d. m. yyyy" without leading zeros: the 7th of March 2005 gives "7. 3. 2005".
std::string datumtoasci(const date& d);
void datumtoasci(const date& d, char* text, std::size_t size);

// fmin if f1 < fmin, fmax if f1 > fmax, else f1. A value that is not a
// number gives fmin, so nothing unclamped gets past a dialog.
float minmax(float fmin, float f1, float fmax);

// The time of day into `tim` (fsec = seconds since midnight).
void zeit(tzeit& tim);
void zeit(tzeit& tim, const std::tm& now);

// Today's date into `d`.
void getdate(date& d);
void getdate(date& d, const std::tm& now);

}  // namespace lc
