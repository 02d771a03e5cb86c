// The commands of leakcorr-cli.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/program_state.h"

#include "tools/cli/cli_options.h"

namespace lc::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFile = 3;
inline constexpr int kExitDevice = 4;

int runCommand(const Options& options);

int measureCommand(const Options& options);
int evaluateCommand(const Options& options);
int infoCommand(const Options& options);
int exportCommand(const Options& options);
int deviceCommand(const Options& options);
int importCommand(const Options& options);
int printCommand(const Options& options);

// A state with the headless screen layout and the stored measurement at
// `path`; nothing, with the reason on standard error and kExitFile in
// `exitCode`, when it cannot be read.
std::unique_ptr<ProgramState> loadMeasurement(const std::string& path, int& exitCode);

// The program folder of a headless command: `dir`, or the per-user data folder.
std::filesystem::path programFolder(const std::string& dir);
// Creates the program folder when missing; false, with the reason on
// standard error, when it cannot be used.
bool prepareProgramFolder(const std::filesystem::path& folder);

}  // namespace lc::cli
