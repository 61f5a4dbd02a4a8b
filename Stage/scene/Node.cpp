/*
 * Implements the scene tree: geometry, inherited look, ordered children, life cycle and the
 * drawing walk. Children are kept sorted by z order and then by arrival, which lets drawing go
 * through them without sorting. Each parent holds one reference to a child, taken when it is added
 * and given back when it is removed or the parent is destroyed. Entering the tree resumes a node's
 * updates and actions and leaving it pauses them, while cleanup drops them for good. Transforms
 * and displayed colours are worked out from the parent chain on request, not stored.
 */
#include "Stage/scene/Node.h"

#include <algorithm>
#include <cassert>

#include "Stage/actions/ActionManager.h"
#include "Stage/core/Engine.h"
#include "Stage/math/ColorMath.h"

namespace stage {
namespace {

// Tickets of arrival only need to grow; a 64-bit counter does not wrap in practice.
uint64_t nextOrderOfArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

}  // namespace

Node::~Node() {
    // The scheduled update captures this node's bare address, so it must be gone before the memory
    // is.
    Engine::instance().scheduler().unschedule(this);
    Engine::instance().actionManager().removeAllActionsFromTarget(this);
    Engine::instance().eventDispatcher().removeEventListenersForTarget(this);
    for (Node* child : _children) {
        // A child that someone else still retains outlives this node and must not keep a pointer
        // to it.
        child->_parent = nullptr;
        child->release();
    }
}

// --- Geometry -------------------------------------------------------------------------------------

Vec2 Node::getAnchorPointInPoints() const {
    const Size& size = getContentSize();
    return {_anchorPoint.x * size.width, _anchorPoint.y * size.height};
}

void Node::setContentSize(const Size& size) {
    _contentSize = size;
    // An explicit size cancels one still due, which settleContentSize would otherwise write over
    // it.
    _contentSizeDue = false;
}

void Node::settleContentSize() const {
    _contentSizeDue = false;
    _contentSize = dueContentSize();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
}

void Node::coverVisibleArea() {
    setIgnoreAnchorPointForPosition(true);
    // The centre anchor still serves as the pivot for scaling and turning, even though the
    // position now places the bottom-left corner.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Engine::instance().view().getVisibleSize());
}

AffineTransform Node::getNodeToParentTransform() const {
    const Vec2 anchor = getAnchorPointInPoints();
    // Scale and turn about the anchor, then put the anchor (or, ignoring it, the bottom-left corner)
    // at the position.
    const Vec2 placed = _ignoreAnchorPointForPosition ? _position + anchor : _position;
    // Most nodes are not turned: the same map without the sine and the matrix products, which
    // every frame's drawing and every repaint of the board pay for each node.
    if (_rotation == 0.0f) {
        // With scale 2, the anchor at 50 points and position 100, the translation is 2 * -50 + 100
        // = 0, so the anchor point lands on 2 * 50 + 0 = 100, the position.
        return {_scaleX, 0.0f, 0.0f, _scaleY, _scaleX * -anchor.x + placed.x, _scaleY * -anchor.y + placed.y};
    }
    const AffineTransform aboutAnchor =
        AffineTransform::rotation(_rotation) * AffineTransform::scaling(_scaleX, _scaleY);
    AffineTransform t = aboutAnchor * AffineTransform::translation(-anchor.x, -anchor.y);
    t.tx += placed.x;
    t.ty += placed.y;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so a point goes through the node's own transform
    // first and the root's last.
    for (const Node* p = _parent; p != nullptr; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    // The parent chain is walked and inverted anew on each call; to convert many points, take
    // getWorldToNodeTransform once and apply it to them.
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(Vec2::zero(), getContentSize()));
}

// --- Look -----------------------------------------------------------------------------------------

uint8_t Node::getDisplayedOpacity() const {
    // The parent's flag decides, not the node's own, and the climb ends at the first parent that
    // does not cascade. A node at 128 under a cascading parent displayed at 128 shows at about 64.
    if (_parent != nullptr && _parent->_cascadeOpacity)
        return multiplyBytes(_opacity, _parent->getDisplayedOpacity());
    return _opacity;
}

Color3B Node::getDisplayedColor() const {
    if (_parent == nullptr || !_parent->_cascadeColor) return _color;
    const Color3B above = _parent->getDisplayedColor();
    return {multiplyBytes(_color.r, above.r), multiplyBytes(_color.g, above.g),
            multiplyBytes(_color.b, above.b)};
}

// --- Tree -----------------------------------------------------------------------------------------

void Node::insertChild(Node* child) {
    const auto drawsBefore = [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    };
    // The binary search relies on the children being sorted already. An equal z goes after its
    // peers because its ticket is newer: z 0 added to 0, 0, 1 lands at index 2.
    _children.insert(std::upper_bound(_children.begin(), _children.end(), child, drawsBefore), child);
}

void Node::setLocalZOrder(int z) {
    if (z == _localZOrder) return;
    _localZOrder = z;
    // A fresh ticket puts the node in front of siblings that already have this z. Setting the same
    // z again returns above and keeps its place.
    _orderOfArrival = nextOrderOfArrival();
    if (_parent == nullptr) return;
    auto& siblings = _parent->_children;
    // The node's sort key has already changed, so the list is out of order here and needs a linear
    // search; the node must leave before insertChild searches by order.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    _parent->insertChild(this);
}

void Node::addChild(Node* child) {
    addChild(child, child->_localZOrder);
}

void Node::addChild(Node* child, int localZOrder) {
    assert(child != nullptr && "addChild(nullptr): create the child first and check that it was made");
    assert(child->_parent == nullptr &&
           "addChild: the node already has a parent; remove it from there first");
    assert(child != this && "addChild: a node cannot be its own child");
    // This reference is the parent's own; removeChild or the parent's destructor gives it back.
    child->retain();
    child->_parent = this;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextOrderOfArrival();
    insertChild(child);
    // Entering comes last, so that the child's onEnter finds its parent set and itself among the
    // siblings. Under a parent that is not running, the child waits for the parent's own
    // enterTree.
    if (_running) child->enterTree();
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    child->setName(name);
    addChild(child, localZOrder);
}

void Node::removeChild(Node* child, bool cleanupChild) {
    // Lookups by tag or name that find nothing pass nullptr here, so removing an absent child does
    // nothing.
    if (child == nullptr || child->_parent != this) return;
    // Exit hooks run while the child is still attached, so they can reach its parent.
    if (child->_running) child->exitTree();
    if (cleanupChild) child->cleanup();
    // An exit hook may already have taken the child out.
    const auto it = std::find(_children.begin(), _children.end(), child);
    // The nested removal has already given back the parent's reference; carrying on would release
    // it twice.
    if (it == _children.end()) return;
    _children.erase(it);
    child->_parent = nullptr;
    // Deferred, so that a node removed inside its own callback or its parent's update is still
    // valid until the frame ends.
    child->autorelease();
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    removeChild(getChildByTag(tag), cleanupChild);
}

void Node::removeChildByName(const std::string& name, bool cleanupChild) {
    removeChild(getChildByName(name), cleanupChild);
}

void Node::removeAllChildren(bool cleanupChildren) {
    // Each removal erases from the child list, so the walk needs a copy. A child that a hook
    // removed meanwhile no longer has this parent and is passed over.
    const std::vector<Node*> snapshot = _children;
    for (Node* child : snapshot) removeChild(child, cleanupChildren);
}

void Node::removeFromParent(bool cleanupSelf) {
    if (_parent != nullptr) _parent->removeChild(this, cleanupSelf);
}

Node* Node::getChildByName(const std::string& name) const {
    const auto it =
        std::find_if(_children.begin(), _children.end(), [&](const Node* c) { return c->_name == name; });
    return it == _children.end() ? nullptr : *it;
}

Node* Node::getChildByTag(int tag) const {
    const auto it =
        std::find_if(_children.begin(), _children.end(), [&](const Node* c) { return c->_tag == tag; });
    return it == _children.end() ? nullptr : *it;
}

// --- Life cycle -----------------------------------------------------------------------------------

void Node::enterTree() {
    if (_running) return;
    // Set before the hook, so that children added in onEnter enter at once through addChild; the
    // walk below may meet them again, and the check at the top makes that harmless.
    _running = true;
    Engine::instance().scheduler().setPaused(this, false);
    Engine::instance().actionManager().resumeTarget(this);
    onEnter();
    // Hooks may add or remove children: walk a copy and skip those that left.
    const std::vector<Node*> snapshot = _children;
    for (Node* child : snapshot) {
        // The running flag is tested again because a child's hook may take this node itself out of
        // the tree.
        if (child->_parent == this && _running) child->enterTree();
    }
}

void Node::exitTree() {
    if (!_running) return;
    const std::vector<Node*> snapshot = _children;
    for (Node* child : snapshot) {
        // Children leave before their parent, the reverse of entering, and the parent still counts
        // as running while their hooks run.
        if (child->_parent == this) child->exitTree();
    }
    onExit();
    _running = false;
    Engine::instance().scheduler().setPaused(this, true);
    Engine::instance().actionManager().pauseTarget(this);
}

void Node::cleanup() {
    // Unlike exitTree, which only pauses, this discards the update and the actions of the whole
    // subtree. A node removed without cleanup keeps them paused and resumes when it is added to a
    // running parent.
    unscheduleUpdate();
    stopAllActions();
    for (Node* child : _children) child->cleanup();
}

void Node::scheduleUpdate() {
    // Outside the running tree the update is registered as paused, and enterTree lets it start.
    Engine::instance().scheduler().schedule(
        this, [this](float dt) { update(dt); }, 0.0f, !_running);
}

void Node::unscheduleUpdate() {
    Engine::instance().scheduler().unschedule(this);
}

bool Node::isUpdateScheduled() const {
    return Engine::instance().scheduler().isScheduled(this);
}

// --- Actions ------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    // An action given to a node that is not running waits the same way, so it can be set up before
    // the node is added.
    Engine::instance().actionManager().addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    Engine::instance().actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    Engine::instance().actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Engine::instance().actionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Engine::instance().actionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Engine::instance().actionManager().getNumberOfRunningActionsInTarget(this);
}

// --- Drawing --------------------------------------------------------------------------------------

void Node::visit(DrawList& list, const AffineTransform& parentToWorld) {
    // Hiding a node hides its whole subtree, since the children are not visited either.
    if (!_visible) return;
    const AffineTransform nodeToWorld = parentToWorld * getNodeToParentTransform();
    size_t i = 0;
    // The sort puts negative z orders first, so one index serves both loops: with children at -1,
    // 0 and 2 this stops at index 1, the node draws itself, and the other two go on top.
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i)
        _children[i]->visit(list, nodeToWorld);
    draw(list, nodeToWorld);
    for (; i < _children.size(); ++i) _children[i]->visit(list, nodeToWorld);
}

void Node::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    (void)list;
    (void)nodeToWorld;
}

}  // namespace stage
