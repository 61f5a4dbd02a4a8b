#pragma once

#include <string_view>

/// The pieces' kinds as the program's options and traces write them: the letter at index k is
/// the kind whose `BrickType` value is k.
inline constexpr std::string_view kKindLetters = "IJLOSTZ";
