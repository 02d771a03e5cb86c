// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cli/batch_row_writer.h"

#include <utility>

#include "tools/cli/batch_outputs.h"
#include "tools/cli/standard_streams.h"

namespace lc::cli {

// The header is chosen by the member csvTarget_, as the parameter has been moved from by then;
// csvTarget_ must therefore stay declared before csv_.
BatchRowWriter::BatchRowWriter(std::string csvTarget, std::string csvHeader)
    : csvTarget_(std::move(csvTarget)), csv_(csvTarget_.empty() ? std::string() : std::move(csvHeader)) {}

bool BatchRowWriter::failed(const std::filesystem::path& outFile) {
    if (!outFile.empty()) discardOutFile(outFile);
    return false;
}

bool BatchRowWriter::add(const std::filesystem::path& outFile, const std::string& line) {
    // The first error is final: later rows lose their pending file and error_ keeps its text.
    if (!error_.empty()) return failed(outFile);
    if (!csvTarget_.empty()) {
        csv_ += line;
        if (!outFile.empty()) csvRows_.push_back(outFile);
        return true;
    }
    if (!writeStandardOutputWhole(line, error_)) return failed(outFile);
    return outFile.empty() || publishOutFile(outFile, error_) || failed(outFile);
}

bool BatchRowWriter::finish() {
    if (csvTarget_.empty()) return error_.empty();
    bool written = error_.empty() && writeOutput(csvTarget_, csv_, error_);
    for (const auto& outFile : csvRows_) {
        // When one rename fails, measurements renamed before it stay in place, while this one and
        // the following are discarded.
        if (written && !publishOutFile(outFile, error_)) written = false;
        if (!written) discardOutFile(outFile);
    }
    return written;
}

}  // namespace lc::cli
