#pragma once

#include <string>

/// The folder of the animation players' fixture files, with a trailing '/'.
inline std::string animFixture(const std::string& name) {
    return VANTOR_TEST_DIR "/Stage/anim/fixtures/" + name;
}
