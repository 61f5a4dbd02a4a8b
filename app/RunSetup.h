#pragma once

#include <cstdint>
#include <vector>

#include "app/ProgramOptions.h"
#include "app/ScriptReader.h"

/// What both kinds of run set up the same way before the game launches: the folder of the game's
/// files, the seed of every random source and the kinds dealt first.
class RunSetup {
public:
    /// With `--replay`: reads the replay into `steps` and gives `options` its seed, pieces, delay
    /// and rate. False after one line on standard error when it cannot be read; true, changing
    /// nothing, without `--replay`.
    static bool takeReplay(ProgramOptions& options, std::vector<ScriptStep>& steps);
    /// False after one line on standard error when the game's files cannot be found.
    static bool apply(const ProgramOptions& options);
    /// The seed `apply` gave every random source: the options' or, without one, a fresh one.
    static uint32_t seed();
    /// Points the engine's data folder at `folder`, creating it when needed; an empty `folder`
    /// keeps the saved data in memory. One that cannot be made or written does not stop the game:
    /// the store says so in one line when it cannot save, and the run keeps its settings in memory.
    static void useDataFolder(const std::string& folder);
    /// Takes the screens off stage, then lets go of the game's global services, newest first,
    /// while the engine and the backend still stand: left to the end of the process, they would
    /// go after the engine they use.
    static void releaseGame();
};
