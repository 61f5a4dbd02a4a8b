/*
 * Judges a rendered image against a stored PNG and returns a gtest AssertionResult, so the test
 * decides whether to expect or assert it. An empty image is refused first; then the reference is
 * either rewritten or decoded, and sizes are compared before pixels. Each exit explains itself in
 * its message.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

#include "Stage/backend/common/SdlPictureCodec.h"
#include "Stage/io/FileUtils.h"
#include "Stage/render/Image.h"

/// Compares a rendered picture with the reference PNG `name` in tests/golden/, each channel of
/// each pixel within `tolerance`. With the environment variable VANTOR_UPDATE_GOLDEN=1 the
/// reference is written from the picture instead (look at it before committing it). On a mismatch
/// the picture drawn is saved beside the test's temporary files and the message says where.
inline ::testing::AssertionResult matchesGolden(const stage::Image& image, const std::string& name,
                                                int tolerance = 2) {
    const std::string golden = std::string(VANTOR_TEST_DIR) + "/golden/" + name;
    const std::string refresh =
        "to accept the new picture, run the screenshot tests with "
        "VANTOR_UPDATE_GOLDEN=1 (ctest --preset debug -L screenshot) and look at " +
        golden;
    // Comes before the update branch, so an empty picture can't replace a reference.
    if (image.empty()) return ::testing::AssertionFailure() << "nothing was drawn for " << name;

    const char* update = std::getenv("VANTOR_UPDATE_GOLDEN");
    // Exactly "1" is needed; with any other value the comparison runs as usual.
    if (update != nullptr && std::string(update) == "1") {
        if (!stage::SdlPictureCodec::writePng(image, golden)) {
            return ::testing::AssertionFailure() << "cannot write " << golden;
        }
        std::cout << "[ GOLDEN   ] rewrote " << golden << "\n";
        return ::testing::AssertionSuccess();
    }

    const auto bytes = stage::FileUtils::instance().readBytes(golden);
    std::string error;
    // A file that can't be read and one that doesn't decode both end up as no reference.
    const auto reference = bytes ? stage::SdlPictureCodec().decode(*bytes, error) : std::nullopt;
    if (!reference)
        return ::testing::AssertionFailure() << "no reference picture " << golden << "; " << refresh;

    // For example, "menu.png" is saved as "menu.actual.png".
    const std::string actualPath = ::testing::TempDir() + name.substr(0, name.rfind('.')) + ".actual.png";
    // The loop below reads both pictures using the bounds of `image`, so the sizes must match
    // first.
    if (reference->width != image.width || reference->height != image.height) {
        stage::SdlPictureCodec::writePng(image, actualPath);
        return ::testing::AssertionFailure()
               << name << " is " << reference->width << " x " << reference->height << " but " << image.width
               << " x " << image.height << " was drawn (saved to " << actualPath << "); " << refresh;
    }
    int differing = 0, worst = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const stage::Color4B a = image.pixelAt(x, y), b = reference->pixelAt(x, y);
            // A pixel's difference is its worst channel, not a sum: at tolerance 2, two channels
            // off by 2 pass, while one off by 3 fails.
            const int difference = std::max(
                {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
            if (difference <= tolerance) continue;
            // True just for the first differing pixel, in order from row 0 and left to right.
            if (differing++ == 0) {
                firstX = x;
                firstY = y;
            }
            worst = std::max(worst, difference);
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    stage::SdlPictureCodec::writePng(image, actualPath);
    return ::testing::AssertionFailure()
           << differing << " pixels of " << name << " differ by more than " << tolerance << " (up to "
           << worst << ", first at " << firstX << ", " << firstY << "); the picture drawn is " << actualPath
           << "; " << refresh;
}
