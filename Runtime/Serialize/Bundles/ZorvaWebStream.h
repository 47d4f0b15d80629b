#pragma once
// A streamed web archive download. The download pushes its bytes in with Feed from the connection's side;
// the stream cuts them into 128 KiB chunks, and a worker thread of its own parses the header, creates the
// reader and feeds it. Once per frame the player loop counts the archive's complete levels
// (UpdateAllWebStreams); the stream is done when its leading levels are in, or on failure.
//
// Locks, in this order: the web-stream list mutex (pending list, references, reader creation and
// destruction, level updates), the persistent manager's lock, the reader's entry mutex. The chunk mutex
// guards the chunk list only and is never held while a chunk is processed.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Threads/EngineThread.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Serialize/Bundles/FileStream.h"
#include "Runtime/Serialize/Bundles/WebArchive.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

constexpr uint32_t kWebStreamChunkSize = 0x20000;
constexpr int kWebStreamMaxBuffersInUse = 9;
constexpr int kWebStreamPoolKeeps = 4;

class ZorvaWebStream
{
  public:
    // An empty cache address keeps the archive in memory. Starts the worker and joins the pending list.
    ZorvaWebStream(const core::string& cacheAddress, int cacheVersion, uint32_t expectedCrc);
    ~ZorvaWebStream();
    ZorvaWebStream(const ZorvaWebStream&) = delete;
    ZorvaWebStream& operator=(const ZorvaWebStream&) = delete;

    void Retain();
    // The release that takes the count to 0 or below destroys the stream.
    void Release();

    // Called with each new stretch of downloaded bytes, in order; last with the final stretch.
    void Feed(const uint8_t* bytes, uint32_t length, bool last);
    bool IsDone() const;
    // Main thread, list mutex held (it is recursive, so callers may also call it without).
    void UpdateLevels();
    // Waits for the worker to end, then UpdateLevels.
    void WaitAndUpdate();

    // Sets abort and waits for the worker to end.
    void AbortAndWait();

    void SetRegisterFiles(bool registerFiles) { m_RegisterFiles.store(registerFiles); }
    void SetThreadPriority(ThreadPriority priority) { m_Worker.SetPriority(priority); }
    // Whether the archive goes to the bundle cache (false once a cache that could not take it was left).
    bool IsWritingToCache() const;
    core::string GetCacheAddress() const;
    int GetCacheVersion() const { return m_CacheVersion; }

    bool IsReady() const { return m_Ready.load(); }
    // The header has been parsed (GetHeader is complete from then on).
    bool IsHeaderParsed() const { return m_HeaderParsed.load(); }
    bool HasFailed() const { return m_Failed.load(); }
    bool IsFinished() const { return m_Finished.load(); }
    int GetLevelsDone() const { return m_LevelsDone; }
    int GetBuffersInUse() const { return m_BuffersInUse.load(); }
    core::string GetError() const;
    const WebArchiveHeader& GetHeader() const { return m_Header; }
    // Null until the header is parsed. Entries are reached under the reader's entry mutex.
    FileStream* GetReader() const { return m_Reader; }
    int32_t GetBundleInstanceID() const { return m_Bundle; }
    void SetBundleInstanceID(int32_t instanceID) { m_Bundle = instanceID; }

  private:
    struct Chunk
    {
        uint32_t size;
        uint8_t* buffer;
    };

    static int WorkerEntry(void* stream);
    void RunWorker();
    // False on failure.
    bool ProcessChunk(const uint8_t* bytes, uint32_t length);
    void EndStream();
    void CreateReader(bool useCache);
    void Fail(const core::string& text);
    uint8_t* AcquireBuffer();
    void ReleaseBuffer(uint8_t* buffer);
    void RegisterNewFiles();
    void WakeWorker();
    void PauseWorker();

    std::atomic<int> m_BuffersInUse{0};
    core::string m_CacheAddress;
    int m_CacheVersion;
    int m_LevelsDone = 0;
    int m_References = 0;
    int32_t m_Bundle = 0;
    uint32_t m_ExpectedCrc;
    std::atomic<bool> m_RegisterFiles{false};
    std::atomic<bool> m_Ready{false};
    std::atomic<bool> m_HeaderParsed{false};
    std::atomic<bool> m_Abort{false};
    std::atomic<bool> m_DownloadComplete{false};
    std::atomic<bool> m_Finished{false};
    std::atomic<bool> m_Failed{false};
    mutable Mutex m_ErrorMutex;
    core::string m_Error;
    WebArchiveHeader m_Header;
    EngineThread m_Worker;
    FileStream* m_Reader = nullptr;
    std::deque<Chunk> m_Chunks;
    Mutex m_ChunkMutex;
    // The worker's pause lasts 50 ms at most: a filled chunk, the last byte or an abort ends it early.
    std::mutex m_WakeMutex;
    std::condition_variable m_Wake;
    bool m_WakeRequested = false;
    bool m_OnPendingList = false;
};

// The player loop's step: UpdateLevels on every pending stream, under the list mutex.
void UpdateAllWebStreams();
// The list mutex, for callers that walk streams with it held.
Mutex& GetWebStreamListMutex();
// Chunk buffers the pool keeps (tests).
int GetWebStreamPooledBufferCount();
// Runtime clean-up steps: abort and wait for every pending stream; free the chunk-buffer pool.
void ShutdownWebStreams();
void FreeWebStreamBufferPool();
