#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/Stage/backend/sdl/ExternalTool.h"
#include "tests/Stage/io/TempFolder.h"
#include "tests/app/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

/// The full path of `program` on PATH; empty when it is not there.
std::string toolPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0)
            return folder + "/" + program;
    }
    return {};
}

/// The headless game, one scripted game long, keeping its data in `dataDir`.
ChildRun gameRun(const TempFolder& folder, const std::string& dataDir) {
    ChildRun run;
    run.args = {VANTOR_PROGRAM,
                "--headless",
                "--no-render",
                "--script",
                VANTOR_EXAMPLES_DIR "/two-rows-by-touch.jsonl",
                "--pieces",
                std::string(19, 'O'),
                "--data-dir",
                dataDir,
                "--trace",
                folder.file("trace.jsonl")};
    run.environment = {"VANTOR_LOG=warning"};
    run.errPath = folder.file("err.txt");
    return run;
}

/// A data folder made unusable one way. Root ignores permission bits, so most ways do not use
/// them: a file in the folder's place, a folder in the store's, immutable files (chattr), a
/// read-only mount in a mount namespace of the run's own.
struct Fault {
    const char* name;
    /// Makes the fault in `folder`; the data folder to give the game goes to `dataDir`, the file
    /// the run must leave as it is to `kept`, its bytes to `bytes`. A reason when this system
    /// cannot make it.
    std::function<std::string(TempFolder& folder, std::string& dataDir, std::string& kept,
                              std::string& bytes)>
        make;
    /// A part of the one line that says what happened.
    const char* line;
    /// Runs the game inside a mount namespace where `dataDir` is mounted read-only.
    bool readOnlyMount = false;
};

class DataFolderFaultsTest : public ::testing::Test {
protected:
    /// A store the game wrote on a run of its own (the settings record and its best score of
    /// 10300), with the score put down to 100: the game's 10300 must be saved, and cannot be.
    static std::string savedStore() {
        TempFolder folder;
        const ChildEnd end = runChild(gameRun(folder, folder.file("data")));
        EXPECT_TRUE(end.exited() && end.status == 0) << end.describe();
        std::string store = TempFolder::read(folder.file("data/store.json"));
        const std::string best = "\"best_score_vantor\":\"10300\"";
        const size_t at = store.find(best);
        EXPECT_NE(at, std::string::npos) << store;
        if (at != std::string::npos) store.replace(at, best.size(), "\"best_score_vantor\":\"100\"");
        return store;
    }

    /// Sets the immutable attribute of `path`; a reason when this system cannot.
    static std::string makeImmutable(const std::string& path) {
        if (!hasTool("chattr")) return "chattr is not installed";
        if (runTool({"chattr", "+i", path}) != 0) return "this file system does not take chattr +i";
        return {};
    }
    static void makeMutable(const std::string& path) {
        std::error_code error;
        if (hasTool("chattr") && fs::exists(path, error)) runTool({"chattr", "-i", path});
    }
};

TEST_F(DataFolderFaultsTest, TheGameRunsOnItsSettingsInMemoryAndLeavesTheFilesAsTheyAre) {
    const std::string store = savedStore();
    ASSERT_FALSE(HasFailure());
    const auto withStore = [&](TempFolder& folder, std::string& dataDir, std::string& kept,
                               std::string& bytes) {
        folder.write("data/store.json", store);
        dataDir = folder.file("data");
        kept = folder.file("data/store.json");
        bytes = store;
    };
    std::vector<Fault> faults = {
        {"a file where the folder should be",
         [](TempFolder& folder, std::string& dataDir, std::string& kept, std::string& bytes) {
             folder.write("data", bytes = "not a folder");
             dataDir = kept = folder.file("data");
             return std::string();
         },
         "cannot create the data folder"},
        {"the folder below a file",
         [](TempFolder& folder, std::string& dataDir, std::string& kept, std::string& bytes) {
             folder.write("blocker", bytes = "not a folder");
             dataDir = folder.file("blocker/data");
             kept = folder.file("blocker");
             return std::string();
         },
         "cannot create the data folder"},
        {"a folder where the store should be",
         [](TempFolder& folder, std::string& dataDir, std::string& kept, std::string& bytes) {
             folder.write("data/store.json/inside", bytes = "left alone");
             dataDir = folder.file("data");
             kept = folder.file("data/store.json/inside");
             return std::string();
         },
         "exists but cannot be read"},
        {"an immutable store",
         [&](TempFolder& folder, std::string& dataDir, std::string& kept, std::string& bytes) {
             withStore(folder, dataDir, kept, bytes);
             return makeImmutable(kept);
         },
         "not saved, and this run keeps its values in memory"},
        {"an immutable folder",
         [&](TempFolder& folder, std::string& dataDir, std::string& kept, std::string& bytes) {
             withStore(folder, dataDir, kept, bytes);
             return makeImmutable(dataDir);
         },
         "not saved, and this run keeps its values in memory"},
        {"a read-only mount",
         [&](TempFolder& folder, std::string& dataDir, std::string& kept, std::string& bytes) {
             withStore(folder, dataDir, kept, bytes);
             if (toolPath("unshare").empty() || toolPath("mount").empty())
                 return std::string("no unshare or mount");
             if (runTool({"unshare", "--mount", "true"}) != 0)
                 return std::string("no mount namespaces allowed here");
             return std::string();
         },
         "not saved, and this run keeps its values in memory", true},
    };
    // Permission bits hold only for other users than root.
    if (::geteuid() != 0) {
        for (const mode_t mode : {mode_t{0555}, mode_t{0}}) {
            faults.push_back(
                {mode ? "a folder without write permission" : "a folder without any permission",
                 [&, mode](TempFolder& folder, std::string& dataDir, std::string& kept, std::string& bytes) {
                     withStore(folder, dataDir, kept, bytes);
                     ::chmod(dataDir.c_str(), mode);
                     return std::string();
                 },
                 "not saved, and this run keeps its values in memory"});
        }
    }

    struct Case {
        const Fault* fault;
        std::unique_ptr<TempFolder> folder;
        std::string dataDir, kept, keptBytes;
    };
    std::vector<Case> cases;
    std::vector<ChildRun> runs;
    for (const Fault& fault : faults) {
        Case c{&fault, std::make_unique<TempFolder>(), "", "", ""};
        const std::string skip = fault.make(*c.folder, c.dataDir, c.kept, c.keptBytes);
        if (!skip.empty()) {
            std::cout << "skipped \"" << fault.name << "\": " << skip << std::endl;
            continue;
        }
        ChildRun run = gameRun(*c.folder, c.dataDir);
        if (fault.readOnlyMount) {
            // The mount lives and dies with the run's own namespace; nothing outside sees it.
            std::vector<std::string> inside = {
                toolPath("unshare"),
                "--mount",
                "--propagation",
                "private",
                "sh",
                "-c",
                "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" || exit 77;"
                " shift; exec \"$@\"",
                "sh",
                c.dataDir};
            inside.insert(inside.end(), run.args.begin(), run.args.end());
            run.args = inside;
        }
        runs.push_back(run);
        cases.push_back(std::move(c));
    }
    const std::vector<ChildEnd> ends = runChildren(runs, 4);
    // Let the folders go again, before any check can stop the test.
    for (Case& c : cases) {
        makeMutable(c.kept);
        makeMutable(c.dataDir);
        ::chmod(c.dataDir.c_str(), 0755);
    }

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.fault->name);
        const std::string err = TempFolder::read(c.folder->file("err.txt"));
        if (c.fault->readOnlyMount && ends[i].status == 77) {
            std::cout << "skipped \"" << c.fault->name << "\": cannot mount read-only here" << std::endl;
            continue;
        }
        EXPECT_TRUE(ends[i].exited() && ends[i].status == 0) << ends[i].describe() << "\n" << err;
        // The game was played to its end.
        EXPECT_NE(TempFolder::read(c.folder->file("trace.jsonl")).find("{\"final\":"), std::string::npos)
            << err;
        // One line about the data folder, and it says what happens.
        std::vector<std::string> lines;
        std::istringstream in(err);
        for (std::string line; std::getline(in, line);) {
            if (line.find(c.dataDir) != std::string::npos) lines.push_back(line);
        }
        EXPECT_EQ(lines.size(), 1u) << err;
        for (const std::string& line : lines) EXPECT_NE(line.find(c.fault->line), std::string::npos) << line;
        // What was there is still there, byte for byte, and nothing was moved aside.
        EXPECT_TRUE(fs::exists(c.kept));
        EXPECT_EQ(TempFolder::read(c.kept), c.keptBytes);
        for (const auto& entry : fs::recursive_directory_iterator(c.folder->path())) {
            EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos) << entry.path();
            EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
        }
    }
}

}  // namespace
