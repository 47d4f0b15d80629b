// Time from process start to the first presented frame, headless: the shell program runs to its first
// display-link tick (ZORVA_SHELL_FRAMES=1; its first presented frame is the game UI's, before that tick) and
// ends, against the minimal program that makes the same EGL context, presents one cleared frame and ends.
// Both include process start and exit. Target: the shell at most 2x the baseline.
//
// The frame costs: a whole display-link tick of the program (its run time at 301 frames minus at 1 frame,
// divided by 300, unpaced), and the player loop alone over an empty engine in this process.

#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"

#include <benchmark/benchmark.h>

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

// Seconds from spawning the program to its exit; stdout and stderr go to /dev/null.
double RunProgram(const char* program, const std::vector<std::string>& environment)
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

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, env.data()) != 0)
        return -1.0;
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return std::chrono::duration<double>(end - start).count();
}

std::vector<std::string> ShellEnvironment(int frames)
{
    return {"ZORVA_SHELL=headless", "ZORVA_SHELL_UNPACED=1", "ZORVA_SHELL_FRAMES=" + std::to_string(frames),
            "ZORVA_BUNDLE_PATH=" + BundleFolder(), "ZORVA_HOME=" + BundleFolder() + "/../home"};
}

// Shell and baseline alternate run by run, so a busy machine slows both alike; the iteration time is the
// shell's, the counters hold both means and their ratio.
void BM_ShellStartToFirstPresentedFrame(benchmark::State& state)
{
    if (BundleFolder().empty())
    {
        state.SkipWithError("no Data folder");
        return;
    }
    double shellTotal = 0.0;
    double baselineTotal = 0.0;
    int runs = 0;
    for (auto _ : state)
    {
        const double baseline = RunProgram(ZORVA_MINIMAL_PRESENT_PROGRAM, {});
        const double shell = RunProgram(ZORVA_TUMBLECREST_PROGRAM, ShellEnvironment(1));
        if (baseline < 0.0 || shell < 0.0)
        {
            state.SkipWithError("a program failed");
            return;
        }
        state.SetIterationTime(shell);
        shellTotal += shell;
        baselineTotal += baseline;
        ++runs;
    }
    state.counters["shell_ms"] = 1000.0 * shellTotal / runs;
    state.counters["baseline_ms"] = 1000.0 * baselineTotal / runs;
    state.counters["ratio"] = shellTotal / baselineTotal;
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
        const double one = RunProgram(ZORVA_TUMBLECREST_PROGRAM, ShellEnvironment(1));
        const double many = RunProgram(ZORVA_TUMBLECREST_PROGRAM, ShellEnvironment(1 + kExtraFrames));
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
