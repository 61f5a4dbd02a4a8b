/*
 * Builds a fixed scene whose drawn result is compared with stored pictures, so changing a
 * position, colour or drawing order here changes the expected image. Nodes are added from back to
 * front: background, badges, veil, lines and finally the board, whose outlines sit above its
 * cells. The caller gets the scene without owning it and must put it on stage or retain it.
 */
#include "tests/Stage/backend/TestScene.h"

#include <string>

#include "Stage/render/ShaderProgram.h"
#include "Stage/scene/DrawNode.h"
#include "Stage/scene/LayerColor.h"
#include "Stage/scene/Scene.h"
#include "Stage/scene/Sprite.h"

namespace stage {

namespace {

std::string fixture(const std::string& name) {
    return std::string(VANTOR_TEST_DIR) + "/Stage/render/fixtures/" + name;
}

}  // namespace

Scene* makeTestScene() {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(28, 32, 46, 255)));

    struct Badge {
        Vec2 position;
        Color3B tint;
        uint8_t opacity;
        float rotation;
        float scale;
        bool flipX;
        bool gray;
    };
    const Badge badges[] = {
        {{50, 560}, Color3B::white(), 255, 0, 1, false, false},
        {{120, 560}, Color3B(120, 255, 140), 255, 0, 1, false, false},
        {{190, 560}, Color3B::white(), 255, 30, 1, false, false},
        {{260, 560}, Color3B::white(), 128, 0, 1, false, false},
        {{320, 560}, Color3B(255, 120, 120), 200, -45, 0.75f, false, false},
        {{70, 460}, Color3B::white(), 255, 0, 1.5f, true, false},
        {{170, 460}, Color3B::white(), 255, 0, 1.5f, false, true},
        {{270, 460}, Color3B(255, 200, 80), 255, 90, 1.5f, false, true},
    };
    // One program is shared by both grey badges; the others keep the sprite's default shader.
    ShaderProgram* gray = ShaderProgram::create("shaders/shaderGray.vsh", "shaders/shaderGray.fsh");
    for (const Badge& b : badges) {
        Sprite* sprite = Sprite::create(fixture("badge.png"));
        sprite->setPosition(b.position);
        sprite->setColor(b.tint);
        sprite->setOpacity(b.opacity);
        sprite->setRotation(b.rotation);
        sprite->setScale(b.scale);
        sprite->setFlippedX(b.flipX);
        if (b.gray) sprite->setShaderProgram(gray);
        scene->addChild(sprite);
    }
    // Half over the first row of badges, to show it blends.
    LayerColor* veil = LayerColor::create(Color4B(230, 60, 90, 120), 150, 60);
    // Covers x from 20 to 170 and y from 530 to 590, across the badges at 50 and 120. It is added
    // after them, so it blends on top.
    veil->setPosition(20, 530);
    scene->addChild(veil);

    DrawNode* lines = DrawNode::create(2);
    const float widths[] = {2, 4, 6};
    const Color4F colors[] = {Color4F::white(), Color4F(1, 0.85f, 0.2f, 1), Color4F(0.3f, 0.9f, 1, 1)};
    for (int i = 0; i < 3; ++i) {
        // The width holds for the lines drawn after it, which lets one node carry all three
        // widths.
        lines->setLineWidth(widths[i]);
        // Level lines at y = 370, 340 and 310.
        const float y = 370 - 30.0f * i;
        lines->drawLine({20, y}, {170, y}, colors[i]);
        // Each slanted line climbs 130 units while moving 40 to the right, and the next starts 40
        // further on, so they run parallel.
        lines->drawLine({200 + 40.0f * i, 250}, {240 + 40.0f * i, 380}, colors[i]);
    }
    scene->addChild(lines);

    Node* board = Node::create();
    board->setPosition(40, 40);
    board->setCascadeOpacityEnabled(true);
    DrawNode* outline = DrawNode::create(2);
    const Color3B kinds[] = {{0, 240, 240}, {240, 160, 0}, {160, 0, 240}, {0, 240, 0}};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 6; ++column) {
            // Leaves diagonal gaps: columns 0 and 3 stay empty in row 0, columns 2 and 5 in row 1.
            // 16 of the 24 places are filled.
            if ((row + column) % 3 == 0) continue;
            Sprite* cell = Sprite::create(fixture("cell.png"));
            // Colours follow the running index, gaps included: row 1, column 0 is index 6, and 6 %
            // 4 picks the third colour.
            cell->setColor(kinds[(row * 6 + column) % 4]);
            cell->setPosition(22 + 44.0f * column, 22 + 44.0f * row);
            board->addChild(cell);
            // Must be read after the position is set. The box is in the board's coordinates, and
            // the outline is a child of the same board, so the corners need no conversion.
            const Rect box = cell->getBoundingBox();
            // Pulled in one unit on each side, so the outlines of neighbouring cells do not fall
            // on the same line.
            const Vec2 corners[4] = {{box.getMinX() + 1, box.getMinY() + 1},
                                     {box.getMaxX() - 1, box.getMinY() + 1},
                                     {box.getMaxX() - 1, box.getMaxY() - 1},
                                     {box.getMinX() + 1, box.getMaxY() - 1}};
            // The modulo closes the loop: side 3 joins the last corner to the first.
            for (int side = 0; side < 4; ++side)
                outline->drawLine(corners[side], corners[(side + 1) % 4], Color4F::white());
        }
    }
    // Order 1 keeps the outlines above all the cells.
    board->addChild(outline, 1);
    scene->addChild(board);
    return scene;
}

}  // namespace stage
