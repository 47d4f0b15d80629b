// Coroutines: the first step and the start operation's count rule, the wake-up mode of every yielded value,
// chaining onto another coroutine (finished, unfinished, a second waiter, a failing one), waiting for an
// asynchronous operation, destroyed owners, the continue check, names, and the record kept for a managed
// Coroutine object.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/GameTimeSource.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Serialize/AsyncOperation.h"
#include "Tests/Mono/MonoTestSupport.h"

#include <functional>
#include <vector>

namespace monotest
{
namespace
{
// The C++ base supplies m_Seconds, but the macro names ManagedObject as the script base. The host
// therefore sees a plain class that is known by its namespace and name.
class WaitForSeconds : public ScriptWaitForSecondsObject
{
    ZORVA_SCRIPT_CLASS(WaitForSeconds, scripthost::ManagedObject, "ZorvaEngine", "WaitForSeconds")
};
class WaitForFixedUpdate : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(WaitForFixedUpdate, scripthost::ManagedObject, "ZorvaEngine", "WaitForFixedUpdate")
};
class WaitForEndOfFrame : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(WaitForEndOfFrame, scripthost::ManagedObject, "ZorvaEngine", "WaitForEndOfFrame")
};
// A subclass, to check that the class tests include subclasses.
class LongWait : public WaitForSeconds
{
    ZORVA_SCRIPT_CLASS(LongWait, WaitForSeconds, "", "LongWait")
};
// The script side of a coroutine: its m_Ptr leads to the native record, which has to outlive it.
class ScriptCoroutine : public ScriptCoroutineObject
{
    ZORVA_SCRIPT_CLASS(ScriptCoroutine, scripthost::ManagedObject, "ZorvaEngine", "Coroutine")
};
// The script side of an operation; a null m_Ptr means that the native operation is gone.
class ScriptAsyncOperation : public ScriptAsyncOperationObject
{
    ZORVA_SCRIPT_CLASS(ScriptAsyncOperation, scripthost::ManagedObject, "ZorvaEngine", "AsyncOperation")
};

// An operation finished by the test.
class TestOperation : public AsyncOperation
{
  public:
    // The optional flag lets a test see the moment the last reference goes. Operations on the
    // stack leave it null: their own first reference is never released, so they are not deleted
    // through the count.
    explicit TestOperation(bool* deleted = nullptr) : m_Deleted(deleted) {}
    ~TestOperation() override
    {
        if (m_Deleted != nullptr)
            *m_Deleted = true;
    }
    bool IsDone() override { return done; }
    float GetProgress() override { return done ? 1.0f : 0.0f; }
    bool done = false;

  private:
    bool* m_Deleted;
};

// One step of a scripted enumerator: what MoveNext does and, when it goes on, what Current yields.
struct Step
{
    // kYield makes MoveNext return true, kEnd makes it return false, and kThrow leaves it by an
    // exception.
    enum Kind
    {
        kYield,
        kEnd,
        kThrow,
    };
    Kind kind = kYield;
    scripthost::ManagedObject* value = nullptr;
    std::function<void()> action = {};
};

// Plays a list of steps in place of a compiled iterator. `moves` counts every MoveNext call,
// including the one that ends the run: one yield followed by the end of the list gives 2.
class ScriptedEnumerator : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ScriptedEnumerator, scripthost::ManagedObject, "", "ScriptedEnumerator")
  public:
    std::vector<Step> steps;
    size_t position = 0;
    int moves = 0;
    scripthost::ManagedObject* current = nullptr;

    bool MoveNext()
    {
        ++moves;
        // Running off the list ends the enumerator just as kEnd does, so an empty list ends in its
        // first step.
        if (position >= steps.size())
            return false;
        // The step is copied and the position advanced before the action runs, so an action may
        // change the list or call back into the enumerator.
        Step step = steps[position++];
        if (step.action)
            step.action();
        // The exception leaves before `current` is set. The number in the text counts from 1, so a
        // throw in the second step reads "step 2 fails".
        if (step.kind == Step::kThrow)
            RaiseArgumentException("step %d fails", moves);
        current = step.value;
        return step.kind == Step::kYield;
    }
    // Runs when the yielded value is read, which is after MoveNext returned true and before a wait
    // is scheduled.
    std::function<void()> onCurrent;
    scripthost::ManagedObject* GetCurrent()
    {
        if (onCurrent)
            onCurrent();
        return current;
    }
    static void DeclareScriptMembers(scripthost::ClassBuilder<ScriptedEnumerator>& c)
    {
        // The fixture looks both methods up by exactly these names.
        c.Method<&ScriptedEnumerator::MoveNext>("MoveNext").Method<&ScriptedEnumerator::GetCurrent>("get_Current");
    }
};

// The registered modules last for the whole process while SetUp runs for every test, so the flag
// keeps the classes from being added twice.
void AddCoroutineClassesOnce()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    scripthost::ModuleBuilder engine(*scripthost::FindRegisteredModule(kEngineModule));
    engine.Class<WaitForSeconds>();
    engine.Class<WaitForFixedUpdate>();
    engine.Class<WaitForEndOfFrame>();
    engine.Class<ScriptCoroutine>();
    engine.Class<ScriptAsyncOperation>();
    scripthost::ModuleBuilder game(*scripthost::FindRegisteredModule(kGameModule));
    game.Class<LongWait>();
    game.Class<ScriptedEnumerator>();
}

class Clock : public IGameTimeSource
{
  public:
    double GetCurTime() const override { return time; }
    int GetFrameCount() const override { return frame; }
    double time = 10.0;
    int frame = 1;
};

// The owning behaviour's stand-in: a game object as the delayed-call target.
class OwnerDouble : public CoroutineOwner
{
  public:
    // Null once a test has destroyed the target and cleared the pointer.
    Object* GetCoroutineTarget() override { return target; }
    ScriptingClassPtr GetCoroutineScriptClass() override { return klass; }
    Object* target = nullptr;
    ScriptingClassPtr klass = nullptr;
    // Holds the records that are linked to this owner. The tests look for an empty list to see
    // that a record was unlinked or freed.
    CoroutineList coroutines;
};

// Builds a script host, a manager, the delayed calls, a clock and an owner for each test. Time and
// passes are driven by hand, so a test decides exactly when a waiting coroutine may go on.
class CoroutineTest : public MonoTest
{
  protected:
    void SetUp() override
    {
        MonoTest::SetUp();
        AddCoroutineClassesOnce();
        // The class has to be registered, and the registrations run, before Produce can make the
        // manager further down.
        AddClassRegistration(DelayedCallManager::kClassID, &DelayedCallManager::RegisterClass, nullptr, nullptr,
                             nullptr);
        RunClassRegistrations();
        ASSERT_TRUE(StartHost());
        WriteModuleFile("ZorvaEngine.dll", kEngineModule);
        WriteModuleFile("Assembly-CSharp.dll", kGameModule);
        manager = CreateManager({"ZorvaEngine.dll", "", "Assembly-CSharp.dll"});
        manager->AwakeAfterLoad(0);
        delayed = static_cast<DelayedCallManager*>(
            Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Coroutines find the delayed-call manager through this global table, so it must be filled
        // before the first one starts.
        SetManagerInTable(kDelayedCallManagerSlot, delayed);
        SetGameTimeSource(&clock);
        owner.target = Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        enumeratorClass = &scripthost::ClassOf<ScriptedEnumerator>();
        owner.klass = enumeratorClass;
        // Looked up once here and handed to every record, as a record cannot take a step without
        // both methods.
        moveNext = manager->GetMethodLookup().FindMethod(enumeratorClass, "MoveNext", 0);
        current = manager->GetMethodLookup().FindMethod(enumeratorClass, "get_Current", 0);
        ASSERT_NE(moveNext, nullptr);
        ASSERT_NE(current, nullptr);
        // Drops the reports of the set-up, so that a test can demand an empty list.
        s_Reports.clear();
    }
    void TearDown() override
    {
        // The slot is emptied before the manager is destroyed, so the table never holds a dangling
        // pointer.
        SetManagerInTable(kDelayedCallManagerSlot, nullptr);
        if (delayed != nullptr)
            DestroySingleObject(delayed);
        // Tests that destroy the target themselves set it to null, which keeps it from being
        // destroyed twice.
        if (owner.target != nullptr)
            DestroySingleObject(owner.target);
        // The clock is a member of the fixture, so the global pointer must not outlast it.
        SetGameTimeSource(nullptr);
        MonoTest::TearDown();
    }

    ScriptedEnumerator* MakeEnumerator(std::vector<Step> steps)
    {
        auto* enumerator = static_cast<ScriptedEnumerator*>(NewScriptingObject(enumeratorClass));
        enumerator->steps = std::move(steps);
        return enumerator;
    }
    template <class T> T* Make(float seconds = 0.0f)
    {
        T* object = static_cast<T*>(NewScriptingObject(&scripthost::ClassOf<T>()));
        // Only classes with the seconds layout have the field; for the others `seconds` is
        // ignored. LongWait is included through its base.
        if constexpr (std::is_base_of_v<ScriptWaitForSecondsObject, T>)
            object->m_Seconds = seconds;
        return object;
    }
    // Passing null is allowed and gives a script object whose native operation is gone.
    ScriptAsyncOperation* ScriptObjectFor(AsyncOperation* operation)
    {
        ScriptAsyncOperation* object = Make<ScriptAsyncOperation>();
        object->m_Ptr = operation;
        return object;
    }
    ScriptCoroutine* ScriptObjectFor(Coroutine* coroutine)
    {
        // From here on the record is kept even when its last reference goes, until
        // ReleaseScriptCoroutine is called. A test that hands out a script object has to make that
        // call itself.
        coroutine->hasScriptObject = 1;
        ScriptCoroutine* object = Make<ScriptCoroutine>();
        object->m_Ptr = coroutine;
        return object;
    }

    // The start operation of the behaviour: create, link, first step, then drop the start's reference;
    // the record only while it still waits for something. `keep` hands a script object out first.
    Coroutine* Start(ScriptedEnumerator* enumerator, ScriptCoroutine** keep = nullptr)
    {
        // The new record carries one reference, the one that belongs to the start.
        Coroutine* coroutine = CreateCoroutine(enumerator, nullptr, &owner);
        SetMoveNextMethod(*coroutine, moveNext);
        SetCurrentMethod(*coroutine, current);
        owner.coroutines.PushBack(*coroutine);
        // Handed out before the first step, because a coroutine that ends in that step would
        // otherwise be freed by the release below.
        if (keep != nullptr)
            *keep = ScriptObjectFor(coroutine);
        CoroutineRun(coroutine);
        // Read before the release, which may free the record. A coroutine that waits has 2, the
        // start's and the wake-up's, and is returned with 1 left; one that ended has 1 and null is
        // returned.
        const int count = coroutine->refCount;
        CoroutineRelease(coroutine);
        return count >= 2 ? coroutine : nullptr;
    }

    // Moves the clock without running a pass, so a test can run single passes in the new frame.
    void NextFrame(double seconds = 0.02)
    {
        ++clock.frame;
        clock.time += seconds;
    }
    // The passes of one frame, as the player loop runs them.
    void Frame(double seconds = 0.02)
    {
        NextFrame(seconds);
        delayed->Update(kRunStartupFrame);
        delayed->Update(kRunFixedFrameRate);
        delayed->Update(kRunDynamicFrameRate);
        // The dynamic pass runs twice per frame. A coroutine that yields null in the first run
        // must not go on in the second, so the wait depends on the frame number and not just on
        // the pass.
        delayed->Update(kRunDynamicFrameRate);
        delayed->Update(kEndOfFrame);
    }

    MonoManager* manager = nullptr;
    DelayedCallManager* delayed = nullptr;
    Clock clock;
    OwnerDouble owner;
    ScriptingClassPtr enumeratorClass = nullptr;
    ScriptingMethodPtr moveNext = nullptr;
    ScriptingMethodPtr current = nullptr;
};

TEST_F(CoroutineTest, EndingInTheFirstStepFreesTheRecordAtOnce)
{
    ScriptedEnumerator* enumerator = MakeEnumerator({});
    // Null shows that no wake-up held a reference after the first step.
    EXPECT_EQ(Start(enumerator), nullptr);
    EXPECT_EQ(enumerator->moves, 1);
    EXPECT_TRUE(owner.coroutines.IsEmpty());
    EXPECT_EQ(delayed->GetPendingCount(), 0);
}

TEST_F(CoroutineTest, EveryYieldedValueWakesUpInItsPass)
{
    struct Case
    {
        const char* name;
        std::function<scripthost::ManagedObject*()> make;
        // The one pass in which the wait may end.
        uint32_t pass;
        // True for waits that also need a later frame; the others may end in the frame they began
        // in, if their pass is still to come.
        bool nextFrame;
    };
    // Waiting zero seconds still costs a frame, just like null. An enumerator yielded as a plain
    // object is not run as a nested coroutine; it too only waits for the next frame.
    const std::vector<Case> cases = {
        {"null", [] { return nullptr; }, kRunDynamicFrameRate, true},
        {"seconds 0", [this] { return Make<WaitForSeconds>(0.0f); }, kRunDynamicFrameRate, true},
        {"subclass of seconds", [this] { return Make<LongWait>(0.0f); }, kRunDynamicFrameRate, true},
        {"fixed update", [this] { return Make<WaitForFixedUpdate>(); }, kRunFixedFrameRate, false},
        {"end of frame", [this] { return Make<WaitForEndOfFrame>(); }, kEndOfFrame, false},
        {"anything else", [this] { return MakeEnumerator({}); }, kRunDynamicFrameRate, true},
    };
    const uint32_t passes[] = {kRunFixedFrameRate, kRunDynamicFrameRate, kEndOfFrame};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedEnumerator* enumerator = MakeEnumerator({{Step::kYield, c.make()}});
        Coroutine* coroutine = Start(enumerator);
        ASSERT_NE(coroutine, nullptr);
        EXPECT_EQ(coroutine->refCount, 1); // held by the wake-up only
        if (c.nextFrame)
        {
            // Runs the right pass in the wrong frame first, to show that the frame number counts.
            delayed->Update(c.pass);
            EXPECT_EQ(enumerator->moves, 1) << "resumed in the same frame";
            NextFrame();
        }
        // All the other passes go first. Only after they leave the count at 1 does the right pass
        // run and take the second step, which ends the coroutine.
        for (uint32_t pass : passes)
            if (pass != c.pass)
                delayed->Update(pass);
        EXPECT_EQ(enumerator->moves, 1) << "resumed in another pass";
        delayed->Update(c.pass);
        EXPECT_EQ(enumerator->moves, 2);
        EXPECT_TRUE(owner.coroutines.IsEmpty());
        EXPECT_EQ(delayed->GetPendingCount(), 0);
        // Each case begins in a fresh frame, in which no pass has run yet.
        NextFrame();
    }
    EXPECT_TRUE(s_Reports.empty());
}

TEST_F(CoroutineTest, WaitForSecondsCountsGameTime)
{
    // Started at 10.0, so due at 11.5. The first frame brings the clock to 11.0, which is too
    // early; the second brings it to 11.6.
    ScriptedEnumerator* enumerator = MakeEnumerator({{Step::kYield, Make<WaitForSeconds>(1.5f)}});
    ASSERT_NE(Start(enumerator), nullptr);
    Frame(1.0);
    EXPECT_EQ(enumerator->moves, 1);
    Frame(0.6);
    EXPECT_EQ(enumerator->moves, 2);
}

TEST_F(CoroutineTest, YieldingAFinishedCoroutineGoesOnWithinTheStep)
{
    ScriptCoroutine* finishedObject = nullptr;
    // Built by hand because Start returns null for a coroutine that ended, and this test needs the
    // finished record.
    Coroutine* finished = CreateCoroutine(MakeEnumerator({}), nullptr, &owner);
    SetMoveNextMethod(*finished, moveNext);
    SetCurrentMethod(*finished, current);
    finishedObject = ScriptObjectFor(finished);
    CoroutineRun(finished);
    CoroutineRelease(finished);
    ASSERT_EQ(finished->done, 1); // kept for its script object

    ScriptedEnumerator* enumerator = MakeEnumerator({{Step::kYield, finishedObject}});
    // Both MoveNext calls happen within the first step: the first yields the finished coroutine,
    // the second ends the list. Nothing is ever scheduled.
    EXPECT_EQ(Start(enumerator), nullptr);
    EXPECT_EQ(enumerator->moves, 2);
    // With the references gone and the script object given up, this frees the record.
    ReleaseScriptCoroutine(finished);
    EXPECT_TRUE(s_Reports.empty());
}

TEST_F(CoroutineTest, OnlyOneCoroutineWaitsForAnother)
{
    ScriptCoroutine* awaitedObject = nullptr;
    ScriptedEnumerator* awaitedSteps = MakeEnumerator({{Step::kYield, nullptr}});
    Coroutine* awaited = Start(awaitedSteps, &awaitedObject);
    ASSERT_NE(awaited, nullptr);

    ScriptedEnumerator* first = MakeEnumerator({{Step::kYield, awaitedObject}});
    Coroutine* firstRecord = Start(first);
    ASSERT_NE(firstRecord, nullptr);
    // The pair is linked both ways: the awaited record knows its waiter, and the waiter knows what
    // it waits for.
    EXPECT_EQ(awaited->waiter, firstRecord);
    EXPECT_EQ(firstRecord->awaitedCoroutine, awaited);

    ScriptedEnumerator* second = MakeEnumerator({{Step::kYield, awaitedObject}});
    // The second waiter is not queued. It gets no wake-up, so its record is freed when the start's
    // reference goes.
    EXPECT_EQ(Start(second), nullptr);
    EXPECT_EQ(ReportCount("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                          "can wait for another coroutine!"),
              1);
    // The refusal is a plain log line, not an error.
    EXPECT_EQ(ReportsOfType(kLogTypeLog).size(), 1u);

    // The awaited coroutine takes its second step in the dynamic pass and ends, and its waiter
    // goes on at once, in the same frame.
    Frame();
    EXPECT_EQ(awaitedSteps->moves, 2);
    EXPECT_EQ(first->moves, 2); // resumed when the awaited one ended
    Frame();
    // Another frame changes nothing: the refused coroutine stays at its first step for good.
    EXPECT_EQ(second->moves, 1);
    EXPECT_TRUE(owner.coroutines.IsEmpty());
    EXPECT_EQ(awaited->done, 1);
    ReleaseScriptCoroutine(awaited);
}

TEST_F(CoroutineTest, AWaiterOfACoroutineThatThrowsIsNeverResumed)
{
    ScriptCoroutine* failingObject = nullptr;
    // The first step waits a frame so that the waiter can attach itself; the exception comes in
    // the second.
    ScriptedEnumerator* failing = MakeEnumerator({{Step::kYield, nullptr}, {Step::kThrow}});
    Coroutine* failingRecord = Start(failing, &failingObject);
    ASSERT_NE(failingRecord, nullptr);
    ScriptedEnumerator* waiter = MakeEnumerator({{Step::kYield, failingObject}});
    ASSERT_NE(Start(waiter), nullptr);

    Frame();
    EXPECT_EQ(failing->moves, 2);
    // One report only: the waiter adds none of its own.
    EXPECT_EQ(ReportsOfType(kLogTypeException).size(), 1u);
    Frame();
    // Ending by an exception does not count as finishing, so the waiter is let go without another
    // step.
    EXPECT_EQ(waiter->moves, 1);
    EXPECT_TRUE(owner.coroutines.IsEmpty()); // the waiter was released with the failing record
    ReleaseScriptCoroutine(failingRecord);
}

TEST_F(CoroutineTest, AnOperationResumesItsWaiterWhenItCompletes)
{
    // Starts with a reference count of 1. The waiting coroutine adds one and gives it back on
    // completion, which the counts of 2 and 1 below show.
    TestOperation operation;
    ScriptedEnumerator* enumerator = MakeEnumerator({{Step::kYield, ScriptObjectFor(&operation)}});
    Coroutine* coroutine = Start(enumerator);
    ASSERT_NE(coroutine, nullptr);
    EXPECT_EQ(coroutine->refCount, 1); // held by the operation's callback
    EXPECT_EQ(coroutine->awaitedOperation, &operation);
    EXPECT_EQ(operation.GetReferenceCount(), 2);
    EXPECT_TRUE(operation.HasCompletion());
    // The passes do not poll the operation: frames go by and the coroutine stays where it is.
    Frame();
    Frame();
    EXPECT_EQ(enumerator->moves, 1);
    operation.done = true;
    // Completion takes the next step directly, with no pass in between, and the coroutine ends in
    // it.
    operation.InvokeCompletion();
    EXPECT_EQ(enumerator->moves, 2);
    EXPECT_TRUE(owner.coroutines.IsEmpty());
    EXPECT_EQ(operation.GetReferenceCount(), 1);
    EXPECT_FALSE(operation.HasCompletion());
    EXPECT_TRUE(s_Reports.empty());
}

TEST_F(CoroutineTest, DoneOperationsAndSecondWaitersResumeNextFrame)
{
    // One row per reason why the yielding coroutine cannot attach itself to the operation. Each
    // one falls back to waiting a frame, so none is left hanging.
    struct Case
    {
        const char* name;
        bool done;
        bool secondWaiter;
        int errors;
    };
    const Case cases[] = {
        {"already done", true, false, 0},
        {"already yielded from another coroutine", false, true, 1},
        {"native operation gone", false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_Reports.clear();
        TestOperation operation;
        operation.done = c.done;
        Coroutine* first = nullptr;
        if (c.secondWaiter)
            first = Start(MakeEnumerator({{Step::kYield, ScriptObjectFor(&operation)}}));
        // The row with both flags false stands for the lost native operation; its script object
        // gets a null pointer.
        const bool gone = !c.done && !c.secondWaiter;
        ScriptedEnumerator* enumerator = MakeEnumerator({{Step::kYield, ScriptObjectFor(gone ? nullptr : &operation)}});
        ASSERT_NE(Start(enumerator), nullptr);
        // The second waiter causes an error but is still resumed in the next frame. This differs
        // from a second waiter on a coroutine, which is dropped.
        EXPECT_EQ(ReportCount("This asynchronous operation is already being yielded from another coroutine. An "
                              "asynchronous operation can only be yielded once."),
                  c.errors);
        EXPECT_EQ(static_cast<int>(ReportsOfType(kLogTypeError).size()), c.errors);
        // The fallback waits for a later frame, so a pass in the current one must not resume it.
        delayed->Update(kRunDynamicFrameRate);
        EXPECT_EQ(enumerator->moves, 1) << "resumed in the same frame";
        Frame();
        EXPECT_EQ(enumerator->moves, 2);
        if (first != nullptr)
        {
            // The first waiter is still registered; completing the operation resumes and frees it.
            EXPECT_EQ(operation.GetReferenceCount(), 2);
            operation.done = true;
            operation.InvokeCompletion();
        }
        EXPECT_TRUE(owner.coroutines.IsEmpty());
        // The operation is on the stack, so every reference taken by a coroutine must be back
        // before the pass ends.
        EXPECT_EQ(operation.GetReferenceCount(), 1);
        NextFrame();
    }
}

TEST_F(CoroutineTest, StoppingOrDestroyingAWaiterOfAnOperationNeverResumesIt)
{
    for (bool destroyOwner : {false, true})
    {
        SCOPED_TRACE(destroyOwner ? "owner destroyed" : "stopped");
        s_Reports.clear();
        bool deleted = false;
        // Allocated on the heap with a flag, so the release at the end of the pass can prove that
        // the coroutine left no reference behind.
        TestOperation* operation = new TestOperation(&deleted);
        ScriptedEnumerator* enumerator = MakeEnumerator({{Step::kYield, ScriptObjectFor(operation)}});
        Coroutine* coroutine = Start(enumerator);
        ASSERT_NE(coroutine, nullptr);
        // With the owner destroyed, nobody removes the callback beforehand; the completion itself
        // has to notice that the target is gone and drop the record without a step.
        if (destroyOwner)
        {
            DestroySingleObject(owner.target);
            owner.target = nullptr;
        }
        else
        {
            // The behaviour's stop: unlink, clear the owner, drop the operation's callback.
            coroutine->RemoveFromList();
            coroutine->behaviour = nullptr;
            // Takes the callback off the operation and gives back its reference, which brings the
            // count to 1. It held the record's last reference, so `coroutine` is not used after
            // this.
            CoroutineStopWaitingForOperation(*coroutine);
            EXPECT_FALSE(operation->HasCompletion());
            EXPECT_EQ(operation->GetReferenceCount(), 1);
        }
        operation->done = true;
        // In the stopped case there is no callback left to run; in the other it runs and finds no
        // owner. Neither takes a step.
        operation->InvokeCompletion();
        EXPECT_EQ(enumerator->moves, 1);
        EXPECT_TRUE(owner.coroutines.IsEmpty());
        EXPECT_TRUE(s_Reports.empty());
        operation->Release();
        EXPECT_TRUE(deleted);
        // Gives the fixture a live target again after it was destroyed.
        if (destroyOwner)
            owner.target = Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    }
}

TEST_F(CoroutineTest, AnExceptionInTheFirstStepSchedulesNothing)
{
    ScriptedEnumerator* enumerator = MakeEnumerator({{Step::kThrow}});
    // The exception stays inside the step and does not reach the caller; with no wake-up to hold
    // the record, Start returns null.
    EXPECT_EQ(Start(enumerator), nullptr);
    EXPECT_EQ(delayed->GetPendingCount(), 0);
    EXPECT_EQ(ReportsOfType(kLogTypeException).size(), 1u);
}

TEST_F(CoroutineTest, StoppedWhileReadingTheYieldedValueSchedulesNothing)
{
    ScriptedEnumerator* enumerator = MakeEnumerator({{Step::kYield, Make<WaitForFixedUpdate>()}});
    // Stops the coroutine from inside the reading of the yielded value, as script code could. The
    // step has to look at the owner again after that call, or it would schedule a wait for a
    // stopped coroutine.
    enumerator->onCurrent = [this]
    {
        Coroutine* coroutine = owner.coroutines.Front();
        coroutine->RemoveFromList();
        coroutine->behaviour = nullptr;
    };
    EXPECT_EQ(Start(enumerator), nullptr);
    // The value alone would have left one pending call for the fixed pass.
    EXPECT_EQ(delayed->GetPendingCount(), 0);
    EXPECT_TRUE(s_Reports.empty());
}

TEST_F(CoroutineTest, ADestroyedOwnerDropsTheWaitWithoutAStep)
{
    ScriptedEnumerator* enumerator = MakeEnumerator({{Step::kYield, Make<WaitForSeconds>(5.0f)}});
    ASSERT_NE(Start(enumerator), nullptr);
    DestroySingleObject(owner.target);
    owner.target = nullptr;
    // Goes well past the due time of 5 seconds: the call is dropped because its target is gone,
    // not because it was too early.
    Frame(10.0);
    EXPECT_EQ(enumerator->moves, 1);
    EXPECT_EQ(delayed->GetPendingCount(), 0);
    EXPECT_TRUE(owner.coroutines.IsEmpty());
    EXPECT_TRUE(s_Reports.empty());
}

TEST_F(CoroutineTest, ContinueRefusesAnotherObjectAndStoppedCoroutines)
{
    ScriptedEnumerator* enumerator = MakeEnumerator({{Step::kYield, Make<WaitForSeconds>(5.0f)}});
    Coroutine* coroutine = Start(enumerator);
    ASSERT_NE(coroutine, nullptr);
    Object* other = Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    // The object passed in must be the owner's target. With another one the call reports and takes
    // no step, and the record stays usable.
    ContinueCoroutine(other, coroutine);
    EXPECT_EQ(ReportCount("Coroutine continue failure"), 1);
    EXPECT_EQ(ReportsOfType(kLogTypeError).size(), 1u);

    // Stopped: unlinked, owner cleared; the pending wake-up only reports and its clean-up frees the record.
    coroutine->RemoveFromList();
    coroutine->behaviour = nullptr;
    // The right object is no longer enough: without an owner the record is refused as well.
    ContinueCoroutine(owner.target, coroutine);
    EXPECT_EQ(ReportCount("Coroutine continue failure"), 2);
    EXPECT_EQ(enumerator->moves, 1);
    // Cancelling runs the clean-up of the pending call, which gives back the last reference.
    // `coroutine` points to freed memory from here on.
    delayed->CancelCalls(owner.target, &ContinueCoroutine);
    EXPECT_EQ(delayed->GetPendingCount(), 0);
    DestroySingleObject(other);
}

TEST_F(CoroutineTest, NamesComeFromTheProducingMethod)
{
    // The second argument is the method that produced the enumerator, and the name is taken from
    // it; MoveNext only serves as a method at hand.
    Coroutine* named = CreateCoroutine(MakeEnumerator({}), moveNext, &owner);
    EXPECT_TRUE(CoroutineIsNamed(*named, "MoveNext"));
    EXPECT_FALSE(CoroutineIsNamed(*named, "Other"));
    Coroutine* unnamed = CreateCoroutine(MakeEnumerator({}), nullptr, &owner);
    // Without a producing method no name matches, and the comparison must cope with the missing
    // name.
    EXPECT_FALSE(CoroutineIsNamed(*unnamed, "MoveNext"));
    // The records were never linked or run, so the reference from their creation is the last one.
    CoroutineRelease(named);
    CoroutineRelease(unnamed);
}

TEST_F(CoroutineTest, AScriptObjectKeepsTheRecordUntilFinalised)
{
    // Finalised while still running: the flag is cleared and the last release frees the record.
    ScriptCoroutine* object = nullptr;
    ScriptedEnumerator* enumerator = MakeEnumerator({{Step::kYield, nullptr}});
    Coroutine* running = Start(enumerator, &object);
    ASSERT_NE(running, nullptr);
    // The pending wake-up still holds a reference, so the record survives this call and its flag
    // can be read on the next line.
    ReleaseScriptCoroutine(running);
    EXPECT_EQ(running->hasScriptObject, 0u);
    // The coroutine ends in this frame and is freed, as no script object keeps it; `running` must
    // not be used afterwards.
    Frame();
    EXPECT_TRUE(owner.coroutines.IsEmpty());

    // A dead record that is still linked is reported and unlinked before it is freed.
    Coroutine* linked = CreateCoroutine(MakeEnumerator({}), nullptr, &owner);
    linked->hasScriptObject = 1;
    // Drops the only reference. The flag set above keeps the record in memory, and it is linked
    // only afterwards, which gives a dead record in a list.
    CoroutineRelease(linked);
    owner.coroutines.PushBack(*linked);
    ReleaseScriptCoroutine(linked);
    // The report carries the text of the condition itself. Unlinking comes before freeing, so the
    // owner's list is left without a dangling entry.
    EXPECT_EQ(ReportCount("coroutine->IsInList()"), 1);
    EXPECT_TRUE(owner.coroutines.IsEmpty());
}
} // namespace
} // namespace monotest
