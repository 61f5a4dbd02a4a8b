/*
 * Records the ended game's score, shows it beside the best one and turns the popup's buttons into
 * commands for the model. Button presses that act and the back key both go through hideGUI, whose
 * _closing flag makes later ones do nothing.
 */
#include "Game/View/GUIEndGame.h"

#include "Engine/BuildSettings.h"
#include "Engine/Platforms/PlatformUtils.h"
#include "Engine/User/BestScore.h"
#include "Engine/User/UserInfo.h"
#include "Framework/Utils/Utils.h"
#include "Model/GameIds.h"
#include "Model/World.h"
#include "Stage/host/Ads.h"
#include "Stage/io/KeyValueStore.h"
#include "Stage/ui/Text.h"

void GUIEndGame::initGUI() {
    showGUI();
    enableFog(true, kFogOpacity);
    enableKeyBack();
    showScores();
}

void GUIEndGame::showScores() {
    const int64_t score = g_logic->getScore();
    stage::KeyValueStore& store = stage::KeyValueStore::instance();
    // Submitted before the best score is read back, so that the value loaded next can already be
    // this game's.
    const bool newBest = BestScore::submit(store, score);
    const int64_t best = BestScore::load(store);
    if (stage::Text* text = getLabel("txtScore")) text->setString(Utils::pointNumber(score));
    // A save that failed still shows this game's record.
    if (stage::Text* text = getLabel("txtBestScore"))
        text->setString(Utils::pointNumber(newBest ? score : best));
    if (stage::Text* mark = getLabel("txtNewBest")) mark->setVisible(newBest);
}

void GUIEndGame::afterShowGUI() {
    stage::Ads::instance().show("fullscreen");
}

void GUIEndGame::onButtonRelease(stage::Ref* /*sender*/, int tag) {
    if (_closing) return;
    switch (tag) {
        case TAG_CLOSE:
        case TAG_NEW_GAME:
            startNewGame();
            break;
        case TAG_RATE:
            PlatformUtils::rateApp(BuildSettings::storePackage());
            g_userInfo->rateApp = 1;
            g_userInfo->saveUserData();
            startNewGame();
            break;
        default:
            break;
    }
}

void GUIEndGame::onBackKeyPress() {
    hideGUI();
}

void GUIEndGame::hideGUI() {
    if (_closing) return;
    // Set before the base class starts hiding, so that a second call made meanwhile returns at
    // once.
    _closing = true;
    BaseLayer::hideGUI();
}

void GUIEndGame::startNewGame() {
    // Hiding comes first. If the back key already hid the popup, onButtonRelease returns early and
    // no game starts.
    hideGUI();
    g_logic->gameStep(GameCommand::INIT);
}
