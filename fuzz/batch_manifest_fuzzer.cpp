// SPDX-License-Identifier: GPL-3.0-or-later
// Batch manifests: any text is a manifest of rows, each with the command
// line it stands for or its own usage error, or a refusal of the whole; the
// rows' output names are unique and stay below the out folder.
#include <set>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tools/cli/batch_manifest.h"
#include "tools/cli/batch_outputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace lc;
    const std::string text(reinterpret_cast<const char*>(data), size);
    cli::Manifest manifest;
    std::string error;
    if (!cli::parseManifest(text, "/data/night", "fuzzed", manifest, error)) {
        fuzz::require(!error.empty());
        return 0;
    }
    int previous = 1;  // the header's line at least
    for (const cli::ManifestRow& row : manifest.rows) {
        fuzz::require(row.line > previous);
        previous = row.line;
        if (row.usageError.empty()) fuzz::require(row.options.command == (row.stored ? "evaluate" : "measure"));
    }
    const std::filesystem::path outDir = "/out";
    cli::assignOutFiles(manifest, outDir);
    std::set<std::filesystem::path> names;
    for (const cli::ManifestRow& row : manifest.rows) {
        fuzz::require(names.insert(row.outFile).second);
        const std::filesystem::path relative = row.outFile.lexically_normal().lexically_relative(outDir);
        fuzz::require(!relative.empty() && *relative.begin() != ".." && relative.extension() == ".cor");
    }
    return 0;
}
