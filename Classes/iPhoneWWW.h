/*
 * Declares a download that callers poll while connection events fill it in. The constructor starts
 * the request, the WWWReport friends write the private fields as events arrive, and the getters
 * combine those fields with what the delegate holds. m_Done is the switch between the running and
 * the finished answers, so an event that ends the transfer has to set it.
 */
#pragma once
// iPhoneWWW: the platform download, one request through the shell's connection delegate. WWW::Create makes
// it once the shell is wired. Main thread: the delegate's events arrive from the main run loop.

#include "Platform/Network/URLConnection.h"
#include "Runtime/Serialize/Bundles/WWW.h"

#include <string>

class ZorvaWWWConnectionDelegate;

class iPhoneWWW final : public WWW
{
  public:
    iPhoneWWW(const core::string& url, const uint8_t* body, int length, const WWWHeaderMap& headers, bool cache,
              int cacheVersion, uint32_t expectedCrc);
    ~iPhoneWWW() override;

    const uint8_t* GetData() override;
    // Partial and complete data come from the same delegate buffer; before m_Done this is simply
    // what has arrived so far.
    const uint8_t* GetPartialData() override { return GetData(); }
    size_t GetSize() override;
    size_t GetPartialSize() override { return GetSize(); }
    // The estimate is refreshed only when data arrives, so a finished download answers 0 rather
    // than the last stored value.
    double GetEta() override { return m_Done ? 0.0 : m_EstimatedTimeLeft; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override;
    float GetProgress() override;
    // A response counts as a fully sent body: if the last report was 0.25, this still jumps to 1
    // when the response comes. It also brings a GET, which has no body, to 1.
    float GetUploadProgress() override { return m_ResponseReceived ? 1.0f : float(m_UploadProgress); }
    core::string GetError() override { return m_Error; }
    core::string GetUrl() override;
    core::string GetResponseHeaders() override { return m_ResponseHeaders; }
    bool IsDownloadFinished() override { return m_Done; }
    void FinishWebStream() override;
    int GetType() override { return kWWWTypeDirect; }
    bool IsTransferDone() override { return m_Done; }

    ZorvaWWWConnectionDelegate* GetConnectionDelegate() const { return m_Delegate; }
    bool HasReceivedResponse() const { return m_ResponseReceived; }
    int GetExpectedLength() const { return m_ExpectedLength; }

  private:
    // These functions are friends because they write the private state directly; the class offers
    // no public setters.
    friend void WWWReportStatusError(iPhoneWWW*, int, const char*);
    friend void WWWReportResponse(iPhoneWWW*, int, int, const std::string*);
    friend void WWWReportData(iPhoneWWW*, int, int);
    friend void WWWReportFailure(iPhoneWWW*, const std::string&);
    friend void WWWReportFinished(iPhoneWWW*);
    friend void WWWReportUploadProgress(iPhoneWWW*, int64_t, int64_t);

    // Set by the constructor and passed to WWWConnectionDestroy by the destructor, so the object
    // holds it for its whole life.
    ZorvaWWWConnectionDelegate* m_Delegate = nullptr;
    core::string m_ResponseHeaders;
    core::string m_Error;
    double m_StartTime = 0.0;
    double m_EstimatedTimeLeft = 0.0;
    double m_UploadProgress = 0.0;
    // 0 until a response is reported, which GetProgress treats as length not known yet.
    int m_ExpectedLength = 0;
    // Set on success, failure and status error alike, so m_Error has to be read to tell them
    // apart.
    bool m_Done = false;
    bool m_ResponseReceived = false;
};

// The engine side of the delegate's events.
void WWWReportStatusError(iPhoneWWW* www, int status, const char* reason);
void WWWReportResponse(iPhoneWWW* www, int status, int expectedLength, const std::string* headers);
void WWWReportData(iPhoneWWW* www, int received, int expectedLength);
void WWWReportFailure(iPhoneWWW* www, const std::string& error);
void WWWReportFinished(iPhoneWWW* www);
void WWWReportUploadProgress(iPhoneWWW* www, int64_t written, int64_t total);

// The header map as the request's header fields (in the map's order).
net::HeaderList ShellHeadersToDictionary(const WWWHeaderMap& headers);

// WWW::Create's factory for this platform.
WWW* CreateiPhoneWWW(const core::string& url, const uint8_t* body, int length, const WWWHeaderMap& headers, bool cache,
                     int cacheVersion, uint32_t expectedCrc);
