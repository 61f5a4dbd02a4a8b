#include "app/RunSetup.h"

#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Model/GenerateBrick.h"
#include "Shell/GameEngine.h"
#include "Stage/base/AutoreleasePool.h"
#include "Stage/core/Engine.h"
#include "Stage/io/FileUtils.h"
#include "app/KindLetters.h"
#include "app/Replay.h"
#include "app/ResourceFolder.h"

namespace {

uint32_t s_seed = 0;

}  // namespace

uint32_t RunSetup::seed() {
    return s_seed;
}

bool RunSetup::takeReplay(ProgramOptions& options, std::vector<ScriptStep>& steps) {
    if (options.replay.empty()) return true;
    std::string problem;
    std::optional<Replay> replay = Replay::readFile(options.replay, problem);
    if (!replay) {
        std::cerr << "vantor: " << options.replay << ": " << problem << "\n";
        return false;
    }
    replay->header.applyTo(options);
    steps = std::move(replay->steps);
    return true;
}

bool RunSetup::apply(const ProgramOptions& options) {
    const std::string resources = ResourceFolder::find(options.resources);
    if (resources.empty()) {
        if (options.resources.empty()) {
            std::cerr << "vantor: the game's files were not found; give their folder with --resources\n";
        } else {
            std::cerr << "vantor: " << options.resources
                      << " does not hold the game's files (res/GUIGame.csb)\n";
        }
        return false;
    }
    stage::FileUtils::instance().setResourceRoot(resources);

    // The seed first, then the piece generator at once: it draws its own seed from the engine
    // when it is made, and other draws (the music's, when the sounds have loaded on a worker)
    // come at moments that vary from run to run.
    // A run without a seed draws one, so that its games can be dealt again (their replays say it).
    // The generator is made first and restarted after the seed: a second run in one process deals
    // what a first one with that seed dealt.
    GenerateBrick::getInstance();
    s_seed = options.seed ? *options.seed : std::random_device{}();
    stage::Engine::instance().random().seed(s_seed);
    GenerateBrick::getInstance()->restart();
    if (!options.pieces.empty()) {
        std::vector<int> kinds;
        for (const char letter : options.pieces) kinds.push_back(static_cast<int>(kKindLetters.find(letter)));
        GenerateBrick::getInstance()->setForcedKinds(kinds);
    }
    return true;
}

void RunSetup::useDataFolder(const std::string& folder) {
    stage::FileUtils::instance().setWritablePath(folder);
}

void RunSetup::releaseGame() {
    // The screens first, while the services they call as they go still stand.
    stage::Engine::instance().endScene();
    stage::AutoreleasePool::instance().drain();
    GameEngine::release();
}
