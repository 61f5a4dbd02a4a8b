#pragma once

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "Engine/Animation/AnimationMgr.h"
#include "Engine/GameFiles.h"
#include "Engine/Layer/LayerMgr.h"
#include "Engine/Localization/LocalizedString.h"
#include "Engine/Sound/GameSound.h"
#include "Engine/Sound/SoundMgr.h"
#include "Engine/User/UserInfo.h"
#include "Framework/Timer/AsyncTimer.h"
#include "Game/View/GameScreens.h"
#include "Model/World.h"
#include "Stage/core/Engine.h"
#include "Stage/core/View.h"
#include "Stage/render/TextureCache.h"
#include "Stage/scene/Scene.h"
#include "tests/Resources/ResourceFixture.h"
#include "tests/golden/GoldenImage.h"

/// Screens on the headless backend with the game's own resources and the globals they use
/// (`g_userInfo`, `g_soundMgr`, `g_gameSound`, `g_layerMgr`, `g_timer`, `g_animationMgr` with the logo,
/// both text tables), in virtual time. Each frame ticks the timer and relays the frame to the main screen, as
/// the game's frame update does.
class ScreenFixture : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        g_userInfo = UserInfo::create();
        g_soundMgr = SoundMgr::create();
        g_gameSound = GameSound::create();
        g_feedback = g_gameSound.get();
        GameScreens::install();
        g_layerMgr = LayerMgr::create();
        g_uiEvents = g_layerMgr.get();
        g_timer = AsyncTimer<long double>::create();
        g_animationMgr = std::make_unique<AnimationMgr>();
        g_animationMgr->preLoadAnimations(resource);
        // The game screen starts a game as it enters.
        g_logic = World::create();
        LocalizedString::unload();
        LocalizedString::loadFile("res/Localized_vi");
        LocalizedString::loadFile("res/Localized_en");
        engine().scheduler().schedule(this, [](float dt) {
            g_timer->tick();
            g_layerMgr->update(dt);
        });
    }

    void TearDown() override {
        engine().scheduler().unschedule(this);
        engine().endScene();
        // The loading screen's sound preload must not still read this test's files in the next one.
        engine().taskPool().waitIdle();
        backend->stepFrames(1);
        g_logic.reset();
        g_animationMgr.reset();
        g_timer.reset();
        g_layerMgr.reset();
        g_gameSound.reset();
        g_soundMgr.reset();
        g_userInfo.reset();
        LocalizedString::unload();
        ResourceFixture::TearDown();
        if (!brokenInstall_.empty()) std::filesystem::remove_all(brokenInstall_);
    }

    static stage::Engine& engine() { return stage::Engine::instance(); }

    /// Loads every picture of the game's image list into the texture cache now, so that the
    /// loading screen then takes exactly one per frame.
    static void precacheImages() {
        for (std::string_view file : res) stage::TextureCache::instance().addImage(std::string(file));
    }

    /// Runs from a copy of the game's resources that lacks `missing`, as a broken install would.
    void useInstallWithout(const std::string& missing) {
        namespace fs = std::filesystem;
        // One folder per test process: the tests run in parallel.
        const fs::path copy =
            fs::path(testing::TempDir()) / ("vantor_broken_install_" + std::to_string(getpid()));
        fs::remove_all(copy);
        brokenInstall_ = copy;
        fs::copy(VANTOR_RESOURCE_DIR, copy, fs::copy_options::recursive);
        fs::remove(copy / missing);
        stage::FileUtils::instance().setResourceRoot(copy.string());
    }

    /// Saves the frame on stage at full size as `folder`/`file` for a person to look at, then
    /// compares a half-size render with the reference picture `golden` (half size, as a small
    /// phone shows it, keeps the repository light); the view's frame is put back after.
    void shootAtHalfSize(const std::string& folder, const std::string& file, const std::string& golden) {
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(backend->saveScreenshot(folder + "/" + file));
        stage::View& view = engine().view();
        const stage::Size full = view.getFrameSize();
        view.setFrameSize(stage::Size(full.width / 2, full.height / 2));
        view.setDesignResolutionSize(720, 1280, stage::ResolutionPolicy::FixedWidth);
        EXPECT_TRUE(matchesGolden(backend->renderFrame(), golden, 4));
        view.setFrameSize(full);
        view.setDesignResolutionSize(720, 1280, stage::ResolutionPolicy::FixedWidth);
    }

    /// A scene of its own on stage at once, for screens tested outside the screen manager.
    stage::Scene* runEmptyScene() {
        stage::Scene* scene = stage::Scene::create();
        engine().runWithScene(scene);
        return scene;
    }

    /// Frames for `seconds` of virtual time, rounded up.
    static int framesFor(float seconds) { return static_cast<int>(std::ceil(seconds * 60.0f - 1e-3f)); }
    void runFor(float seconds) { backend->stepFrames(framesFor(seconds)); }

    /// Steps frames until `done` holds, at most `maxFrames`; whether it held. Each frame also
    /// waits a little real time, for work the engine's worker threads do (picture decoding).
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            backend->stepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

private:
    std::filesystem::path brokenInstall_;
};
