#include "Model/GameLogic.h"

#include "Framework/Utils/GameLog.h"
#include "Model/GameIds.h"

std::unique_ptr<GameLogic> GameLogic::create() {
    return std::unique_ptr<GameLogic>(new GameLogic());
}

GameLogic::GameLogic() : _grid(Grid::create()) {}

void GameLogic::init() {
    _grid->init();
    _brick = Brick();
}

void GameLogic::initBrick(int id, int type, int serial) {
    _brick = Brick(id, type, 0, serial);
}

void GameLogic::drawBrick() {
    _grid->drawBrick(_brick);
}

bool GameLogic::doAction(int action) {
    if (!_brick.valid()) return false;
    _grid->cleanBrick(_brick);
    int result = -1;
    switch (action) {
        case GameAction::MOVE_RIGHT:
            result = _brick.moveRight(_grid);
            break;
        case GameAction::MOVE_LEFT:
            result = _brick.moveLeft(_grid);
            break;
        case GameAction::MOVE_DOWN:
            result = _brick.moveDown(_grid);
            break;
        case GameAction::HARD_DROP:
            result = _brick.hardDrop(_grid);
            break;
        case GameAction::ROTATE:
            LOG_INFO("check rotate from logic");
            result = _brick.Rotate(_grid);
            break;
        default:
            break;
    }
    // Drawn back in every case: a failed move leaves the piece and its ghost where they were.
    _grid->drawBrick(_brick);
    return result != -1;
}

void GameLogic::lockBrick(int& rows, int& tspin) {
    // Judged as the piece locks: once its rows are gone, the blocks above have fallen into the
    // corners and the slot it spun into is no longer there to see.
    const TSpinType atLock = _grid->detectTSpin(_brick);
    rows = _grid->removeFullLines();
    if (rows > 0) tspin = atLock;
    _brick = Brick();
}

int GameLogic::holdBrick() {
    if (!_brick.valid()) return -1;
    _grid->cleanBrick(_brick);
    return _brick.type;
}

bool GameLogic::gameOver() const {
    constexpr int kEntryRow = 2;
    for (const int col : {4, 5, 6}) {
        if (!_grid->cellEmpty(kEntryRow, col)) return true;
    }
    return false;
}
