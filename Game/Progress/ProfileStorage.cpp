// The profile's document in the storage service, and the one-time moves of older data into the profile.

#include "Game/Progress/ItemStore.h"
#include "Game/Progress/Profile.h"
#include "Game/Progress/ProgressLog.h"
#include "Game/Progress/ProgressTexts.h"
#include "Game/Progress/StorageService.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <algorithm>
#include <exception>

namespace
{
// PlayerPrefs takes managed strings; when the conversion yields null, an empty managed string is
// passed instead. ExportStringPref uses this for its value as well as for its key.
scripthost::ManagedString* PrefKey(std::string_view key)
{
    scripthost::ManagedString* s = scripthost::NewStringFromUtf8(key);
    return s != nullptr ? s : scripthost::NewEmptyString();
}
} // namespace

namespace Tumblecrest
{
std::string Profile::DocumentName(std::string_view profileName)
{
    return std::string(profileName) + kDocumentExtension;
}

// Null stands for a missing service, a missing document and any exception alike; exceptions end
// here after a log line. A missing document is the one of these three that is not logged.
std::unique_ptr<Profile> Profile::Load(std::string_view profileName, bool preferLocal)
{
    try
    {
        StorageService* service = StorageService::Instance;
        if (service == nullptr)
        {
            LogProgressError(FillText("Profile '{}': no storage service to load from", {profileName}));
            return nullptr;
        }
        // The service keeps more than one copy on the device: it is told how to judge them, so a copy cut or
        // emptied by a crash gives way to an intact one instead of to a fresh profile.
        FileStorageService* files = dynamic_cast<FileStorageService*>(service);
        // The destructor takes the check off the service on each way out, including the early
        // return without bytes and an exception. With a service of another kind the pointer is
        // null and the guard does nothing.
        struct CheckScope
        {
            FileStorageService* Files;
            ~CheckScope()
            {
                if (Files != nullptr)
                    Files->SetDocumentCheck(nullptr);
            }
        } scope{files};
        // The lambda owns a copy of the name, so the stored check does not depend on the caller's
        // string_view.
        if (files != nullptr)
            files->SetDocumentCheck(
                [profileName = std::string(profileName)](const std::string&, std::span<const uint8_t> content)
                { return CheckDocument(profileName, content); });
        DateTime modified;
        bool fromCloud = false;
        std::optional<StorageBytes> bytes =
            service->ReadDocument(DocumentName(profileName), preferLocal, modified, fromCloud);
        if (!bytes)
            return nullptr;
        return FromBytes(profileName, std::span<uint8_t>(bytes->data(), bytes->size()), modified, fromCloud);
    }
    catch (const std::exception& failure)
    {
        LogProgressError(FillText("Profile '{}': loading failed: {}", {profileName, failure.what()}));
    }
    catch (...)
    {
        LogProgressError(FillText("Profile '{}': loading failed", {profileName}));
    }
    return nullptr;
}

void Profile::SaveTo(bool useCloud)
{
    try
    {
        StorageService* service = StorageService::Instance;
        if (service == nullptr)
        {
            LogProgressError(FillText("Profile '{}': no storage service to save to", {Name}));
            return;
        }
        BinaryStreamWriter stream;
        const int32_t written = WriteTo(stream);
        // Only the first written bytes belong to the document, so the length comes from WriteTo
        // and not from the size of the stream's buffer.
        StorageBytes image(stream.GetBytes().begin(), stream.GetBytes().begin() + written);
        Scramble(Name, image);
        bool writtenToCloud = NeedsWriteBack;
        if (!service->WriteDocument(DocumentName(Name), image, useCloud, Timestamp, writtenToCloud))
        {
            LogProgressError(FillText("Profile '{}': saving failed", {Name}));
            return;
        }
        // Reached only after a successful write. A save that fails or throws leaves the count
        // standing, so the changes still show as pending.
        PendingChanges = 0;
        NeedsWriteBack = useCloud;
    }
    catch (const std::exception& failure)
    {
        LogProgressError(FillText("Profile '{}': saving failed: {}", {Name, failure.what()}));
    }
    catch (...)
    {
        LogProgressError(FillText("Profile '{}': saving failed", {Name}));
    }
}

// The value goes into the profile before the preference is deleted, and the missing key then turns
// a second call into a no-op. The float and string imports keep the same order.
void Profile::ImportIntPref(std::string_view key)
{
    scripthost::ManagedString* prefKey = PrefKey(key);
    if (!ZorvaEngine::PlayerPrefs::HasKey(prefKey))
        return;
    SetInt(key, ZorvaEngine::PlayerPrefs::GetInt(prefKey));
    ZorvaEngine::PlayerPrefs::DeleteKey(prefKey);
}

// The mere presence of the key counts; its stored value is never read and the state becomes 2.
// migrateValue runs whether or not the key was there.
void Profile::ImportAchievementPref(std::string_view stateKey, const std::function<void(Profile&)>& migrateValue)
{
    scripthost::ManagedString* prefKey = PrefKey(stateKey);
    if (ZorvaEngine::PlayerPrefs::HasKey(prefKey))
    {
        SetInt(stateKey, 2);
        ZorvaEngine::PlayerPrefs::DeleteKey(prefKey);
    }
    if (migrateValue)
        migrateValue(*this);
}

void Profile::ImportFloatPref(std::string_view key)
{
    scripthost::ManagedString* prefKey = PrefKey(key);
    if (!ZorvaEngine::PlayerPrefs::HasKey(prefKey))
        return;
    SetFloat(key, ZorvaEngine::PlayerPrefs::GetFloat(prefKey));
    ZorvaEngine::PlayerPrefs::DeleteKey(prefKey);
}

void Profile::ImportStringPref(std::string_view key)
{
    scripthost::ManagedString* prefKey = PrefKey(key);
    if (!ZorvaEngine::PlayerPrefs::HasKey(prefKey))
        return;
    SetString(key, scripthost::StringToUtf8(ZorvaEngine::PlayerPrefs::GetString(prefKey)));
    ZorvaEngine::PlayerPrefs::DeleteKey(prefKey);
}

// The reverse of the import: the profile keeps its string, and a key the profile lacks leaves the
// preference untouched.
void Profile::ExportStringPref(std::string_view key)
{
    auto it = Strings.find(key);
    if (it == Strings.end())
        return;
    ZorvaEngine::PlayerPrefs::SetString(PrefKey(key), PrefKey(it->second.Value));
}

// The profile's own int is the fallback when the preference is missing, so a 1 in either place
// sets both flags, while a preference of 0 overrides a 1 in the profile. The preference is not
// deleted.
void Profile::ImportUnlockPrefAs(std::string_view key, std::string_view baseName)
{
    const int32_t value = ZorvaEngine::PlayerPrefs::GetInt(PrefKey(key), GetInt(key));
    if (value < 1)
        return;
    SetInt(std::string(baseName) + kUnlockedSuffix, 1);
    SetInt(std::string(baseName) + kOwnedSuffix, 1);
}

void Profile::ImportFirstGenerationPrefs(ItemStore* store)
{
    namespace texts = ProgressTexts;
    for (size_t i = 0; i < std::size(texts::kFirstGenerationGroupIds); ++i)
    {
        ItemGroup* group = store != nullptr ? store->FindGroup(texts::kFirstGenerationGroupIds[i]) : nullptr;
        if (group == nullptr || group->Count() == 0)
            continue;
        scripthost::ManagedString* indexKey = PrefKey(texts::kFirstGenerationIndexKeys[i]);
        // In a group of 4, an index of 7 becomes 3 and -1 becomes 0. The test for an empty group
        // must come first, since std::clamp needs an upper bound that is not below the lower one.
        const int32_t index = std::clamp(ZorvaEngine::PlayerPrefs::GetInt(indexKey), 0, group->Count() - 1);
        ZorvaEngine::PlayerPrefs::DeleteKey(indexKey);
        Item* item = (*group->Items)[index];
        // From here on the choice is held by the item's object name instead of its position. An
        // empty slot writes nothing, though its index key is already gone.
        if (item != nullptr)
            ZorvaEngine::PlayerPrefs::SetString(PrefKey(group->GetPreferenceKey()), item->get_name());
    }
    // Set without looking at any old preference, so the caller has to know that the player is a
    // first-generation one.
    for (const char* key : texts::kFirstGenerationFlagKeys)
        SetInt(key, 1);
    for (const char* key : texts::kFirstGenerationUnlockKeys)
        ImportUnlockPref(key);
    ImportUnlockPrefAs(texts::kFirstGenerationRenamedUnlockKey, texts::kFirstGenerationRenamedUnlockBase);
}
} // namespace Tumblecrest
