// Files that ship with the program rather than being written from built-in
// defaults: the German and English language files and the manuals. They lie beside the
// program and are copied into the program folder at start-up, where the
// language command and the help command find them.
#pragma once

#include <filesystem>

namespace lc {

inline constexpr const char* kShippedFiles[] = {"deutsch.lan", "english.lan", "cw.pdf", "english.pdf"};

// Copies every shipped file found in `shippedFolder` into `programFolder`
// when it is missing there or older than the shipped one. Returns how many
// were copied; a file that cannot be copied is left out without a message.
int installShippedFiles(const std::filesystem::path& programFolder, const std::filesystem::path& shippedFolder);

}  // namespace lc
