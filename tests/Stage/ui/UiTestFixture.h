#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Stage/base/AutoreleasePool.h"
#include "Stage/core/Engine.h"
#include "Stage/core/VirtualClock.h"
#include "Stage/input/EventDispatcher.h"
#include "Stage/scene/Scene.h"

namespace stage {

/// A running scene in virtual time for widgets to sit on, and touches dispatched straight to the
/// engine's event dispatcher (finger 0, design points).
class UiTest : public testing::Test {
protected:
    void SetUp() override {
        Engine::instance().setClock(std::make_unique<VirtualClock>());
        scene = Scene::create();
        Engine::instance().runWithScene(scene);
    }
    void TearDown() override {
        Engine::instance().endScene();
        AutoreleasePool::instance().drain();
    }

    static EventDispatcher& dispatcher() { return Engine::instance().eventDispatcher(); }
    static void press(const Vec2& at) { dispatcher().dispatchTouchBegan(0, at); }
    static void move(const Vec2& to) { dispatcher().dispatchTouchMoved(0, to); }
    static void release(const Vec2& at) { dispatcher().dispatchTouchEnded(0, at); }
    static void cancel(const Vec2& at) { dispatcher().dispatchTouchCancelled(0, at); }
    static void stepFrames(int count) {
        for (int i = 0; i < count; ++i) Engine::instance().stepFrame();
    }

    Scene* scene = nullptr;
};

}  // namespace stage
