#pragma once
// The engine's native side of the game network (the script class GameCenterPlatform and its leaderboard
// GcLeaderboard): the local user, friends and other players with their photos, achievement descriptions,
// achievements and progress reports, scores and leaderboards. Answers reach scripts as calls of static
// methods of GameCenterPlatform, made at once from the completion (the completion's thread attached to the
// script runtime for the call) or queued and delivered one per frame by the player loop's last step.

#include "Platform/GameNetwork/GameNetwork.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/ScriptInterface/GameCenterPlatformAPI.h"

#include <cstdint>
#include <memory>

class Texture2D;

// --- GameKit's classes, looked up once per process ---------------------------------------------------------
struct GameKitClasses
{
    bool leaderboardViewController = false;
    bool score = false;
    bool achievement = false;
    bool achievementDescription = false;
    bool leaderboard = false;
    bool player = false;
    bool achievementViewController = false;
    bool localPlayer = false;
};
void LoadGameKitClasses();
const GameKitClasses& GetGameKitClasses();

// --- The local user ----------------------------------------------------------------------------------------
class GameCenterLocalUser
{
  public:
    void Authenticate();
    bool IsAuthenticated() const;
    core::string GetUserName() const;
    core::string GetUserID() const;
    bool IsUnderage() const;
    ScriptingObjectPtr GetUserImage();
    void LoadFriends();
    bool IsAvailable() const { return m_Available; }

    void CheckAvailability();
    void SetUserImage(ScriptingObjectPtr image);

  private:
    bool m_Available = false;
};
GameCenterLocalUser& GetGameCenterLocalUser();
// The script array of identifier strings; condition 0 (users).
void GameCenterLoadUsers(ScriptingArrayPtr identifiers);

// --- Achievements and scores -------------------------------------------------------------------------------
void GameCenterLoadAchievementDescriptions();
void GameCenterLoadAchievements();
void GameCenterReportProgress(const char* identifier, double percent);
void GameCenterReportScore(int64_t score, const char* category);
void GameCenterLoadScores(const char* category);
void GameCenterResetAllAchievements();
void GameCenterSetShowDefaultAchievementBanner(bool flag);
// The platform's achievements and leaderboard views, shown over the root view controller. Each show makes a
// wrapper that is the view's delegate; the player's "Done" dismisses the view and ends the wrapper.
class AchievementWrapper : public gamenet::GameViewControllerDelegate
{
  public:
    void showAchievementsUI();
    void GameViewControllerDidFinish(gamenet::GameViewController& controller) override;

  private:
    gamenet::GameViewControllerPtr m_AchievementsView; // while shown
};
class LeaderboardWrapper : public gamenet::GameViewControllerDelegate
{
  public:
    // A null category shows the default leaderboard (the time scope is then the view's own).
    void showLeaderboardUI(const char* category, int32_t timeScope);
    void GameViewControllerDidFinish(gamenet::GameViewController& controller) override;

  private:
    gamenet::GameViewControllerPtr m_LeaderboardController; // while shown
};
void GameCenterShowAchievementsUI();
void GameCenterShowLeaderboardUI();
void GameCenterShowSpecificLeaderboardUI(const char* category, int32_t timeScope);

// The native record behind a script GcLeaderboard. It lives until Release; a load still in flight keeps the
// record's platform half alive and, once released, delivers nothing to the script object.
class NativeLeaderboard
{
  public:
    static NativeLeaderboard* Create();
    static NativeLeaderboard* CreateWithPlayerIDs(ScriptingArrayPtr identifiers);
    void SetScriptObject(ScriptingObjectPtr leaderboard);
    void LoadScores(const char* category, int32_t start, int32_t length, int32_t playerScope, int32_t timeScope);
    bool IsLoading() const;
    // Ends the record (GcLeaderboard.Dispose).
    void Release();

    struct State;

  private:
    NativeLeaderboard() = default;
    ~NativeLeaderboard() = default;
    std::shared_ptr<State> m_State;
};

// --- Delivery ----------------------------------------------------------------------------------------------
// The callback value meaning "call without an argument".
constexpr int32_t kGameCenterNoArgument = -1000;
void CallGameCenterCallback(const char* method, int32_t value);
void CallGameCenterCallbackWithData(const char* method, void* record, int32_t index);
void CallGameCenterCallbackWithObject(const char* method, ScriptingObjectPtr object);
void QueueGameCenterCallback(const char* method, int32_t value);
void QueueGameCenterCallback(const char* method);
// The player loop's end-of-frame step (main thread): delivers the oldest queued result, if any.
void ProcessGameCenterCallbacks();
// Queued results not yet delivered.
size_t GetPendingGameCenterCallbackCount();

// Attaches a thread other than the main thread to the script runtime (into the local user's domain) for its
// lifetime; nothing on the main thread.
class ScopedThreadAttach
{
  public:
    ScopedThreadAttach();
    ~ScopedThreadAttach();
    ScopedThreadAttach(const ScopedThreadAttach&) = delete;
    ScopedThreadAttach& operator=(const ScopedThreadAttach&) = delete;

  private:
    bool m_Attached = false;
};

// --- Pictures ----------------------------------------------------------------------------------------------
// The 76 x 76 ARGB32 placeholder picture's script object.
ScriptingObjectPtr CreateDefaultUserImage();
// A platform picture as a readable ARGB32 texture's script object (0 x 0 for none).
ScriptingObjectPtr TextureFromPlatformImage(const gamenet::PicturePtr& picture);

// The system version the game network's version rules read ("" counts as old); defaults to the device's.
using GameCenterSystemVersionFunction = const char* (*)();
void SetGameCenterSystemVersionFunction(GameCenterSystemVersionFunction function);

// Back to the state of a process that has not used the game network (tests): class table, local user,
// queue, counters, achievement cache, banner flag.
void ResetGameCenterState();
