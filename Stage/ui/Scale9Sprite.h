#pragma once

#include <string>

#include "Stage/scene/Node.h"
#include "Stage/ui/SlicedPicture.h"

namespace stage {

/// A picture stretched to the node's content size in nine slices: the corners keep their size,
/// the edges stretch along their side and the middle both ways. A panel drawn from a small
/// picture. Anchored at its centre; its content size starts as the picture's.
class Scale9Sprite : public Node {
public:
    /// The picture `file` (found through the search paths) with a third of it on each side as
    /// caps. nullptr, after the texture cache's log line, when the file is missing or broken.
    static Scale9Sprite* create(const std::string& file);
    /// The same with the given caps (picture points).
    static Scale9Sprite* create(const std::string& file, const CapInsets& insets);

    bool init(const std::string& file, const CapInsets* insets);

    void setCapInsets(const CapInsets& insets) { _picture.setCapInsets(insets); }
    const CapInsets& getCapInsets() const { return _picture.capInsets(); }
    Texture2D* getTexture() const { return _picture.texture(); }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

private:
    SlicedPicture _picture;
};

}  // namespace stage
