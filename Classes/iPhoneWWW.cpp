/*
 * Starts one connection per object and turns its events into the state that the WWW getters read.
 * The constructor hands the object to a POST or GET delegate; after that the WWWReport functions
 * record headers, expected length, error and completion, and pass progress on to the web stream.
 * Received bytes are not kept here: data and size are asked of the delegate on each call. Finish,
 * failure and status error all set m_Done, which settles progress, cancelling and waiting.
 */
#include "Classes/iPhoneWWW.h"

#include "Classes/WWWConnection.h"
#include "Platform/Clock/Clock.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Serialize/Bundles/ZorvaWebStream.h"

#include <algorithm>

iPhoneWWW::iPhoneWWW(const core::string& url, const uint8_t* body, int length, const WWWHeaderMap& headers, bool cache,
                     int cacheVersion, uint32_t expectedCrc)
    : WWW(cache, cacheVersion, expectedCrc), m_StartTime(GetTimeSinceStartup())
{
    const net::HeaderList fields = ShellHeadersToDictionary(headers);
    // A null body or a length of 0 or less goes out as a GET, so an empty body never makes a POST.
    if (body != nullptr && length > 0)
        m_Delegate = WWWConnectionStartPost(this, fields, url.c_str(), body, length);
    else
        m_Delegate = WWWConnectionStartGet(this, fields, url.c_str());
}

iPhoneWWW::~iPhoneWWW()
{
    WWWConnectionDestroy(m_Delegate);
}

const uint8_t* iPhoneWWW::GetData()
{
    return WWWConnectionGetBytes(m_Delegate);
}

size_t iPhoneWWW::GetSize()
{
    return size_t(WWWConnectionGetLength(m_Delegate));
}

void iPhoneWWW::Cancel()
{
    // A finished download has nothing left to abort. This call does not set m_Done itself.
    if (!m_Done)
        WWWConnectionAbort(m_Delegate);
}

float iPhoneWWW::GetProgress()
{
    if (m_Done)
        return 1.0f;
    // Stays at 0 until a response brings a length, which also avoids dividing by zero. With 256 of
    // 1024 bytes received the result is 0.25.
    if (m_ExpectedLength == 0)
        return 0.0f;
    return float(WWWConnectionGetLength(m_Delegate)) / float(m_ExpectedLength);
}

core::string iPhoneWWW::GetUrl()
{
    const std::string url = WWWConnectionGetURL(m_Delegate);
    return core::string(url.begin(), url.end());
}

void iPhoneWWW::FinishWebStream()
{
    // A caller that blocks on the main thread keeps the connections moving (their time-outs end every wait).
    // The archive stream is waited for once its last bytes are in.
    if (!m_Done)
    {
        // Each call pumps once and returns even if the transfer is still running, so a caller that
        // must wait has to call again until m_Done is set.
        net::PumpURLConnections(0.01);
        return;
    }
    if (ZorvaWebStream* stream = GetWebStream())
        stream->WaitAndUpdate();
}

void WWWReportStatusError(iPhoneWWW* www, int status, const char* reason)
{
    const std::string text = std::to_string(status) + ": " + (reason != nullptr ? reason : "");
    www->m_Error.assign(text.begin(), text.end());
    www->m_Done = true;
}

void WWWReportResponse(iPhoneWWW* www, int, int expectedLength, const std::string* headers)
{
    www->m_ResponseReceived = true;
    www->m_ExpectedLength = expectedLength;
    if (headers != nullptr)
        www->m_ResponseHeaders.assign(headers->begin(), headers->end());
}

void WWWReportData(iPhoneWWW* www, int received, int expectedLength)
{
    // Negative counts become 0 before the cast, since -1 as uint64_t would be
    // 18446744073709551615.
    www->m_EstimatedTimeLeft =
        CalculateDownloadEta(uint64_t(std::max(received, 0)), uint64_t(std::max(expectedLength, 0)), www->m_StartTime);
    www->FeedWebStream(false);
}

void WWWReportFailure(iPhoneWWW* www, const std::string& error)
{
    // The done flag and the error are stored before the final feed, so code reached from it
    // already sees the failed state.
    www->m_Done = true;
    www->m_Error.assign(error.begin(), error.end());
    www->FeedWebStream(true);
}

void WWWReportFinished(iPhoneWWW* www)
{
    www->m_Done = true;
    www->FeedWebStream(true);
}

void WWWReportUploadProgress(iPhoneWWW* www, int64_t written, int64_t total)
{
    // A body of 0 bytes has no progress to show (rather than 0 / 0).
    const uint32_t bytesWritten = uint32_t(written);
    const uint32_t bytesTotal = uint32_t(total);
    www->m_UploadProgress = bytesTotal == 0 ? 0.0 : double(float(bytesWritten) / float(bytesTotal));
}

net::HeaderList ShellHeadersToDictionary(const WWWHeaderMap& headers)
{
    net::HeaderList fields;
    fields.reserve(headers.size());
    for (const auto& [name, value] : headers)
        fields.emplace_back(std::string(name.begin(), name.end()), std::string(value.begin(), value.end()));
    return fields;
}

WWW* CreateiPhoneWWW(const core::string& url, const uint8_t* body, int length, const WWWHeaderMap& headers, bool cache,
                     int cacheVersion, uint32_t expectedCrc)
{
    void* memory = ZORVA_MALLOC(kMemFile, sizeof(iPhoneWWW));
    // Built by placement new in kMemFile memory, so ending it takes a destructor call and a
    // release through the matching allocator.
    return new (memory) iPhoneWWW(url, body, length, headers, cache, cacheVersion, expectedCrc);
}
