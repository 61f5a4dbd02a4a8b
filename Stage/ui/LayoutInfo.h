#pragma once

#include <string>

#include "Stage/base/Ref.h"
#include "Stage/math/Size.h"
#include "Stage/math/Vec2.h"

namespace stage {

class Node;

/// A length along one axis as a layout file gives it: design points, or a percentage of the
/// parent's content size along the same axis.
struct LayoutLength {
    float value = 0.0f;
    bool isPercent = false;

    /// Design points; `parentLength` in design points.
    float resolve(float parentLength) const { return isPercent ? value * parentLength / 100.0f : value; }
};

/// What a layout file says about one node beyond its look: the custom property text and the
/// positions and sizes that follow the parent's size. The layout loader attaches one to every node
/// it makes (as the node's user object); nodes made in code have none.
class LayoutInfo : public Ref {
public:
    /// Attaches a fresh, empty record to `node` (replacing its user object) and returns it; the
    /// node owns it.
    static LayoutInfo* attachTo(Node* node);
    /// The record of a node made by a layout file, or nullptr.
    static LayoutInfo* of(const Node* node);
    /// The free text a layout file gives a node; empty for nodes made in code.
    static const std::string& customPropertyOf(const Node* node);

    /// Re-applies what the file gave as percentages, against `parentSize` (design points): a
    /// position's percentage axes (an axis in points stays where it is, so code that moved a node
    /// keeps its move) and a size with a percentage axis (both axes as the file gave them).
    void applyPercentages(Node* node, const Size& parentSize) const;
    /// Whether any axis of the position or size is a percentage.
    bool hasPercentages() const;

    std::string customProperty;
    LayoutLength positionX, positionY;
    /// Whether the file gave a size; without one a node keeps its natural size (its picture's).
    bool hasSize = false;
    LayoutLength width, height;

private:
    LayoutInfo() = default;
};

}  // namespace stage
