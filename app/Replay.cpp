/*
 * Writes a recorded game's header line, and reads a whole recording back into a header and a list
 * of steps. `readFile` loads a bounded amount of the file and passes it to `read`, which gives the
 * first line to `readHeader` and leaves the rest of the same stream to `ScriptReader`. Header and
 * script lines go through the same JSON parser, so the header must be one flat object too. The
 * first fault ends the reading, and the caller then gets one message and no partly filled replay.
 */
#include "app/Replay.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/KindLetters.h"

namespace {

/// Reads the header's members, each check naming the member it is about.
class HeaderFields {
public:
    // Keeps a reference, and the getters return pointers into the same map, so the members must
    // outlive both this object and the pointers it hands out.
    explicit HeaderFields(const ScriptReader::Members& members) : _members(members) {}

    // Both bounds are included. A number written as 7.0 is held as a double, so it is refused just
    // like a missing one.
    const int64_t* integer(const char* name, int64_t low, int64_t high) {
        const auto it = _members.find(name);
        const int64_t* value = it == _members.end() ? nullptr : std::get_if<int64_t>(&it->second);
        if (!value || *value < low || *value > high) {
            // Keeps the first fault only, because the caller asks for all the fields before it
            // tests any: with "seed" and "das" both wrong, the message is about "seed".
            if (_problem.empty())
                _problem = std::string("\"") + name + "\" is missing or not a whole number from " +
                           std::to_string(low) + " to " + std::to_string(high);
            return nullptr;
        }
        return value;
    }
    const std::string* string(const char* name) {
        const auto it = _members.find(name);
        const std::string* value = it == _members.end() ? nullptr : std::get_if<std::string>(&it->second);
        if (!value && _problem.empty()) _problem = std::string("\"") + name + "\" is missing or not a string";
        return value;
    }
    const bool* boolean(const char* name) {
        const auto it = _members.find(name);
        const bool* value = it == _members.end() ? nullptr : std::get_if<bool>(&it->second);
        if (!value && _problem.empty())
            _problem = std::string("\"") + name + "\" is missing or not true or false";
        return value;
    }
    const std::string& problem() const { return _problem; }

private:
    const ScriptReader::Members& _members;
    std::string _problem;
};

}  // namespace

// Turns the last frame's number into a count: a header that ends on frame 5400 asks for 5401
// frames. Options other than these five keep their values.
void ReplayHeader::applyTo(ProgramOptions& options) const {
    options.seed = seed;
    options.pieces = pieces;
    options.dasMs = dasMs;
    options.arrMs = arrMs;
    // Frames 0 to the last one recorded.
    options.frames = frames + 1;
}

// `readHeader` demands exactly the nine members written here, so one added on this side must also
// be read and counted there. The line break is part of the result.
std::string Replay::headerLine(const ReplayHeader& header) {
    // The version and the pieces are the program's own words and letters: nothing to escape.
    return "{\"replay\":" + std::to_string(header.format) + ",\"version\":\"" + header.version +
           "\",\"seed\":" + std::to_string(header.seed) + ",\"pieces\":\"" + header.pieces +
           "\",\"das\":" + std::to_string(header.dasMs) + ",\"arr\":" + std::to_string(header.arrMs) +
           ",\"score\":" + std::to_string(header.score) + ",\"frames\":" + std::to_string(header.frames) +
           ",\"over\":" + (header.over ? "true" : "false") + "}\n";
}

// Settles the format number before looking at the other fields, so a replay of another format is
// reported as that and not by whichever field happens to differ.
std::optional<ReplayHeader> Replay::readHeader(const std::string& line, std::string& message) {
    const std::optional<ScriptReader::Members> members = ScriptReader::readObject(line, message);
    if (!members) return std::nullopt;
    const auto format = members->find("replay");
    const int64_t* number = format == members->end() ? nullptr : std::get_if<int64_t>(&format->second);
    if (!number) {
        message = "not a replay: its first line gives no \"replay\" format number";
        return std::nullopt;
    }
    if (*number != ReplayHeader::FORMAT) {
        message = "a replay of format " + std::to_string(*number) +
                  ", which this vantor does not play (it plays format " +
                  std::to_string(ReplayHeader::FORMAT) + ")";
        return std::nullopt;
    }
    HeaderFields fields(*members);
    ReplayHeader header;
    const std::string* version = fields.string("version");
    // The upper bound makes the later cast to 32 bits exact: 4294967295 is the highest seed
    // accepted.
    const int64_t* seed = fields.integer("seed", 0, UINT32_MAX);
    const std::string* pieces = fields.string("pieces");
    const int64_t* das = fields.integer("das", 0, KeyBindings::MAX_REPEAT_MS);
    const int64_t* arr = fields.integer("arr", 0, KeyBindings::MAX_REPEAT_MS);
    const int64_t* score = fields.integer("score", 0, INT64_MAX);
    const int64_t* frames = fields.integer("frames", 0, ScriptReader::MAX_FRAME);
    const bool* over = fields.boolean("over");
    // A null pointer here means that a getter has already stored its text, so `problem` is not
    // empty when it is used.
    if (!version || !seed || !pieces || !das || !arr || !score || !frames || !over) {
        message = "the header's " + fields.problem();
        return std::nullopt;
    }
    // `RunSetup::apply` turns each letter into its position in `kKindLetters`, so a foreign letter
    // must be stopped before it gets there. An empty string passes and forces no kinds.
    if (pieces->find_first_not_of(kKindLetters) != std::string::npos) {
        message =
            "the header's \"pieces\" holds a letter that is not a piece (" + std::string(kKindLetters) + ")";
        return std::nullopt;
    }
    // The format number and the eight fields are known to be present by now, which makes nine; any
    // other size means an extra name.
    if (members->size() != 9) {
        message = "the header has fields this vantor does not know";
        return std::nullopt;
    }
    // `format` needs no copy: it was found equal to `FORMAT`, which is its default.
    header.version = *version;
    header.seed = static_cast<uint32_t>(*seed);
    header.pieces = *pieces;
    header.dasMs = static_cast<int>(*das);
    header.arrMs = static_cast<int>(*arr);
    header.score = *score;
    header.frames = *frames;
    header.over = *over;
    return header;
}

std::optional<Replay> Replay::readFile(const std::string& path, std::string& message) {
    // A folder, a FIFO or a device is no replay; reading one could wait for ever.
    std::error_code error;
    if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error)) {
        message = "not a regular file, so not a replay";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        message = std::string("cannot open the replay: ") + std::strerror(errno);
        return std::nullopt;
    }
    // Read no further than a replay may be long, whatever the file (a device, a FIFO) says of itself.
    std::string text(MAX_BYTES + 1, '\0');
    // A file shorter than the buffer ends this read early, which is the normal case, and `gcount`
    // tells how many bytes came. A file over the limit fills the extra byte too, so `read` refuses
    // it by its size.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return read(text, message);
}

std::optional<Replay> Replay::read(const std::string& text, std::string& message) {
    if (text.size() > MAX_BYTES) {
        message = "longer than a replay may be (" + std::to_string(MAX_BYTES >> 20) + " MiB)";
        return std::nullopt;
    }
    std::istringstream lines(text);
    std::string first;
    // Fails only for a text without a single character. One that begins with a line break gives an
    // empty first line, which `readHeader` refuses.
    if (!std::getline(lines, first)) {
        message = "empty: not a replay";
        return std::nullopt;
    }
    Replay replay;
    std::optional<ReplayHeader> header = readHeader(first, message);
    if (!header) {
        message = "line 1: " + message;
        return std::nullopt;
    }
    replay.header = *header;
    ScriptError scriptError;
    // Carries on in the stream right after the header. If nothing follows, the result is an empty
    // list of steps and not an error.
    std::optional<std::vector<ScriptStep>> steps = ScriptReader::read(lines, scriptError);
    if (!steps) {
        message = "line " + std::to_string(scriptError.line + 1) + ": " + scriptError.message;
        return std::nullopt;
    }
    for (ScriptStep& step : *steps) {
        // Gives the step the same shift, so that a later message, such as the one for a button not
        // found, names the line of the whole replay.
        ++step.line;
        // The last frame itself is allowed: with `frames` at 5400, a step on 5400 passes and one
        // on 5401 is refused.
        if (step.frame > replay.header.frames) {
            message = "line " + std::to_string(step.line) + ": frame " + std::to_string(step.frame) +
                      " lies after the replay's last frame " + std::to_string(replay.header.frames);
            return std::nullopt;
        }
    }
    replay.steps = std::move(*steps);
    return replay;
}
