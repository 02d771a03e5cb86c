// SPDX-License-Identifier: GPL-3.0-or-later
#include "python/started_folders.h"

#include <map>
#include <memory>
#include <mutex>

#include "engine/program_folder.h"

namespace lc::python {

// Finds `dir` in a map kept for the process, holding one lock through lookup and start-up, so that
// two first calls cannot both write the files.
const ProgramState* startedFolder(const std::string& dir) {
    static std::mutex guard;
    static std::map<std::string, std::unique_ptr<ProgramState>> started;
    const std::lock_guard lock(guard);
    auto it = started.find(dir);
    if (it != started.end()) return it->second.get();
    const std::filesystem::path folder = engine::programFolder(dir);
    // Failures are not stored; a later call tries again.
    if (!engine::makeFolder(folder) || !engine::writeStartFiles(folder, true)) return nullptr;
    return started.emplace(dir, engine::startedState(folder)).first->second.get();
}

}  // namespace lc::python
