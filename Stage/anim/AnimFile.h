#pragma once

#include <rapidjson/document.h>

#include <optional>
#include <string>

#include "Stage/math/Color4F.h"

namespace stage::anim_file {

// Shared reading helpers of the two animation players. Internal to Stage/anim: only its .cpp files
// include this header (RapidJSON is a private dependency of the engine layer).

/// The whole text of `file`, or nothing after one error line naming `what` and the file.
std::optional<std::string> readText(const std::string& file, const char* what);

/// `file` parsed as JSON (nesting bounded, see JsonParse.h), or nothing after one error line naming
/// `what`, the file and, for bad JSON, the byte offset and the parser's reason. Read its members
/// with `JsonFields`.
std::optional<rapidjson::Document> readJson(const std::string& file, const char* what);

/// Parses "RRGGBB" or "RRGGBBAA" (hex, either case; alpha 1 when absent). Nothing for other text.
std::optional<Color4F> parseHexColor(const std::string& text);

/// The folder part of `file` with its trailing '/', or "" when it has none.
std::string folderOf(const std::string& file);

}  // namespace stage::anim_file
