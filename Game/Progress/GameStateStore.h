#pragma once
// GameStateStore: the one gateway to saved progress. All its state is class-level: this device's profile
// (the only one ever saved), the merged view that every read goes to (the local profile itself until another
// device's document is merged, then a separate copy that writes reach as well), the other devices' profiles
// by name and their currency and counter sums. Currencies and counters are totals over all devices; each
// device stores only its own part. The object it sits on survives level changes and listens to the storage
// service; the merge of changed documents waits for the next SaveAll. Main thread only.

#include "Game/Progress/Profile.h"
#include "Game/Progress/StorageService.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class GameStateStore : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(GameStateStore, ZorvaEngine::MonoBehaviour, "", "GameStateStore")
  public:
    using Profile = Tumblecrest::Profile;

    // The fixed key of the device generation, and the pattern of the listed documents.
    static constexpr const char* kDeviceGenerationKey = "DeviceGeneration";

    // --- Events (handlers without arguments) ---
    static std::vector<std::function<void()>> SyncNeeded;
    static std::vector<std::function<void()>> MergedDataChanged;
    // Run after a sync or a byte merge changed the merged data, after the item store's RefreshAll: the
    // achievement tracker's refresh, filled by that area when it exists.
    static std::vector<std::function<void()>> RefreshHooks;

    // --- State ---
    static bool HasProfile() { return s_Local != nullptr; }
    static bool IsSyncPending() { return s_SyncPending; }
    static Profile* LocalProfile() { return s_Local.get(); }
    static void SetLocalProfile(std::unique_ptr<Profile> profile);
    static Profile* MergedProfile() { return s_Merged; }
    static const std::map<std::string, std::unique_ptr<Profile>, std::less<>>& DeviceProfiles()
    {
        return s_DeviceProfiles;
    }
    static int32_t DeviceProfileCount() { return static_cast<int32_t>(s_DeviceProfiles.size()); }
    static const std::map<std::string, int32_t, std::less<>>& DeviceCounters() { return s_DeviceCounters; }

    // --- Currency ---
    static int32_t GetCurrency(int32_t kind);
    static void AddCurrency(int32_t kind, int32_t amount);

    // --- Keyed values ---
    static void SetInt(std::string_view key, int32_t value);
    static int32_t GetInt(std::string_view key);
    static int32_t GetIntOrDefault(std::string_view key, int32_t defaultValue);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);

    // --- Counters and statistics ---
    static void AddToCounter(std::string_view name, int32_t amount);
    static int32_t GetCounter(std::string_view name);
    static int32_t GetCounterOrDefault(std::string_view name, int32_t defaultValue);
    static void RecordStat(std::string_view name, std::string_view subKey, int32_t value);
    static int32_t GetStatTotal(std::string_view name, std::string_view subKey);
    static int32_t GetStatBestRun(std::string_view name, std::string_view subKey);
    static int32_t GetStatLargest(std::string_view name, std::string_view subKey);
    static void ClearStats();
    static void EndStatRuns();

    // --- Scores ---
    static bool IsTopScore(std::string_view board, float score);
    static bool IsTopScoreOf(int32_t n, std::string_view board, float score);
    static Tumblecrest::ScoreEntryRef RecordScore(std::string_view board, std::string_view playerName, float score);
    static const std::vector<Tumblecrest::ScoreEntryRef>* GetScores(std::string_view board);
    static void SubmitPendingScores();

    // --- Saving and syncing ---
    static void SaveProfile();
    static void SaveAll();
    // A storage service became the active one. A local profile made while none was active has not read the
    // stored document yet: it is synchronised now, before anything can save over that document.
    static void StorageStarted();
    static bool IsLocalProfileUnread() { return s_LocalUnread; }
    static void ResetAll();
    static bool MergeFromBytes(std::span<const uint8_t> image);
    // Deletes the profile documents directly in the folder (never other files).
    static void DeleteFilesIn(const std::string& folder);
    static void Log(std::string_view text);

    // --- Object handlers ---
    void Awake();
    void OnDestroy();
    void OnDocumentChanged(const std::string& documentName, Tumblecrest::DateTime modified);
    static void HandleDocumentChanged(const std::string& documentName, Tumblecrest::DateTime modified);
    static void MarkSyncPending(bool notify);

    // The class initialisation's state again (tests; a new run of the game).
    static void ResetClassState();

    static void DeclareScriptMembers(scripthost::ClassBuilder<GameStateStore>& c);

  private:
    static void Synchronise();
    static void MergeDocument(const Tumblecrest::StorageDocument& document);
    static void RunRefreshHooks();
    // The local profile, then the merged one when it is a different object.
    template <class F> static void OnBoth(F&& f);

    static std::unique_ptr<Profile> s_Local;
    static Profile* s_Merged;
    static std::unique_ptr<Profile> s_MergedCopy;
    static std::map<std::string, std::unique_ptr<Profile>, std::less<>> s_DeviceProfiles;
    static std::array<int32_t, Tumblecrest::kCurrencyKindCount> s_DeviceCurrency;
    static std::map<std::string, int32_t, std::less<>> s_DeviceCounters;
    static bool s_SyncPending;
    // The local profile was made while no storage service was active (its stored document is not read yet).
    static bool s_LocalUnread;
    // Digests of the images merged by MergeFromBytes in this run: a replay credits nothing.
    static std::set<std::array<uint8_t, 32>> s_MergedImages;
    static int32_t s_ChangedSubscription;
};

void DeclareGameStateStoreScriptClasses(scripthost::ModuleBuilder& m);
