#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Animation/AnimationMgr.h"
#include "Engine/GameFiles.h"
#include "Game/View/Spine2D.h"
#include "Stage/anim/ArmatureFactory.h"
#include "Stage/anim/TextureAtlas.h"
#include "Stage/base/RefPtr.h"
#include "Stage/render/TextureCache.h"
#include "Stage/scene/Scene.h"
#include "tests/Resources/ResourceFixture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// The game's effects and logo, played as the screens play them, in a running scene.
class EffectFilesTest : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        scene = stage::Scene::create();
        stage::Engine::instance().runWithScene(scene);
    }
    void TearDown() override {
        stage::ArmatureFactory::instance().clear();
        ResourceFixture::TearDown();
    }

    /// Steps frames until `done` or `seconds` have passed; the seconds it took.
    template <typename Done>
    float runUntil(const Done& done, float seconds) {
        int frames = 0;
        while (!done() && frames * kFrame < seconds) {
            backend->stepFrames(1);
            ++frames;
        }
        return frames * kFrame;
    }

    stage::Scene* scene = nullptr;
};

struct Effect {
    const char* json;
    const char* atlas;
    const char* animation;
    /// How long it plays, about: the game waits for the row clear before it goes on.
    float minSeconds;
    float maxSeconds;
};

const Effect kEffects[] = {
    {"armature/RemoveLine/anhang.json", "armature/RemoveLine/anhang.atlas", "anhang", 0.3f, 0.5f},
    {"armature/Combo/zp_ident.json", "armature/Combo/zp_ident.atlas", "animation", 0.6f, 1.0f},
    {"armature/Perfect/skeleton.json", "armature/Perfect/skeleton.atlas", "animation", 1.0f, 1.5f},
    {"armature/Roigach/skeleton.json", "armature/Roigach/skeleton.atlas", "animation", 0.2f, 0.4f},
};

std::vector<std::string> skinsOf(const Effect& effect) {
    if (std::string(effect.json).find("Combo") == std::string::npos) return {"default"};
    // One skin per combo count that the board can give.
    std::vector<std::string> skins;
    for (int count = 1; count <= 99; ++count) skins.push_back(std::to_string(count));
    return skins;
}

// Each effect plays once through the game's wrapper with every skin the game asks for, completes
// after about its length, and has faded out by then, since the wrapper removes it at once.
TEST_F(EffectFilesTest, EveryEffectPlaysOnceInEachSkinAndEndsFadedOut) {
    for (const Effect& effect : kEffects) {
        for (const std::string& skin : skinsOf(effect)) {
            SCOPED_TRACE(std::string(effect.json) + " skin " + skin);
            Spine2D* node = Spine2D::create(effect.json, effect.atlas, 1.0f);
            ASSERT_NE(node, nullptr);
            stage::SkeletonAnimation* skeleton = node->getSkeleton();
            ASSERT_NE(skeleton, nullptr) << "the skeleton or its atlas does not load";
            // Kept past the removal, to see that it happened.
            stage::RefPtr<Spine2D> kept(node);
            ASSERT_TRUE(skeleton->setSkin(skin));
            node->addAnimation(0, effect.animation, false, 0);
            int completions = 0;
            node->setCompleteListener([&] { ++completions; });
            node->setPosition(stage::Vec2(360, 640));
            scene->addChild(node);

            const float took = runUntil([&] { return completions > 0; }, effect.maxSeconds + 0.5f);
            EXPECT_EQ(completions, 1);
            EXPECT_GE(took, effect.minSeconds);
            EXPECT_LE(took, effect.maxSeconds + 2 * kFrame);
            for (const auto& slot : skeleton->getData().slots()) {
                EXPECT_LT(skeleton->getSlotColor(slot.name).a, 0.02f)
                    << "slot " << slot.name << " still shows";
            }
            runUntil([&] { return node->getParent() == nullptr; }, 0.1f);
            EXPECT_EQ(node->getParent(), nullptr) << "the effect stays on the screen";
            // The skins share their timelines: one report of a fault is enough.
            if (HasFailure()) break;
        }
    }
}

// A count shows its digits in order: the tens slot is empty for 1 to 9.
TEST_F(EffectFilesTest, EachComboSkinShowsItsOwnCount) {
    stage::SkeletonAnimation* combo = stage::SkeletonAnimation::createWithJsonFile(
        "armature/Combo/zp_ident.json", "armature/Combo/zp_ident.atlas");
    ASSERT_NE(combo, nullptr);
    const stage::SkeletonData& data = combo->getData();
    const int tens = data.findSlot("tens");
    const int ones = data.findSlot("ones");
    ASSERT_GE(tens, 0);
    ASSERT_GE(ones, 0);
    auto digitOf = [&](const stage::SkeletonData::Skin& skin, int slot) -> std::string {
        const auto found = skin.attachments.find({slot, data.slots()[slot].attachment});
        if (found == skin.attachments.end()) return "";
        return data.atlas().regions()[found->second.region].name;
    };
    for (int count = 1; count <= 99; ++count) {
        const std::string digits = std::to_string(count);
        const stage::SkeletonData::Skin* skin = data.findSkin(digits);
        ASSERT_NE(skin, nullptr) << count;
        EXPECT_EQ(digitOf(*skin, ones), "n" + digits.substr(digits.size() - 1)) << count;
        EXPECT_EQ(digitOf(*skin, tens), count < 10 ? "" : "n" + digits.substr(0, 1)) << count;
        if (count >= 10) {
            EXPECT_LT(skin->attachments.at({tens, "digit"}).x, skin->attachments.at({ones, "digit"}).x)
                << count;
        }
    }
    // The default skin holds no digit, or every count would show it.
    EXPECT_EQ(digitOf(*data.findSkin("default"), tens), "");
    EXPECT_EQ(digitOf(*data.findSkin("default"), ones), "");
}

// Every region of every effect atlas lies inside its page picture.
TEST_F(EffectFilesTest, EveryAtlasRegionLiesInsideItsPage) {
    for (const Effect& effect : kEffects) {
        const auto atlas = stage::TextureAtlas::load(effect.atlas);
        ASSERT_TRUE(atlas) << effect.atlas;
        ASSERT_EQ(atlas->pages().size(), 1u) << effect.atlas;
        stage::Texture2D* page =
            stage::TextureCache::instance().addImage(atlas->folder() + atlas->pages()[0].name);
        ASSERT_NE(page, nullptr) << effect.atlas;
        for (const stage::AtlasRegion& region : atlas->regions()) {
            EXPECT_GE(region.x, 0) << region.name;
            EXPECT_GE(region.y, 0) << region.name;
            EXPECT_LE(region.x + region.width, page->getPixelsWide()) << effect.atlas << " " << region.name;
            EXPECT_LE(region.y + region.height, page->getPixelsHigh()) << effect.atlas << " " << region.name;
        }
    }
}

// The logo screen registers the logo through the `resource` table, plays its animation "1" once
// and goes on when it completes: about 2 s that start and end with nothing shown.
TEST_F(EffectFilesTest, TheStudioLogoFadesInHoldsAndFadesOutInAboutTwoSeconds) {
    AnimationMgr animations;
    animations.preLoadAnimations(resource);
    ASSERT_FALSE(animations.getArmatureName("efxLogoStudio").empty());
    BaseAnimation* logo = animations.buildArmatureNode("efxLogoStudio");
    ASSERT_NE(logo, nullptr);
    stage::ArmatureDisplay* display = logo->getDisplay();
    ASSERT_NE(display, nullptr);
    stage::RefPtr<stage::ArmatureDisplay> kept(display);
    ASSERT_TRUE(display->hasAnimation("1"));
    int completions = 0;
    logo->setCallBack([&] { ++completions; });
    logo->setPosition(stage::Vec2(360, 640));
    scene->addChild(logo);
    logo->play("1", 1);

    auto highestAlpha = [&] {
        float alpha = 0;
        for (const char* slot : {"emblem", "wordmark", "studio"})
            alpha = std::max(alpha, display->getSlotColor(slot).a);
        return alpha;
    };
    backend->stepFrames(1);
    EXPECT_LT(highestAlpha(), 0.2f) << "the logo should fade in";
    backend->stepFrames(59);
    EXPECT_EQ(completions, 0);
    for (const char* slot : {"emblem", "wordmark", "studio"}) {
        EXPECT_GT(display->getSlotColor(slot).a, 0.98f)
            << slot << " should be shown in the middle of the logo";
    }
    const float took = 1.0f + runUntil([&] { return completions > 0; }, 2.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(took, 2.0f, 0.3f);
    EXPECT_LT(highestAlpha(), 0.02f) << "the logo should have faded out";
}

}  // namespace
