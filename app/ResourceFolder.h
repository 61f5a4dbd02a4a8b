#pragma once

#include <string>

/// Where the game's run-time files (res/, sound/, armature/, shaders/) are: the folder given with
/// `--resources`, else the first of: the VANTOR_RESOURCES environment variable, "Resources" beside
/// the program, "../share/vantor" from the program (an installed copy, wherever its prefix was
/// moved), the install prefix's share/vantor, and the source tree the program was built from.
/// A folder counts only when it holds the game screen's layout.
class ResourceFolder {
public:
    /// The folder found, or an empty string when none holds the game's files.
    static std::string find(const std::string& given);
    /// Whether `folder` holds the game's files.
    static bool holdsTheGame(const std::string& folder);
};
