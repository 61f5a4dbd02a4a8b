/*
 * Builds a hidden node from a black layer covering the board and a localized text centred over it.
 */
#include "Game/View/PauseView.h"

#include "Engine/Localization/LocalizedString.h"
#include "Stage/scene/LayerColor.h"
#include "Stage/ui/Label.h"

namespace {

const char* const kFont = "res/Font/Roboto-Regular.ttf";
constexpr float kFontSize = 72.0f;

}  // namespace

PauseView* PauseView::create(const stage::Rect& board) {
    return stage::createObject<PauseView>(board);
}

bool PauseView::init(const stage::Rect& board) {
    if (!Node::init()) return false;
    stage::LayerColor* dim =
        stage::LayerColor::create(stage::Color4B(0, 0, 0, DIM_OPACITY), board.size.width, board.size.height);
    dim->setPosition(board.origin);
    addChild(dim);
    // Without a label the view still dims the board and init succeeds.
    if (stage::Label* text = stage::Label::createWithTTF(LocalizedString::getLocalization("PAUSED"), kFont, kFontSize)) {
        // Half the size is added to the origin: origin (100, 50) and size 200 by 400 give (200,
        // 250).
        text->setPosition(board.origin.x + board.size.width / 2, board.origin.y + board.size.height / 2);
        addChild(text);
    }
    setVisible(false);
    return true;
}
