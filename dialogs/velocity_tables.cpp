// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/velocity_tables.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/input_file.h"
#include "platform/atomic_file.h"

namespace lc {

// m/s per diameter 20 .. 1000 mm; 0 = no value. The last two entries are the
// first and the last diameter with a value.
const VelocityTable kBuiltinVelocityTable = {
    // Guss
    {0, 0, 0, 1440, 1410, 1320, 1300, 1280, 1260, 1250, 1200, 1160, 1100, 1000, 900, 0, 0, 0, 0, 3, 14},
    // Stahl
    {1350, 1385, 1370, 1350, 1320, 1300, 1280, 1260, 1240, 1220, 1200, 1170, 1140, 1120, 1050, 0, 0, 0, 0, 0, 14},
    // AZ
    {0, 0, 0, 1200, 1180, 1160, 1120, 1100, 1050, 1050, 1000, 1000, 980, 960, 0, 0, 0, 0, 0, 3, 13},
    // PVC
    {0, 0, 600, 530, 485, 470, 460, 440, 420, 400, 350, 300, 0, 0, 0, 0, 0, 0, 0, 2, 11},
    // PE
    {0, 450, 440, 430, 420, 405, 390, 370, 350, 315, 280, 250, 230, 0, 0, 0, 0, 0, 0, 1, 12},
    // Kupfer
    {1350, 1330, 1310, 1300, 1280, 1250, 1230, 1200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7},
    // Blei
    {1220, 1200, 1180, 1170, 1150, 1130, 1100, 1070, 1040, 1020, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10},
    // Beton
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1250, 1225, 1180, 1230, 1240, 1180, 1100, 12, 18},
    // User
    {1300, 1250, 1200, 1150, 1100, 1050, 1000, 950, 900, 850, 800, 750, 700, 650, 600, 550, 500, 450, 400, 0, 18},
};

const int32_t kNominalDiameters[kDiameterCount] = {20,  25,  30,  40,  50,  65,  80,  100, 125, 150,
                                                   200, 250, 300, 400, 500, 600, 800, 900, 1000};

namespace {

constexpr const char* kMaterialNames[kMaterialCount] = {"Guss",   "Stahl", "AZ",    "PVC", "PE",
                                                        "Kupfer", "Blei",  "Beton", "User"};
constexpr const char* kDiameterHeading = "D N  [mm]";

constexpr int kTableLines = kMaterialCount * kDiameterCount;
// A line holds at most six characters before its line feed; a carriage return
// from a table copied off a DOS disk is tolerated.
constexpr std::size_t kMaxLineText = 6;
constexpr std::size_t kMaxLineBytes = kMaxLineText + 2;
constexpr int32_t kMaxStoredValue = 999999;

int32_t (&tableOf(ProgramFiles& st, uint8_t ucstin))[kMaterialCount][21] {
    return ucstin == 0 ? st.ivmat : st.ivmatind;
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// One line's text (without its line feed): empty = no value, else a decimal
// integer. False for anything else. A velocity of 0 is no value either, as
// in memory, so a table read and written again is the same table.
bool parseLine(std::string_view text, bool& empty, int32_t& value) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.size() > kMaxLineText) return false;
    empty = text.empty();
    value = 0;
    if (empty) return true;
    std::string_view digits = trimBlanks(text);
    if (digits.empty()) return false;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    empty = value == 0;
    return true;
}

// Entry 19 counts the empty lines before the last value, entry 20 adds the
// number of values minus one: for a contiguous run of values, the first and
// the last occupied diameter.
void setValueRange(int32_t (&row)[21], const bool (&empty)[kDiameterCount]) {
    int32_t emptiesSeen = 0, emptiesBeforeLast = 0, values = 0;
    for (int d = 0; d < kDiameterCount; ++d) {
        if (empty[d]) {
            ++emptiesSeen;
        } else {
            emptiesBeforeLast = emptiesSeen;
            ++values;
        }
    }
    row[kFirstValueEntry] = emptiesBeforeLast;
    row[kLastValueEntry] = emptiesBeforeLast + values - 1;
}

int parseTable(std::string_view bytes, VelocityTable& table) {
    std::size_t pos = 0;
    for (int m = 0; m < kMaterialCount; ++m) {
        bool empty[kDiameterCount];
        for (int d = 0; d < kDiameterCount; ++d) {
            const bool lastLine = m == kMaterialCount - 1 && d == kDiameterCount - 1;
            std::size_t end = bytes.find('\n', pos);
            if (end == std::string_view::npos) {
                // Only the very last line may lack its line feed.
                if (!lastLine || pos >= bytes.size()) return kVschallDamaged;
                end = bytes.size();
            }
            if (!parseLine(bytes.substr(pos, end - pos), empty[d], table[m][d])) return kVschallDamaged;
            pos = end + 1;
        }
        setValueRange(table[m], empty);
    }
    return kVschallOk;
}

int readTable(const std::filesystem::path& path, VelocityTable& table) {
    InputFile file(path);
    if (!file.isOpen()) return kVschallCannotOpen;
    // Only the first 171 lines are the table; a longer file's tail is ignored.
    std::string bytes(kTableLines * kMaxLineBytes, '\0');
    bytes.resize(file.read(bytes.data(), bytes.size()));
    VelocityTable parsed{};
    if (int result = parseTable(bytes, parsed); result != kVschallOk) return result;
    std::memcpy(table, parsed, sizeof parsed);
    return kVschallOk;
}

int writeTable(const std::filesystem::path& path, const VelocityTable& table) {
    std::string text;
    text.reserve(kTableLines * kMaxLineBytes);
    for (int m = 0; m < kMaterialCount; ++m) {
        for (int d = 0; d < kDiameterCount; ++d) {
            const int32_t v = table[m][d];
            if (v < 0 || v > kMaxStoredValue) return kVschallBadValue;
            if (v != 0) text += std::to_string(v);
            text += '\n';
        }
    }
    return writeFileAtomically(path, text) ? kVschallOk : kVschallCannotOpen;
}

}  // namespace

void setBuiltinVelocityTable(ProgramFiles& st) {
    std::memcpy(st.ivmat, kBuiltinVelocityTable, sizeof st.ivmat);
    std::copy(std::begin(kNominalDiameters), std::end(kNominalDiameters), std::begin(st.idn));
    for (int m = 0; m < kMaterialCount; ++m) st.namvschall[m] = kMaterialNames[m];
    st.namvschall[kMaterialCount] = kDiameterHeading;
}

int ladspeichvschall(ProgramFiles& st, uint8_t uclasp, uint8_t ucstin, const std::filesystem::path& path) {
    auto& table = tableOf(st, ucstin);
    return uclasp == 0 ? readTable(path, table) : writeTable(path, table);
}

std::filesystem::path velocityTablePath(const ProgramFiles& st, bool individual) {
    return std::filesystem::path(st.verzeichnis) / (individual ? kIndividualVelocityFile : kStandardVelocityFile);
}

int loadTablesForEditing(ProgramFiles& st) {
    const auto standard = velocityTablePath(st, false);
    ladspeichvschall(st, 0, 0, standard);
    const int individual = ladspeichvschall(st, 0, 1, velocityTablePath(st, true));
    return individual == kVschallOk ? kVschallOk : ladspeichvschall(st, 0, 1, standard);
}

int loadStartVelocityTables(ProgramFiles& st) {
    for (bool individual : {false, true}) {
        const auto path = velocityTablePath(st, individual);
        std::error_code ec;
        if (!std::filesystem::exists(path, ec) && !ec) writeTable(path, kBuiltinVelocityTable);
    }
    return ladspeichvschall(st, 0, 0, velocityTablePath(st, false));
}

}  // namespace lc
