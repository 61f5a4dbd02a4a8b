/*
 * Checks that a script of one JSON object per line becomes a list of steps, or is refused with a
 * line number and a reason. Most tests pass text through `readText`; those on limits and failed
 * reads use `EndlessInput`, a stream that never ends by itself and can fail at a chosen byte. A
 * result without a value means refusal, and the `ScriptError` then holds the line and message. The
 * tests also pin down what must stay bounded: line length, number of lines and bytes taken from
 * the input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <streambuf>
#include <string>

#include "app/ScriptReader.h"
#include "tests/Stage/io/TempFolder.h"

namespace {

std::optional<std::vector<ScriptStep>> readText(const std::string& text, ScriptError& error) {
    std::istringstream in(text);
    return ScriptReader::read(in, error);
}

TEST(ScriptReaderTest, ReadsEveryKindOfLine) {
    const std::string script =
        "{\"frame\":0,\"touch\":\"began\",\"x\":360,\"y\":640.5}\n"
        "{\"frame\":3,\"touch\":\"moved\",\"x\":-10,\"y\":2e2}\n"
        "\n"
        "  {\"frame\":3,\"touch\":\"ended\",\"x\":1,\"y\":2}  \r\n"
        "{\"button\":3,\"frame\":10}\n"
        "{\"frame\":11,\"key\":\"back\"}\n"
        "{\"frame\":12,\"key\":\"down\",\"state\":\"down\"}\n"
        "{\"frame\":40,\"key\":\"down\",\"state\":\"up\"}\n"
        "{\"frame\":40,\"dt_ns\":16500000}\n"
        "{\"frame\":41,\"touch\":\"cancelled\",\"x\":0.1,\"y\":2,\"finger\":2}";  // no newline at the end
    ScriptError error;
    const auto steps = readText(script, error);
    ASSERT_TRUE(steps) << error.line << ": " << error.message;
    // Ten lines of text give nine steps, as the blank one makes none. Frames 3 and 40 both occur
    // twice: equal frames are allowed, and such steps keep the order of the script.
    ASSERT_EQ(steps->size(), 9u);
    EXPECT_EQ((*steps)[7].kind, ScriptStep::Kind::TimeStep);
    EXPECT_EQ((*steps)[7].stepNanos, 16500000);
    EXPECT_EQ((*steps)[8].phase, ScriptStep::Phase::Cancelled);
    EXPECT_EQ((*steps)[8].finger, 2);
    // The first line names no finger, so this is the default.
    EXPECT_EQ((*steps)[0].finger, 0);
    const ScriptStep& began = (*steps)[0];
    EXPECT_EQ(began.kind, ScriptStep::Kind::Touch);
    EXPECT_EQ(began.phase, ScriptStep::Phase::Began);
    EXPECT_FLOAT_EQ(began.y, 640.5f);
    EXPECT_EQ((*steps)[1].phase, ScriptStep::Phase::Moved);
    EXPECT_FLOAT_EQ((*steps)[1].y, 200.0f);
    EXPECT_EQ((*steps)[2].phase, ScriptStep::Phase::Ended);
    EXPECT_EQ((*steps)[2].line, 4);  // blank lines still count
    EXPECT_EQ((*steps)[3].kind, ScriptStep::Kind::Button);
    EXPECT_EQ((*steps)[3].tag, 3);
    // `back` is a kind of its own and carries no state, while the other keys need `down` or `up`.
    EXPECT_EQ((*steps)[4].kind, ScriptStep::Kind::Back);
    EXPECT_EQ((*steps)[5].kind, ScriptStep::Kind::Key);
    EXPECT_EQ((*steps)[5].key, GameKey::Down);
    EXPECT_TRUE((*steps)[5].down);
    EXPECT_FALSE((*steps)[6].down);
    EXPECT_EQ((*steps)[6].frame, 40);
}

// Each row: a script whose last line is wrong, and a piece of the message it must give.
struct BadScript {
    const char* text;
    int line;
    const char* message;
};

TEST(ScriptReaderTest, StopsAtTheFirstBadLineWithItsNumberAndWhy) {
    const std::string good = "{\"frame\":5,\"key\":\"back\"}\n";
    const BadScript cases[] = {
        {"{\"frame\":1,\"touch\":\"began\",\"x\":1", 1, "not JSON"},
        {"frame 1", 1, "not JSON"},
        {"[1,2]", 1, "one object"},
        {"7", 1, "one object"},
        {"{\"frame\":1,\"key\":\"back\"} {\"frame\":2,\"key\":\"back\"}", 1, "only one object"},
        {"{\"frame\":1,\"key\":{\"name\":\"back\"}}", 1, "may not be nested"},
        {"{\"frame\":1,\"key\":[\"back\"]}", 1, "may not be nested"},
        {"{\"key\":\"back\"}", 1, "\"frame\" is missing"},
        {"{\"frame\":1.5,\"key\":\"back\"}", 1, "whole number"},
        {"{\"frame\":\"1\",\"key\":\"back\"}", 1, "whole number"},
        {"{\"frame\":-1,\"key\":\"back\"}", 1, "between 0 and"},
        {"{\"frame\":1}", 1, "exactly one of"},
        {"{\"frame\":1,\"key\":\"back\",\"button\":2}", 1, "exactly one of"},
        {"{\"frame\":1,\"touch\":\"tapped\",\"x\":1,\"y\":1}", 1, "\"began\", \"moved\", \"ended\" or \"cancelled\""},
        {"{\"frame\":1,\"touch\":\"began\",\"x\":1,\"y\":1,\"finger\":-1}", 1, "\"finger\""},
        {"{\"frame\":1,\"dt_ns\":0}", 1, "\"dt_ns\" must be"},
        {"{\"frame\":1,\"dt_ns\":16.5}", 1, "\"dt_ns\" must be"},
        {"{\"frame\":1,\"dt_ns\":3600000000001}", 1, "\"dt_ns\" must be"},
        {"{\"frame\":1,\"dt_ns\":5,\"key\":\"back\"}", 1, "exactly one of"},
        {"{\"frame\":1,\"touch\":\"began\",\"x\":1}", 1, "\"x\" and \"y\""},
        {"{\"frame\":1,\"touch\":\"began\",\"x\":\"1\",\"y\":1}", 1, "\"x\" and \"y\""},
        {"{\"frame\":1,\"button\":\"ok\"}", 1, "button's tag"},
        {"{\"frame\":1,\"key\":\"f1\",\"state\":\"down\"}", 1, "unknown key \"f1\""},
        {"{\"frame\":1,\"key\":\"left\"}", 1, "needs \"state\""},
        {"{\"frame\":1,\"key\":\"left\",\"state\":\"held\"}", 1, "needs \"state\""},
        {"{\"frame\":1,\"key\":\"back\",\"state\":\"up\"}", 1, "takes no \"state\""},
        {"{\"frame\":1,\"key\":\"back\",\"colour\":2}", 1, "unknown field \"colour\""},
        {"{\"frame\":1,\"frame\":2,\"key\":\"back\"}", 1, "given twice"},
    };
    for (const BadScript& bad : cases) {
        SCOPED_TRACE(bad.text);
        // Behind two good lines, so the number is the file's, not the object's.
        ScriptError error;
        // Many bad rows use frame 1 after the good lines' frame 5, so they go back as well. The
        // message expected is still the one about the line's own content, so that fault has to be
        // reported ahead of the frame order.
        EXPECT_FALSE(readText(good + good + bad.text + "\n" + good, error));
        EXPECT_EQ(error.line, bad.line + 2);
        EXPECT_NE(error.message.find(bad.message), std::string::npos) << error.message;
    }
}

TEST(ScriptReaderTest, RefusesFramesThatGoBack) {
    ScriptError error;
    EXPECT_FALSE(readText("{\"frame\":9,\"key\":\"back\"}\n{\"frame\":8,\"key\":\"back\"}\n", error));
    EXPECT_EQ(error.line, 2);
    EXPECT_EQ(error.message, "frame 8 comes after frame 9: frames may not go back");
}

TEST(ScriptReaderTest, DeepOrLongLinesCostNothingBeforeTheyAreRefused) {
    // Far deeper than any call stack would take, were the parser to recurse.
    const std::string deep = "{\"frame\":1,\"x\":" + std::string(200000, '[') + "\n";
    // 5 + 900 = 905 characters, under the line limit, so the nesting itself has to be what refuses
    // it. The 200000 brackets above are stopped by length instead.
    const std::string deepObject = "{\"a\":" + std::string(900, '{');
    ScriptError error;
    EXPECT_FALSE(readText(deepObject, error));
    EXPECT_NE(error.message.find("nested"), std::string::npos) << error.message;
    EXPECT_FALSE(readText(deep, error));
    EXPECT_NE(error.message.find("longer than 1024"), std::string::npos) << error.message;
}

/// An endless input: `head`, then `fill` for ever, or a failing read once `failAfter` bytes are out.
/// It counts the bytes it hands out, so a test sees how much a reader took.
class EndlessInput : public std::streambuf {
public:
    // With the default `failAfter` the stream in practice never fails, so a reader without limits
    // of its own would not stop.
    EndlessInput(std::string head, char fill, size_t failAfter = SIZE_MAX)
        : _head(std::move(head)), _fill(fill), _failAfter(failAfter) {}
    size_t served() const { return _served; }

protected:
    // The stream calls this when its buffer is used up. Each call hands out one chunk of either
    // head or fill, never a mix, so the first chunk may be short.
    int_type underflow() override {
        // The read functions of std::istream catch this and set badbit, which is how a reader can
        // tell a failure from the end of the input.
        if (_served >= _failAfter) throw std::ios_base::failure("the disk went away");
        // Cut to what is left before the failure, so that it falls on the exact byte. The check
        // above keeps the subtraction from wrapping and leaves at least one byte to serve.
        const size_t most = std::min(sizeof _chunk, _failAfter - _served);
        const size_t fromHead = _served < _head.size() ? std::min(_head.size() - _served, most) : 0;
        const size_t count = fromHead ? fromHead : most;
        if (fromHead) {
            std::copy_n(_head.data() + _served, fromHead, _chunk);
        } else {
            std::fill_n(_chunk, count, _fill);
        }
        _served += count;
        setg(_chunk, _chunk, _chunk + count);
        // The conversion keeps a byte such as 0xFF from being taken for the end-of-file value. The
        // byte stays unread in the buffer, as underflow requires.
        return traits_type::to_int_type(_chunk[0]);
    }

private:
    std::string _head;
    char _fill;
    size_t _failAfter;
    size_t _served = 0;
    char _chunk[4096];
};

TEST(ScriptReaderTest, LinesAreBoundedWhileTheyAreRead) {
    // A valid step padded with spaces to exactly `length` characters.
    const auto padded = [](size_t length) {
        std::string line = "{\"frame\":3,\"key\":\"back\"}";
        // `length` must not be below the 24 characters of the step, or the unsigned subtraction
        // wraps. For a length of 1024 it adds 1000 spaces, which count towards the limit although
        // they mean nothing in JSON.
        return line + std::string(length - line.size(), ' ');
    };
    const size_t limit = ScriptReader::MAX_LINE_BYTES;
    const struct {
        const char* name;
        std::string text;
        bool accepted;
    } cases[] = {
        {"a line at the limit", padded(limit) + "\n", true},
        {"a line at the limit, the file's last without its end", padded(limit), true},
        {"a line one over", padded(limit + 1) + "\n", false},
        {"a line one over, the file's last without its end", padded(limit + 1), false},
        {"a short line after a long one", padded(limit + 5) + "\n{\"frame\":4,\"key\":\"back\"}\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptError error;
        const auto steps = readText(c.text, error);
        EXPECT_EQ(steps.has_value(), c.accepted) << error.message;
        if (!c.accepted) {
            EXPECT_EQ(error.line, 1);
            EXPECT_EQ(error.message, "the line is longer than 1024 characters");
        }
    }

    // A line that never ends: refused after a few chunks, not read until memory runs out.
    EndlessInput endless("{\"frame\":1,\"key\":\"back\"}\n{\"frame\":", 'x');
    std::istream in(&endless);
    ScriptError error;
    EXPECT_FALSE(ScriptReader::read(in, error));
    EXPECT_EQ(error.line, 2);
    EXPECT_EQ(error.message, "the line is longer than 1024 characters");
    // Room for the head and three full chunks: 34 + 3 * 4096 = 12322 bytes. A fourth would make
    // 16418 and fail.
    EXPECT_LE(endless.served(), 16384u);

    // Nor endless empty lines.
    EndlessInput blank("", '\n');
    std::istream blankIn(&blank);
    EXPECT_FALSE(ScriptReader::read(blankIn, error));
    // Blank lines make no steps but count towards the line limit, so the first line past it is the
    // one refused.
    EXPECT_EQ(error.line, ScriptReader::MAX_LINES + 1);
}

TEST(ScriptReaderTest, AFailedReadIsAnErrorNotAScriptCutShort) {
    const std::string twoLines = "{\"frame\":1,\"key\":\"back\"}\n{\"frame\":2,\"key\":\"back\"}\n";
    const struct {
        const char* name;
        size_t failAfter;
        int line;
    } cases[] = {
        {"at once", 0, 1},
        {"after two lines", twoLines.size(), 3},
        {"inside the second line", twoLines.size() - 5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The newline fill is never reached, since no row fails later than the end of the head.
        EndlessInput input(twoLines, '\n', c.failAfter);
        std::istream in(&input);
        ScriptError error;
        // The complete lines before the failure are valid steps, yet they must not be returned: a
        // caller would take them for the whole script.
        EXPECT_FALSE(ScriptReader::read(in, error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.message.find("cannot read the script"), std::string::npos) << error.message;
    }
    // A real failing read: a folder opens as a file, and reading it fails.
    TempFolder folder;
    ScriptError error;
    EXPECT_FALSE(ScriptReader::readFile(folder.path().string(), error));
    // The wording after the colon is the system's own text for the error, so this line depends on
    // the platform.
    EXPECT_EQ(error.message, "cannot read the script: Is a directory");
}

TEST(ScriptReaderTest, AFileThatCannotBeOpenedIsAnErrorOfLineZero) {
    TempFolder folder;
    ScriptError error;
    EXPECT_FALSE(ScriptReader::readFile(folder.file("missing.jsonl"), error));
    // Lines count from 1, so 0 says that the fault lies in no line of the script.
    EXPECT_EQ(error.line, 0);
    EXPECT_NE(error.message.find("cannot open the script"), std::string::npos) << error.message;

    folder.write("empty.jsonl", "");
    const auto steps = ScriptReader::readFile(folder.file("empty.jsonl"), error);
    // An empty file is a valid script of no steps: the result has a value, and that value is an
    // empty list. A refusal would have no value at all.
    ASSERT_TRUE(steps);
    EXPECT_TRUE(steps->empty());
}

}  // namespace
