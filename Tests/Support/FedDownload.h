#pragma once
// A platform download that tests feed: a "file://" address is read in pieces from a worker thread of its own;
// any other address waits for its bytes from the test (Receive, then EndTransfer). Either way the bytes reach
// WWW::FeedWebStream as they arrive and once more at the end. InstallFedDownloads makes it the platform's
// download for WWW::Create (the program installs the shell's connection download instead).

#include "Platform/Clock/Clock.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/EngineThread.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Serialize/Bundles/WWW.h"
#include "Runtime/Serialize/Bundles/ZorvaWebStream.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

namespace downloadtest
{
class FedDownload final : public ::WWW
{
  public:
    // Bytes read from a file per piece.
    static constexpr size_t kFilePieceSize = 64 * 1024;

    FedDownload(const core::string& address, const uint8_t* postData, int postLength, const WWWHeaderMap& headers,
                bool cache, int cacheVersion, uint32_t expectedCrc)
        : ::WWW(cache, cacheVersion, expectedCrc), m_Address(address), m_Headers(headers),
          m_StartTime(GetTimeSinceStartup())
    {
        if (postData != nullptr && postLength > 0)
            m_PostData.assign(postData, postData + postLength);
        if (m_Address.compare(0, 7, "file://") == 0)
        {
            m_FileReader.SetName("ZorvaFileDownload");
            m_FileReader.Run(&FedDownload::ReadFileEntry, this);
        }
    }
    // Stops the file reader and waits for it.
    ~FedDownload() override
    {
        m_Cancelled.store(true);
        if (m_FileReader.IsStarted())
            m_FileReader.WaitForExit(true);
    }

    const uint8_t* GetData() override
    {
        return m_Finished.load(std::memory_order_acquire) && !m_Data.empty() ? m_Data.data() : nullptr;
    }
    const uint8_t* GetPartialData() override { return m_Data.empty() ? nullptr : m_Data.data(); }
    size_t GetSize() override { return m_Finished.load(std::memory_order_acquire) ? m_Data.size() : 0; }
    size_t GetPartialSize() override { return m_Data.size(); }
    double GetEta() override { return CalculateDownloadEta(m_Received.load(), ExpectedSize(), m_StartTime); }
    void LockPartialData() override { m_DataMutex.Lock(); }
    void UnlockPartialData() override { m_DataMutex.Unlock(); }
    void Cancel() override
    {
        m_Cancelled.store(true);
        if (m_FileReader.IsStarted())
            m_FileReader.WaitForExit(true);
        EndTransfer();
    }
    float GetProgress() override
    {
        if (m_Finished.load(std::memory_order_acquire))
            return 1.0f;
        const size_t expected = ExpectedSize();
        if (expected == 0)
            return 0.0f;
        return std::min(1.0f, float(double(m_Received.load()) / double(expected)));
    }
    float GetUploadProgress() override { return 1.0f; }
    core::string GetUrl() override { return m_Address; }
    bool IsDownloadFinished() override { return m_Finished.load(std::memory_order_acquire); }
    void FinishWebStream() override
    {
        if (ZorvaWebStream* stream = GetWebStream())
            stream->WaitAndUpdate();
    }
    int GetType() override { return kWWWTypeDirect; }
    bool IsTransferDone() override { return m_Finished.load(std::memory_order_acquire); }

    // The test's delivery: the bytes arrive (any thread), then the transfer ends, with an error text or none.
    // The expected size is what the server would announce (0: unknown).
    void Receive(const uint8_t* bytes, size_t length)
    {
        if (length == 0 || m_Finished.load())
            return;
        {
            Mutex::AutoLock lock(m_DataMutex);
            m_Data.insert(m_Data.end(), bytes, bytes + length);
            m_Received.store(m_Data.size());
        }
        FeedWebStream(false);
    }
    void EndTransfer(const core::string& error = core::string())
    {
        if (m_Finished.load())
            return;
        if (!error.empty())
            SetError(error);
        FeedWebStream(true);
        m_Finished.store(true, std::memory_order_release);
    }
    void SetExpectedSize(size_t bytes) { m_ExpectedSize.store(bytes); }

    const WWWHeaderMap& GetRequestHeaders() const { return m_Headers; }
    const std::vector<uint8_t>& GetPostData() const { return m_PostData; }

  private:
    size_t ExpectedSize()
    {
        const size_t expected = m_ExpectedSize.load();
        return expected != 0 ? expected : GetWebArchiveFileSize();
    }
    static int ReadFileEntry(void* download)
    {
        static_cast<FedDownload*>(download)->ReadFile();
        return 0;
    }
    void ReadFile()
    {
        const core::string path = m_Address.substr(7);
        File file;
        if (!file.Open(path, kReadPermission, kFileOpenSilent))
        {
            EndTransfer("Couldn't open file " + path);
            return;
        }
        const int64_t length = file.GetFileLength();
        m_ExpectedSize.store(length > 0 ? size_t(length) : 0);
        std::vector<uint8_t> piece(kFilePieceSize);
        int64_t position = 0;
        while (!m_Cancelled.load() && !m_FileReader.IsQuitSignaled() && position < length)
        {
            const int count = int(std::min<int64_t>(int64_t(piece.size()), length - position));
            const int read = file.Read(piece.data(), count);
            if (read <= 0)
                break;
            position += read;
            Receive(piece.data(), size_t(read));
        }
        file.Close();
        EndTransfer(position < length && !m_Cancelled.load() ? "Couldn't read file " + path : core::string());
    }

    core::string m_Address;
    WWWHeaderMap m_Headers;
    std::vector<uint8_t> m_PostData;
    Mutex m_DataMutex;
    std::vector<uint8_t> m_Data;
    std::atomic<size_t> m_ExpectedSize{0};
    std::atomic<size_t> m_Received{0};
    std::atomic<bool> m_Finished{false};
    std::atomic<bool> m_Cancelled{false};
    double m_StartTime;
    EngineThread m_FileReader;
};

inline ::WWW* MakeFedDownload(const core::string& address, const uint8_t* postData, int postLength,
                              const WWWHeaderMap& headers, bool cache, int cacheVersion, uint32_t expectedCrc)
{
    void* memory = ZORVA_MALLOC(kMemFile, sizeof(FedDownload));
    return new (memory) FedDownload(address, postData, postLength, headers, cache, cacheVersion, expectedCrc);
}

// Makes FedDownload the platform download; the test sets the factory back to null when it is done.
inline void InstallFedDownloads()
{
    SetPlatformDownloadFactory(&MakeFedDownload);
}
// FedDownload is the platform download while the scope lives; the factory before it is put back after.
class ScopedFedDownloads
{
  public:
    ScopedFedDownloads() : m_Previous(GetPlatformDownloadFactory()) { InstallFedDownloads(); }
    ~ScopedFedDownloads() { SetPlatformDownloadFactory(m_Previous); }
    ScopedFedDownloads(const ScopedFedDownloads&) = delete;
    ScopedFedDownloads& operator=(const ScopedFedDownloads&) = delete;

  private:
    PlatformDownloadFactory m_Previous;
};
} // namespace downloadtest
