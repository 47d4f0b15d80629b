// The script side of ZorvaEngine.WWW: request set-up, the response-header table, the response's text
// encoding and the text decoded with it. Float results go through the host's float wrapper.

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/ScriptInterface/WWWAPI.h"
#include "Runtime/ScriptInterface/WWWUrlCodec.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iconv.h>

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;
using Str = ScriptingStringPtr;
using Arr = ScriptingArrayPtr;

#define ZORVA_WWW_CALL(name) "ZorvaEngine.WWW::" name
const InternalCallSite<void(Ref, Str, Arr, Arr)> s_InitWWW(ZORVA_WWW_CALL("InitWWW"));
const InternalCallSite<void(Ref, Str, int32_t, uint32_t)> s_ConstructCached(ZORVA_WWW_CALL(".ctor"));
const InternalCallSite<void(Ref, bool)> s_DestroyWWW(ZORVA_WWW_CALL("DestroyWWW"));
const InternalCallSite<bool(Ref)> s_GetIsDone(ZORVA_WWW_CALL("get_isDone"));
const InternalCallSite<float(Ref)> s_GetProgress(ZORVA_WWW_CALL("get_progress"));
const InternalCallSite<Str(Ref)> s_GetError(ZORVA_WWW_CALL("get_error"));
const InternalCallSite<Arr(Ref)> s_GetBytes(ZORVA_WWW_CALL("get_bytes"));
const InternalCallSite<Str(Ref)> s_GetResponseHeadersString(ZORVA_WWW_CALL("get_responseHeadersString"));
const InternalCallSite<Ref(Ref, bool)> s_GetTexture(ZORVA_WWW_CALL("GetTexture"));
const InternalCallSite<Ref(Ref)> s_GetAssetBundle(ZORVA_WWW_CALL("get_assetBundle"));
#undef ZORVA_WWW_CALL

constexpr const char* kNotFinishedMessage = "WWW is not finished downloading yet";
constexpr const char* kCharsetName = "charset";

std::string Trim(std::string text, const char* characters)
{
    size_t first = text.find_first_not_of(characters);
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
} // namespace

WWW* WWW::Create(scripthost::ManagedString* url)
{
    WWW* object = static_cast<WWW*>(scripthost::Heap::NewObject(&scripthost::ClassOf<WWW>()));
    object->Construct(url);
    return object;
}

WWW* WWW::Create(scripthost::ManagedString* url, WWWPostForm* form)
{
    if (form == nullptr)
        return Create(url);
    WWW* object = static_cast<WWW*>(scripthost::Heap::NewObject(&scripthost::ClassOf<WWW>()));
    object->Construct(url, form);
    return object;
}

WWW* WWW::OpenCached(scripthost::ManagedString* url, int32_t version)
{
    return OpenCached(url, version, 0);
}

WWW* WWW::OpenCached(scripthost::ManagedString* url, int32_t version, uint32_t crc)
{
    WWW* object = static_cast<WWW*>(scripthost::Heap::NewObject(&scripthost::ClassOf<WWW>()));
    s_ConstructCached(object, url, version, crc);
    return object;
}

void WWW::Construct(scripthost::ManagedString* url)
{
    s_InitWWW(this, url, nullptr, nullptr);
}

void WWW::Construct(scripthost::ManagedString* url, scripthost::ManagedArray* postData,
                    const std::vector<std::pair<std::string, std::string>>& headers)
{
    s_InitWWW(this, url, postData, FlattenHeaders(&headers));
}

void WWW::Construct(scripthost::ManagedString* url, WWWPostForm* form)
{
    if (form == nullptr)
        scripthost::RaiseNew<scripthost::NullReferenceException>("");
    const WWWHeaderTable headers = form->get_headers();
    s_InitWWW(this, url, form->get_data(), FlattenHeaders(&headers));
}

void WWW::Dispose()
{
    s_DestroyWWW(this, true);
}

void WWW::Finalize()
{
    // The collector's pass must not raise: a disposed object has nothing left to release.
    if (m_Ptr != nullptr)
        s_DestroyWWW(this, false);
}

bool WWW::get_isDone()
{
    return s_GetIsDone(this);
}

float WWW::get_progress()
{
    return scripthost::InvokeFloatInternalCall(s_GetProgress, static_cast<Ref>(this));
}

scripthost::ManagedString* WWW::get_error()
{
    return s_GetError(this);
}

scripthost::ManagedArray* WWW::get_bytes()
{
    return s_GetBytes(this);
}

scripthost::ManagedString* WWW::get_responseHeadersString()
{
    return s_GetResponseHeadersString(this);
}

WWWHeaderTable WWW::get_responseHeaders()
{
    if (!get_isDone())
        scripthost::RaiseNew<ZorvaException>(kNotFinishedMessage);
    return ParseResponseHeaders(get_responseHeadersString());
}

std::string WWW::GetResponseTextEncoding()
{
    WWWHeaderTable headers = get_responseHeaders();
    auto contentType = headers.find("CONTENT-TYPE");
    std::string charset;
    if (contentType != headers.end() && CharsetOfContentType(contentType->second, charset))
    {
        // An empty name would select the host's locale in iconv: it names no charset.
        std::string probe;
        if (!charset.empty() && DecodeTextWithCharset(charset, nullptr, 0, probe))
            return charset;
        LogString(("Unsupported encoding: '" + charset + "'").c_str());
    }
    return "utf-8";
}

Texture2D* WWW::get_texture()
{
    return dynamic_cast<Texture2D*>(s_GetTexture(this, false));
}

AssetBundle* WWW::get_assetBundle()
{
    return dynamic_cast<AssetBundle*>(s_GetAssetBundle(this));
}

bool CharsetOfContentType(const std::string& value, std::string& charset)
{
    std::string lower = value;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const size_t name = lower.find(kCharsetName);
    if (name == std::string::npos)
        return false;
    const size_t equals = value.find('=', name + std::char_traits<char>::length(kCharsetName));
    if (equals == std::string::npos)
        return false;
    // Cut at the next parameter first, so that a quoted name followed by one loses both quotes.
    charset = value.substr(equals + 1);
    charset = charset.substr(0, charset.find(';'));
    charset = Trim(charset, " \t\r\n");
    charset = Trim(charset, "'\"");
    charset = Trim(charset, " \t\r\n");
    return true;
}

scripthost::ManagedString* WWW::get_text()
{
    if (!get_isDone())
        scripthost::RaiseNew<ZorvaException>(kNotFinishedMessage);
    scripthost::ManagedArray* bytes = get_bytes();
    std::string charset = GetResponseTextEncoding();
    const uint8_t* data = bytes != nullptr ? static_cast<const uint8_t*>(bytes->GetData()) : nullptr;
    size_t size = bytes != nullptr ? static_cast<size_t>(bytes->GetLength()) : 0;
    std::string utf8;
    if (!DecodeTextWithCharset(charset, data, size, utf8))
        utf8.assign(reinterpret_cast<const char*>(data), size);
    return scripthost::NewStringFromUtf8(utf8);
}

scripthost::ManagedArray* WWW::FlattenHeaders(const std::vector<std::pair<std::string, std::string>>* headers)
{
    if (headers == nullptr)
        return nullptr;
    scripthost::ManagedArray* flat = scripthost::NewArray(&scripthost::ClassOf<scripthost::ManagedString>(),
                                                          static_cast<int32_t>(headers->size() * 2));
    int32_t index = 0;
    for (const auto& [name, value] : *headers)
    {
        flat->At<scripthost::ManagedString*>(index++) = scripthost::NewStringFromUtf8(name);
        flat->At<scripthost::ManagedString*>(index++) = scripthost::NewStringFromUtf8(value);
    }
    return flat;
}

scripthost::ManagedArray* WWW::FlattenHeaders(const WWWHeaderTable* headers)
{
    if (headers == nullptr)
        return nullptr;
    const std::vector<std::pair<std::string, std::string>> entries(headers->begin(), headers->end());
    return FlattenHeaders(&entries);
}

WWWHeaderTable WWW::ParseResponseHeaders(scripthost::ManagedString* text)
{
    if (text == nullptr)
        scripthost::RaiseNew<scripthost::ArgumentNullException>("Value cannot be null.");
    return ParseResponseHeaderText(scripthost::StringToUtf8(text));
}

WWWHeaderTable ParseResponseHeaderText(const std::string& all)
{
    WWWHeaderTable table;
    bool first = true;
    size_t start = 0;
    while (start <= all.size())
    {
        size_t end = all.find_first_of("\r\n", start);
        std::string line = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos)
            start = all.size() + 1;
        else
            start = (all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n') ? end + 2 : end + 1;
        if (line.empty())
            continue;
        if (first)
        {
            first = false;
            if (line.rfind("HTTP", 0) == 0)
            {
                table[kWWWStatusKey] = line;
                continue;
            }
        }
        size_t separator = line.find(": ");
        if (separator == std::string::npos)
            continue;
        table[Upper(line.substr(0, separator))] = line.substr(separator + 2);
    }
    return table;
}

bool DecodeTextWithCharset(const std::string& charset, const uint8_t* data, size_t size, std::string& utf8)
{
    iconv_t converter = iconv_open("UTF-8", charset.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    utf8.clear();
    char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(data));
    size_t inLeft = size;
    char buffer[1024];
    while (inLeft > 0)
    {
        char* out = buffer;
        size_t outLeft = sizeof(buffer);
        size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        utf8.append(buffer, static_cast<size_t>(out - buffer));
        if (result == static_cast<size_t>(-1) && errno != E2BIG)
        {
            // An invalid or cut-off sequence: the replacement character, then the byte after it.
            utf8.append("\xEF\xBF\xBD");
            ++in;
            --inLeft;
        }
    }
    iconv_close(converter);
    return true;
}

void WWW::DeclareScriptMembers(scripthost::ClassBuilder<WWW>& c)
{
    // The download pointer is engine data, not a script field.
    c.Method<static_cast<void (WWW::*)(scripthost::ManagedString*)>(&WWW::Construct)>(".ctor")
        .Method<static_cast<void (WWW::*)(scripthost::ManagedString*, WWWPostForm*)>(&WWW::Construct)>(".ctor")
        .Finalizer<&WWW::Finalize>()
        .Method<&WWW::Dispose>("Dispose")
        .Method<&WWW::get_isDone>("get_isDone")
        .Method<&WWW::get_progress>("get_progress")
        .Method<&WWW::get_error>("get_error")
        .Method<&WWW::get_bytes>("get_bytes")
        .Method<&WWW::get_text>("get_text")
        .Method<&WWW::get_texture>("get_texture")
        .Method<&WWW::get_assetBundle>("get_assetBundle")
        .Method<static_cast<WWW* (*)(scripthost::ManagedString*, int32_t)>(&WWW::OpenCached)>("OpenCached")
        .Method<static_cast<WWW* (*)(scripthost::ManagedString*, int32_t, uint32_t)>(&WWW::OpenCached)>("OpenCached");
}

void DeclareWWWClasses(scripthost::ModuleBuilder& m)
{
    m.Class<WWW>();
    m.Class<WWWPostForm>();
    auto codec =
        m.Declaration<WWWUrlCodec>("ZorvaEngine", "WWWUrlCodec", &scripthost::ClassOf<scripthost::ManagedObject>(),
                                   scripthost::kClassAbstract | scripthost::kClassSealed);
    WWWUrlCodec::DeclareScriptMembers(codec);
}
} // namespace ZorvaEngine
