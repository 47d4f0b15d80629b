#pragma once
// Start-up and moving between levels: the boot screen (frame rate and physics step by device generation, the
// intro with its animation and voice, then the menu level), the ready signal with its static event, the
// asynchronous level loader and the test-run controller of test levels, with the intro's and the signal's
// coroutine bodies.

#include "Game/Flow/GameEnumerator.h"
#include "Game/Flow/SerializableClass.h"
#include "Game/Player/GameEvent.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <string>
#include <vector>

namespace ZorvaEngine
{
class AudioClip;
class GUIText;
} // namespace ZorvaEngine

class BootScreen : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(BootScreen, ZorvaEngine::MonoBehaviour, "", "BootScreen")
  public:
    scripthost::ArrayOf<ZorvaEngine::AudioClip*>* voiceClips = nullptr;
    float voiceTimeLeft = 0.0f;
    std::vector<std::string> animationNames;

    // Generations 3, 7 and 9: 25 frames a second and a 0.04 s physics step; every other one 60.
    static void ApplyDeviceSettings();
    void Awake();
    void Start();
    void OnReady();
    void Update();
    // The intro coroutine, started on this screen.
    void StartIntro();

    static void DeclareScriptMembers(scripthost::ClassBuilder<BootScreen>& c);

  private:
    // Plays one of the voice clips unless the sound is off or the language is not the default one.
    void PlayVoice();

    uint64_t readySubscription = 0;
};

// The intro: waits while the screen's animation plays and while its voice line lasts, then at most 5 real
// seconds while the platform service is busy, saves and loads the menu level by name.
class BootScreenIntro : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(BootScreenIntro, GameEnumerator, "", "BootScreen/<PlayIntro>c__Iterator0")
  public:
    BootScreen* owner = nullptr;
    float deadline = 0.0f;
    static void DeclareScriptMembers(scripthost::ClassBuilder<BootScreenIntro>& c);

  protected:
    int32_t Step(int32_t from) override;
};

class ReadySignal : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ReadySignal, ZorvaEngine::MonoBehaviour, "", "ReadySignal")
  public:
    static GameEvent<> Signalled;
    bool pending = false;

    // A coroutine that waits one frame.
    static GameEnumerator* WaitOneFrame();
    // Raises Signalled when it has listeners.
    static void Raise();
    void Start();
    void Update();
    bool IsReady() { return true; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<ReadySignal>& c);
};

// The ready signal's start: yields null once, then ends.
class ReadySignalWaitOneFrame : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(ReadySignalWaitOneFrame, GameEnumerator, "", "ReadySignal/<WaitOneFrame>c__Iterator0")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<ReadySignalWaitOneFrame>& c) {}

  protected:
    int32_t Step(int32_t from) override;
};

class LevelLoader : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(LevelLoader, ZorvaEngine::MonoBehaviour, "", "LevelLoader")
  public:
    scripthost::ManagedString* levelName = nullptr;
    void Load();
    void ReloadCurrent();
    static void DeclareScriptMembers(scripthost::ClassBuilder<LevelLoader>& c);
};

class TestRunController : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(TestRunController, ZorvaEngine::MonoBehaviour, "", "TestRunController")
  public:
    static TestRunController* Instance;
    ZorvaEngine::GUIText* distanceText = nullptr;
    ZorvaEngine::GameObject* childPrefab = nullptr;
    ZorvaEngine::Vector3 startPosition{0.0f, 0.0f, 0.0f};
    bool childSpawned = false;

    bool SpawnChild();
    void RecordStart();
    void Awake();
    void Update();
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<TestRunController>& c);
};

// The test level's value record.
class TestRunSetting : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(TestRunSetting, scripthost::ManagedObject, "", "TestRunSetting")
  public:
    float value = 1000.0f;
    static void DeclareScriptMembers(scripthost::ClassBuilder<TestRunSetting>& c)
    {
        c.Flags(kSerializableClassFlag).Field<&TestRunSetting::value>("value");
    }
};

void DeclareBootScriptClasses(scripthost::ModuleBuilder& m);
