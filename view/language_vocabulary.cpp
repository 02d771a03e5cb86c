// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/language_vocabulary.h"

#include <algorithm>

#include "records/text_ids.h"
#include "view/builtin_texts.h"

namespace lc {
namespace {

// Language entry = built-in text id, in entry order.
constexpr TextEntry kTextEntries[] = {
    {43, 3007},
    {47, 3016},
    {48, 3013},
    {49, 3015},
    {103, 3203},
    {113, 1117},
    {116, 1401},
    {117, 1402},
    {118, 1403},
    {119, 1404},
    {120, 1405},
    {121, 1407},
    {122, 1408},
    {123, 1409},
    {124, 1411},
    {125, 1413},
    {126, 1414},
    {127, 1420},
    {128, 1421},
    {129, 1422},
    {130, 1423},
    {131, 1424},
    {132, 1425},
    {133, 1426},
    {134, 1427},
    {135, 1428},
    {136, 1429},
    {137, 1430},
    {138, 1431},
    {139, 1432},
    {140, 1433},
    {141, 1434},
    {142, 1435},
    {143, 1436},
    {153, 1112},
    {154, 1113},
    {155, 1114},
    {156, 1115},
    {157, 1116},
    {158, 1118},
    {159, 1119},
    {162, 1122},
    {163, 1123},
    {164, 1124},
    {165, 1125},
    {166, 1126},
    {167, 1127},
    {168, 1128},
    {172, 1132},
    {178, 1138},
    {179, 1139},
    {180, 1140},
    {181, 1141},
    {182, 1142},
    {183, 1143},
    {184, 1144},
    {185, 1145},
    {186, 1146},
    {187, 1147},
    {188, 1148},
    {189, 1149},
    {190, 1150},
    {191, 1152},
    {192, 1154},
    {193, 1155},
    {194, 1156},
    {195, 1157},
    {197, 1159},
    {198, 1160},
    {199, 1161},
    {200, 1162},
    {201, 1163},
    {202, 1164},
    {203, 1165},
    {204, 1166},
    {205, 1173},
    {206, 1168},
    {207, 1169},
    {208, 1170},
    {213, 1175},
    {214, 1176},
    {215, 1177},
    {216, 1178},
    {217, 1179},
    {218, 1437},
    {219, 1438},
    {220, 1182},
    {223, 1185},
    {225, 1187},
    {231, 1193},
    {233, 1195},
    {239, 1204},
    {245, 1210},
    {248, 1213},
    {250, 1215},
    {252, 1217},
    {254, 1219},
    {256, 1221},
    {257, 1222},
    {258, 1224},
    {259, 1225},
    {260, 1226},
    {261, 1227},
    {264, 1231},
    {265, 1232},
    {266, 1234},
    {267, 1235},
    {268, 1237},
    {276, 1245},
    {277, 1246},
    {278, 1247},
    {279, 1248},
    {280, 1249},
    {281, 1250},
    {282, 1440},
    {283, 1441},
    {284, 1442},
    {285, 1443},
    {286, 1444},
    {287, 1445},
    {288, 1446},
    {289, 1447},
    {290, 1448},
    {291, 1449},
    {293, 1174},
    {294, 1406},
    {295, 1410},
    {300, 1180},
    {301, 1181},
    {302, 1236},
    // The texts the program added.
    {303, text::kImportFolder},
    {304, text::kChooseViewer},
    {305, text::kChooseLanguage},
    {306, text::kUnreadableMeasurement},
    {307, text::kMeasurementNotWritten},
    {308, text::kImportBackupFailed},
    {309, text::kNotPrinted},
    {310, text::kSoundCard},
    {311, text::kSoundCardMissing},
    {312, text::kSoundCardOneChannel},
    {313, text::kSoundCardRefused},
    {314, text::kSoundCardOverrun},
    {315, text::kSoundCardGone},
    {316, text::kSoundCardStopped},
    {317, text::kSoundCardNotPlaying},
    {318, text::kInputTitle},
    {319, text::kInputBoard},
    {320, text::kInputSoundCard},
    {321, text::kInputCardName},
    {322, text::kInputNotSaved},
    {323, text::kListenChannel1},
    {324, text::kListenChannel2},
    {325, text::kListenBoth},
    {326, text::kListenOff},
    {327, text::kNoSecondResult},
    {329, text::kJobScreen},
    {330, text::kJobEverything},
    {331, text::kPage},
    {332, text::kImportNoDevice},
    {333, text::kImportNoIndex},
    {334, text::kImportIndexFailed},
    {335, text::kImportRecordingFailed},
    {336, text::kImportBusFailed},
    {337, text::kOutsideStretch},
    {338, text::kAnalysisBand},
    {339, text::kRecentFiles},
    {340, text::kPort},
    {341, text::kPortMissing},
    {342, text::kPortNotADevice},
    {343, text::kPortNoHardware},
    {344, text::kPortNoPermission},
    {345, text::kPortJoinGroup},
    {346, text::kPortBusy},
    {347, text::kPortUnusable},
    {348, text::kPortSilent},
    {349, text::kPortAdapterHint},
    {350, text::kSourceSimulated},
    {351, text::kSourceRecording},
    {352, text::kContinueOtherSource},
    {353, text::kContinueNowFrom},
    {354, text::kContinueHowTo},
    {355, text::kRunEndedByCard},
    {356, text::kNoPasses},
    {357, text::kMeasurementSource},
    {364, text::kPipeVelocityNotANumber},
    {365, text::kPipeVelocityNoBore},
    {366, text::kPipeVelocityTemperature},
    {367, text::kPipeVelocityOutsideFields},
    {368, text::kInputCardRate},
};

// The kind decides how the key is read: {kPopup, 5, 21} puts entry 21 on the pop-up at bar
// position 5, {kCommand, 151, 2} puts entry 2 on the command with id 151. A bar item added or
// removed in front of a pop-up therefore changes the key needed here, while command ids stay put.
// One entry may serve several places: 212 is also the caption of dialog 200, and 318 and 323 to
// 326 also stand for built-in texts in kTextEntries, so a new wording shows in both.
constexpr MenuLabel kMenuLabels[] = {
    // Pop-up menus by their position on the menu bar.
    {MenuLabel::kPopup, 0, 1},    // &Datei
    {MenuLabel::kPopup, 4, 12},   // &Einstellungen
    {MenuLabel::kPopup, 5, 21},   // D&arstellung
    {MenuLabel::kPopup, 6, 212},  // &Assistent
    {MenuLabel::kPopup, 7, 29},   // &Hilfe
    // Commands on the bar itself.
    {MenuLabel::kCommand, 140, 9},   // &Start
    {MenuLabel::kCommand, 141, 10},  // &Fortsetzen
    {MenuLabel::kCommand, 144, 11},  // S&top
    // Datei
    {MenuLabel::kCommand, 151, 2},
    {MenuLabel::kCommand, 154, 3},
    {MenuLabel::kCommand, 143, 4},
    {MenuLabel::kCommand, 155, 62},
    {MenuLabel::kCommand, 408, 5},
    {MenuLabel::kCommand, 405, 6},
    {MenuLabel::kCommand, 402, 7},
    {MenuLabel::kCommand, 601, 8},
    // Einstellungen
    {MenuLabel::kCommand, 159, 13},
    {MenuLabel::kCommand, 160, 14},
    {MenuLabel::kCommand, 161, 15},
    {MenuLabel::kCommand, 156, 16},
    {MenuLabel::kCommand, 157, 17},
    {MenuLabel::kCommand, 158, 18},
    {MenuLabel::kCommand, 153, 19},
    {MenuLabel::kCommand, 152, 20},
    {MenuLabel::kCommand, 706, 34},
    {MenuLabel::kCommand, 707, 318},
    {MenuLabel::kCommand, 708, 323},
    {MenuLabel::kCommand, 709, 324},
    {MenuLabel::kCommand, 710, 325},
    {MenuLabel::kCommand, 711, 326},
    // Darstellung
    {MenuLabel::kCommand, 142, 22},
    {MenuLabel::kCommand, 101, 23},
    {MenuLabel::kCommand, 102, 24},
    {MenuLabel::kCommand, 103, 25},
    {MenuLabel::kCommand, 104, 26},
    {MenuLabel::kCommand, 105, 27},
    {MenuLabel::kCommand, 106, 28},
    // Assistent: its Start and End share the entries of the main Start and Exit.
    {MenuLabel::kCommand, 163, 9},
    {MenuLabel::kCommand, 164, 8},
    // Hilfe
    {MenuLabel::kCommand, 703, 30},
    {MenuLabel::kCommand, 705, 32},
    // The device import (162) keeps its built-in label.
};

// Dialog 200, assistant.
constexpr ControlLabel kAssistantControls[] = {
    {1188, 144}, {1189, 145}, {1190, 146}, {1191, 147}, {1192, 148}, {3300, 149}, {3301, 109},
    {3302, 226}, {3303, 227}, {3304, 228}, {3305, 110}, {3306, 150}, {3307, 111}, {3308, 151},
    {1, 112},    {2, 211},    {1245, 80},  {1246, 81},  {1247, 82},  {1248, 279},
};

// Dialog 201, measurement protocol.
constexpr ControlLabel kProtocolControls[] = {
    {3007, 43}, {3012, 44}, {3008, 45}, {3026, 46}, {3016, 47}, {3013, 48},
    {3015, 49}, {3023, 50}, {3025, 51}, {3024, 52}, {2, 40},    {1, 41},
};

// Dialog 202, three-point measurement: which channel was moved.
constexpr ControlLabel kThreePointChoiceControls[] = {
    {3230, 104}, {3231, 105}, {3232, 106}, {2, 40}, {1, 41},
};

// Dialog 203, three-point measurement: the new length ***L.
constexpr ControlLabel kThreePointNewLengthControls[] = {
    {3233, 107}, {1138, 178}, {3234, 108}, {2, 40}, {1, 41},
};

// Dialog 204, three-point measurement: the velocity v1.
constexpr ControlLabel kThreePointVelocityControls[] = {
    {1172, 210},
    {1117, 113},
    {2, 40},
    {1, 41},
};

// Dialog 205, three-point measurement: the length L1.
constexpr ControlLabel kThreePointLengthControls[] = {
    {1186, 224},
    {1138, 178},
    {2, 40},
    {1, 41},
};

// Dialog 206, parameters.
constexpr ControlLabel kParametersControls[] = {
    {3070, 54}, {3071, 55}, {3084, 170}, {3076, 56}, {3067, 57}, {3064, 58}, {3065, 59}, {3080, 60},
    {3079, 61}, {3078, 63}, {3077, 64},  {3069, 65}, {3068, 66}, {3061, 67}, {3062, 68}, {3063, 69},
    {3074, 70}, {3075, 71}, {3034, 72},  {3072, 73}, {3073, 74}, {3066, 75}, {2, 40},    {1, 41},
};

// Dialog 207, pipe data.
constexpr ControlLabel kPipeDataControls[] = {
    {3082, 77},
    {3083, 78},
    {3093, 79},
    {1245, 80},
    {1246, 81},
    {1247, 82},
    {1248, 279},
    {3151, 83},
    {2, 40},
    {1, 41},
    // The calculator's row.
    {3160, 358},
    {3161, 359},
    {3162, 360},
    {3163, 361},
    {3164, 362},
    {3170, 363},
};

// Dialog 208, sound-velocity table.
constexpr ControlLabel kVelocityTableControls[] = {
    {3201, 85}, {1, 86}, {2, 40}, {3091, 169}, {3090, 292},
};

// Dialog 209, sound-velocity measurement.
constexpr ControlLabel kSoundVelocityControls[] = {
    // These texts stand on single lines, so their line feeds go too.
    {3211, 88, true},  {3212, 89, true},  {3213, 90, true},  {3214, 91, true}, {3215, 92, true}, {3216, 93, true},
    {3217, 94, true},  {3218, 95, true},  {3219, 96, true},  {3220, 97, true}, {3221, 98, true}, {3222, 99, true},
    {3223, 100, true}, {3224, 101, true}, {3225, 102, true}, {1, 41},
};

// Each row joins a dialog id, its caption entry and its control table. The span only points at the
// array, so the array must be static and declared above. Control ids count only within their
// dialog: id 1 takes entry 41 in most of them, but 112 in dialog 200 and 86 in dialog 208. Dialogs
// 202 to 205 share caption entry 103, which kTextEntries also gives to text id 3203.
constexpr DialogLabels kDialogs[] = {
    {200, 212, kAssistantControls},          {201, 42, kProtocolControls},
    {202, 103, kThreePointChoiceControls},   {203, 103, kThreePointNewLengthControls},
    {204, 103, kThreePointVelocityControls}, {205, 103, kThreePointLengthControls},
    {206, 53, kParametersControls},          {207, 76, kPipeDataControls},
    {208, 84, kVelocityTableControls},       {209, 195, kSoundVelocityControls},
};

}  // namespace

// The span views the static table without copying it, so it stays valid for the whole run.
std::span<const TextEntry> textEntries() { return kTextEntries; }

// The table is sorted by entry, not by text id (the first rows hold 3007, 3016, 3013), so a binary
// search for an id would miss rows; the scan goes row by row and the first match wins. Example: id
// 3013 is found in the third row and gives entry 48.
int32_t spracheintrag(int32_t wident) {
    const auto* it = std::find_if(std::begin(kTextEntries), std::end(kTextEntries),
                                  [wident](const TextEntry& t) { return t.wident == wident; });
    // 0 is a usable answer, not an error: textOf passes it on, LanguageTexts::entry(0) gives an
    // empty text, and the lookup falls back to the built-in text even with a language file in use.
    return it == std::end(kTextEntries) ? 0 : it->entry;
}

std::span<const MenuLabel> menuLabels() { return kMenuLabels; }

// The control spans inside the rows point at static arrays too, so rows may be kept or copied
// freely.
std::span<const DialogLabels> dialogLabelTables() { return kDialogs; }

// The result points into the static table, so the caller neither frees it nor needs to copy it,
// but must test for nullptr before using it. Example: 205 gives the row with caption entry 103 and
// the controls 1186, 1138, 2 and 1.
const DialogLabels* dialogLabels(int32_t dialog) {
    // Iterating a plain array yields raw pointers, which is why the match itself can be returned
    // below.
    const auto* it = std::find_if(std::begin(kDialogs), std::end(kDialogs),
                                  [dialog](const DialogLabels& d) { return d.dialog == dialog; });
    return it == std::end(kDialogs) ? nullptr : it;
}

// The language flag is not consulted: an entry counts as soon as `tb` holds it. There is also no
// minimum length, unlike in sprachtext, so a one-character entry becomes the label. The empty test
// comes before the line feeds are removed; an entry of nothing but line feeds thus gives an empty
// string, not nullopt, when removeLineFeeds is set.
std::optional<std::string> dialogText(const LanguageTexts& tb, int32_t entry, bool removeLineFeeds) {
    // A copy is needed because entry returns a reference into the loaded table, and sprachezeloe
    // edits its argument in place.
    std::string text = tb.entry(entry);
    if (text.empty()) return std::nullopt;
    // Nothing takes the place of a removed line feed: "Messung\nStart" becomes "MessungStart", so
    // a blank between the words has to come from the entry itself.
    if (removeLineFeeds) sprachezeloe(text);
    return text;
}

// Flag 0 decides alone, so entries still held in `tb` have no influence then. With the flag set
// the code must match exactly: "DE" or an absent entry 328, which reads as empty, gives false.
bool germanTexts(uint8_t ucsteuer45, const LanguageTexts& tb) {
    return ucsteuer45 == 0 || tb.entry(kLanguageCodeEntry) == "de";
}

// Entry 152 has no row in kTextEntries, so textOf cannot reach it and it is read directly. There
// is no fall-back to a built-in text: an absent entry gives an empty caption, and the language
// flag is left to the caller.
std::string frameCaption(const LanguageTexts& tb) {
    std::string text = tb.entry(kFrameCaptionEntry);
    sprachezeloe(text);
    return text;
}

}  // namespace lc
