/*
 * Checks a value type that carries nothing, one 32-bit integer, or a list of 32-bit or 64-bit
 * integers. The kind decides which read is allowed: payloadInt for one integer, payloadAt with the
 * matching element type for a list. Tests put arrays in, change the originals, and read the values
 * back from the payload and from copies of it. Reads that don't match the kind or pass the end
 * have an outcome that depends on NDEBUG.
 */
#include "Framework/Message/Payload.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace {

// Every value a payload holds, read by its kind the way a receiver does.
std::vector<int64_t> valuesOf(const Payload& payload) {
    std::vector<int64_t> values;
    // None has size 0, so the loop ends at once for it; one integer has size 1 and is read once.
    // Lists need their own element type, as the other one fails an assertion.
    for (size_t i = 0; i < payload.size(); ++i) {
        switch (payload.kind()) {
            case Payload::Kind::None:
                break;
            case Payload::Kind::Int32:
                values.push_back(payloadInt(payload));
                break;
            case Payload::Kind::Int32List:
                values.push_back(payloadAt<int32_t>(payload, i));
                break;
            case Payload::Kind::Int64List:
                values.push_back(payloadAt<int64_t>(payload, i));
                break;
        }
    }
    return values;
}

// What a poster does: the array lives in its own frame and is gone once it returns.
Payload postedFromAFrame() {
    int32_t dropped[3] = {269, 5, 1};
    Payload payload = borrowedArray(dropped);
    // Changed after the payload is made: one that only pointed at the array would show -1 in place
    // of 269 even if the old stack memory were still intact.
    dropped[0] = -1;
    return payload;
}

TEST(PayloadTest, EachKindHoldsItsValues) {
    // The 64-bit extremes would lose their value if a list passed through 32 bits anywhere.
    constexpr int64_t kBig = std::numeric_limits<int64_t>::max();
    constexpr int64_t kSmall = std::numeric_limits<int64_t>::min();
    const int32_t three[3] = {std::numeric_limits<int32_t>::min(), 0, 7};
    const int64_t four[4] = {2, kBig, 75, 15};
    // Longer than the values kept inline.
    const int64_t six[6] = {1, 2, 3, 4, kSmall, 6};
    const struct {
        const char* what;
        Payload payload;
        Payload::Kind kind;
        std::vector<int64_t> values;
    } cases[] = {
        {"none", Payload{}, Payload::Kind::None, {}},
        {"one int", intPayload(-42), Payload::Kind::Int32, {-42}},
        {"three int32_t", borrowedArray(three), Payload::Kind::Int32List, {three[0], 0, 7}},
        {"four int64_t", borrowedArray(four), Payload::Kind::Int64List, {2, kBig, 75, 15}},
        {"six int64_t", borrowedArray(six), Payload::Kind::Int64List, {1, 2, 3, 4, kSmall, 6}},
        {"no int32_t", Payload::ofList<int32_t>({}), Payload::Kind::Int32List, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.payload.kind(), c.kind) << c.what;
        EXPECT_EQ(c.payload.size(), c.values.size()) << c.what;
        EXPECT_EQ(valuesOf(c.payload), c.values) << c.what;
        // empty() goes by the kind and size() by the count, so the list without elements has size
        // 0 and is still not empty.
        EXPECT_EQ(c.payload.empty(), c.kind == Payload::Kind::None) << c.what;
        EXPECT_EQ(static_cast<bool>(c.payload), c.kind != Payload::Kind::None)
            << c.what << ": an empty list is still a value";
        const Payload copy = c.payload;
        EXPECT_EQ(copy, c.payload) << c.what;
        EXPECT_EQ(valuesOf(copy), c.values) << c.what;
    }
}

TEST(PayloadTest, ArrayIsCopiedSoThePayloadOutlivesThePostersFrame) {
    const Payload kept = postedFromAFrame();
    EXPECT_EQ(valuesOf(kept), (std::vector<int64_t>{269, 5, 1}));

    int64_t values[6] = {1, 2, 3, 4, 5, 6};
    const Payload spilled = borrowedArray(values);
    const Payload copy = spilled;
    // Both payloads were filled before this write, so neither may see 60. Six values exceed the
    // inline space, so this also covers the storage used for longer lists.
    values[5] = 60;
    EXPECT_EQ(payloadAt<int64_t>(spilled, 5), 6);
    EXPECT_EQ(payloadAt<int64_t>(copy, 5), 6);
}

TEST(PayloadTest, OneIntReadsItsFallbackOnlyWhenEmpty) {
    EXPECT_EQ(payloadInt(Payload{}), 0);
    EXPECT_EQ(payloadInt(Payload{}, 9), 9);
    EXPECT_EQ(payloadInt(intPayload(0), 9), 0) << "a zero is a value, not a missing one";
}

TEST(PayloadTest, EqualityNeedsTheSameKindAndValues) {
    const int32_t one32[1] = {1};
    const int64_t one64[1] = {1};
    const int64_t two64[2] = {1, 2};
    const int64_t other64[2] = {1, 3};
    EXPECT_EQ(Payload{}, Payload{});
    EXPECT_EQ(intPayload(3), intPayload(3));
    EXPECT_NE(intPayload(3), intPayload(4));
    EXPECT_NE(intPayload(1), borrowedArray(one32)) << "one int is not a list of one";
    EXPECT_NE(borrowedArray(one32), borrowedArray(one64));
    // The shorter list is the start of the longer one, so comparing only the common part would
    // call them equal.
    EXPECT_NE(borrowedArray(one64), borrowedArray(two64));
    EXPECT_NE(borrowedArray(two64), borrowedArray(other64));
    EXPECT_NE(Payload{}, intPayload(0));
}

TEST(PayloadDeathTest, ReadingTheWrongKindNamesTheRightRead) {
    const int32_t three[3] = {1, 2, 3};
    const int64_t four[4] = {1, 2, 3, 4};
    const struct {
        const char* what;
        // Wrapped in a function so that the read happens inside EXPECT_DEATH, in a child process;
        // made while the table is built, it would end the test program itself.
        std::function<int64_t()> read;
        const char* fix;
    } cases[] = {
        {"one int of a list", [&] { return payloadInt(borrowedArray(three)); }, "read a list by payloadAt"},
        {"int32_t list of one int", [] { return payloadAt<int32_t>(intPayload(5), 0); },
         "read one int by payloadInt"},
        {"int32_t list of int64_t", [&] { return payloadAt<int32_t>(borrowedArray(four), 0); },
         "int64_t values by payloadAt<int64_t>"},
        {"int64_t list of int32_t", [&] { return payloadAt<int64_t>(borrowedArray(three), 0); },
         "int32_t values by payloadAt<int32_t>"},
        {"int64_t list of none", [] { return payloadAt<int64_t>(Payload{}, 0); },
         "read one int by payloadInt"},
        {"past the end", [&] { return payloadAt<int32_t>(borrowedArray(three), 3); }, "check payload.size"},
    };
    for (const auto& c : cases) {
#ifdef NDEBUG
        EXPECT_EQ(c.read(), 0) << c.what << ": without asserts a wrong read gives 0";
#else
        // The expected text is a regular expression matched against what the dying process writes
        // to stderr, so the dot in payload.size matches any character.
        EXPECT_DEATH(c.read(), c.fix) << c.what;
#endif
    }
}

}  // namespace
