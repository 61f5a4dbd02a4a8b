/*
 * Checks a JSON parse wrapper that returns an optional error text and fills a rapidjson document.
 * Generated texts probe the nesting limit from both sides, fixed ones cover malformed and empty
 * input, and a last test reads values back from a parsed document.
 */
#include "Stage/io/JsonParse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using stage::kJsonMaxDepth;

// Depth 2 gives "[[]]", which is valid JSON with nothing inside the innermost array.
std::string nestedArrays(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

std::string nestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"a":)";
    // Unlike an array, an object member needs a value, so the innermost one gets a 1. Depth 2
    // gives {"a":{"a":1}}.
    text += "1";
    return text + std::string(depth, '}');
}

TEST(JsonParse, NestingUpToTheBoundParsesAndDeeperIsRefusedWhereItStarts) {
    const struct {
        const char* what;
        // In the array one level too deep, the 129th bracket sits at index 128 and the reported
        // offset 129 is just past it. The unclosed text must stop at the same place, which shows
        // that its remaining brackets are not descended into. In the malformed object, offset 8 is
        // the closing brace after the comma.
        std::string text;
        const char* expected;  // nullptr: parses
    } cases[] = {
        {"arrays at the bound", nestedArrays(kJsonMaxDepth), nullptr},
        {"objects at the bound", nestedObjects(kJsonMaxDepth), nullptr},
        {"arrays one deeper", nestedArrays(kJsonMaxDepth + 1), "nested deeper than 128 levels at byte offset 129"},
        {"objects one deeper", nestedObjects(kJsonMaxDepth + 1), "nested deeper than 128 levels"},
        {"200,000 unclosed", std::string(200000, '['), "nested deeper than 128 levels at byte offset 129"},
        {"bad JSON", R"({"a": 1,})", "not valid JSON at byte offset 8: Missing a name for object member."},
        {"empty", "", "not valid JSON at byte offset 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rapidjson::Document document;
        const auto error = stage::parseJson(c.text, document);
        if (!c.expected) {
            // An empty result means success. The message is only evaluated when the check fails,
            // so the error is dereferenced only when there is one.
            EXPECT_FALSE(error) << *error;
            EXPECT_TRUE(document.IsArray() || document.IsObject());
        } else {
            // This must be an ASSERT, since the next line dereferences the error.
            ASSERT_TRUE(error);
            // A substring match lets a case pin down only part of the message, as the deep objects
            // do by leaving out the offset.
            EXPECT_NE(error->find(c.expected), std::string::npos) << *error;
        }
    }
}

TEST(JsonParse, KeepsTheValuesOfADocumentThatParses) {
    rapidjson::Document document;
    ASSERT_FALSE(stage::parseJson(R"({"name": "bar", "list": [1, 2.5, true, null], "big": 4294967296})", document));
    EXPECT_STREQ(document["name"].GetString(), "bar");
    EXPECT_EQ(document["list"].Size(), 4u);
    EXPECT_DOUBLE_EQ(document["list"][1].GetDouble(), 2.5);
    EXPECT_TRUE(document["list"][3].IsNull());
    // The number is 2 to the power of 32, one more than an unsigned 32-bit integer can hold, so it
    // would not survive a narrower type.
    EXPECT_EQ(document["big"].GetInt64(), 4294967296);
}

}  // namespace
