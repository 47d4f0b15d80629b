#pragma once
// TweenRunner: the tween library's clock and registry. One behaviour owns the list of live tweens and
// advances them from Update, LateUpdate, FixedUpdate and a real-time coroutine; its static entry points
// start, find and stop tweens. The list and the settings are static and live for the whole process.

#include "Game/Tween/GoTween.h"
#include "Runtime/ScriptInterface/Math/TextFormat.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class TweenRunner : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(TweenRunner, ZorvaEngine::MonoBehaviour, "", "TweenRunner")
  public:
    static int32_t defaultEase;
    static int32_t defaultLoopMode;
    static int32_t defaultUpdatePass;
    static int32_t duplicateRule;
    static int32_t logVerbosity;
    static bool checkTargetsEachFrame;

    bool realTimePassRunning = false;

    static GoTween* StartTween(scripthost::ManagedObject* target, float duration, TweenConfig* config);
    static GoTween* StartFromTween(scripthost::ManagedObject* target, float duration, TweenConfig* config);
    static void AddTween(AbstractGoTween* tween);
    static bool RemoveTween(AbstractGoTween* tween);
    // Null when no tween has the id.
    static std::vector<AbstractGoTween*>* FindTweensById(int32_t id, std::vector<AbstractGoTween*>* result);
    static std::vector<GoTween*> FindTweensByTarget(scripthost::ManagedObject* target, bool includeCollections);
    static void StopAllForTarget(scripthost::ManagedObject* target);
    // The stored runner; null before one has woken or once it is destroyed.
    static TweenRunner* get_Instance();
    // The list the passes walk, in the order the tweens were added (AddTween and RemoveTween keep it).
    static std::vector<AbstractGoTween*>& GetTweens();

    // The library's log: a text message is first formatted with the arguments (numbered placeholders);
    // any other message object is logged unchanged. Warnings are written unless logVerbosity is 0 or 1,
    // errors unless it is 0, 1 or 2.
    static void LogInfo(const char* message, std::initializer_list<ZorvaEngine::FormatArgument> args = {});
    static void LogWarning(const char* message, std::initializer_list<ZorvaEngine::FormatArgument> args = {});
    static void LogError(const char* message, std::initializer_list<ZorvaEngine::FormatArgument> args = {});
    static void LogInfo(scripthost::ManagedObject* message);
    static void LogWarning(scripthost::ManagedObject* message);
    static void LogError(scripthost::ManagedObject* message);

    void Awake();
    void Update();
    void LateUpdate();
    void FixedUpdate();
    // One step of the real-time pass (the coroutine's body); false when it ends.
    bool RealTimeStep(float* lastRealTime);

    // Runs one pass over the list with that delta.
    static void HandleUpdateOfType(GoUpdatePass pass, float deltaTime);

    // Forgets the list and the settings (tests between players).
    static void ResetForTests();

    static void DeclareScriptMembers(scripthost::ClassBuilder<TweenRunner>& c);

  private:
    static TweenRunner* s_Instance;
};

// The real-time pass coroutine's iterator.
class TweenRunnerRealTimePass : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(TweenRunnerRealTimePass, scripthost::ManagedObject, "", "TweenRunnerRealTimePass")
  public:
    bool MoveNext();
    scripthost::ManagedObject* GetCurrent() { return nullptr; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<TweenRunnerRealTimePass>& c);

    TweenRunner* runner = nullptr;
    float lastRealTime = 0.0f;
    bool begun = false;
};

// The tween classes of the game's module.
void DeclareTweenScriptClasses(scripthost::ModuleBuilder& m);
