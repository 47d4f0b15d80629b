/*
 * Runs the start of the game and the small helpers around level changes. The boot screen sets the
 * frame rate, plays its first animation and perhaps a voice line, then starts a coroutine that
 * waits for both before it saves and loads the menu level. The two share voiceTimeLeft: the
 * screen's Update counts it down and the coroutine polls it. The ready signal raises a static
 * event, and the test-run controller steers the current player from the mouse and shows the
 * distance covered.
 */
#include "Game/Flow/BootScreen.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Player/Player.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/Social/SocialManager.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/ScriptInterface/TextAPI.h"

#include <cmath>
#include <string>

using flowtext::IsLive;
using flowtext::Str;

GameEvent<> ReadySignal::Signalled;
TestRunController* TestRunController::Instance = nullptr;

namespace
{
constexpr float kIntroBusyWaitSeconds = 5.0f;
// Added to the clip's length, so the intro waits a tenth of a second beyond the end of the line.
constexpr float kVoiceTail = 0.1f;
} // namespace

void BootScreen::ApplyDeviceSettings()
{
    const int32_t generation = ZorvaEngine::iPhone::get_generation();
    if (generation == 3 || generation == 7 || generation == 9)
    {
        ZorvaEngine::Application::set_targetFrameRate(25);
        // One step equals one frame at 25 per second (1 / 25 = 0.04), so physics advances about
        // once per frame. The other branch leaves the step untouched.
        ZorvaEngine::Time::set_fixedDeltaTime(0.04f);
    }
    else
        ZorvaEngine::Application::set_targetFrameRate(60);
}

void BootScreen::Awake()
{
    ApplyDeviceSettings();
}

void BootScreen::Start()
{
    voiceTimeLeft = 0.0f;
    animationNames.clear();
    if (auto* animation = get_gameObject()->GetComponent<ZorvaEngine::Animation>(); IsLive(animation))
    {
        // The names keep the enumerator's order, and the first one is what gets played. With no
        // states the list stays empty and nothing is played.
        if (auto* states = dynamic_cast<ZorvaEngine::AnimationStateEnumerator*>(animation->GetEnumerator()))
        {
            scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&states));
            while (states->MoveNext())
                if (auto* state = dynamic_cast<ZorvaEngine::AnimationState*>(states->get_Current()))
                    animationNames.push_back(flowtext::Utf8(state->get_name()));
        }
        if (!animationNames.empty())
            animation->Play(Str(animationNames.front()), ZorvaEngine::kAnimationStopAllLayers);
    }
    // The voice is chosen before the intro starts: the intro's first step runs at once and must see the
    // voice's length (without a playing animation it would not wait for the line otherwise).
    PlayVoice();
    StartIntro();
}

void BootScreen::PlayVoice()
{
    if (ZorvaEngine::PlayerPrefs::GetInt(Str(GameConstants::kSoundOffPreferenceKey)) != 0)
        return;
    if (flowtext::Utf8(LanguageManager::GetLanguage()) != GameConstants::kDefaultLanguage)
        return;
    // A screen without voice clips skips the voice.
    const int32_t count = voiceClips != nullptr ? voiceClips->GetLength() : 0;
    if (count == 0)
        return;
    // The index must stay below count: with 3 clips it is 0, 1 or 2.
    ZorvaEngine::AudioClip* clip = (*voiceClips)[ZorvaEngine::Random::Range(0, count)];
    auto* source = get_gameObject()->GetComponent<ZorvaEngine::AudioSource>();
    if (!IsLive(clip) || !IsLive(source))
        return;
    // Set only when both clip and source are live, so a skipped voice leaves 0 and the intro does
    // not wait for it. A clip of 2.4 s gives 2.5 s.
    voiceTimeLeft = clip->get_length() + kVoiceTail;
    source->PlayOneShot(clip);
}

void BootScreen::OnReady()
{
    ReadySignal::Signalled.Remove(readySubscription);
    readySubscription = 0;
    StartIntro();
}

// The value may end slightly below zero (0.01 left and a 0.04 s frame give -0.03), so readers must
// test for above zero, not for equality.
void BootScreen::Update()
{
    // Counts the voice line down; without one it stays 0.
    if (voiceTimeLeft > 0.0f)
        voiceTimeLeft -= ZorvaEngine::Time::get_deltaTime();
}

void BootScreen::StartIntro()
{
    auto* intro = scripthost::Heap::New<BootScreenIntro>(&scripthost::ClassOf<BootScreenIntro>());
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&intro));
    // The owner must be set before the coroutine starts: the first step runs at once, and without
    // a live owner it skips both the animation wait and the voice wait.
    intro->owner = this;
    StartCoroutine(intro);
}

void BootScreen::DeclareScriptMembers(scripthost::ClassBuilder<BootScreen>& c)
{
    c.Field<&BootScreen::voiceClips>("voiceClips")
        .Field<&BootScreen::voiceTimeLeft>("voiceTimeLeft", scripthost::kFieldPrivate)
        .Method<&BootScreen::Awake>("Awake")
        .Method<&BootScreen::Start>("Start")
        .Method<&BootScreen::OnReady>("OnReady")
        .Method<&BootScreen::Update>("Update");
}

// A state machine: the argument is the number the previous call returned (0 at first), and the
// result says where the next call resumes. A wait returns its own number to be asked again; once
// its condition is met, control falls through to the next stage within the same call.
int32_t BootScreenIntro::Step(int32_t from)
{
    current = nullptr;
    switch (from)
    {
    case 0:
    case 1:
        // This wait has no time limit, so the animation must come to an end by itself before the
        // menu can load.
        if (IsLive(owner))
            if (auto* animation = owner->get_gameObject()->GetComponent<ZorvaEngine::Animation>();
                IsLive(animation) && animation->get_isPlaying())
                return 1;
        [[fallthrough]];
    case 2:
        if (IsLive(owner) && owner->voiceTimeLeft > 0.0f)
            return 2;
        // Taken once, on leaving the voice wait. Later calls resume at case 3, below this line, so
        // polling does not push the deadline back: a voice that ends at 12 s gives 17 s
        // throughout.
        deadline = ZorvaEngine::Time::get_realtimeSinceStartup() + kIntroBusyWaitSeconds;
        [[fallthrough]];
    case 3:
        if (SocialManager* social = SocialManager::Live();
            social != nullptr && social->IsLoadingScores() && ZorvaEngine::Time::get_realtimeSinceStartup() < deadline)
            return 3;
        // Reached whether the scores finished loading, the deadline passed or no social manager is
        // live, so the state is saved before the level change in each case.
        GameStateStore::SaveAll();
        ZorvaEngine::Application::LoadLevelAsync(Str(GameConstants::kMenuLevelName));
        return kFinished;
    default:
        return kFinished;
    }
}

void BootScreenIntro::DeclareScriptMembers(scripthost::ClassBuilder<BootScreenIntro>& c)
{
    c.Field<&BootScreenIntro::owner>("<>f__this", scripthost::kFieldPrivate)
        .Field<&BootScreenIntro::deadline>("<deadline>__0", scripthost::kFieldPrivate);
}

GameEnumerator* ReadySignal::WaitOneFrame()
{
    return scripthost::Heap::New<ReadySignalWaitOneFrame>(&scripthost::ClassOf<ReadySignalWaitOneFrame>());
}

void ReadySignal::Raise()
{
    if (Signalled.HasHandlers())
        Signalled.Raise();
}

void ReadySignal::Start()
{
    GameEnumerator* wait = WaitOneFrame();
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&wait));
    // The coroutine only lets a frame pass and raises nothing; the event comes from Update, by way
    // of the pending flag.
    StartCoroutine(wait);
}

void ReadySignal::Update()
{
    if (!pending)
        return;
    // Cleared before the raise, so a handler that sets the flag again gets another raise at the
    // next Update.
    pending = false;
    Raise();
}

void ReadySignal::DeclareScriptMembers(scripthost::ClassBuilder<ReadySignal>& c)
{
    c.Field<&ReadySignal::pending>("pending")
        .Method<&ReadySignal::Start>("Start")
        .Method<&ReadySignal::Update>("Update")
        .Method<&ReadySignal::IsReady>("IsReady");
}

int32_t ReadySignalWaitOneFrame::Step(int32_t from)
{
    current = nullptr;
    // The first call yields and answers 1; the second arrives with 1 and finishes.
    return from == 0 ? 1 : kFinished;
}

void LevelLoader::Load()
{
    ZorvaEngine::Application::LoadLevelAsync(levelName);
}

void LevelLoader::ReloadCurrent()
{
    // Asks for the running level by its own name; levelName plays no part.
    ZorvaEngine::Application::LoadLevelAsync(ZorvaEngine::Application::get_loadedLevelName());
}

void LevelLoader::DeclareScriptMembers(scripthost::ClassBuilder<LevelLoader>& c)
{
    c.Field<&LevelLoader::levelName>("levelName")
        .Method<&LevelLoader::Load>("Load")
        .Method<&LevelLoader::ReloadCurrent>("ReloadCurrent");
}

bool TestRunController::SpawnChild()
{
    HierarchyUtils::InstantiateChild(childPrefab, get_transform());
    // Also ends the steering and the distance display, because Update returns early once this is
    // set.
    childSpawned = true;
    return true;
}

void TestRunController::RecordStart()
{
    // Without a live player the earlier value stays, at first the origin, and the distance is then
    // measured from there.
    if (IsLive(Player::current))
        startPosition = Player::current->get_transform()->get_position();
}

void TestRunController::Awake()
{
    Instance = this;
}

void TestRunController::OnDestroy()
{
    // Only the registered controller clears the reference, so destroying an older one does not
    // drop a newer one that has taken its place.
    if (Instance == this)
        Instance = nullptr;
}

void TestRunController::Update()
{
    Player* player = Player::current;
    if (!IsLive(player) || childSpawned)
        return;
    // A press on the left half steers with 1, on the right half with -1. At a width of 960, x =
    // 479 gives 1 and x = 480 gives -1; no press gives 0.
    if (ZorvaEngine::Input::GetMouseButton(0))
        player->SetInput(ZorvaEngine::Input::get_mousePosition().x <
                                 static_cast<float>(ZorvaEngine::Screen::get_width() / 2)
                             ? 1.0f
                             : -1.0f);
    else
        player->SetInput(0.0f);
    if (IsLive(distanceText))
    {
        // Floor rounds downwards, also below zero: from a start at x = 10, a player at 12.7 shows
        // 2 and one at 9.5 shows -1.
        const float metres = std::floor(player->get_transform()->get_position().x - startPosition.x);
        distanceText->set_text(Str(std::to_string(static_cast<long long>(metres))));
    }
}

void TestRunController::DeclareScriptMembers(scripthost::ClassBuilder<TestRunController>& c)
{
    c.Field<&TestRunController::Instance>("Instance", scripthost::kFieldPrivate)
        .Field<&TestRunController::distanceText>("distanceText")
        .Field<&TestRunController::childPrefab>("childPrefab")
        .Field<&TestRunController::startPosition>("startPosition")
        .Field<&TestRunController::childSpawned>("childSpawned")
        .Method<&TestRunController::SpawnChild>("SpawnChild")
        .Method<&TestRunController::RecordStart>("RecordStart")
        .Method<&TestRunController::Awake>("Awake")
        .Method<&TestRunController::Update>("Update")
        .Method<&TestRunController::OnDestroy>("OnDestroy");
}

void DeclareBootScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<BootScreen>();
    m.Class<BootScreenIntro>();
    m.Class<ReadySignal>();
    m.Class<ReadySignalWaitOneFrame>();
    m.Class<LevelLoader>();
    m.Class<TestRunController>();
    m.Class<TestRunSetting>();
}
