// A 20 MB download from a loopback HTTP server through iPhoneWWW (the URL-connection layer pumped as the
// main run loop does), against curl's easy interface fetching the same URL (the baseline). The goal: the
// platform download takes at most 1.2 times the baseline's wall time.

#include "Classes/iPhoneWWW.h"
#include "Platform/Network/URLConnection.h"
#include "Tests/Support/LoopbackHTTPServer.h"

#include <benchmark/benchmark.h>

#include <curl/curl.h>
#include <string>
#include <vector>

namespace
{
// Two benchmarks fetch the same 20,971,520-byte body into memory and check its length. Both get
// their URL from Server() before the timed loop, so building the answer and starting the server
// are not timed. The curl side collects the body through AppendBytes; the other side pumps the
// connections until its download reports that it is done.
constexpr size_t kDownloadBytes = 20u * 1024u * 1024u;

LoopbackHTTPServer& Server()
{
    // Declared before s_Server, so it is destroyed after the server whose handler reads it. The
    // handler returns a copy, a cost both benchmarks bear on every request.
    static const std::string s_Answer = LoopbackHTTPServer::Answer(200, "OK", "", std::string(kDownloadBytes, 'z'));
    static LoopbackHTTPServer s_Server([](const LoopbackRequest&, size_t) { return s_Answer; });
    return s_Server;
}

size_t AppendBytes(char* bytes, size_t size, size_t count, void* data)
{
    auto* buffer = static_cast<std::vector<char>*>(data);
    buffer->insert(buffer->end(), bytes, bytes + size * count);
    // curl aborts the transfer if the callback returns any count other than the bytes it was
    // given.
    return size * count;
}

void BM_CurlEasyDownload(benchmark::State& state)
{
    const std::string url = Server().Url("/big");
    for (auto _ : state)
    {
        std::vector<char> buffer;
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBytes);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &buffer);
        const CURLcode result = curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        // An HTTP error status still gives CURLE_OK here, so the size is compared as well.
        if (result != CURLE_OK || buffer.size() != kDownloadBytes)
            state.SkipWithError("the loopback download failed");
        benchmark::DoNotOptimize(buffer.data());
    }
    // The product needs 64 bits: 103 iterations already exceed the signed 32-bit maximum.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDownloadBytes));
}

void BM_iPhoneWWWDownload(benchmark::State& state)
{
    const std::string url = Server().Url("/big");
    for (auto _ : state)
    {
        WWW* download = CreateiPhoneWWW(url.c_str(), nullptr, -1, WWWHeaderMap(), false, 0, 0);
        while (!download->IsDone())
            net::PumpURLConnections(0.01);
        if (!download->GetError().empty() || download->GetSize() != kDownloadBytes)
            state.SkipWithError("the loopback download failed");
        benchmark::DoNotOptimize(download->GetData());
        download->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDownloadBytes));
}
} // namespace

BENCHMARK(BM_CurlEasyDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_iPhoneWWWDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
