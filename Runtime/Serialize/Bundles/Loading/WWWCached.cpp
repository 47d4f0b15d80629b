/*
 * Turns an address and version into a bundle by switching between a cache operation and an
 * ordinary download, both held by counted references. Each IsDone poll reaches IsTransferDone,
 * which looks at the current download first and at the cache operation only when there is none. A
 * final failure leaves its text in the base class and sets m_Finished, which ends the wait at the
 * next poll. FinishWebStream repeats those polls in a blocking loop, and GetAssetBundle then takes
 * the bundle from whichever source is left.
 */
#include "Runtime/Serialize/Bundles/Loading/WWWCached.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Serialize/Bundles/BundleCacheManager.h"
#include "Runtime/Serialize/Bundles/Loading/AssetBundle.h"
#include "Runtime/Serialize/Bundles/Loading/AsyncCachedZorvaWebStream.h"
#include "Runtime/Serialize/Bundles/ZorvaWebStream.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Runtime/Serialize/Player/LevelIntegration.h"

namespace
{
// Logged by the four byte accessors, which then answer null or 0.
constexpr const char* kCachedDataRefused = "WWWCached data can only be accessed using the assetBundle property!";
// Pause between two passes of the blocking loops in FinishWebStream and WaitForCacheOperation.
constexpr double kCachedWaitStep = 0.05;

bool CacheAcceptsEntries()
{
    return GetBundleCacheManager().IsReady();
}
} // namespace

// The base class is told not to cache: storing is asked of the inner download instead. A cache
// that is not ready skips the lookup and starts a plain download at once.
WWWCached::WWWCached(const core::string& url, int version, uint32_t crc) : WWW(false, version, crc), m_URL(url)
{
    if (GetBundleCacheManager().IsReady())
    {
        m_CacheOperation = CreateAsyncCachedZorvaWebStream(m_URL, version, crc);
        return;
    }
    StartDownload(false);
}

WWWCached::~WWWCached()
{
    ReleaseCacheOperation();
    ReleaseDownload();
}

void WWWCached::ReleaseDownload()
{
    if (m_Download != nullptr)
        m_Download->Release();
    m_Download = nullptr;
}

void WWWCached::ReleaseCacheOperation()
{
    if (m_CacheOperation != nullptr)
        m_CacheOperation->Release();
    m_CacheOperation = nullptr;
}

// Replaces the current download, so pointers taken from the old one, such as its web stream, must
// not be used after this call.
void WWWCached::StartDownload(bool storeInCache)
{
    ReleaseDownload();
    PrintConsoleLine("starting www download: %s\n", RemoveUrlCredentials(m_URL).c_str());
    m_Download = WWW::Create(m_URL, nullptr, -1, WWWHeaderMap(), storeInCache, GetCacheVersion(), GetExpectedCrc());
    if (m_Download == nullptr)
    {
        // No platform download (already reported): the cached download ends with that failure.
        SetError(FormatString(kNoPlatformDownloadMessage, RemoveUrlCredentials(m_URL).c_str()));
        m_Finished = true;
        return;
    }
    m_Download->SetThreadPriority(GetThreadPriority());
}

const uint8_t* WWWCached::GetData()
{
    ErrorString(kCachedDataRefused);
    return nullptr;
}

const uint8_t* WWWCached::GetPartialData()
{
    ErrorString(kCachedDataRefused);
    return nullptr;
}

size_t WWWCached::GetSize()
{
    ErrorString(kCachedDataRefused);
    return 0;
}

size_t WWWCached::GetPartialSize()
{
    ErrorString(kCachedDataRefused);
    return 0;
}

double WWWCached::GetEta()
{
    if (m_ReloadingFromCache || (m_CacheOperation != nullptr && m_CacheOperation->GetBundleInstanceID() != 0))
        return 0.0;
    return m_Download != nullptr ? m_Download->GetEta() : 0.0;
}

float WWWCached::GetProgress()
{
    if (m_ReloadingFromCache || (m_CacheOperation != nullptr && m_CacheOperation->GetBundleInstanceID() != 0))
        return 1.0f;
    return m_Download != nullptr ? m_Download->GetProgress() : 0.0f;
}

// An error kept by this object wins, because the download that caused it may already be released.
core::string WWWCached::GetError()
{
    const core::string own = WWW::GetError();
    if (!own.empty())
        return own;
    return m_Download != nullptr ? m_Download->GetError() : core::string();
}

void WWWCached::SetThreadPriority(ThreadPriority priority)
{
    if (m_Download != nullptr)
        m_Download->SetThreadPriority(priority);
}

// A poll that changes the state answers false, even when it has just set m_Finished; the following
// poll answers true.
bool WWWCached::IsTransferDone()
{
    if (m_Finished)
        return true;
    if (m_Download != nullptr)
    {
        if (!m_Download->IsDone())
            return false;
        const bool stored = m_Download->IsWritingToCache();
        const core::string error = m_Download->GetError();
        // Plain success: m_Download stays, since GetAssetBundle extracts the bundle from it, and
        // later polls come through here again.
        if (!stored && error.empty())
            return true;
        if (!stored)
        {
            SetError(error);
            m_Finished = true;
            ReleaseDownload();
            return false;
        }
        if (error.empty())
        {
            // This flag makes a failed reload fall back to a plain download; without it the bundle
            // could be stored and reloaded over and over.
            m_ReloadingFromCache = true;
            PrintConsoleLine("loading from cache: %s\n", RemoveUrlCredentials(m_URL).c_str());
            ReleaseCacheOperation();
            m_CacheOperation = CreateAsyncCachedZorvaWebStream(m_URL, GetCacheVersion(), GetExpectedCrc());
            ReleaseDownload();
            return false;
        }
        // Stored, with an error: one of the cache stream's own is retried once as a plain download.
        ZorvaWebStream* stream = m_Download->GetWebStream();
        // The retry does not store, so if it fails too, the plain branch above ends the download
        // with that error.
        if (stream != nullptr && !stream->GetError().empty())
        {
            StartDownload(false);
            return false;
        }
        SetError(error);
        m_Finished = true;
        ReleaseDownload();
        return false;
    }
    if (m_CacheOperation != nullptr && m_CacheOperation->IsDone())
    {
        const int32_t bundleID = m_CacheOperation->GetBundleInstanceID();
        if (bundleID != 0)
        {
            // The lookup goes by ID, so a bundle destroyed since its integration gives null here
            // and not a stale pointer.
            AssetBundle* bundle = dynamic_cast<AssetBundle*>(Object::FindLiveObject(bundleID));
            if (bundle == nullptr)
                return true;
            core::string message;
            const bool passed = AssetBundle::CheckCompatibility(*bundle, m_URL, message);
            // Runs on each later poll of a passed bundle as well, since m_Finished stays false;
            // the empty text clears an earlier error.
            SetError(passed ? core::string() : message);
            if (passed)
                return true;
            m_Finished = true;
            return false;
        }
        // Downloading would not help while the same files are registered, so this failure is
        // final. Its text is copied before the operation is released.
        if (m_CacheOperation->WasFileAlreadyLoaded())
        {
            SetError(m_CacheOperation->GetError());
            m_Finished = true;
            ReleaseCacheOperation();
            return false;
        }
        // Not in the cache, or the cached copy was unusable: download (plainly after a failed reload).
        StartDownload(m_ReloadingFromCache ? false : CacheAcceptsEntries());
        // With the operation gone, the next polls follow the new download, or end at once when
        // StartDownload set m_Finished.
        ReleaseCacheOperation();
        return false;
    }
    return false;
}

// Unlike IsDone, this does not advance the state. An error is logged on each call and gives false;
// with neither an error nor a download the answer is true.
bool WWWCached::IsDownloadFinished()
{
    const core::string error = GetError();
    if (!error.empty())
    {
        const core::string message =
            "You are trying to load data from a www stream which had the following error when downloading.\n" + error;
        ErrorString(message.c_str());
        return false;
    }
    return m_Download != nullptr ? m_Download->IsDownloadFinished() : true;
}

void WWWCached::FinishWebStream()
{
    while (!IsDone())
    {
        if (m_Download != nullptr)
            m_Download->FinishWebStream();
        // The operation has a step that runs on the main thread, which this loop is holding, so
        // the queue must be updated from here.
        if (m_CacheOperation != nullptr)
            GetBackgroundLoadQueue().UpdateQueue();
        ThreadSleep(kCachedWaitStep);
    }
}

AssetBundle* WWWCached::GetAssetBundle()
{
    FinishWebStream();
    // A download that is not writing to the cache holds the bundle's data itself. After a failure
    // both sources may be gone, which gives null.
    if (m_Download != nullptr && !m_Download->IsWritingToCache())
        return ExtractAssetBundle(m_Download);
    if (m_CacheOperation == nullptr)
        return nullptr;
    // Cancel unloads the bundle only while this is false, so one already handed to a caller
    // survives it.
    m_BundleHandedOut = true;
    return m_CacheOperation->GetAssetBundle();
}

// Needs a non-null m_CacheOperation; Cancel checks that before calling.
void WWWCached::WaitForCacheOperation()
{
    while (!m_CacheOperation->IsDone())
    {
        GetBackgroundLoadQueue().UpdateQueue();
        ThreadSleep(kCachedWaitStep);
    }
}

void WWWCached::Cancel()
{
    if (m_Download != nullptr)
        m_Download->Cancel();
    if (m_CacheOperation != nullptr && !m_BundleHandedOut)
    {
        // The operation is waited for, not stopped: its bundle has an ID to be found and unloaded
        // by only once it is integrated.
        WaitForCacheOperation();
        if (m_CacheOperation->GetBundleInstanceID() != 0)
        {
            // The bundle the script never took goes with its objects.
            if (AssetBundle* bundle = m_CacheOperation->GetAssetBundle())
                UnloadAssetBundleFiles(bundle, true);
        }
    }
    m_Finished = true;
}

WWWCached* CreateWWWCached(const core::string& url, int version, uint32_t crc)
{
    void* memory = ZORVA_MALLOC(kMemFile, sizeof(WWWCached));
    return new (memory) WWWCached(url, version, crc);
}

// Gives null for another kind of download; for a cached one it blocks as GetAssetBundle does.
AssetBundle* GetCachedDownloadAssetBundle(WWW& download)
{
    WWWCached* cached = dynamic_cast<WWWCached*>(&download);
    return cached != nullptr ? cached->GetAssetBundle() : nullptr;
}
