// SPDX-License-Identifier: GPL-3.0-or-later
// The library's own texts, by their string ids.
#pragma once

namespace lc::devstore::text {

// Holds the fixed wording for captions, message boxes, the progress display and the log header as
// compile-time constants. kProgressTitle and kLogHeader each contain one %s for a string argument,
// so a changed wording has to keep that placeholder.
inline constexpr const char* kProgressTitle = "Vantor - %s";  // 57366
inline constexpr const char* kProgressDefault = "reading file...";
inline constexpr const char* kTimerTooSlow = "Der PC ist für die eingestellte Time-Out-Zeit zu langsam!";  // 57396
inline constexpr const char* kOpenBusFailed =                                                              // 57397
    "Ein Fehler ist aufgetreten! Entweder ist der PC für die eingestellte Time-Out-Zeit\n"
    "zu langsam oder es existieren Geräte mit identischer FAB-Nr.";
inline constexpr const char* kCaption = "Vantor Devstore";  // 57398
inline constexpr const char* kProjectName = "Devstore";     // 100
// load() shows this under kCaption when the lock file cannot be acquired; the library object is
// then not created.
inline constexpr const char* kAlreadyInUse =
    "Devstore wird bereits von einem anderen Programm verwendet!\n"
    "Bitte beenden Sie zuerst das andere Programm.";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kLogHeader = "Debug print from 'DEVSTORE.DLL'\n%s\n";

}  // namespace lc::devstore::text
