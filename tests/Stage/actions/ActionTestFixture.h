/*
 * Gives action tests a node in the tree and an engine whose frame length is fixed, so a frame
 * count stands for an exact time.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Stage/base/AutoreleasePool.h"
#include "Stage/base/RefPtr.h"
#include "Stage/core/Engine.h"
#include "Stage/core/NullPlatform.h"
#include "Stage/scene/Node.h"

namespace stage {

/// Frames of exactly 0.1 s on a virtual clock, and one node on stage to run actions on.
class ActionTest : public testing::Test {
protected:
    static constexpr float kFrame = 0.1f;

    void SetUp() override {
        platform = std::make_unique<NullPlatform>();
        Engine::instance().setAnimationInterval(kFrame);
        node = Node::create();
        node->enterTree();
    }
    // The engine outlives each test, so its frame interval is put back. The node is released and
    // the pool drained while the platform still exists.
    void TearDown() override {
        node->exitTree();
        node->stopAllActions();
        node.reset();
        AutoreleasePool::instance().drain();
        Engine::instance().setAnimationInterval(1.0f / 60.0f);
        platform.reset();
    }
    static void stepFrames(int count) {
        for (int i = 0; i < count; ++i) Engine::instance().stepFrame();
    }

    std::unique_ptr<NullPlatform> platform;
    RefPtr<Node> node;
};

}  // namespace stage
