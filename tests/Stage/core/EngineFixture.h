#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Stage/core/Engine.h"
#include "Stage/core/NullPlatform.h"
#include "Stage/core/VirtualClock.h"

/// Drives the real engine on the null platform (a virtual clock, recorders, no pictures, text or
/// sound unless a test installs them), one 1/60 s frame per `stepFrame`, and puts the engine back
/// the way the next test expects it.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine().setAnimationInterval(1.0f / 60.0f);
        engine().startAnimation();
        installPlatform();
    }

    void TearDown() override {
        for (const void* target : scheduled_) engine().scheduler().unschedule(target);
        // Whatever a test left queued must not run in the next one.
        engine().mainThreadQueue().runPending();
        engine().textureCompletions().runPending();
        engine().startAnimation();
        platform_.reset();
    }

    static stage::Engine& engine() { return stage::Engine::instance(); }

    /// Replaces the fixture's platform by a null platform with `parts` (a sound driver, a picture
    /// decoder, ...) and a new virtual clock at 0.
    void installPlatform(stage::Platform parts = {}) {
        platform_.reset();
        platform_ = std::make_unique<stage::NullPlatform>(std::move(parts));
        clock_ = &platform_->clock();
    }

    /// Schedules an every-frame update that the fixture removes again.
    void scheduleEveryFrame(const void* target, stage::Scheduler::Update update) {
        engine().scheduler().schedule(target, std::move(update));
        scheduled_.push_back(target);
    }

    void stepFrames(int count) {
        for (int i = 0; i < count; ++i) engine().stepFrame();
    }

    stage::VirtualClock* clock_ = nullptr;
    std::unique_ptr<stage::NullPlatform> platform_;

private:
    std::vector<const void*> scheduled_;
};
