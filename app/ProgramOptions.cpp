/*
 * Turns the command line into a filled `ProgramOptions`, or into an exit status with the text for
 * it. CLI11 first converts and range-checks single values, writing some straight into `options`
 * and others into locals. `crossCheck` then looks at how options combine and splits the screenshot
 * texts into frame and path. Folder paths are made absolute last, so they are resolved only for a
 * command line that has passed the checks before.
 */
#include "app/ProgramOptions.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <filesystem>
#include <ostream>
#include <string_view>

#include "app/KeyBindings.h"
#include "app/KindLetters.h"

namespace {

/// "F:PATH" or "end:PATH".
std::optional<ProgramOptions::Screenshot> parseScreenshot(const std::string& text) {
    // The first colon splits the text, so a path may itself hold colons: "12:a:b.png" is frame 12
    // and path "a:b.png". A missing colon or an empty path is refused.
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 == text.size()) return std::nullopt;
    ProgramOptions::Screenshot shot;
    shot.path = text.substr(colon + 1);
    const std::string frame = text.substr(0, colon);
    // `frame` stays unset here, which stands for the last frame of the run.
    if (frame == "end") return shot;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(frame.data(), frame.data() + frame.size(), value);
    // `from_chars` stops at the first character that is no digit, so "12x" converts to 12 but
    // leaves `end` short of the text's end and is refused. It accepts a minus sign, hence the test
    // for negatives, and a number too large for 64 bits comes back as an error.
    if (frame.empty() || error != std::errc() || end != frame.data() + frame.size() || value < 0)
        return std::nullopt;
    shot.frame = value;
    return shot;
}

/// Checks that CLI11 cannot express: which options need which, and the forms of values.
std::string crossCheck(ProgramOptions& options, const std::vector<std::string>& screenshots, CLI::App& app) {
    // Asks `app.count` rather than the values, since an option given with its default value looks
    // the same as one left out. The first problem found is returned, and an empty string means
    // there is none.
    if (!options.headless) {
        for (const char* name : {"--script", "--frames", "--screenshot", "--no-render"}) {
            if (app.count(name) > 0) return std::string(name) + " works only with --headless";
        }
    }
    // A screenshot is not in this list, so a headless replay can still take pictures.
    if (!options.replay.empty()) {
        for (const char* name : {"--script", "--seed", "--pieces", "--frames", "--das", "--arr"}) {
            if (app.count(name) > 0) return std::string(name) + " cannot go with --replay: the replay says it";
        }
    }
    // Even `--speed 1`, equal to the default, is refused without a replay or with `--headless`.
    if (app.count("--speed") > 0 && (options.replay.empty() || options.headless))
        return "--speed works only with --replay in a window";
    if (options.noRender && !screenshots.empty())
        return "--screenshot needs pictures, which --no-render turns off";
    // Letters are matched by case: "IT" passes, "it" is refused at 'i'. An empty list passes.
    for (const char letter : options.pieces) {
        if (kKindLetters.find(letter) == std::string_view::npos)
            return std::string("--pieces: '") + letter + "' is not a piece; use the letters " +
                   std::string(kKindLetters);
    }
    for (const std::string& text : screenshots) {
        std::optional<ProgramOptions::Screenshot> shot = parseScreenshot(text);
        if (!shot)
            return "--screenshot: \"" + text +
                   "\" is not FRAME:PATH (a frame number or \"end\", a colon, a file)";
        // Shots before a malformed one have already been added when the error returns, so
        // `options` is to be used only after success.
        options.screenshots.push_back(*shot);
    }
    return {};
}

/// `folder` absolute and canonical (as far as it exists); empty stays empty.
std::string absoluteFolder(const std::string& folder) {
    if (folder.empty()) return folder;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    if (error) return folder;
    // `weakly_canonical` resolves links in the part of the path that exists and accepts a missing
    // tail, so a folder not yet created still works. If it fails, the absolute path is only tidied
    // as text.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    return (error ? absolute.lexically_normal() : canonical).string();
}

}  // namespace

// CLI11 holds references to `options` and to the locals below, so those must outlive `app.parse`.
// `options` may be partly written when a status is returned.
std::optional<int> ProgramOptions::parse(int argc, const char* const* argv, ProgramOptions& options,
                                         std::ostream& out, std::ostream& err) {
    CLI::App app(
        "Vantor: a falling-block puzzle game. Without --headless it opens a window and plays with the "
        "mouse as the finger and the keyboard.",
        "vantor");
    app.footer(
        "Keys: Left/Right move, Up turns, Down held drops faster, Space drops, C or Shift holds, P pauses,\n"
        "F11 full screen, Escape is the back key. The mouse is the finger: drag to move, tap to turn,\n"
        "swipe down to drop. A game controller: d-pad or left stick moves, A turns, B or up drops, a\n"
        "shoulder holds, Start pauses, Back is the back key. Every game is kept in the data folder's\n"
        "replays/ (last.jsonl, best.jsonl); a replay in a window pauses with Space.");
    app.set_version_flag("--version", std::string("vantor ") + VANTOR_VERSION);
    app.add_flag("--headless", options.headless,
                 "run without a window, in virtual time (60 frames a second)");
    app.add_option("--script", options.script, "headless: JSON Lines of input to play")
        ->check(CLI::Validator(CLI::ExistingFile).description(""))
        ->type_name("FILE");
    app.add_option("--trace", options.trace,
                   "write every command and event as JSON Lines here (- for standard output)")
        ->type_name("FILE");
    app.add_option("--replay", options.replay, "play a recorded game (replays/last.jsonl, best.jsonl) again")
        ->check(CLI::Validator(CLI::ExistingFile).description(""))
        ->type_name("FILE");
    app.add_option("--speed", options.speed, "a replay in a window: X times its real speed")
        ->check(CLI::Validator(CLI::Range(0.1, 10.0)).description(""))
        ->type_name("X");
    // Plain locals receive these values and are copied to the optionals only when the option was
    // given. That keeps `--das 0`, a real delay of zero, apart from no `--das` at all.
    int das = 0;
    int arr = 0;
    app.add_option("--das", das, "held Left/Right: the delay before it repeats, in ms (saved; 167)")
        ->check(CLI::Validator(CLI::Range(0, KeyBindings::MAX_REPEAT_MS)).description(""))
        ->type_name("MS");
    app.add_option("--arr", arr, "held Left/Right: the time between repeats, in ms (saved; 33)")
        ->check(CLI::Validator(CLI::Range(0, KeyBindings::MAX_REPEAT_MS)).description(""))
        ->type_name("MS");
    int64_t frames = 0;
    app.add_option("--frames", frames, "headless: stop after N frames of the game screen")
        ->check(CLI::Validator(CLI::Range(int64_t{1}, int64_t{100000000})).description(""))
        ->type_name("N");
    uint32_t seed = 0;
    app.add_option("--seed", seed, "seed every random source (the piece bag, the music)")->type_name("N");
    app.add_option("--pieces", options.pieces, "deal these kinds first (letters of IJLOSTZ), then the bag")
        ->type_name("KINDS");
    // A vector takes several values, after one option or repeated ones: `--screenshot 10:a.png
    // end:b.png` gives two texts, which `crossCheck` parses later.
    std::vector<std::string> screenshots;
    app.add_option("--screenshot", screenshots,
                   "headless: write a PNG of frame F (or of the last frame: end:PATH)")
        ->type_name("F:PATH");
    // Unlike `--resources`, this folder need not exist when the command line is read.
    app.add_option("--data-dir", options.dataDir, "keep the settings and the store in DIR")->type_name("DIR");
    app.add_option("--resources", options.resources, "read the game's files from DIR")
        ->check(CLI::Validator(CLI::ExistingDirectory).description(""))
        ->type_name("DIR");
    app.add_flag("--no-render", options.noRender, "headless: make no GL context at all (no screenshots)");
    app.add_flag("--verbose", options.verbose, "log everything from info up (as VANTOR_LOG=info does)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << app.version() << '\n';
        return 0;
    } catch (const CLI::ParseError& error) {
        err << "vantor: " << error.what() << "\nRun 'vantor --help' for the options.\n";
        return 2;
    }
    if (app.count("--frames") > 0) options.frames = frames;
    if (app.count("--seed") > 0) options.seed = seed;
    if (app.count("--das") > 0) options.dasMs = das;
    if (app.count("--arr") > 0) options.arrMs = arr;
    // Must follow a successful parse, because it relies on the option counts and the converted
    // values.
    const std::string problem = crossCheck(options, screenshots, app);
    if (!problem.empty()) {
        err << "vantor: " << problem << "\nRun 'vantor --help' for the options.\n";
        return 2;
    }
    // Resolved once, here: a relative folder then names the same place to every part that uses it.
    options.resources = absoluteFolder(options.resources);
    options.dataDir = absoluteFolder(options.dataDir);
    return std::nullopt;
}
