/*
 * Turns a layout's JSON text into a tree of nodes, and later fits that tree to a new size.
 * loadFromText parses the text, checks the version and runs a TreeBuilder over "root", which makes
 * each node, applies its common keys and then builds its children against its content size. A
 * JsonFields::Error thrown on the way ends in one log line and nullptr. Percentages are resolved
 * during the build but also kept in each node's LayoutInfo, from which relayout resolves them
 * again for the nodes below the root.
 */
#include "Stage/ui/LayoutReader.h"

#include <rapidjson/document.h>

#include <cassert>
#include <cmath>
#include <cstdlib>

#include "Stage/base/Log.h"
#include "Stage/io/FileUtils.h"
#include "Stage/io/JsonFields.h"
#include "Stage/io/JsonParse.h"
#include "Stage/scene/Node.h"
#include "Stage/ui/LayoutInfo.h"
#include "Stage/ui/LayoutNodeFactory.h"

namespace stage {
namespace {

// The one accepted "version"; a file without the key reads as -1 and is refused too.
constexpr int kFormatVersion = 1;

/// A number of design points, or a string such as "50%" or "-12.5%".
LayoutLength readLength(const rapidjson::Value& value, const std::string& where) {
    // Tested after narrowing, since a number such as 1e300 is finite as a double but not as a
    // float.
    if (value.IsNumber() && std::isfinite(static_cast<float>(value.GetDouble())))
        return {value.GetFloat(), false};
    if (value.IsString()) {
        const char* text = value.GetString();
        char* end = nullptr;
        // When no number is found, end stays at text; "inf%" does parse, and isfinite refuses it.
        const float percent = std::strtof(text, &end);
        // Exactly a number followed by one '%'.
        if (end != text && end[0] == '%' && end[1] == '\0' && std::isfinite(percent)) return {percent, true};
    }
    throw JsonFields::Error(where + ": expected a number of points or a percentage such as \"50%\"");
}

/// [x, y] of lengths.
std::pair<LayoutLength, LayoutLength> readLengths(JsonFields& fields, const char* key,
                                                  const std::pair<LayoutLength, LayoutLength>& fallback) {
    const rapidjson::Value* value = fields.value(key);
    if (!value) return fallback;
    if (!value->IsArray() || value->Size() != 2)
        fields.fail(key, "expected [x, y]; each a number or a percentage such as \"50%\"");
    const std::string where = fields.pathOf(key);
    return {readLength((*value)[0], where + "/0"), readLength((*value)[1], where + "/1")};
}

// Builds one layout's nodes depth first. It holds the file name by reference, for messages, so it
// must not outlive that string.
class TreeBuilder {
public:
    explicit TreeBuilder(const std::string& fileName) : _fileName(fileName) {}

    // parentSize is what this node's percentages measure against: the canvas for the root, the
    // parent's content size for the others.
    Node* build(JsonFields& node, const Size& parentSize);

private:
    void readCommon(JsonFields& fields, Node* node, const Size& parentSize);
    void warnUnread(const JsonFields& fields) const;

    const std::string& _fileName;
};

void TreeBuilder::readCommon(JsonFields& fields, Node* node, const Size& parentSize) {
    // Replaces the node's user object, so a maker in LayoutNodeFactory must not store anything
    // there.
    LayoutInfo* info = LayoutInfo::attachTo(node);
    info->customProperty = fields.string("customProperty", "");
    node->setName(fields.string("name", ""));
    node->setTag(fields.integer("tag", Node::kInvalidTag));
    node->setLocalZOrder(fields.integer("zOrder", 0));

    // Without "size" the node keeps the content size its maker gave it, and hasSize stays false so
    // that relayout leaves the size alone as well.
    if (fields.has("size")) {
        std::tie(info->width, info->height) = readLengths(fields, "size", {});
        info->hasSize = true;
        // In a 960 x 640 parent, ["50%", 40] gives 480 x 40.
        node->setContentSize(
            Size(info->width.resolve(parentSize.width), info->height.resolve(parentSize.height)));
    }
    // An absent position falls back to 0 points on both axes, which puts the node at (0, 0).
    std::tie(info->positionX, info->positionY) = readLengths(fields, "position", {});
    node->setPosition(info->positionX.resolve(parentSize.width), info->positionY.resolve(parentSize.height));

    // Here and below, the node's current values are the fallbacks, so a type's own anchor, scale,
    // rotation and colour survive when the file is silent.
    node->setAnchorPoint(fields.vec2("anchor", node->getAnchorPoint()));
    const Vec2 scale = fields.vec2("scale", Vec2(node->getScaleX(), node->getScaleY()), true);
    node->setScale(scale.x, scale.y);
    node->setRotation(fields.number("rotation", node->getRotation()));
    node->setVisible(fields.boolean("visible", true));
    const int opacity = fields.integer("opacity", 255);
    // Checked before the cast, because 256 would wrap to 0 in a uint8_t and hide the node.
    if (opacity < 0 || opacity > 255) fields.fail("opacity", "expected an integer 0..255");
    node->setOpacity(static_cast<uint8_t>(opacity));
    node->setColor(fields.color3("color", node->getColor()));
}

void TreeBuilder::warnUnread(const JsonFields& fields) const {
    for (const std::string& key : fields.unreadKeys()) {
        STAGE_LOG(LogLevel::Warning, "Layout '%s': %s: unknown key '%s' ignored", _fileName.c_str(),
                  fields.path().c_str(), key.c_str());
    }
}

Node* TreeBuilder::build(JsonFields& fields, const Size& parentSize) {
    Node* node = LayoutNodeFactory::make(fields, _fileName);
    // Must run before the children are built: it sets the content size that their percentages
    // resolve against.
    readCommon(fields, node, parentSize);
    if (const rapidjson::Value* children = fields.array("children")) {
        for (rapidjson::SizeType i = 0; i < children->Size(); ++i) {
            const std::string path = fields.pathOf("children") + "/" + std::to_string(i);
            if (!(*children)[i].IsObject()) throw JsonFields::Error(path + ": expected a node object");
            JsonFields childFields((*children)[i], path);
            Node* child = build(childFields, node->getContentSize());
            // readCommon has already put "zOrder" on the child; passing it again keeps addChild
            // from ordering it otherwise.
            node->addChild(child, child->getLocalZOrder());
        }
    }
    // Comes last, when the maker, the common keys and "children" have all been asked for.
    warnUnread(fields);
    return node;
}

// Works from the top down, so a child has its new size before its own children measure against it.
// With a parent 1000 wide, a "50%" child becomes 500 and a "50%" grandchild 250.
void relayoutChildren(Node* parent) {
    for (Node* child : parent->getChildren()) {
        // A node added in code has no record and keeps its place and size, but the nodes below it
        // are still visited.
        if (const LayoutInfo* info = LayoutInfo::of(child))
            info->applyPercentages(child, parent->getContentSize());
        relayoutChildren(child);
    }
}

}  // namespace

Node* LayoutReader::load(const std::string& file) {
    const std::optional<std::string> text = FileUtils::instance().readText(file);
    if (!text) {
        STAGE_LOG(LogLevel::Error, "Layout '%s': cannot read the file (missing from the search paths?)",
                  file.c_str());
        return nullptr;
    }
    return loadFromText(*text, file);
}

Node* LayoutReader::loadFromText(const std::string& text, const std::string& fileName) {
    // Declared outside the try block because the readers inside refer to its values and must not
    // outlive it.
    rapidjson::Document document;
    if (const auto error = parseJson(text, document)) {
        STAGE_LOG(LogLevel::Error, "Layout '%s': %s", fileName.c_str(), error->c_str());
        return nullptr;
    }
    try {
        // Thrown rather than logged here, so that it leaves through the same catch as the other
        // errors.
        if (!document.IsObject()) throw JsonFields::Error("the document must be an object");
        JsonFields top(document, "");
        const int version = top.integer("version", -1);
        if (version != kFormatVersion) {
            top.fail("version",
                     "expected " + std::to_string(kFormatVersion) + " (got " + std::to_string(version) + ")");
        }
        const Vec2 canvas = top.vec2("canvasSize", Vec2::zero());
        JsonFields root = top.object("root");
        TreeBuilder builder(fileName);
        Node* tree = builder.build(root, Size(canvas.x, canvas.y));
        // Can be asked only after the build, which fills in the root's record. Without a canvas,
        // "50%" would resolve against 0 and give 0. Nodes below the root need no such check, as
        // they measure against their parent.
        if (LayoutInfo::of(tree)->hasPercentages() && !top.has("canvasSize")) {
            top.fail("root", "percentages on the root need \"canvasSize\" to measure against");
        }
        // Covers the top level only; each node's unknown keys were reported as it was built.
        for (const std::string& key : top.unreadKeys()) {
            STAGE_LOG(LogLevel::Warning, "Layout '%s': unknown key '%s' ignored", fileName.c_str(),
                      key.c_str());
        }
        return tree;
    } catch (const JsonFields::Error& error) {
        STAGE_LOG(LogLevel::Error, "Layout '%s': %s", fileName.c_str(), error.what());
        return nullptr;
    }
}

void LayoutReader::relayout(Node* root, const Size& newSize) {
    assert(root && "relayout needs the root of a loaded layout");
    // Must come first, as relayoutChildren reads this size. The root takes newSize as it is,
    // whatever the file gave it, and its position does not change.
    root->setContentSize(newSize);
    relayoutChildren(root);
}

}  // namespace stage
