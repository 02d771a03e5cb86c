// SPDX-License-Identifier: GPL-3.0-or-later
// The sound-velocity tables: typical velocities per material and nominal
// diameter, built in as the standard table and kept in the program folder as
// cwsvelst.dat (standard) and cwsvelin.dat (individual).
//
// A table file is plain text, 9 x 19 = 171 lines, material-major: each line is
// the velocity in m/s as a decimal integer followed by a line feed, or only a
// line feed where the table has no value.
#pragma once

#include <cstdint>
#include <filesystem>

#include "records/program_files.h"

namespace lc {

inline constexpr int kMaterialCount = 9;
inline constexpr int kDiameterCount = 19;
inline constexpr int kFirstValueEntry = 19;  // index of the first diameter with a value
inline constexpr int kLastValueEntry = 20;   // index of the last diameter with a value

inline constexpr const char* kStandardVelocityFile = "cwsvelst.dat";
inline constexpr const char* kIndividualVelocityFile = "cwsvelin.dat";

using VelocityTable = int32_t[kMaterialCount][21];

// The table the program carries built in, with entries 19 and 20 filled.
extern const VelocityTable kBuiltinVelocityTable;
// Nominal diameters in mm of the 19 table columns.
extern const int32_t kNominalDiameters[kDiameterCount];

// Results of ladspeichvschall.
inline constexpr int kVschallOk = 0;
inline constexpr int kVschallCannotOpen = -1;  // reading: cannot open; writing: cannot write
inline constexpr int kVschallDamaged = -2;     // reading: not a table; nothing is taken over
inline constexpr int kVschallBadValue = -3;    // writing: an entry no table line can hold

// Fills ivmat with the built-in table, idn with the nominal diameters and
// namvschall with the material names 0..8 and, in element 9, the heading of
// the diameter row.
void setBuiltinVelocityTable(ProgramFiles& st);

// uclasp 0 reads `path` into ivmat (ucstin 0) or ivmatind (ucstin 1) and
// recomputes entries 19 and 20 of every material; on any error the table
// stays as it was. uclasp != 0 writes ivmat or ivmatind to `path`, replacing
// the file as a whole.
int ladspeichvschall(ProgramFiles& st, uint8_t uclasp, uint8_t ucstin, const std::filesystem::path& path);

// verzeichnis + cwsvelst.dat (individual = false) or cwsvelin.dat.
std::filesystem::path velocityTablePath(const ProgramFiles& st, bool individual);

// Before the individual table is edited: cwsvelst.dat into ivmat (kept as it
// was when unreadable), then cwsvelin.dat into ivmatind, or the standard file
// when the individual one cannot be read. Returns the result of the read
// that filled ivmatind.
int loadTablesForEditing(ProgramFiles& st);

// At start-up: writes each missing table file from the built-in table, then
// reads cwsvelst.dat into ivmat. Returns the result of that read.
int loadStartVelocityTables(ProgramFiles& st);

}  // namespace lc
