// The commands of leakcorr-cli.
#pragma once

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

}  // namespace lc::cli
