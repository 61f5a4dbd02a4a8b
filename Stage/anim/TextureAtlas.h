#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Stage/anim/AtlasRegion.h"

namespace stage {

/// A text atlas of the skeletal player: page pictures and the named regions packed into them.
/// The accepted lines are described in Stage/anim/README.md.
class TextureAtlas {
public:
    struct Page {
        /// The picture's file name, relative to the atlas file's folder.
        std::string name;
        /// Size the region coordinates refer to; 0 when the file gives none (the picture's size
        /// is used then).
        int width = 0;
        int height = 0;
    };

    /// Reads and parses `file` (a name the search paths resolve). Nothing after one error line
    /// naming the file when it is missing or a line cannot be understood.
    static std::optional<TextureAtlas> load(const std::string& file);
    /// Parses atlas text; `file` names it in error lines and gives the folder of the pages.
    static std::optional<TextureAtlas> parse(const std::string& text, const std::string& file);

    /// Page picture names are relative to this folder (with a trailing '/', or empty).
    const std::string& folder() const { return _folder; }
    const std::vector<Page>& pages() const { return _pages; }
    const std::vector<AtlasRegion>& regions() const { return _regions; }
    /// The first region of that name, or nullptr.
    const AtlasRegion* findRegion(const std::string& name) const;

private:
    std::string _folder;
    std::vector<Page> _pages;
    std::vector<AtlasRegion> _regions;
};

}  // namespace stage
