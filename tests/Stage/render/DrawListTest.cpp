#include <gtest/gtest.h>

#include <vector>

#include "Stage/render/DrawList.h"
#include "Stage/render/Texture2D.h"

namespace stage {
namespace {

// Textures of their own (in no shared page), kept for the whole program; only the shader's
// address matters to the list.
const Texture2D* tinyTexture() {
    auto* texture = Texture2D::create(Image{1, 1, {255, 255, 255, 255}});
    // This reference is never given back, so the pointers below stay valid in every test.
    texture->retain();
    return texture;
}
// Both textures have the same single white pixel; they differ only as objects, and that is enough
// to split a command.
const Texture2D* const kTextureA = tinyTexture();
const Texture2D* const kTextureB = tinyTexture();
// There is no shader at this address. It serves only as a value different from nullptr and must
// not be dereferenced.
const auto* const kShader = reinterpret_cast<const ShaderProgram*>(0x3000);

struct Append {
    const Texture2D* texture;
    const ShaderProgram* shader;
    BlendMode blend;
};

void addQuadAt(DrawList& list, const Append& append, float x) {
    // The corners run around the quad from the bottom left. Vertex x values are what later checks
    // use to tell quads apart, so x must differ between the quads of a test.
    const Vertex corners[4] = {{x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}};
    list.addQuad(append.texture, append.shader, append.blend, corners);
}

TEST(DrawListTest, ConsecutiveAppendsWithTheSameStateShareOneCommand) {
    struct Case {
        const char* name;
        std::vector<Append> appends;
        // A quad is two triangles and so adds 6 indices: 18 means three quads in one command. For
        // textures A, B, A the result is 6, 6, 6, because merging both A quads would change what
        // is drawn over what.
        std::vector<uint32_t> indexCounts;  // per resulting command
    };
    const BlendMode p = BlendMode::Premultiplied;
    const std::vector<Case> cases = {
        {"one state", {{kTextureA, nullptr, p}, {kTextureA, nullptr, p}, {kTextureA, nullptr, p}}, {18}},
        {"texture changes",
         {{kTextureA, nullptr, p}, {kTextureB, nullptr, p}, {kTextureB, nullptr, p}},
         {6, 12}},
        {"back to an earlier texture",
         {{kTextureA, nullptr, p}, {kTextureB, nullptr, p}, {kTextureA, nullptr, p}},
         {6, 6, 6}},
        {"shader changes", {{kTextureA, nullptr, p}, {kTextureA, kShader, p}}, {6, 6}},
        {"blend changes", {{nullptr, nullptr, p}, {nullptr, nullptr, BlendMode::Additive}}, {6, 6}},
        {"colour and picture",
         {{nullptr, nullptr, p}, {kTextureA, nullptr, p}, {nullptr, nullptr, p}},
         {6, 6, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        for (size_t i = 0; i < c.appends.size(); ++i) addQuadAt(list, c.appends[i], static_cast<float>(i));
        ASSERT_EQ(list.commands().size(), c.indexCounts.size());
        uint32_t nextIndex = 0;
        for (size_t i = 0; i < c.indexCounts.size(); ++i) {
            EXPECT_EQ(list.commands()[i].indexCount, c.indexCounts[i]);
            // Each command has to start where the one before ended; a gap would lose triangles and
            // an overlap would draw some twice.
            EXPECT_EQ(list.commands()[i].firstIndex, nextIndex) << "commands must tile the index list";
            nextIndex += c.indexCounts[i];
        }
        EXPECT_EQ(list.indices().size(), nextIndex);
    }
}

TEST(DrawListTest, IndicesOfAMergedCommandReachEachAppendsOwnVertices) {
    DrawList list;
    const Append state{kTextureA, nullptr, BlendMode::Premultiplied};
    for (int i = 0; i < 3; ++i) addQuadAt(list, state, 10.0f * i);
    ASSERT_EQ(list.commands().size(), 1u);
    const DrawCommand& command = list.commands()[0];
    // The third quad's first triangle starts at its own bottom-left corner.
    const uint16_t first = list.indices()[command.firstIndex + 12];
    EXPECT_EQ(list.vertices()[command.baseVertex + first].x, 20.0f);
}

TEST(DrawListTest, CommandsThatChangeStateShareOneBaseVertex) {
    DrawList list;
    const BlendMode p = BlendMode::Premultiplied;
    const Append appends[] = {{kTextureA, nullptr, p}, {kTextureB, nullptr, p}, {nullptr, kShader, p}};
    for (int i = 0; i < 3; ++i) addQuadAt(list, appends[i], 10.0f * i);
    ASSERT_EQ(list.commands().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const DrawCommand& command = list.commands()[i];
        // A change of state alone does not move the base. The indices keep counting instead, so
        // the third quad uses vertices 8 to 11 from base 0.
        EXPECT_EQ(command.baseVertex, 0u) << "command " << i;
        // Each command's first index lands on its own quad's bottom-left corner.
        EXPECT_EQ(list.vertices()[command.baseVertex + list.indices()[command.firstIndex]].x, 10.0f * i);
    }
}

TEST(DrawListTest, ACommandEndsBeforeItsVerticesOutgrowSixteenBitIndices) {
    DrawList list;
    const Append state{kTextureA, nullptr, BlendMode::Premultiplied};
    // An unsigned 16-bit index reaches 65,536 vertices at most, so 20,000 quads of 4 vertices
    // cannot fit into one command even though their state never changes.
    const int quads = 20000;  // 80,000 vertices
    for (int i = 0; i < quads; ++i) addQuadAt(list, state, static_cast<float>(i));

    ASSERT_EQ(list.commands().size(), 2u);
    EXPECT_EQ(list.commands()[0].baseVertex, 0u);
    // The second command counts its indices from a new base, which brings them back into the
    // 16-bit range.
    EXPECT_EQ(list.commands()[1].baseVertex, DrawList::kMaxVerticesPerCommand);
    uint32_t indexCount = 0;
    for (const DrawCommand& command : list.commands()) indexCount += command.indexCount;
    EXPECT_EQ(indexCount, 6u * quads);
    // Every quad still finds its own corners: its first index lands on its bottom-left vertex.
    size_t quad = 0;
    // The quad counter runs on across both commands, so the check also covers the quads on either
    // side of the split.
    for (const DrawCommand& command : list.commands()) {
        for (uint32_t i = 0; i < command.indexCount; i += 6, ++quad) {
            const Vertex& corner =
                list.vertices()[command.baseVertex + list.indices()[command.firstIndex + i]];
            // Whole numbers of this size are exact in a float, so equality is fine. ASSERT stops
            // at the first wrong quad instead of reporting thousands.
            ASSERT_EQ(corner.x, static_cast<float>(quad)) << "quad " << quad;
        }
    }
}

TEST(DrawListTest, ACommandKnowsWhetherEveryColourItHoldsIsOpaque) {
    struct Case {
        const char* name;
        std::vector<uint8_t> alphas;  // one quad each, one state
        bool opaque;
    };
    const Case cases[] = {
        {"opaque quads", {255, 255}, true},
        {"a translucent quad first", {254, 255}, false},
        {"a translucent quad joins an opaque command", {255, 255, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        for (size_t i = 0; i < c.alphas.size(); ++i) {
            const float x = static_cast<float>(i);
            const uint8_t a = c.alphas[i];
            const Vertex corners[4] = {
                {x, 0, a, a, a, a}, {x + 1, 0, a, a, a, a}, {x + 1, 1, a, a, a, a}, {x, 1, a, a, a, a}};
            list.addQuad(kTextureA, nullptr, BlendMode::Premultiplied, corners);
        }
        ASSERT_EQ(list.commands().size(), 1u);
        EXPECT_EQ(list.commands()[0].opaqueColours, c.opaque);
    }
    // One translucent corner is enough.
    DrawList list;
    const Vertex corners[4] = {{0, 0}, {1, 0}, {1, 1, 255, 255, 255, 200}, {0, 1}};
    list.addQuad(nullptr, nullptr, BlendMode::Premultiplied, corners);
    EXPECT_FALSE(list.commands()[0].opaqueColours);
}

TEST(DrawListTest, AnAppendWithoutIndicesStartsNoCommand) {
    DrawList list;
    const Vertex vertex{};
    // A command with an index count of 0 would draw nothing and could still split a run of equal
    // state.
    list.addTriangles(kTextureA, nullptr, BlendMode::Premultiplied, &vertex, 1, nullptr, 0);
    EXPECT_TRUE(list.commands().empty());
}

TEST(DrawListTest, ClearEmptiesTheListButKeepsThePixelScale) {
    DrawList list;
    list.setPointsPerPixel(2.0f);
    addQuadAt(list, {nullptr, nullptr, BlendMode::Premultiplied}, 0);
    list.clear();
    EXPECT_TRUE(list.commands().empty());
    EXPECT_TRUE(list.vertices().empty());
    EXPECT_TRUE(list.indices().empty());
    // The scale is a setting and not content, so a list that is cleared and filled again does not
    // need it set anew.
    EXPECT_EQ(list.pointsPerPixel(), 2.0f);
}

TEST(DrawListTest, PremultipliedColourScalesEachChannelByAlpha) {
    struct Case {
        Color4B straight, expected;
    };
    // Channels are multiplied by alpha / 255 and rounded, and alpha itself stays. With alpha 51
    // the factor is 0.2, so 200, 100, 50 become 40, 20, 10. With alpha 128, 128 gives 64.25 and
    // ends as 64. Alpha 0 clears all channels.
    const Case cases[] = {
        {{255, 255, 255, 255}, {255, 255, 255, 255}},
        {{255, 128, 0, 0}, {0, 0, 0, 0}},
        {{255, 128, 2, 128}, {128, 64, 1, 128}},
        {{200, 100, 50, 51}, {40, 20, 10, 51}},
    };
    for (const Case& c : cases) EXPECT_EQ(premultipliedColor(c.straight), c.expected);
}

}  // namespace
}  // namespace stage
