/*
 * Paints a still picture of a game in progress onto a loaded layout, with plain sprites and lines
 * and no game logic. Board cells become children of "imgBG" and carry their decorations as
 * children, while outlines and joints go to a separate line node. Next and held pieces are built
 * from a shape table around a centre point. Controls are found by name, and a missing one stops a
 * build that has asserts enabled.
 */
#include "tests/Resources/BoardPicture.h"

#include <cassert>
#include <map>
#include <utility>

#include "Stage/scene/DrawNode.h"
#include "Stage/scene/Sprite.h"
#include "Stage/ui/Button.h"
#include "Stage/ui/Text.h"
#include "Stage/ui/Widget.h"
#include "tests/Resources/ScreenLayout.h"

namespace {

// Cells stand 44 apart and are 42 wide, which leaves a gap of 2 between neighbours on the board;
// the previews space their cells by 42 and so leave none.
constexpr float kPitch = 44.0f;
constexpr float kCell = 42.0f;

// The board view's piece colours, for the lines that join the cells of one piece.
const std::map<char, stage::Color4F> kColours = {
    {'I', stage::Color4F(48 / 255.0f, 155 / 255.0f, 1.0f, 1)},
    {'J', stage::Color4F(238 / 255.0f, 89 / 255.0f, 8 / 255.0f, 1)},
    {'L', stage::Color4F(43 / 255.0f, 83 / 255.0f, 173 / 255.0f, 1)},
    {'O', stage::Color4F(1.0f, 174 / 255.0f, 0, 1)},
    {'S', stage::Color4F(6 / 255.0f, 175 / 255.0f, 9 / 255.0f, 1)},
    {'T', stage::Color4F(243 / 255.0f, 88 / 255.0f, 219 / 255.0f, 1)},
    {'Z', stage::Color4F(219 / 255.0f, 34 / 255.0f, 34 / 255.0f, 1)},
};

// The spawn shapes of the previews, in cells from the piece's centre.
const std::map<char, std::vector<std::pair<float, float>>> kShapes = {
    {'I', {{-1.5f, 0}, {-0.5f, 0}, {0.5f, 0}, {1.5f, 0}}},
    {'J', {{-1, -0.5f}, {0, -0.5f}, {1, -0.5f}, {-1, 0.5f}}},
    {'L', {{-1, -0.5f}, {0, -0.5f}, {1, -0.5f}, {1, 0.5f}}},
    {'O', {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}}},
    {'S', {{1, 0.5f}, {0, 0.5f}, {0, -0.5f}, {-1, -0.5f}}},
    {'T', {{-1, -0.5f}, {0, -0.5f}, {1, -0.5f}, {0, 0.5f}}},
    {'Z', {{1, -0.5f}, {0, -0.5f}, {0, 0.5f}, {-1, 0.5f}}},
};

// A pair and its space take three characters, so an instance letter must sit at a multiple of 3:
// in "tT uI", 'u' is found at 3 and its kind 'I' is read at 4. The search takes the first match,
// so an instance must not reuse a letter that stands earlier as a kind.
char kindOf(const BoardPicture::Board& board, char instance) {
    const size_t at = board.kinds.find(std::string(1, instance));
    assert(at != std::string::npos && at % 3 == 0 && "every piece instance needs a kind");
    return board.kinds[at + 1];
}

std::string cellPicture(char kind) {
    return "res/Room/" + std::string(1, kind) + ".png";
}

stage::Node* find(stage::Node* screen, const std::string& name) {
    stage::Node* node = stage::Widget::findByName(screen, name);
    assert(node && "the game layout lacks a control the screen uses");
    return node;
}

/// A side decoration of `kind` on side 0 top, 1 left, 2 right or 3 bottom of a cell, placed and
/// turned as the piece images place it.
void addDecoration(stage::Node* cell, char kind, int side) {
    stage::Sprite* glow = stage::Sprite::create("res/Room/shadow" + std::string(1, kind) + ".png");
    const float w = glow->getContentSize().width;
    // Only the picture's width matters, as the turns point it away from the cell. With w = 20 the
    // right one sits at x = 6.6 + 42 = 48.6 and the left one at x = -7.
    const std::pair<stage::Vec2, float> places[] = {{{21, 0.34f * w + 42}, -90},
                                                    {{-0.35f * w, 21}, 180},
                                                    {{0.33f * w + 42, 21}, 0},
                                                    {{21, -0.32f * w}, 90}};
    glow->setPosition(places[side].first);
    glow->setRotation(places[side].second);
    cell->addChild(glow);
}

/// A piece made of four cell pictures around the node's origin, as the previews draw it.
stage::Node* pieceNode(char kind, float scale) {
    stage::Node* piece = stage::Node::create();
    for (const auto& [x, y] : kShapes.at(kind)) {
        stage::Sprite* cell = stage::Sprite::create(cellPicture(kind));
        cell->setPosition(stage::Vec2(x * kCell, y * kCell));
        piece->addChild(cell);
    }
    piece->setScale(scale);
    return piece;
}

}  // namespace

void BoardPicture::paintBoard(stage::Node* screen, stage::DrawNode* lines, const Board& board) {
    stage::Node* background = find(screen, "imgBG");
    stage::Node* marker = find(background, "imgRootBoard");
    marker->setVisible(false);
    if (stage::Node* extra = ScreenLayout::findButton(background, 4)) extra->setVisible(false);
    const stage::Vec2 first = marker->getPosition();
    const ScreenLayout::Scales scales = ScreenLayout::scales();

    const int rows = static_cast<int>(board.rows.size());
    // Row 0 is the bottom one but the text starts at the top: with 21 rows, row 0 reads rows[20].
    // Anything outside the board reads as empty, so pieces are outlined along the walls and the
    // floor too.
    auto at = [&](int column, int row) -> char {
        if (column < 0 || column >= 10 || row < 0 || row >= rows) return '.';
        return board.rows[static_cast<size_t>(rows - 1 - row)][static_cast<size_t>(column)];
    };
    const stage::Color4F white(1, 1, 1, 1);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 10; ++column) {
            const char instance = at(column, row);
            if (instance == '.') continue;
            const char kind = instance == 'g' ? 'G' : kindOf(board, instance);
            stage::Sprite* cell = stage::Sprite::create(cellPicture(kind));
            cell->setScaleX(scales.fitX);
            cell->setScaleY(scales.fitY);
            cell->setPosition(first + stage::Vec2(scales.fitX * kPitch * column, scales.fitY * kPitch * row));
            background->addChild(cell);
            // The ghost has no entry in kColours and gets neither outlines nor decorations.
            if (kind == 'G') continue;

            // Top, left, right, bottom: outlined where the neighbour is another piece, the ghost
            // or nothing; joined to the neighbour in the piece's colour otherwise.
            const char neighbours[4] = {at(column, row + 1), at(column - 1, row), at(column + 1, row),
                                        at(column, row - 1)};
            // The box is in the space of "imgBG" but is used unchanged on the line node, so both
            // must share origin and scale.
            const stage::Rect box = cell->getBoundingBox();
            const float x = box.getMinX(), y = box.getMinY(), w = box.size.width, h = box.size.height;
            const std::pair<stage::Vec2, stage::Vec2> inner[4] = {{{x, y + h - 1}, {x + w, y + h - 1}},
                                                                  {{x + 1, y}, {x + 1, y + h}},
                                                                  {{x + w - 1, y}, {x + w - 1, y + h}},
                                                                  {{x, y + 1}, {x + w, y + 1}}};
            // Joints run in the middle of the gap: for a box from 0 to 42 the right one is at x =
            // 43, and at fit 1 the next cell starts at 44. Their ends stop 2 short of the corners.
            const std::pair<stage::Vec2, stage::Vec2> gap[4] = {{{x + 2, y + h + 1}, {x + w - 2, y + h + 1}},
                                                                {{x - 1, y + 2}, {x - 1, y + h - 2}},
                                                                {{x + w + 1, y + 2}, {x + w + 1, y + h - 2}},
                                                                {{x + 2, y - 1}, {x + w - 2, y - 1}}};
            for (int side = 0; side < 4; ++side) {
                // Instances are compared, not kinds, so two touching T pieces keep a line between
                // them. Both cells of a joint draw it, which at fit 1 puts the same opaque line
                // down twice.
                if (neighbours[side] == instance) {
                    lines->drawLine(gap[side].first, gap[side].second, kColours.at(kind));
                    continue;
                }
                addDecoration(cell, kind, side);
                lines->drawLine(inner[side].first, inner[side].second, white);
            }
        }
    }
}

void BoardPicture::paintPieces(stage::Node* screen, const std::string& next, char held) {
    stage::Node* frame = find(screen, "imgNext");
    stage::Node* later = find(screen, "imgBGNext");
    const stage::Size frameSize = frame->getContentSize(), laterSize = later->getContentSize();
    // Kinds past the third are ignored, and a shorter string leaves places empty.
    for (size_t i = 0; i < next.size() && i < 3; ++i) {
        const char kind = next[i];
        if (i == 0) {
            stage::Node* piece = pieceNode(kind, kind == 'I' ? 0.5f : 0.65f);
            piece->setPosition(stage::Vec2(frameSize.width * 0.5f, frameSize.height * 0.5f));
            frame->addChild(piece);
            continue;
        }
        stage::Node* piece = pieceNode(kind, kind == 'I' ? 0.4f : 0.6f);
        piece->setPosition(stage::Vec2(laterSize.width * 0.5f, laterSize.height * (i == 1 ? 0.55f : 0.25f)));
        later->addChild(piece);
    }
    // The null character means that nothing is held, not the digit '0'.
    if (held == 0) return;
    stage::Node* hold = find(screen, "imgHold");
    stage::Node* piece = pieceNode(held, 0.6f);
    piece->setPosition(
        stage::Vec2(hold->getContentSize().width * 0.5f, hold->getContentSize().height * 0.5f));
    hold->addChild(piece);
}

void BoardPicture::setText(stage::Node* screen, const std::string& name, const std::string& text) {
    // The lookup returns a plain node, so the cast gives null for a name that belongs to another
    // type of control.
    auto* label = dynamic_cast<stage::Text*>(find(screen, name));
    assert(label && "not a text label");
    label->setString(text);
}
