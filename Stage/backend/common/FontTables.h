#pragma once

#include <string>

namespace stage {

/// Checks the table directory of a TrueType or OpenType file (or of each font in a collection)
/// before the font library opens it: every table must lie within the file. A font cut short opens
/// in the library and then draws nothing at all, without a word; this says why instead.
/// False, with `error` set to a short reason, for a file that fails or cannot be read. Any thread.
bool checkFontTables(const std::string& path, std::string& error);

}  // namespace stage
