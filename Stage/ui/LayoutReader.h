#pragma once

#include <string>

#include "Stage/math/Size.h"

namespace stage {

class Node;

/// Loads the game's layout files (our own JSON format, described in Stage/ui/LAYOUT.md) into node
/// trees, and re-runs their percentage positions and sizes when the root changes size.
///
/// Every node made carries a `LayoutInfo` with its custom property text and its percentages.
/// Pictures and fonts are found through the search paths. Main thread only.
class LayoutReader {
public:
    /// Reads `file` (found through the search paths) and builds its tree. Returns the root,
    /// autoreleased (add it to a parent to keep it), or nullptr after one error line naming the
    /// file: the file is missing, is not valid JSON (the line gives the byte offset and the
    /// parser's message) or does not follow the format (the line says where, as a JSON pointer).
    static Node* load(const std::string& file);
    /// The same from text already read; `fileName` is used in the messages.
    static Node* loadFromText(const std::string& text, const std::string& fileName);

    /// Sets `root`'s content size to `newSize` (design points) and re-applies every percentage
    /// below it, each node against its parent's new content size, parents before children.
    static void relayout(Node* root, const Size& newSize);
};

}  // namespace stage
