#include "Runtime/Serialize/Bundles/ZorvaWebStream.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Runtime/RuntimeInitializer.h"
#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Runtime/Serialize/Bundles/BundleCacheManager.h"
#include "Runtime/Serialize/Bundles/CompressedFileStream.h"
#include "Runtime/Serialize/Bundles/WebArchiveReaders.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <list>
#include <vector>

namespace
{
constexpr double kWebStreamPauseSeconds = 0.05;

struct WebStreamList
{
    Mutex mutex;
    std::list<ZorvaWebStream*> streams;
};

WebStreamList& PendingWebStreams()
{
    static WebStreamList* list = new WebStreamList();
    return *list;
}

struct WebStreamBufferPool
{
    Mutex mutex;
    std::vector<uint8_t*> free;
};

WebStreamBufferPool*& WebStreamPoolSlot()
{
    static WebStreamBufferPool* pool = nullptr;
    return pool;
}

Mutex& WebStreamPoolCreationMutex()
{
    static Mutex mutex;
    return mutex;
}

WebStreamBufferPool& WebStreamPool()
{
    Mutex::AutoLock lock(WebStreamPoolCreationMutex());
    WebStreamBufferPool*& pool = WebStreamPoolSlot();
    if (pool == nullptr)
    {
        void* memory = ZORVA_MALLOC(kMemManager, sizeof(WebStreamBufferPool));
        pool = new (memory) WebStreamBufferPool();
    }
    return *pool;
}

void CleanupWebStreams()
{
    ShutdownWebStreams();
    // After the streams, whose workers write into the cache.
    DestroyBundleCacheManager();
    FreeWebStreamBufferPool();
    LzmaDecoder::FreeKeptBlock();
}
} // namespace

ZORVA_REGISTER_RUNTIME_INITIALIZER(kRuntimeInitializerWebStreams, nullptr, &CleanupWebStreams, 0);

Mutex& GetWebStreamListMutex()
{
    return PendingWebStreams().mutex;
}

int GetWebStreamPooledBufferCount()
{
    WebStreamBufferPool& pool = WebStreamPool();
    Mutex::AutoLock lock(pool.mutex);
    return int(pool.free.size());
}

void ShutdownWebStreams()
{
    WebStreamList& list = PendingWebStreams();
    Mutex::AutoLock lock(list.mutex);
    for (ZorvaWebStream* stream : list.streams)
        stream->AbortAndWait();
    list.streams.clear();
}

void FreeWebStreamBufferPool()
{
    Mutex::AutoLock lock(WebStreamPoolCreationMutex());
    WebStreamBufferPool*& pool = WebStreamPoolSlot();
    if (pool == nullptr)
        return;
    for (uint8_t* buffer : pool->free)
        ZORVA_FREE(kMemFile, buffer);
    pool->~WebStreamBufferPool();
    ZORVA_FREE(kMemManager, pool);
    pool = nullptr;
}

void UpdateAllWebStreams()
{
    WebStreamList& list = PendingWebStreams();
    Mutex::AutoLock lock(list.mutex);
    // A stream whose levels are all counted leaves the list while it is walked.
    const std::vector<ZorvaWebStream*> streams(list.streams.begin(), list.streams.end());
    for (ZorvaWebStream* stream : streams)
        stream->UpdateLevels();
}

ZorvaWebStream::ZorvaWebStream(const core::string& cacheAddress, int cacheVersion, uint32_t expectedCrc)
    : m_CacheAddress(cacheAddress), m_CacheVersion(cacheVersion), m_ExpectedCrc(expectedCrc)
{
    m_Worker.SetName("ZorvaWebStream");
    m_Worker.Run(&ZorvaWebStream::WorkerEntry, this, 0, -1);
    WebStreamList& list = PendingWebStreams();
    Mutex::AutoLock lock(list.mutex);
    list.streams.push_back(this);
    m_OnPendingList = true;
}

ZorvaWebStream::~ZorvaWebStream()
{
    AbortAndWait();
    {
        WebStreamList& list = PendingWebStreams();
        Mutex::AutoLock lock(list.mutex);
        delete m_Reader;
        m_Reader = nullptr;
        if (m_OnPendingList)
        {
            list.streams.remove(this);
            m_OnPendingList = false;
        }
    }
    Mutex::AutoLock chunkLock(m_ChunkMutex);
    for (const Chunk& chunk : m_Chunks)
        ReleaseBuffer(chunk.buffer);
    m_Chunks.clear();
}

void ZorvaWebStream::WakeWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_WakeMutex);
        m_WakeRequested = true;
    }
    m_Wake.notify_one();
}

void ZorvaWebStream::PauseWorker()
{
    std::unique_lock<std::mutex> lock(m_WakeMutex);
    m_Wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_WakeRequested; });
    m_WakeRequested = false;
}

void ZorvaWebStream::AbortAndWait()
{
    m_Abort.store(true);
    WakeWorker();
    if (m_Worker.IsStarted())
        m_Worker.WaitForExit(true);
}

void ZorvaWebStream::Retain()
{
    Mutex::AutoLock lock(GetWebStreamListMutex());
    ++m_References;
}

void ZorvaWebStream::Release()
{
    bool destroy = false;
    {
        Mutex::AutoLock lock(GetWebStreamListMutex());
        destroy = --m_References <= 0;
    }
    if (destroy)
        delete this;
}

bool ZorvaWebStream::IsWritingToCache() const
{
    Mutex::AutoLock lock(GetWebStreamListMutex());
    return !m_CacheAddress.empty();
}

core::string ZorvaWebStream::GetCacheAddress() const
{
    Mutex::AutoLock lock(GetWebStreamListMutex());
    return m_CacheAddress;
}

core::string ZorvaWebStream::GetError() const
{
    Mutex::AutoLock lock(m_ErrorMutex);
    return m_Error;
}

void ZorvaWebStream::Fail(const core::string& text)
{
    {
        Mutex::AutoLock lock(m_ErrorMutex);
        if (m_Error.empty())
            m_Error = text;
    }
    m_Failed.store(true);
}

uint8_t* ZorvaWebStream::AcquireBuffer()
{
    while (m_BuffersInUse.fetch_add(1) + 1 > kWebStreamMaxBuffersInUse)
    {
        m_BuffersInUse.fetch_sub(1);
        if (m_Failed.load() || m_Abort.load())
            return nullptr;
        ThreadSleep(kWebStreamPauseSeconds);
    }
    WebStreamBufferPool& pool = WebStreamPool();
    {
        Mutex::AutoLock lock(pool.mutex);
        if (!pool.free.empty())
        {
            uint8_t* buffer = pool.free.back();
            pool.free.pop_back();
            return buffer;
        }
    }
    auto* buffer = static_cast<uint8_t*>(ZORVA_MALLOC(kMemFile, kWebStreamChunkSize));
    if (buffer == nullptr)
        m_BuffersInUse.fetch_sub(1);
    return buffer;
}

void ZorvaWebStream::ReleaseBuffer(uint8_t* buffer)
{
    m_BuffersInUse.fetch_sub(1);
    WebStreamBufferPool& pool = WebStreamPool();
    Mutex::AutoLock lock(pool.mutex);
    if (int(pool.free.size()) < kWebStreamPoolKeeps)
        pool.free.push_back(buffer);
    else
        ZORVA_FREE(kMemFile, buffer);
}

void ZorvaWebStream::Feed(const uint8_t* bytes, uint32_t length, bool last)
{
    while (length > 0)
    {
        Chunk chunk{0, nullptr};
        {
            Mutex::AutoLock lock(m_ChunkMutex);
            if (!m_Chunks.empty() && m_Chunks.back().size < kWebStreamChunkSize)
            {
                chunk = m_Chunks.back();
                m_Chunks.pop_back();
            }
        }
        if (chunk.buffer == nullptr)
        {
            chunk.buffer = AcquireBuffer();
            if (chunk.buffer == nullptr)
                break;
        }
        const uint32_t count = std::min(kWebStreamChunkSize - chunk.size, length);
        std::memcpy(chunk.buffer + chunk.size, bytes, count);
        chunk.size += count;
        bytes += count;
        length -= count;
        {
            Mutex::AutoLock lock(m_ChunkMutex);
            m_Chunks.push_back(chunk);
        }
        if (chunk.size == kWebStreamChunkSize)
            WakeWorker();
    }
    if (last)
    {
        m_DownloadComplete.store(true);
        WakeWorker();
    }
}

int ZorvaWebStream::WorkerEntry(void* stream)
{
    static_cast<ZorvaWebStream*>(stream)->RunWorker();
    return 0;
}

void ZorvaWebStream::RunWorker()
{
    while (!m_Abort.load())
    {
        const bool downloadComplete = m_DownloadComplete.load();
        for (;;)
        {
            Chunk chunk{0, nullptr};
            {
                Mutex::AutoLock lock(m_ChunkMutex);
                if (m_Chunks.empty())
                {
                    if (downloadComplete)
                    {
                        EndStream();
                        return;
                    }
                    break;
                }
                // Only full chunks are processed while the download runs.
                if (m_Chunks.front().size < kWebStreamChunkSize && !downloadComplete)
                    break;
                chunk = m_Chunks.front();
                m_Chunks.pop_front();
            }
            const bool ok = ProcessChunk(chunk.buffer, chunk.size);
            ReleaseBuffer(chunk.buffer);
            if (!ok)
                return;
            if (m_Abort.load())
                break;
        }
        if (m_Abort.load())
            break;
        PauseWorker();
    }
    if (m_Reader != nullptr)
        m_Reader->Finish();
}

void ZorvaWebStream::EndStream()
{
    if (m_Reader == nullptr)
        return;
    if (m_Reader->GetProcessedSize() != m_Reader->GetTotalSize() && !m_Failed.load())
    {
        Fail("Bad file length.");
        m_Finished.store(true);
        m_Reader->Finish();
        return;
    }
    m_Reader->Finish();
    if (m_Reader->HasError())
    {
        {
            Mutex::AutoLock lock(m_ErrorMutex);
            m_Error = m_Reader->GetError();
        }
        m_Failed.store(true);
    }
    m_Finished.store(true);
}

void ZorvaWebStream::CreateReader(bool useCache)
{
    Mutex::AutoLock lock(GetWebStreamListMutex());
    FileStream* reader = CreateWebArchiveReader(m_Header, useCache ? m_CacheAddress : core::string(), m_CacheVersion);
    reader->SetExpectedCrc(m_ExpectedCrc);
    m_Reader = reader;
}

bool ZorvaWebStream::ProcessChunk(const uint8_t* bytes, uint32_t length)
{
    if (!m_HeaderParsed.load())
    {
        if (ParseWebArchiveHeader(bytes, bytes + length, m_Header) != kWebArchiveParsed)
        {
            Fail(kWebArchiveCantParseHeader);
            m_Abort.store(true);
            return true;
        }
        m_HeaderParsed.store(true);
        bytes += m_Header.headerSize;
        length -= m_Header.headerSize;
    }
    bool firstChunk = false;
    if (m_Reader == nullptr)
    {
        CreateReader(true);
        firstChunk = true;
    }
    if (length == 0)
        return true;
    m_Reader->Process(bytes, length);
    if (!m_Reader->HasError())
        return true;
    if (firstChunk && !m_CacheAddress.empty())
    {
        // A disk cache that cannot take the archive does not fail the download: it goes on in memory.
        m_Reader->Finish();
        {
            Mutex::AutoLock lock(GetWebStreamListMutex());
            delete m_Reader;
            m_Reader = nullptr;
            m_CacheAddress.clear();
        }
        CreateReader(false);
        m_Reader->Process(bytes, length);
        if (!m_Reader->HasError())
            return true;
    }
    Fail(m_Reader->GetError());
    m_Reader->Finish();
    return false;
}

bool ZorvaWebStream::IsDone() const
{
    if (m_Failed.load())
        return true;
    if (m_ExpectedCrc != 0 && !m_Finished.load())
        return false;
    return m_Ready.load();
}

void ZorvaWebStream::RegisterNewFiles()
{
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
        return;
    manager->Lock();
    {
        Mutex::AutoLock lock(m_Reader->GetEntryMutex());
        for (const WebArchiveFileEntry& entry : m_Reader->GetEntries())
        {
            if (entry.blocks == nullptr || manager->IsExternalPath(entry.name) || manager->IsFileOpen(entry.name))
                continue;
            // The file lies at [start, end) of the body; the length counts from the first block.
            manager->OpenMemoryFile(entry.name, entry.blocks, entry.start, entry.end);
        }
    }
    manager->Unlock();
}

void ZorvaWebStream::UpdateLevels()
{
    Mutex::AutoLock lock(GetWebStreamListMutex());
    if (m_Failed.load() || m_Reader == nullptr)
        return;
    const uint32_t processed = m_Reader->GetProcessedSize();
    int i = m_LevelsDone;
    const int levelCount = int(m_Header.levels.size());
    while (i < levelCount && processed >= m_Header.levels[size_t(i)].second)
        ++i;
    if (i == m_LevelsDone)
        return;
    const int kind = m_Reader->GetKind();
    if (kind == kCompressedDiskCacheStream || kind == kUncompressedDiskCacheStream)
    {
        if (!m_Finished.load())
            return;
    }
    else
    {
        if (!m_Reader->ReadDirectoryFromFirstBlock(true))
            return;
        if (m_RegisterFiles.load())
            RegisterNewFiles();
    }
    m_LevelsDone = i;
    m_Ready.store(m_LevelsDone >= int(m_Header.levelsBeforeReady));
    if (m_LevelsDone >= levelCount && m_OnPendingList)
    {
        PendingWebStreams().streams.remove(this);
        m_OnPendingList = false;
    }
}

void ZorvaWebStream::WaitAndUpdate()
{
    if (m_Worker.IsStarted())
        m_Worker.WaitForExit(true);
    UpdateLevels();
}
