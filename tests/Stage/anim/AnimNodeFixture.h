#pragma once

#include <cmath>
#include <memory>

#include "Stage/backend/common/SdlPictureCodec.h"
#include "Stage/base/AutoreleasePool.h"
#include "Stage/base/RefPtr.h"
#include "Stage/render/TextureCache.h"
#include "Stage/scene/Node.h"
#include "tests/Stage/core/EngineFixture.h"

/// The real engine on the virtual clock (1/60 s frames), pictures decoded as the backends do, and
/// a running root node for the players under test.
class AnimNodeFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        stage::Platform parts;
        parts.pictureDecoder = std::make_shared<stage::SdlPictureCodec>();
        installPlatform(std::move(parts));
        root = stage::Node::create();
        root->enterTree();
        startFrame_ = engine().frameCount();
    }
    void TearDown() override {
        root->exitTree();
        root->removeAllChildren();
        root.reset();
        stage::AutoreleasePool::instance().drain();
        stage::TextureCache::instance().removeAllTextures();
        EngineFixture::TearDown();
    }
    /// Steps 1/60 s frames until `seconds` (rounded to whole frames) have passed since the test began.
    void runUntil(float seconds) {
        const uint64_t frames = static_cast<uint64_t>(std::lround(seconds * 60.0f));
        while (engine().frameCount() - startFrame_ < frames) stepFrames(1);
    }

    stage::RefPtr<stage::Node> root;

private:
    uint64_t startFrame_ = 0;
};
