#pragma once
// PlatformDownloadStandIn: the platform download until the shell's connection-delegate download replaces
// it. A "file://" address is read in pieces from a worker thread of its own; any other address waits for
// its bytes from a test (Receive, then EndTransfer). Either way the bytes reach WWW::FeedWebStream as they
// arrive and once more at the end.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Serialize/Bundles/WWW.h"

#include <atomic>
#include <vector>

class PlatformDownloadStandIn final : public WWW
{
  public:
    // Bytes read from a file per piece.
    static constexpr size_t kFilePieceSize = 64 * 1024;

    PlatformDownloadStandIn(const core::string& address, const uint8_t* postData, int postLength,
                            const WWWHeaderMap& headers, bool cache, int cacheVersion, uint32_t expectedCrc);
    // Stops the file reader and waits for it.
    ~PlatformDownloadStandIn() override;

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override;
    size_t GetSize() override;
    size_t GetPartialSize() override;
    double GetEta() override;
    void LockPartialData() override { m_DataMutex.Lock(); }
    void UnlockPartialData() override { m_DataMutex.Unlock(); }
    void Cancel() override;
    float GetProgress() override;
    float GetUploadProgress() override { return 1.0f; }
    core::string GetUrl() override { return m_Address; }
    bool IsDownloadFinished() override { return m_Finished.load(std::memory_order_acquire); }
    void FinishWebStream() override;
    int GetType() override { return kWWWTypeDirect; }
    bool IsTransferDone() override { return m_Finished.load(std::memory_order_acquire); }

    // A test's delivery: the bytes arrive (any thread), then the transfer ends, with an error text or none.
    // The expected size is what the server would announce (0: unknown).
    void Receive(const uint8_t* bytes, size_t length);
    void EndTransfer(const core::string& error = core::string());
    void SetExpectedSize(size_t bytes) { m_ExpectedSize.store(bytes); }

    const WWWHeaderMap& GetRequestHeaders() const { return m_Headers; }
    const std::vector<uint8_t>& GetPostData() const { return m_PostData; }

  private:
    static int ReadFileEntry(void* download);
    void ReadFile();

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
