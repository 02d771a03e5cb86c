// The German texts built into the program, keyed by text id. Every message,
// caption, label and unit the program shows or prints is one of them unless a
// language file replaces it (see view/texts.h).
#pragma once

#include <cstdint>
#include <span>

namespace lc {

// Texts the program added to the instrument's table: dialog titles and
// failures the table has no text for.
inline constexpr int32_t kTextImportFolder = 4001;          // folder dialog of the device import
inline constexpr int32_t kTextChooseViewer = 4002;          // file dialog for the PDF viewer
inline constexpr int32_t kTextChooseLanguage = 4003;        // file dialog of the language command
inline constexpr int32_t kTextUnreadableMeasurement = 4004;
inline constexpr int32_t kTextMeasurementNotWritten = 4005;
inline constexpr int32_t kTextImportBackupFailed = 4006;
inline constexpr int32_t kTextNotPrinted = 4007;            // the printer or PDF file would not open
// The sound card in the board's place: its model text, why it does not
// measure, and the input dialog.
inline constexpr int32_t kTextSoundCard = 4020;
inline constexpr int32_t kTextSoundCardMissing = 4021;
inline constexpr int32_t kTextSoundCardOneChannel = 4022;
inline constexpr int32_t kTextSoundCardRefused = 4023;
inline constexpr int32_t kTextSoundCardOverrun = 4024;
inline constexpr int32_t kTextSoundCardGone = 4025;
inline constexpr int32_t kTextSoundCardStopped = 4026;
inline constexpr int32_t kTextSoundCardNotPlaying = 4027;
inline constexpr int32_t kTextInputTitle = 4028;            // the input dialog: its title
inline constexpr int32_t kTextInputBoard = 4029;            // its choices and the card's name
inline constexpr int32_t kTextInputSoundCard = 4030;
inline constexpr int32_t kTextInputCardName = 4031;
inline constexpr int32_t kTextInputNotSaved = 4032;

struct BuiltinText {
    int32_t id;
    const char* text;  // UTF-8, '\n' for a line break
};

// The instrument's built-in texts in ascending id order (without the added ones).
std::span<const BuiltinText> builtinTexts();

// The built-in text of `wident`, or nullptr when that id has none
// (1117, 3007 and 3016, for instance, exist only in language files).
const char* builtinText(int32_t wident);

}  // namespace lc
