// Time from process start to the first presented frame, headless: the shell program runs to its first
// display-link tick (ZORVA_SHELL_FRAMES=1; its first presented frame is the game UI's, before that tick) and
// ends, against the minimal program that makes the same EGL context, presents one cleared frame and ends.
// Both are timed the same way from the spawn: to the first line each writes after its first presented frame
// (the shell's "-> applicationWillTerminate()", which follows the first tick and so one more presented frame;
// the minimal program's "presented"), read through a pipe, and to the exit. Target: the shell at most 2x the
// baseline, to the first presented frame; the figures to the exit are reported beside it.
//
// The frame costs: a whole display-link tick of the program (its run time at 301 frames minus at 1 frame,
// divided by 300, unpaced), and the player loop alone over an empty engine in this process.

#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
std::string BundleFolder()
{
    static const std::string bundle = []
    {
        char pattern[] = "/tmp/zorva-bench-XXXXXX";
        const char* dir = mkdtemp(pattern);
        const std::string made = std::string(dir != nullptr ? dir : "/tmp") + "/Tumblecrest.app";
        if (dir != nullptr)
        {
            static const std::string root = dir;
            std::atexit(
                []
                {
                    std::error_code ignored;
                    std::filesystem::remove_all(root, ignored);
                });
        }
        const std::string command = std::string(ZORVA_CONTENT_BUILDER_PROGRAM) + " '" + made + "/Data' > /dev/null";
        if (std::system(command.c_str()) != 0)
            return std::string();
        return made;
    }();
    return bundle;
}

// Seconds from spawning the program to the first standard output line that starts with `marker` and to its
// exit (both negative when the program fails, the first also when no such line came); stderr goes to
// /dev/null, the rest of standard output is read and dropped.
struct ProgramTimes
{
    double toMarker = -1.0;
    double toExit = -1.0;
};

ProgramTimes RunProgram(const char* program, const std::vector<std::string>& environment, const char* marker)
{
    std::vector<std::string> owned;
    for (char** entry = environ; *entry != nullptr; ++entry)
        owned.emplace_back(*entry);
    owned.insert(owned.end(), environment.begin(), environment.end());
    std::vector<char*> env;
    for (std::string& entry : owned)
        env.push_back(entry.data());
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program), nullptr};

    ProgramTimes times;
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        return times;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, program, &actions, nullptr, argv, env.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (!spawned)
    {
        close(output[0]);
        return times;
    }
    double toMarker = -1.0;
    std::string line;
    char chunk[4096];
    ssize_t got = 0;
    while ((got = read(output[0], chunk, sizeof(chunk))) != 0)
    {
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        for (ssize_t i = 0; i < got && toMarker < 0.0; ++i)
        {
            if (chunk[i] != '\n')
            {
                line.push_back(chunk[i]);
                continue;
            }
            if (line.rfind(marker, 0) == 0)
                toMarker = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            line.clear();
        }
    }
    close(output[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return times;
    times.toMarker = toMarker;
    times.toExit = std::chrono::duration<double>(end - start).count();
    return times;
}

std::vector<std::string> ShellEnvironment(int frames)
{
    return {"ZORVA_SHELL=headless", "ZORVA_SHELL_UNPACED=1", "ZORVA_SHELL_FRAMES=" + std::to_string(frames),
            "ZORVA_BUNDLE_PATH=" + BundleFolder(), "ZORVA_HOME=" + BundleFolder() + "/../home"};
}

// Shell and baseline alternate run by run, so a busy machine slows both alike; the iteration time is the
// shell's to its first presented frame, the counters hold both means and their ratio, to the first presented
// frame and to the exit.
void BM_ShellStartToFirstPresentedFrame(benchmark::State& state)
{
    if (BundleFolder().empty())
    {
        state.SkipWithError("no Data folder");
        return;
    }
    double shellTotal = 0.0;
    double baselineTotal = 0.0;
    double shellExitTotal = 0.0;
    double baselineExitTotal = 0.0;
    int runs = 0;
    for (auto _ : state)
    {
        const ProgramTimes baseline = RunProgram(ZORVA_MINIMAL_PRESENT_PROGRAM, {}, "presented");
        const ProgramTimes shell =
            RunProgram(ZORVA_TUMBLECREST_PROGRAM, ShellEnvironment(1), "-> applicationWillTerminate()");
        if (baseline.toMarker < 0.0 || shell.toMarker < 0.0)
        {
            state.SkipWithError("a program failed");
            return;
        }
        state.SetIterationTime(shell.toMarker);
        shellTotal += shell.toMarker;
        baselineTotal += baseline.toMarker;
        shellExitTotal += shell.toExit;
        baselineExitTotal += baseline.toExit;
        ++runs;
    }
    state.counters["shell_ms"] = 1000.0 * shellTotal / runs;
    state.counters["baseline_ms"] = 1000.0 * baselineTotal / runs;
    state.counters["ratio"] = shellTotal / baselineTotal;
    state.counters["shell_exit_ms"] = 1000.0 * shellExitTotal / runs;
    state.counters["baseline_exit_ms"] = 1000.0 * baselineExitTotal / runs;
    state.counters["exit_ratio"] = shellExitTotal / baselineExitTotal;
}

// One display-link tick of the running program: the engine frame over the built level 0 (a small scene,
// no scripts), input, and a cleared and presented frame at 1136x640 on llvmpipe.
void BM_ShellFrameTick(benchmark::State& state)
{
    if (BundleFolder().empty())
    {
        state.SkipWithError("no Data folder");
        return;
    }
    constexpr int kExtraFrames = 300;
    for (auto _ : state)
    {
        const double one = RunProgram(ZORVA_TUMBLECREST_PROGRAM, ShellEnvironment(1), "").toExit;
        const double many = RunProgram(ZORVA_TUMBLECREST_PROGRAM, ShellEnvironment(1 + kExtraFrames), "").toExit;
        if (one < 0.0 || many < 0.0)
        {
            state.SkipWithError("the program failed");
            return;
        }
        state.SetIterationTime((many - one) / kExtraFrames);
    }
}

// The player loop alone over an empty engine (runtime started, no managers, no device): the frame's fixed
// cost of walking its steps.
void BM_EmptyPlayerLoopFrame(benchmark::State& state)
{
    static const bool started = []
    {
        StartRuntime();
        return true;
    }();
    (void)started;
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayerLoop());
}
} // namespace

BENCHMARK(BM_ShellStartToFirstPresentedFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShellFrameTick)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyPlayerLoopFrame)->Unit(benchmark::kMicrosecond);
