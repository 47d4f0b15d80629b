/*
 * Binds script-side calls to native functions: a table pairs each script method name with a
 * function here, and registration hands the pairs to the script host. The platform calls keep no
 * state and pass straight through, turning script strings into UTF-8 on the way. The leaderboard
 * calls work on one native request per script object, stored in its nativeHandle. A load replaces
 * that request, the loading query reads it and disposal releases it, so the handle is either null
 * or a request the object still has to release.
 */
#include "Classes/GameCenter/GameCenterBindings.h"

#include "Classes/GameCenter/GameCenter.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/GameCenterPlatformAPI.h"

#include <string>

namespace
{
using ZorvaEngine::SocialPlatforms::GameCenter::GcLeaderboard;

// The result owns its bytes, so a caller that passes on its c_str() must keep the string alive for
// as long as the pointer is used.
std::string ScriptText(ScriptingStringPtr text)
{
    return scripthost::StringToUtf8(text);
}

// Null for a null script string, as the glue reads a missing category.
const char* TextOrNull(ScriptingStringPtr text, const std::string& utf8)
{
    // The pointer leads into utf8, which must therefore outlive every use of it. A script string
    // without characters gives "" and not null, so the glue can tell it from a missing one.
    return text != nullptr ? utf8.c_str() : nullptr;
}

// The cast gives null both for a null self and for an object of another type, so either ends in
// the script's null reference exception.
GcLeaderboard& LeaderboardOrRaise(ScriptingObjectPtr self)
{
    auto* leaderboard = dynamic_cast<GcLeaderboard*>(self);
    if (leaderboard == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    // Relies on the raise above leaving the function; if it returned, this would dereference null.
    return *leaderboard;
}

// The handle is untyped. The cast holds because StartRequest is the one place here that stores a
// non-null value, and it stores a NativeLeaderboard.
NativeLeaderboard* HeldRequest(const GcLeaderboard& leaderboard)
{
    return static_cast<NativeLeaderboard*>(leaderboard.nativeHandle);
}

// Releases the request the object still holds, so a second load never leaks the first one's.
void ReleaseRequest(GcLeaderboard& leaderboard)
{
    NativeLeaderboard* request = HeldRequest(leaderboard);
    // Cleared before the release, so the object never points at a request it has given up, and a
    // repeated call finds null and does nothing.
    leaderboard.nativeHandle = nullptr;
    if (request != nullptr)
        request->Release();
}

// Takes over the caller's hold on the request, which ReleaseRequest gives up at the next load or
// on Dispose. The request is an argument, so the new one already exists when the old one is
// released.
void StartRequest(GcLeaderboard& leaderboard, NativeLeaderboard* request, ScriptingStringPtr category, int32_t from,
                  int32_t count, int32_t playerScope, int32_t timeScope)
{
    ReleaseRequest(leaderboard);
    leaderboard.nativeHandle = request;
    // Attached before the load starts, so a load that finishes within the call already knows its
    // script object.
    request->SetScriptObject(&leaderboard);
    // A named local, because TextOrNull returns a pointer into it that must last through
    // LoadScores.
    const std::string text = ScriptText(category);
    request->LoadScores(TextOrNull(category, text), from, count, playerScope, timeScope);
}

// --- GameCenterPlatform -------------------------------------------------------------------------------------------

void GameCenterPlatform_CUSTOM_Internal_Authenticate()
{
    GetGameCenterLocalUser().Authenticate();
}

bool GameCenterPlatform_CUSTOM_Internal_Authenticated()
{
    return GetGameCenterLocalUser().IsAuthenticated();
}

ScriptingStringPtr GameCenterPlatform_CUSTOM_Internal_UserName()
{
    // Converted within one expression, so the pointer holds even if the getter returns a
    // temporary.
    return CreateScriptingString(GetGameCenterLocalUser().GetUserName().c_str());
}

ScriptingStringPtr GameCenterPlatform_CUSTOM_Internal_UserID()
{
    return CreateScriptingString(GetGameCenterLocalUser().GetUserID().c_str());
}

bool GameCenterPlatform_CUSTOM_Internal_Underage()
{
    return GetGameCenterLocalUser().IsUnderage();
}

ScriptingObjectPtr GameCenterPlatform_CUSTOM_Internal_UserImage()
{
    return GetGameCenterLocalUser().GetUserImage();
}

void GameCenterPlatform_CUSTOM_Internal_LoadFriends()
{
    GetGameCenterLocalUser().LoadFriends();
}

void GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions()
{
    GameCenterLoadAchievementDescriptions();
}

void GameCenterPlatform_CUSTOM_Internal_LoadAchievements()
{
    GameCenterLoadAchievements();
}

void GameCenterPlatform_CUSTOM_Internal_ReportProgress(ScriptingStringPtr identifier, double percent)
{
    // The converted string is a temporary that ends with this statement, so a pointer to it kept
    // beyond the call would dangle. Unlike the score calls, this one never passes null.
    GameCenterReportProgress(ScriptText(identifier).c_str(), percent);
}

void GameCenterPlatform_CUSTOM_Internal_ReportScore(int64_t score, ScriptingStringPtr category)
{
    // A null category goes on as null and not as text; the local keeps the bytes alive for the
    // call.
    const std::string text = ScriptText(category);
    GameCenterReportScore(score, TextOrNull(category, text));
}

void GameCenterPlatform_CUSTOM_Internal_LoadScores(ScriptingStringPtr category)
{
    const std::string text = ScriptText(category);
    GameCenterLoadScores(TextOrNull(category, text));
}

void GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI()
{
    GameCenterShowAchievementsUI();
}

void GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI()
{
    GameCenterShowLeaderboardUI();
}

void GameCenterPlatform_CUSTOM_Internal_LoadUsers(ScriptingArrayPtr identifiers)
{
    GameCenterLoadUsers(identifiers);
}

void GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements()
{
    GameCenterResetAllAchievements();
}

void GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner(bool value)
{
    GameCenterSetShowDefaultAchievementBanner(value);
}

void GameCenterPlatform_CUSTOM_Internal_ShowSpecificLeaderboardUI(ScriptingStringPtr category, int32_t timeScope)
{
    GameCenterShowSpecificLeaderboardUI(ScriptText(category).c_str(), timeScope);
}

// --- GcLeaderboard ---------------------------------------------------------------------------------------------------

void GcLeaderboard_CUSTOM_Internal_LoadScores(ScriptingObjectPtr self, ScriptingStringPtr category, int32_t from,
                                              int32_t count, int32_t playerScope, int32_t timeScope)
{
    // Checked before a request is created: a raise after Create would leave a request that no
    // object holds.
    GcLeaderboard& leaderboard = LeaderboardOrRaise(self);
    StartRequest(leaderboard, NativeLeaderboard::Create(), category, from, count, playerScope, timeScope);
}

// Goes through StartRequest like the plain load, so it also replaces a plain request the object
// still holds.
void GcLeaderboard_CUSTOM_Internal_LoadScoresWithUsers(ScriptingObjectPtr self, ScriptingStringPtr category,
                                                       int32_t timeScope, ScriptingArrayPtr identifiers)
{
    GcLeaderboard& leaderboard = LeaderboardOrRaise(self);
    // A board filtered by players always asks for ranks 1 to 10 over every player.
    StartRequest(leaderboard, NativeLeaderboard::CreateWithPlayerIDs(identifiers), category, 1, 10, 0, timeScope);
}

bool GcLeaderboard_CUSTOM_Loading(ScriptingObjectPtr self)
{
    // Before the first load and after Dispose no request is held, and the answer is false. A wrong
    // self still raises.
    const NativeLeaderboard* request = HeldRequest(LeaderboardOrRaise(self));
    return request != nullptr && request->IsLoading();
}

// May be called twice, as the second call finds a null handle. The object can load again
// afterwards.
void GcLeaderboard_CUSTOM_Dispose(ScriptingObjectPtr self)
{
    ReleaseRequest(LeaderboardOrRaise(self));
}
} // namespace

ZorvaEngine::InternalCallTable GetGameCenterInternalCalls()
{
    using ZorvaEngine::ToInternalCallFunction;
#define ZORVA_GC(name) "ZorvaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" #name
// Builds the script name and the function name from one word: Internal_UserID gives
// "ZorvaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID" and
// GameCenterPlatform_CUSTOM_Internal_UserID. A misspelt entry does not compile, because no such
// function exists.
#define ZORVA_GC_ENTRY(name)                                                                                           \
    {                                                                                                                  \
        ZORVA_GC(name), ToInternalCallFunction(&GameCenterPlatform_CUSTOM_##name)                                      \
    }
// Takes the whole method name, since Dispose and Loading carry no Internal_ prefix on the script
// side.
#define ZORVA_GC_BOARD_ENTRY(name)                                                                                     \
    {                                                                                                                  \
        "ZorvaEngine.SocialPlatforms.GameCenter.GcLeaderboard::" #name,                                                \
            ToInternalCallFunction(&GcLeaderboard_CUSTOM_##name)                                                       \
    }
    // Static, so the entries outlive the call for a table that refers to them. A new native needs
    // a line here, or registration passes it by.
    static const ZorvaEngine::InternalCallEntry kCalls[] = {
        ZORVA_GC_ENTRY(Internal_Authenticate),
        ZORVA_GC_ENTRY(Internal_Authenticated),
        ZORVA_GC_ENTRY(Internal_LoadAchievementDescriptions),
        ZORVA_GC_ENTRY(Internal_LoadAchievements),
        ZORVA_GC_ENTRY(Internal_LoadFriends),
        ZORVA_GC_ENTRY(Internal_LoadScores),
        ZORVA_GC_ENTRY(Internal_LoadUsers),
        ZORVA_GC_ENTRY(Internal_ReportProgress),
        ZORVA_GC_ENTRY(Internal_ReportScore),
        ZORVA_GC_ENTRY(Internal_ResetAllAchievements),
        ZORVA_GC_ENTRY(Internal_ShowAchievementsUI),
        ZORVA_GC_ENTRY(Internal_ShowDefaultAchievementBanner),
        ZORVA_GC_ENTRY(Internal_ShowLeaderboardUI),
        ZORVA_GC_ENTRY(Internal_ShowSpecificLeaderboardUI),
        ZORVA_GC_ENTRY(Internal_Underage),
        ZORVA_GC_ENTRY(Internal_UserID),
        ZORVA_GC_ENTRY(Internal_UserImage),
        ZORVA_GC_ENTRY(Internal_UserName),
        ZORVA_GC_BOARD_ENTRY(Dispose),
        ZORVA_GC_BOARD_ENTRY(Internal_LoadScores),
        ZORVA_GC_BOARD_ENTRY(Internal_LoadScoresWithUsers),
        ZORVA_GC_BOARD_ENTRY(Loading),
    };
#undef ZORVA_GC_BOARD_ENTRY
#undef ZORVA_GC_ENTRY
#undef ZORVA_GC
    return kCalls;
}

void RegisterGameCenterInternalCalls()
{
    // The cast drops the signature, so the compiler cannot check a native's parameters against the
    // script's declaration; the two must be changed together.
    for (const ZorvaEngine::InternalCallEntry& entry : GetGameCenterInternalCalls())
        scripthost::AddInternalCall(entry.name, reinterpret_cast<scripthost::InternalCallFunction>(entry.function));
}
