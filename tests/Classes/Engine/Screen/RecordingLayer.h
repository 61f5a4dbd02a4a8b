/*
 * A test double for BaseLayer that keeps a log in place of doing a screen's work. Its overrides
 * replace the base versions without calling them and append to public lists, which tests compare
 * after stepping frames or sending touches. Hooks share the ordered list `calls`, while events,
 * frame times and customized buttons go to lists of their own.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Engine/Screen/BaseLayer.h"
#include "Stage/ui/Button.h"

/// A screen that writes down every hook the base screen calls, in order, as "hook" or "hook tag".
class RecordingLayer : public BaseLayer {
public:
    static RecordingLayer* create(int id, const std::string& layoutFile) {
        return stage::createObject<RecordingLayer>(id, layoutFile);
    }
    // Makes a screen with no layout file, for the cases where a transition has nothing to scale or
    // fade.
    static RecordingLayer* create(int id) { return stage::createObject<RecordingLayer>(id); }

    void initGUI() override {
        calls.push_back("initGUI");
        // The layout is wired and rescaled before the hook runs.
        sawRootInInitGUI = getRootNode() != nullptr;
    }
    void localization() override { calls.push_back("localization"); }
    // Kept as an (id, number) pair apart from `calls`, so a relayed event does not upset an exact
    // comparison of the hooks.
    void updateUI(int id, Payload payload) override { events.emplace_back(id, payloadInt(payload, -1)); }
    // Has its own list because it may run on every frame; in `calls` it would bury the hooks and
    // break tests that compare the whole list.
    void update(float dt) override { frames.push_back(dt); }
    void onButtonBegan(stage::Ref*, int tag) override { record("began", tag); }
    void onButtonMoved(stage::Ref*, int tag) override { record("moved", tag); }
    void onButtonRelease(stage::Ref*, int tag) override { record("release", tag); }
    void afterShowGUI() override { calls.push_back("afterShowGUI"); }
    void afterHideGUI() override { calls.push_back("afterHideGUI"); }
    void onBackKeyPress() override { calls.push_back("back"); }
    void onControlTouchBegan(stage::Ref*, int tag) override { record("controlBegan", tag); }
    void onControlTouchEnded(stage::Ref*, int tag) override { record("controlEnded", tag); }
    void onControlTouchCanceled(stage::Ref*, int tag) override { record("controlCanceled", tag); }
    void customButton(stage::Button* button) override { customized.push_back(button->getName()); }
    // Answers true for every touch, wherever it lands.
    bool onTouchBegan(const stage::Touch&) override {
        calls.push_back("touchBegan");
        return true;
    }
    void onTouchEnded(const stage::Touch&) override { calls.push_back("touchEnded"); }

    // Widened for the tests.
    using BaseLayer::fitScaleX;
    using BaseLayer::fitScaleY;
    using BaseLayer::uniformScale;

    std::vector<std::string> calls;
    std::vector<std::string> customized;
    std::vector<std::pair<int, int>> events;
    std::vector<float> frames;
    // Set while the hook runs, so a root attached later cannot turn it true.
    bool sawRootInInitGUI = false;

private:
    // Joins hook and tag with one space: record("began", 5) stores "began 5". Tests match the
    // whole string, so the format must stay as it is.
    void record(const char* hook, int tag) { calls.push_back(std::string(hook) + " " + std::to_string(tag)); }
};
