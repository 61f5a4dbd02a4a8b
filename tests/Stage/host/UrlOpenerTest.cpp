/*
 * Checks which URLs the process-wide opener passes to its handler and which it refuses itself. A
 * NullPlatform installs a recording handler for as long as it lives, so each test controls by
 * scope whether there is one. Accepted URLs show up in the recorder, refused ones in the captured
 * log.
 */
#include <gtest/gtest.h>

#include <string>

#include "Stage/core/NullPlatform.h"
#include "Stage/host/UrlOpener.h"
#include "Stage/host/UrlRecorder.h"
#include "tests/Stage/base/LogCapture.h"

namespace {

stage::UrlOpener& opener() {
    return stage::UrlOpener::instance();
}

TEST(UrlOpener, HandsTheUrlToTheHandlerAndReturnsItsAnswer) {
    stage::NullPlatform platform;
    stage::UrlRecorder& recorder = platform.urls();
    // The last two rows mark the edges: a space is fine after the scheme, and a scheme may contain
    // plus, dot and minus.
    const std::string urls[] = {
        "market://details?id=com.vantor",
        "https://example.com/store/apps/details?id=com.vantor",
        "market://search?q=falling blocks&c=apps",
        "a+b.c-d:anything",
    };
    for (const auto& url : urls) EXPECT_TRUE(opener().openURL(url)) << url;
    recorder.setResult(false);
    EXPECT_FALSE(opener().openURL(urls[0]));
    // The first URL appears again at the end: the handler received it even though it answered
    // false.
    EXPECT_EQ(recorder.urls(), (std::vector<std::string>{urls[0], urls[1], urls[2], urls[3], urls[0]}));
}

TEST(UrlOpener, RefusesAUrlWithAControlCharacterOrWithoutAScheme) {
    stage::NullPlatform platform;
    stage::UrlRecorder& recorder = platform.urls();
    // A scheme must start with a letter and hold no space. The row with a length of 27 needs it,
    // since the zero byte would otherwise end the string after 20 characters.
    const std::string urls[] = {
        "",
        "details?id=com.vantor",
        "://example.com",
        "-a:b",
        "1http://example.com",
        "ht tp://example.com",
        "https://example.com/\nforged log line",
        "https://example.com/\x7f",
        std::string("https://example.com/\0hidden", 27),
        "market://details?id=com.vantor\r",
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(testing::Message() << "URL of " << url.size() << " bytes");
        LogCapture log;
        EXPECT_FALSE(opener().openURL(url));
        ASSERT_EQ(log.lines().size(), 1u);
        // Where char is signed, bytes above 0x7f are negative, and the lower bound keeps them from
        // counting as control characters.
        for (const char c : log.lines()[0])
            EXPECT_FALSE((c >= 0 && c < 0x20) || c == 0x7f) << "raw control character in the log";
    }
    EXPECT_TRUE(recorder.urls().empty());
}

TEST(UrlOpener, WithoutAHandlerNothingOpens) {
    { stage::NullPlatform gone; }
    EXPECT_FALSE(opener().hasHandler()) << "uninstalling the platform removes its opener";
    LogCapture log;
    EXPECT_FALSE(opener().openURL("market://details?id=com.vantor"));
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
