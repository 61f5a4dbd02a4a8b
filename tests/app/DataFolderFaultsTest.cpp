#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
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

const std::string kBestScore = "\"best_score_vantor\":\"10300\"";

/// The headless game, one scripted game long (its best score: 10300), keeping its data in
/// `dataDir` (none: the run's own temporary folder). HOME and TMPDIR point into `folder`, so that
/// whatever the run leaves outside its data folder shows there.
ChildRun gameRun(const TempFolder& folder, const std::string& dataDir,
                 const std::string& script = VANTOR_EXAMPLES_DIR "/two-rows-by-touch.jsonl") {
    ChildRun run;
    run.args = {VANTOR_PROGRAM, "--headless", "--no-render",       "--script",
                script,         "--pieces",   std::string(19, 'O'), "--trace",
                folder.file("trace.jsonl")};
    if (!dataDir.empty()) run.args.insert(run.args.end(), {"--data-dir", dataDir});
    fs::create_directories(folder.file("home"));
    fs::create_directories(folder.file("tmp"));
    run.environment = {"VANTOR_LOG=warning", "HOME=" + folder.file("home"), "TMPDIR=" + folder.file("tmp"),
                       "XDG_DATA_HOME"};
    run.errPath = folder.file("err.txt");
    return run;
}

/// Sets ("NAME=value") or removes ("NAME") one variable of `run`'s environment.
void setEnvironment(ChildRun& run, const std::string& change) {
    const std::string name = change.substr(0, change.find('='));
    std::erase_if(run.environment, [&](const std::string& entry) { return entry.substr(0, entry.find('=')) == name; });
    run.environment.push_back(change);
}

/// The game in a window, stopped with SIGTERM once `stopWhen` holds, as a desktop ends it.
ChildRun desktopRun(const TempFolder& folder, const std::string& dataDir, std::function<bool()> stopWhen) {
    ChildRun run = gameRun(folder, "");
    run.args = {VANTOR_PROGRAM, "--pieces", std::string(19, 'O')};
    if (!dataDir.empty()) run.args.insert(run.args.end(), {"--data-dir", dataDir});
    run.environment.push_back("SDL_AUDIODRIVER=dummy");
    run.stopWhen = std::move(stopWhen);
    return run;
}

/// Every path below `root` with its kind and bytes (a link's target), but for what lies in `skip`.
std::map<std::string, std::string> snapshot(const fs::path& root, const std::vector<std::string>& skip) {
    std::map<std::string, std::string> entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const std::string path = it->path().string();
        bool skipped = false;
        for (const std::string& prefix : skip) {
            skipped = skipped || path == prefix || path.rfind(prefix + "/", 0) == 0;
        }
        if (skipped) {
            if (it->is_directory(error) && !it->is_symlink(error)) it.disable_recursion_pending();
            continue;
        }
        const fs::file_status status = fs::symlink_status(it->path(), error);
        std::string& entry = entries[path];
        if (fs::is_symlink(status)) {
            entry = "link to " + fs::read_symlink(it->path(), error).string();
        } else if (fs::is_regular_file(status)) {
            entry = "file " + TempFolder::read(path);
        } else {
            entry = "kind " + std::to_string(static_cast<int>(status.type()));
        }
    }
    return entries;
}

/// The data folder's files but for the replays, which every game played writes beside the store.
std::map<std::string, std::string> dataSnapshot(const std::string& dataDir) {
    return snapshot(dataDir, {dataDir + "/replays"});
}

/// What a row expects of the data folder afterwards.
enum class Outcome {
    /// The game's score was saved in the store (headless) or its settings were (desktop).
    Saved,
    /// Everything in the data folder is as it was, byte for byte.
    Untouched,
    /// There is no data folder: saved data stayed in memory.
    InMemory,
};

/// One row: a data folder, or an environment, made unusable or odd one way.
struct Row {
    std::unique_ptr<TempFolder> folder = std::make_unique<TempFolder>();
    /// The data folder given to the game; empty for none.
    std::string dataDir;
    ChildRun run;
};

struct Fault {
    const char* name;
    /// Makes the fault for `row` (its data folder and its run, which it may change); a reason
    /// when this system cannot make it.
    std::function<std::string(Row& row)> make;
    /// A part of the one line that says what happened; none: no line about the data at all.
    const char* line;
    Outcome outcome;
    /// A window under the display rather than the headless game.
    bool desktop = false;
};

/// The lines of `err` about data, folders and files: those a fault may cause.
std::vector<std::string> dataLines(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        for (const char* word : {"store", "data folder", "temporary folder", "audio:", "sound:", "vantor:"}) {
            if (line.find(word) != std::string::npos) {
                lines.push_back(line);
                break;
            }
        }
    }
    return lines;
}

class DataFolderFaultsTest : public ::testing::Test {
protected:
    /// A store the game wrote on a run of its own (the settings record and its best score of
    /// 10300), with the score put down to 100: the game's 10300 must be saved, when it can be.
    static std::string savedStore() {
        TempFolder folder;
        const ChildEnd end = runChild(gameRun(folder, folder.file("data")));
        EXPECT_TRUE(end.exited() && end.status == 0) << end.describe();
        std::string store = TempFolder::read(folder.file("data/store.json"));
        const size_t at = store.find(kBestScore);
        EXPECT_NE(at, std::string::npos) << store;
        if (at != std::string::npos) store.replace(at, kBestScore.size(), "\"best_score_vantor\":\"100\"");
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

TEST_F(DataFolderFaultsTest, EveryFaultEndsOnTimeWithOneLineAndNothingLostOrWrittenOutside) {
    const std::string store = savedStore();
    ASSERT_FALSE(HasFailure());
    const bool display = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
    // The data folder "data" with the saved store in it, and someone else's file beside it.
    const auto withStore = [&](Row& row) {
        row.folder->write("data/store.json", store);
        row.folder->write("outside/precious.txt", "someone else's file");
        row.dataDir = row.folder->file("data");
        row.run = gameRun(*row.folder, row.dataDir);
    };
    // The store's place taken by `make(path)`, which returns a reason when it cannot.
    const auto inStoresPlace = [&](std::function<std::string(const std::string& path)> make) {
        return [&, make](Row& row) {
            withStore(row);
            fs::remove(row.folder->file("data/store.json"));
            return make(row.folder->file("data/store.json"));
        };
    };
    const auto link = [](const std::string& target) {
        return [target](const std::string& path) {
            fs::create_symlink(target, path);
            return std::string();
        };
    };
    const auto storeExists = [](const std::string& path) { return [path] { return fs::exists(path); }; };
    const auto errSays = [](const std::string& path, const std::string& text) {
        return [path, text] { return TempFolder::read(path).find(text) != std::string::npos; };
    };

    std::vector<Fault> faults = {
        {"a file where the folder should be",
         [](Row& row) {
             row.folder->write("data", "not a folder");
             row.dataDir = row.folder->file("data");
             row.run = gameRun(*row.folder, row.dataDir);
             return std::string();
         },
         "cannot create the data folder", Outcome::Untouched},
        {"the folder below a file",
         [](Row& row) {
             row.folder->write("blocker", "not a folder");
             row.dataDir = row.folder->file("blocker/data");
             row.run = gameRun(*row.folder, row.dataDir);
             return std::string();
         },
         "cannot create the data folder", Outcome::Untouched},
        {"a folder where the store should be",
         [&](Row& row) {
             withStore(row);
             fs::remove(row.folder->file("data/store.json"));
             row.folder->write("data/store.json/inside", "left alone");
             return std::string();
         },
         "exists but cannot be read (it is a folder)", Outcome::Untouched},
        {"a link planted where the temporary file was written",
         [&](Row& row) {
             withStore(row);
             fs::create_symlink(row.folder->file("outside/precious.txt"), row.folder->file("data/store.json.tmp"));
             return std::string();
         },
         nullptr, Outcome::Saved},
        {"a link in the store's place, to a file outside",
         [&](Row& row) {
             withStore(row);
             row.folder->write("outside/precious.txt", store);
             fs::remove(row.folder->file("data/store.json"));
             fs::create_symlink(row.folder->file("outside/precious.txt"), row.folder->file("data/store.json"));
             return std::string();
         },
         "exists but cannot be read (it is a symbolic link)", Outcome::Untouched},
        {"a link in the store's place, to an endless device", inStoresPlace(link("/dev/zero")),
         "exists but cannot be read (it is a symbolic link)", Outcome::Untouched},
        {"a FIFO in the store's place",
         inStoresPlace([](const std::string& path) {
             return ::mkfifo(path.c_str(), 0600) == 0 ? std::string() : std::string("no FIFOs here");
         }),
         "exists but cannot be read (it is a FIFO)", Outcome::Untouched},
        {"an endless device in the store's place",
         inStoresPlace([](const std::string& path) {
             // The numbers of /dev/zero. Making a device needs root.
             return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0
                        ? std::string()
                        : std::string("making a device needs root");
         }),
         "exists but cannot be read (it is a device)", Outcome::Untouched},
        {"an oversized store",
         [&](Row& row) {
             withStore(row);
             std::ofstream(row.folder->file("data/store.json"))
                 << "{\"k\":\"" << std::string(2 << 20, 'x') << "\"}";
             return std::string();
         },
         "exists but cannot be read (it is larger than 1048576 bytes)", Outcome::Untouched},
        {"an immutable store",
         [&](Row& row) {
             withStore(row);
             return makeImmutable(row.folder->file("data/store.json"));
         },
         "not saved, and this run keeps its values in memory", Outcome::Untouched},
        {"an immutable folder",
         [&](Row& row) {
             withStore(row);
             return makeImmutable(row.dataDir);
         },
         "not saved, and this run keeps its values in memory", Outcome::Untouched},
        {"a read-only mount",
         [&](Row& row) {
             withStore(row);
             if (toolPath("unshare").empty() || toolPath("mount").empty()) return std::string("no unshare or mount");
             if (runTool({"unshare", "--mount", "true"}) != 0) return std::string("no mount namespaces allowed here");
             // The mount lives and dies with the run's own namespace; nothing outside sees it.
             std::vector<std::string> inside = {
                 toolPath("unshare"), "--mount", "--propagation", "private", "sh", "-c",
                 "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" || exit 77; shift; exec \"$@\"",
                 "sh", row.dataDir};
             inside.insert(inside.end(), row.run.args.begin(), row.run.args.end());
             row.run.args = inside;
             return std::string();
         },
         "not saved, and this run keeps its values in memory", Outcome::Untouched},
        {"TMPDIR names a missing folder, and no data folder is given",
         [&](Row& row) {
             row.run = gameRun(*row.folder, "");
             setEnvironment(row.run, "TMPDIR=" + row.folder->file("no-such-folder"));
             return std::string();
         },
         "no temporary folder for the run's data", Outcome::InMemory},
        {"TMPDIR names a missing folder, and a data folder is given",
         [&](Row& row) {
             withStore(row);
             setEnvironment(row.run, "TMPDIR=" + row.folder->file("no-such-folder"));
             return std::string();
         },
         nullptr, Outcome::Saved},
        {"the standard descriptors closed",
         [&](Row& row) {
             withStore(row);
             row.run.closedDescriptors = {0, 1, 2};
             return std::string();
         },
         nullptr, Outcome::Saved},
        {"the folders given as relative paths",
         [&](Row& row) {
             withStore(row);
             const std::string resources = fs::relative(VANTOR_RESOURCE_DIR, row.folder->path()).string();
             row.run = gameRun(*row.folder, "");
             row.run.args.insert(row.run.args.end(), {"--data-dir", "./data", "--resources", resources});
             row.run.workingDirectory = row.folder->path().string();
             return std::string();
         },
         nullptr, Outcome::Saved},
        {"a window with neither HOME nor XDG_DATA_HOME",
         [&](Row& row) {
             row.run = desktopRun(*row.folder, "", errSays(row.folder->file("err.txt"), "no data folder"));
             setEnvironment(row.run, "HOME");
             return std::string();
         },
         "no data folder: neither XDG_DATA_HOME nor HOME", Outcome::InMemory, true},
        {"a window with no home and TMPDIR naming a missing folder",
         [&](Row& row) {
             row.run = desktopRun(*row.folder, "", errSays(row.folder->file("err.txt"), "no data folder"));
             setEnvironment(row.run, "HOME");
             setEnvironment(row.run, "TMPDIR=" + row.folder->file("no-such-folder"));
             return std::string();
         },
         "no data folder: neither XDG_DATA_HOME nor HOME", Outcome::InMemory, true},
        {"a window started with its standard descriptors closed",
         [&](Row& row) {
             row.dataDir = row.folder->file("data");
             row.run = desktopRun(*row.folder, row.dataDir, storeExists(row.folder->file("data/store.json")));
             row.run.closedDescriptors = {0, 1, 2};
             return std::string();
         },
         nullptr, Outcome::Saved, true},
    };
    // Permission bits hold only for other users than root.
    if (::geteuid() != 0) {
        for (const mode_t mode : {mode_t{0555}, mode_t{0}}) {
            faults.push_back({mode ? "a folder without write permission" : "a folder without any permission",
                              [&, mode](Row& row) {
                                  withStore(row);
                                  ::chmod(row.dataDir.c_str(), mode);
                                  return std::string();
                              },
                              "not saved, and this run keeps its values in memory", Outcome::Untouched});
        }
    }

    struct Case {
        const Fault* fault;
        Row row;
        std::map<std::string, std::string> outside, data;
    };
    std::vector<Case> cases;
    std::vector<ChildRun> runs;
    for (const Fault& fault : faults) {
        Case c{&fault, Row{}, {}, {}};
        std::string skip = fault.desktop && !display ? "no display (run under xvfb-run)" : fault.make(c.row);
        if (!skip.empty()) {
            std::cout << "skipped \"" << fault.name << "\": " << skip << std::endl;
            continue;
        }
        const TempFolder& folder = *c.row.folder;
        // Started inside the row's folder, so that a file written to a relative path is seen too.
        if (c.row.run.workingDirectory.empty()) c.row.run.workingDirectory = folder.path().string();
        const std::vector<std::string> runsOwn = {folder.file("err.txt"), folder.file("trace.jsonl")};
        std::vector<std::string> notOutside = runsOwn;
        if (!c.row.dataDir.empty()) notOutside.push_back(c.row.dataDir);
        c.outside = snapshot(folder.path(), notOutside);
        if (!c.row.dataDir.empty() && fs::is_directory(c.row.dataDir)) c.data = dataSnapshot(c.row.dataDir);
        runs.push_back(c.row.run);
        cases.push_back(std::move(c));
    }
    const std::vector<ChildEnd> ends = runChildren(runs, 4);
    // Let the folders go again, before any check can stop the test.
    for (Case& c : cases) {
        if (c.row.dataDir.empty()) continue;
        makeMutable(c.row.dataDir + "/store.json");
        makeMutable(c.row.dataDir);
        ::chmod(c.row.dataDir.c_str(), 0755);
    }

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Fault& fault = *c.fault;
        const TempFolder& folder = *c.row.folder;
        SCOPED_TRACE(fault.name);
        const std::string err = TempFolder::read(folder.file("err.txt"));
        if (ends[i].status == 77 && c.row.run.args.front() != VANTOR_PROGRAM) {
            std::cout << "skipped \"" << fault.name << "\": cannot mount read-only here" << std::endl;
            continue;
        }
        // Ended on time, by itself or when told to.
        EXPECT_TRUE(ends[i].exited() && ends[i].status == 0) << ends[i].describe() << "\n" << err;
        // The game was played to its end.
        if (!fault.desktop) {
            EXPECT_NE(TempFolder::read(folder.file("trace.jsonl")).find("{\"final\":"), std::string::npos) << err;
        }
        // One line about the data, and it says what happens; none when nothing is wrong. (With
        // standard error closed there is no line to see.)
        const bool errClosed = std::count(c.row.run.closedDescriptors.begin(), c.row.run.closedDescriptors.end(), 2);
        // The replays are the one other thing a game writes there: a folder that takes no file
        // says so for them once too.
        std::vector<std::string> lines = dataLines(err);
        const auto replayLines = std::remove_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("replays: ", 0) == 0;
        });
        EXPECT_LE(lines.end() - replayLines, 1) << err;
        lines.erase(replayLines, lines.end());
        if (!errClosed) {
            EXPECT_EQ(lines.size(), fault.line ? 1u : 0u) << err;
            for (const std::string& line : lines) {
                if (fault.line) EXPECT_NE(line.find(fault.line), std::string::npos) << line;
            }
        }
        // Nothing outside the data folder changed, the temporary folder and the home included.
        std::vector<std::string> notOutside = {folder.file("err.txt"), folder.file("trace.jsonl")};
        if (!c.row.dataDir.empty()) notOutside.push_back(c.row.dataDir);
        EXPECT_EQ(snapshot(folder.path(), notOutside), c.outside);
        switch (fault.outcome) {
            case Outcome::Untouched:
                if (fs::is_directory(c.row.dataDir)) EXPECT_EQ(dataSnapshot(c.row.dataDir), c.data);
                break;
            case Outcome::Saved: {
                // Nothing lost, and nothing left beside the store: no temporary or corrupt file.
                const std::string saved = TempFolder::read(c.row.dataDir + "/store.json");
                EXPECT_NE(saved.find(fault.desktop ? "languageGame" : kBestScore), std::string::npos) << saved;
                std::map<std::string, std::string> after = dataSnapshot(c.row.dataDir);
                after.erase(c.row.dataDir + "/store.json");
                std::map<std::string, std::string> before = c.data;
                before.erase(c.row.dataDir + "/store.json");
                EXPECT_EQ(after, before);
                break;
            }
            case Outcome::InMemory:
                break;
        }
    }
}

TEST_F(DataFolderFaultsTest, TwoGamesSavingAlternatelyOnOneFolderLoseNothing) {
    // Both start on the same store and load it at once. The first ends its game with 10300 and
    // saves; the second opens the settings, turns the music off and saves (the popup closes), and
    // later opens them again, turns the sound off and saves again. Each save comes while the other
    // game runs on what it loaded at the start: in whatever order they come, nothing either saved
    // may be gone.
    const std::string store = savedStore();
    ASSERT_FALSE(HasFailure());
    TempFolder folder;
    folder.write("data/store.json", store);
    folder.write("second.jsonl",
                 "{\"frame\":20,\"button\":3}\n{\"frame\":60,\"button\":2}\n"
                 "{\"frame\":2000,\"button\":3}\n{\"frame\":2040,\"button\":3}\n");
    TempFolder secondFolder;
    ChildRun first = gameRun(folder, folder.file("data"));
    ChildRun second = gameRun(secondFolder, folder.file("data"), folder.file("second.jsonl"));
    second.args.insert(second.args.end(), {"--frames", "2100"});
    const std::vector<ChildEnd> ends = runChildren({first, second}, 2);
    for (size_t i = 0; i < ends.size(); ++i) {
        EXPECT_TRUE(ends[i].exited() && ends[i].status == 0)
            << i << ": " << ends[i].describe() << "\n"
            << TempFolder::read((i ? secondFolder : folder).file("err.txt"));
    }
    const std::string secondTrace = TempFolder::read(secondFolder.file("trace.jsonl"));
    ASSERT_NE(secondTrace.find("{\"final\":"), std::string::npos);
    const std::string saved = TempFolder::read(folder.file("data/store.json"));
    EXPECT_NE(saved.find(kBestScore), std::string::npos) << "the first game's best is kept: " << saved;
    EXPECT_NE(saved.find("\\\"enableMusic\\\":-1,\\\"enableSound\\\":-1"), std::string::npos)
        << "the second's switches are kept: " << saved;
    for (const auto& entry : dataSnapshot(folder.file("data")))
        EXPECT_EQ(fs::path(entry.first).filename(), "store.json") << "nothing is left beside the store";
    // Both games' replays went through their own temporary files: whole, and nothing left beside them.
    for (const auto& entry : snapshot(folder.file("data/replays"), {})) {
        const std::string name = fs::path(entry.first).filename().string();
        EXPECT_TRUE(name == "last.jsonl" || name == "best.jsonl") << entry.first;
        EXPECT_EQ(entry.second.find("file {\"replay\":"), 0u) << entry.first;
    }
    EXPECT_TRUE(dataLines(TempFolder::read(folder.file("err.txt"))).empty());
    EXPECT_TRUE(dataLines(TempFolder::read(secondFolder.file("err.txt"))).empty());
}

}  // namespace
