#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Framework/Timer/AsyncTimer.h"
#include "Model/GameIds.h"
#include "Model/GenerateBrick.h"
#include "Model/ModelOutlets.h"
#include "Model/World.h"

// This executable links the model library and nothing of the game or the engine beyond what the
// model needs (the framework's messaging, timer and log, the random device). A model file that
// called into a scene, a picture, a touch or a sound would leave a symbol undefined here, and the
// build would stop at this test; an include of such a header alone is the include rules' to find
// (tests/architecture), and one of the game's upper floors does not build at all.

namespace {

/// The model's two outlets, written down.
struct RecordingOutlets : IUIEvents, IGameFeedback {
    void updateUI(int event, Payload) override { events.push_back(event); }
    void playEffectSound(const std::string& file) override { sounds.push_back(file); }
    void vibrate(float seconds) override { vibrations.push_back(seconds); }

    std::vector<int> events;
    std::vector<std::string> sounds;
    std::vector<float> vibrations;
};

TEST(ModelAlone, PlaysAPieceThroughItsOutletsOnly) {
    RecordingOutlets outlets;
    g_uiEvents = &outlets;
    g_feedback = &outlets;
    g_timer = AsyncTimer<long double>::create();
    ASSERT_TRUE(GenerateBrick::getInstance()->setForcedKinds({0, 1, 2, 3, 4}));
    auto world = World::create();

    world->gameStep(GameCommand::INIT);
    world->gameStep(GameCommand::START_GAME);
    world->gameStep(GameCommand::NEXT_BRICK);
    world->gameStep(GameCommand::DO_ACTION, intPayload(GameAction::HARD_DROP));
    for (int frame = 0; frame < 120; ++frame) world->gameLoop(1.0f / 60.0f);

    const auto posted = [&](int id) { return std::count(outlets.events.begin(), outlets.events.end(), id); };
    EXPECT_GE(posted(UIEvent::BOARD_CHANGED), 2) << "the spawn and the drop were shown";
    EXPECT_EQ(posted(UIEvent::HARD_DROP), 1);
    EXPECT_FALSE(outlets.sounds.empty()) << "the landing sounded";
    EXPECT_FALSE(outlets.vibrations.empty()) << "and vibrated";

    GenerateBrick::getInstance()->setForcedKinds({});
    g_timer.reset();
    g_uiEvents = nullptr;
    g_feedback = nullptr;
}

TEST(ModelAlone, AnOutletThatGoesAwayStopsBeingTheModelsOutlet) {
    {
        RecordingOutlets outlets;
        g_uiEvents = &outlets;
        g_feedback = &outlets;
    }
    EXPECT_EQ(g_uiEvents, nullptr);
    EXPECT_EQ(g_feedback, nullptr);
}

}  // namespace
