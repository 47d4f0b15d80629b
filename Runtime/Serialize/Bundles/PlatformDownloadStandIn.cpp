/*
 * Gathers a download's bytes in m_Data and passes them on to the web stream as they come. File
 * reader and outside deliveries share one path: Receive for each piece, then EndTransfer once.
 * m_DataMutex guards the buffer while it grows, and the atomic counters let progress be asked from
 * another thread without that lock. Once m_Finished is set the buffer no longer changes.
 */
#include "Runtime/Serialize/Bundles/PlatformDownloadStandIn.h"

#include "Platform/Clock/Clock.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Serialize/Bundles/ZorvaWebStream.h"

#include <algorithm>

namespace
{
const SeamDeclaration kPlatformDownloadStandInSeam("PlatformDownloadStandIn", "Bundles");

constexpr const char* kFileScheme = "file://";
} // namespace

PlatformDownloadStandIn::PlatformDownloadStandIn(const core::string& address, const uint8_t* postData, int postLength,
                                                 const WWWHeaderMap& headers, bool cache, int cacheVersion,
                                                 uint32_t expectedCrc)
    : WWW(cache, cacheVersion, expectedCrc), m_Address(address), m_Headers(headers), m_StartTime(GetTimeSinceStartup())
{
    if (postData != nullptr && postLength > 0)
        m_PostData.assign(postData, postData + postLength);
    if (m_Address.compare(0, 7, kFileScheme) == 0)
    {
        // Started last, when the members are built, because the thread uses them at once.
        m_FileReader.SetName("ZorvaFileDownload");
        m_FileReader.Run(&PlatformDownloadStandIn::ReadFileEntry, this);
    }
}

// The reader thread works on this object, so it must have ended before the members go; the flag
// stops it at the next piece.
PlatformDownloadStandIn::~PlatformDownloadStandIn()
{
    m_Cancelled.store(true);
    if (m_FileReader.IsStarted())
        m_FileReader.WaitForExit(true);
}

int PlatformDownloadStandIn::ReadFileEntry(void* download)
{
    static_cast<PlatformDownloadStandIn*>(download)->ReadFile();
    return 0;
}

void PlatformDownloadStandIn::ReadFile()
{
    const core::string path = m_Address.substr(7);
    File file;
    if (!file.Open(path, kReadPermission, kFileOpenSilent))
    {
        EndTransfer("Couldn't open file " + path);
        return;
    }
    const int64_t length = file.GetFileLength();
    // An empty file stores 0, skips the loop and ends without an error.
    m_ExpectedSize.store(length > 0 ? size_t(length) : 0);
    std::vector<uint8_t> piece(kFilePieceSize);
    int64_t position = 0;
    while (!m_Cancelled.load() && !m_FileReader.IsQuitSignaled() && position < length)
    {
        // A file of 150,000 bytes comes in pieces of 65,536, 65,536 and 18,928.
        const int count = int(std::min<int64_t>(int64_t(piece.size()), length - position));
        const int read = file.Read(piece.data(), count);
        if (read <= 0)
            break;
        position += read;
        Receive(piece.data(), size_t(read));
    }
    file.Close();
    // Stopping short is an error unless the download was cancelled.
    EndTransfer(position < length && !m_Cancelled.load() ? "Couldn't read file " + path : core::string());
}

void PlatformDownloadStandIn::Receive(const uint8_t* bytes, size_t length)
{
    if (length == 0 || m_Finished.load())
        return;
    {
        Mutex::AutoLock lock(m_DataMutex);
        m_Data.insert(m_Data.end(), bytes, bytes + length);
        m_Received.store(m_Data.size());
    }
    // The lock is let go first, since FeedWebStream takes the same mutex through LockPartialData.
    FeedWebStream(false);
}

// Only the first call counts. The error and the last feed come before m_Finished, so whoever sees
// the transfer finished also finds its error and all its bytes.
void PlatformDownloadStandIn::EndTransfer(const core::string& error)
{
    if (m_Finished.load())
        return;
    if (!error.empty())
        SetError(error);
    FeedWebStream(true);
    m_Finished.store(true, std::memory_order_release);
}

const uint8_t* PlatformDownloadStandIn::GetData()
{
    return m_Finished.load(std::memory_order_acquire) && !m_Data.empty() ? m_Data.data() : nullptr;
}

// The pointer holds only under LockPartialData: the next piece may move the buffer.
const uint8_t* PlatformDownloadStandIn::GetPartialData()
{
    return m_Data.empty() ? nullptr : m_Data.data();
}

size_t PlatformDownloadStandIn::GetSize()
{
    return m_Finished.load(std::memory_order_acquire) ? m_Data.size() : 0;
}

size_t PlatformDownloadStandIn::GetPartialSize()
{
    return m_Data.size();
}

double PlatformDownloadStandIn::GetEta()
{
    // Without an announced size the archive header's file size serves, once it is parsed.
    size_t expected = m_ExpectedSize.load();
    if (expected == 0)
        expected = GetWebArchiveFileSize();
    return CalculateDownloadEta(m_Received.load(), expected, m_StartTime);
}

float PlatformDownloadStandIn::GetProgress()
{
    if (m_Finished.load(std::memory_order_acquire))
        return 1.0f;
    size_t expected = m_ExpectedSize.load();
    if (expected == 0)
        expected = GetWebArchiveFileSize();
    if (expected == 0)
        return 0.0f;
    return std::min(1.0f, float(double(m_Received.load()) / double(expected)));
}

void PlatformDownloadStandIn::Cancel()
{
    m_Cancelled.store(true);
    if (m_FileReader.IsStarted())
        m_FileReader.WaitForExit(true);
    // Does nothing when the reader has already ended the transfer itself.
    EndTransfer();
}

// Without a web stream this returns at once, so a caller that needs the end must loop on IsDone.
void PlatformDownloadStandIn::FinishWebStream()
{
    if (ZorvaWebStream* stream = GetWebStream())
        stream->WaitAndUpdate();
}
