// The program stopped with SIGKILL while it plays, as a player's phone stops a game: in the menu, during a run,
// between a run's end and the end of its summary, and after it. Whatever the moment, the next start has every
// coin and the best distance the profile held before the kill, and every coin and metre of a run that had ended.
//
// The moments are chosen from the program's own output, not from the clock: the session's script sends a
// memory warning (only logged) every kMarkerTicks ticks, and a kill is due at the n-th of those lines after an
// anchor line (the start, or the "Run over:" line the game logs once the run's end is saved). The kill lands
// a little after its line, as a kill does; what it may cost is checked against the last saved state.
//
// By default three kills run (the run's end, its summary, the run itself). With
// ZORVA_PROFILE_KILLS=all the test runs the full plan of 20 sessions, half of them killed between a run's end
// and the summary's end, and prints the table of every kill.

#include "Game/Flow/GameConstants.h"
#include "Game/Progress/Profile.h"
#include "Tests/Classes/ShellTestBundle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr long long kMarkerTicks = 20;
// The run has ended well before this tick; the screens after it are left from here on.
constexpr long long kNavigationTick = 3000;
constexpr long long kSessionTicks = 3800;
// The first session ends (as a player quits) once its tutorial run has surely ended.
constexpr long long kFirstSessionTicks = 2200;
constexpr const char* kMarkerLine = "WARNING -> applicationDidReceiveMemoryWarning()";

// What the profile on the device holds: coins and the best distance in whole metres.
struct Progress
{
    int32_t coins = 0;
    int32_t best = 0;
};

enum class Anchor
{
    Start,
    RunOver,
};

struct Kill
{
    Anchor anchor;
    int markers; // the kill comes at this marker line after the anchor line
    const char* moment;
};

// The full plan: two kills in the menu, five from the play button on (during the run, or on its end screens
// when it ended sooner), ten between the run's end and the summary's end (the record or the summary screen,
// which the script leaves only from kNavigationTick on), three after the screens were left.
constexpr Kill kPlan[] = {
    {Anchor::Start, 2, "menu"},         {Anchor::Start, 5, "menu"},         {Anchor::Start, 20, "run"},
    {Anchor::Start, 30, "run"},         {Anchor::Start, 40, "run"},         {Anchor::Start, 50, "run"},
    {Anchor::Start, 60, "run"},         {Anchor::RunOver, 1, "run's end"},  {Anchor::RunOver, 1, "run's end"},
    {Anchor::RunOver, 2, "run's end"},  {Anchor::RunOver, 2, "end screen"}, {Anchor::RunOver, 3, "end screen"},
    {Anchor::RunOver, 3, "end screen"}, {Anchor::RunOver, 4, "end screen"}, {Anchor::RunOver, 5, "end screen"},
    {Anchor::RunOver, 6, "end screen"}, {Anchor::RunOver, 8, "end screen"}, {Anchor::Start, 180, "menu after"},
    {Anchor::Start, 183, "menu after"}, {Anchor::Start, 186, "menu after"},
};
// The default: two kills on the screens after the run's end, one from the play button on.
constexpr size_t kQuickPlan[] = {7, 11, 3};

std::string TouchLine(const char* phase, long long tick, int x, int y)
{
    return std::to_string(tick) + ":touch-" + phase + " 1 " + std::to_string(x) + " " + std::to_string(y) + ";";
}
std::string Tap(long long tick, int x, int y)
{
    return TouchLine("began", tick, x, y) + TouchLine("ended", tick + 4, x, y);
}
std::string Key(long long down, long long up, int code)
{
    return std::to_string(down) + ":key-down " + std::to_string(code) + ";" + std::to_string(up) + ":key-up " +
           std::to_string(code) + ";";
}

// A session in the 568x320 window. The game runs on the wall clock while the ticks run unpaced, so every step
// that must land on a screen is sent several times over a while: the first run's tutorial pages (or the menu's
// play button), then jumps and held spins on the slope, the hazard's fast key held until the hazard has
// certainly caught the skier, then the record screen's continue button and the back key out of the summary.
// A marker every kMarkerTicks ticks throughout.
std::string SessionScript(bool tutorial, long long ticks)
{
    std::string script;
    if (tutorial)
    {
        for (long long t = 90; t <= 270; t += 60)
            script += Tap(t, 417, 249);
        for (long long t = 330; t <= 450; t += 60)
            script += Tap(t, 284, 293);
    }
    else
        for (long long t = 150; t <= 450; t += 60)
            script += Tap(t, 493, 204);
    for (long long t = 500; t < 1100; t += 120)
        script += TouchLine("began", t, 200, 120) + TouchLine("ended", t + ((t / 120) % 2 == 1 ? 50 : 6), 200, 120);
    script += Key(300, kNavigationTick - 100, 270);
    script += Tap(kNavigationTick, 284, 271) + Key(kNavigationTick + 200, kNavigationTick + 202, 27) +
              Key(kNavigationTick + 400, kNavigationTick + 402, 27);
    for (long long t = kMarkerTicks; t < ticks; t += kMarkerTicks)
        script += std::to_string(t) + ":memory;";
    return script;
}

struct Session
{
    bool killed = false;
    bool ranOver = false;
    std::optional<Progress> saved; // the totals of the "Run over:" line
    std::string output;
};

// Runs the program with the environment; with a kill, SIGKILL once the kill's marker line has come.
Session RunSession(const std::vector<std::string>& environment, const Kill* kill)
{
    Session session;
    // The child's environment is made here: a forked copy of a threaded process may find the allocator locked.
    std::vector<std::string> variables = environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text(*entry);
        const std::string key = text.substr(0, text.find('=') + 1);
        if (key.rfind("ZORVA_", 0) != 0)
            variables.push_back(text);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    char program[] = ZORVA_TUMBLECREST_PROGRAM;
    char* argv[] = {program, nullptr};
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return session;
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execve(program, argv, envp.data());
        _exit(127);
    }
    close(pipeFds[1]);
    FILE* in = fdopen(pipeFds[0], "r");
    bool anchored = kill != nullptr && kill->anchor == Anchor::Start;
    int markers = 0;
    char buffer[8192];
    while (in != nullptr && std::fgets(buffer, sizeof(buffer), in) != nullptr)
    {
        const std::string line(buffer);
        session.output += line;
        if (line.rfind(GameConstants::kRunSavedLogPrefix, 0) == 0)
        {
            session.ranOver = true;
            Progress saved;
            if (std::sscanf(line.c_str() + std::strlen(GameConstants::kRunSavedLogPrefix),
                            "%*d coins, %*d m; saved with %d coins, best %d m", &saved.coins, &saved.best) == 2)
                session.saved = saved;
            if (kill != nullptr && kill->anchor == Anchor::RunOver)
                anchored = true;
        }
        if (anchored && !session.killed && line.rfind(kMarkerLine, 0) == 0 && ++markers == kill->markers)
        {
            ::kill(child, SIGKILL);
            session.killed = true;
        }
    }
    if (in != nullptr)
        std::fclose(in);
    int status = 0;
    waitpid(child, &status, 0);
    return session;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The profile in the documents folder of the home, as the game wrote it.
std::optional<Progress> StoredProgress(const std::string& home)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(home + "/Documents/Profiles", error))
    {
        const std::string file = entry.path().filename().string();
        if (file.size() <= 8 || file.compare(file.size() - 8, 8, ".profile") != 0)
            continue;
        const std::string name = file.substr(0, file.size() - 8);
        const std::string text = ReadAll(entry.path().string());
        std::vector<uint8_t> bytes(text.begin(), text.end());
        std::unique_ptr<Tumblecrest::Profile> profile =
            Tumblecrest::Profile::FromBytes(name, bytes, Tumblecrest::DateTime{}, false);
        if (!profile)
            return std::nullopt;
        return Progress{profile->GetCurrency(Tumblecrest::CurrencyKind(0)),
                        static_cast<int32_t>(std::lround(profile->GetFloat(GameConstants::kBestDistanceKey)))};
    }
    return std::nullopt;
}

TEST(ProfileKillProcessTest, AKillAtAnyMomentLosesNoCoinAndNoBest)
{
    const ShellTestBundle& shared = ShellTestBundle::Get();
    ASSERT_FALSE(shared.bundle.empty()) << "the content builder could not write the Data folder";
    const std::string home = shared.root + "/kill-home";
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    const auto environment = [&](const std::string& script, long long frames)
    {
        std::vector<std::string> variables = {"ZORVA_SHELL=headless",
                                              "ZORVA_SHELL_UNPACED=1",
                                              "ZORVA_WINDOW_SIZE=568x320",
                                              "ZORVA_AUDIO_OUTPUT=null",
                                              "ZORVA_HOME=" + home,
                                              "ZORVA_BUNDLE_PATH=" + shared.bundle,
                                              "ZORVA_SHELL_FRAMES=" + std::to_string(frames)};
        if (!script.empty())
            variables.push_back("ZORVA_SHELL_SCRIPT=" + script);
        return variables;
    };

    // The first session plays the tutorial and a run to the end and is not stopped.
    const Session first = RunSession(environment(SessionScript(true, kFirstSessionTicks), kFirstSessionTicks), nullptr);
    ASSERT_TRUE(first.ranOver) << first.output;
    std::optional<Progress> stored = StoredProgress(home);
    ASSERT_TRUE(stored) << first.output;

    std::vector<size_t> plan;
    const char* all = std::getenv("ZORVA_PROFILE_KILLS");
    if (all != nullptr && std::string(all) == "all")
        for (size_t i = 0; i < std::size(kPlan); ++i)
            plan.push_back(i);
    else
        plan.assign(std::begin(kQuickPlan), std::end(kQuickPlan));

    std::string table = "kill | moment | markers after | coins before -> after | best before -> after | sessions\n";
    int betweenEndAndSummary = 0;
    for (size_t number = 0; number < plan.size(); ++number)
    {
        const Kill& kill = kPlan[plan[number]];
        const Progress before = *stored;
        // A session whose run never began (the play button missed while the menu was still coming in, or under
        // a popup) ends by itself with nothing to stop: it is played again, up to twice more.
        Session session;
        int attempts = 0;
        while (attempts < 3 && !session.killed)
        {
            session = RunSession(environment(SessionScript(false, kSessionTicks), kSessionTicks), &kill);
            ++attempts;
        }
        ASSERT_TRUE(session.killed) << "kill " << number + 1 << " never came\n" << session.output;
        // What the player had: the profile before the session, or, once the run's end was logged, its totals.
        Progress expected = before;
        if (session.saved)
            expected = *session.saved;
        if (kill.anchor == Anchor::RunOver)
        {
            ASSERT_TRUE(session.saved) << session.output;
            ++betweenEndAndSummary;
        }
        // The next start reads what the kill left (every copy weighed) and writes it back.
        const Session check = RunSession(environment("", 60), nullptr);
        stored = StoredProgress(home);
        ASSERT_TRUE(stored) << check.output;
        char row[200];
        std::snprintf(row, sizeof(row), "%2zu | %-10s | %s +%d | %d -> %d | %d -> %d m | %d\n", number + 1, kill.moment,
                      kill.anchor == Anchor::Start ? "start" : "run over", kill.markers, expected.coins, stored->coins,
                      expected.best, stored->best, attempts);
        table += row;
        EXPECT_GE(stored->coins, expected.coins) << row << session.output;
        EXPECT_GE(stored->best, expected.best) << row << session.output;
        EXPECT_GE(stored->coins, before.coins) << row;
    }
    std::printf("%s", table.c_str());
    EXPECT_GE(betweenEndAndSummary * 2, static_cast<int>(plan.size()));
    std::filesystem::remove_all(home, ignored);
}
} // namespace
