#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "Engine/User/UserInfo.h"
#include "Stage/base/Log.h"
#include "Stage/io/KeyValueStore.h"
#include "tests/Stage/io/TempFolder.h"

namespace {

// A child process saves the settings record over and over, switching the music between on (1) and
// off (-1) and the language with it, and is killed with SIGKILL at a random moment, a few hundred
// times. Each time the record the next run loads must be a whole one: the old value or the new,
// never a mix, a lost record or a broken store.
TEST(SettingsKillTest, AKilledSaveLeavesTheOldRecordOrTheNew) {
    TempFolder folder;
    const std::string path = folder.file("store.json");
    {
        stage::KeyValueStore store(path);
        auto user = UserInfo::create(&store);
        ASSERT_TRUE(user->saveUserData());
    }
    std::mt19937 random(20261223);
    constexpr int kKills = 300;
    int killedMidway = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each save logs the record; thousands of lines would say nothing.
            stage::Log::setLevel(stage::LogLevel::None);
            stage::KeyValueStore store(path);
            auto user = UserInfo::create(&store);
            user->setLocalData();
            for (;;) {
                user->enableMusic = user->enableMusic == 1 ? -1 : 1;
                user->languageGame = user->enableMusic == 1 ? 1 : 0;
                user->saveUserData();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 3000));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++killedMidway;

        stage::KeyValueStore store(path);
        ASSERT_TRUE(store.hasKey(UserInfo::storageKey())) << "kill " << kill << " lost the record";
        auto user = UserInfo::create(&store);
        user->setLocalData();
        // Music and language were always saved together, so a whole record pairs them.
        const bool on = user->enableMusic == 1 && user->languageGame == 1;
        const bool off = user->enableMusic == -1 && user->languageGame == 0;
        const bool untouched = user->enableMusic == 1 && user->languageGame == -1;
        ASSERT_TRUE(on || off || untouched) << "kill " << kill << " left " << user->toJson();
        ASSERT_FALSE(std::filesystem::exists(path + ".corrupt"))
            << "kill " << kill << " broke the store file";
    }
    EXPECT_EQ(killedMidway, kKills);
}

}  // namespace
