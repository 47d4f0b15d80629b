/*
 * Holds what the kinds of download share: creation through the installed factory, reference
 * counting, the error text and the passing of bytes to a web stream. A derived class collects
 * bytes and calls FeedWebStream, which tests them for an archive header and creates the stream
 * when it finds one. From then on the stream, not the transfer, decides IsDone and
 * IsWritingToCache. The second half lets a behaviour wait for a download through the delayed call
 * manager, with a record that keeps the download alive until its clean-up.
 */
#include "Runtime/Serialize/Bundles/WWW.h"

#include "Platform/Clock/Clock.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Serialize/Bundles/WebArchive.h"
#include "Runtime/Serialize/Bundles/ZorvaWebStream.h"
#include "Runtime/Serialize/SerializedFile.h"

#include <algorithm>

namespace
{
// The engine's release number, which the serialized files carry too.
constexpr const char* kVersionHeaderName = "X-Zorva-Version";

// Flags of the wait: after the Update and LateUpdate passes, not before the next frame.
constexpr uint32_t kWWWWaitMode = kRunDynamicFrameRate | kWaitForNextFrame;

const SeamDeclaration kPlatformDownloadFactorySeam("SetPlatformDownloadFactory", "Bundles");
// Null until a platform installs its factory; Create then reports an error and returns null.
PlatformDownloadFactory g_PlatformDownloadFactory = nullptr;

// One wait on a download. It owns a reference to the download from CallWhenWWWDone until
// WWWDoneCleanup.
struct WWWDoneRecord
{
    WWW* download;
    DelayedCallback callback;
    // Handed to the callback and the clean-up, and also the key by which CancelWWWDoneWaits finds
    // the wait.
    void* userData;
    DelayedCallCleanup cleanup;
    // Set while the callback runs: a clean-up meanwhile (the callback destroyed the behaviour or cancelled
    // the wait) does its work but leaves freeing the record to the check.
    bool inCallback;
    // Once true, download is null and must not be used; a second clean-up returns at once.
    bool cleanedUp;
};

void FreeWWWDoneRecord(WWWDoneRecord* record)
{
    record->~WWWDoneRecord();
    ZORVA_FREE(kMemTempAlloc, record);
}

void WWWDoneCleanup(void* data)
{
    WWWDoneRecord* record = static_cast<WWWDoneRecord*>(data);
    if (record->cleanedUp)
        return;
    // Set before calling out, so a clean-up that leads back here does not release the download
    // twice.
    record->cleanedUp = true;
    record->download->Release();
    record->download = nullptr;
    if (record->cleanup != nullptr)
        record->cleanup(record->userData);
    if (!record->inCallback)
        FreeWWWDoneRecord(record);
}

// Compares the record itself, so ending one wait leaves others with the same behaviour and user
// data pending.
bool IsSameWWWDoneRecord(void* userData, void* matchData)
{
    return userData == matchData;
}

bool IsWWWDoneRecordOf(void* record, void* userData)
{
    return static_cast<WWWDoneRecord*>(record)->userData == userData;
}
} // namespace

WWW* WWW::Create(const core::string& address, const uint8_t* postData, int postLength, const WWWHeaderMap& headers,
                 bool cache, int cacheVersion, uint32_t expectedCrc)
{
    // The caller's headers stay untouched. The prefix test also takes in "https", and a version
    // header given by the caller is overwritten.
    WWWHeaderMap copy = headers;
    if (address.size() >= 4 && address.compare(0, 4, "http") == 0)
        copy[kVersionHeaderName] = kSerializedFileVersionText;
    if (g_PlatformDownloadFactory == nullptr)
    {
        // A program that downloads installs its platform's download at start-up; without one nothing can be
        // fetched, and the caller gets no download rather than one that never finishes.
        ReportMessage(FormatString(kNoPlatformDownloadMessage, RemoveUrlCredentials(address).c_str()).c_str(), 0, "", 0,
                      kModeError);
        return nullptr;
    }
    return g_PlatformDownloadFactory(address, postData, postLength, copy, cache, cacheVersion, expectedCrc);
}

void SetPlatformDownloadFactory(PlatformDownloadFactory factory)
{
    g_PlatformDownloadFactory = factory;
}

PlatformDownloadFactory GetPlatformDownloadFactory()
{
    return g_PlatformDownloadFactory;
}

WWW::WWW(bool cache, int cacheVersion, uint32_t expectedCrc)
    : m_Cache(cache), m_CacheVersion(cacheVersion), m_ExpectedCrc(expectedCrc)
{
}

// The derived part is already destroyed here, so a class that feeds from a thread must end that
// thread in its own destructor: FeedWebStream calls virtual functions.
WWW::~WWW()
{
    if (ZorvaWebStream* stream = m_WebStream.exchange(nullptr))
        stream->Release();
}

void WWW::Retain()
{
    m_References.fetch_add(1);
}

// The object is destroyed by hand and its block freed, so it must have been built in kMemFile
// memory. The previous count is compared: 1 means this was the last reference.
void WWW::Release()
{
    if (m_References.fetch_sub(1) == 1)
    {
        this->~WWW();
        ZORVA_FREE(kMemFile, this);
    }
}

core::string WWW::GetError()
{
    {
        Mutex::AutoLock lock(m_TextMutex);
        if (!m_Error.empty())
            return m_Error;
    }
    ZorvaWebStream* stream = GetWebStream();
    if (stream != nullptr && stream->HasFailed())
    {
        const core::string text = stream->GetError() + " URL: " + RemoveUrlCredentials(GetUrl());
        Mutex::AutoLock lock(m_TextMutex);
        // The lock was free while the stream was asked, so another thread may have set an error
        // meanwhile; that one is kept.
        if (m_Error.empty())
            m_Error = text;
        return m_Error;
    }
    return core::string();
}

// Replaces the text; an empty one clears the error, which WWWCached uses for a bundle that passes
// its check.
void WWW::SetError(const core::string& text)
{
    Mutex::AutoLock lock(m_TextMutex);
    m_Error = text;
}

core::string WWW::GetResponseHeaders()
{
    Mutex::AutoLock lock(m_TextMutex);
    return m_ResponseHeaders;
}

void WWW::SetResponseHeaderText(const core::string& text)
{
    Mutex::AutoLock lock(m_TextMutex);
    m_ResponseHeaders = text;
}

// Before a stream exists this is only what was requested; afterwards the stream's own answer
// counts.
bool WWW::IsWritingToCache()
{
    if (ZorvaWebStream* stream = GetWebStream())
        return stream->IsWritingToCache();
    return m_Cache;
}

void WWW::SetThreadPriority(ThreadPriority priority)
{
    // Kept as well for a stream created later, which FeedWebStream gives this value.
    m_ThreadPriority.store(priority);
    if (ZorvaWebStream* stream = GetWebStream())
        stream->SetThreadPriority(priority);
}

// A stream may still have work after the last byte arrived, so its answer goes before the
// transfer's.
bool WWW::IsDone()
{
    if (ZorvaWebStream* stream = GetWebStream())
        return stream->IsDone();
    return IsTransferDone();
}

// Takes the whole buffer each time and feeds only what is new. If 100 bytes are too few for the
// header, nothing is fed; at 300 all 300 go to the new stream, and at 500 the 200 from offset 300.
void WWW::FeedWebStream(bool last)
{
    if (!m_ArchiveTested)
    {
        LockPartialData();
        WebArchiveHeader header;
        const uint8_t* bytes = GetPartialData();
        const size_t size = GetPartialSize();
        const int result =
            bytes == nullptr ? kWebArchiveNeedsMoreData : ParseWebArchiveHeader(bytes, bytes + size, header);
        UnlockPartialData();
        // Bytes that are no archive are not tested again: no stream is made, and they stay
        // readable as plain data.
        if (result == kWebArchiveInvalid)
            m_ArchiveTested = true;
        else if (result == kWebArchiveParsed)
        {
            // The stream deletes itself at its last release.
            ZorvaWebStream* stream =
                new ZorvaWebStream(m_Cache ? GetUrl() : core::string(), m_Cache ? m_CacheVersion : 0, m_ExpectedCrc);
            stream->SetThreadPriority(m_ThreadPriority.load());
            stream->Retain();
            // Published after the priority and the reference are set, as other threads may use the
            // stream from here on.
            m_WebStream.store(stream, std::memory_order_release);
            m_ArchiveTested = true;
        }
    }
    ZorvaWebStream* stream = GetWebStream();
    if (stream == nullptr)
        return;
    // Held through Feed, because the bytes point into a buffer that may move when it grows. The
    // last call must reach the stream even when it brings nothing new.
    LockPartialData();
    const uint8_t* bytes = GetPartialData();
    const size_t size = GetPartialSize();
    if (bytes != nullptr && size > m_BytesFed)
        stream->Feed(bytes + m_BytesFed, uint32_t(size - m_BytesFed), last);
    else if (last)
        stream->Feed(nullptr, 0, true);
    m_BytesFed = std::max(m_BytesFed, size);
    UnlockPartialData();
}

// 0 means unknown: no stream yet, or its header is not parsed.
uint32_t WWW::GetWebArchiveFileSize()
{
    ZorvaWebStream* stream = GetWebStream();
    if (stream == nullptr || !stream->IsHeaderParsed())
        return 0;
    return stream->GetHeader().fileSize;
}

// Assumes the average rate so far continues. With 1,000,000 of 4,000,000 bytes after 2 seconds the
// rate is 500,000, which leaves 6 seconds. An unknown or exceeded size gives 0, and the floor of
// 0.1 keeps the first moments from dividing by zero.
double CalculateDownloadEta(uint64_t bytesReceived, uint64_t bytesExpected, double startTime)
{
    if (bytesReceived == 0)
        return 0.0;
    const double remaining = bytesExpected > bytesReceived ? double(bytesExpected - bytesReceived) : 0.0;
    const double elapsed = std::max(GetTimeSinceStartup() - startTime, 0.1);
    const double rate = double(bytesReceived) / elapsed;
    return remaining / rate;
}

// Does nothing until the download is done, leaving the wait pending; then it runs the callback and
// cancels its own entry.
void WWWDoneCheck(Object* behaviour, void* data)
{
    WWWDoneRecord* record = static_cast<WWWDoneRecord*>(data);
    if (record->cleanedUp || !record->download->IsDone())
        return;
    // Taken beforehand, because the callback may destroy the behaviour and leave the pointer
    // unusable.
    const int32_t behaviourID = behaviour->GetInstanceID();
    record->inCallback = true;
    record->callback(behaviour, record->userData);
    Object* live = Object::FindLiveObject(behaviourID);
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (live != nullptr && manager != nullptr)
        manager->CancelCalls(live, &WWWDoneCheck, &IsSameWWWDoneRecord, record);
    // Cleared only after the cancel, whose clean-up would otherwise free the record that is read
    // next.
    record->inCallback = false;
    // Cancelled now, or from within the callback: the clean-up ran, and the record is the check's to free.
    // Otherwise (the behaviour went during the callback) the pending entry's clean-up frees it later.
    if (record->cleanedUp)
        FreeWWWDoneRecord(record);
}

void CallWhenWWWDone(WWW* download, DelayedCallback callback, Object* behaviour, void* userData,
                     DelayedCallCleanup cleanup)
{
    void* memory = ZORVA_MALLOC(kMemTempAlloc, sizeof(WWWDoneRecord));
    WWWDoneRecord* record = new (memory) WWWDoneRecord{download, callback, userData, cleanup, false, false};
    download->Retain();
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager == nullptr)
    {
        // Without a manager the callback never runs, but the reference, the user data and the
        // record are still given back.
        WWWDoneCleanup(record);
        return;
    }
    manager->ScheduleCall(&WWWDoneCheck, behaviour, 0.0f, record, -1.0f, &WWWDoneCleanup, kWWWWaitMode);
}

// Ends the behaviour's waits that carry this user data; their clean-up runs, their callback does
// not.
void CancelWWWDoneWaits(Object* behaviour, void* userData)
{
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (behaviour != nullptr && manager != nullptr)
        manager->CancelCalls(behaviour, &WWWDoneCheck, &IsWWWDoneRecordOf, userData);
}

core::string RemoveUrlCredentials(const core::string& url)
{
    const size_t scheme = url.find("://");
    if (scheme == core::string::npos)
        return url;
    const size_t start = scheme + 3;
    size_t end = url.find_first_of("/?#", start);
    if (end == core::string::npos)
        end = url.size();
    const size_t at = url.rfind('@', end == 0 ? 0 : end - 1);
    if (at == core::string::npos || at < start)
        return url;
    return url.substr(0, start) + url.substr(at + 1);
}
