#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "Stage/base/RefPtr.h"
#include "Stage/core/Engine.h"
#include "Stage/ui/Button.h"
#include "Stage/ui/ImageView.h"
#include "Stage/ui/LayoutInfo.h"
#include "Stage/ui/LayoutReader.h"
#include "Stage/ui/LoadingBar.h"
#include "Stage/ui/Text.h"
#include "Stage/ui/Widget.h"
#include "tests/Resources/ResourceFixture.h"
#include "tests/Resources/ScreenLayout.h"
#include "tests/Stage/base/LogCapture.h"

namespace {

const char* const kLayouts[] = {"res/GUILogo.csb",    "res/GUILoading.csb", "res/GUIGame.csb",
                                "res/GUISetting.csb", "res/GUIEndGame.csb", "res/GUIDialog.csb"};

using LayoutFilesTest = ResourceFixture;

// A warning names a picture or font that does not load, an unknown type or a misspelt key.
TEST_F(LayoutFilesTest, EveryLayoutLoadsWithoutAWarning) {
    for (const char* file : kLayouts) {
        LogCapture log;
        stage::RefPtr<stage::Node> root(stage::LayoutReader::load(file));
        EXPECT_NE(root.get(), nullptr) << file;
        for (const std::string& line : log.lines()) ADD_FAILURE() << file << ": " << line;
    }
}

enum class Kind { Image, Text, LoadingBar, Button };

bool isKind(stage::Node* node, Kind kind) {
    switch (kind) {
        case Kind::Image:
            return typeid(*node) == typeid(stage::ImageView);
        case Kind::Text:
            return typeid(*node) == typeid(stage::Text);
        case Kind::LoadingBar:
            return typeid(*node) == typeid(stage::LoadingBar);
        case Kind::Button:
            return typeid(*node) == typeid(stage::Button);
    }
    return false;
}

/// One lookup a screen makes: a control by name (or a button by tag) searched under `parent`
/// (empty: the layout's root), as the screens search.
struct Lookup {
    const char* file;
    const char* parent;
    const char* name;
    int tag;
    Kind kind;
    /// The parent must be the control's own parent, not just an ancestor.
    bool direct = false;
    /// A button whose title the layout must give (the screen only swaps it).
    bool titled = false;
};

const Lookup kLookups[] = {
    {"res/GUILoading.csb", "", "imgBG", -1, Kind::Image},
    {"res/GUILoading.csb", "imgBG", "progressBar", -1, Kind::Image},
    {"res/GUILoading.csb", "progressBar", "loading", -1, Kind::LoadingBar},
    {"res/GUILoading.csb", "progressBar", "txtLoading", -1, Kind::Text},

    {"res/GUIGame.csb", "", "imgBG", -1, Kind::Image},
    {"res/GUIGame.csb", "imgBG", "imgRootBoard", -1, Kind::Image, true},
    {"res/GUIGame.csb", "imgBG", nullptr, 1, Kind::Button},
    {"res/GUIGame.csb", "imgBG", nullptr, 2, Kind::Button},
    {"res/GUIGame.csb", "imgBG", nullptr, 3, Kind::Button},
    {"res/GUIGame.csb", "imgBG", nullptr, 4, Kind::Button},
    {"res/GUIGame.csb", "imgBG", "txtBrick", -1, Kind::Text},
    {"res/GUIGame.csb", "imgBG", "txtScore", -1, Kind::Text},
    {"res/GUIGame.csb", "imgBG", "txtGoal", -1, Kind::Text},
    {"res/GUIGame.csb", "imgBG", "imgTopLine", -1, Kind::Image},
    {"res/GUIGame.csb", "imgTopLine", "txtTopLine", -1, Kind::Text},
    {"res/GUIGame.csb", "imgBG", "imgHold", -1, Kind::Image},
    {"res/GUIGame.csb", "imgBG", "imgLevel", -1, Kind::Image},
    {"res/GUIGame.csb", "imgLevel", "txtLevel", -1, Kind::Text},
    {"res/GUIGame.csb", "imgBG", "imgBGNext", -1, Kind::Image},
    {"res/GUIGame.csb", "imgBG", "imgNext", -1, Kind::Image},

    {"res/GUISetting.csb", "", nullptr, 1, Kind::Button},
    {"res/GUISetting.csb", "", nullptr, 2, Kind::Button, false, true},
    {"res/GUISetting.csb", "", nullptr, 3, Kind::Button, false, true},

    {"res/GUIEndGame.csb", "", nullptr, 1, Kind::Button},
    {"res/GUIEndGame.csb", "", nullptr, 2, Kind::Button},
    {"res/GUIEndGame.csb", "", nullptr, 3, Kind::Button},

    {"res/GUIDialog.csb", "", "imgDialog", -1, Kind::Image},
    {"res/GUIDialog.csb", "", "txtTitle", -1, Kind::Text},
    {"res/GUIDialog.csb", "", "txtMessage", -1, Kind::Text},
    {"res/GUIDialog.csb", "", nullptr, 1, Kind::Button},
    {"res/GUIDialog.csb", "", nullptr, 2, Kind::Button},
    {"res/GUIDialog.csb", "", nullptr, 3, Kind::Button},
};

TEST_F(LayoutFilesTest, EveryControlTheScreensLookUpIsWhereTheyLook) {
    for (const Lookup& lookup : kLookups) {
        const std::string what = std::string(lookup.file) + ": " +
                                 (lookup.name ? lookup.name : "button " + std::to_string(lookup.tag));
        stage::RefPtr<stage::Node> root(stage::LayoutReader::load(lookup.file));
        ASSERT_NE(root.get(), nullptr) << lookup.file;
        stage::Node* parent =
            *lookup.parent ? stage::Widget::findByName(root.get(), lookup.parent) : root.get();
        ASSERT_NE(parent, nullptr) << what << ": no parent " << lookup.parent;
        stage::Node* found = lookup.name
                                 ? static_cast<stage::Node*>(stage::Widget::findByName(parent, lookup.name))
                                 : ScreenLayout::findButton(parent, lookup.tag);
        ASSERT_NE(found, nullptr) << what << " is not under "
                                  << (*lookup.parent ? lookup.parent : "the root");
        EXPECT_TRUE(isKind(found, lookup.kind)) << what << " is a " << typeid(*found).name();
        if (lookup.direct) {
            EXPECT_EQ(found->getParent(), parent) << what << " must be a direct child";
        }
        if (lookup.titled) {
            auto* button = dynamic_cast<stage::Button*>(found);
            ASSERT_NE(button, nullptr) << what;
            EXPECT_FALSE(button->getTitleText().empty()) << what << " has no title";
            EXPECT_TRUE(button->getTitle().hasUsableFont()) << what << " has no usable title font";
        }
    }
}

/// Screen shapes the game meets, each with the policy the start-up chooses for it.
struct Shape {
    stage::Size window;
    stage::ResolutionPolicy policy;
};
const Shape kShapes[] = {
    {{1080, 1920}, stage::ResolutionPolicy::FixedWidth},   // the design's own shape
    {{1080, 2340}, stage::ResolutionPolicy::FixedWidth},   // a tall phone
    {{1536, 2048}, stage::ResolutionPolicy::FixedHeight},  // a tablet, wider than the design
};

class ScreenShapeTest : public ResourceFixture {
protected:
    void useShape(const Shape& shape) {
        stage::View& view = stage::Engine::instance().view();
        view.setFrameSize(shape.window);
        view.setDesignResolutionSize(720, 1280, shape.policy);
    }
    void TearDown() override {
        useShape(kShapes[0]);
        ResourceFixture::TearDown();
    }
    static stage::Node* child(stage::Node* parent, const char* name) {
        return stage::Widget::findByName(parent, name);
    }
};

bool overlaps(const stage::Rect& a, const stage::Rect& b) {
    constexpr float kTouch = 0.5f;
    return a.getMinX() + kTouch < b.getMaxX() && b.getMinX() + kTouch < a.getMaxX() &&
           a.getMinY() + kTouch < b.getMaxY() && b.getMinY() + kTouch < a.getMaxY();
}

bool inside(const stage::Rect& inner, const stage::Rect& outer) {
    constexpr float kSlack = 0.5f;
    return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMaxX() <= outer.getMaxX() + kSlack &&
           inner.getMinY() >= outer.getMinY() - kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
}

std::string describe(const stage::Rect& r) {
    return "(" + std::to_string(r.getMinX()) + ", " + std::to_string(r.getMinY()) + ") to (" +
           std::to_string(r.getMaxX()) + ", " + std::to_string(r.getMaxY()) + ")";
}

/// Every shown widget below `node`, the node itself included.
void collectShown(stage::Node* node, std::vector<stage::Node*>& out) {
    if (!node->isVisible()) return;
    if (dynamic_cast<stage::Widget*>(node)) out.push_back(node);
    for (stage::Node* child : node->getChildren()) collectShown(child, out);
}

// The board view puts cell (c, r) at imgRootBoard + fit x 44 x (c, r), scaled by fit, in the space
// of "imgBG", and draws the outlines in the screen's space: so "imgBG" must sit unscaled at the
// screen's origin, the well must frame exactly those cells, and the row-clear effect, which the
// game centres at 0.46 of the screen's width, must fall on the board.
TEST_F(ScreenShapeTest, TheBoardLiesOnItsWellAndUnderTheRowClearAtEveryShape) {
    constexpr float kPitch = 44.0f, kHalfCell = 22.0f, kWellCellCentre = 30.0f;
    for (const Shape& shape : kShapes) {
        useShape(shape);
        SCOPED_TRACE("window " + std::to_string(int(shape.window.width)) + " x " +
                     std::to_string(int(shape.window.height)));
        stage::RefPtr<stage::Node> root(ScreenLayout::load("res/GUIGame.csb"));
        ASSERT_NE(root.get(), nullptr);
        const ScreenLayout::Scales scales = ScreenLayout::scales();
        const stage::Size visible = stage::Engine::instance().view().getVisibleSize();

        stage::Node* background = child(root.get(), "imgBG");
        ASSERT_NE(background, nullptr);
        const stage::AffineTransform toWorld = background->getNodeToWorldTransform();
        EXPECT_NEAR(toWorld.tx, 0, 1e-3);
        EXPECT_NEAR(toWorld.ty, 0, 1e-3);
        EXPECT_NEAR(toWorld.a, 1, 1e-5);
        EXPECT_NEAR(toWorld.d, 1, 1e-5);

        const stage::Vec2 first = child(background, "imgRootBoard")->getPosition();
        const stage::Rect board(first.x - kHalfCell * scales.fitX, first.y - kHalfCell * scales.fitY,
                                10 * kPitch * scales.fitX, 21 * kPitch * scales.fitY);
        EXPECT_NEAR(board.getMidX(), 0.46f * visible.width, 1.0f) << "the row clear is centred off the board";
        EXPECT_TRUE(inside(board, stage::Rect(stage::Vec2::zero(), visible))) << describe(board);

        const stage::Rect well = ScreenLayout::worldBox(child(background, "imgWell"));
        EXPECT_NEAR(well.getMinX() + kWellCellCentre * scales.fitX, first.x, 0.5f);
        EXPECT_NEAR(well.getMinY() + kWellCellCentre * scales.fitY, first.y, 0.5f);
        EXPECT_TRUE(inside(board, well)) << describe(board) << " is not in the well " << describe(well);
    }
}

// Around the well, the panels, texts and buttons of the game screen stay on the screen, off the
// well and clear of one another, at every shape.
TEST_F(ScreenShapeTest, TheGameScreensControlsFitBesideTheWellWithoutOverlapping) {
    for (const Shape& shape : kShapes) {
        useShape(shape);
        SCOPED_TRACE("window " + std::to_string(int(shape.window.width)) + " x " +
                     std::to_string(int(shape.window.height)));
        stage::RefPtr<stage::Node> root(ScreenLayout::load("res/GUIGame.csb"));
        ASSERT_NE(root.get(), nullptr);
        stage::Node* background = child(root.get(), "imgBG");
        ASSERT_NE(background, nullptr);
        const stage::Rect screen(stage::Vec2::zero(), stage::Engine::instance().view().getVisibleSize());
        const stage::Rect well = ScreenLayout::worldBox(child(background, "imgWell"));
        // The controls beside the well: the shown direct children that do not stretch with it.
        std::vector<stage::Node*> controls;
        for (stage::Node* node : background->getChildren()) {
            if (node->isVisible() && dynamic_cast<stage::Widget*>(node) &&
                stage::LayoutInfo::customPropertyOf(node) != "scale") {
                controls.push_back(node);
            }
        }
        ASSERT_GE(controls.size(), 10u);
        for (size_t i = 0; i < controls.size(); ++i) {
            const stage::Rect box = ScreenLayout::worldBox(controls[i]);
            const std::string name = controls[i]->getName() + " " + describe(box);
            EXPECT_TRUE(inside(box, screen)) << name << " leaves the screen";
            EXPECT_FALSE(overlaps(box, well)) << name << " covers the well";
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const stage::Rect other = ScreenLayout::worldBox(controls[j]);
                EXPECT_FALSE(overlaps(box, other))
                    << name << " overlaps " << controls[j]->getName() << " " << describe(other);
            }
        }
    }
}

// Every shown control of every screen stays on the screen at every shape, and so does what it holds.
TEST_F(ScreenShapeTest, EveryScreenFitsOnTheScreenAtEveryShape) {
    for (const Shape& shape : kShapes) {
        useShape(shape);
        const stage::Rect screen(stage::Vec2::zero(), stage::Engine::instance().view().getVisibleSize());
        for (const char* file : kLayouts) {
            stage::RefPtr<stage::Node> root(ScreenLayout::load(file));
            ASSERT_NE(root.get(), nullptr) << file;
            std::vector<stage::Node*> shown;
            collectShown(root.get(), shown);
            for (stage::Node* node : shown) {
                const stage::Rect box = ScreenLayout::worldBox(node);
                EXPECT_TRUE(inside(box, screen))
                    << file << ": " << node->getName() << " " << describe(box) << " at window "
                    << shape.window.width << " x " << shape.window.height;
            }
        }
    }
}

}  // namespace
