#include <gtest/gtest.h>

#include "Stage/scene/LayerColor.h"
#include "Stage/scene/Sprite.h"
#include "Stage/scene/WarmUpNode.h"
#include "tests/Stage/render/RenderFixture.h"

namespace stage {
namespace {

/// A frame of a scene whose opaque backdrop lies over a warm-up node, beside the same scene
/// without it: the node uploads the pictures it was given on its frame, in a pass of its own, and
/// changes no pixel then or after.
class WarmUpNodeTest : public RenderFixture {
protected:
    Image frame(Node& root) {
        list_.clear();
        list_.setTargetPixels(Rect(0, 0, kSize, kSize), kSize, kSize);
        root.visit(list_, AffineTransform::identity());
        return draw(list_);
    }
    static Node* sceneOver(Node* under) {
        Node* root = Node::create();
        if (under) root->addChild(under);
        root->addChild(LayerColor::create(Color4B(30, 60, 90, 255), kSize, kSize));
        Sprite* badge = Sprite::createWithTexture(fixtureTexture("badge.png"));
        badge->setPosition(40, 50);
        root->addChild(badge);
        return root;
    }
    DrawList list_;
};

TEST_F(WarmUpNodeTest, UploadsItsPicturesOnItsFrameAndChangesNoPixel) {
    const RefPtr<Node> plain(sceneOver(nullptr));
    const Image expected = frame(*plain);

    // A picture nothing else draws, not yet on the GPU.
    Texture2D* unseen = Texture2D::create(Image{4, 4, std::vector<uint8_t>(64, 200)});
    ASSERT_NE(unseen, nullptr);
    const RefPtr<Texture2D> keep(unseen);
    ASSERT_FALSE(unseen->isUploaded());
    WarmUpNode* warmUp = WarmUpNode::create({RefPtr<Texture2D>(unseen)});
    const RefPtr<Node> warmed(sceneOver(warmUp));

    const Image first = frame(*warmed);
    EXPECT_TRUE(warmUp->hasDrawn());
    EXPECT_TRUE(unseen->isUploaded());
    EXPECT_EQ(list_.passes().size(), 1u) << "one pass readies the off-screen target's code too";
    EXPECT_EQ(first.pixels, expected.pixels);

    const unsigned callsWith = renderer_->drawCallCount();
    const Image second = frame(*warmed);
    EXPECT_TRUE(list_.passes().empty());
    EXPECT_LT(renderer_->drawCallCount(), callsWith) << "after its frame it draws nothing";
    EXPECT_EQ(second.pixels, expected.pixels);
}

}  // namespace
}  // namespace stage
