#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Stage/base/Ref.h"
#include "Stage/base/RefPtr.h"
#include "Stage/math/AffineTransform.h"
#include "Stage/math/Color3B.h"
#include "Stage/math/Rect.h"
#include "Stage/math/Size.h"
#include "Stage/math/Vec2.h"
#include "Stage/render/ShaderProgram.h"

namespace stage {

class Action;
class DrawList;

/// The two-phase construction every engine object shares (nodes, actions, listeners): `new T`,
/// then `init(args...)`. Returns an autoreleased object nobody owns yet (whoever keeps it retains
/// it: a parent, the action manager, the event dispatcher), or nullptr when `init` fails.
template <typename T, typename... Args>
T* createObject(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

/// An element of the scene graph: a box with a transform, colour and children.
///
/// Geometry. The node's local space has its origin at the bottom-left corner of its content box,
/// x to the right and y upwards, in design points. The anchor point (0..1 of the content size each
/// way, default (0, 0)) is the pivot of scale and rotation and, normally, the point that `position`
/// places in the parent's space. With ignore-anchor-point-for-position, `position` places the
/// bottom-left corner instead (scale and rotation still turn about the anchor).
///
/// Lifecycle. A node is running while it is in the tree of the running scene. When it joins that
/// tree, `onEnter` is called on it and then on its children (parent first); when it leaves,
/// `onExit` is called on its children and then on it (children first). Its scheduled update and
/// its actions run only while it is running. Removing a child hands the parent's reference to the
/// autorelease pool, so a node removed during a callback lives until the end of the frame.
///
/// Drawing order. Children are drawn by local z-order, equal z in order of arrival; children with
/// z < 0 are drawn before the node itself.
class Node : public Ref {
public:
    /// Tag of a node that was given none.
    static constexpr int kInvalidTag = -1;

    Node() = default;
    ~Node() override;

    static Node* create() { return createObject<Node>(); }
    /// Returns false when the node cannot be made; the base always succeeds.
    virtual bool init() { return true; }

    // --- Geometry -------------------------------------------------------------------------------

    /// In the parent's space, design points. The plain setters are inline: a repaint of the board
    /// places and turns hundreds of nodes.
    void setPosition(const Vec2& position) { _position = position; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }

    /// Normalised: (0, 0) bottom-left, (1, 1) top-right of the content box.
    void setAnchorPoint(const Vec2& anchor) { _anchorPoint = anchor; }
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    /// The anchor in local design points.
    Vec2 getAnchorPointInPoints() const;

    /// The untransformed size of the node's box in design points (what it draws and is touched by).
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const {
        if (_contentSizeDue) settleContentSize();
        return _contentSize;
    }

    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float scaleX, float scaleY) {
        _scaleX = scaleX;
        _scaleY = scaleY;
    }
    void setScaleX(float scaleX) { setScale(scaleX, _scaleY); }
    void setScaleY(float scaleY) { setScale(_scaleX, scaleY); }
    /// The x scale; use `getScaleX`/`getScaleY` when they differ.
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    /// Degrees, clockwise on screen.
    void setRotation(float degrees) { _rotation = degrees; }
    float getRotation() const { return _rotation; }

    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    /// Maps local points to the parent's space.
    AffineTransform getNodeToParentTransform() const;
    /// Maps local points to world space (design points of the screen), through every ancestor.
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// The axis-aligned box around the content box, in the parent's space.
    Rect getBoundingBox() const;

    // --- Look -----------------------------------------------------------------------------------

    /// A hidden node and its whole subtree are neither drawn nor touched.
    void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

    /// 0 (transparent) to 255 (opaque).
    virtual void setOpacity(uint8_t opacity) { _opacity = opacity; }
    uint8_t getOpacity() const { return _opacity; }
    /// The opacity drawn: this node's own times the displayed opacity of each cascading ancestor
    /// up to the first that does not cascade.
    uint8_t getDisplayedOpacity() const;
    /// When on, this node's displayed opacity multiplies into its children's. Off by default.
    void setCascadeOpacityEnabled(bool enabled) { _cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }

    /// A tint multiplied into what the node draws; white leaves it unchanged.
    virtual void setColor(const Color3B& color) { _color = color; }
    const Color3B& getColor() const { return _color; }
    /// The colour drawn, cascading like the opacity.
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool enabled) { _cascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return _cascadeColor; }

    // --- Identity -------------------------------------------------------------------------------

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }

    /// One object a service attaches to the node (the layout loader keeps a node's layout data
    /// here). The node holds a reference to it for as long as it lives or until it is replaced.
    void setUserObject(Ref* object) { _userObject = object; }
    Ref* getUserObject() const { return _userObject.get(); }

    // --- Tree -----------------------------------------------------------------------------------

    /// Sets the z-order among siblings. A node whose z changes comes after the siblings that already
    /// have that z.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }

    /// Retains `child`; asserts when it already has a parent. It enters at once if this node is
    /// running.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);

    /// Detaches `child` (exiting it first when running). With `cleanup` its actions and scheduled
    /// update are stopped too. The parent's reference goes to the autorelease pool, so the child
    /// stays valid until the end of the frame. A node that is not a child is ignored.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);

    Node* getParent() const { return _parent; }
    /// In drawing order: by local z-order, equal z in order of arrival.
    const std::vector<Node*>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    /// The first direct child with this name or tag, or nullptr.
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;

    // --- Life cycle -----------------------------------------------------------------------------

    /// Called when the node joins the running tree, before its children's. Overrides call the base.
    virtual void onEnter() {}
    /// Called when the node leaves the running tree, after its children's. Overrides call the base.
    virtual void onExit() {}
    bool isRunning() const { return _running; }

    /// Calls `update(dt)` once per frame through the engine's scheduler while the node is running.
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isUpdateScheduled() const;
    /// The per-frame update; `dt` in seconds.
    virtual void update(float dt) { (void)dt; }

    // --- Actions --------------------------------------------------------------------------------

    /// Runs `action` on this node (retained until it finishes or is stopped) and returns it. On
    /// stage it starts from the node's state now and shows its start on the frame's action step;
    /// off stage it waits and starts from the node's state when the node enters.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- Drawing --------------------------------------------------------------------------------

    /// Visits this node and its children in drawing order: children with local z < 0, then itself,
    /// then the rest; hidden nodes and their subtrees are skipped.
    virtual void visit(DrawList& list, const AffineTransform& parentToWorld);
    /// Appends this node's own triangles; `nodeToWorld` maps its local space (origin at the
    /// bottom-left of its content box) to design points. The base Node draws nothing.
    virtual void draw(DrawList& list, const AffineTransform& nodeToWorld);

    /// The program this node draws its own triangles with (the node holds a reference), or nullptr
    /// for the renderer's default. Children keep their own.
    void setShaderProgram(ShaderProgram* program) { _shaderProgram = program; }
    ShaderProgram* getShaderProgram() const { return _shaderProgram.get(); }

    /// Joins or leaves the running tree: the engine and the parent call these to run the hooks in
    /// their written order. Not for game code.
    void enterTree();
    void exitTree();

protected:
    /// For a node whose size follows content that is dear to work out (a text that must be
    /// measured): the size is due, so the next read of it, or of anything placed by it (the anchor
    /// in points, the transforms, the bounding box), takes `dueContentSize()` first. A text that
    /// changes every frame is then measured only when someone looks. `setContentSize` clears it.
    void markContentSizeDue() { _contentSizeDue = true; }
    /// The content size a node that marked it due has now; read once per mark.
    virtual Size dueContentSize() const { return _contentSize; }

    /// Sizes the node to the visible area and places it by its bottom-left corner, while it still
    /// scales and turns about its centre: what full-screen nodes (scenes, layers) start as.
    void coverVisibleArea();

private:
    void settleContentSize() const;
    void insertChild(Node* child);
    /// Stops the actions and the scheduled update of this node and its subtree.
    void cleanup();

    Vec2 _position;
    Vec2 _anchorPoint;
    // Kept by `getContentSize` too, when the size was due (see `markContentSizeDue`).
    mutable Size _contentSize;
    mutable bool _contentSizeDue = false;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _rotation = 0.0f;
    bool _ignoreAnchorPointForPosition = false;

    bool _visible = true;
    uint8_t _opacity = 255;
    bool _cascadeOpacity = false;
    Color3B _color;
    bool _cascadeColor = false;

    int _tag = kInvalidTag;
    std::string _name;
    RefPtr<Ref> _userObject;
    RefPtr<ShaderProgram> _shaderProgram;

    int _localZOrder = 0;
    /// Ticket of arrival among siblings; breaks ties of z.
    uint64_t _orderOfArrival = 0;
    Node* _parent = nullptr;
    /// Owned (one reference each), always kept in drawing order.
    std::vector<Node*> _children;

    bool _running = false;
};

}  // namespace stage
