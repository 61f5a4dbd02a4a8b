#include "app/ProgramOptions.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <filesystem>
#include <ostream>
#include <string_view>

#include "app/KindLetters.h"

namespace {

/// "F:PATH" or "end:PATH".
std::optional<ProgramOptions::Screenshot> parseScreenshot(const std::string& text) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 == text.size()) return std::nullopt;
    ProgramOptions::Screenshot shot;
    shot.path = text.substr(colon + 1);
    const std::string frame = text.substr(0, colon);
    if (frame == "end") return shot;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(frame.data(), frame.data() + frame.size(), value);
    if (frame.empty() || error != std::errc() || end != frame.data() + frame.size() || value < 0)
        return std::nullopt;
    shot.frame = value;
    return shot;
}

/// Checks that CLI11 cannot express: which options need which, and the forms of values.
std::string crossCheck(ProgramOptions& options, const std::vector<std::string>& screenshots, CLI::App& app) {
    if (!options.headless) {
        for (const char* name : {"--script", "--trace", "--frames", "--screenshot", "--no-render"}) {
            if (app.count(name) > 0) return std::string(name) + " works only with --headless";
        }
    }
    if (options.noRender && !screenshots.empty())
        return "--screenshot needs pictures, which --no-render turns off";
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
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    return (error ? absolute.lexically_normal() : canonical).string();
}

}  // namespace

std::optional<int> ProgramOptions::parse(int argc, const char* const* argv, ProgramOptions& options,
                                         std::ostream& out, std::ostream& err) {
    CLI::App app(
        "Vantor: a falling-block puzzle game. Without --headless it opens a window and plays with the "
        "mouse as the finger and the keyboard.",
        "vantor");
    app.footer(
        "Keys: Left/Right move, Up turns, Down held drops faster, Space drops, C or Shift holds, P pauses,\n"
        "F11 full screen, Escape is the back key. The mouse is the finger: drag to move, tap to turn,\n"
        "swipe down to drop.");
    app.set_version_flag("--version", std::string("vantor ") + VANTOR_VERSION);
    app.add_flag("--headless", options.headless,
                 "run without a window, in virtual time (60 frames a second)");
    app.add_option("--script", options.script, "headless: JSON Lines of input to play")
        ->check(CLI::Validator(CLI::ExistingFile).description(""))
        ->type_name("FILE");
    app.add_option("--trace", options.trace,
                   "headless: write every command and event as JSON Lines here (- for "
                   "standard output)")
        ->type_name("FILE");
    int64_t frames = 0;
    app.add_option("--frames", frames, "headless: stop after N frames of the game screen")
        ->check(CLI::Validator(CLI::Range(int64_t{1}, int64_t{100000000})).description(""))
        ->type_name("N");
    uint32_t seed = 0;
    app.add_option("--seed", seed, "seed every random source (the piece bag, the music)")->type_name("N");
    app.add_option("--pieces", options.pieces, "deal these kinds first (letters of IJLOSTZ), then the bag")
        ->type_name("KINDS");
    std::vector<std::string> screenshots;
    app.add_option("--screenshot", screenshots,
                   "headless: write a PNG of frame F (or of the last frame: end:PATH)")
        ->type_name("F:PATH");
    app.add_option("--data-dir", options.dataDir, "keep the settings and the store in DIR")->type_name("DIR");
    app.add_option("--resources", options.resources, "read the game's files from DIR")
        ->check(CLI::Validator(CLI::ExistingDirectory).description(""))
        ->type_name("DIR");
    app.add_flag("--no-render", options.noRender, "headless: make no GL context at all (no screenshots)");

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
