// Feeds arbitrary bytes to what reads a download's response on the script side: the response-header text (as
// the platform joins a server's header lines), the charset of every content type found there, the body decoded
// with it, and the URL codec (decoding arbitrary text, and decoding what encoding made, which must give the
// bytes back).

#include "Runtime/ScriptInterface/WWWAPI.h"
#include "Runtime/ScriptInterface/WWWPostForm.h"
#include "Runtime/ScriptInterface/WWWUrlCodec.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ZorvaEngine::WWWHeaderTable headers = ZorvaEngine::ParseResponseHeaderText(text);
    for (const auto& [name, value] : headers)
    {
        // Names are stored upper-cased and never hold a line break.
        if (name.find_first_of("\r\n") != std::string::npos)
            abort();
        std::string charset;
        if (ZorvaEngine::CharsetOfContentType(value, charset))
        {
            std::string decoded;
            ZorvaEngine::DecodeTextWithCharset(charset, data, size, decoded);
        }
    }
    ZorvaEngine::WWWUrlCodec::URLDecode(text);
    if (ZorvaEngine::WWWUrlCodec::URLDecode(ZorvaEngine::WWWUrlCodec::URLEncode(text)) != text)
        abort();
    const std::string name = ZorvaEngine::MultipartHeaderName(text);
    for (char c : name)
        if (static_cast<uint8_t>(c) < 0x20 || static_cast<uint8_t>(c) > 0x7E || c == '"')
            abort();
    return 0;
}
