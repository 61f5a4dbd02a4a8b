/*
 * Finds the game's files by trying folders in a fixed order and taking the first that passes
 * `holdsTheGame`, which looks for one layout file.
 */
#include "app/ResourceFolder.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// The folder of the running program, from the kernel's link to it.
fs::path programFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path();
}

}  // namespace

bool ResourceFolder::holdsTheGame(const std::string& folder) {
    std::error_code error;
    // An empty name is refused first: joined with "res" it would be looked up in the current
    // directory.
    return !folder.empty() && fs::is_regular_file(fs::path(folder) / "res" / "GUIGame.csb", error);
}

std::string ResourceFolder::find(const std::string& given) {
    // A folder given by hand is final: when it fails the test, nothing else is tried.
    if (!given.empty()) return holdsTheGame(given) ? given : std::string();
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("VANTOR_RESOURCES"); env && *env) candidates.emplace_back(env);
    const fs::path program = programFolder();
    if (!program.empty()) {
        // For /opt/v/bin/vantor these are /opt/v/bin/Resources and /opt/v/share/vantor.
        candidates.push_back((program / "Resources").string());
        candidates.push_back((program.parent_path() / "share" / "vantor").string());
    }
    candidates.emplace_back(VANTOR_INSTALLED_RESOURCES);
    candidates.emplace_back(VANTOR_RESOURCE_DIR);
    for (const std::string& folder : candidates) {
        if (holdsTheGame(folder)) return fs::weakly_canonical(folder).string();
    }
    return {};
}
