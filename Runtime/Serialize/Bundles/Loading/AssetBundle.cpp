/*
 * Turns a downloaded archive into a live AssetBundle and answers asset lookups on it.
 * ExtractAssetBundle sends a done download either to the installed cached-download function or to
 * CreateAssetBundleFromWebStream, which registers the archive's files with the persistent manager
 * under its lock. CreateAssetBundle then finds or makes the bundle object, attaches its source and
 * checks compatibility; the files must be registered by then, because the object is found through
 * the first file's name. Lookups go from a lowered name to a range of the sorted container, then
 * to the asset and its preload range.
 */
#include "Runtime/Serialize/Bundles/Loading/AssetBundle.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Serialize/Bundles/BundleCacheFolders.h"
#include "Runtime/Serialize/Bundles/BundleCacheManager.h"
#include "Runtime/Serialize/Bundles/WWW.h"
#include "Runtime/Serialize/Bundles/WebArchive.h"
#include "Runtime/Serialize/Bundles/ZorvaWebStream.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Player/LevelIntegration.h"

#include <algorithm>

namespace
{
// The pointer below stays null until SetCachedDownloadBundleFunction installs a function; until
// then ExtractAssetBundle answers null for cached downloads.
const SeamDeclaration kCachedDownloadBundleSeam("SetCachedDownloadBundleFunction", "Bundles");
CachedDownloadBundleFunction g_CachedDownloadBundle = nullptr;

constexpr int kAssetBundleClass = 142;
constexpr int kGameObjectClass = 1;

// Case matters: "CAB-1" starts with "CAB", "cab-1" does not. The length test refuses a text
// shorter than the prefix.
bool StartsWith(const core::string& text, const char* prefix)
{
    const size_t length = std::char_traits<char>::length(prefix);
    return text.size() >= length && text.compare(0, length, prefix) == 0;
}

// One file of a download as the bundle registers it.
struct BundleMemberFile
{
    core::string name;
    // Null blocks mean the member is not in memory and has to be opened from the cache folder.
    // Only the pointer is copied here, not the data behind it.
    uint8_t* const* blocks;
    uint32_t start;
    uint32_t end;
};

// Either answer makes the name taken. The caller holds the manager's lock, so the answer still
// stands when it registers the files.
bool IsKnownFile(PersistentManager& manager, const core::string& name)
{
    return manager.IsExternalPath(name) || manager.IsFileOpen(name);
}

// Registers a download's files; a refusal unregisters the ones registered before it. Members kept in
// memory open from their blocks; members the download wrote into the bundle cache open from there.
bool RegisterMemberFiles(PersistentManager& manager, const core::vector<BundleMemberFile>& files,
                         const core::string& cacheFolder)
{
    // The caller has found all these names unknown before this loop, so the undo below can unload
    // by name without closing another bundle's file.
    for (size_t i = 0; i < files.size(); ++i)
    {
        const BundleMemberFile& file = files[i];
        bool opened = false;
        // The name becomes part of a path, so a member without blocks needs both a cache folder
        // and a name that passes the entry-name test. If either is lacking, opened stays false and
        // the whole registration is refused.
        if (file.blocks != nullptr)
            opened = manager.OpenMemoryFile(file.name, file.blocks, file.start, file.end);
        else if (!cacheFolder.empty() && IsSafeArchiveEntryName(file.name))
            opened = manager.OpenExternalFile(file.name, cacheFolder + "/" + file.name);
        if (!opened)
        {
            // The bound includes i, so the refused file is unloaded too: a refusal at index 2
            // unloads files 0, 1 and 2.
            for (size_t j = 0; j <= i; ++j)
                manager.UnloadFile(files[j].name);
            return false;
        }
    }
    return true;
}

// The instance ID of the first file's AssetBundle object (local ID 1, else 2), or 0.
int32_t FindBundleObjectID(PersistentManager& manager, const core::string& firstFile)
{
    // Local ID 2 is asked only when the object at 1 is not an AssetBundle. The 0 returned when
    // neither fits makes CreateAssetBundle build an empty bundle instead.
    for (int32_t localID : {1, 2})
        if (manager.GetClassIDFromPath(firstFile, localID) == kAssetBundleClass)
            return manager.GetInstanceIDFromPath(firstFile, localID);
    return 0;
}

// Lets code that holds a bundle only as an Object reach its member paths. An object of another
// class gives false from the first method and is ignored by the second.
class AssetBundleFiles final : public IAssetBundleFiles
{
  public:
    bool GetMemberPaths(Object& bundle, core::vector<core::string>& paths) override
    {
        AssetBundle* assetBundle = dynamic_cast<AssetBundle*>(&bundle);
        if (assetBundle == nullptr)
            return false;
        // A bundle with neither a stream nor a cached-files record also gives false, with paths
        // emptied; when the cast fails, paths is left as it was.
        paths = assetBundle->GetMemberPaths();
        return !paths.empty();
    }
    void ForgetMemberPaths(Object& bundle) override
    {
        if (AssetBundle* assetBundle = dynamic_cast<AssetBundle*>(&bundle))
            assetBundle->ForgetMemberPaths();
    }
};
} // namespace

// Insert and EqualRange search by halving and are right only on sorted entries. The sort has to be
// stable because Load returns the first match, so the stored order of equal paths decides which
// asset wins.
void AssetBundleContainer::SortByPath()
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const AssetBundleContainerEntry& a, const AssetBundleContainerEntry& b)
                     { return a.first < b.first; });
}

// Keeps the entries sorted without a new sort. The path is stored as given while
// FindContainerRange searches in lower case, so the caller has to pass a lowered path for the
// entry to be found by name. Iterators taken earlier are no longer valid afterwards.
void AssetBundleContainer::Insert(const core::string& path, const AssetInfo& info)
{
    auto at = std::upper_bound(entries.begin(), entries.end(), path,
                               [](const core::string& key, const AssetBundleContainerEntry& entry)
                               { return key < entry.first; });
    entries.insert(at, AssetBundleContainerEntry{path, info});
}

// With the paths a, b, b, c a search for b gives the positions 1 up to but not including 3. A path
// that is not there gives an empty range, with both iterators equal. The iterators hold only until
// the entries change.
std::pair<AssetBundleContainer::Iterator, AssetBundleContainer::Iterator>
AssetBundleContainer::EqualRange(const core::string& path) const
{
    auto first = std::lower_bound(entries.begin(), entries.end(), path,
                                  [](const AssetBundleContainerEntry& entry, const core::string& key)
                                  { return entry.first < key; });
    auto last = std::upper_bound(first, entries.end(), path,
                                 [](const core::string& key, const AssetBundleContainerEntry& entry)
                                 { return key < entry.first; });
    return {first, last};
}

AssetBundle::AssetBundle(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    Object::SetHideFlags(kHideFlagsDontSave);
}

AssetBundle::~AssetBundle()
{
    // Harmless after an earlier ForgetMemberPaths, since both setters return at once when null
    // replaces null.
    ForgetMemberPaths();
}

void AssetBundle::SetWebStream(ZorvaWebStream* stream)
{
    if (stream == m_WebStream)
        return;
    // The new stream is retained before the old one is released, and the bundle holds one
    // reference on whichever stream it keeps. Null only drops the held one.
    if (stream != nullptr)
        stream->Retain();
    if (m_WebStream != nullptr)
        m_WebStream->Release();
    m_WebStream = stream;
}

void AssetBundle::SetCachedFiles(AssetBundleCachedFiles* files)
{
    // Without this return, passing the record already held would destroy it and then keep a
    // pointer to freed memory.
    if (files == m_CachedFiles)
        return;
    if (m_CachedFiles != nullptr)
    {
        // The record was built by placement new in memory labelled kMemFile, so it is destroyed by
        // hand and freed under the same label; a plain delete would not match that allocation.
        m_CachedFiles->~AssetBundleCachedFiles();
        ZORVA_FREE(kMemFile, m_CachedFiles);
    }
    m_CachedFiles = files;
}

core::vector<core::string> AssetBundle::GetMemberPaths() const
{
    core::vector<core::string> paths;
    // A stream without a reader does not count, and the cached-files record is used in its place.
    if (m_WebStream != nullptr && m_WebStream->GetReader() != nullptr)
    {
        FileStream& reader = *m_WebStream->GetReader();
        // The reader belongs to the stream and is shared, so its entries are walked under their
        // mutex. The names are copied, so the result stays valid after the lock is gone.
        Mutex::AutoLock lock(reader.GetEntryMutex());
        for (const WebArchiveFileEntry& entry : reader.GetEntries())
            paths.push_back(entry.name);
    }
    else if (m_CachedFiles != nullptr)
        paths = m_CachedFiles->names;
    return paths;
}

void AssetBundle::ForgetMemberPaths()
{
    SetWebStream(nullptr);
    SetCachedFiles(nullptr);
}

std::pair<AssetBundleContainer::Iterator, AssetBundleContainer::Iterator>
AssetBundle::FindContainerRange(const core::string& name) const
{
    // "Assets/Rock.PNG" finds an entry stored as "assets/rock.png". The iterators point into
    // m_Container, so a change to the container ends their use.
    return m_Container.EqualRange(ToLower(name));
}

void AssetBundle::LoadPreloadRange(const AssetInfo& info)
{
    // The range comes from the bundle's data: only its part inside the table is loaded.
    const int64_t size = int64_t(m_PreloadTable.size());
    // The sum is taken in 64 bits so a large index and size cannot overflow, and first never
    // exceeds size, which keeps the bounds of the second clamp in order. With a table of 10, index
    // 8 and size 5 load entries 8 and 9; index -2 and size 5 load 0 to 2; a negative size counts
    // as 0 and loads nothing.
    const int64_t first = std::clamp<int64_t>(info.preloadIndex, 0, size);
    const int64_t last = std::clamp<int64_t>(int64_t(info.preloadIndex) + std::max(info.preloadSize, 0), first, size);
    // Resolving is done for its effect of loading the object, so the result is dropped and a null
    // does not stop the loop.
    for (int64_t i = first; i < last; ++i)
        ResolveInstanceID(m_PreloadTable[size_t(i)].GetInstanceID());
}

void AssetBundle::CollectAssets(AssetBundleContainer::Iterator first, AssetBundleContainer::Iterator last,
                                ScriptingClassPtr type, core::vector<ScriptingObjectPtr>& result, bool firstOnly)
{
    // The container may change while assets load (a loaded object can reach this bundle): walk a copy.
    const core::vector<AssetBundleContainerEntry> entries(first, last);
    for (const AssetBundleContainerEntry& entry : entries)
    {
        Object* asset = ResolveInstanceID(entry.second.asset.GetInstanceID());
        if (asset == nullptr)
            continue;
        ScriptingObjectPtr object = GetOrCreateScriptingObject(asset);
        ScriptingClassPtr klass = object != nullptr ? GetScriptingObjectClass(object) : nullptr;
        // A null type matches nothing: this test and the component test below both require one, so
        // the result stays empty.
        if (klass != nullptr && type != nullptr && (klass == type || ScriptingClassIsSubclassOf(klass, type)))
        {
            // The preload range is loaded only once the asset has matched, so an entry of the
            // wrong class costs no more than its own asset.
            LoadPreloadRange(entry.second);
            result.push_back(object);
            if (firstOnly)
                return;
        }
        // The class test is what makes the static_cast below valid. With firstOnly off, a game
        // object that already matched by its own class also comes through here, so one entry can
        // add two results.
        if (type != nullptr && asset->IsDerivedFrom(kGameObjectClass))
        {
            ScriptingObjectPtr component =
                GetComponentOfScriptingType(*static_cast<GameObject*>(asset), GetScriptingTypeObject(type));
            if (component != nullptr)
            {
                LoadPreloadRange(entry.second);
                result.push_back(component);
                if (firstOnly)
                    return;
            }
        }
    }
}

ScriptingObjectPtr AssetBundle::Load(const core::string& name, ScriptingClassPtr type)
{
    // When one path names two assets of different classes, the type chooses between them; among
    // several that fit, the first stored is returned.
    const auto range = FindContainerRange(name);
    core::vector<ScriptingObjectPtr> result;
    CollectAssets(range.first, range.second, type, result, true);
    return result.empty() ? nullptr : result.front();
}

bool AssetBundle::CheckCompatibility(AssetBundle& bundle, const core::string& address, core::string& error)
{
    bool scriptsFailed = false;
    // A script that is not found is passed over; only one that is found with another hash fails
    // the bundle. The loop runs on after a mismatch so that each one gets its own warning before
    // the single error text.
    for (const AssetBundleScriptInfo& info : bundle.m_ScriptCompatibility)
    {
        MonoScript* script =
            FindMonoScriptByFullName(info.className.c_str(), info.nameSpace.c_str(), info.assemblyName.c_str());
        if (script == nullptr || script->m_PropertiesHash == info.hash)
            continue;
        const core::string fullName = info.nameSpace.empty() ? info.className : info.nameSpace + "." + info.className;
        ReportMessage(FormatString("AssetBundle loading failed because the %s script serialization hash does not "
                                   "match. Supported: %08x, loading: %08x\n",
                                   fullName.c_str(), script->m_PropertiesHash, info.hash)
                          .c_str(),
                      0, "", 0, kModeWarning);
        scriptsFailed = true;
    }
    // Scripts are judged before engine classes, so a bundle that fails on both gets only the
    // script error.
    if (scriptsFailed)
    {
        error = FormatString("The asset bundle '%s' could not be loaded because it references scripts that are not "
                             "compatible with the currently loaded ones. Rebuild the AssetBundle to fix this error.",
                             RemoveUrlCredentials(address).c_str());
        return false;
    }
    bool classesFailed = false;
    BuildSettings* settings = GetBuildSettings();
    for (const ClassHashPair& pair : bundle.m_ClassCompatibility)
    {
        // Zero means there is no hash to compare with, either for this class or because there are
        // no build settings, and the class is then passed over.
        const uint32_t supported = settings != nullptr ? settings->GetClassHash(pair.first) : 0;
        if (supported == 0 || supported == pair.second)
            continue;
        ReportMessage(FormatString("AssetBundle loading failed because the %s class serialization hash does not "
                                   "match. Supported: %08x, loading: %08x\n",
                                   Object::GetClassNameByID(pair.first).c_str(), supported, pair.second)
                          .c_str(),
                      0, "", 0, kModeWarning);
        classesFailed = true;
    }
    if (classesFailed)
    {
        error = FormatString("The asset bundle '%s' could not be loaded because it contains run-time classes of "
                             "incompatible version. Rebuild the AssetBundle to fix this error.",
                             RemoveUrlCredentials(address).c_str());
        return false;
    }
    // Transfer zeroes this field before reading it and CreateAssetBundle zeroes it for a bundle it
    // had to make itself, so a bundle left without a stored value ends here.
    if (bundle.m_RuntimeCompatibility == 0)
    {
        error = FormatString("The asset bundle '%s' could not be loaded because it is not compatible with this newer "
                             "version of the Zorva runtime. Rebuild the AssetBundle to fix this error.",
                             RemoveUrlCredentials(address).c_str());
        return false;
    }
    return true;
}

bool IsAssetBundleArchive(const core::vector<core::string>& names)
{
    if (names.empty())
        return false;
    if (StartsWith(names[0], "BuildPlayer-") || StartsWith(names[0], "CustomAssetBundle") ||
        StartsWith(names[0], "CAB"))
        return true;
    // The size test has to come before names[1] is touched, as a list of one name gets this far.
    return names.size() >= 2 && StartsWith(names[1], "BuildPlayer-");
}

AssetBundle* CreateAssetBundleFromWebStream(ZorvaWebStream* stream, const core::string& address, bool check)
{
    if (stream == nullptr || stream->GetReader() == nullptr)
        return nullptr;
    core::vector<BundleMemberFile> files;
    core::vector<core::string> names;
    {
        // Both lists are filled in step, so names[i] belongs to files[i]. The entry mutex is let
        // go at the end of this block, before the manager's lock is taken.
        FileStream& reader = *stream->GetReader();
        Mutex::AutoLock lock(reader.GetEntryMutex());
        for (const WebArchiveFileEntry& entry : reader.GetEntries())
        {
            files.push_back(BundleMemberFile{entry.name, entry.blocks, entry.start, entry.end});
            names.push_back(entry.name);
        }
    }
    // A second request for the same stream gets its live bundle back. Without this, the name check
    // below would find that bundle's own files and refuse them as duplicates.
    if (!names.empty())
        if (AssetBundle* existing = dynamic_cast<AssetBundle*>(Object::FindLiveObject(stream->GetBundleInstanceID())))
            return existing;
    if (!IsAssetBundleArchive(names))
    {
        ReportMessage("The zorva3d file is not a valid asset bundle.", 0, "", 0, kModeError);
        return nullptr;
    }
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
        return nullptr;
    // Members the download wrote into the bundle cache lie in its folder there.
    core::string cacheFolder;
    // Until the stream has finished writing, the folder stays empty, and a member without blocks
    // then makes RegisterMemberFiles fail.
    if (stream->IsWritingToCache() && stream->IsFinished())
        cacheFolder = GetCurrentBundleCache().GetPath(
            GetBundleCacheFolderName(stream->GetCacheAddress(), stream->GetCacheVersion()), false);
    // One lock spans the name check and the registration, so no other holder of the lock can claim
    // a name in between. Each way out below has to unlock.
    manager->Lock();
    // All names are checked before the first file is registered, so a refusal here has nothing to
    // undo.
    for (const core::string& name : names)
    {
        if (IsKnownFile(*manager, name))
        {
            manager->Unlock();
            ReportMessage(FormatString("The asset bundle '%s' can't be loaded because another asset bundle with the "
                                       "same files are already loaded",
                                       RemoveUrlCredentials(address).c_str())
                              .c_str(),
                          0, "", 0, kModeError);
            return nullptr;
        }
    }
    if (!RegisterMemberFiles(*manager, files, cacheFolder))
    {
        manager->Unlock();
        ReportMessage(FormatString("The asset bundle '%s' can't be loaded because it was not built with the right "
                                   "version or build target.",
                                   RemoveUrlCredentials(address).c_str())
                          .c_str(),
                      0, "", 0, kModeError);
        return nullptr;
    }
    manager->Unlock();
    return CreateAssetBundle(address, names, nullptr, stream, check);
}

AssetBundle* CreateAssetBundle(const core::string& address, const core::vector<core::string>& names,
                               AssetBundleCachedFiles* cachedFiles, ZorvaWebStream* stream, bool check)
{
    AssetBundle* bundle = nullptr;
    PersistentManager* manager = GetPersistentManager();
    if (manager != nullptr && !names.empty())
    {
        const int32_t id = FindBundleObjectID(*manager, names[0]);
        if (id != 0)
            bundle = dynamic_cast<AssetBundle*>(ResolveInstanceID(id));
    }
    if (bundle == nullptr)
    {
        // An empty bundle stands in when the files hold no usable AssetBundle object. Its runtime
        // compatibility is set to 0 over the default of 1, so it is refused when check is set and
        // returned empty when it is not.
        bundle = new (kMemBaseObject) AssetBundle(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(bundle);
        bundle->Reset();
        bundle->AwakeAfterLoad(4);
        bundle->m_RuntimeCompatibility = 0;
    }
    // The source is attached before the check, so the bundle can name its files by the time a
    // failed check unloads it.
    if (cachedFiles != nullptr)
        bundle->SetCachedFiles(cachedFiles);
    if (stream != nullptr)
    {
        bundle->SetWebStream(stream);
        // The stream keeps the ID rather than a pointer, so a later request can find this bundle
        // while it lives and finds nothing once it is gone.
        stream->SetBundleInstanceID(bundle->GetInstanceID());
    }
    if (check)
    {
        core::string error;
        if (!AssetBundle::CheckCompatibility(*bundle, address, error))
        {
            ReportMessage(error.c_str(), 0, "", 0, kModeError);
            // The bundle goes with its files here, so its pointer must not be used after this
            // call.
            UnloadAssetBundleFiles(bundle, true);
            return nullptr;
        }
    }
    return bundle;
}

AssetBundle* ExtractAssetBundle(WWW* download)
{
    if (download == nullptr || !download->IsDone())
        return nullptr;
    // Has to come before GetWebStream is asked for the stream that the bundle is made from.
    download->FinishWebStream();
    if (download->GetType() == kWWWTypeCached)
        return g_CachedDownloadBundle != nullptr ? g_CachedDownloadBundle(*download) : nullptr;
    return CreateAssetBundleFromWebStream(download->GetWebStream(), download->GetUrl(), true);
}

void SetCachedDownloadBundleFunction(CachedDownloadBundleFunction function)
{
    // Passing null takes the function out again.
    g_CachedDownloadBundle = function;
}

void ProvideAssetBundleClassRegistrations()
{
    ProvideClassRegistration(AssetBundle::kClassID, &AssetBundle::RegisterClass, nullptr, nullptr, nullptr);
}

void InstallAssetBundleFiles()
{
    // Static, because the address handed over below has to stay valid after this function returns.
    static AssetBundleFiles files;
    SetAssetBundleFiles(&files);
}

ZORVA_DEFINE_OBJECT_TRANSFERS(AssetBundle)
