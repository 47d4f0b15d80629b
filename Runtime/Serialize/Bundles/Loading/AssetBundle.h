#pragma once
// AssetBundle (class 142): the table of contents of a downloaded set of serialized files. It maps lower-case
// asset paths to objects, lists for every asset the objects to load with it (ranges of the preload table),
// names the main asset and records the script and engine class layouts the bundle was built against. It
// is made from a downloaded web archive (CreateAssetBundleFromWebStream), from the bundle cache
// (AsyncCachedZorvaWebStream) or by loading a file that holds one, and destroyed by unloading
// (UnloadAssetBundleFiles), which releases the download it came from.
//
// Main thread, except that the persistent manager's lock is held while files are examined and registered.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Serialize/Player/BuildSettings.h"

#include <cstdint>
#include <utility>

class WWW;
class ZorvaWebStream;

struct AssetInfo
{
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    PPtr<Object> asset;
    static const char* GetTypeString() { return "AssetInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(preloadIndex, "preloadIndex");
        transfer.Transfer(preloadSize, "preloadSize");
        transfer.Transfer(asset, "asset");
    }
};

struct AssetBundleScriptInfo
{
    core::string className;
    core::string nameSpace;
    core::string assemblyName;
    uint32_t hash = 0;
    static const char* GetTypeString() { return "AssetBundleScriptInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(className, "className");
        transfer.Transfer(nameSpace, "nameSpace");
        transfer.Transfer(assemblyName, "assemblyName");
        transfer.Transfer(hash, "hash");
    }
};

struct AssetBundleContainerEntry
{
    core::string first;
    AssetInfo second;
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// Asset paths to assets, ordered by path; one path may name several assets (they keep their stored order).
// Stored as a "map": a count and the pairs.
struct AssetBundleContainer
{
    core::vector<AssetBundleContainerEntry> entries;
    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(entries, 0);
        if (transfer.IsReading())
            SortByPath();
    }
    // Inserts after the entries of an equal path.
    void Insert(const core::string& path, const AssetInfo& info);
    void SortByPath();
    using Iterator = core::vector<AssetBundleContainerEntry>::const_iterator;
    std::pair<Iterator, Iterator> EqualRange(const core::string& path) const;
};

// The record of a bundle loaded from the bundle cache: the cache version and the names of its files.
struct AssetBundleCachedFiles
{
    int version = 0;
    core::vector<core::string> names;
};

class AssetBundle : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(AssetBundle, NamedObject, 142, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    // Hide flags 4 (not saved, kept across level loads).
    explicit AssetBundle(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    // Releases the download and frees the cached-files record.
    ~AssetBundle() override;

    bool QueryClassFlag() const override { return true; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static void RegisterClass() { RegisterObjectClass<AssetBundle>(); }

    // True when the bundle may be used; otherwise the error text says why (warnings name each hash).
    static bool CheckCompatibility(AssetBundle& bundle, const core::string& address, core::string& error);

    // The first asset under the path (ASCII case ignored) that is of the script class, or the first
    // component of that class of such a game object; null when none. Loads what it returns with its
    // preload range.
    ScriptingObjectPtr Load(const core::string& name, ScriptingClassPtr type);
    // Over container entries [first, last): every asset of the class (or a subclass), then a component of
    // the class of a game-object asset; with firstOnly the first of them.
    void CollectAssets(AssetBundleContainer::Iterator first, AssetBundleContainer::Iterator last,
                       ScriptingClassPtr type, core::vector<ScriptingObjectPtr>& result, bool firstOnly);
    // Loads the preload table entries of the asset's range (the part of the range inside the table).
    void LoadPreloadRange(const AssetInfo& info);
    // The container entries whose path equals the name lowered (A-Z to a-z).
    std::pair<AssetBundleContainer::Iterator, AssetBundleContainer::Iterator>
    FindContainerRange(const core::string& name) const;

    // The download the bundle was made from: referenced until the bundle goes.
    void SetWebStream(ZorvaWebStream* stream);
    ZorvaWebStream* GetWebStream() const { return m_WebStream; }
    // Takes ownership (label "File"); replaces the record held.
    void SetCachedFiles(AssetBundleCachedFiles* files);
    const AssetBundleCachedFiles* GetCachedFiles() const { return m_CachedFiles; }
    // The file names the bundle holds: the download's entries, else the cached files; empty when neither.
    core::vector<core::string> GetMemberPaths() const;
    // Drops the download reference and the cached-files record.
    void ForgetMemberPaths();

    uint32_t m_RuntimeCompatibility = 1;
    core::vector<AssetBundleScriptInfo> m_ScriptCompatibility;
    core::vector<ClassHashPair> m_ClassCompatibility;
    AssetInfo m_MainAsset;
    core::vector<PPtr<Object>> m_PreloadTable;
    AssetBundleContainer m_Container;

  private:
    ZorvaWebStream* m_WebStream = nullptr;
    AssetBundleCachedFiles* m_CachedFiles = nullptr;
};

template <class TransferFunction> void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    if (transfer.IsReading())
        m_RuntimeCompatibility = 0;
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    transfer.Transfer(m_ScriptCompatibility, "m_ScriptCompatibility");
    transfer.Transfer(m_ClassCompatibility, "m_ClassCompatibility");
    transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
}

// An archive looks like a bundle when its first file name starts with "BuildPlayer-", "CustomAssetBundle" or
// "CAB", or it lists at least two files and the second starts with "BuildPlayer-".
bool IsAssetBundleArchive(const core::vector<core::string>& names);

// The bundle of a ready or finished download stream (one bundle per stream), or null with the failure
// reported. Files it registered are unregistered again when it fails.
AssetBundle* CreateAssetBundleFromWebStream(ZorvaWebStream* stream, const core::string& address, bool check);
// The AssetBundle object of registered files (local ID 1, else 2, of the first file) or a new one, with the
// cached-files record (owned from here on, may be null) and the stream; with check, a bundle that fails its
// compatibility check is reported and unloaded with its objects, and null is returned.
AssetBundle* CreateAssetBundle(const core::string& address, const core::vector<core::string>& names,
                               AssetBundleCachedFiles* cachedFiles, ZorvaWebStream* stream, bool check);
// The bundle of a done download; null before. Downloads served from the cache go to the cached-download
// extractor.
AssetBundle* ExtractAssetBundle(WWW* download);

// What a download served from the bundle cache answers for its bundle (the cached download object
// installs it); without one such downloads have none.
using CachedDownloadBundleFunction = AssetBundle* (*)(WWW& download);
void SetCachedDownloadBundleFunction(CachedDownloadBundleFunction function);

// The class registration of AssetBundle, and the bundle side of unloading (SetAssetBundleFiles).
void ProvideAssetBundleClassRegistrations();
void InstallAssetBundleFiles();
