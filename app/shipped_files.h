// SPDX-License-Identifier: GPL-3.0-or-later
// Files that ship with the program rather than being written from built-in
// defaults: the German and English language files and the manuals. In the
// build tree they lie beside the program; installed, the language files lie in
// share/leakcorr and the manuals in share/doc/leakcorr of the prefix. They are
// copied into the program folder at start-up, where the language command and
// the help command find them.
#pragma once

#include <filesystem>
#include <vector>

namespace lc {

inline constexpr const char* kShippedFiles[] = {"deutsch.lan", "english.lan", "cw.pdf", "english.pdf"};

// The folders a program in `binaryFolder` takes its shipped files from, in
// order: the binary's own folder (the build tree), then the data and
// documentation folders of the install prefix, found relative to the binary.
std::vector<std::filesystem::path> shippedFolders(const std::filesystem::path& binaryFolder);

// Copies every shipped file found in `shippedFolder` into `programFolder`
// when it is missing there or older than the shipped one. Returns how many
// were copied; a file that cannot be copied is left out without a message.
int installShippedFiles(const std::filesystem::path& programFolder, const std::filesystem::path& shippedFolder);

// The same over several folders: each file from the first folder holding it.
int installShippedFiles(const std::filesystem::path& programFolder,
                        const std::vector<std::filesystem::path>& shippedFolders);

}  // namespace lc
