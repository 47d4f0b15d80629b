/*
 * Keeps the player's progress in a local profile, the one that gets saved, and a merged view that
 * also takes in other devices' documents. Both are one object until the first foreign document
 * arrives. Keyed values, statistics and scores are read from the merged view and written to both;
 * currency and counters are read as the local amount plus a running sum over the other devices.
 * Storage notices merely mark a sync as pending, and SaveAll carries it out. The state is static,
 * so it outlives the script object that hooks up the notices.
 */
#include "Game/Progress/GameStateStore.h"

#include "Game/Progress/ItemStore.h"
#include "Game/Progress/ProgressLog.h"
#include "Game/Progress/ProgressTexts.h"
#include "Game/Progress/Social/SocialManager.h"
#include "Game/Progress/StorageService.h"
#include "Runtime/GfxDevice/GLES/Sha256.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <limits>

using Tumblecrest::CurrencyKind;
using Tumblecrest::DateTime;
using Tumblecrest::FillText;
using Tumblecrest::kCurrencyKindCount;
using Tumblecrest::ScoreEntryRef;

std::vector<std::function<void()>> GameStateStore::SyncNeeded;
std::vector<std::function<void()>> GameStateStore::MergedDataChanged;
std::vector<std::function<void()>> GameStateStore::RefreshHooks;
// Owns this device's profile; null until the first Synchronise, and until then writes are dropped
// and reads give defaults.
std::unique_ptr<Tumblecrest::Profile> GameStateStore::s_Local;
// Owns nothing: it points at s_Local, or at s_MergedCopy once another device's document was
// merged.
Tumblecrest::Profile* GameStateStore::s_Merged = nullptr;
std::unique_ptr<Tumblecrest::Profile> GameStateStore::s_MergedCopy;
std::map<std::string, std::unique_ptr<Tumblecrest::Profile>, std::less<>> GameStateStore::s_DeviceProfiles;
// The sum of the currencies of the profiles in s_DeviceProfiles. Whoever replaces or drops a
// profile there must adjust this and s_DeviceCounters too.
std::array<int32_t, Tumblecrest::kCurrencyKindCount> GameStateStore::s_DeviceCurrency{};
std::map<std::string, int32_t, std::less<>> GameStateStore::s_DeviceCounters;
// Starts as true, so the first SaveAll runs Synchronise, which creates the local profile.
bool GameStateStore::s_SyncPending = true;
// Set while the local profile has not been reconciled with its stored document because no storage
// service was there.
bool GameStateStore::s_LocalUnread = false;
// SHA-256 digests of the profile images whose coins were already credited.
std::set<std::array<uint8_t, 32>> GameStateStore::s_MergedImages;
int32_t GameStateStore::s_ChangedSubscription = -1;

namespace
{
// Sums of currencies and counters over devices stay within 32 bits.
int32_t SaturatingAdd(int32_t a, int64_t b)
{
    // Adds in 64 bits and clamps afterwards. The second operand is 64 bits wide so that callers
    // can pass a negated int32, even the smallest one, whose opposite does not fit in 32 bits.
    const int64_t sum = int64_t{a} + b;
    if (sum > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

bool IsCurrencyKind(int32_t kind)
{
    // One unsigned comparison covers both ends: -1 becomes 4294967295 and fails like 6 does. This
    // guards the array index in GetCurrency.
    return static_cast<uint32_t>(kind) < static_cast<uint32_t>(kCurrencyKindCount);
}

// The file name without folder and extension.
std::string DocumentStem(const std::string& fileName)
{
    return std::filesystem::path(fileName).stem().string();
}

void RaiseAll(const std::vector<std::function<void()>>& handlers)
{
    // Runs over a copy, so a handler may add or remove handlers without breaking the loop; such
    // changes count from the next raise.
    const auto copy = handlers;
    for (const auto& handler : copy)
        if (handler)
            handler();
}

// The device generation's enumeration name; the number for a value without one.
std::string GenerationName(int32_t generation)
{
    static const char* const kNames[] = {"Unknown",       "iPhone",        "iPhone3G", "iPhone3GS", "iPodTouch1Gen",
                                         "iPodTouch2Gen", "iPodTouch3Gen", "iPad1Gen", "iPhone4",   "iPodTouch4Gen",
                                         "iPad2Gen",      "iPhone4S",      "iPad3Gen", "iPhone5",   "iPodTouch5Gen",
                                         "iPadMini1Gen",  "iPad4Gen"};
    // The position in the table is the generation's number, so names must keep their order: 8
    // gives "iPhone4", and 17, past the last entry, gives "17".
    if (generation >= 0 && generation < static_cast<int32_t>(std::size(kNames)))
        return kNames[generation];
    return std::to_string(generation);
}

// The social manager's sign-in; an absent manager logs and counts as signed out.
bool SocialSignedIn()
{
    SocialManager* social = SocialManager::Live();
    if (social == nullptr)
    {
        Tumblecrest::LogProgressLine("Progress: no social manager");
        return false;
    }
    return social->IsSignedIn();
}
} // namespace

// Applies a change to the local profile and, if it is a separate object, to the merged view.
// Without the pointer comparison a shared profile would take the change twice, and adding 1 to a
// counter would add 2. The function may run twice, so it must not move from what it captures.
template <class F> void GameStateStore::OnBoth(F&& f)
{
    if (s_Local)
        f(*s_Local);
    if (s_Merged != nullptr && s_Merged != s_Local.get())
        f(*s_Merged);
}

void GameStateStore::SetLocalProfile(std::unique_ptr<Profile> profile)
{
    // The copy may be what s_Merged points at, so that pointer is stale until the last line sets
    // it again. Afterwards both views are the new profile.
    s_MergedCopy.reset();
    s_Local = std::move(profile);
    s_Merged = s_Local.get();
}

// --- Currency ---

int32_t GameStateStore::GetCurrency(int32_t kind)
{
    if (!IsCurrencyKind(kind))
        return 0;
    const int32_t local = s_Local ? s_Local->GetCurrency(static_cast<CurrencyKind>(kind)) : 0;
    // The devices' share is added at each read and not stored in the local profile, so saving does
    // not count it again as this device's own.
    return SaturatingAdd(local, s_DeviceCurrency[kind]);
}

void GameStateStore::AddCurrency(int32_t kind, int32_t amount)
{
    if (!IsCurrencyKind(kind) || !s_Local)
        return;
    const CurrencyKind k = static_cast<CurrencyKind>(kind);
    // Only the local share changes, and it may go below zero: with 5 here and 10 on other devices,
    // spending 12 leaves -7 here, and GetCurrency gives 3. The amount is not checked against the
    // balance, so that is up to the caller.
    s_Local->SetCurrency(k, SaturatingAdd(s_Local->GetCurrency(k), amount));
}

// --- Keyed values ---

void GameStateStore::SetInt(std::string_view key, int32_t value)
{
    OnBoth([&](Profile& p) { p.SetInt(key, value); });
}
int32_t GameStateStore::GetInt(std::string_view key)
{
    return s_Merged != nullptr ? s_Merged->GetInt(key) : 0;
}
int32_t GameStateStore::GetIntOrDefault(std::string_view key, int32_t defaultValue)
{
    return s_Merged != nullptr ? s_Merged->GetIntOrDefault(key, defaultValue) : defaultValue;
}
void GameStateStore::SetFloat(std::string_view key, float value)
{
    OnBoth([&](Profile& p) { p.SetFloat(key, value); });
}
float GameStateStore::GetFloat(std::string_view key)
{
    return s_Merged != nullptr ? s_Merged->GetFloat(key) : 0.0f;
}
void GameStateStore::SetString(std::string_view key, std::string_view value)
{
    OnBoth([&](Profile& p) { p.SetString(key, value); });
}
std::string GameStateStore::GetString(std::string_view key)
{
    return s_Merged != nullptr ? s_Merged->GetString(key) : std::string();
}
bool GameStateStore::HasKey(std::string_view key)
{
    return s_Merged != nullptr && s_Merged->HasKey(key);
}
void GameStateStore::DeleteKey(std::string_view key)
{
    OnBoth([&](Profile& p) { p.DeleteKey(key); });
}

// --- Counters and statistics ---

void GameStateStore::AddToCounter(std::string_view name, int32_t amount)
{
    OnBoth(
        [&](Profile& p)
        {
            // Works on a copy of the map and puts it back whole. Adding 0 to an unknown name still
            // creates the counter, so GetCounterOrDefault then gives 0 instead of the default.
            auto counters = p.GetCounters();
            auto it = counters.find(name);
            if (it == counters.end())
                counters.emplace(std::string(name), amount);
            else
                it->second = SaturatingAdd(it->second, amount);
            p.SetCounters(std::move(counters));
            // A count is progress like any other value: unmarked, the next save found nothing to write and the
            // count was lost when nothing else had changed since the last save (as when a run's summary is left).
            if (amount != 0)
                p.MarkChanged();
        });
}

int32_t GameStateStore::GetCounter(std::string_view name)
{
    int32_t local = 0;
    if (s_Local)
    {
        auto it = s_Local->GetCounters().find(name);
        if (it != s_Local->GetCounters().end())
            local = it->second;
    }
    auto device = s_DeviceCounters.find(name);
    // Like currency, the local count plus the other devices' sum: 3 here and 4 elsewhere give 7.
    return SaturatingAdd(local, device != s_DeviceCounters.end() ? device->second : 0);
}

int32_t GameStateStore::GetCounterOrDefault(std::string_view name, int32_t defaultValue)
{
    // The default applies only when neither side holds the name; a counter that is present with
    // the value 0 gives 0.
    const bool local = s_Local && s_Local->GetCounters().find(name) != s_Local->GetCounters().end();
    const bool device = s_DeviceCounters.find(name) != s_DeviceCounters.end();
    return local || device ? GetCounter(name) : defaultValue;
}

void GameStateStore::RecordStat(std::string_view name, std::string_view subKey, int32_t value)
{
    OnBoth([&](Profile& p) { p.RecordStat(name, subKey, value); });
}
int32_t GameStateStore::GetStatTotal(std::string_view name, std::string_view subKey)
{
    return s_Merged != nullptr ? s_Merged->GetStatTotal(name, subKey) : 0;
}
int32_t GameStateStore::GetStatBestRun(std::string_view name, std::string_view subKey)
{
    return s_Merged != nullptr ? s_Merged->GetStatBestRun(name, subKey) : 0;
}
int32_t GameStateStore::GetStatLargest(std::string_view name, std::string_view subKey)
{
    return s_Merged != nullptr ? s_Merged->GetStatLargest(name, subKey) : 0;
}
void GameStateStore::ClearStats()
{
    OnBoth([](Profile& p) { p.ClearStats(); });
}
void GameStateStore::EndStatRuns()
{
    OnBoth([](Profile& p) { p.EndStatRuns(); });
}

// --- Scores ---

bool GameStateStore::IsTopScore(std::string_view board, float score)
{
    // Without a profile there is nothing to beat, so any score counts as a top score.
    return s_Merged == nullptr || s_Merged->IsTopScore(board, score);
}

bool GameStateStore::IsTopScoreOf(int32_t n, std::string_view board, float score)
{
    return s_Merged == nullptr || s_Merged->IsTopScoreOf(n, board, score);
}

const std::vector<ScoreEntryRef>* GameStateStore::GetScores(std::string_view board)
{
    return s_Merged != nullptr ? s_Merged->GetScores(board) : nullptr;
}

namespace
{
int32_t FloorScore(float score)
{
    // Widened to double because the largest int32 has no exact float. 12.9 gives 12 and -0.5 gives
    // -1.
    const double floored = std::floor(static_cast<double>(score));
    // Written as a negated comparison so that NaN, which fails every comparison, also ends here
    // and never reaches the cast.
    if (!(floored >= std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (floored > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(floored);
}

// Marks the entry reported when the report succeeded; a failure leaves it for a later submit.
std::function<void(bool)> ReportDone(const ScoreEntryRef& entry)
{
    // The answer may come much later. The weak reference does not keep a dropped entry alive, and
    // the score's text is copied so that the log line works without the entry.
    std::weak_ptr<Tumblecrest::ScoreEntry> weak = entry;
    const std::string score = std::to_string(entry->Score);
    return [weak, score](bool success)
    {
        if (!success)
        {
            Tumblecrest::LogProgressWarning(FillText("Progress: reporting the score {} failed", {score}));
            return;
        }
        Tumblecrest::LogProgressLine(FillText("Progress: reported the score {}", {score}));
        if (ScoreEntryRef entry = weak.lock())
            entry->Reported = true;
        // Looked up when the answer arrives, since the profile may have been replaced since the
        // report. It is marked as changed so that the next save keeps the Reported flag.
        if (Tumblecrest::Profile* local = GameStateStore::LocalProfile())
            local->MarkChanged();
    };
}
} // namespace

ScoreEntryRef GameStateStore::RecordScore(std::string_view board, std::string_view playerName, float score)
{
    if (!s_Local)
        return nullptr;
    ScoreEntryRef entry = s_Local->RecordScore(board, playerName, score);
    // The merged view gets the same entry object, not a second one, so a later Reported mark shows
    // in both.
    if (s_Merged != nullptr && s_Merged != s_Local.get())
        s_Merged->AddScoreEntry(board, entry);
    // When signed out, the entry simply keeps Reported unset, and SubmitPendingScores picks it up
    // later.
    if (entry && SocialSignedIn())
        SocialManager::Live()->ReportScore(std::string(board), FloorScore(score), ReportDone(entry));
    return entry;
}

void GameStateStore::SubmitPendingScores()
{
    if (!SocialSignedIn() || !s_Local)
        return;
    Tumblecrest::LogProgressLine("Progress: submitting the pending scores");
    for (auto& [boardName, board] : s_Local->GetScoreBoards())
    {
        bool reportedOne = false;
        for (const ScoreEntryRef& entry : board.Entries)
        {
            if (!entry)
                continue;
            // Per board, the first unreported entry is sent and the entries around it are marked
            // as reported without being sent. With entries 90 and 70, both unreported, 90 goes out
            // and 70 is just marked. If sending 90 fails, it stays unreported and the next call
            // tries it again.
            if (!reportedOne && !entry->Reported)
            {
                reportedOne = true;
                Tumblecrest::LogProgressLine(
                    FillText("Progress: reporting the score {} on '{}'", {std::to_string(entry->Score), boardName}));
                SocialManager::Live()->ReportScore(boardName, FloorScore(entry->Score), ReportDone(entry));
                continue;
            }
            entry->Reported = true;
            s_Local->MarkChanged();
        }
    }
}

// --- Saving and syncing ---

void GameStateStore::SaveProfile()
{
    if (s_Local && s_Local->HasPendingChanges())
        s_Local->Save();
}

void GameStateStore::RunRefreshHooks()
{
    // The items are refreshed before the hooks run, so hooks that read items see the new state.
    if (ItemStore* store = ItemStore::Live())
        store->RefreshAll();
    RaiseAll(RefreshHooks);
}

void GameStateStore::SaveAll()
{
    // An unread local profile is merged with its stored document before it is written.
    if (!s_LocalUnread || StorageService::Instance == nullptr)
        SaveProfile();
    if (s_SyncPending)
    {
        // A pending sync runs between two saves: the first secures the game's own changes, and the
        // second below writes what the merge and the handlers added.
        Synchronise();
        // Handlers are told only when the merged view has unsaved changes, so a sync that brought
        // nothing new can pass silently.
        if (s_Merged != nullptr && s_Merged->HasPendingChanges())
        {
            RaiseAll(MergedDataChanged);
            RunRefreshHooks();
        }
    }
    SaveProfile();
}

// Makes the local profile on the first call, then merges each document the storage service lists.
// Later calls keep the profile and only repeat the merging, where MergeDocument skips what it
// already holds.
void GameStateStore::Synchronise()
{
    if (!s_Local)
    {
        std::string name = scripthost::StringToUtf8(ZorvaEngine::SystemInfo::get_deviceUniqueIdentifier());
        if (!Tumblecrest::IsDocumentName(Profile::DocumentName(name)))
        {
            // An identifier that cannot name a file (empty, or with separators) keeps the progress under the
            // default name rather than losing every save.
            Tumblecrest::LogProgressWarning(
                FillText("Progress: the device identifier '{}' cannot name a document", {name}));
            name = Tumblecrest::ProgressTexts::kDefaultProfileName;
        }
        std::unique_ptr<Profile> profile = Profile::Load(name, true);
        if (!profile)
            profile = std::make_unique<Profile>(name);
        profile->SetString(kDeviceGenerationKey, GenerationName(ZorvaEngine::iPhone::get_generation()));
        SetLocalProfile(std::move(profile));
    }
    StorageService* service = StorageService::Instance;
    if (service == nullptr)
    {
        Tumblecrest::LogProgressLine("Progress: no storage service to sync with");
        // Lets StorageStarted know that the stored document still has to be put under this
        // profile.
        s_LocalUnread = true;
    }
    else
    {
        if (std::optional<std::vector<Tumblecrest::StorageDocument>> documents =
                service->ListDocuments(Tumblecrest::kDocumentPattern))
            for (const Tumblecrest::StorageDocument& document : *documents)
                MergeDocument(document);
        s_LocalUnread = false;
    }
    // Cleared even when no service was there or the listing gave nothing, so SaveAll does not
    // repeat the attempt each time; StorageStarted or a change notice sets it again.
    s_SyncPending = false;
}

void GameStateStore::StorageStarted()
{
    StorageService* service = StorageService::Instance;
    // Does nothing for a profile that was already reconciled, whose amounts would otherwise be
    // added to the stored ones a second time.
    if (!s_Local || !s_LocalUnread || service == nullptr)
        return;
    // The profile made while no service was active holds only what changed since the start. The stored
    // document is read now, every copy the service keeps weighed (the cloud's too, so a cloud copy that is
    // missing or damaged does not stand for the whole document), and what changed is put onto it, before
    // anything can save over the stored progress. Without a stored document the next save writes the first.
    std::unique_ptr<Profile> stored = Profile::Load(s_Local->GetName(), true);
    if (!stored)
    {
        s_LocalUnread = false;
        return;
    }
    s_Local->Merge(*stored);
    // The amounts are added, not compared, because the local ones hold just the change since the
    // start: 100 stored and 5 earned give 105.
    for (int32_t k = 0; k < kCurrencyKindCount; ++k)
    {
        const CurrencyKind kind = static_cast<CurrencyKind>(k);
        s_Local->SetCurrency(kind, SaturatingAdd(stored->GetCurrency(kind), s_Local->GetCurrency(kind)));
    }
    // Starts from the stored counters and adds the local ones; a name the stored document lacks is
    // created at 0 by the map's index operator first.
    auto counters = stored->GetCounters();
    for (const auto& [counter, value] : s_Local->GetCounters())
        counters[counter] = SaturatingAdd(counters[counter], value);
    s_Local->SetCounters(std::move(counters));
    // Takes over the stored document's time, so the sync below does not see that same document as
    // newer and merge it once more.
    s_Local->SetTimestamp(stored->GetTimestamp());
    s_Local->MarkChanged();
    // The sync that follows merges the other documents, tells the game the progress changed and saves.
    s_SyncPending = true;
    // s_LocalUnread is still set here, which makes SaveAll skip its first save; Synchronise clears
    // it, and the save at the end writes the combined progress.
    SaveAll();
}

// Merges one listed document by one of two paths. This device's own document goes into the local
// profile with the larger amounts kept; another device's goes into the merged view, and its
// currencies and counters into the device sums. A document that is not newer than what is held is
// skipped, so repeated syncs change nothing.
void GameStateStore::MergeDocument(const Tumblecrest::StorageDocument& document)
{
    // Failures are caught per document, so one that cannot be read does not keep Synchronise from
    // merging the rest.
    try
    {
        if (!Tumblecrest::IsDocumentName(document.Name))
        {
            Tumblecrest::LogProgressLine(FillText("Progress: skipped the document '{}'", {document.Name}));
            return;
        }
        const std::string name = DocumentStem(document.Name);
        if (name == s_Local->GetName())
        {
            if (document.Modified <= s_Local->GetTimestamp())
                return;
            std::unique_ptr<Profile> loaded = Profile::Load(name, false);
            if (!loaded)
                return;
            s_Local->Merge(*loaded);
            if (s_Merged != s_Local.get())
                s_Merged->Merge(*loaded);
            // Both sides are states of the same device, so the larger amount is kept instead of
            // the sum: 50 here and 70 in the document give 70, as 120 would count the shared part
            // twice.
            for (int32_t k = 0; k < kCurrencyKindCount; ++k)
            {
                const CurrencyKind kind = static_cast<CurrencyKind>(k);
                if (loaded->GetCurrency(kind) > s_Local->GetCurrency(kind))
                    s_Local->SetCurrency(kind, loaded->GetCurrency(kind));
            }
            // Counters follow the same rule: missing names are taken over, and the larger value
            // wins.
            auto counters = s_Local->GetCounters();
            for (const auto& [counter, value] : loaded->GetCounters())
            {
                auto it = counters.find(counter);
                if (it == counters.end())
                    counters.emplace(counter, value);
                else if (value > it->second)
                    it->second = value;
            }
            s_Local->SetCounters(std::move(counters));
            // Set 10,000 ticks past the document's own time, so the same document, listed again or
            // reported by a notice, no longer counts as newer.
            s_Local->SetTimestamp(DateTime{document.Modified.ticks + 10'000, document.Modified.kind});
            return;
        }
        auto held = s_DeviceProfiles.find(name);
        if (held != s_DeviceProfiles.end() && document.Modified <= held->second->GetTimestamp())
            return;
        std::unique_ptr<Profile> loaded = Profile::Load(name, false);
        // A document that gives no profile leaves the older held copy and its share of the sums in
        // place.
        if (!loaded)
            return;
        if (loaded->GetNeedsWriteBack())
            loaded->SaveTo(false);
        // The first foreign document separates the two views. The copy must be made before the
        // merge, or the other device's progress would land in the local profile and be saved as
        // this device's own.
        if (s_Merged == s_Local.get())
        {
            s_MergedCopy = std::make_unique<Profile>(*s_Local);
            s_Merged = s_MergedCopy.get();
        }
        s_Merged->Merge(*loaded);
        held = s_DeviceProfiles.find(name);
        // A newer document replaces the device's older one, so the old share is taken out before
        // the new one is added. If the devices hold 30 coins, 20 of them from this one, and its
        // new document says 25, the sum becomes 30 - 20 + 25 = 35.
        if (held != s_DeviceProfiles.end())
        {
            for (int32_t k = 0; k < kCurrencyKindCount; ++k)
                s_DeviceCurrency[k] = SaturatingAdd(s_DeviceCurrency[k],
                                                    -int64_t{held->second->GetCurrency(static_cast<CurrencyKind>(k))});
            for (const auto& [counter, value] : held->second->GetCounters())
                s_DeviceCounters[counter] = SaturatingAdd(s_DeviceCounters[counter], -int64_t{value});
        }
        // The assignment destroys the older profile, so its amounts must have been subtracted by
        // now.
        Profile& stored = *(s_DeviceProfiles[name] = std::move(loaded));
        for (int32_t k = 0; k < kCurrencyKindCount; ++k)
            s_DeviceCurrency[k] = SaturatingAdd(s_DeviceCurrency[k], stored.GetCurrency(static_cast<CurrencyKind>(k)));
        for (const auto& [counter, value] : stored.GetCounters())
            s_DeviceCounters[counter] = SaturatingAdd(s_DeviceCounters[counter], value);
        s_Local->AddMergedDevice(name);
        if (s_Merged != s_Local.get())
            s_Merged->AddMergedDevice(name);
    }
    catch (const std::exception& failure)
    {
        Tumblecrest::LogProgressError(FillText("Progress: merging '{}' failed: {}", {document.Name, failure.what()}));
    }
    catch (...)
    {
        Tumblecrest::LogProgressError(FillText("Progress: merging '{}' failed", {document.Name}));
    }
}

void GameStateStore::ResetAll()
{
    // Empties the profiles but keeps the objects, so the game can go on writing to them right
    // away.
    OnBoth([](Profile& p) { p.Reset(); });
    s_DeviceCurrency.fill(0);
    s_DeviceProfiles.clear();
    s_DeviceCounters.clear();
    // With no sync pending, the next SaveAll writes the emptied profile without first merging
    // documents back in.
    s_SyncPending = false;
    // The stored progress is meant to go too: it is never merged back.
    s_LocalUnread = false;
    if (StorageService::Instance != nullptr)
        StorageService::Instance->DeleteAll();
    else
        Tumblecrest::LogProgressLine("Progress: no storage service to reset");
}

bool GameStateStore::MergeFromBytes(std::span<const uint8_t> image)
{
    if (!s_Local)
        return false;
    // The digest identifies an image by its content, whatever its source; two byte-for-byte equal
    // images count as one.
    std::array<uint8_t, 32> digest{};
    {
        Sha256 hash;
        hash.Update(image.data(), image.size());
        hash.Final(digest.data());
    }
    std::vector<uint8_t> bytes(image.begin(), image.end());
    std::unique_ptr<Profile> loaded;
    try
    {
        // The image is read under the local profile's name. An image that throws or gives no
        // profile returns false before anything is merged or its digest is recorded, so a failed
        // attempt does not use up the credit.
        loaded = Profile::FromBytes(s_Local->GetName(), bytes, DateTime::UtcNow(), true);
    }
    catch (const std::exception& failure)
    {
        Tumblecrest::LogProgressError(
            FillText("Progress: the given profile image does not read: {}", {failure.what()}));
        return false;
    }
    if (!loaded)
        return false;
    s_Local->Merge(*loaded);
    if (s_Merged != s_Local.get())
        s_Merged->Merge(*loaded);
    // insert reports true only for a new digest. Merging the same image again still merges its
    // values, but its coins are added once: 10 here and 40 in the image give 50, also after a
    // second call.
    if (s_MergedImages.insert(digest).second)
    {
        const CurrencyKind coins = static_cast<CurrencyKind>(0);
        s_Local->SetCurrency(coins, SaturatingAdd(s_Local->GetCurrency(coins), loaded->GetCurrency(coins)));
    }
    else
        Tumblecrest::LogProgressLine("Progress: this profile image was merged before; no currency credited");
    // The game's objects are refreshed here, but nothing is saved; that is left to a later
    // SaveProfile or SaveAll.
    RunRefreshHooks();
    return true;
}

void GameStateStore::DeleteFilesIn(const std::string& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error)
    {
        Tumblecrest::LogProgressLine(FillText("Progress: cannot list '{}': {}", {folder, error.message()}));
        return;
    }
    // Collects the paths first and deletes afterwards, so the folder does not change under the
    // iterator. Subfolders and files whose names are not document names are left alone.
    std::vector<std::filesystem::path> doomed;
    // Advancing with an error code keeps a failing listing from throwing; what was found up to
    // then is still deleted.
    for (; it != std::filesystem::directory_iterator(); it.increment(error))
    {
        if (error)
            break;
        std::error_code typeError;
        if (it->is_regular_file(typeError) && Tumblecrest::IsDocumentName(it->path().filename().string()))
            doomed.push_back(it->path());
    }
    for (const auto& path : doomed)
        std::filesystem::remove(path, error);
}

void GameStateStore::Log(std::string_view text)
{
    Tumblecrest::LogProgressLine(text);
}

// --- Object handlers ---

void GameStateStore::Awake()
{
    // Keeps the object across scene changes. The handlers added next capture no object and call
    // static code, so they stay valid after this component is destroyed.
    ZorvaEngine::Object::DontDestroyOnLoad(get_gameObject());
    StorageService::DocumentChanged.push_back([](const std::string& name, DateTime time)
                                              { GameStateStore::HandleDocumentChanged(name, time); });
    StorageService::DocumentNotice.push_back([](const std::string&) {});
}

void GameStateStore::OnDestroy() {}

void GameStateStore::OnDocumentChanged(const std::string& documentName, DateTime modified)
{
    HandleDocumentChanged(documentName, modified);
}

void GameStateStore::HandleDocumentChanged(const std::string& documentName, DateTime modified)
{
    // Nothing to compare with yet; the first sync reads the documents anyway.
    if (!s_Local)
        return;
    const std::string name = DocumentStem(documentName);
    if (name == s_Local->GetName())
    {
        // A notice about a state this device already holds, such as one no newer than its
        // timestamp, asks for no sync.
        if (modified > s_Local->GetTimestamp())
            MarkSyncPending(true);
        return;
    }
    auto held = s_DeviceProfiles.find(name);
    if (held != s_DeviceProfiles.end())
    {
        // For a known device, only a document newer than the held copy is worth reading.
        if (modified > held->second->GetTimestamp())
        {
            MarkSyncPending(true);
            held->second->SetNeedsWriteBack(false);
        }
        return;
    }
    // A document from a device not seen before has no held copy, so it calls for a sync whatever
    // its time.
    MarkSyncPending(true);
}

void GameStateStore::MarkSyncPending(bool notify)
{
    // Handlers are told only on the change from idle to pending: ten notices in a row raise
    // SyncNeeded once, and the next raise needs a sync in between.
    if (s_SyncPending)
        return;
    s_SyncPending = true;
    if (notify)
        RaiseAll(SyncNeeded);
}

void GameStateStore::ResetClassState()
{
    SyncNeeded.clear();
    MergedDataChanged.clear();
    s_MergedCopy.reset();
    s_Local.reset();
    s_Merged = nullptr;
    s_DeviceProfiles.clear();
    s_DeviceCurrency.fill(0);
    s_DeviceCounters.clear();
    // As at program start, so the next SaveAll creates a profile again.
    s_SyncPending = true;
    s_LocalUnread = false;
    s_MergedImages.clear();
    // Drops all listeners of these events, including those added in Awake, so change notices
    // arrive again only after an Awake has run.
    StorageService::DocumentChanged.clear();
    StorageService::DocumentNotice.clear();
}

void GameStateStore::DeclareScriptMembers(scripthost::ClassBuilder<GameStateStore>& c)
{
    c.Method<&GameStateStore::Awake>("Awake").Method<&GameStateStore::OnDestroy>("OnDestroy");
}

void DeclareGameStateStoreScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<GameStateStore>();
}
