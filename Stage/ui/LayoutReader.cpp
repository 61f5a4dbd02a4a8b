#include "Stage/ui/LayoutReader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cassert>

#include "Stage/base/Log.h"
#include "Stage/io/FileUtils.h"
#include "Stage/scene/Node.h"
#include "Stage/ui/LayoutFields.h"
#include "Stage/ui/LayoutInfo.h"
#include "Stage/ui/LayoutNodeFactory.h"

namespace stage {
namespace {

constexpr int kFormatVersion = 1;

class TreeBuilder {
public:
    explicit TreeBuilder(const std::string& fileName) : _fileName(fileName) {}

    Node* build(LayoutFields& node, const Size& parentSize);

private:
    void readCommon(LayoutFields& fields, Node* node, const Size& parentSize);
    void warnUnread(const LayoutFields& fields) const;

    const std::string& _fileName;
};

void TreeBuilder::readCommon(LayoutFields& fields, Node* node, const Size& parentSize) {
    LayoutInfo* info = LayoutInfo::attachTo(node);
    info->customProperty = fields.string("customProperty", "");
    node->setName(fields.string("name", ""));
    node->setTag(fields.integer("tag", Node::kInvalidTag));
    node->setLocalZOrder(fields.integer("zOrder", 0));

    if (fields.has("size")) {
        std::tie(info->width, info->height) = fields.lengths("size", {});
        info->hasSize = true;
        node->setContentSize(
            Size(info->width.resolve(parentSize.width), info->height.resolve(parentSize.height)));
    }
    std::tie(info->positionX, info->positionY) = fields.lengths("position", {});
    node->setPosition(info->positionX.resolve(parentSize.width), info->positionY.resolve(parentSize.height));

    node->setAnchorPoint(fields.vec2("anchor", node->getAnchorPoint()));
    const Vec2 scale = fields.vec2("scale", Vec2(node->getScaleX(), node->getScaleY()), true);
    node->setScale(scale.x, scale.y);
    node->setRotation(fields.number("rotation", node->getRotation()));
    node->setVisible(fields.boolean("visible", true));
    const int opacity = fields.integer("opacity", 255);
    if (opacity < 0 || opacity > 255) fields.fail("opacity", "expected an integer 0..255");
    node->setOpacity(static_cast<uint8_t>(opacity));
    node->setColor(fields.color3("color", node->getColor()));
}

void TreeBuilder::warnUnread(const LayoutFields& fields) const {
    for (const std::string& key : fields.unreadKeys()) {
        STAGE_LOG(LogLevel::Warning, "Layout '%s': %s: unknown key '%s' ignored", _fileName.c_str(),
                  fields.path().c_str(), key.c_str());
    }
}

Node* TreeBuilder::build(LayoutFields& fields, const Size& parentSize) {
    Node* node = LayoutNodeFactory::make(fields, _fileName);
    readCommon(fields, node, parentSize);
    if (const rapidjson::Value* children = fields.array("children")) {
        for (rapidjson::SizeType i = 0; i < children->Size(); ++i) {
            const std::string path = fields.path() + "/children/" + std::to_string(i);
            if (!(*children)[i].IsObject()) throw LayoutFields::Error(path + ": expected a node object");
            LayoutFields childFields((*children)[i], path);
            Node* child = build(childFields, node->getContentSize());
            node->addChild(child, child->getLocalZOrder());
        }
    }
    warnUnread(fields);
    return node;
}

void relayoutChildren(Node* parent) {
    for (Node* child : parent->getChildren()) {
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
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    if (document.HasParseError()) {
        STAGE_LOG(LogLevel::Error, "Layout '%s': not valid JSON at byte offset %zu: %s", fileName.c_str(),
                  document.GetErrorOffset(), rapidjson::GetParseError_En(document.GetParseError()));
        return nullptr;
    }
    try {
        if (!document.IsObject()) throw LayoutFields::Error("the document must be an object");
        LayoutFields top(document, "");
        const int version = top.integer("version", -1);
        if (version != kFormatVersion) {
            top.fail("version",
                     "expected " + std::to_string(kFormatVersion) + " (got " + std::to_string(version) + ")");
        }
        const Vec2 canvas = top.vec2("canvasSize", Vec2::zero());
        LayoutFields root = top.object("root");
        TreeBuilder builder(fileName);
        Node* tree = builder.build(root, Size(canvas.x, canvas.y));
        if (LayoutInfo::of(tree)->hasPercentages() && !top.has("canvasSize")) {
            top.fail("root", "percentages on the root need \"canvasSize\" to measure against");
        }
        for (const std::string& key : top.unreadKeys()) {
            STAGE_LOG(LogLevel::Warning, "Layout '%s': unknown key '%s' ignored", fileName.c_str(),
                      key.c_str());
        }
        return tree;
    } catch (const LayoutFields::Error& error) {
        STAGE_LOG(LogLevel::Error, "Layout '%s': %s", fileName.c_str(), error.what());
        return nullptr;
    }
}

void LayoutReader::relayout(Node* root, const Size& newSize) {
    assert(root && "relayout needs the root of a loaded layout");
    root->setContentSize(newSize);
    relayoutChildren(root);
}

}  // namespace stage
