#pragma once
// A platform download whose bytes, headers and end a test sets, and a factory that makes it and keeps the last
// one: tests see the request the engine asked for (address, body, headers) without any network.

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Serialize/Bundles/WWW.h"

#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace downloadtest
{
// A download whose bytes, headers and end a test sets.
class ScriptedDownload final : public ::WWW
{
  public:
    ScriptedDownload(const core::string& address, const uint8_t* postData, int postLength, const WWWHeaderMap& headers,
                     bool cache, int cacheVersion, uint32_t crc)
        : ::WWW(cache, cacheVersion, crc), address(address), postLength(postLength), headers(headers)
    {
        if (postData != nullptr && postLength > 0)
            post.assign(postData, postData + postLength);
    }
    const uint8_t* GetData() override { return data.data(); }
    const uint8_t* GetPartialData() override { return data.data(); }
    size_t GetSize() override { return data.size(); }
    size_t GetPartialSize() override { return data.size(); }
    double GetEta() override { return 0.0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override { ++cancels; }
    float GetProgress() override { return done ? 1.0f : 0.25f; }
    float GetUploadProgress() override { return 1.0f; }
    core::string GetUrl() override { return address; }
    bool IsDownloadFinished() override { return done; }
    void FinishWebStream() override {}
    int GetType() override { return GetCacheFlag() ? kWWWTypeCached : kWWWTypeDirect; }
    bool IsTransferDone() override { return done; }

    void Finish(const std::string& bytes, const std::string& responseHeaders = {})
    {
        data.assign(bytes.begin(), bytes.end());
        SetResponseHeaderText(responseHeaders.c_str());
        done = true;
    }

    core::string address;
    int postLength;
    WWWHeaderMap headers;
    std::vector<uint8_t> post;
    std::vector<uint8_t> data;
    bool done = false;
    int cancels = 0;
};

// The download the factory made last.
inline ScriptedDownload* g_Last = nullptr;

inline WWW* MakeScriptedDownload(const core::string& address, const uint8_t* postData, int postLength,
                                 const WWWHeaderMap& headers, bool cache, int cacheVersion, uint32_t crc)
{
    // Allocated the way the platform's downloads are: the last release frees it with the file label.
    void* memory = ZORVA_MALLOC(kMemFile, sizeof(ScriptedDownload));
    g_Last = new (memory) ScriptedDownload(address, postData, postLength, headers, cache, cacheVersion, crc);
    return g_Last;
}
} // namespace downloadtest
