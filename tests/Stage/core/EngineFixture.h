#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Stage/core/Engine.h"
#include "Stage/core/SteadyClock.h"
#include "Stage/core/VirtualClock.h"

/// Drives the real engine on a virtual clock, one 1/60 s frame per `stepFrame`, and puts the
/// engine back the way the next test expects it.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto clock = std::make_unique<stage::VirtualClock>();
        clock_ = clock.get();
        engine().setAnimationInterval(1.0f / 60.0f);
        engine().startAnimation();
        engine().setClock(std::move(clock));
    }

    void TearDown() override {
        for (const void* target : scheduled_) engine().scheduler().unschedule(target);
        // Whatever a test left queued must not run in the next one.
        engine().mainThreadQueue().runPending();
        engine().startAnimation();
        engine().setClock(std::make_unique<stage::SteadyClock>());
    }

    static stage::Engine& engine() { return stage::Engine::instance(); }

    /// Schedules an every-frame update that the fixture removes again.
    void scheduleEveryFrame(const void* target, stage::Scheduler::Update update) {
        engine().scheduler().schedule(target, std::move(update));
        scheduled_.push_back(target);
    }

    void stepFrames(int count) {
        for (int i = 0; i < count; ++i) engine().stepFrame();
    }

    stage::VirtualClock* clock_ = nullptr;

private:
    std::vector<const void*> scheduled_;
};
