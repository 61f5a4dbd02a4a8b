#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Stage/base/RefPtr.h"
#include "Stage/core/Engine.h"
#include "Stage/host/Device.h"
#include "tests/Classes/Game/View/GameScreenFixture.h"

namespace {

using Segment = stage::DrawNode::Segment;

const stage::Color4B kWhite(255, 255, 255, 255);

/// The board half of the game screen: the cells and outlines a repaint draws from boards written
/// into the real model.
class BoardViewTest : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        prepareInstall();
        screen = enterGameScreen();
        ASSERT_NE(screen, nullptr);
    }
    /// Runs before the screen is made: where a test picks the files it runs from.
    virtual void prepareInstall() {}

    /// Lays the board, repaints, and returns the lines drawn.
    std::vector<Segment> paint(const std::vector<std::string>& rows, const std::string& kinds,
                               char ghostOf = 0) {
        layBoard(rows, kinds, ghostOf);
        screen->updateGrid();
        return screen->getLineLayer()->getSegments();
    }

    /// The cell's box in "imgBG", where the lines are drawn.
    stage::Rect box(int row, int column) const {
        return screen->getCell(viewIndex(row, column))->getBoundingBox();
    }

    /// What the shown cells show, row 0 last, as the board pictures above are written: "." for a
    /// hidden cell, else the letter of its picture (G the ghost).
    std::vector<std::string> shownPictures(int rows) const {
        std::vector<std::string> shown;
        const std::string letters = "IJLOSTZG";
        for (int row = rows - 1; row >= 0; --row) {
            std::string line;
            for (int column = 1; column <= 10; ++column) {
                const ImagePiece* cell = screen->getCell(viewIndex(row, column));
                char letter = '.';
                if (cell->isVisible()) {
                    letter = '?';
                    for (int kind = 0; kind < 8; ++kind) {
                        if (cell->getTexture() == picture(ImagePiece::getResource(kind)))
                            letter = letters[kind];
                    }
                }
                line += letter;
            }
            shown.push_back(line);
        }
        return shown;
    }

    /// Which sides of the cell show their decoration: "TLRB" with "-" for the hidden ones.
    std::string decorations(int row, int column) const {
        const ImagePiece* cell = screen->getCell(viewIndex(row, column));
        std::string sides;
        for (int side = 0; side < 4; ++side) sides += cell->getBorder(side)->isVisible() ? "TLRB"[side] : '-';
        return sides;
    }

    static int countColour(const std::vector<Segment>& lines, const stage::Color4B& colour) {
        int count = 0;
        for (const Segment& line : lines) count += line.color == colour ? 1 : 0;
        return count;
    }

    static stage::Color4B colourOf(int kind) { return stage::Color4B(GUIGame::getColor(kind), 255); }

    GUIGame* screen = nullptr;
};

/// Where two screens' boards draw differently: the lines of their line layers, then every shown
/// cell's picture and decorations (only what is shown: a hidden cell's decorations do not draw).
testing::AssertionResult drawSame(const GUIGame& screen, const GUIGame& reference) {
    const std::vector<Segment> lines = screen.getLineLayer()->getSegments();
    const std::vector<Segment> expected = reference.getLineLayer()->getSegments();
    if (lines.size() != expected.size())
        return testing::AssertionFailure()
               << lines.size() << " lines where " << expected.size() << " are due";
    for (size_t i = 0; i < lines.size(); ++i) {
        const Segment &a = lines[i], &b = expected[i];
        if (a.from != b.from || a.to != b.to || a.color != b.color || a.width != b.width)
            return testing::AssertionFailure() << "line " << i << " differs";
    }
    if (screen.getLineLayer()->getLineWidth() != reference.getLineLayer()->getLineWidth())
        return testing::AssertionFailure() << "the line width differs";
    for (int index = 0; index < 220; ++index) {
        const ImagePiece *a = screen.getCell(index), *b = reference.getCell(index);
        if (a->isVisible() != b->isVisible() || (a->isVisible() && a->getTexture() != b->getTexture()))
            return testing::AssertionFailure() << "cell " << index << " shows another picture";
        if (!a->isVisible()) continue;
        for (int side = 0; side < 4; ++side) {
            const ImageBorder *p = a->getBorder(side), *q = b->getBorder(side);
            if (p->isVisible() != q->isVisible() ||
                (p->isVisible() &&
                 (p->getTexture() != q->getTexture() || p->getPosition() != q->getPosition() ||
                  p->getRotation() != q->getRotation())))
                return testing::AssertionFailure()
                       << "cell " << index << " decorates side " << side << " otherwise";
        }
    }
    return testing::AssertionSuccess();
}

void expectLine(const Segment& line, const stage::Vec2& from, const stage::Vec2& to,
                const stage::Color4B& colour) {
    EXPECT_FLOAT_EQ(line.from.x, from.x);
    EXPECT_FLOAT_EQ(line.from.y, from.y);
    EXPECT_FLOAT_EQ(line.to.x, to.x);
    EXPECT_FLOAT_EQ(line.to.y, to.y);
    EXPECT_EQ(line.color, colour);
}

TEST_F(BoardViewTest, TheCellsAreBuiltOnceOnThePitchFromTheBoardsMarkerAndStartHidden) {
    // "imgRootBoard" marks the centre of the bottom-left cell; the screen is 720 x 1280, unstretched.
    // (The cells hang in the board's cache: their places are read on the screen.)
    const auto onScreen = [](const ImagePiece* cell) {
        return cell->getParent()->convertToWorldSpace(cell->getPosition());
    };
    const stage::Vec2 origin = onScreen(screen->getCell(0));
    EXPECT_NEAR(origin.x, 133.2f, 1e-3);
    EXPECT_NEAR(origin.y, 170.0f, 1e-3);
    for (const int index : {0, 9, 10, 209, 210, 219}) {
        const ImagePiece* cell = screen->getCell(index);
        ASSERT_NE(cell, nullptr);
        EXPECT_FALSE(cell->isVisible()) << index;
        EXPECT_NEAR(onScreen(cell).x, origin.x + 44.0f * static_cast<float>(index % 10), 1e-3) << index;
        EXPECT_NEAR(onScreen(cell).y, origin.y + 44.0f * static_cast<float>(index / 10), 1e-3) << index;
    }
    EXPECT_EQ(screen->getLineLayer()->getSegmentCount(), 0u);
}

TEST_F(BoardViewTest, AnEmptyBoardHidesEveryCellAndDrawsNoLine) {
    paint({"tt........", "tt........"}, "tO");
    const std::vector<Segment>& lines = paint({}, "");
    EXPECT_TRUE(lines.empty());
    for (int index = 0; index < 220; ++index) EXPECT_FALSE(screen->getCell(index)->isVisible()) << index;
}

// A repaint of an unchanged board returns at once, but never over a board that was cleared
// meanwhile: a new game hides the cells, and the same model board must come back whole.
TEST_F(BoardViewTest, ARepaintAfterANewGameDrawsAnUnchangedBoardAgain) {
    const std::vector<std::string> board = {"oo........", "oo........"};
    const size_t lines = paint(board, "oO").size();
    ASSERT_GT(lines, 0u);
    screen->updateGrid();
    EXPECT_EQ(screen->getLineLayer()->getSegmentCount(), lines) << "an unchanged board keeps its lines";

    screen->initGame();
    EXPECT_EQ(shownPictures(2), (std::vector<std::string>{"..........", ".........."}));
    screen->updateGrid();
    EXPECT_EQ(shownPictures(2), (std::vector<std::string>{"OO........", "OO........"}));
    EXPECT_EQ(screen->getLineLayer()->getSegmentCount(), lines);

    // Emptied lines (the layer's own set-up) are drawn again too.
    screen->initGraphics();
    screen->updateGrid();
    EXPECT_EQ(screen->getLineLayer()->getSegmentCount(), lines);
}

// A repaint touches only the cells whose picture or outline changed; what it leaves must be what
// re-dressing every cell from scratch gives. A second game screen, off stage, repaints each board
// whole; boards change the ways play changes them (a few cells, a piece one column over, a row
// cleared, all emptied), with serials from a small set so that neighbours often join, ghosts
// among them, row 21 included.
TEST_F(BoardViewTest, RepaintsOfChangingBoardsDrawWhatAWholeRepaintDraws) {
    stage::RefPtr<GUIGame> reference(dynamic_cast<GUIGame*>(LayerMgr::createScreen(LAYER_GAME)));
    ASSERT_TRUE(reference);
    std::mt19937 random(20261223);
    const auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    const auto at = [](int row, int column) -> Piece& { return grid()[row * Utility::COLUMNS + column]; };
    const auto randomPiece = [&] {
        const int kind = pick(-1, 7);
        return kind < 0 ? Piece{} : Piece{kind, pick(0, 5)};
    };
    layBoard({}, "");
    for (int step = 0; step < 400; ++step) {
        switch (pick(0, 9)) {
            case 0:  // the whole board new: rows of pieces
                for (int row = 0; row < 22; ++row)
                    for (int column = 1; column <= 10; ++column)
                        at(row, column) = pick(0, 2) ? Piece{pick(0, 6), pick(0, 3) + row / 2 * 4} : Piece{};
                break;
            case 1:  // one row cleared: those above fall by one
                for (int row = pick(0, 21); row < 22; ++row)
                    for (int column = 1; column <= 10; ++column) at(row, column) = at(row + 1, column);
                break;
            case 2: {  // every cell of one serial one column over, where there is room
                const int serial = pick(0, 5), way = pick(0, 1) ? 1 : -1;
                std::vector<std::pair<int, Piece>> moved;
                for (int row = 0; row < 22; ++row)
                    for (int column = 1; column <= 10; ++column)
                        if (at(row, column).serial == serial && column + way >= 1 && column + way <= 10) {
                            moved.push_back({row * Utility::COLUMNS + column + way, at(row, column)});
                            at(row, column) = Piece{};
                        }
                for (const auto& [id, piece] : moved) grid()[id] = piece;
                break;
            }
            case 3:
                if (pick(0, 5) == 0) layBoard({}, "");
                break;
            default:  // a few cells anywhere
                for (int i = pick(1, 4); i > 0; --i) at(pick(0, 21), pick(1, 10)) = randomPiece();
        }
        screen->updateGrid();
        reference->initGraphics();
        reference->updateGrid();
        ASSERT_TRUE(drawSame(*screen, *reference)) << "after step " << step;
    }
}

/// The board of an install whose T picture is missing: a T cell has no picture, so no size.
class BoardViewWithoutTheTPictureTest : public BoardViewTest {
protected:
    void prepareInstall() override { useInstallWithout("res/Room/T.png"); }
};

TEST_F(BoardViewWithoutTheTPictureTest, ACellIsOutlinedAroundTheBoxItHasNowWhenItsSizeChanged) {
    // The repaint keeps each cell's box between strokes; a cell whose picture size changed must
    // be outlined around its new box, here the point at its centre.
    struct Step {
        const char* kinds;
        float width;
    };
    const Step steps[] = {{"iI", 42}, {"iT", 0}, {"iI", 42}};
    for (const Step& step : steps) {
        const std::vector<Segment> lines = paint({"i........."}, step.kinds);
        const stage::Rect b = box(0, 1);
        ASSERT_EQ(b.size.width, step.width) << step.kinds;
        ASSERT_EQ(lines.size(), 4u) << step.kinds;
        const float x = b.origin.x, y = b.origin.y, w = b.size.width, h = b.size.height;
        expectLine(lines[0], {x + 1, y}, {x + 1, y + h}, kWhite);
        expectLine(lines[3], {x + w - 1, y + 1}, {x, y + 1}, kWhite);
    }
}

TEST_F(BoardViewTest, AnOInTheCornerDrawsItsFourCornersWithTheSquaresJoints) {
    const std::vector<Segment>& lines = paint({"oo........", "oo........"}, "oO");
    EXPECT_EQ(shownPictures(2), (std::vector<std::string>{"OO........", "OO........"}));
    EXPECT_EQ(decorations(0, 1), "-L-B");
    EXPECT_EQ(decorations(1, 2), "T-R-");
    // Four corner cells of two joints and two white sides each, bottom-left cell first.
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(countColour(lines, kWhite), 8);
    EXPECT_EQ(countColour(lines, colourOf(3)), 8);
    const stage::Rect b = box(0, 1);
    const float x = b.origin.x, y = b.origin.y, w = b.size.width, h = b.size.height;
    EXPECT_FLOAT_EQ(w, 42);
    EXPECT_FLOAT_EQ(screen->getCell(0)->getParent()->convertToWorldSpace(b.origin).x, 133.2f - 21);
    // The joints run on into the middle of the square; the white sides stop at the cell's edge
    // or run on towards the joined neighbour.
    expectLine(lines[0], {x + 2, y + h + 1}, {x + w + 3.5f, y + h + 1}, colourOf(3));
    expectLine(lines[1], {x + w, y + h + 3.5f}, {x + w, y + 2}, colourOf(3));
    expectLine(lines[2], {x + 1, y}, {x + 1, y + h + 3.5f}, kWhite);
    expectLine(lines[3], {x + w + 3.5f, y + 1}, {x, y + 1}, kWhite);
    // The top-right cell (drawn last): joints on its left and bottom, white top and right.
    const stage::Rect t = box(1, 2);
    expectLine(lines[12], {t.origin.x, t.origin.y - 3.5f}, {t.origin.x, t.getMaxY() - 2}, colourOf(3));
    expectLine(lines[15], {t.getMaxX() - 1, t.getMaxY()}, {t.getMaxX() - 1, t.origin.y - 3.5f}, kWhite);
}

TEST_F(BoardViewTest, OtherKindsDrawTheirCornersWithShortJoints) {
    // An S: its bottom-left cell is outlined left and bottom and joined up and right.
    const std::vector<Segment>& lines = paint({".ss.......", "ss........"}, "sS");
    ASSERT_EQ(lines.size(), 4u * 4u);
    const stage::Rect b = box(0, 1);
    const float x = b.origin.x, y = b.origin.y, w = b.size.width;
    // Cell (0, 1): code 3, top, left, bottom outlined, joined to the right.
    expectLine(lines[0], {x + w, y + 40}, {x + w, y + 2}, colourOf(4));
    expectLine(lines[2], {x + 1, y + 41}, {x + w + 3.5f, y + 41}, kWhite);
    // Cell (0, 2): code 8, joined left and up.
    const stage::Rect c = box(0, 2);
    expectLine(lines[4], {c.origin.x, c.origin.y + 2}, {c.origin.x, c.getMaxY() - 2}, colourOf(4));
    expectLine(lines[5], {c.origin.x + 2, c.getMaxY()}, {c.getMaxX() - 2, c.getMaxY()}, colourOf(4));
}

TEST_F(BoardViewTest, TouchingPiecesOfOneKindAreOutlinedAgainstEachOther) {
    // Two I pieces lying one on the other: every cell is outlined at the top and bottom.
    const std::vector<Segment>& lines = paint({"aaaa......", "bbbb......"}, "aI bI");
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(decorations(row, 1), "TL-B") << row;
        EXPECT_EQ(decorations(row, 2), "T--B") << row;
        EXPECT_EQ(decorations(row, 4), "T-RB") << row;
    }
    // Per piece: end cells 1 joint + 3 sides, middle cells 2 joints + 2 sides.
    EXPECT_EQ(lines.size(), 32u);
    EXPECT_EQ(countColour(lines, kWhite), 20);
    EXPECT_EQ(countColour(lines, colourOf(0)), 12);
    // Between the two pieces both draw a white side: the upper one's bottom, the lower one's top.
    const stage::Rect lower = box(0, 2), upper = box(1, 2);
    bool lowerTop = false, upperBottom = false;
    for (const Segment& line : lines) {
        if (line.color != kWhite) continue;
        lowerTop |= line.from.y == lower.getMaxY() - 1 && line.from.x == lower.origin.x - 3.5f;
        upperBottom |= line.from.y == upper.origin.y + 1 && line.to.x == upper.origin.x - 3.5f;
    }
    EXPECT_TRUE(lowerTop);
    EXPECT_TRUE(upperBottom);
}

TEST_F(BoardViewTest, APieceRestingOnItsOwnGhostIsOutlinedTowardsItAndTheGhostGetsNoLines) {
    // The falling T right above its ghost: the ghost carries the T's serial.
    const std::vector<Segment>& lines =
        paint({"..ttt.....", "...t......", "..ggg.....", "...g......"}, "tT", 't');
    EXPECT_EQ(shownPictures(4),
              (std::vector<std::string>{"..TTT.....", "...T......", "..GGG.....", "...G......"}));
    EXPECT_EQ(decorations(3, 3), "TL-B");
    EXPECT_EQ(decorations(3, 4), "T---");
    EXPECT_EQ(decorations(2, 4), "-LRB");
    for (int column = 3; column <= 5; ++column) EXPECT_EQ(decorations(1, column), "----") << column;
    // Only the T's four cells draw: 1+3 (stem), 1+3 and 1+3 (ends), 3+1 (top middle).
    EXPECT_EQ(lines.size(), 16u);
    // The stem, drawn first (bottom up): its bottom faces the ghost and is outlined white.
    const stage::Rect stem = box(2, 4);
    expectLine(lines[0], {stem.origin.x + 2, stem.getMaxY()}, {stem.getMaxX() - 2, stem.getMaxY()},
               colourOf(5));
    expectLine(lines[3], {stem.getMaxX() - 1, stem.origin.y + 1}, {stem.origin.x, stem.origin.y + 1}, kWhite);
}

TEST_F(BoardViewTest, WhatIsLeftOfAPieceAfterARowClearStaysJoinedAndIsOutlinedElsewhere) {
    // The top half of an S whose lower half was cleared, lying on an I: its two cells stay joined.
    const std::vector<Segment>& lines = paint({".ss.......", "iiii......"}, "sS iI");
    EXPECT_EQ(decorations(1, 2), "TL-B");
    EXPECT_EQ(decorations(1, 3), "T-RB");
    const stage::Rect left = box(1, 2);
    // After the I's 16 lines (row 0 is drawn first), the S's left cell begins with its joint to the
    // right, in the S's colour; then top, left and bottom in white.
    ASSERT_EQ(lines.size(), 16u + 8u);
    expectLine(lines[16], {left.getMaxX(), left.getMaxY() - 2}, {left.getMaxX(), left.origin.y + 2},
               colourOf(4));
    expectLine(lines[19], {left.getMaxX() + 3.5f, left.origin.y + 1}, {left.origin.x, left.origin.y + 1},
               kWhite);
}

TEST_F(BoardViewTest, WallsAndTheFloorAlwaysOutlineTheSidesFacingThem) {
    // A vertical I against the right wall; the wall cells beyond are given the I's serial, which
    // would join them if they were read.
    layBoard({".........i", ".........i", ".........i", ".........i"}, "iI");
    for (int row = 0; row < 4; ++row) grid()[row * Utility::COLUMNS + 11] = Piece{Piece::WALL, 0};
    screen->updateGrid();
    EXPECT_EQ(decorations(0, 10), "-LRB");
    EXPECT_EQ(decorations(3, 10), "TLR-");
    EXPECT_EQ(decorations(1, 10), "-LR-");
    const std::vector<Segment>& lines = screen->getLineLayer()->getSegments();
    EXPECT_EQ(lines.size(), 4u + 4u + 4u + 4u);
    // The bottom cell: a joint on top, white left, right and floor.
    const stage::Rect b = box(0, 10);
    expectLine(lines[3], {b.getMaxX() - 1, b.origin.y + 1}, {b.origin.x, b.origin.y + 1}, kWhite);
    for (int row = 0; row < 4; ++row) grid()[row * Utility::COLUMNS + 11] = Piece{Piece::WALL, -1};
}

TEST_F(BoardViewTest, TheTopShownRowIsOutlinedAgainstRow21WhichStaysHidden) {
    std::vector<std::string> rows(22, "..........");
    rows[0] = "aaaa......";  // row 21
    rows[1] = "bbbb......";  // row 20
    const std::vector<Segment>& lines = paint(rows, "aI bI");
    for (int column = 1; column <= 4; ++column) {
        EXPECT_FALSE(screen->getCell(viewIndex(21, column))->isVisible()) << column;
        EXPECT_TRUE(screen->getCell(viewIndex(20, column))->isVisible()) << column;
        EXPECT_EQ(decorations(20, column).substr(0, 1), "T") << column;
    }
    EXPECT_EQ(lines.size(), 16u);
}

TEST_F(BoardViewTest, TheOutlineCodeFollowsTheOutlinedSides) {
    struct Case {
        const char* sides;  // top, left, right, bottom
        int code;
    };
    const Case cases[] = {{"TLRB", 0},  {"TLR-", 1},  {"T-RB", 2},  {"TL-B", 3}, {"-LRB", 4},  {"T--B", 5},
                          {"-LR-", 6},  {"-L-B", 7},  {"--RB", 8},  {"TL--", 9}, {"T-R-", 10}, {"T---", 11},
                          {"-L--", 12}, {"--R-", 13}, {"---B", 14}, {"----", -1}};
    for (const Case& c : cases) {
        bool flags[4];
        int count = 0;
        for (int side = 0; side < 4; ++side) count += (flags[side] = c.sides[side] != '-') ? 1 : 0;
        EXPECT_EQ(GUIGame::getTypeBorder(count, flags), c.code) << c.sides;
    }
    // A count that does not match its flags finds no operation.
    const bool two[4] = {true, false, false, false};
    EXPECT_EQ(GUIGame::getTypeBorder(2, two), GUIGame::NO_OUTLINE);
    EXPECT_EQ(GUIGame::getTypeBorder(5, two), GUIGame::NO_OUTLINE);
    // And no code outside 0..14 draws anything.
    screen->initGraphics();
    for (const int code : {-1, 15}) screen->drawLine(0, 2, code);
    EXPECT_EQ(screen->getLineLayer()->getSegmentCount(), 0u);
}

TEST_F(BoardViewTest, TheLineWidthFollowsTheScreenDensityAndShape) {
    stage::View& view = stage::Engine::instance().view();
    const stage::Size window = view.getFrameSize();
    struct Case {
        float density;
        stage::Size window;
        float width;
    };
    const Case cases[] = {{481, {720, 1280}, 6}, {480, {720, 1280}, 4}, {321, {720, 1280}, 4},
                          {320, {720, 1280}, 2}, {320, {960, 1280}, 6}, {160, {1080, 1920}, 2}};
    for (const Case& c : cases) {
        // The density is the platform's: a fresh fixture on a platform of that density.
        TearDown();
        screenDensity = c.density;
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        view.setFrameSize(c.window);
        screen->updateGrid();
        EXPECT_EQ(screen->getLineLayer()->getLineWidth(), c.width) << c.density << " dpi";
    }
    view.setFrameSize(window);
    screenDensity = 160.0f;
}

}  // namespace
