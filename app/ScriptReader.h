#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/KeyBindings.h"

/// One line of an automation script: an input handed to the game after frame `frame` has run.
struct ScriptStep {
    enum class Kind {
        /// A finger at (`x`, `y`) in design points (720 x 1280, origin bottom left, y upwards).
        Touch,
        /// A tap on the centre of the button tagged `tag` on the top-most screen.
        Button,
        /// The device's back key (Escape on the desktop).
        Back,
        /// A desktop key going `down` or up.
        Key,
        /// Every frame after this one lasts `stepNanos` (a game played on a real clock).
        TimeStep,
    };
    enum class Phase { Began, Moved, Ended, Cancelled };

    /// The script line it came from, counted from 1.
    int line = 0;
    /// Frames counted from the one in which the game screen enters (0).
    int64_t frame = 0;
    Kind kind = Kind::Touch;
    Phase phase = Phase::Began;
    float x = 0.0f;
    float y = 0.0f;
    /// Which finger a touch is: 0 the mouse or the one scripted finger, 1, 2, ... a touch screen's.
    int finger = 0;
    int64_t stepNanos = 0;
    int tag = 0;
    GameKey key = GameKey::Left;
    bool down = false;
};

/// Why a script could not be read: the line (0 when the file itself is the problem) and what is
/// wrong with it, in words for the person who wrote it.
struct ScriptError {
    int line = 0;
    std::string message;
};

/// Reads automation scripts: JSON Lines, one flat object per line, frames non-decreasing.
///
///     {"frame":F,"touch":"began"|"moved"|"ended"|"cancelled","x":X,"y":Y}   ("finger":N optional)
///     {"frame":F,"button":TAG}
///     {"frame":F,"key":"back"}
///     {"frame":F,"key":"left"|"right"|"up"|"down"|"space"|"c"|"p","state":"down"|"up"}
///     {"frame":F,"dt_ns":N}      every frame after F lasts N nanoseconds (1 to MAX_STEP_NANOS)
///
/// Blank lines are skipped. The parser never nests: a value inside an object or array stops it at
/// once, so no line can make it recurse. A line may be at most `MAX_LINE_BYTES` long, checked while
/// it is read (a longer one is never held whole), and a script at most `MAX_LINES` long; a read
/// that fails is an error, never a script cut short.
class ScriptReader {
public:
    /// A member's value as a line gave it.
    using Value = std::variant<int64_t, double, std::string, bool, std::nullptr_t>;
    using Members = std::map<std::string, Value>;

    static constexpr size_t MAX_LINE_BYTES = 1024;
    /// Lines a script may have: a 20-minute game with an input on every frame is far below it.
    static constexpr int MAX_LINES = 1000000;
    /// Frames a script may name: 20 minutes of play at 60 frames a second is far below it.
    static constexpr int64_t MAX_FRAME = 100000000;
    /// The longest frame a script may give: an hour (a game left in the background).
    static constexpr int64_t MAX_STEP_NANOS = int64_t{3600} * 1000000000;

    /// The steps of the whole script, or nothing and the first error.
    static std::optional<std::vector<ScriptStep>> read(std::istream& in, ScriptError& error);
    /// The same from a file; a file that cannot be opened is an error of line 0.
    static std::optional<std::vector<ScriptStep>> readFile(const std::string& path, ScriptError& error);
    /// The members of one line holding one flat object (the form of every script line, and of a
    /// replay's header), or nothing and what is wrong with it in `message`.
    static std::optional<Members> readObject(const std::string& line, std::string& message);
};
