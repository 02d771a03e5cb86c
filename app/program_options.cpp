// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program_options.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace lc {
namespace {

// Qt's options with a value after them, and without; Qt takes each with one
// dash or two.
constexpr std::array<std::string_view, 15> kQtOptionsWithValue{"platform",      "platformpluginpath",
                                                               "platformtheme", "plugin",
                                                               "session",       "qwindowgeometry",
                                                               "geometry",      "qwindowtitle",
                                                               "title",         "qwindowicon",
                                                               "icon",          "display",
                                                               "name",          "style",
                                                               "stylesheet"};
// Each name here stands alone: withoutQtOptions drops that one argument and goes on with the next.
// A name that takes a value belongs in the list above, otherwise its value would stay behind and
// be read as the file to open.
constexpr std::array<std::string_view, 7> kQtSwitches{"reverse", "widgetcount",   "nograb",     "dograb",
                                                      "sync",    "qmljsdebugger", "testability"};

// A linear search with the exact, case-sensitive name; the generic parameter lets both arrays
// through although their sizes differ.
bool isOneOf(std::string_view name, auto const& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// Keeps our arguments in their order and with their dashes, so that parseProgramOptions can run on
// the result. An unknown option stays in, because reporting it is the parser's job.
std::vector<std::string> withoutQtOptions(const std::vector<std::string>& args) {
    std::vector<std::string> ours;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The mark itself is handed on with everything after it, since the parser needs it too: in
        // "-- -style" the last word is then a file name and not a Qt option.
        if (a == "--") {
            ours.insert(ours.end(), args.begin() + std::ptrdiff_t(i), args.end());
            break;
        }
        std::string_view name = a;
        // An empty argument, a lone "-" and a plain name are not options. The size is tested
        // first, so name[0] is read only when it exists.
        if (name.size() < 2 || name[0] != '-') {
            ours.push_back(a);
            continue;
        }
        // rfind with position 0 can match only at the start, so this asks whether the name begins
        // with two dashes: "--style=NAME" and "-style=NAME" both become "style=NAME".
        name.remove_prefix(name.rfind("--", 0) == 0 ? 2 : 1);
        const std::size_t equals = name.find('=');
        // Without an equals sign the position is npos and substr returns the whole name;
        // "style=NAME" gives "style".
        const std::string_view bare = name.substr(0, equals);
        if (isOneOf(bare, kQtOptionsWithValue)) {
            // "-style NAME" uses up two arguments, "-style=NAME" only one. When the option comes
            // last, the index moves past the end and the loop simply stops.
            if (equals == std::string_view::npos) ++i;  // the value follows
        } else if (!isOneOf(bare, kQtSwitches)) {
            ours.push_back(a);
        }
    }
    return ours;
}

// Help and version return at once and so win over an error met earlier, whose text then stays in
// `error`. Errors do not end the loop: with "a.cor b.cor -x" the message about two files is
// replaced by the one about -x, and `file` remains a.cor.
ProgramOptions parseProgramOptions(const std::vector<std::string>& args) {
    ProgramOptions o;
    bool optionsEnd = false;
    for (const std::string& a : args) {
        if (!optionsEnd && (a == "-h" || a == "--help")) {
            o.action = ProgramOptions::Action::kHelp;
            return o;
        }
        if (!optionsEnd && (a == "-V" || a == "--version")) {
            o.action = ProgramOptions::Action::kVersion;
            return o;
        }
        if (!optionsEnd && a == "--") {
            // Only the first "--" is the mark; a second one falls through to the branches below
            // and counts as a file name.
            optionsEnd = true;
        } else if (!optionsEnd && a.size() > 1 && a[0] == '-') {
            // The size test above lets a lone "-" pass as a file name.
            o.action = ProgramOptions::Action::kUsageError;
            o.error = "unknown option " + a;
        } else if (o.file.empty()) {
            // An empty argument leaves `file` empty, so a name after it is still accepted as the
            // first file.
            o.file = a;
        } else {
            o.action = ProgramOptions::Action::kUsageError;
            o.error = "more than one file: " + o.file + ", " + a;
        }
    }
    return o;
}

std::string programHelpText() {
    return "Usage: leakcorr [OPTION]... [FILE.cor]\n"
           "The leak correlator: locates leaks in buried water and gas pipes from the\n"
           "noise two sensors pick up, in a window with live curves.\n"
           "\n"
           "FILE.cor, a stored measurement, is opened after the start.\n"
           "\n"
           "Options:\n"
           "  -h, --help      show this help and exit\n"
           "  -V, --version   show the version and exit\n"
           "\n"
           "The program works in the per-user data folder ($XDG_DATA_HOME/leakcorr, else\n"
           "~/.local/share/leakcorr): the start measurement cwstart.cor, the parameter\n"
           "sets, the sound-velocity tables, the language file cw.lan and the manuals.\n"
           "Settings of the computer (serial ports, A/D board) are kept in\n"
           "$XDG_CONFIG_HOME/leakcorr (else ~/.config/leakcorr), or in $LEAKCORR_CONFIG_DIR.\n"
           "\n"
           "leakcorr-cli runs the same measurements and evaluations on the command line.\n";
}

// `version` must point to a terminated string; it is appended without a null check.
std::string programVersionText(const char* version) {
    return std::string("leakcorr ") + version +
           "\n"
           "Copyright (C) 2026 The leakcorr developers.\n"
           "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace lc
