/*
 * Exercises the table through which the game calls host methods by class, name and signature. A
 * test registers callables, calls them through the typed call functions and compares the answers;
 * a key that is not registered gives an empty optional, or false for a void call. The last test
 * fills the table with the desktop's own methods and steers them through environment variables.
 * The bridge is shared by the whole process, so each test must take out what it put in.
 */
#include "Stage/host/HostBridge.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Stage/host/DesktopHostMethods.h"

namespace {

const std::string kClass = "com/platforms/PlatformUtils";

/// The process-wide bridge, with whatever a test registered taken out again.
class HostBridgeTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Some registered methods capture a test's locals by reference, so leaving them in the
        // bridge would let a later test call into dead variables.
        for (const auto& [name, signature] : registered_)
            bridge().unregisterStaticMethod(kClass, name, signature);
    }

    static stage::HostBridge& bridge() { return stage::HostBridge::instance(); }

    void registerMethod(const std::string& name, const std::string& signature,
                        stage::HostBridge::Method method) {
        bridge().registerStaticMethod(kClass, name, signature, std::move(method));
        // The class is the same for all of them, so name and signature are enough to find the
        // entry again.
        registered_.emplace_back(name, signature);
    }

private:
    std::vector<std::pair<std::string, std::string>> registered_;
};

TEST_F(HostBridgeTest, AMissingMethodAnswersNothingSoTheCallerKeepsItsDefault) {
    // This one entry differs from the calls below in one part of the key at a time, so each miss
    // is down to that part.
    registerMethod("getNetworkConnection", "()I", [](const auto&) { return stage::HostValue(2); });
    // Each part of the key matters: another class, name or signature is another method.
    EXPECT_EQ(bridge().callStaticInt("com/platforms/Other", "getNetworkConnection", "()I"), std::nullopt);
    EXPECT_EQ(bridge().callStaticInt(kClass, "getAppVersionCode", "()I"), std::nullopt);
    EXPECT_EQ(bridge().callStaticString(kClass, "getNetworkConnection", "()Ljava/lang/String;"),
              std::nullopt);
    EXPECT_EQ(bridge().callStaticBool(kClass, "isInstalledApp", "(Ljava/lang/String;)Z", {"com.example"}),
              std::nullopt);
    EXPECT_FALSE(bridge().callStaticVoid(kClass, "openAnotherApp", "(Ljava/lang/String;)V", {"com.example"}));
    // The full key does find the method, which rules out an empty table as the reason for the
    // misses above.
    EXPECT_EQ(bridge().callStaticInt(kClass, "getNetworkConnection", "()I"), 2);
}

TEST_F(HostBridgeTest, ARegisteredMethodAnswersWithItsArguments) {
    std::vector<std::string> opened;
    registerMethod("getPackageName", "()Ljava/lang/String;",
                   [](const auto&) { return stage::HostValue("com.vantor"); });
    registerMethod("checkAppVersion", "()I", [](const auto&) { return stage::HostValue(-3); });
    registerMethod("isInstalledApp", "(Ljava/lang/String;)Z", [](const auto& arguments) {
        return stage::HostValue(arguments.at(0) == "com.installed");
    });
    registerMethod("openAnotherApp", "(Ljava/lang/String;)V", [&](const auto& arguments) {
        opened.push_back(arguments.at(0));
        // A void method still has to return a value object, and an empty one stands for no result.
        return stage::HostValue();
    });

    EXPECT_EQ(bridge().callStaticString(kClass, "getPackageName", "()Ljava/lang/String;"), "com.vantor");
    EXPECT_EQ(bridge().callStaticInt(kClass, "checkAppVersion", "()I"), -3);
    EXPECT_EQ(bridge().callStaticBool(kClass, "isInstalledApp", "(Ljava/lang/String;)Z", {"com.installed"}),
              true);
    EXPECT_EQ(bridge().callStaticBool(kClass, "isInstalledApp", "(Ljava/lang/String;)Z", {"com.other"}),
              false);
    // For a void call, true means that a method was found and run; it carries no answer from the
    // method.
    EXPECT_TRUE(bridge().callStaticVoid(kClass, "openAnotherApp", "(Ljava/lang/String;)V", {"com.other"}));
    EXPECT_EQ(opened, std::vector<std::string>{"com.other"});

    // The fixture will unregister this entry a second time, so removing an absent method must be
    // harmless.
    bridge().unregisterStaticMethod(kClass, "checkAppVersion", "()I");
    EXPECT_EQ(bridge().callStaticInt(kClass, "checkAppVersion", "()I"), std::nullopt);
}

TEST_F(HostBridgeTest, CallsThatDoNotFitTheSignatureAreProgrammingErrors) {
    registerMethod("getAppVersionCode", "()I", [](const auto&) { return stage::HostValue(7); });
    // The signature promises a string but the method returns a number; registering it is accepted
    // and the mismatch shows up at the call.
    registerMethod("getDeviceID", "()Ljava/lang/String;", [](const auto&) { return stage::HostValue(7); });
    // In a debug build the statement must end the process with a message matching the text; with
    // NDEBUG defined it simply runs. Here the caller asks for a string while the signature says
    // int.
    EXPECT_DEBUG_DEATH(bridge().callStaticString(kClass, "getAppVersionCode", "()I"), "result type");
    // The signature takes no parameters, so one argument is one too many.
    EXPECT_DEBUG_DEATH(bridge().callStaticInt(kClass, "getAppVersionCode", "()I", {"extra"}), "one string");
    EXPECT_DEBUG_DEATH(bridge().callStaticString(kClass, "getDeviceID", "()Ljava/lang/String;"),
                       "must return");
    // Arguments travel as strings, so an int parameter is turned down at registration, before any
    // call.
    EXPECT_DEBUG_DEATH(bridge().registerStaticMethod(kClass, "setLevel", "(I)V",
                                                     [](const auto&) { return stage::HostValue(); }),
                       "string parameters");
}

/// Sets or unsets an environment variable for one scope and puts the old value back after.
class ScopedVariable {
public:
    // Keeps the pointer to the name, not a copy, so the name must outlive the object; the string
    // literals used below do.
    ScopedVariable(const char* name, const char* value) : _name(name) {
        // The old value is copied at once, because the pointer from getenv may become invalid when
        // the variable is changed.
        if (const char* old = std::getenv(name)) _old = old;
        // A null value removes the variable, which is a different case from setting it to an empty
        // string.
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedVariable() { _old ? setenv(_name, _old->c_str(), 1) : unsetenv(_name); }
    // A copy would put the old value back a second time, at the wrong moment.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

TEST_F(HostBridgeTest, TheDesktopAnswersTheSystemLanguageFromTheLocale) {
    stage::registerDesktopHostMethods(bridge(), kClass);
    // The first variable that is set and not empty wins, in the order LC_ALL, LC_MESSAGES, LANG.
    // Its text is cut at the dot or the at sign, so "vi_VN.UTF-8" and "vi_VN@latin" both give
    // "vi_VN". With nothing to go by the answer is "C".
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
    } cases[] = {
        {nullptr, nullptr, "vi_VN.UTF-8", "vi_VN"},
        {"", "", "vi_VN@latin", "vi_VN"},
        {"en_GB.UTF-8", "vi_VN.UTF-8", "vi_VN.UTF-8", "en_GB"},
        {nullptr, "vi_VN", "en_US.UTF-8", "vi_VN"},
        {nullptr, nullptr, "vi", "vi"},
        {"", "", "", "C"},
        {nullptr, nullptr, nullptr, "C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)")
                                        << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "(unset)")
                                        << " LANG=" << (c.lang ? c.lang : "(unset)"));
        // All three are set in every round, so the machine's own locale cannot leak in; they are
        // restored at the end of the round.
        ScopedVariable lcAll("LC_ALL", c.lcAll);
        ScopedVariable lcMessages("LC_MESSAGES", c.lcMessages);
        ScopedVariable lang("LANG", c.lang);
        EXPECT_EQ(bridge().callStaticString(kClass, "getSystemLanguage", "()Ljava/lang/String;"), c.language);
    }
    const auto version = bridge().callStaticString(kClass, "getOSVersion", "()Ljava/lang/String;");
    ASSERT_TRUE(version.has_value());
    // The text depends on the machine running the test, so only its presence can be checked.
    EXPECT_FALSE(version->empty());
    // What a desktop cannot know stays missing.
    EXPECT_EQ(bridge().callStaticString(kClass, "getDeviceID", "()Ljava/lang/String;"), std::nullopt);

    // These were registered directly on the bridge, not through the fixture's helper, so its
    // teardown does not know about them.
    bridge().unregisterStaticMethod(kClass, "getSystemLanguage", "()Ljava/lang/String;");
    bridge().unregisterStaticMethod(kClass, "getOSVersion", "()Ljava/lang/String;");
}

}  // namespace
