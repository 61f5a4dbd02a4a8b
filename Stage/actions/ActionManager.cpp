/*
 * Keeps one listed element per target, with its actions and paused flag, and steps them from
 * copies so that actions can add or stop others in mid-frame. An action added unpaused starts at
 * once; one added paused stays marked as not started until update reaches it with its element
 * unpaused. Finished and stopped actions leave through detach, and an element left empty is
 * dropped through removeElement. Targets are plain pointers, so a node's actions must be removed
 * before the node is destroyed.
 */
#include "Stage/actions/ActionManager.h"

#include <algorithm>
#include <cassert>

#include "Stage/actions/Action.h"

namespace stage {
namespace {

template <typename Entry>
ptrdiff_t indexOf(const std::vector<Entry>& list, const Action* action) {
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.action.get() == action; });
    return it == list.end() ? -1 : it - list.begin();
}

}  // namespace

ActionManager::Element* ActionManager::find(const Node* target) const {
    const auto it =
        std::find_if(_elements.begin(), _elements.end(), [&](const auto& e) { return e->target == target; });
    return it == _elements.end() ? nullptr : it->get();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    assert(action != nullptr && target != nullptr && "addAction needs an action and a target");
    assert(std::none_of(_elements.begin(), _elements.end(),
                        [&](const auto& e) { return indexOf(e->actions, action) >= 0; }) &&
           "this action is already running; create a new one for each node and each run");
    Element* element = find(target);
    if (element == nullptr) {
        // The flag is stored only for a new element; an existing element keeps its own paused
        // state.
        _elements.push_back(std::make_shared<Element>(Element{target, {}, paused}));
        element = _elements.back().get();
    }
    // Listed before it starts, so code run by startWithTarget can already find or remove it.
    element->actions.push_back({RefPtr<Action>(action), !paused});
    if (!paused) action->startWithTarget(target);
}

void ActionManager::detach(Element& element, size_t index) {
    // The copy holds a reference, so the action survives the erase and stop runs once the list no
    // longer contains it.
    const Running running = element.actions[index];
    element.actions.erase(element.actions.begin() + static_cast<ptrdiff_t>(index));
    if (running.started) running.action->stop();
}

void ActionManager::removeElement(const Node* target) {
    const auto it =
        std::find_if(_elements.begin(), _elements.end(), [&](const auto& e) { return e->target == target; });
    if (it == _elements.end()) return;
    const std::shared_ptr<Element> element = *it;
    // An update in progress checks this flag and skips the element's remaining actions; the local
    // shared pointer keeps the element alive after the erase.
    element->removed = true;
    _elements.erase(it);
    // Stopping may run code that adds actions to the same target: those land in a new element.
    while (!element->actions.empty()) detach(*element, element->actions.size() - 1);
}

void ActionManager::removeAction(Action* action) {
    for (const auto& element : _elements) {
        const ptrdiff_t index = indexOf(element->actions, action);
        if (index < 0) continue;
        // Stopping may change the element list, which would invalidate the loop's reference; this
        // copy keeps the element usable.
        const std::shared_ptr<Element> keep = element;
        detach(*keep, static_cast<size_t>(index));
        // If stop already removed this element, removing by target again could drop a newer
        // element for the same node.
        if (keep->actions.empty() && !keep->removed) removeElement(keep->target);
        return;
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    removeElement(target);
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (Action* action = getActionByTag(tag, target)) removeAction(action);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* element = find(target);
    if (element == nullptr) return nullptr;
    for (const Running& running : element->actions) {
        if (running.action->getTag() == tag) return running.action.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = find(target);
    return element == nullptr ? 0 : element->actions.size();
}

void ActionManager::pauseTarget(const Node* target) {
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

void ActionManager::update(float dt) {
    // Elements added during the frame are not in this copy, so they get their first step on the
    // next update.
    const auto elements = _elements;
    for (const auto& element : elements) {
        const std::vector<Running> actions = element->actions;
        for (const Running& entry : actions) {
            // An earlier action may have paused the target (it left the stage) or stopped this one.
            if (element->removed || element->paused) break;
            Action* action = entry.action.get();
            ptrdiff_t index = indexOf(element->actions, action);
            if (index < 0) continue;
            if (!element->actions[static_cast<size_t>(index)].started) {
                // Set before the start call, so that an action removed from inside its own start
                // is still stopped by detach.
                element->actions[static_cast<size_t>(index)].started = true;
                action->startWithTarget(element->target);
            }
            action->step(dt);
            if (!action->isDone()) continue;
            // The step may have shifted the list or removed this action, so the earlier index
            // cannot be reused.
            index = indexOf(element->actions, action);
            if (index >= 0) detach(*element, static_cast<size_t>(index));
        }
        if (!element->removed && element->actions.empty()) removeElement(element->target);
    }
}

}  // namespace stage
