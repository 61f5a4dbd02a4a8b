#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Stage/base/AutoreleasePool.h"
#include "Stage/core/Engine.h"
#include "Stage/core/NullPlatform.h"
#include "Stage/render/DrawList.h"
#include "Stage/scene/Node.h"
#include "Stage/scene/Scene.h"

namespace stage {

/// A node that writes what happens to it into a shared log: "enter A", "exit A", "update A",
/// "draw A", "free A".
class RecordingNode : public Node {
public:
    static RecordingNode* create(std::vector<std::string>* log, const std::string& name) {
        return createObject<RecordingNode>(log, name);
    }
    bool init(std::vector<std::string>* log, const std::string& name) {
        _log = log;
        setName(name);
        return Node::init();
    }
    ~RecordingNode() override { _log->push_back("free " + getName()); }

    void onEnter() override {
        Node::onEnter();
        _log->push_back("enter " + getName());
    }
    void onExit() override {
        _log->push_back("exit " + getName());
        Node::onExit();
    }
    void update(float dt) override {
        (void)dt;
        _log->push_back("update " + getName());
        if (onUpdate) onUpdate();
    }
    void draw(DrawList& list, const AffineTransform& nodeToWorld) override {
        (void)list;
        lastNodeToWorld = nodeToWorld;
        _log->push_back("draw " + getName());
    }

    std::function<void()> onUpdate;
    AffineTransform lastNodeToWorld;

private:
    std::vector<std::string>* _log = nullptr;
};

/// 60 frames a second on a virtual clock; every scene is taken off stage and freed afterwards.
class SceneTest : public testing::Test {
protected:
    void SetUp() override { platform = std::make_unique<NullPlatform>(); }
    void TearDown() override {
        Engine::instance().endScene();
        AutoreleasePool::instance().drain();
        platform.reset();
    }
    static void stepFrames(int count) {
        for (int i = 0; i < count; ++i) Engine::instance().stepFrame();
    }
    /// The log lines that start with `prefix`, in order.
    std::vector<std::string> linesStartingWith(const std::string& prefix) const {
        std::vector<std::string> lines;
        for (const std::string& line : log) {
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        }
        return lines;
    }
    /// Draws the frame and returns the nodes drawn, taking those lines out of the log.
    std::vector<std::string> drawOrder() {
        const size_t before = log.size();
        DrawList list;
        Engine::instance().drawScene(list);
        std::vector<std::string> drawn(log.begin() + static_cast<ptrdiff_t>(before), log.end());
        log.resize(before);
        return drawn;
    }

    std::unique_ptr<NullPlatform> platform;
    std::vector<std::string> log;
};

}  // namespace stage
