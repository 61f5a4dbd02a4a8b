/*
 * Parses automation scripts line by line into checked steps, stopping at the first error. `read`
 * cuts the stream into bounded lines and skips blank ones; `readObject` runs RapidJSON over a line
 * with a handler that gathers its members into a map; `LineChecker` then turns that map into a
 * `ScriptStep`. Syntax and flatness are settled in the handler, the meaning of fields in the
 * checker, and the order of frames in `read`, which alone sees more than one line. A replay's
 * header uses `readObject` without the checker.
 */
#include "app/ScriptReader.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <variant>

namespace {

using Value = ScriptReader::Value;

/// Collects the members of one flat object and refuses anything deeper. RapidJSON stops parsing
/// as soon as a handler returns false, so a nested value costs no more than its first character.
class FlatObjectHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, FlatObjectHandler> {
public:
    // The depth is 0 only before the outermost object, so the first brace passes and a second one
    // inside it, as in {"a":{}}, fails.
    bool StartObject() {
        if (_depth++ == 0) return true;
        return fail("values may not be nested: give numbers and strings only");
    }
    bool EndObject(rapidjson::SizeType) {
        --_depth;
        return true;
    }
    // An array is refused at every depth; the depth only selects which message fits.
    bool StartArray() {
        return fail(_depth == 0 ? "each line must be one object, {...}"
                                : "values may not be nested: give numbers and strings only");
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        _key.assign(text, length);
        // Refused here because `emplace` in `put` would quietly keep the first value and drop the
        // second.
        if (_members.count(_key)) return fail("the field \"" + _key + "\" is given twice");
        return true;
    }
    bool String(const char* text, rapidjson::SizeType length, bool) { return put(std::string(text, length)); }
    // RapidJSON picks the callback by the number's sign and size. Folding them into `int64_t` lets
    // the checks deal with one whole-number type.
    bool Int(int value) { return put(static_cast<int64_t>(value)); }
    bool Uint(unsigned value) { return put(static_cast<int64_t>(value)); }
    bool Int64(int64_t value) { return put(value); }
    // A value above the `int64_t` range is kept as a double, so 9223372036854775808 still counts
    // as a number but fails wherever a whole number is asked for.
    bool Uint64(uint64_t value) {
        if (value > static_cast<uint64_t>(INT64_MAX)) return put(static_cast<double>(value));
        return put(static_cast<int64_t>(value));
    }
    bool Double(double value) { return put(value); }
    bool Bool(bool value) { return put(value); }
    bool Null() { return put(nullptr); }

    const std::map<std::string, Value>& members() const { return _members; }
    /// Set when the handler, not the JSON syntax, stopped the parse.
    const std::string& failure() const { return _failure; }

private:
    // A value at depth 0 is a line holding a bare number, string or the like. Inside the object,
    // `_key` holds the name that `Key` stored just before this call.
    bool put(Value value) {
        if (_depth == 0) return fail("each line must be one object, {...}");
        _members.emplace(_key, std::move(value));
        return true;
    }
    // The false return makes RapidJSON stop with its general termination error, so the useful text
    // has to be kept here for `readObject`.
    bool fail(std::string message) {
        _failure = std::move(message);
        return false;
    }

    int _depth = 0;
    std::string _key;
    std::map<std::string, Value> _members;
    std::string _failure;
};

/// Reads the members of one line into a step; each check names the field it is about.
class LineChecker {
public:
    explicit LineChecker(const std::map<std::string, Value>& members) : _members(members) {}

    // Goes from the frame to the kind of input, then to that kind's own fields, and looks for
    // unknown names last, when every field that belongs to the step has been read and so marked in
    // `_used`.
    std::optional<ScriptStep> check(std::string& message) {
        ScriptStep step;
        const int64_t* frame = integer("frame");
        if (!frame) return refuse(message, "\"frame\" is missing or not a whole number");
        if (*frame < 0 || *frame > ScriptReader::MAX_FRAME)
            return refuse(message,
                          "\"frame\" must lie between 0 and " + std::to_string(ScriptReader::MAX_FRAME));
        step.frame = *frame;

        // Each `has` adds 0 or 1, so a line with both "touch" and "key" gives 2 and a line with
        // only "frame" gives 0; both are refused. The branches below can then rely on exactly one
        // being present.
        const int kinds = has("touch") + has("button") + has("key") + has("dt_ns");
        if (kinds != 1)
            return refuse(message, "give exactly one of \"touch\", \"button\", \"key\" and \"dt_ns\"");
        if (has("touch")) {
            if (!touch(step, message)) return std::nullopt;
        } else if (has("button")) {
            const int64_t* tag = integer("button");
            // The range check comes before the cast to `int`, so the tag keeps its value.
            if (!tag || *tag < INT32_MIN || *tag > INT32_MAX)
                return refuse(message, "\"button\" must be a button's tag, a whole number");
            step.kind = ScriptStep::Kind::Button;
            step.tag = static_cast<int>(*tag);
        } else if (has("dt_ns")) {
            const int64_t* stepNs = integer("dt_ns");
            if (!stepNs || *stepNs < 1 || *stepNs > ScriptReader::MAX_STEP_NANOS)
                return refuse(message, "\"dt_ns\" must be a whole number of nanoseconds from 1 to " +
                                           std::to_string(ScriptReader::MAX_STEP_NANOS));
            step.kind = ScriptStep::Kind::TimeStep;
            step.stepNanos = *stepNs;
        } else if (!key(step, message)) {
            return std::nullopt;
        }
        for (const auto& [name, value] : _members) {
            // Also catches a known name in the wrong place: in {"frame":1,"button":5,"x":3}
            // nothing reads "x", so it is reported as unknown.
            if (!_used.count(name)) return refuse(message, "unknown field \"" + name + "\"");
        }
        return step;
    }

private:
    bool touch(ScriptStep& step, std::string& message) {
        const std::string* phase = string("touch");
        if (!phase || (*phase != "began" && *phase != "moved" && *phase != "ended" && *phase != "cancelled")) {
            message = "\"touch\" must be \"began\", \"moved\", \"ended\" or \"cancelled\"";
            return false;
        }
        step.kind = ScriptStep::Kind::Touch;
        // The last branch needs no test, since the phase has already been limited to these four
        // words.
        step.phase = *phase == "began"   ? ScriptStep::Phase::Began
                     : *phase == "moved" ? ScriptStep::Phase::Moved
                     : *phase == "ended" ? ScriptStep::Phase::Ended
                                         : ScriptStep::Phase::Cancelled;
        // An absent finger leaves the step's default of 0, while one that is present but of the
        // wrong type is an error.
        if (has("finger")) {
            const int64_t* finger = integer("finger");
            if (!finger || *finger < 0 || *finger > 255) {
                message = "\"finger\" must be a whole number from 0 to 255";
                return false;
            }
            step.finger = static_cast<int>(*finger);
        }
        const std::optional<double> x = number("x");
        const std::optional<double> y = number("y");
        if (!x || !y) {
            message = "a touch needs \"x\" and \"y\", numbers in design points";
            return false;
        }
        step.x = static_cast<float>(*x);
        step.y = static_cast<float>(*y);
        return true;
    }

    bool key(ScriptStep& step, std::string& message) {
        const std::string* name = string("key");
        if (!name) {
            message = "\"key\" must be a key's name";
            return false;
        }
        // Handled before the lookup because back is a step kind of its own and not a `GameKey`.
        // The test for "state" gives a clearer message than "unknown field" would.
        if (*name == "back") {
            if (has("state")) {
                message = "the back key takes no \"state\": it is reported when released";
                return false;
            }
            step.kind = ScriptStep::Kind::Back;
            return true;
        }
        const std::optional<GameKey> key = KeyBindings::keyFromName(*name);
        if (!key) {
            message = "unknown key \"" + *name + "\" (keys: back, left, right, up, down, space, c, p)";
            return false;
        }
        const std::string* state = string("state");
        if (!state || (*state != "down" && *state != "up")) {
            message = "key \"" + *name + "\" needs \"state\": \"down\" or \"up\"";
            return false;
        }
        step.kind = ScriptStep::Kind::Key;
        step.key = *key;
        step.down = *state == "down";
        return true;
    }

    bool has(const std::string& name) const { return _members.count(name) != 0; }
    // Marks the name as used, even if its value later proves to be of the wrong type. `has` does
    // not mark, so a field that is only tested with `has` would still be refused as unknown at the
    // end of `check`.
    const Value* find(const std::string& name) {
        auto it = _members.find(name);
        if (it == _members.end()) return nullptr;
        _used[name] = true;
        return &it->second;
    }
    // Null stands for both a missing field and one of another type; callers that need to tell them
    // apart ask `has` first.
    const int64_t* integer(const std::string& name) {
        const Value* value = find(name);
        return value ? std::get_if<int64_t>(value) : nullptr;
    }
    const std::string* string(const std::string& name) {
        const Value* value = find(name);
        return value ? std::get_if<std::string>(value) : nullptr;
    }
    // Accepts whole and fractional numbers alike, so "x":360 and "x":360.5 both work, though the
    // parser stores them as different types.
    std::optional<double> number(const std::string& name) {
        const Value* value = find(name);
        if (!value) return std::nullopt;
        if (const int64_t* whole = std::get_if<int64_t>(value)) return static_cast<double>(*whole);
        if (const double* real = std::get_if<double>(value); real && std::isfinite(*real)) return *real;
        return std::nullopt;
    }
    static std::optional<ScriptStep> refuse(std::string& message, std::string why) {
        message = std::move(why);
        return std::nullopt;
    }

    const std::map<std::string, Value>& _members;
    std::map<std::string, bool> _used;
};

// The carriage return counts as blank so that files with Windows line ends work: `getline` stops
// at the line feed and leaves the other character on the line.
bool isBlank(const std::string& line) {
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

}  // namespace

// Returns the steps in script order, each with its line number. An empty script gives an empty
// list, and after an error the steps gathered so far are dropped.
std::optional<std::vector<ScriptStep>> ScriptReader::read(std::istream& in, ScriptError& error) {
    std::vector<ScriptStep> steps;
    std::string line;
    int number = 0;
    auto fail = [&](std::string message) -> std::optional<std::vector<ScriptStep>> {
        error = ScriptError{number, std::move(message)};
        return std::nullopt;
    };
    // One byte past the limit tells a line that is too long, so no line is ever held whole.
    char buffer[MAX_LINE_BYTES + 2];
    for (;;) {
        // Cleared so that a failed read does not report an error left over from some earlier call.
        errno = 0;
        in.getline(buffer, sizeof buffer);
        const std::streamsize extracted = in.gcount();
        if (in.bad()) {
            // The count goes up first, so that the error names the line being read and not the one
            // before it.
            ++number;
            return fail("cannot read the script: " +
                        std::string(errno ? std::strerror(errno) : "the read failed"));
        }
        // The end is reached only when nothing was extracted. An empty line still extracts its
        // line break, and a last line without one extracts its text, so both go on to be counted.
        if (extracted == 0 && in.eof()) break;
        ++number;
        // Blank lines count towards the limit as well, since they are skipped further down.
        if (number > MAX_LINES) return fail("a script may have at most " + std::to_string(MAX_LINES) + " lines");
        // The buffer full without the line's end: a longer line.
        const bool cut = in.fail() && !in.eof();
        // Without the line's end, which was taken from the stream unless the file ended first.
        const size_t length = static_cast<size_t>(extracted) - (in.eof() ? 0 : 1);
        // Both tests are needed. With the limit at 1024, a line of 1025 characters still fits the
        // buffer and is caught by its length, while one of 1026 or more is cut off and sets the
        // fail state.
        if (cut || length > MAX_LINE_BYTES)
            return fail("the line is longer than " + std::to_string(MAX_LINE_BYTES) + " characters");
        line.assign(buffer, length);
        if (isBlank(line)) continue;

        std::string message;
        const std::optional<Members> members = readObject(line, message);
        if (!members) return fail(message);
        std::optional<ScriptStep> step = LineChecker(*members).check(message);
        if (!step) return fail(message);
        // Equal frames are allowed, so several inputs can share a frame and keep their order.
        // Comparing with the last step is enough, as each earlier one passed the same test.
        if (!steps.empty() && step->frame < steps.back().frame) {
            return fail("frame " + std::to_string(step->frame) + " comes after frame " +
                        std::to_string(steps.back().frame) + ": frames may not go back");
        }
        step->line = number;
        steps.push_back(*step);
    }
    return steps;
}

// Parses a single value and stops right behind it, which leaves the check of the remaining text to
// this method. `message` is written only on failure.
std::optional<ScriptReader::Members> ScriptReader::readObject(const std::string& line, std::string& message) {
    FlatObjectHandler handler;
    rapidjson::Reader reader;
    rapidjson::StringStream stream(line.c_str());
    // Iterative parsing: the parser itself keeps no call stack that a line could grow.
    const rapidjson::ParseResult result =
        reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag>(stream, handler);
    // Must come before the syntax check: a stop by the handler is a parse error as well, and would
    // otherwise be shown as "not JSON" with a general text.
    if (!handler.failure().empty()) {
        message = handler.failure();
        return std::nullopt;
    }
    if (result.IsError()) {
        // The offset counts bytes from 0 and the column from 1, so a fault at the very start is at
        // column 1.
        message = std::string("not JSON: ") + rapidjson::GetParseError_En(result.Code()) + " at column " +
                  std::to_string(result.Offset() + 1);
        return std::nullopt;
    }
    // The parser was told to stop when done, so it does not complain about what follows. A second
    // object after the first is found here, while trailing spaces or a carriage return pass.
    if (!isBlank(line.substr(stream.Tell()))) {
        message = "only one object may stand on a line";
        return std::nullopt;
    }
    // Returns a copy, because the handler and its map end with this call.
    return handler.members();
}

std::optional<std::vector<ScriptStep>> ScriptReader::readFile(const std::string& path, ScriptError& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = ScriptError{0, "cannot open the script: " + std::string(std::strerror(errno))};
        return std::nullopt;
    }
    return read(in, error);
}
