// vantor_soak: plays seeded games through the program's headless mode without rendering and
// checks the board's rules after every frame; prints the figures and exits 1 on any failure.
//
//     vantor_soak --random N --bot M [--seed S]
//     vantor_soak --replay-random SEED         (one launch of 50 random games, as a failure names it)
//     vantor_soak --replay-bot SEED            (one bot game)
#include <cstdlib>
#include <iostream>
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

// A launch's seed as a failure line prints it (any 32-bit value).
long long launchSeed(const char* text) {
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (*end || end == text || value < 0 || value > 0xFFFFFFFFll) {
        std::cerr << "vantor_soak: not a seed: " << text << "\n";
        std::exit(2);
    }
    return value;
}

int count(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end || value < 0 || value > 1000000) {
        std::cerr << "vantor_soak: not a count: " << text << "\n";
        std::exit(2);
    }
    return int(value);
}

}  // namespace

int main(int argc, char** argv) {
    static constexpr const char* kUsage =
        "usage: vantor_soak --random N --bot M [--seed S] | --replay-random SEED | --replay-bot SEED\n";
    int randomGames = 0, botGames = 0, seed = 1;
    long long replayRandom = -1, replayBot = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--random") {
            randomGames = count(argv[i + 1]);
        } else if (option == "--bot") {
            botGames = count(argv[i + 1]);
        } else if (option == "--seed") {
            seed = count(argv[i + 1]);
        } else if (option == "--replay-random") {
            replayRandom = launchSeed(argv[i + 1]);
        } else if (option == "--replay-bot") {
            replayBot = launchSeed(argv[i + 1]);
        } else {
            std::cerr << kUsage;
            return 2;
        }
    }
    if (argc % 2 == 0) {
        std::cerr << kUsage;
        return 2;
    }
    // The game's own info lines would be millions; warnings and errors still show.
    if (!std::getenv("VANTOR_LOG")) stage::Log::setLevel(stage::LogLevel::Warning);

    Totals totals;
    if (replayRandom >= 0 || replayBot >= 0) {
        if (replayRandom >= 0) play(SoakPlayer::Style::Random, kGamesPerLaunch, uint32_t(replayRandom), totals);
        if (replayBot >= 0) play(SoakPlayer::Style::Bot, 1, uint32_t(replayBot), totals);
        return report(totals);
    }
    // Each bot game gets a launch of its own, so a game that ends early costs the others nothing;
    // random games run in batches of 50 per launch, each batch from its own seed.
    for (int done = 0, batch = 0; done < randomGames; ++batch) {
        const int games = std::min(kGamesPerLaunch, randomGames - done);
        play(SoakPlayer::Style::Random, games, uint32_t(seed) * 7919u + uint32_t(batch), totals);
        done += games;
    }
    for (int i = 0; i < botGames; ++i)
        play(SoakPlayer::Style::Bot, 1, uint32_t(seed) * 104729u + uint32_t(i), totals);

    return report(totals);
}
