#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

/// A program to run as a child process, with no shell in between.
struct ChildRun {
    /// The program's path, then its arguments.
    std::vector<std::string> args;
    /// "NAME=value" entries that replace or join the test's own environment; "NAME" alone removes it.
    std::vector<std::string> environment;
    /// Where its standard output and standard error go (files, created afresh).
    std::string outPath = "/dev/null";
    std::string errPath = "/dev/null";
    /// Past this much wall time it counts as hung and is killed.
    std::chrono::seconds timeout{60};
    /// The folder it starts in; empty: the test's own.
    std::string workingDirectory;
    /// Standard descriptors (0, 1, 2) it starts with closed, as some launchers leave them.
    std::vector<int> closedDescriptors;
    /// For a program that runs until told to stop (a window): asked every few milliseconds, and
    /// once it holds, or `stopAfter` has passed, the child gets SIGTERM and must end before its
    /// timeout.
    std::function<bool()> stopWhen;
    std::chrono::seconds stopAfter{30};
};

/// How a child ended.
struct ChildEnd {
    bool started = false;
    bool hung = false;
    /// The signal that ended it; 0 when it exited.
    int signal = 0;
    /// Its exit status, when it exited.
    int status = -1;

    bool exited() const { return started && !hung && signal == 0; }
    std::string describe() const {
        if (!started) return "did not start";
        if (hung) return "hung (killed after its time)";
        if (signal != 0)
            return std::string("crashed with signal ") + std::to_string(signal) + " (" + strsignal(signal) +
                   ")";
        return "exited with status " + std::to_string(status);
    }
};

namespace child_process {

inline std::vector<std::string> environmentFor(const ChildRun& run) {
    std::vector<std::string> entries;
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        const bool replaced =
            std::any_of(run.environment.begin(), run.environment.end(),
                        [&](const std::string& change) { return nameOf(change) == nameOf(entry); });
        if (!replaced) entries.push_back(entry);
    }
    for (const std::string& change : run.environment) {
        if (change.find('=') != std::string::npos) entries.push_back(change);
    }
    return entries;
}

inline pid_t spawn(const ChildRun& run) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, run.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, run.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (const int fd : run.closedDescriptors) posix_spawn_file_actions_addclose(&files, fd);
    if (!run.workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&files, run.workingDirectory.c_str());
    std::vector<char*> argv;
    for (const std::string& arg : run.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment = environmentFor(run);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    const int failed = posix_spawn(&child, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    return failed ? -1 : child;
}

}  // namespace child_process

/// Runs every child in `runs`, at most `parallel` at a time, each killed once past its timeout;
/// their ends in the order of `runs`.
inline std::vector<ChildEnd> runChildren(const std::vector<ChildRun>& runs, int parallel) {
    using Clock = std::chrono::steady_clock;
    struct Running {
        size_t index;
        pid_t pid;
        Clock::time_point deadline;
        Clock::time_point stopAt;
        bool stopped = false;
    };
    std::vector<ChildEnd> ends(runs.size());
    std::vector<Running> running;
    size_t next = 0;
    while (next < runs.size() || !running.empty()) {
        while (next < runs.size() && static_cast<int>(running.size()) < std::max(1, parallel)) {
            const pid_t pid = child_process::spawn(runs[next]);
            if (pid > 0) {
                ends[next].started = true;
                running.push_back({next, pid, Clock::now() + runs[next].timeout,
                                   Clock::now() + runs[next].stopAfter});
            }
            ++next;
        }
        for (auto it = running.begin(); it != running.end();) {
            const ChildRun& run = runs[it->index];
            if (run.stopWhen && !it->stopped && (Clock::now() > it->stopAt || run.stopWhen())) {
                ::kill(it->pid, SIGTERM);
                it->stopped = true;
            }
            int status = 0;
            pid_t done = waitpid(it->pid, &status, WNOHANG);
            if (done == 0 && Clock::now() > it->deadline) {
                ::kill(it->pid, SIGKILL);
                done = waitpid(it->pid, &status, 0);
                ends[it->index].hung = true;
            }
            if (done == it->pid || done < 0) {
                ChildEnd& end = ends[it->index];
                if (!end.hung && WIFSIGNALED(status)) end.signal = WTERMSIG(status);
                if (WIFEXITED(status)) end.status = WEXITSTATUS(status);
                it = running.erase(it);
            } else {
                ++it;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ends;
}

/// One child, waited for.
inline ChildEnd runChild(const ChildRun& run) {
    return runChildren({run}, 1).front();
}
