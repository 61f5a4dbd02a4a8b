#pragma once

#include <rapidjson/document.h>

#include <optional>
#include <string>
#include <string_view>

namespace stage {

/// The deepest nesting of arrays and objects accepted in JSON read from outside. Our files nest a
/// dozen levels at most; the bound keeps a crafted file (200,000 '[') from overflowing the stack of
/// the parser or of a reader that walks the tree.
inline constexpr int kJsonMaxDepth = 128;

/// Parses `text` into `document`, refusing nesting deeper than `kJsonMaxDepth`. Nothing when it
/// parsed; else the reason with the byte offset, such as "not valid JSON at byte offset 14:
/// Missing a comma or '}' after an object member." or "nested deeper than 128 levels at byte
/// offset 129", for the caller's one error line. Internal to Stage (RapidJSON is private to it).
std::optional<std::string> parseJson(std::string_view text, rapidjson::Document& document);

}  // namespace stage
