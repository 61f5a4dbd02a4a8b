#include <gtest/gtest.h>

#include <sstream>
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
    ASSERT_EQ(steps->size(), 9u);
    EXPECT_EQ((*steps)[7].kind, ScriptStep::Kind::TimeStep);
    EXPECT_EQ((*steps)[7].stepNanos, 16500000);
    EXPECT_EQ((*steps)[8].phase, ScriptStep::Phase::Cancelled);
    EXPECT_EQ((*steps)[8].finger, 2);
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
    const std::string deepObject = "{\"a\":" + std::string(900, '{');
    ScriptError error;
    EXPECT_FALSE(readText(deepObject, error));
    EXPECT_NE(error.message.find("nested"), std::string::npos) << error.message;
    EXPECT_FALSE(readText(deep, error));
    EXPECT_NE(error.message.find("longer than 1024"), std::string::npos) << error.message;
}

TEST(ScriptReaderTest, AFileThatCannotBeOpenedIsAnErrorOfLineZero) {
    TempFolder folder;
    ScriptError error;
    EXPECT_FALSE(ScriptReader::readFile(folder.file("missing.jsonl"), error));
    EXPECT_EQ(error.line, 0);
    EXPECT_NE(error.message.find("cannot open the script"), std::string::npos) << error.message;

    folder.write("empty.jsonl", "");
    const auto steps = ScriptReader::readFile(folder.file("empty.jsonl"), error);
    ASSERT_TRUE(steps);
    EXPECT_TRUE(steps->empty());
}

}  // namespace
