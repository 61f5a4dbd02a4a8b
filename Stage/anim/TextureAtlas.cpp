#include "Stage/anim/TextureAtlas.h"

#include <charconv>
#include <sstream>

#include "Stage/anim/AnimFile.h"
#include "Stage/base/Log.h"

namespace stage {
namespace {

std::string trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

/// The comma-separated whole numbers of `values`, or nothing when one is not a number.
std::optional<std::vector<int>> parseNumbers(const std::string& values) {
    std::vector<int> numbers;
    std::stringstream stream(values);
    std::string item;
    while (std::getline(stream, item, ',')) {
        item = trim(item);
        int number = 0;
        auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), number);
        if (error != std::errc() || end != item.data() + item.size()) return std::nullopt;
        numbers.push_back(number);
    }
    return numbers;
}

/// What the keys of the region being read gave so far.
struct RegionKeys {
    bool place = false;
    bool size = false;
    bool original = false;
};

/// Applies one "key: values" line to a region; false when the values do not fit the key.
bool applyRegionKey(AtlasRegion& region, const std::string& key, const std::string& values,
                    RegionKeys& given) {
    if (key == "rotate") {
        // Older files say true/false, newer ones the turn in degrees; only quarter turns clockwise.
        if (values == "true" || values == "90")
            region.rotated = true;
        else if (values == "false" || values == "0")
            region.rotated = false;
        else
            return false;
        return true;
    }
    const auto numbers = parseNumbers(values);
    if (!numbers) return false;
    const std::vector<int>& n = *numbers;
    auto expect = [&](size_t count) { return n.size() == count; };
    if (key == "xy" && expect(2)) {
        region.x = n[0], region.y = n[1];
        given.place = true;
    } else if (key == "size" && expect(2)) {
        region.width = n[0], region.height = n[1];
        given.size = true;
    } else if (key == "bounds" && expect(4)) {
        region.x = n[0], region.y = n[1], region.width = n[2], region.height = n[3];
        given.place = given.size = true;
    } else if (key == "orig" && expect(2)) {
        region.originalWidth = n[0], region.originalHeight = n[1];
        given.original = true;
    } else if (key == "offset" && expect(2)) {
        region.offsetX = n[0], region.offsetY = n[1];
    } else if (key == "offsets" && expect(4)) {
        region.offsetX = n[0], region.offsetY = n[1], region.originalWidth = n[2],
        region.originalHeight = n[3];
        given.original = true;
    } else if (key == "index" && expect(1)) {
        region.index = n[0];
    } else {
        return false;
    }
    return true;
}

bool isRegionKey(const std::string& key) {
    for (const char* known : {"rotate", "xy", "size", "bounds", "orig", "offset", "offsets", "index"}) {
        if (key == known) return true;
    }
    return false;
}

}  // namespace

std::optional<TextureAtlas> TextureAtlas::load(const std::string& file) {
    auto text = anim_file::readText(file, "atlas");
    if (!text) return std::nullopt;
    return parse(*text, file);
}

std::optional<TextureAtlas> TextureAtlas::parse(const std::string& text, const std::string& file) {
    TextureAtlas atlas;
    atlas._folder = anim_file::folderOf(file);
    std::stringstream lines(text);
    std::string line;
    int lineNumber = 0;
    bool pageStarts = true;
    // What the region being read gave; without an original size, it is the packed size.
    RegionKeys given;
    bool inRegion = false;
    auto fail = [&](const std::string& reason) {
        STAGE_LOG(LogLevel::Error, "atlas: %s line %d: %s", file.c_str(), lineNumber, reason.c_str());
        return std::nullopt;
    };
    // False when the region lacks its place or size: an atlas cut short ends that way.
    auto finishRegion = [&] {
        if (!inRegion) return true;
        inRegion = false;
        AtlasRegion& region = atlas._regions.back();
        if (!given.original) region.originalWidth = region.width, region.originalHeight = region.height;
        return given.place && given.size;
    };
    auto unfinished = [&] {
        return fail("region \"" + atlas._regions.back().name +
                    "\" ends without its place and size (is the file cut short?)");
    };

    while (std::getline(lines, line)) {
        ++lineNumber;
        const std::string content = trim(line);
        if (content.empty()) {
            // A blank line ends a page: the next name starts another page.
            if (!finishRegion()) return unfinished();
            pageStarts = true;
            continue;
        }
        const size_t colon = content.find(':');
        if (colon == std::string::npos) {
            if (!finishRegion()) return unfinished();
            if (pageStarts) {
                atlas._pages.push_back({content, 0, 0});
                pageStarts = false;
                continue;
            }
            AtlasRegion region;
            region.name = content;
            region.page = static_cast<int>(atlas._pages.size()) - 1;
            atlas._regions.push_back(region);
            inRegion = true;
            given = {};
            continue;
        }
        if (atlas._pages.empty()) return fail("a key before the first page name");
        pageStarts = false;
        const std::string key = trim(content.substr(0, colon));
        const std::string values = trim(content.substr(colon + 1));
        if (inRegion) {
            if (isRegionKey(key) && !applyRegionKey(atlas._regions.back(), key, values, given)) {
                return fail("values that do not fit the key");
            }
        } else if (key == "size") {
            const auto size = parseNumbers(values);
            if (!size || size->size() != 2) return fail("a page size that is not two numbers");
            atlas._pages.back().width = (*size)[0];
            atlas._pages.back().height = (*size)[1];
        }
        // Other page keys (format, filter, repeat, pma, scale) do not change what is drawn here.
    }
    if (!finishRegion()) return unfinished();
    if (atlas._pages.empty()) {
        STAGE_LOG(LogLevel::Error, "atlas: %s names no page", file.c_str());
        return std::nullopt;
    }
    return atlas;
}

const AtlasRegion* TextureAtlas::findRegion(const std::string& name) const {
    return AtlasRegion::find(_regions, name);
}

}  // namespace stage
