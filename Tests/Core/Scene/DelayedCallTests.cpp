// Delayed calls: due times with the delay-0 rule, mode masks and the frame condition, the stamp rule for calls
// scheduled inside a pass, repeat rates, cancellation (also from inside a callback), dead targets, clean-ups
// that run exactly once, and delayed destruction.

#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"

#include <algorithm>

#include "BehaviourTestSupport.h"

namespace
{
using Calls = std::vector<std::string>;

// User data of the test entries: a name, the shared log and a clean-up counter.
struct Probe
{
    std::string name;
    Calls* log;
    // ProbeCleanup counts here. The tests expect 0 while an entry is pending and exactly 1 once it
    // has ended, whatever ended it.
    int cleanups = 0;
    // Optional extra step, run by the callback after it has logged. It lets a test schedule or
    // cancel from inside a pass.
    std::function<void()> action;
};

// Ignores the target and takes everything from the user data, so the probe must outlive its entry.
// The name is logged before the action runs, so a callback that cancels itself still shows up in
// the log.
void ProbeCallback(Object*, void* userData)
{
    Probe* probe = static_cast<Probe*>(userData);
    probe->log->push_back(probe->name);
    // Most probes have no action, and calling an empty std::function would throw.
    if (probe->action)
        probe->action();
}

// Does the same as ProbeCallback but has its own address, so cancellation by callback can tell the
// two kinds of entry apart.
void OtherCallback(Object*, void* userData)
{
    ProbeCallback(nullptr, userData);
}

void ProbeCleanup(void* userData)
{
    ++static_cast<Probe*>(userData)->cleanups;
}

// Compares addresses, not names: two probes with the same name would still be different matches.
bool MatchProbe(void* userData, void* matchData)
{
    return userData == matchData;
}

class DelayedCallTest : public BehaviourSceneTest
{
  protected:
    void SetUp() override
    {
        BehaviourSceneTest::SetUp();
        manager = static_cast<DelayedCallManager*>(
            Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The table slot and the member refer to the same instance, so code that looks the manager
        // up in the table works on the entries the tests inspect.
        SetManagerInTable(kDelayedCallManagerSlot, manager);
        target = MakeObject("Target");
    }

    Probe* MakeProbe(const std::string& name)
    {
        // The vector owns each probe through a pointer, so its growth does not move the probes.
        // The raw pointers held by the manager and the tests stay valid until the fixture goes
        // away.
        probes.push_back(std::make_unique<Probe>());
        probes.back()->name = name;
        probes.back()->log = &fired;
        return probes.back().get();
    }

    Probe* Schedule(const std::string& name, float delay, uint32_t mode, float rate = 0.0f, Object* on = nullptr)
    {
        Probe* probe = MakeProbe(name);
        // A null `on` means the default target. A test that needs a null target, no clean-up or
        // another callback has to call ScheduleCall itself.
        manager->ScheduleCall(&ProbeCallback, on != nullptr ? on : target, delay, probe, rate, &ProbeCleanup, mode);
        return probe;
    }

    // One frame of the player loop's passes: start-up, `fixedSteps` fixed steps, after Update, after
    // LateUpdate, end of frame.
    void Frame(int fixedSteps = 1)
    {
        manager->Update(kRunStartupFrame);
        for (int i = 0; i < fixedSteps; ++i)
            manager->Update(kRunFixedFrameRate);
        manager->Update(kRunDynamicFrameRate);
        // The pass after LateUpdate uses the same mode as the one after Update, so an entry in
        // this mode gets two chances to run per frame.
        manager->Update(kRunDynamicFrameRate);
        manager->Update(kEndOfFrame);
    }

    DelayedCallManager* manager = nullptr;
    GameObject* target = nullptr;
    std::vector<std::unique_ptr<Probe>> probes;
    Calls fired;
};

TEST_F(DelayedCallTest, EntryFieldsFollowTheClockAndMode)
{
    clock.time = 10.0;
    clock.frame = 7;
    Schedule("zero", 0.0f, kRunDynamicFrameRate);
    Schedule("later", 2.5f, kRunDynamicFrameRate | kWaitForNextFrame, 0.5f);
    // Null target and null clean-up are both accepted. The due time is 10 - 10 = 0, which puts
    // this entry first although it was scheduled last.
    manager->ScheduleCall(&ProbeCallback, nullptr, -10.0f, MakeProbe("none"), -1.0f, nullptr, 7);
    std::vector<DelayedCallEntry> entries;
    // The entries iterate by due time, not by scheduling order: 0, 9, 12.5. The values are copied
    // out so they can be checked by index.
    for (const auto& entry : manager->GetEntries())
        entries.push_back(entry.second);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].time, 0.0f); // -10 seconds
    EXPECT_EQ(entries[0].target, 0);
    EXPECT_EQ(entries[0].repeat, 1);  // a negative rate repeats
    EXPECT_EQ(entries[1].time, 9.0f); // delay 0 counts as -1 second
    // Without the next-frame bit there is no frame condition, stored as -1.
    EXPECT_EQ(entries[1].earliestFrame, -1);
    EXPECT_EQ(entries[1].repeat, 0);
    EXPECT_EQ(entries[1].target, target->GetInstanceID());
    EXPECT_EQ(entries[2].time, 12.5f);
    // Scheduled in frame 7 with kWaitForNextFrame, so frame 8 is the first that may run it.
    EXPECT_EQ(entries[2].earliestFrame, 8);
    // Scheduled outside any pass, so the stamp is 0 and does not hold the entry back.
    EXPECT_EQ(entries[2].stamp, 0);
}

// Which passes of the first and the second frame run an entry scheduled (delay 0) at the start of frame 0.
struct ModeCase
{
    uint32_t mode;
    // An empty list means that the entry must not run in that frame.
    Calls frame0;
    Calls frame1;
};

TEST_F(DelayedCallTest, ModesSelectThePasses)
{
    // An entry with several mode bits and no rate runs once, in the first pass that matches one of
    // them. The three-bit case therefore logs "startup" and neither "fixed" nor "update".
    const std::vector<ModeCase> cases = {
        {kRunStartupFrame, {"startup"}, {}},
        {kRunFixedFrameRate, {"fixed"}, {}},
        {kRunDynamicFrameRate, {"update"}, {}},
        {kEndOfFrame, {"end"}, {}},
        {kRunDynamicFrameRate | kWaitForNextFrame, {}, {"update"}},
        {kRunFixedFrameRate | kRunDynamicFrameRate | kRunStartupFrame, {"startup"}, {}},
        {kAfterLoadingCompleted, {}, {}},
    };
    for (const ModeCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.mode);
        // The previous case left the clock at frame 1. Without the reset the next-frame case would
        // wait for frame 2, which the loop below does not reach.
        clock.frame = 0;
        Probe* probe = MakeProbe("");
        manager->ScheduleCall(&ProbeCallback, target, 0.0f, probe, 0.0f, &ProbeCleanup, testCase.mode);
        Calls seen[2];
        for (int frame = 0; frame < 2; ++frame)
        {
            clock.frame = frame;
            const std::pair<uint32_t, const char*> passes[] = {{kRunStartupFrame, "startup"},
                                                               {kRunFixedFrameRate, "fixed"},
                                                               {kRunDynamicFrameRate, "update"},
                                                               {kRunDynamicFrameRate, "late"},
                                                               {kEndOfFrame, "end"}};
            for (const auto& pass : passes)
            {
                // The probe is renamed before each pass, so the name it logs tells which pass ran
                // it.
                probe->name = pass.second;
                fired.clear();
                manager->Update(pass.first);
                seen[frame].insert(seen[frame].end(), fired.begin(), fired.end());
            }
        }
        EXPECT_EQ(seen[0], testCase.frame0);
        EXPECT_EQ(seen[1], testCase.frame1);
        // The five passes above do not match kAfterLoadingCompleted, so that case gets its own
        // pass here. ClearAll then ends whatever is still pending; an entry that already ran must
        // not be cleaned up a second time.
        manager->Update(kAfterLoadingCompleted);
        manager->ClearAll();
        EXPECT_EQ(probe->cleanups, 1);
    }
}

TEST_F(DelayedCallTest, ScheduledFromInsideUpdateRunsAfterTheUpdatePhase)
{
    // Scheduled from an Update callback: mode 2 runs in the pass right after Update; mode 10 in the next
    // frame's pass after Update.
    MonoBehaviour* behaviour = AddScript(target, "b");
    behaviour->onUpdate = [&]
    {
        behaviour->onUpdate = nullptr;
        Schedule("soon", 0.0f, kRunDynamicFrameRate);
        Schedule("nextFrame", 0.0f, kRunDynamicFrameRate | kWaitForNextFrame);
    };
    // The script's callback runs here, outside any manager pass, so the stamp rule does not delay
    // "soon" and the next pass may run it.
    GetBehaviourManager().Update();
    manager->Update(kRunDynamicFrameRate);
    EXPECT_EQ(fired, (Calls{"soon"}));
    // This is the LateUpdate pass of the same frame. "nextFrame" is past its due time but is held
    // back by its frame condition until the clock shows frame 1.
    manager->Update(kRunDynamicFrameRate);
    EXPECT_EQ(fired, (Calls{"soon"}));
    clock.frame = 1;
    manager->Update(kRunDynamicFrameRate);
    EXPECT_EQ(fired, (Calls{"soon", "nextFrame"}));
}

TEST_F(DelayedCallTest, EqualTimesRunInSchedulingOrderAndLaterOnesWait)
{
    // The due times are 1 + 2 = 3 for "b" and 1 + 1 = 2 for "a1" and "a2". An entry whose due time
    // equals the clock counts as due.
    clock.time = 1.0;
    Schedule("b", 2.0f, kRunDynamicFrameRate);
    Schedule("a1", 1.0f, kRunDynamicFrameRate);
    Schedule("a2", 1.0f, kRunDynamicFrameRate);
    clock.time = 2.0;
    manager->Update(kRunDynamicFrameRate);
    EXPECT_EQ(fired, (Calls{"a1", "a2"}));
    clock.time = 3.0;
    manager->Update(kRunDynamicFrameRate);
    EXPECT_EQ(fired, (Calls{"a1", "a2", "b"}));
    for (const auto& probe : probes)
        EXPECT_EQ(probe->cleanups, 1) << probe->name;
}

TEST_F(DelayedCallTest, ScheduledInsideAPassWaitsForTheNextPass)
{
    Probe* first = Schedule("first", 0.0f, kRunDynamicFrameRate);
    // With delay 0 the inner entry is already overdue when it is added, so time and mode would
    // both let it run in the current pass. The stamp is what keeps it out; otherwise a callback
    // that reschedules itself could keep a pass from ending.
    first->action = [&] { Schedule("inner", 0.0f, kRunDynamicFrameRate); };
    manager->Update(kRunDynamicFrameRate);
    EXPECT_EQ(fired, (Calls{"first"}));
    manager->Update(kRunDynamicFrameRate);
    EXPECT_EQ(fired, (Calls{"first", "inner"}));
}

TEST_F(DelayedCallTest, RepeatingEntryCatchesUpOncePerPass)
{
    // Due at 5.0, rate 0.1, mode 3, alone in the set; the frame's time is 5.35.
    Probe* probe = Schedule("tick", 5.0f, kRunFixedFrameRate | kRunDynamicFrameRate, 0.1f);
    clock.time = 5.35;
    std::vector<float> times;
    // A run changes the entry's due time, so it is looked up afresh after each pass. begin() is
    // enough because the set holds one entry.
    auto due = [&] { return manager->GetEntries().begin()->second.time; };
    // The start-up and end-of-frame passes match neither mode bit and must leave the due time as
    // it was.
    const uint32_t passes[] = {kRunStartupFrame,     kRunFixedFrameRate, kRunDynamicFrameRate,
                               kRunDynamicFrameRate, kEndOfFrame,        kRunFixedFrameRate};
    for (uint32_t pass : passes)
    {
        manager->Update(pass);
        times.push_back(due());
    }
    // 5.0 runs in the fixed pass, 5.1 and 5.2 in the two Update/LateUpdate passes, 5.3 in the next fixed pass;
    // then it waits for 5.4.
    const float t0 = 5.0f;
    // Built by repeated float addition, one rate per run, because the test compares exactly and
    // 5.0f + 4 * 0.1f might round differently.
    const float t1 = t0 + 0.1f;
    const float t2 = t1 + 0.1f;
    const float t3 = t2 + 0.1f;
    const float t4 = t3 + 0.1f;
    EXPECT_EQ(fired.size(), 4u);
    EXPECT_EQ(times, (std::vector<float>{t0, t1, t2, t3, t3, t4}));
    // The next due time is about 5.4 and the clock is still at 5.35, so this pass runs nothing.
    manager->Update(kRunFixedFrameRate);
    EXPECT_EQ(fired.size(), 4u);
    // A repeating entry is not cleaned up between runs, since its user data is needed again.
    EXPECT_EQ(probe->cleanups, 0);
}

TEST_F(DelayedCallTest, NegativeRateWithNextFramePollsOncePerFrame)
{
    // A negative rate makes the entry due again at once, and the next-frame bit limits it to one
    // run per frame. Frame() makes two passes in this mode, yet each frame adds a single "poll".
    Probe* probe = Schedule("poll", 0.0f, kRunDynamicFrameRate | kWaitForNextFrame, -1.0f);
    for (int frame = 1; frame <= 3; ++frame)
    {
        clock.frame = frame;
        Frame();
    }
    EXPECT_EQ(fired, (Calls{"poll", "poll", "poll"}));
    // The wait cancels itself from its callback: its clean-up runs once and it never runs again.
    probe->action = [&] { manager->CancelCalls(target, &ProbeCallback); };
    clock.frame = 4;
    Frame();
    clock.frame = 5;
    Frame();
    // Three runs from the loop plus the one in frame 4 that cancelled itself; frame 5 adds none.
    EXPECT_EQ(fired.size(), 4u);
    EXPECT_EQ(probe->cleanups, 1);
    EXPECT_EQ(manager->GetPendingCount(), 0);
}

TEST_F(DelayedCallTest, DeadTargetsEndWithTheirCleanUpOnly)
{
    GameObject* doomed = MakeObject("Doomed");
    Probe* probe = Schedule("dead", 1.0f, kRunDynamicFrameRate, 0.0f, doomed);
    Probe* orphan = MakeProbe("null");
    manager->ScheduleCall(&ProbeCallback, nullptr, 0.0f, orphan, 0.0f, &ProbeCleanup, kRunDynamicFrameRate);
    // The entry refers to its target by instance ID, so it stays in the set after the object is
    // gone and finds out when it comes due.
    DestroyObjectImmediate(doomed);
    // Not due yet: nothing happens, not even for the dead target.
    manager->Update(kRunDynamicFrameRate);
    EXPECT_EQ(probe->cleanups, 0);
    // The null target was due at once: its callback was skipped, but its clean-up still ran to
    // release the user data.
    EXPECT_EQ(orphan->cleanups, 1);
    clock.time = 2.0;
    manager->Update(kRunFixedFrameRate); // wrong mode: stays
    EXPECT_EQ(probe->cleanups, 0);
    manager->Update(kRunDynamicFrameRate);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(probe->cleanups, 1);
    EXPECT_EQ(manager->GetPendingCount(), 0);
}

TEST_F(DelayedCallTest, CancellingFromACallbackSkipsTheNextEntry)
{
    Probe* first = Schedule("first", 0.0f, kRunDynamicFrameRate);
    Probe* second = MakeProbe("second");
    manager->ScheduleCall(&OtherCallback, target, 0.0f, second, 0.0f, &ProbeCleanup, kRunDynamicFrameRate);
    Probe* third = Schedule("third", 0.0f, kRunDynamicFrameRate);
    // Removes the entry that the running pass would visit next. The pass must not step onto the
    // removed entry and must still reach "third".
    first->action = [&] { manager->CancelCalls(target, &OtherCallback); };
    manager->Update(kRunDynamicFrameRate);
    EXPECT_EQ(fired, (Calls{"first", "third"}));
    EXPECT_EQ(first->cleanups, 1);
    EXPECT_EQ(second->cleanups, 1);
    EXPECT_EQ(third->cleanups, 1);
}

TEST_F(DelayedCallTest, CancelMatchesTargetCallbackAndData)
{
    GameObject* other = MakeObject("Other");
    // Each of the other three entries differs from "match" in one respect: data, target or
    // callback. Cancelling "match" must therefore leave 4 - 1 = 3.
    Probe* keep = Schedule("keep", 5.0f, kRunDynamicFrameRate);
    Probe* match = Schedule("match", 5.0f, kRunDynamicFrameRate);
    Probe* otherTarget = Schedule("otherTarget", 5.0f, kRunDynamicFrameRate, 0.0f, other);
    Probe* otherCallback = MakeProbe("otherCallback");
    manager->ScheduleCall(&OtherCallback, target, 5.0f, otherCallback, 0.0f, &ProbeCleanup, kRunDynamicFrameRate);

    manager->CancelCalls(target, &ProbeCallback, &MatchProbe, match);
    EXPECT_EQ(match->cleanups, 1);
    EXPECT_EQ(keep->cleanups, 0);
    EXPECT_EQ(manager->GetPendingCount(), 3);
    // Cancelling what does not exist does nothing.
    manager->CancelCalls(target, &ProbeCallback, &MatchProbe, match);
    EXPECT_EQ(match->cleanups, 1);

    // No match function is given, so the user data does not matter: both remaining entries of this
    // target go, and the one on the other target stays.
    manager->CancelCallsOfEitherCallback(target, &ProbeCallback, &OtherCallback);
    EXPECT_EQ(keep->cleanups, 1);
    EXPECT_EQ(otherCallback->cleanups, 1);
    EXPECT_EQ(otherTarget->cleanups, 0);
    EXPECT_EQ(manager->GetPendingCount(), 1);
}

TEST_F(DelayedCallTest, ClearingRunsEveryCleanUpOnce)
{
    Probe* a = Schedule("a", 1.0f, kRunDynamicFrameRate);
    Probe* b = Schedule("b", 100.0f, kEndOfFrame, 1.0f);
    // Destroying the manager (engine shutdown) clears it.
    DestroySingleObject(manager);
    // The object is gone, so the pointer is cleared to keep the fixture from using it again.
    manager = nullptr;
    EXPECT_EQ(GetManagerFromTable(kDelayedCallManagerSlot), nullptr);
    EXPECT_EQ(a->cleanups, 1);
    EXPECT_EQ(b->cleanups, 1);
    // Clearing runs the clean-ups without the callbacks, even for the repeating entry.
    EXPECT_TRUE(fired.empty());
}

TEST_F(DelayedCallTest, DestroyObjectDelayedWaitsForItsTime)
{
    clock.time = 10.0;
    GameObject* doomed = MakeObject("Doomed");
    // Taken while the object is alive. After the destruction the pointer must not be used, but the
    // ID can still be looked up.
    const int doomedID = doomed->GetInstanceID();
    DestroyObjectDelayed(doomed, 2.5f);
    // Due at 10 + 2.5 = 12.5, so a whole frame at 12.4 leaves the object alive.
    clock.time = 12.4;
    Frame();
    EXPECT_NE(Object::FindLiveObject(doomedID), nullptr);
    clock.time = 12.5;
    // The time has come, but delayed destruction does not run in the start-up or end-of-frame
    // passes; the fixed pass below carries it out.
    manager->Update(kRunStartupFrame);
    manager->Update(kEndOfFrame);
    EXPECT_NE(Object::FindLiveObject(doomedID), nullptr);
    manager->Update(kRunFixedFrameRate);
    EXPECT_EQ(Object::FindLiveObject(doomedID), nullptr);

    // Delay 0: the next fixed-step or Update pass. A null object ends without effect.
    GameObject* next = MakeObject("Next");
    const int nextID = next->GetInstanceID();
    DestroyObjectDelayed(next);
    DestroyObjectDelayed(nullptr);
    manager->Update(kRunDynamicFrameRate);
    EXPECT_EQ(Object::FindLiveObject(nextID), nullptr);
    EXPECT_EQ(manager->GetPendingCount(), 0);
}

TEST_F(DelayedCallTest, ManyEntriesUseThePool)
{
    std::vector<Probe*> list;
    // Since 3000 = 428 * 7 + 4, delays 0 to 3 occur 429 times each and delays 4 to 6 occur 428
    // times. The pass at time 3 runs 4 * 429 = 1716 entries and leaves 1284.
    for (int i = 0; i < 3000; ++i)
        list.push_back(Schedule(std::to_string(i), static_cast<float>(i % 7), kRunDynamicFrameRate));
    clock.time = 3.0;
    manager->Update(kRunDynamicFrameRate);
    // Delays 0..3 are due: 0 (counts as -1), 1, 2, 3.
    const size_t due = static_cast<size_t>(
        std::count_if(list.begin(), list.end(), [](Probe* p) { return std::stoi(p->name) % 7 <= 3; }));
    EXPECT_EQ(fired.size(), due);
    EXPECT_EQ(manager->GetPendingCount(), static_cast<int>(list.size() - due));
    EXPECT_EQ(DelayedCallDetail::GetNodePool(0).GetBubbleSize(), 32768);
}
} // namespace
