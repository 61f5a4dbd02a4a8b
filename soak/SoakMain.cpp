// vantor_soak: plays seeded games through the program's headless mode without rendering and
// checks the board's rules after every frame; prints the figures and exits 1 on any failure.
//
//     vantor_soak --random N --bot M [--seed S]
//     vantor_soak --replay-random SEED         (one launch of 50 random games, as a failure names it)
//     vantor_soak --replay-bot SEED            (one bot game)
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "Stage/base/Log.h"
#include "app/HeadlessRun.h"
#include "soak/SoakPlayer.h"

namespace {

// Random games share a launch of the program, this many at a time.
constexpr int kGamesPerLaunch = 50;

struct Totals {
    SoakPlayer::Figures figures;
    int failures = 0;
};

// One run of the program: `games` games of one style, one launch of the game.
bool play(SoakPlayer::Style style, int games, uint32_t seed, Totals& totals) {
    if (games <= 0) return true;
    ProgramOptions options;
    options.headless = true;
    options.noRender = true;
    options.seed = seed;
    SoakPlayer player(style, games, seed);
    const int status = HeadlessRun::run(options, &player);
    const SoakPlayer::Figures& f = player.figures();
    totals.figures.games += f.games;
    totals.figures.frames += f.frames;
    totals.figures.pieces += f.pieces;
    totals.figures.rowsCleared += f.rowsCleared;
    totals.figures.highestLevel = std::max(totals.figures.highestLevel, f.highestLevel);
    const char* name = style == SoakPlayer::Style::Random ? "random" : "bot";
    for (const std::string& failure : player.failures()) {
        std::cerr << "soak: " << name << " seed " << seed << ": " << failure << "\n";
        ++totals.failures;
    }
    if (status != 0) {
        std::cerr << "soak: " << name << " seed " << seed << ": the run ended with status " << status << "\n";
        ++totals.failures;
    }
    if (f.games < games) {
        std::cerr << "soak: " << name << " seed " << seed << ": " << f.games << " of " << games
                  << " games played\n";
        ++totals.failures;
    }
    return status == 0;
}

// Prints the figures; the exit status: 0 when nothing failed.
int report(const Totals& totals) {
    const SoakPlayer::Figures& f = totals.figures;
    std::cerr << "games played: " << f.games << "\nframes: " << f.frames << "\npieces: " << f.pieces
              << "\nrows cleared: " << f.rowsCleared << "\nhighest level: " << f.highestLevel
              << "\ninvariant failures: " << totals.failures << "\n";
    return totals.failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("Plays seeded games headless and checks the board's rules after every frame.", "vantor_soak");
    int randomGames = 0, botGames = 0;
    uint32_t seed = 1;
    std::optional<uint32_t> replayRandom, replayBot;
    const CLI::Range counts(0, 1000000);
    auto* random = app.add_option("--random", randomGames, "random games, in launches of 50")->check(counts);
    auto* bot = app.add_option("--bot", botGames, "bot games, a launch each")->check(counts);
    app.add_option("--seed", seed, "the seed the launches' seeds come from");
    auto* again = app.add_option("--replay-random", replayRandom, "one launch of random games, by the seed a failure names");
    auto* againBot = app.add_option("--replay-bot", replayBot, "one bot game, by the seed a failure names");
    for (CLI::Option* replay : {again, againBot}) replay->excludes(random)->excludes(bot);
    CLI11_PARSE(app, argc, argv);
    // The game's own info lines would be millions; warnings and errors still show.
    if (!std::getenv("VANTOR_LOG")) stage::Log::setLevel(stage::LogLevel::Warning);

    Totals totals;
    if (replayRandom || replayBot) {
        if (replayRandom) play(SoakPlayer::Style::Random, kGamesPerLaunch, *replayRandom, totals);
        if (replayBot) play(SoakPlayer::Style::Bot, 1, *replayBot, totals);
        return report(totals);
    }
    // Each bot game gets a launch of its own, so a game that ends early costs the others nothing;
    // random games run in batches of 50 per launch, each batch from its own seed.
    for (int done = 0, batch = 0; done < randomGames; ++batch) {
        const int games = std::min(kGamesPerLaunch, randomGames - done);
        play(SoakPlayer::Style::Random, games, seed * 7919u + uint32_t(batch), totals);
        done += games;
    }
    for (int i = 0; i < botGames; ++i)
        play(SoakPlayer::Style::Bot, 1, seed * 104729u + uint32_t(i), totals);

    return report(totals);
}
