// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program_options.h"

namespace lc {

// Turns the arguments into one ProgramOptions in a single left-to-right pass, while the two
// functions below only build text for the caller to show. Help and version return at once, so they
// win over anything after them and also replace an earlier usage error, whose text stays in error.
// A usage error does not end the loop, so the last one found sets the message. With no arguments
// the result keeps kRun and an empty file.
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
        // Only the first "--" is swallowed; after it, even "-h" or another "--" counts as a file
        // name.
        if (!optionsEnd && a == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && a.size() > 1 && a[0] == '-') {
            // A lone "-" has size 1, so it skips this branch and is taken as a file name.
            o.action = ProgramOptions::Action::kUsageError;
            o.error = "unknown option " + a;
        } else if (o.file.empty()) {
            o.file = a;
        } else {
            // The first file is kept: "a.cor b.cor c.cor" ends with the error naming a.cor and
            // c.cor.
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

std::string programVersionText(const char* version) {
    // The std::string comes first because two C strings cannot be joined with +; version must not
    // be null.
    return std::string("leakcorr ") + version +
           "\n"
           "Copyright (C) 2026 The leakcorr developers.\n"
           "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace lc
