/*
 * Checks how PlatformUtils turns the answers of the host bridge, and the results of opening URLs,
 * into its own return values. A test registers lambdas on the bridge as host methods, or fills a
 * list of opener results, then calls PlatformUtils and compares what comes back and which URLs
 * were tried. The bridge is a single instance for the process, so the fixture unregisters the
 * methods both before and after each test. The desktop test also changes LC_ALL and has to put it
 * back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Platforms/PlatformUtils.h"
#include "Stage/core/NullPlatform.h"
#include "Stage/host/DesktopHostMethods.h"
#include "Stage/host/HostBridge.h"
#include "Stage/host/UrlOpener.h"
#include "tests/Stage/base/LogCapture.h"

namespace {

// Registering, unregistering and the calls inside PlatformUtils must agree on this name, or a
// registered answer is not found.
constexpr const char* kClass = PlatformUtils::kClassName;

/// The bridge with nothing registered, and a URL opener that answers from a list (true once the
/// list runs out) and keeps every URL it was handed.
class PlatformUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearBridge();
        stage::Platform parts;
        parts.urlOpener = [this](const std::string& url) {
            // Recorded before the answer is chosen, so refused URLs are listed too, in the order
            // they were tried.
            opened.push_back(url);
            if (answers.empty()) return true;
            const bool answer = answers.front();
            answers.pop_front();
            return answer;
        };
        platform_ = std::make_unique<stage::NullPlatform>(std::move(parts));
    }
    void TearDown() override {
        clearBridge();
        // platform_ is declared first and would be destroyed last, after the two containers its
        // opener uses through this. Resetting it here ends it while they still exist.
        platform_.reset();
    }

    // A method is identified by class, name and JNI signature together: the first group returns a
    // string, the second an int, and isInstalledApp takes a string and returns a boolean. A test
    // that registers a further method has to add it here, or its answer stays for the tests that
    // follow.
    static void clearBridge() {
        auto& bridge = stage::HostBridge::instance();
        for (const char* method :
             {"getSystemLanguage", "getPackageName", "getAppVersionName", "getDeviceID", "getOSVersion"})
            bridge.unregisterStaticMethod(kClass, method, "()Ljava/lang/String;");
        for (const char* method : {"getAppVersionCode", "checkAppVersion", "getNetworkConnection"})
            bridge.unregisterStaticMethod(kClass, method, "()I");
        bridge.unregisterStaticMethod(kClass, "isInstalledApp", "(Ljava/lang/String;)Z");
    }
    // The lambda copies the locale, since it runs after this function has returned.
    static void answerLocale(const std::string& locale) {
        stage::HostBridge::instance().registerStaticMethod(
            kClass, "getSystemLanguage", "()Ljava/lang/String;",
            [locale](const stage::HostBridge::Arguments&) { return stage::HostValue(locale); });
    }

    std::unique_ptr<stage::NullPlatform> platform_;
    std::deque<bool> answers;
    std::vector<std::string> opened;
};

TEST_F(PlatformUtilsTest, WhatThePlatformCannotAnswerFallsBackOnTheDefaults) {
    EXPECT_EQ(PlatformUtils::getSystemLanguage(), 1);
    EXPECT_EQ(PlatformUtils::getPackageName(), "");
    EXPECT_EQ(PlatformUtils::getAppVersionCode(), 0);
    EXPECT_EQ(PlatformUtils::checkAppVersion(), 0);
    EXPECT_EQ(PlatformUtils::getDeviceId(), "");
    EXPECT_EQ(PlatformUtils::getOSVersion(), "");
    // -1 is the result with no method registered, and it still counts as connected; the next test
    // shows that 0 does not.
    EXPECT_EQ(PlatformUtils::getNetworkConnect(), -1);
    EXPECT_TRUE(PlatformUtils::isNetworkConnection());
    EXPECT_FALSE(PlatformUtils::isInstallApp("com.other.app"));
    LogCapture log(stage::LogLevel::Info);
    EXPECT_EQ(PlatformUtils::getAppVersionName(), "");
    EXPECT_EQ(log.countContaining("version app "), 1);
    PlatformUtils::openAnotherApp("com.other.app");
    PlatformUtils::linkFromAnApp("com.other.app");
    EXPECT_EQ(log.countContaining("calfunc linkApp"), 1);
}

TEST_F(PlatformUtilsTest, WhatThePlatformAnswersComesThrough) {
    auto& bridge = stage::HostBridge::instance();
    // The isInstalledApp lambda refers to this local and stays registered until TearDown. That
    // works because nothing calls the method between the end of this body and the unregistering.
    std::vector<std::string> asked;
    bridge.registerStaticMethod(kClass, "getNetworkConnection", "()I",
                                [](const stage::HostBridge::Arguments&) { return stage::HostValue(0); });
    bridge.registerStaticMethod(kClass, "getAppVersionCode", "()I",
                                [](const stage::HostBridge::Arguments&) { return stage::HostValue(42); });
    bridge.registerStaticMethod(kClass, "isInstalledApp", "(Ljava/lang/String;)Z",
                                [&](const stage::HostBridge::Arguments& arguments) {
                                    asked.push_back(arguments.at(0));
                                    return stage::HostValue(true);
                                });
    EXPECT_EQ(PlatformUtils::getNetworkConnect(), 0);
    EXPECT_FALSE(PlatformUtils::isNetworkConnection());
    EXPECT_EQ(PlatformUtils::getAppVersionCode(), 42);
    EXPECT_TRUE(PlatformUtils::isInstallApp("com.other.app"));
    // One entry means the host was asked once, with the package name unchanged.
    EXPECT_EQ(asked, std::vector<std::string>{"com.other.app"});
}

TEST_F(PlatformUtilsTest, OnlyTheExactLocaleViVnIsVietnamese) {
    // The whole string has to match: a shorter "vi_V", a longer "vi_VNx" and even an encoding
    // suffix give 1.
    const struct {
        const char* locale;
        int language;
    } cases[] = {{"vi_VN", 0},       {"vi", 1},    {"vi_V", 1}, {"vi_VNx", 1},
                 {"vi_VN.UTF-8", 1}, {"en_US", 1}, {"", 1}};
    for (const auto& c : cases) {
        // Nothing is unregistered between rows, so a new registration must replace the old one;
        // otherwise the 0 of the first row would come back for "vi".
        answerLocale(c.locale);
        EXPECT_EQ(PlatformUtils::getSystemLanguage(), c.language) << '"' << c.locale << '"';
    }
}

TEST_F(PlatformUtilsTest, TheDesktopAnswersTheLanguageFromTheUsersLocale) {
    const char* saved = std::getenv("LC_ALL");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::optional<std::string> before = saved ? std::optional<std::string>(saved) : std::nullopt;
    stage::registerDesktopHostMethods(stage::HostBridge::instance(), kClass);
    const struct {
        const char* locale;
        // Here "vi_VN.UTF-8" gives 0 although the test above gets 1 for the same string from the
        // bridge, so the desktop method must answer without the encoding.
        int language;
    } cases[] = {{"vi_VN.UTF-8", 0}, {"vi_VN", 0}, {"en_GB.UTF-8", 1}, {"C", 1}};
    for (const auto& c : cases) {
        ::setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(PlatformUtils::getSystemLanguage(), c.language) << c.locale;
    }
    // An unset variable and an empty one are different states, hence the optional. The checks in
    // the loop are not fatal, so this restoring is reached even when one fails.
    if (before) {
        ::setenv("LC_ALL", before->c_str(), 1);
    } else {
        ::unsetenv("LC_ALL");
    }
    EXPECT_FALSE(PlatformUtils::getOSVersion().empty());
}

TEST_F(PlatformUtilsTest, RateAppTriesTheWebPageOnlyWhenTheStoreAppFails) {
    const std::string market = "market://details?id=com.studio.vantor";
    const std::string web = "https://play.google.com/store/apps/details?id=com.studio.vantor";
    // The answers are used up one for each URL: with {false, true} the market link is refused, the
    // web page opens and the result is true. When the first succeeds, the web page must not be
    // tried.
    const struct {
        std::deque<bool> answers;
        bool result;
        std::vector<std::string> opened;
    } cases[] = {
        {{true}, true, {market}},
        {{false, true}, true, {market, web}},
        {{false, false}, false, {market, web}},
    };
    for (const auto& c : cases) {
        answers = c.answers;
        opened.clear();
        EXPECT_EQ(PlatformUtils::rateApp("com.studio.vantor"), c.result);
        EXPECT_EQ(opened, c.opened);
    }

    // Without a package there is no page to open.
    opened.clear();
    LogCapture log(stage::LogLevel::Error);
    EXPECT_FALSE(PlatformUtils::rateApp(""));
    EXPECT_TRUE(opened.empty());
    // The single error line names the setting that supplies the package.
    EXPECT_EQ(log.countContaining("VANTOR_STORE_PACKAGE"), 1);
}

TEST_F(PlatformUtilsTest, SearchAppEncodesTheQueryAndFallsBackInOrder) {
    // Each reserved character of the query is escaped, and đ becomes its two UTF-8 bytes, C4 91.
    // The "c=" inside the query turns into "c%3D", so only the plain "&c=apps" at the end acts as
    // a parameter.
    const std::string q = "falling%20blocks%20%26%20more%3Fc%3Dx%23%2F%C4%91&c=apps";
    const std::vector<std::string> all = {"https://play.google.com/store/search?q=" + q,
                                          "market://search?q=" + q,
                                          "https://market.android.com/search?q=" + q};
    // With 0 failing, one URL is opened; with 1, two; with 2, all three. With 3 there is no
    // further URL to try, so the list stays at three and the result turns false.
    for (size_t failing = 0; failing <= all.size(); ++failing) {
        answers.assign(failing, false);
        opened.clear();
        EXPECT_EQ(PlatformUtils::searchApp("falling blocks & more?c=x#/đ"), failing < all.size());
        const std::vector<std::string> expected(all.begin(), all.begin() + std::min(failing + 1, all.size()));
        EXPECT_EQ(opened, expected) << failing << " failing";
    }
}

}  // namespace
