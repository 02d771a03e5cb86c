#include "view/gui/ui_text.h"

#include <algorithm>
#include <concepts>
#include <iterator>

#include "app/program_state.h"

namespace lc::gui {

namespace {

struct EntryOf {
    int32_t wident;
    int32_t entry;
};

// The language-file entry that stands for each built-in text id.
constexpr EntryOf kEntries[] = {
    {1112, 153},
    {1113, 154},
    {1114, 155},
    {1115, 156},
    {1116, 157},
    {1117, 113},
    {1118, 158},
    {1119, 159},
    {1122, 162},
    {1123, 163},
    {1124, 164},
    {1125, 165},
    {1126, 166},
    {1127, 167},
    {1128, 168},
    {1132, 172},
    {1138, 178},
    {1139, 179},
    {1140, 180},
    {1141, 181},
    {1142, 182},
    {1143, 183},
    {1144, 184},
    {1145, 185},
    {1146, 186},
    {1147, 187},
    {1148, 188},
    {1149, 189},
    {1150, 190},
    {1152, 191},
    {1154, 192},
    {1155, 193},
    {1156, 194},
    {1157, 195},
    {1159, 197},
    {1160, 198},
    {1161, 199},
    {1162, 200},
    {1163, 201},
    {1164, 202},
    {1165, 203},
    {1166, 204},
    {1168, 206},
    {1169, 207},
    {1170, 208},
    {1173, 205},
    {1174, 293},
    {1175, 213},
    {1176, 214},
    {1177, 215},
    {1178, 216},
    {1179, 217},
    {1180, 300},
    {1181, 301},
    {1182, 220},
    {1185, 223},
    {1187, 225},
    {1193, 231},
    {1195, 233},
    {1204, 239},
    {1210, 245},
    {1213, 248},
    {1215, 250},
    {1217, 252},
    {1219, 254},
    {1221, 256},
    {1222, 257},
    {1224, 258},
    {1225, 259},
    {1226, 260},
    {1227, 261},
    {1231, 264},
    {1232, 265},
    {1234, 266},
    {1235, 267},
    {1236, 302},
    {1237, 268},
    {1244, 275},
    {1245, 276},
    {1246, 277},
    {1247, 278},
    {1248, 279},
    {1249, 280},
    {1250, 281},
    {1401, 116},
    {1402, 117},
    {1403, 118},
    {1404, 119},
    {1405, 120},
    {1406, 294},
    {1407, 121},
    {1408, 122},
    {1409, 123},
    {1410, 295},
    {1411, 124},
    {1413, 125},
    {1414, 126},
    {1420, 127},
    {1421, 128},
    {1422, 129},
    {1423, 130},
    {1424, 131},
    {1425, 132},
    {1426, 133},
    {1427, 134},
    {1428, 135},
    {1429, 136},
    {1430, 137},
    {1431, 138},
    {1432, 139},
    {1433, 140},
    {1434, 141},
    {1435, 142},
    {1436, 143},
    {1437, 218},
    {1438, 219},
    {1440, 282},
    {1441, 283},
    {1442, 284},
    {1443, 285},
    {1444, 286},
    {1445, 287},
    {1446, 288},
    {1447, 289},
    {1448, 290},
    {1449, 291},
    {3007, 43},
    {3013, 48},
    {3015, 49},
    {3016, 47},
    {3203, 103}
};

}  // namespace

int32_t languageEntry(int32_t wident) {
    const auto it = std::lower_bound(std::begin(kEntries), std::end(kEntries), wident,
                                     [](const EntryOf& e, int32_t id) { return e.wident < id; });
    return it != std::end(kEntries) && it->wident == wident ? it->entry : 0;
}

std::string TextSource::text(int32_t wident, int32_t size) const {
    static const LanguageTexts kNone;
    return sprachtext(tb ? *tb : kNone, tb ? ucqu : 0, wident, languageEntry(wident), size);
}

std::string TextSource::line(int32_t wident, int32_t size) const {
    std::string s = text(wident, size);
    sprachezeloe(s);
    return s;
}

namespace {
// The loaded language entries, where the state keeps them.
template <class State>
const LanguageTexts* languageOf(const State& st) {
    if constexpr (requires { { &st.tb } -> std::convertible_to<const LanguageTexts*>; })
        return &st.tb;
    else
        return nullptr;
}
}  // namespace

TextSource textsOf(const ProgramState& st) {
    TextSource t;
    t.ucqu = st.parameterStruct.ucsteuer[45];
    t.tb = languageOf(st);
    return t;
}

}  // namespace lc::gui
