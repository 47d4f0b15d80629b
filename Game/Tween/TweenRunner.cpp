/*
 * Keeps the process-wide list of tweens and advances it. AddTween filters a tween, lists it, and
 * sees to it that a runner component exists and is enabled. The runner's Update, LateUpdate and
 * FixedUpdate each advance the tweens of their own pass, while a coroutine object,
 * TweenRunnerRealTimePass, drives those on real time. Tweens that finish are taken off the list
 * and destroyed, and removing the last one disables the runner until the next is added. The list
 * is also registered with the script host, which marks its tweens as roots and empties it when the
 * heap is reset.
 */
#include "Game/Tween/TweenRunner.h"

#include "Game/Tween/GoNamedProperties.h"
#include "Game/Tween/GoPathPreview.h"
#include "Game/Tween/GoTweenCollections.h"
#include "Game/Tween/GoTweenProperties.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <algorithm>
#include <string>

// ResetForTests repeats these starting values, so a change here has to be made there too.
int32_t TweenRunner::defaultEase = 0;
int32_t TweenRunner::defaultLoopMode = 0;
int32_t TweenRunner::defaultUpdatePass = 0;
int32_t TweenRunner::duplicateRule = 0;
int32_t TweenRunner::logVerbosity = 2;
bool TweenRunner::checkTargetsEachFrame = true;
// The runner that last ran Awake. Read it through get_Instance, which also filters out a runner
// the engine regards as null.
TweenRunner* TweenRunner::s_Instance = nullptr;

namespace
{
std::vector<AbstractGoTween*>* g_Tweens = nullptr;

// The tweens of the list are roots of the host's collector.
void MarkRunnerRoots(scripthost::Tracer& tracer, void*)
{
    if (g_Tweens != nullptr)
        for (AbstractGoTween* tween : *g_Tweens)
            tracer.Mark(tween);
}

// The host's heap was reset: the tweens are gone with it.
void ForgetTweens(void*)
{
    // The vector itself stays, so references from GetTweens and the host registrations remain
    // good.
    if (g_Tweens != nullptr)
        g_Tweens->clear();
}

std::vector<AbstractGoTween*>& TweenList()
{
    // The null test also makes the two host registrations happen once, together with the list's
    // creation.
    if (g_Tweens == nullptr)
    {
        g_Tweens = new std::vector<AbstractGoTween*>(); // outlives static destructors of callers
        scripthost::Heap::AddRootProvider(&MarkRunnerRoots, nullptr);
        scripthost::Heap::AddResetHandler(&ForgetTweens, nullptr);
    }
    return *g_Tweens;
}

bool IsLiveRunner(TweenRunner* runner)
{
    // A non-null pointer is not enough: the engine's own equality may still count the object as
    // null.
    return runner != nullptr && !ZorvaEngine::Object::op_Equality(runner, nullptr);
}

// The runner to drive a new tween: the stored one, else one made on a new game object.
TweenRunner* RunnerForNewTween()
{
    TweenRunner* runner = TweenRunner::get_Instance();
    if (runner != nullptr)
        return runner;
    ZorvaEngine::GameObject* owner = ZorvaEngine::GameObject::Create(scripthost::NewStringFromUtf8("TweenRunner"));
    if (owner == nullptr)
        return nullptr;
    // The component is not taken from this call but read back through get_Instance, which relies
    // on Awake having stored it. The result can therefore be null.
    owner->AddComponent<TweenRunner>();
    return TweenRunner::get_Instance();
}

// Applies the duplicate rule to a new tween: false when it must not be added.
bool ResolveDuplicates(GoTween* tween)
{
    // Passing false leaves out tweens held inside collections, so only tweens listed directly are
    // compared.
    const std::vector<GoTween*> running = TweenRunner::FindTweensByTarget(tween->GetTarget(), false);
    std::vector<AbstractGoTweenProperty*>& added = tween->AllTweenProperties();
    for (GoTween* other : running)
    {
        for (AbstractGoTweenProperty* property : added)
        {
            if (!other->ContainsTweenProperty(property))
                continue;
            // One shared property is enough to refuse the whole new tween, including its other
            // properties.
            if (TweenRunner::duplicateRule == static_cast<int32_t>(GoDuplicateRule::RejectNew))
            {
                TweenRunner::LogWarning("a new tween animates a property that a running tween animates; it is not "
                                        "added");
                return false;
            }
            other->RemoveTweenProperty(property);
            return true;
        }
    }
    return true;
}
} // namespace

TweenRunner* TweenRunner::get_Instance()
{
    return IsLiveRunner(s_Instance) ? s_Instance : nullptr;
}

std::vector<AbstractGoTween*>& TweenRunner::GetTweens()
{
    return TweenList();
}

GoTween* TweenRunner::StartTween(scripthost::ManagedObject* target, float duration, TweenConfig* config)
{
    GoTween* tween = GoTween::Create(target, duration, config);
    // Until AddTween lists the tween, this local is its root; making a runner or a pass allocates
    // in between. The tween is returned even if AddTween declined it.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&tween));
    AddTween(tween);
    return tween;
}

GoTween* TweenRunner::StartFromTween(scripthost::ManagedObject* target, float duration, TweenConfig* config)
{
    // Acts on the caller's own config, and has to come before the tween is created from it.
    if (config != nullptr)
        config->SetFrom();
    return StartTween(target, duration, config);
}

void TweenRunner::AddTween(AbstractGoTween* tween)
{
    if (tween == nullptr || !tween->IsValid())
        return;
    std::vector<AbstractGoTween*>& tweens = TweenList();
    // Adding a tween that is already listed does nothing, so a tween is updated at most once per
    // pass.
    if (std::find(tweens.begin(), tweens.end(), tween) != tweens.end())
        return;
    // Null for a collection, which thereby skips both the duplicate rule and the immediate first
    // update below.
    auto* single = dynamic_cast<GoTween*>(tween);
    if (duplicateRule != static_cast<int32_t>(GoDuplicateRule::Ignore) && single != nullptr &&
        !ResolveDuplicates(single))
        return;
    if (!tween->IsValid())
        return;

    // Listed before a runner is found or made, so the root provider covers the tween during those
    // allocations.
    tweens.push_back(tween);
    TweenRunner* runner = RunnerForNewTween();
    // Undoes the disabling that RemoveTween does when the list runs empty.
    if (runner != nullptr && !runner->get_enabled())
        runner->set_enabled(true);
    // A from tween is applied at once with zero elapsed time instead of waiting for its pass; a
    // paused one is left untouched.
    if (single != nullptr && single->IsFrom() && single->GetState() != GoTweenStatus::Paused)
        single->Update(0.0f);
    // The runner may have been made or replaced above.
    runner = get_Instance();
    // The flag is set by the pass's first MoveNext and cleared when RealTimeStep finds the list
    // empty. While it is set, further real-time tweens join the existing coroutine.
    if (runner != nullptr && !runner->realTimePassRunning && tween->GetUpdatePass() == GoUpdatePass::RealTimeUpdate)
    {
        auto* pass = scripthost::Heap::New<TweenRunnerRealTimePass>(&scripthost::ClassOf<TweenRunnerRealTimePass>());
        // Must be set before the coroutine starts, because MoveNext ends at once without a runner.
        pass->runner = runner;
        runner->StartCoroutine(pass);
    }
}

// Only unlists the tween; destroying it is left to the caller. Returns false if it was not listed.
bool TweenRunner::RemoveTween(AbstractGoTween* tween)
{
    std::vector<AbstractGoTween*>& tweens = TweenList();
    auto found = std::find(tweens.begin(), tweens.end(), tween);
    if (found == tweens.end())
        return false;
    tweens.erase(found);
    if (tweens.empty())
    {
        if (TweenRunner* runner = get_Instance())
            runner->set_enabled(false);
    }
    return true;
}

std::vector<AbstractGoTween*>* TweenRunner::FindTweensById(int32_t id, std::vector<AbstractGoTween*>* result)
{
    // The caller's list is emptied first and must not be null. With no match the return value is
    // null, and the list is left empty.
    result->clear();
    for (AbstractGoTween* tween : TweenList())
    {
        if (tween->id == id)
            result->push_back(tween);
    }
    return result->empty() ? nullptr : result;
}

std::vector<GoTween*> TweenRunner::FindTweensByTarget(scripthost::ManagedObject* target, bool includeCollections)
{
    std::vector<GoTween*> found;
    for (AbstractGoTween* tween : TweenList())
    {
        if (auto* single = dynamic_cast<GoTween*>(tween))
        {
            if (single->GetTarget() == target)
                found.push_back(single);
        }
        else if (auto* collection = includeCollections ? dynamic_cast<AbstractGoTweenCollection*>(tween) : nullptr)
        {
            // A collection is not returned itself; it contributes its inner tweens for the target.
            const std::vector<GoTween*> inner = collection->FindTweensByTarget(target);
            found.insert(found.end(), inner.begin(), inner.end());
        }
    }
    return found;
}

void TweenRunner::StopAllForTarget(scripthost::ManagedObject* target)
{
    // This is a separate list of pointers, so a Destroy that changes the runner's list does not
    // disturb the loop.
    std::vector<GoTween*> tweens = FindTweensByTarget(target, true);
    for (GoTween* tween : tweens)
        tween->Destroy();
}

namespace
{
std::string FormatLogMessage(const char* message, std::initializer_list<ZorvaEngine::FormatArgument> args)
{
    if (message == nullptr)
        return std::string();
    // Without arguments the text bypasses the formatter, so braces in it are printed as they are.
    if (args.size() == 0)
        return message;
    return ZorvaEngine::TextFormat::Format(message, args).c_str();
}

bool WritesWarnings()
{
    // Verbosity 0 and 1 silence warnings and errors, 2 lets warnings through, and other values let
    // both through. LogInfo does not consult it.
    return TweenRunner::logVerbosity != 0 && TweenRunner::logVerbosity != 1;
}

bool WritesErrors()
{
    return WritesWarnings() && TweenRunner::logVerbosity != 2;
}
} // namespace

void TweenRunner::LogInfo(const char* message, std::initializer_list<ZorvaEngine::FormatArgument> args)
{
    ZorvaEngine::Debug::Log(FormatLogMessage(message, args));
}

void TweenRunner::LogWarning(const char* message, std::initializer_list<ZorvaEngine::FormatArgument> args)
{
    if (WritesWarnings())
        ZorvaEngine::Debug::LogWarning(FormatLogMessage(message, args));
}

void TweenRunner::LogError(const char* message, std::initializer_list<ZorvaEngine::FormatArgument> args)
{
    if (WritesErrors())
        ZorvaEngine::Debug::LogError(FormatLogMessage(message, args));
}

void TweenRunner::LogInfo(scripthost::ManagedObject* message)
{
    ZorvaEngine::Debug::Log(message);
}

void TweenRunner::LogWarning(scripthost::ManagedObject* message)
{
    if (WritesWarnings())
        ZorvaEngine::Debug::LogWarning(message);
}

void TweenRunner::LogError(scripthost::ManagedObject* message)
{
    if (WritesErrors())
        ZorvaEngine::Debug::LogError(message);
}

void TweenRunner::Awake()
{
    // A runner that awakes later replaces the earlier one.
    s_Instance = this;
}

void TweenRunner::Update()
{
    if (!TweenList().empty())
        HandleUpdateOfType(GoUpdatePass::Update, ZorvaEngine::Time::get_deltaTime());
}

void TweenRunner::LateUpdate()
{
    if (!TweenList().empty())
        HandleUpdateOfType(GoUpdatePass::LateUpdate, ZorvaEngine::Time::get_deltaTime());
}

void TweenRunner::FixedUpdate()
{
    if (!TweenList().empty())
        HandleUpdateOfType(GoUpdatePass::FixedUpdate, ZorvaEngine::Time::get_deltaTime());
}

// Each tween advances by the delta times its own time scale: 0.02 seconds at scale 0.5 moves it by
// 0.01.
void TweenRunner::HandleUpdateOfType(GoUpdatePass pass, float deltaTime)
{
    std::vector<AbstractGoTween*>& tweens = TweenList();
    // Backwards, re-checking the index against the current size: handlers may remove other tweens.
    for (size_t i = tweens.size(); i-- > 0;)
    {
        // If five tweens are listed and the handler at index 4 leaves only two, indices 3 and 2
        // are skipped and the pass resumes at 1.
        if (i >= tweens.size())
            continue;
        AbstractGoTween* tween = tweens[i];
        if (tween->GetUpdatePass() != pass || tween->GetState() != GoTweenStatus::Running)
            continue;
        // The list holds the tween while it updates; nothing collects during a pass.
        if (tween->Update(deltaTime * tween->GetTimeScale()) &&
            (tween->GetState() == GoTweenStatus::Destroyed || tween->GetRemoveWhenComplete()))
        {
            // Looked up by pointer, because handlers may have shifted the index. A completed tween
            // whose remove flag is off stays listed unless its state is Destroyed.
            RemoveTween(tween);
            tween->Destroy();
        }
    }
}

bool TweenRunner::RealTimeStep(float* lastRealTime)
{
    if (TweenList().empty())
    {
        // Clearing the flag lets the next real-time tween start a new pass; returning false ends
        // this one.
        realTimePassRunning = false;
        return false;
    }
    const float now = ZorvaEngine::Time::get_realtimeSinceStartup();
    // Steps at 10.00 and 10.05 seconds give 0.05. The time is taken before the handlers run, so
    // their duration counts towards the next step.
    const float delta = now - *lastRealTime;
    *lastRealTime = now;
    HandleUpdateOfType(GoUpdatePass::RealTimeUpdate, delta);
    return true;
}

bool TweenRunnerRealTimePass::MoveNext()
{
    if (runner == nullptr)
        return false;
    // Starting the clock on the first step keeps the first delta near zero; otherwise it would
    // span the whole time since startup.
    if (!begun)
    {
        begun = true;
        runner->realTimePassRunning = true;
        lastRealTime = ZorvaEngine::Time::get_realtimeSinceStartup();
    }
    return runner->RealTimeStep(&lastRealTime);
}

void TweenRunnerRealTimePass::DeclareScriptMembers(scripthost::ClassBuilder<TweenRunnerRealTimePass>& c)
{
    // Declaring runner as a field makes the reference known to the script host; begun and
    // lastRealTime remain native state.
    c.Implements<scripthost::corlib::IEnumerator>()
        .Field<&TweenRunnerRealTimePass::runner>("runner", scripthost::kFieldPrivate)
        .Method<&TweenRunnerRealTimePass::MoveNext>("MoveNext")
        .Method<&TweenRunnerRealTimePass::GetCurrent>("get_Current");
}

void TweenRunner::ResetForTests()
{
    // Drops the tweens without calling Destroy on them, and leaves any runner object in existence.
    TweenList().clear();
    s_Instance = nullptr;
    defaultEase = 0;
    defaultLoopMode = 0;
    defaultUpdatePass = 0;
    duplicateRule = 0;
    logVerbosity = 2;
    checkTargetsEachFrame = true;
}

void TweenRunner::DeclareScriptMembers(scripthost::ClassBuilder<TweenRunner>& c)
{
    // The strings are the script-side names, and they can differ from the C++ ones: s_Instance is
    // declared as Instance.
    c.Field<&TweenRunner::defaultEase>("defaultEase")
        .Field<&TweenRunner::defaultLoopMode>("defaultLoopMode")
        .Field<&TweenRunner::defaultUpdatePass>("defaultUpdatePass")
        .Field<&TweenRunner::duplicateRule>("duplicateRule")
        .Field<&TweenRunner::logVerbosity>("logVerbosity")
        .Field<&TweenRunner::checkTargetsEachFrame>("checkTargetsEachFrame")
        .Field<&TweenRunner::realTimePassRunning>("realTimePassRunning", scripthost::kFieldPrivate)
        // A static reference field: the collector keeps the stored runner's script object while it is stored.
        .Field<&TweenRunner::s_Instance>("Instance", scripthost::kFieldPrivate)
        .Method<&TweenRunner::Awake>("Awake")
        .Method<&TweenRunner::Update>("Update")
        .Method<&TweenRunner::LateUpdate>("LateUpdate")
        .Method<&TweenRunner::FixedUpdate>("FixedUpdate");
}

// A new script class of the tween code needs a line here or in one of the three helpers called
// below.
void DeclareTweenScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<GoEaseFunction>();
    m.Class<GoTweenHandler>();
    m.Class<AbstractGoTweenProperty>();
    m.Class<AbstractGoTween>();
    m.Class<GoTween>();
    m.Class<GoTweenCompletionWait>();
    m.Class<TweenConfig>();
    m.Class<TweenRunner>();
    m.Class<TweenRunnerRealTimePass>();
    DeclareTweenPropertyScriptClasses(m);
    DeclareNamedPropertyScriptClasses(m);
    DeclareTweenCollectionScriptClasses(m);
    m.Class<GoPathPreview>();
}
