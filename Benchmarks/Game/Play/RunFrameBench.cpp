// A game frame during a run of the shipped program, headless at 1280 x 720 on Mesa's software OpenGL ES. The
// program starts in this process as its entry starts it (the game's controller, the built level 0 from a Data
// folder the content builder writes, a new player), the first-run screen is turned with taps on its buttons,
// its finish button starts the run, and the skier rides under a tap or a hold every two seconds, as a player
// rides. The game clock moves one sixtieth of a second a frame; the shell runs unpaced. The engine's random
// numbers are seeded with a fixed value, so every run (and the one under callgrind) rides the same slope with
// the same draws. After a second of the run the frames are measured one by one, while the run lasts:
//   BM_RunFrameMainThreadCpu  CPU time of the thread that runs the player loop: the engine, the game and what
//                             the GL driver does on that thread; the rasteriser's worker threads are not in it
//   BM_RunFrameWall           wall time of the whole frame, the present included (the headless present hands
//                             the frame to the rasteriser with glFlush, and a frame's draws wait for the
//                             rasteriser where the driver makes them); its counter "fps" is frames per second
//   BM_PresentedEmptyFrameBaseline  an empty frame presented as the program presents one: a cleared RGBA8
//                             colour renderbuffer of 1280 x 720 blitted onto the window's framebuffer and
//                             waited for, through the same kind of context, in the same process before the
//                             program starts (the run frames' "vs_baseline" counters are against it)
//   BM_ClearedWindowFrame     the window's own framebuffer cleared and presented, without the blit
//   BM_RunFrameInstructions   instructions the main thread executes a measured frame, counted by callgrind over
//                             the same scripted ride (the program re-run under valgrind, its first
//                             kCallgrindFrames measured frames instrumented; the per-frame probe of this
//                             benchmark is in it): a figure the machine's load does not move. Without
//                             valgrind it says that the figure is not available. The ride under valgrind
//                             takes 15-20 minutes; ZORVA_BENCH_NO_CALLGRIND=1 leaves it out.
//   BM_RunFrameDrawCalls      GL draw calls a measured frame (counted at the GL dispatch table), and how many
//                             distinct pairs of program and texture on unit 0 they drew with: more draws than
//                             pairs is work a batch could merge (ZORVA_BENCH_DRAW_LIST=1 prints one frame's
//                             draws; ZORVA_BENCH_GL_CALLS=1 the calls a frame of every entry point the engine
//                             makes through the installed table: the presenter's own calls go through the
//                             context's table and are not in these counts); "buffer_bytes" is what a frame
//                             hands to GL buffers (glBufferData with data, glBufferSubData, flushed mapped ranges)
// ZORVA_BENCH_CONSOLE=1 shows the engine's console lines as they come.
// Goals: at most 4 ms of main-thread CPU time and at least 60 frames per second; the tighter goal is a mean of at
// most 1.5 ms and a 95th percentile of at most 2.5 ms (counters "mean_over_goal" and "p95_over_goal"). The counters
// give the rasteriser's thread count (LP_NUM_THREADS: half the cores, as the program's entry chooses it unless
// the environment sets it), the machine's cores and its one-minute load average at the end of the run (the
// rasteriser's threads share the cores with whatever else runs).

#include "Classes/EngineEntrySurface.h"
#include "Classes/ShellRegistration.h"
#include "Classes/ZorvaAppController.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/MenuScreen.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/GLES/EGLContextGLES.h"
#include "Platform/GLES/GLDispatch.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellBackend.h"
#include "Platform/Shell/ShellWindow.h"
#include "Platform/Shell/TouchTracking.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/EngineServicesBindings.h"
#include "Tests/Game/Play/PlaySessionSupport.h"

#include <benchmark/benchmark.h>
// The instrumentation switches are no-ops outside valgrind; without valgrind's headers they are left out, and
// the instruction figure says it is not available (valgrind is not there to run it either).
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
namespace api = ZorvaEngine;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kFrameSeconds = 1.0 / 60.0;
// Frames of the run left out before measuring (the first spawns, caches and shader variants).
constexpr long long kWarmUpFrames = 60;
constexpr int kMeasuredFrames = 900;
constexpr int kBaselineFrames = 300;
// Upper bound of the session's frames: the first-run screen's pages and the run.
constexpr long long kSessionFrames = 600 + kWarmUpFrames + kMeasuredFrames;
constexpr double kCpuGoalMs = 4.0;
// The tighter goal of the main thread's CPU time a run frame: its mean and its 95th percentile.
constexpr double kCpuMeanGoalMs = 1.5;
constexpr double kCpuP95GoalMs = 2.5;
// The measured frames of the ride under callgrind, and the variable that makes the program that child.
constexpr int kCallgrindFrames = 120;
constexpr const char* kCallgrindChildVariable = "ZORVA_RUN_FRAME_CALLGRIND_CHILD";
// The seed of the engine's random numbers when the run starts.
constexpr uint32_t kRideSeed = 20261220;

bool IsCallgrindChild()
{
    return std::getenv(kCallgrindChildVariable) != nullptr;
}

int MeasuredFrameCount()
{
    return IsCallgrindChild() ? kCallgrindFrames : kMeasuredFrames;
}
constexpr double kFpsGoal = 60.0;

double Seconds(clockid_t clock)
{
    timespec now;
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

struct Stamp
{
    double thread = 0.0;
    double process = 0.0;
    double wall = 0.0;
    static Stamp Now()
    {
        return {Seconds(CLOCK_THREAD_CPUTIME_ID), Seconds(CLOCK_PROCESS_CPUTIME_ID), Seconds(CLOCK_MONOTONIC)};
    }
};

struct FrameCost
{
    double thread = 0.0;
    double process = 0.0;
    double wall = 0.0;
};

FrameCost Between(const Stamp& from, const Stamp& to)
{
    return {to.thread - from.thread, to.process - from.process, to.wall - from.wall};
}

struct Recording
{
    std::vector<FrameCost> run;
    std::vector<FrameCost> baseline;
    std::vector<FrameCost> cleared;
    // Per measured frame: GL draw calls, and the distinct (program, unit-0 texture) pairs drawn with.
    std::vector<double> drawCalls;
    std::vector<double> drawStates;
    // Per measured frame: draws with the same program and texture as the draw just before them.
    std::vector<double> drawRepeats;
    // Per measured frame: bytes given to GL buffers (glBufferData with data, glBufferSubData, flushed ranges).
    std::vector<double> bufferBytes;
    // One frame's draws in order (program, texture, element or vertex count), printed with
    // ZORVA_BENCH_DRAW_LIST=1.
    std::vector<std::array<long long, 3>> drawList;
    // The machine's one-minute load average over the run's frames (other work competes with the rasteriser).
    double loadAverage = 0.0;
    std::vector<std::string> taps;
    std::string failure;
    int consoleLines = 0;
    std::vector<std::string> errorLines;
};

// Draw calls counted at the dispatch table: the installed table is copied with its draw, program and texture
// entry points replaced by counting ones that call the real ones.
namespace drawcount
{
GLDispatchTable g_Real;
GLDispatchTable g_Counting;
const GLDispatchTable* g_Installed = nullptr;
GLuint g_Program = 0;
GLenum g_ActiveUnit = GL_TEXTURE0;
GLuint g_Unit0Texture = 0;
long long g_Draws = 0;
long long g_Repeats = 0;
long long g_BufferBytes = 0;
std::pair<GLuint, GLuint> g_Last{~0u, ~0u};
std::set<std::pair<GLuint, GLuint>> g_States;
std::vector<std::array<long long, 3>> g_List;

void Note(GLsizei count)
{
    ++g_Draws;
    const std::pair<GLuint, GLuint> state{g_Program, g_Unit0Texture};
    g_Repeats += state == g_Last ? 1 : 0;
    g_Last = state;
    g_States.insert(state);
    g_List.push_back({static_cast<long long>(g_Program), static_cast<long long>(g_Unit0Texture), count});
}
// With ZORVA_BENCH_GL_CALLS=1 every entry point of the table is counted too (each a wrapper that counts and
// calls the entry point below it), and the calls a measured frame are printed by name at the end.
enum EntryPoint
{
#define X(ret, name, params) kEntry_##name,
#include "Platform/GLES/GLFunctionList.inc"
#undef X
    kEntryCount
};
constexpr const char* kEntryNames[] = {
#define X(ret, name, params) #name,
#include "Platform/GLES/GLFunctionList.inc"
#undef X
};
std::array<long long, kEntryCount> g_Calls{};
// The table the counting wrappers call into: the real one, or the draw counters' table above it.
GLDispatchTable g_BelowCalls;

template <int Entry, auto Member, typename Signature> struct CallCounter;
template <int Entry, auto Member, typename Result, typename... Args>
struct CallCounter<Entry, Member, Result(GL_APIENTRY*)(Args...)>
{
    static Result GL_APIENTRY Call(Args... args)
    {
        ++g_Calls[Entry];
        return (g_BelowCalls.*Member)(args...);
    }
};

void CountEveryCall(GLDispatchTable& table)
{
    g_BelowCalls = table;
#define X(ret, name, params)                                                                                           \
    table.name = &CallCounter<kEntry_##name, &GLDispatchTable::name, decltype(GLDispatchTable::name)>::Call;
#include "Platform/GLES/GLFunctionList.inc"
#undef X
}

void GL_APIENTRY DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    Note(count);
    g_Real.glDrawElements(mode, count, type, indices);
}
void GL_APIENTRY DrawArrays(GLenum mode, GLint first, GLsizei count)
{
    Note(count);
    g_Real.glDrawArrays(mode, first, count);
}
// Bytes handed to buffers a frame: whole and partial uploads, and the ranges flushed from a mapping.
void GL_APIENTRY BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    g_BufferBytes += data != nullptr ? static_cast<long long>(size) : 0;
    g_Real.glBufferData(target, size, data, usage);
}
void GL_APIENTRY BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
{
    g_BufferBytes += static_cast<long long>(size);
    g_Real.glBufferSubData(target, offset, size, data);
}
void GL_APIENTRY FlushMappedBufferRange(GLenum target, GLintptr offset, GLsizeiptr length)
{
    g_BufferBytes += static_cast<long long>(length);
    g_Real.glFlushMappedBufferRange(target, offset, length);
}
void GL_APIENTRY UseProgram(GLuint program)
{
    g_Program = program;
    g_Real.glUseProgram(program);
}
void GL_APIENTRY ActiveTexture(GLenum unit)
{
    g_ActiveUnit = unit;
    g_Real.glActiveTexture(unit);
}
void GL_APIENTRY BindTexture(GLenum target, GLuint texture)
{
    if (g_ActiveUnit == GL_TEXTURE0 && target == GL_TEXTURE_2D)
        g_Unit0Texture = texture;
    g_Real.glBindTexture(target, texture);
}

// Called with the program's context current; the state the engine set before is not known, so the first
// frame's pairs may be off by the first program and texture.
void Install()
{
    g_Installed = &GetGL();
    g_Real = GetGL();
    g_Counting = g_Real;
    g_Counting.glDrawElements = &DrawElements;
    g_Counting.glDrawArrays = &DrawArrays;
    g_Counting.glUseProgram = &UseProgram;
    g_Counting.glBufferData = &BufferData;
    g_Counting.glBufferSubData = &BufferSubData;
    g_Counting.glFlushMappedBufferRange = &FlushMappedBufferRange;
    g_Counting.glActiveTexture = &ActiveTexture;
    g_Counting.glBindTexture = &BindTexture;
    if (std::getenv("ZORVA_BENCH_GL_CALLS") != nullptr)
        CountEveryCall(g_Counting);
    SetGLDispatch(&g_Counting);
}

void Uninstall()
{
    if (g_Installed != nullptr && &GetGL() == &g_Counting)
        SetGLDispatch(g_Installed);
    g_Installed = nullptr;
}

void StartFrame()
{
    g_Draws = 0;
    g_Repeats = 0;
    g_BufferBytes = 0;
    g_Last = {~0u, ~0u};
    g_States.clear();
    g_List.clear();
}

// The figures of the frame since StartFrame.
void TakeFrame(Recording& recording)
{
    recording.drawCalls.push_back(static_cast<double>(g_Draws));
    recording.drawStates.push_back(static_cast<double>(g_States.size()));
    recording.drawRepeats.push_back(static_cast<double>(g_Repeats));
    recording.bufferBytes.push_back(static_cast<double>(g_BufferBytes));
    // A frame well into the run: the first ones after installing may miss the program set before.
    if (recording.drawCalls.size() == 60)
        recording.drawList = g_List;
}
} // namespace drawcount

using playsession::CurrentScreenName;
using playsession::Finger;
using playsession::Utf8;

// The engine's console lines while the program runs: counted, and those that tell of a failure kept.
Recording* g_Console = nullptr;

int CaptureConsoleLine(int level, const char* format, va_list args)
{
    (void)level;
    if (g_Console == nullptr)
        return 0;
    char line[512];
    va_list copy;
    va_copy(copy, args);
    std::vsnprintf(line, sizeof line, format, copy);
    va_end(copy);
    ++g_Console->consoleLines;
    const std::string text = line;
    // ZORVA_BENCH_CONSOLE=1 shows every line as it comes.
    static const bool s_Show = std::getenv("ZORVA_BENCH_CONSOLE") != nullptr;
    if (s_Show)
        std::fprintf(stderr, "console: %s", line);
    if ((text.find("Exception") != std::string::npos && text.find("UnhandledExceptionHandler") == std::string::npos) ||
        text.rfind("ERROR", 0) == 0 || text.rfind("Error", 0) == 0 || text.find("OpenGLES error") != std::string::npos)
        g_Console->errorLines.push_back(text.substr(0, text.find('\n')));
    return 0;
}

// A temporary bundle with the content builder's Data folder, and an empty home (a new player).
bool MakeBundle(std::string* bundle, std::string* home)
{
    char pattern[] = "/tmp/zorva-run-frame-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr)
        return false;
    static const std::string root = dir;
    std::atexit(
        []
        {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        });
    *bundle = root + "/Tumblecrest.app";
    *home = root + "/home";
    std::filesystem::create_directories(*home);
    const std::string command = std::string(ZORVA_CONTENT_BUILDER_PROGRAM) + " '" + *bundle + "/Data' > /dev/null";
    return std::system(command.c_str()) == 0;
}

// Empty frames through the headless back end's context at the benchmark's size, presented as the program
// presents: the frame's colour renderbuffer (RGBA8, as the main display's) cleared, blitted onto the window's
// framebuffer (the pbuffer) and the present waited for. The second set skips the blit: only the window's own
// framebuffer is cleared and presented.
void RecordBaseline(Recording& recording)
{
    std::unique_ptr<shell::Backend> backend = shell::CreateHeadlessBackend();
    std::string failure;
    std::unique_ptr<shell::GLContext> context = backend->CreateGLContext(2, kWidth, kHeight, &failure);
    if (context == nullptr)
    {
        recording.failure = "no GL context: " + failure;
        return;
    }
    context->MakeCurrent();
    const GLDispatchTable& gl = context->GetDispatch();
    GLuint colour = 0;
    GLuint framebuffer = 0;
    gl.glGenRenderbuffers(1, &colour);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, colour);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    for (int frame = -10; frame < kBaselineFrames; ++frame)
    {
        const Stamp start = Stamp::Now();
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glClearColor(0.2f, 0.4f, 0.8f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl.glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        context->Present();
        if (frame >= 0)
            recording.baseline.push_back(Between(start, Stamp::Now()));
    }
    gl.glDeleteFramebuffers(1, &framebuffer);
    gl.glDeleteRenderbuffers(1, &colour);
    for (int frame = -10; frame < kBaselineFrames; ++frame)
    {
        const Stamp start = Stamp::Now();
        gl.glClearColor(0.2f, 0.4f, 0.8f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        context->Present();
        if (frame >= 0)
            recording.cleared.push_back(Between(start, Stamp::Now()));
    }
}

// The program's session: process start as its entry makes it, the first-run screen's taps, the run's frames.
void RecordRun(Recording& recording)
{
    std::string bundle;
    std::string home;
    if (!MakeBundle(&bundle, &home))
    {
        recording.failure = "the content builder failed";
        return;
    }
    setenv("ZORVA_BUNDLE_PATH", bundle.c_str(), 1);
    setenv("ZORVA_HOME", home.c_str(), 1);

    ManualClock clock(100.0);
    ScopedClockSource clockScope(clock);
    ShellPrepare();
    // The engine's console lines are counted instead of printed.
    g_Console = &recording;
    SetConsoleHook(&CaptureConsoleLine);
    static char name[] = "Tumblecrest";
    static char* argv[] = {name, nullptr};
    if (ShellParseCommandLine(1, argv) != 1)
    {
        recording.failure = "the command line was refused";
        return;
    }
    ShellRegisterModules();
    std::unique_ptr<ZorvaAppController> controller = CreateAppControllerByName(GetAppControllerClassName());
    if (controller == nullptr)
    {
        recording.failure = "no application controller";
        return;
    }

    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    const std::string frames = std::to_string(kSessionFrames);
    const shell::ShellSettings settings =
        shell::ParseShellSettings("headless", size.c_str(), frames.c_str(), nullptr, "1", "", nullptr);
    shell::Application application(shell::CreateHeadlessBackend(), settings);

    Finger finger(kHeight);
    long long lastTick = -1;
    int step = 0;
    long long stepTick = 0;
    long long measureFrom = -1;
    std::string screen = "-";
    Stamp frameStart;
    // Runs on every run-loop turn; between the end of its work at one tick and its start at the next, the
    // shell ran one frame.
    std::function<void(long long)> probe = [&](long long tick)
    {
        if (tick == lastTick)
            return;
        const Stamp now = Stamp::Now();
        if (measureFrom >= 0 && tick > measureFrom)
        {
            recording.run.push_back(Between(frameStart, now));
            drawcount::TakeFrame(recording);
        }
        lastTick = tick;
        clock.Advance(kFrameSeconds);
        finger.Step(tick);
        SlopeGameManager* manager = SlopeGameManager::Live();
        const bool playing = manager != nullptr && manager->state == SlopeGameManager::State::Playing;
        if (measureFrom >= 0 && (!playing || static_cast<int>(recording.run.size()) >= MeasuredFrameCount()))
        {
            CALLGRIND_STOP_INSTRUMENTATION;
            double load[1] = {0.0};
            if (getloadavg(load, 1) == 1)
                recording.loadAverage = load[0];
            drawcount::Uninstall();
            application.Terminate();
            measureFrom = -1;
            return;
        }
        const auto tap = [&](const char* widget, long long wait)
        {
            recording.taps.push_back(std::string(widget) + (finger.TapObject(widget, tick) ? "" : " (missing)"));
            ++step;
            stepTick = tick + wait;
        };
        if (manager != nullptr && !finger.IsDown() && tick >= stepTick)
            switch (step)
            {
            case 0:
                screen = CurrentScreenName();
                if (tick >= 90 && screen == "First Run Screen")
                    tap("Next Button", 60);
                break;
            case 1:
                tap("Next Button", 60);
                break;
            case 2:
                // Seeded again as the run starts, so that what the first-run screens drew does not move it.
                api::SeedRandomGenerator(kRideSeed);
                tap("Finish Button", 60);
                break;
            case 3:
                if (playing)
                {
                    ++step;
                    measureFrom = tick + kWarmUpFrames;
                    drawcount::Install();
                }
                break;
            default:
                // A short tap (a jump) and a hold (a charged spin) by turns, every two seconds.
                if (playing)
                {
                    finger.Down(kWidth * 0.5f, kHeight * 0.5f, tick, (tick / 120) % 2 == 1 ? 50 : 6);
                    stepTick = tick + 120;
                }
                break;
            }
        drawcount::StartFrame();
        if (measureFrom >= 0 && tick == measureFrom)
        {
            drawcount::g_Calls.fill(0);
            CALLGRIND_START_INSTRUMENTATION;
        }
        frameStart = Stamp::Now();
    };
    auto turn = std::make_shared<std::function<void()>>();
    *turn = [&application, &probe, turn]
    {
        probe(application.GetTickCount());
        application.GetRunLoop().PerformAfterDelay(0.0, *turn);
    };
    application.GetRunLoop().PerformAfterDelay(0.0, *turn);
    // The same ride in every run and under callgrind: the slope and what lies on it come from the engine's
    // random numbers, which the engine seeds from the clock.
    api::SeedRandomGenerator(kRideSeed);
    const int status = application.Run(*controller);
    *turn = nullptr;
    SetConsoleHook(nullptr);
    g_Console = nullptr;
    if (status != 0)
        recording.failure = "the program ended with " + std::to_string(status);
    else if (recording.run.empty())
        recording.failure = "the run was never measured (step " + std::to_string(step) + ", screen " + screen + ")";
}

const Recording& Recorded()
{
    static const Recording recording = []
    {
        Recording made;
        // The rasteriser's thread count as the program's entry chooses it, before the first context.
        ChooseSoftwareRasteriserThreads();
        // The ride under callgrind counts instructions only: the presented-frame baselines are left out.
        if (!IsCallgrindChild())
            RecordBaseline(made);
        if (made.failure.empty())
            RecordRun(made);
        return made;
    }();
    return recording;
}

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
    return values[index];
}

double Mean(const std::vector<double>& values)
{
    double sum = 0.0;
    for (double value : values)
        sum += value;
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

std::vector<double> Column(const std::vector<FrameCost>& frames, double FrameCost::*field)
{
    std::vector<double> values;
    for (const FrameCost& frame : frames)
        values.push_back(frame.*field);
    return values;
}

void AddMachineCounters(benchmark::State& state)
{
    const char* threads = std::getenv("LP_NUM_THREADS");
    const unsigned cores = std::thread::hardware_concurrency();
    // As the program's entry chose it (ChooseSoftwareRasteriserThreads); left unset, llvmpipe's own choice.
    state.counters["lp_threads"] = threads != nullptr ? std::atof(threads) : static_cast<double>(cores);
    state.counters["cores"] = static_cast<double>(cores);
    state.counters["load_avg"] = Recorded().loadAverage;
}

// Replays the recorded frames as the benchmark's iterations (the frames ran inside the program's own loop).
bool Replay(benchmark::State& state, const std::vector<FrameCost>& frames, double FrameCost::*field)
{
    const Recording& recording = Recorded();
    if (!recording.failure.empty() || frames.empty())
    {
        state.SkipWithError(recording.failure.empty() ? "nothing recorded" : recording.failure.c_str());
        return false;
    }
    size_t index = 0;
    for (auto _ : state)
        state.SetIterationTime(frames[index++ % frames.size()].*field);
    return true;
}

void SummaryCounters(benchmark::State& state, const std::vector<double>& values, const char* prefix)
{
    const std::string p = prefix;
    state.counters[p + "mean_ms"] = 1000.0 * Mean(values);
    state.counters[p + "p50_ms"] = 1000.0 * Percentile(values, 0.5);
    state.counters[p + "p95_ms"] = 1000.0 * Percentile(values, 0.95);
    state.counters[p + "max_ms"] = 1000.0 * Percentile(values, 1.0);
}

void BM_RunFrameMainThreadCpu(benchmark::State& state)
{
    const Recording& recording = Recorded();
    if (!Replay(state, recording.run, &FrameCost::thread))
        return;
    const std::vector<double> thread = Column(recording.run, &FrameCost::thread);
    SummaryCounters(state, thread, "");
    state.counters["goal_ms"] = kCpuGoalMs;
    state.counters["met"] = 1000.0 * Mean(thread) <= kCpuGoalMs ? 1.0 : 0.0;
    state.counters["frames_over_goal"] = static_cast<double>(
        std::count_if(thread.begin(), thread.end(), [](double seconds) { return 1000.0 * seconds > kCpuGoalMs; }));
    state.counters["vs_baseline"] = Mean(thread) / Mean(Column(recording.baseline, &FrameCost::thread));
    state.counters["mean_goal_ms"] = kCpuMeanGoalMs;
    state.counters["p95_goal_ms"] = kCpuP95GoalMs;
    state.counters["mean_over_goal"] = 1000.0 * Mean(thread) / kCpuMeanGoalMs;
    state.counters["p95_over_goal"] = 1000.0 * Percentile(thread, 0.95) / kCpuP95GoalMs;
    state.counters["process_cpu_ms"] = 1000.0 * Mean(Column(recording.run, &FrameCost::process));
    state.counters["frames"] = static_cast<double>(recording.run.size());
    state.counters["console_lines"] = recording.consoleLines;
    state.counters["error_lines"] = static_cast<double>(recording.errorLines.size());
    AddMachineCounters(state);
    for (const std::string& line : recording.errorLines)
        std::fprintf(stderr, "console: %s\n", line.c_str());
}

void BM_RunFrameWall(benchmark::State& state)
{
    const Recording& recording = Recorded();
    if (!Replay(state, recording.run, &FrameCost::wall))
        return;
    const std::vector<double> wall = Column(recording.run, &FrameCost::wall);
    SummaryCounters(state, wall, "");
    state.counters["fps"] = 1.0 / Mean(wall);
    state.counters["goal_fps"] = kFpsGoal;
    state.counters["met"] = 1.0 / Mean(wall) >= kFpsGoal ? 1.0 : 0.0;
    state.counters["frames_over_goal"] = static_cast<double>(
        std::count_if(wall.begin(), wall.end(), [](double seconds) { return seconds > 1.0 / kFpsGoal; }));
    // The main thread's time off its CPU: mostly waiting for the rasteriser at the present.
    state.counters["wait_ms"] = 1000.0 * (Mean(wall) - Mean(Column(recording.run, &FrameCost::thread)));
    state.counters["vs_baseline"] = Mean(wall) / Mean(Column(recording.baseline, &FrameCost::wall));
    state.counters["frames"] = static_cast<double>(recording.run.size());
    AddMachineCounters(state);
}

void BaselineCounters(benchmark::State& state, const std::vector<FrameCost>& frames)
{
    if (!Replay(state, frames, &FrameCost::wall))
        return;
    SummaryCounters(state, Column(frames, &FrameCost::wall), "");
    state.counters["thread_cpu_ms"] = 1000.0 * Mean(Column(frames, &FrameCost::thread));
    state.counters["process_cpu_ms"] = 1000.0 * Mean(Column(frames, &FrameCost::process));
    state.counters["fps"] = 1.0 / Mean(Column(frames, &FrameCost::wall));
}

void BM_PresentedEmptyFrameBaseline(benchmark::State& state)
{
    BaselineCounters(state, Recorded().baseline);
}

void BM_ClearedWindowFrame(benchmark::State& state)
{
    BaselineCounters(state, Recorded().cleared);
}

// The program's path, for running it again under valgrind.
std::string OwnProgram()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string FindValgrind()
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin";
    size_t start = 0;
    while (start <= folders.size())
    {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/valgrind";
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

// The "totals:" (else "summary:") line of a callgrind output file: the instructions executed.
double CallgrindTotal(const std::string& file)
{
    std::ifstream in(file);
    std::string line;
    double summary = -1.0;
    while (std::getline(in, line))
    {
        if (line.rfind("totals:", 0) == 0)
            return std::atof(line.c_str() + 7);
        if (line.rfind("summary:", 0) == 0)
            summary = std::atof(line.c_str() + 8);
    }
    return summary;
}

// Runs this program again under callgrind for the ride alone; the main thread's instructions over the
// instrumented frames, divided by their number (-1 with the reason when it failed).
double MainThreadInstructionsPerFrame(std::string* failure)
{
    if (std::getenv("ZORVA_BENCH_NO_CALLGRIND") != nullptr)
    {
        *failure = "instructions not measured: ZORVA_BENCH_NO_CALLGRIND is set";
        return -1.0;
    }
    const std::string valgrind = FindValgrind();
    const std::string self = OwnProgram();
    if (valgrind.empty() || self.empty())
    {
        *failure = "instructions not available: valgrind is not installed";
        return -1.0;
    }
    char pattern[] = "/tmp/zorva-run-frame-callgrind-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr)
    {
        *failure = "instructions not available: no temporary folder";
        return -1.0;
    }
    const std::string out = std::string(dir) + "/callgrind.out";
    std::vector<std::string> args = {valgrind,
                                     "--tool=callgrind",
                                     "--instr-atstart=no",
                                     "--separate-threads=yes",
                                     "--smc-check=all-non-file",
                                     "--callgrind-out-file=" + out,
                                     self,
                                     "--benchmark_filter=BM_RunFrameMainThreadCpu"};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    setenv(kCallgrindChildVariable, "1", 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, valgrind.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    unsetenv(kCallgrindChildVariable);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        *failure = "instructions not available: the ride under callgrind failed";
        std::filesystem::remove_all(dir);
        return -1.0;
    }
    // Thread 1 is the main thread; the others are the rasteriser's and the engine's workers.
    const double total = CallgrindTotal(out + "-01");
    std::filesystem::remove_all(dir);
    if (total <= 0.0)
    {
        *failure = "instructions not available: no callgrind output for the main thread";
        return -1.0;
    }
    return total / kCallgrindFrames;
}

void BM_RunFrameInstructions(benchmark::State& state)
{
    std::string failure;
    const double perFrame = MainThreadInstructionsPerFrame(&failure);
    if (perFrame < 0.0)
    {
        state.SkipWithError(failure.c_str());
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(0.0);
    state.counters["instructions"] = perFrame;
    state.counters["frames"] = kCallgrindFrames;
}

void BM_RunFrameDrawCalls(benchmark::State& state)
{
    const Recording& recording = Recorded();
    if (!Replay(state, recording.run, &FrameCost::thread))
        return;
    state.counters["draw_calls"] = Mean(recording.drawCalls);
    state.counters["draw_calls_max"] = Percentile(recording.drawCalls, 1.0);
    state.counters["distinct_states"] = Mean(recording.drawStates);
    state.counters["adjacent_repeats"] = Mean(recording.drawRepeats);
    state.counters["buffer_bytes"] = Mean(recording.bufferBytes);
    if (std::getenv("ZORVA_BENCH_DRAW_LIST") != nullptr)
        for (const std::array<long long, 3>& draw : recording.drawList)
            std::fprintf(stderr, "draw: program %lld texture %lld count %lld\n", draw[0], draw[1], draw[2]);
    if (std::getenv("ZORVA_BENCH_GL_CALLS") != nullptr && !recording.drawCalls.empty())
        for (int entry = 0; entry < drawcount::kEntryCount; ++entry)
            if (drawcount::g_Calls[entry] > 0)
                std::fprintf(stderr, "gl calls a frame: %8.2f %s\n",
                             static_cast<double>(drawcount::g_Calls[entry]) /
                                 static_cast<double>(recording.drawCalls.size()),
                             drawcount::kEntryNames[entry]);
    state.counters["frames"] = static_cast<double>(recording.drawCalls.size());
}
} // namespace

BENCHMARK(BM_ClearedWindowFrame)->UseManualTime()->Iterations(kBaselineFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentedEmptyFrameBaseline)->UseManualTime()->Iterations(kBaselineFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunFrameMainThreadCpu)->UseManualTime()->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunFrameWall)->UseManualTime()->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunFrameDrawCalls)->UseManualTime()->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunFrameInstructions)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
