#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/Stage/io/TempFolder.h"
#include "tests/app/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

/// The shipped files, relative to the resource folder, sorted: listed now, so a new one is covered.
std::vector<std::string> shippedFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(VANTOR_RESOURCE_DIR)) {
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), VANTOR_RESOURCE_DIR).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

/// Records which files under a folder are opened, through the kernel's notifications on each of
/// its folders; a watch on a folder hears every file opened by a path through it.
class OpenedFiles {
public:
    explicit OpenedFiles(const fs::path& root) : _root(root), _fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        watch(root);
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_directory()) watch(entry.path());
        }
    }
    ~OpenedFiles() {
        if (_fd >= 0) ::close(_fd);
    }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    bool watching() const { return _fd >= 0 && !_folders.empty(); }
    /// The files opened so far, relative to the root; false in `complete` when events were lost.
    std::set<std::string> take(bool& complete) {
        std::set<std::string> opened;
        complete = true;
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t length; (length = ::read(_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_Q_OVERFLOW) complete = false;
                if (event->len > 0 && !(event->mask & IN_ISDIR) && _folders.count(event->wd))
                    opened.insert((_folders[event->wd] / event->name).lexically_normal().string());
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return opened;
    }

private:
    void watch(const fs::path& folder) {
        const int wd = inotify_add_watch(_fd, folder.c_str(), IN_OPEN);
        if (wd >= 0) _folders[wd] = fs::relative(folder, _root);
    }

    fs::path _root;
    int _fd;
    std::map<int, fs::path> _folders;
};

enum class Damage { None, Removed, CutInHalf };

const char* nameOf(Damage damage) {
    switch (damage) {
        case Damage::None:
            return "intact";
        case Damage::Removed:
            return "removed";
        case Damage::CutInHalf:
            return "cut in half";
    }
    return "";
}

/// How the program is run: headless on a game script that opens the settings popup, pauses, turns,
/// clears rows twice in a row and the whole board, and stacks Os to the game's end; with frames
/// drawn (a picture of the last one) or without any GL at all.
enum class Drawing { NoRender, Render };

/// A copy of the resource folder for one run, hard links where the file system allows, with one
/// file damaged (a fresh file of its first half; never the linked original).
class ResourceCopy {
public:
    ResourceCopy(const std::string& damaged, Damage damage) {
        const fs::path source = VANTOR_RESOURCE_DIR;
        for (const std::string& file : shippedFiles()) {
            const fs::path target = resources() / file;
            fs::create_directories(target.parent_path());
            if (file == damaged && damage == Damage::Removed) continue;
            if (file == damaged && damage == Damage::CutInHalf) {
                const std::string bytes = TempFolder::read((source / file).string());
                std::ofstream(target, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
                continue;
            }
            std::error_code error;
            fs::create_hard_link(source / file, target, error);
            if (error) fs::copy_file(source / file, target);
        }
    }
    fs::path resources() const { return _folder.path() / "res"; }
    std::string file(const std::string& name) const { return _folder.file(name); }

    ChildRun run(Drawing drawing) const {
        ChildRun run;
        run.args = {VANTOR_PROGRAM, "--headless",
                    "--script",     VANTOR_TEST_DIR "/app/fixtures/every-screen-and-effect.jsonl",
                    "--pieces",     std::string(30, 'O'),
                    "--frames",     "800",
                    "--resources",  resources().string(),
                    "--data-dir",   file("data"),
                    "--trace",      file("trace.jsonl")};
        if (drawing == Drawing::NoRender)
            run.args.push_back("--no-render");
        else
            run.args.insert(run.args.end(), {"--screenshot", "end:" + file("end.png")});
        // Warnings and errors only: what a player would be shown, whatever the suite's level.
        run.environment = {"VANTOR_LOG=warning", "VANTOR_RESOURCES"};
        run.errPath = file("err.txt");
        return run;
    }

private:
    TempFolder _folder;
};

/// Children at once: the runs are single-threaded mostly, and ctest runs other tests beside.
int parallelRuns() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 3, 1u, 4u));
}

/// The files an intact run opens.
std::set<std::string> filesAnIntactRunOpens(Drawing drawing) {
    const ResourceCopy copy("", Damage::None);
    OpenedFiles opened(copy.resources());
    EXPECT_TRUE(opened.watching()) << "no file notifications on this system";
    const ChildEnd end = runChild(copy.run(drawing));
    const std::string trace = TempFolder::read(copy.file("trace.jsonl"));
    EXPECT_TRUE(end.exited() && end.status == 0) << end.describe() << "\n"
                                                 << TempFolder::read(copy.file("err.txt"));
    // The script reached what it plays for: a combo, the empty board and the game's end.
    for (const char* event : {"\"event\":1011,", "\"event\":1012,", "\"event\":1013,"})
        EXPECT_NE(trace.find(event), std::string::npos) << event;
    bool complete = false;
    std::set<std::string> files = opened.take(complete);
    EXPECT_TRUE(complete) << "file notifications were lost";
    return files;
}

/// The stderr lines that hold `text`.
std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.find(part) != std::string::npos) lines.push_back(line);
    }
    return lines;
}

/// Runs the program once per file with that file damaged, `parallelRuns()` at a time, and checks
/// each run: no crash, no hang, status 0 or 1, and for a file the intact run opens, a line on
/// standard error naming it. Says which files this run never loads.
void damageEachInTurn(const std::vector<std::string>& files, Damage damage, Drawing drawing,
                      const std::set<std::string>& opened) {
    std::vector<std::unique_ptr<ResourceCopy>> copies;
    std::vector<ChildRun> runs;
    for (const std::string& file : files) {
        copies.push_back(std::make_unique<ResourceCopy>(file, damage));
        runs.push_back(copies.back()->run(drawing));
    }
    const std::vector<ChildEnd> ends = runChildren(runs, parallelRuns());
    std::vector<std::string> notLoaded;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        const ChildEnd& end = ends[i];
        const std::string err = TempFolder::read(copies[i]->file("err.txt"));
        SCOPED_TRACE(file + " " + nameOf(damage));
        EXPECT_TRUE(end.exited() && (end.status == 0 || end.status == 1)) << end.describe() << "\n" << err;
        if (!opened.count(file)) {
            notLoaded.push_back(file);
            continue;
        }
        EXPECT_FALSE(linesWith(err, file).empty()) << "no line names " << file << "; standard error:\n"
                                                   << err;
    }
    std::cout << nameOf(damage) << ": " << files.size() - notLoaded.size()
              << " files loaded and named; not loaded in this run:";
    for (const std::string& file : notLoaded) std::cout << " " << file;
    std::cout << std::endl;
}

class DamagedResourcesTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedResourcesTest, EachShippedFileInTurnIsNamedWithoutACrashOrAHang) {
    const std::set<std::string> opened = filesAnIntactRunOpens(Drawing::NoRender);
    ASSERT_FALSE(HasFailure());
    // Most of the files are read on the way through; the test would prove little otherwise.
    const std::vector<std::string> files = shippedFiles();
    ASSERT_GT(opened.size(), files.size() * 3 / 4) << "the script reaches too little of the game";
    damageEachInTurn(files, GetParam(), Drawing::NoRender, opened);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedResourcesTest, ::testing::Values(Damage::Removed, Damage::CutInHalf),
                         [](const ::testing::TestParamInfo<Damage>& param) {
                             return param.param == Damage::Removed ? "Removed" : "CutInHalf";
                         });

TEST(DamagedResourcesDrawn, FilesReadOnlyToDrawAndThePicturesAndFontAreNamedToo) {
    const std::set<std::string> drawn = filesAnIntactRunOpens(Drawing::Render);
    const std::set<std::string> undrawn = filesAnIntactRunOpens(Drawing::NoRender);
    ASSERT_FALSE(HasFailure());
    // What only drawing reads (the shaders), and a picture and the font, which drawing uses too.
    std::vector<std::string> files;
    std::set_difference(drawn.begin(), drawn.end(), undrawn.begin(), undrawn.end(),
                        std::back_inserter(files));
    EXPECT_FALSE(files.empty()) << "drawing reads no file of its own";
    for (const char* file : {"res/Room/I.png", "res/Font/Roboto-Regular.ttf"}) {
        EXPECT_TRUE(drawn.count(file)) << file;
        files.push_back(file);
    }
    for (const Damage damage : {Damage::Removed, Damage::CutInHalf})
        damageEachInTurn(files, damage, Drawing::Render, drawn);
}

}  // namespace
