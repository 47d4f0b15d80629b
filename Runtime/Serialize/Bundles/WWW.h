#pragma once
// WWW: the engine's reference-counted download, the platform-independent base of every platform download.
// It recognises a web archive in the bytes as they arrive and hands them to a streamed archive download
// (ZorvaWebStream), turns failures into the error text scripts read, adds the engine's version header to
// HTTP requests and lets behaviours wait until a download is done (CallWhenWWWDone).
//
// Threads: bytes arrive on the platform's connection thread, which calls FeedWebStream; the platform's
// partial-data lock guards the received bytes while they are parsed or copied. References change
// atomically from any thread. IsDone, GetError and the wait's check run on the main thread.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Core/Threads/EngineThread.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>

class Object;
class ZorvaWebStream;

using WWWHeaderMap = std::map<core::string, core::string>;

enum WWWType : int
{
    kWWWTypeDirect = 1,
    kWWWTypeCached = 2,
};

class WWW
{
  public:
    // Copies the headers; an address of at least 4 characters that begins with "http" (letter case as
    // written) gets "X-Zorva-Version" with the engine's release number in place of any value given. Creates
    // the platform download with one reference (null, reported, while no platform download is installed).
    // A post length of -1 means no post data.
    static WWW* Create(const core::string& address, const uint8_t* postData, int postLength,
                       const WWWHeaderMap& headers, bool cache, int cacheVersion, uint32_t expectedCrc);

    // --- Provided by the platform download -------------------------------------------------------------
    virtual const uint8_t* GetData() = 0;
    // Only between LockPartialData and UnlockPartialData.
    virtual const uint8_t* GetPartialData() = 0;
    virtual size_t GetSize() = 0;
    virtual size_t GetPartialSize() = 0;
    // Estimated seconds to completion.
    virtual double GetEta() = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    // --- Base ----------------------------------------------------------------------------------------------
    // The stored error text; else, when the web stream failed, its error, " URL: " and the address; else empty.
    virtual core::string GetError();
    virtual void SetError(const core::string& text);
    virtual core::string GetUrl() = 0;
    virtual core::string GetResponseHeaders();
    // The transfer has ended.
    virtual bool IsDownloadFinished() = 0;
    // Lets the web stream finish its work.
    virtual void FinishWebStream() = 0;
    virtual bool HasCrossDomainAccess() { return true; }
    // kWWWTypeDirect or kWWWTypeCached.
    virtual int GetType() = 0;
    virtual ZorvaWebStream* GetWebStream() { return m_WebStream.load(std::memory_order_acquire); }
    // With a web stream: whether it writes to the cache; else the cache flag.
    virtual bool IsWritingToCache();
    virtual void SetThreadPriority(ThreadPriority priority);
    // Releases the web stream.
    virtual ~WWW();
    // The platform's own done state.
    virtual bool IsTransferDone() = 0;

    void Retain();
    // The release that takes the count to 0 deletes the download.
    void Release();
    // With a web stream its IsDone (an archive is done when its stream is), else IsTransferDone.
    bool IsDone();
    // Called by the platform download whenever bytes arrive, and once at the end with last = true.
    void FeedWebStream(bool last);
    // The archive's size from its header once the web stream parsed it, else 0.
    uint32_t GetWebArchiveFileSize();

    // The audio clip this download feeds, if any (main thread; the clip links and unlinks itself).
    void SetAudioClip(Object* clip) { m_AudioClip = clip; }
    Object* GetAudioClip() const { return m_AudioClip; }

    bool GetCacheFlag() const { return m_Cache; }
    int GetCacheVersion() const { return m_CacheVersion; }
    uint32_t GetExpectedCrc() const { return m_ExpectedCrc; }
    ThreadPriority GetThreadPriority() const { return m_ThreadPriority.load(); }
    int GetReferenceCount() const { return m_References.load(); }

    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

  protected:
    WWW(bool cache, int cacheVersion, uint32_t expectedCrc);

    // What GetResponseHeaders answers.
    void SetResponseHeaderText(const core::string& text);

  private:
    std::atomic<ZorvaWebStream*> m_WebStream{nullptr};
    bool m_ArchiveTested = false;
    size_t m_BytesFed = 0;
    mutable Mutex m_TextMutex; // the error and response header texts
    core::string m_Error;
    bool m_Cache;
    int m_CacheVersion;
    uint32_t m_ExpectedCrc;
    // Set on the main thread, read by the connection thread when the web stream is made.
    std::atomic<ThreadPriority> m_ThreadPriority{kNormalPriority};
    core::string m_ResponseHeaders;
    std::atomic<int> m_References{1};
    Object* m_AudioClip = nullptr;
};

// The platform's download factory: WWW::Create calls it with the headers completed. The shell installs its
// connection download at start-up; while none is installed WWW::Create reports kNoPlatformDownloadMessage
// (with the address) as an error and answers null.
using PlatformDownloadFactory = WWW* (*)(const core::string& address, const uint8_t* postData, int postLength,
                                         const WWWHeaderMap& headers, bool cache, int cacheVersion,
                                         uint32_t expectedCrc);
void SetPlatformDownloadFactory(PlatformDownloadFactory factory);
inline constexpr const char* kNoPlatformDownloadMessage = "No platform download is installed: cannot download %s";
PlatformDownloadFactory GetPlatformDownloadFactory();

// The address with any user and password left out ("scheme://host..."): every address that reaches the console
// or an error text goes through it.
core::string RemoveUrlCredentials(const core::string& url);

// Seconds left: max(expected - received, 0) divided by the rate received / max(now - start, 0.1 s); 0 while
// nothing has been received.
double CalculateDownloadEta(uint64_t bytesReceived, uint64_t bytesExpected, double startTime);

// Calls callback (behaviour, userData) in the first after-Update or after-LateUpdate pass, not before the
// next frame, in which the download is done; then the wait ends. The wait holds a reference on the download.
// When the wait ends, is cancelled, or the behaviour dies first, cleanup (userData) runs and the reference
// goes. Main thread.
void CallWhenWWWDone(WWW* download, DelayedCallback callback, Object* behaviour, void* userData,
                     DelayedCallCleanup cleanup);
// The check function the wait schedules (to find or cancel its delayed calls).
void WWWDoneCheck(Object* behaviour, void* record);
// Cancels the waits of the behaviour made with this user data (their clean-up runs). Main thread.
void CancelWWWDoneWaits(Object* behaviour, void* userData);
