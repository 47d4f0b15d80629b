#pragma once
// AsyncCachedZorvaWebStream: loads a bundle from the bundle cache on the background loading thread. The
// thread finds the bundle's folder by address and version, reads its "__info", renews its last-use time,
// checks the files' CRC when one is expected, registers the files with the persistent manager and reads the
// bundle object (or makes a new one); the main thread integrates what was read and hands out the bundle.
// No compatibility check runs here: the cached download object checks the result.
//
// Every failure is the operation's error text; the operation still ends (done) and its result stays 0.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Serialize/Player/AsyncOperation.h"

#include <atomic>
#include <cstdint>

class AssetBundle;

class AsyncCachedZorvaWebStream final : public PreloadManagerOperation
{
  public:
    AsyncCachedZorvaWebStream(const core::string& address, int version, uint32_t expectedCrc);
    ~AsyncCachedZorvaWebStream() override;

    // Loading thread.
    void Perform() override { LoadCachedBundle(); }
    // Main thread: integrates the objects read on the thread and gives a bundle made there its instance ID.
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return true; }
    bool MustCompleteNextFrame() override { return false; }

    // The bundle's instance ID once integrated, else 0.
    int32_t GetBundleInstanceID() const { return m_Result.load(std::memory_order_acquire); }
    AssetBundle* GetAssetBundle() const;
    // Read once the operation is done.
    const core::string& GetError() const { return m_Error; }
    bool WasFileAlreadyLoaded() const { return m_AlreadyLoaded; }
    const core::string& GetAddress() const { return m_Address; }

  private:
    void LoadCachedBundle();
    // False with the error text set when a file is known already or cannot be registered; the files
    // registered before are unregistered again.
    bool RegisterCachedFiles(const core::string& folder, const core::vector<core::string>& names);

    std::atomic<int32_t> m_Result{0};
    AssetBundle* m_Pending = nullptr;
    core::string m_Address;
    core::string m_Error;
    int m_Version;
    uint32_t m_ExpectedCrc;
    bool m_AlreadyLoaded = false;
};

// Creates the operation (one reference, the caller's) and adds it to the background loading queue.
AsyncCachedZorvaWebStream* CreateAsyncCachedZorvaWebStream(const core::string& address, int version,
                                                           uint32_t expectedCrc);

// CRC-32 of the files in order, read in 64 KiB pieces; a file that does not open is skipped.
uint32_t CalculateCachedFilesCrc(const core::string& folder, const core::vector<core::string>& names);
