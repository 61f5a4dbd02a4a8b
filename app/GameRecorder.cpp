#include "app/GameRecorder.h"

#include <cassert>
#include <cstdio>
#include <filesystem>
#include <fstream>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "Model/GameIds.h"
#include "Model/GenerateBrick.h"
#include "Model/World.h"
#include "Stage/base/Log.h"
#include "Stage/core/Engine.h"
#include "Stage/core/Random.h"
#include "Stage/io/FileUtils.h"
#include "app/KindLetters.h"

namespace {

GameRecorder* s_active = nullptr;

/// A text that reads back as exactly this float: nine significant digits tell every float apart,
/// far from the halfway points that reading it through a double could round the wrong way.
std::string number(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

const char* phaseName(stage::EventDispatcher::Input::Kind kind) {
    using Kind = stage::EventDispatcher::Input::Kind;
    switch (kind) {
        case Kind::TouchBegan:
            return "began";
        case Kind::TouchMoved:
            return "moved";
        case Kind::TouchEnded:
            return "ended";
        case Kind::TouchCancelled:
            return "cancelled";
        case Kind::KeyReleased:
            break;
    }
    return nullptr;
}

std::string letters(const std::vector<int>& kinds) {
    std::string text;
    for (const int kind : kinds) text += kKindLetters[static_cast<size_t>(kind)];
    return text;
}

/// The best replay's score; -1 when there is none that reads.
int64_t bestScore(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string first;
    if (!in || !std::getline(in, first)) return -1;
    std::string ignored;
    const std::optional<ReplayHeader> header = Replay::readHeader(first, ignored);
    return header ? header->score : -1;
}

}  // namespace

GameRecorder::GameRecorder(ModelObserver* next, Settings settings)
    : _next(next), _settings(std::move(settings)) {
    assert(!s_active && "GameRecorder: one at a time");
    s_active = this;
    stage::Engine& engine = stage::Engine::instance();
    engine.scheduler().schedule(this, [this](float) { onFrame(); });
    engine.eventDispatcher().setInputTap(
        [this](const stage::EventDispatcher::Input& input) { onInput(input); });
    KeyBindings::setKeyTap([this](GameKey key, bool down) { recordKey(key, down); });
}

GameRecorder::~GameRecorder() {
    stage::Engine& engine = stage::Engine::instance();
    KeyBindings::setKeyTap({});
    engine.eventDispatcher().setInputTap({});
    engine.scheduler().unschedule(this);
    s_active = nullptr;
}

std::string GameRecorder::folder() {
    const std::string& data = stage::FileUtils::instance().writablePath();
    if (data.empty()) return {};
    return (std::filesystem::path(data) / "replays").string();
}

void GameRecorder::onCommand(int command, const Payload& payload) {
    if (command == GameCommand::INIT) beginGame();
    if (_next) _next->onCommand(command, payload);
}

void GameRecorder::onUIEvent(int event, const Payload& payload) {
    if (_next) _next->onUIEvent(event, payload);
    if (event == UIEvent::GAME_OVER && _recording) finishGame(true);
}

void GameRecorder::finish() {
    if (_recording) finishGame(false);
}

void GameRecorder::beginGame() {
    if (_recording) finishGame(false);
    GenerateBrick& generator = *GenerateBrick::getInstance();
    const std::vector<int> forced = generator.forcedKinds();
    uint32_t seed = _settings.seed;
    if (_games > 0) {
        // Dealt from a seed of its own, so that its header alone deals it again.
        seed = stage::random().next();
        stage::random().seed(seed);
        generator.restart();
        generator.setForcedKinds(forced);
    }
    ++_games;
    _header = ReplayHeader{};
    _header.version = VANTOR_VERSION;
    _header.seed = seed;
    _header.pieces = letters(forced);
    _header.dasMs = _settings.dasMs;
    _header.arrMs = _settings.arrMs;
    _recording = true;
    _tooLong = false;
    _saidTooLong = false;
    _bestIsThisGame = false;
    _frame = 0;
    _body.clear();
    _lastTime = stage::Engine::instance().frameTime();
    _step = std::chrono::nanoseconds(0);
    if (_runFrame < 0) {
        _runFrame = 0;
        if (_settings.onFrame) _settings.onFrame(_runFrame);
    }
}

void GameRecorder::onFrame() {
    if (_runFrame < 0) return;
    ++_runFrame;
    if (_settings.onFrame) _settings.onFrame(_runFrame);
    if (!_recording) return;
    ++_frame;
    const std::chrono::nanoseconds now = stage::Engine::instance().frameTime();
    const std::chrono::nanoseconds step = now - _lastTime;
    _lastTime = now;
    if (step != _step) {
        _step = step;
        // Said after the frame before, as script lines are: it holds from this frame on.
        append("{\"frame\":" + std::to_string(_frame - 1) + ",\"dt_ns\":" + std::to_string(step.count()) +
               "}\n");
    }
}

std::string GameRecorder::framePrefix() const {
    return "{\"frame\":" + std::to_string(_frame);
}

void GameRecorder::onInput(const stage::EventDispatcher::Input& input) {
    if (!_recording) return;
    if (input.kind == stage::EventDispatcher::Input::Kind::KeyReleased) {
        // The game hears only the back key among the dispatcher's keys.
        if (input.key == stage::KeyCode::Back) append(framePrefix() + ",\"key\":\"back\"}\n");
        return;
    }
    std::string line = framePrefix() + ",\"touch\":\"" + phaseName(input.kind) +
                       "\",\"x\":" + number(input.location.x) + ",\"y\":" + number(input.location.y);
    if (input.id != 0) line += ",\"finger\":" + std::to_string(input.id);
    append(line + "}\n");
}

void GameRecorder::recordKey(GameKey key, bool down) {
    if (!_recording) return;
    append(framePrefix() + ",\"key\":\"" + std::string(KeyBindings::nameOf(key)) + "\",\"state\":\"" +
           (down ? "down" : "up") + "\"}\n");
}

void GameRecorder::append(const std::string& line) {
    if (_tooLong) return;
    if (_body.size() + line.size() + 512 > Replay::MAX_BYTES) {
        _tooLong = true;
        _body.clear();
        _body.shrink_to_fit();
        return;
    }
    _body += line;
}

void GameRecorder::finishGame(bool over) {
    _recording = false;
    write(over);
    _body.clear();
}

void GameRecorder::keepSoFar() {
    if (_recording) write(false);
}

void GameRecorder::write(bool over) {
    if (!_settings.keeps) return;
    if (_tooLong) {
        if (over || !_saidTooLong)
            STAGE_LOG(stage::LogLevel::Warning,
                      "replays: this game's replay grew past %zu MiB and is not kept",
                      Replay::MAX_BYTES >> 20);
        _saidTooLong = true;
        return;
    }
    _header.score = g_logic ? g_logic->getScore() : 0;
    _header.frames = _frame;
    _header.over = over;
    const std::string contents = Replay::headerLine(_header) + _body;

    const std::filesystem::path replays = folder();
    // No data folder: the store has said that this run keeps its data in memory, replays too.
    if (replays.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(replays, error);
    std::string failure;
    bool saved = stage::FileUtils::writeFileAtomically((replays / "last.jsonl").string(), contents, &failure);
    const std::string best = (replays / "best.jsonl").string();
    // A game kept so far as the best stays the best as it goes on.
    if (saved && (_bestIsThisGame || _header.score > bestScore(best))) {
        saved = stage::FileUtils::writeFileAtomically(best, contents, &failure);
        _bestIsThisGame = saved;
    }
    if (!saved && !_saveFailed) {
        // The store names the data folder when it cannot write there either: the reason is enough.
        const size_t reason = failure.rfind(": ");
        STAGE_LOG(stage::LogLevel::Warning,
                  "replays: the data folder's replays/ cannot be written (%s); this run's games are not kept",
                  reason == std::string::npos ? failure.c_str() : failure.c_str() + reason + 2);
    }
    _saveFailed = !saved;
#ifdef __EMSCRIPTEN__
    // Into the browser's storage, as the store's saves go (app/web/storage.js).
    if (saved) EM_ASM(if (Module.persistFiles) Module.persistFiles(););
#endif
}
