/*
 * Runs the platform-independent side of the game network: requests go out through the virtual
 * Platform operations and come back through the On... completions. Score reports and leaderboard
 * downloads each have a queue whose head is the request in flight; its completion pops it, answers
 * the callback and sends the next, so a request that is never answered holds up those behind it.
 * Downloaded lists go into a cache that can answer later calls once the player's stored best score
 * is merged in. Portraits have two levels, a class-level texture map and files named by a hash,
 * which a hand-written coroutine reads.
 */
#include "Game/Progress/Social/SocialManager.h"

#include "Game/Progress/Collation.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ProgressLog.h"
#include "Game/Progress/ProgressTexts.h"
#include "Game/Progress/SerializableClass.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/Utf16Text.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/WWWAPI.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

namespace texts = Tumblecrest::ProgressTexts;
using Tumblecrest::FillText;

// ---- LeaderboardScore ----

int LeaderboardScore::CompareTo(const LeaderboardScore* other) const
{
    // Any entry sorts after null. Values are compared rather than subtracted, since an int64
    // difference could overflow or lose its sign when narrowed to int: 80 against 50 gives -1, so
    // 80 comes first.
    if (other == nullptr)
        return 1;
    if (other->value > value)
        return 1;
    if (other->value < value)
        return -1;
    return Tumblecrest::CompareCultureText(other->playerName, playerName);
}

// ---- SocialAchievementWithId ----

SocialAchievementWithId* SocialAchievementWithId::Create(const std::string& id, int32_t targetCount)
{
    auto* record = scripthost::Heap::New<SocialAchievementWithId>(&scripthost::ClassOf<SocialAchievementWithId>());
    record->id = terraintext::Str(id);
    record->targetCount = targetCount;
    return record;
}

void SocialAchievementWithId::DeclareScriptMembers(scripthost::ClassBuilder<SocialAchievementWithId>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&SocialAchievementWithId::id>("id")
        .Field<&SocialAchievementWithId::targetCount>("targetCount");
}

// ---- SocialProgressReporter ----

std::string SocialProgressReporter::AchievementId() const
{
    return terraintext::Utf8(achievementId);
}

void SocialProgressReporter::DeclareScriptMembers(scripthost::ClassBuilder<SocialProgressReporter>& c)
{
    c.Field<&SocialProgressReporter::achievementId>("achievementId");
}

// ---- SocialManager: class-level state ----

SocialManager* SocialManager::Instance = nullptr;

namespace
{
std::map<std::u16string, ZorvaEngine::Texture2D*>* g_Portraits = nullptr;

// The host's tracer does not look into a std::map, so each texture held here is marked as a root;
// an unmarked one could be collected while the map still points at it.
void MarkPortraits(scripthost::Tracer& tracer, void*)
{
    if (g_Portraits != nullptr)
        for (const auto& [key, texture] : *g_Portraits)
            tracer.Mark(texture);
}

// The host's heap was reset: the textures are gone with it.
void ForgetPortraits(void*)
{
    if (g_Portraits != nullptr)
        g_Portraits->clear();
}

// Lower case by the invariant rules for the letters a player id can hold: ASCII and Latin-1 capitals.
char16_t LowerInvariant(char16_t c)
{
    // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case. The
    // others lie 32 below their small letters: 0xC9 becomes 0xE9.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 32);
    return c;
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}
} // namespace

SocialManager* SocialManager::Live()
{
    return terraintext::IsLive(Instance) ? Instance : nullptr;
}

std::map<std::u16string, ZorvaEngine::Texture2D*>& SocialManager::PortraitTextures()
{
    if (g_Portraits == nullptr)
    {
        g_Portraits = new std::map<std::u16string, ZorvaEngine::Texture2D*>(); // outlives static destructors
        scripthost::Heap::AddRootProvider(&MarkPortraits, nullptr);
        scripthost::Heap::AddResetHandler(&ForgetPortraits, nullptr);
    }
    return *g_Portraits;
}

void SocialManager::ResetClassState()
{
    Instance = nullptr;
    PortraitTextures().clear();
}

// ---- Start and sign-in ----

void SocialManager::Start()
{
    Instance = this;
    // The handler must be added first: when the player is signed in already, RequestSignIn raises
    // SignInCompleted before it returns.
    m_FirstSignInToken = SignInCompleted.Add([this](bool success) { OnFirstSignIn(success); });
    RequestSignIn(false);
}

void SocialManager::RequestSignIn(bool userInitiated)
{
    if (m_SigningIn)
        return;
    if (IsSignedIn())
    {
        OnSignInSucceeded();
        return;
    }
    m_SigningIn = true;
    PlatformSignIn(userInitiated);
}

void SocialManager::OnSignInSucceeded()
{
    // The alias is stored before the event, so handlers that read it from the profile get the new
    // one; a player without an alias stores an empty text.
    if (GameStateStore::HasProfile())
        GameStateStore::SetString(texts::kSocialAliasKey, PlayerAlias().value_or(""));
    if (SignInCompleted.HasHandlers())
        SignInCompleted.Raise(true);
    // Cleared after the event, so during a platform sign-in a handler's RequestSignIn is ignored
    // instead of starting a second one.
    m_SigningIn = false;
}

void SocialManager::OnSignInFailed(const std::string&)
{
    if (SignInCompleted.HasHandlers())
        SignInCompleted.Raise(false);
    m_SigningIn = false;
}

void SocialManager::NotifySignedOut()
{
    if (SignInCompleted.HasHandlers())
        SignInCompleted.Raise(false);
}

void SocialManager::OnFirstSignIn(bool success)
{
    // The first result, good or bad, removes the handler, so a sign-in that succeeds after a
    // failed first try does not load the boards from here.
    SignInCompleted.Remove(m_FirstSignInToken);
    if (!success)
        return;
    // These loads go without a callback: they only fill the cache, and allowCached is false so
    // that each one queues a download.
    if (const std::optional<std::vector<std::string>> ids = LeaderboardIds())
        for (const std::string& id : *ids)
            LoadScores(id, kScopeFriends, nullptr, false);
}

// ---- Score reports ----

void SocialManager::ReportScore(const std::string& leaderboardId, int32_t score, DoneCallback callback)
{
    m_ScoreQueue.push_back({leaderboardId, std::move(callback), score});
    if (!m_SendingScore)
        SendNextScore();
}

void SocialManager::SendNextScore()
{
    m_SendingScore = true;
    const ScoreReport& head = m_ScoreQueue.front();
    PlatformReportScore(head.leaderboardId, static_cast<int64_t>(head.score));
}

void SocialManager::OnScoreReported()
{
    if (m_ScoreQueue.empty())
        return; // an answer nobody asked for
    // The entry is taken out before its callback runs. m_SendingScore is still true then, so a
    // ReportScore made inside the callback only joins the queue, and the test below sends it.
    ScoreReport head = std::move(m_ScoreQueue.front());
    m_ScoreQueue.pop_front();
    if (head.callback)
        head.callback(true);
    if (!m_ScoreQueue.empty())
        SendNextScore();
    else
    {
        m_SendingScore = false;
        // The profile is saved once, when the last waiting report has succeeded, not after each
        // one.
        GameStateStore::SaveProfile();
    }
}

void SocialManager::OnScoreReportFailed(const std::string& message)
{
    if (m_ScoreQueue.empty())
        return;
    ScoreReport head = std::move(m_ScoreQueue.front());
    m_ScoreQueue.pop_front();
    // The last number in the text counts the reports still waiting after this one: with three
    // queued, it is 2.
    Tumblecrest::LogProgressError(FillText(texts::kSocialScoreReportFailed,
                                           {std::to_string(head.score), message, std::to_string(m_ScoreQueue.size())}));
    if (head.callback)
        head.callback(false);
    if (!m_ScoreQueue.empty())
        SendNextScore();
    else
        m_SendingScore = false;
}

// ---- Achievements ----

void SocialManager::ReportAchievementProgress(SocialProgressReporter* reporter, int32_t count)
{
    if (reporter != nullptr)
        PlatformReportProgress(reporter->AchievementId(), count);
}

void SocialManager::UnlockAchievement(SocialProgressReporter* reporter)
{
    if (reporter == nullptr)
        return;
    PlatformUnlockAchievement(reporter->AchievementId());
    reporter->Unsubscribe();
}

SocialAchievementWithId* SocialManager::FindAchievement(const std::string& achievementId)
{
    if (achievements == nullptr)
        return nullptr;
    for (int32_t i = 0; i < achievements->GetLength(); ++i)
    {
        SocialAchievementWithId* record = (*achievements)[i];
        if (record != nullptr && terraintext::Utf8(record->id) == achievementId)
            return record;
    }
    return nullptr;
}

// ---- Leaderboards ----

const LeaderboardScores* SocialManager::CachedScores(const std::string& leaderboardId) const
{
    for (const auto& [id, scores] : m_LeaderboardCache)
        if (id == leaderboardId)
            return &scores;
    return nullptr;
}

void SocialManager::LoadScores(const std::string& leaderboardId, int32_t scope, ScoresCallback callback,
                               bool allowCached)
{
    // Local scores come from the stored game state and are answered at once, without the queue or
    // the cache. The name also serves as player id, and fractions are cut: 99.9 becomes 99. A
    // board with nothing stored gives success with an empty list. The list lives on the stack, so
    // the callback must copy what it wants to keep.
    if (scope == kScopeLocal)
    {
        LeaderboardScores local;
        if (const auto* stored = GameStateStore::GetScores(leaderboardId))
            for (const Tumblecrest::ScoreEntryRef& entry : *stored)
                if (entry)
                    local.push_back({entry->Name, entry->Name, "", static_cast<int64_t>(std::trunc(entry->Score))});
        if (callback)
            callback(true, &local);
        return;
    }
    if (allowCached && CachedScores(leaderboardId) != nullptr)
    {
        MergeLocalBestScores();
        if (callback)
            callback(true, CachedScores(leaderboardId));
        return;
    }
    m_ScoresQueue.push_back({leaderboardId, std::move(callback), scope});
    if (!m_LoadingScores)
        SendNextScoresRequest();
}

void SocialManager::SendNextScoresRequest()
{
    m_LoadingScores = true;
    const ScoresRequest& head = m_ScoresQueue.front();
    PlatformLoadScores(head.leaderboardId, head.scope);
}

void SocialManager::OnScoresLoaded(const LeaderboardScores& scores)
{
    if (m_ScoresQueue.empty())
        return;
    ScoresRequest head = std::move(m_ScoresQueue.front());
    m_ScoresQueue.pop_front();
    // The callback gets the new list before the cache does, so CachedScores called inside it still
    // gives the previous one. The flag stays set meanwhile, and a download asked for there waits
    // in the queue.
    if (head.callback)
        head.callback(true, &scores);
    bool replaced = false;
    for (auto& [id, cached] : m_LeaderboardCache)
        if (id == head.leaderboardId)
        {
            cached = scores;
            replaced = true;
        }
    if (!replaced)
        m_LeaderboardCache.emplace_back(head.leaderboardId, scores);
    if (!m_ScoresQueue.empty())
        SendNextScoresRequest();
    else
        m_LoadingScores = false;
}

void SocialManager::OnScoresLoadFailed(const std::string&)
{
    if (m_ScoresQueue.empty())
        return;
    ScoresRequest head = std::move(m_ScoresQueue.front());
    m_ScoresQueue.pop_front();
    if (head.callback)
        head.callback(false, nullptr);
    if (!m_ScoresQueue.empty())
        SendNextScoresRequest();
    else
        m_LoadingScores = false;
}

// Replaces the player's outdated entries in the cached boards by the locally stored best. With a
// stored best of 120.7 and a cached entry of 90, the 90 is removed, 120 is added and the board is
// sorted again. Where the player is not in the list, or already has at least the best, the list
// stays unchanged and nothing is added.
void SocialManager::MergeLocalBestScores()
{
    const std::optional<std::string> playerId = PlayerId();
    for (auto& [board, cached] : m_LeaderboardCache)
    {
        const auto* stored = GameStateStore::GetScores(board);
        // The first stored entry is taken as the best, so this relies on the stored list being
        // kept best first.
        if (stored == nullptr || stored->empty() || !stored->front())
            continue;
        const float best = stored->front()->Score;
        const auto removed =
            std::remove_if(cached.begin(), cached.end(),
                           [&](const LeaderboardScore& entry) {
                               return playerId && entry.playerId == *playerId && static_cast<float>(entry.value) < best;
                           });
        if (removed == cached.end())
            continue;
        cached.erase(removed, cached.end());
        // playerId can be dereferenced here, because an entry is removed only when it has a value.
        cached.push_back({*playerId, PlayerAlias().value_or(""), LocalPortraitKey().value_or(""),
                          static_cast<int64_t>(std::trunc(best))});
        std::stable_sort(cached.begin(), cached.end(),
                         [](const LeaderboardScore& a, const LeaderboardScore& b) { return a.CompareTo(&b) < 0; });
    }
}

// ---- Portraits ----

void SocialManager::LoadLocalPlayerPortrait(DoneCallback callback)
{
    m_PortraitCallback = std::move(callback);
    PlatformLoadLocalPortrait();
}

void SocialManager::RequestPortrait(const std::string& playerId, PortraitCallback callback)
{
    if (playerId.empty())
    {
        if (callback)
            callback(playerId, false);
        return;
    }
    PlatformRequestPortrait(playerId, std::move(callback));
}

void SocialManager::OnLocalPortraitLoaded(const std::string& path)
{
    bool stored = false;
    // The picture's owner is found by looking for a cached player id inside the path; the first
    // match files the picture under that entry's key and ends the search. With no match the
    // picture is left where it is, and the callback still reports success.
    for (const auto& [board, scores] : m_LeaderboardCache)
    {
        for (const LeaderboardScore& entry : scores)
            // An empty id is a substring of every path: it names nobody.
            if (!entry.playerId.empty() && path.find(entry.playerId) != std::string::npos)
            {
                StoreCachedPortrait(entry.portraitKey, path);
                stored = true;
                break;
            }
        if (stored)
            break;
    }
    if (m_PortraitCallback)
        m_PortraitCallback(true);
}

void SocialManager::OnLocalPortraitFailed(const std::string&)
{
    if (m_PortraitCallback)
        m_PortraitCallback(false);
}

std::u16string SocialManager::LowerKey(const std::string& id)
{
    std::u16string key = scripthost::Utf8ToUtf16(id);
    for (char16_t& c : key)
        c = LowerInvariant(c);
    return key;
}

int32_t SocialManager::PortraitHash(const std::string& key)
{
    // Unsigned, because its overflow wraps by definition while signed overflow would be undefined.
    // The key Ab is lowered to ab and gives 97 x 31 + 98 = 3105, the same as for AB.
    uint32_t hash = 0;
    for (const char16_t c : LowerKey(key))
        hash = hash * 31u + static_cast<uint32_t>(c);
    return static_cast<int32_t>(hash);
}

std::string SocialManager::PortraitFolder()
{
    const std::string folder =
        terraintext::Utf8(ZorvaEngine::Application::get_temporaryCachePath()) + "/" + texts::kPortraitFolderName;
    std::error_code error;
    // An existing folder is no error, and a failed creation does not throw: the path is returned
    // either way, and FileExists then finds nothing under it.
    std::filesystem::create_directories(folder, error);
    return folder;
}

std::string SocialManager::PortraitFilePath(const std::string& key)
{
    return PortraitFolder() + "/" + std::to_string(PortraitHash(key)) + texts::kPortraitFileExtension;
}

std::string SocialManager::GetCachedPortraitPath(const std::string& playerId)
{
    if (playerId.empty())
        return {};
    const std::string path = PortraitFilePath(playerId);
    return FileExists(path) ? path : std::string();
}

void SocialManager::StoreCachedPortrait(const std::string& key, const std::string& sourcePath)
{
    const std::string target = PortraitFilePath(key);
    if (!FileExists(sourcePath) || FileExists(target))
        return;
    std::error_code error;
    // A rename moves the file without copying, so the source is gone after success. It can fail
    // between file systems; a failure is only logged, and nothing is cached.
    std::filesystem::rename(sourcePath, target, error);
    if (error)
        Tumblecrest::LogProgressWarning(FillText(texts::kPortraitMoveFailed, {sourcePath, error.message()}));
}

namespace
{
// The coroutine body of SocialManager.LoadCachedPortrait: the download of the cache file through its file URL.
class SocialManagerLoadCachedPortrait : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(SocialManagerLoadCachedPortrait, scripthost::ManagedObject, "",
                       "SocialManager/<LoadCachedPortrait>c__Iterator0")
  public:
    static constexpr int32_t kFinished = -1;

    std::string playerId;
    SocialManager::TextureCallback callback;
    ZorvaEngine::WWW* request = nullptr;
    scripthost::ManagedObject* current = nullptr;
    int32_t state = 0;

    void Answer(ZorvaEngine::Texture2D* texture)
    {
        if (callback)
            callback(texture);
    }

    // Gives true while the download still runs and false once the portrait has been answered.
    // State 0 is the first call, 1 a resumed wait and kFinished the end.
    bool MoveNext()
    {
        if (state == kFinished)
            return false;
        const int32_t from = state;
        // Marked finished first, so that each early return ends the coroutine; only the wait below
        // sets it back to a running state.
        state = kFinished;
        const std::u16string key = SocialManager::LowerKey(playerId);
        if (from == 0)
        {
            auto& textures = SocialManager::PortraitTextures();
            if (const auto found = textures.find(key); found != textures.end())
            {
                Answer(found->second);
                return false;
            }
            SocialManager* manager = SocialManager::Live();
            const std::string path = manager != nullptr ? manager->GetCachedPortraitPath(playerId) : std::string();
            if (path.empty() || !FileExists(path))
            {
                Answer(nullptr);
                return false;
            }
            request = ZorvaEngine::WWW::Create(terraintext::Str(std::string(texts::kPortraitUrlPrefix) + path));
        }
        if (request != nullptr && !request->get_isDone())
        {
            current = request;
            state = 1;
            return true;
        }
        ZorvaEngine::Texture2D* texture = request != nullptr ? request->get_texture() : nullptr;
        // Kept in memory, so the next call for this id, in whatever case, is answered without
        // reading the file.
        SocialManager::PortraitTextures()[key] = texture;
        Answer(texture);
        return false;
    }
    scripthost::ManagedObject* get_Current() { return current; }
    void Reset() { scripthost::RaiseNew<scripthost::NotSupportedException>(""); }
    void Dispose() { state = kFinished; }
    void TraceExtraReferences(scripthost::Tracer& tracer) override
    {
        // Only state is declared as a field, so the host learns of these two objects here; the
        // download must stay alive between two MoveNext calls.
        tracer.Mark(request);
        tracer.Mark(current);
    }

    static void DeclareScriptMembers(scripthost::ClassBuilder<SocialManagerLoadCachedPortrait>& c)
    {
        c.Implements<scripthost::corlib::IEnumerator>()
            .Implements<scripthost::corlib::IDisposable>()
            .Field<&SocialManagerLoadCachedPortrait::state>("$PC", scripthost::kFieldPrivate)
            .Method<&SocialManagerLoadCachedPortrait::MoveNext>("MoveNext")
            .Method<&SocialManagerLoadCachedPortrait::get_Current>("get_Current")
            .Method<&SocialManagerLoadCachedPortrait::Reset>("Reset")
            .Method<&SocialManagerLoadCachedPortrait::Dispose>("Dispose");
    }
};
} // namespace

scripthost::ManagedObject* SocialManager::LoadCachedPortrait(const std::string& playerId, TextureCallback callback)
{
    // Nothing is looked up or loaded yet: the work starts with the first MoveNext, so a routine
    // that is never run never answers its callback.
    auto* routine =
        scripthost::Heap::New<SocialManagerLoadCachedPortrait>(&scripthost::ClassOf<SocialManagerLoadCachedPortrait>());
    routine->playerId = playerId;
    routine->callback = std::move(callback);
    return routine;
}

void SocialManager::DeclareScriptMembers(scripthost::ClassBuilder<SocialManager>& c)
{
    c.Field<&SocialManager::Instance>("Instance", scripthost::kFieldPrivate)
        .Field<&SocialManager::achievements>("achievements")
        .Method<&SocialManager::Start>("Start")
        .Method<&SocialManager::Update>("Update");
}

void DeclareSocialManagerScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SocialAchievementWithId>();
    m.Class<SocialProgressReporter>();
    m.Class<SocialManager>();
    m.Class<SocialManagerLoadCachedPortrait>();
}
