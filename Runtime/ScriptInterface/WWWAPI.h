#pragma once
// The script side of downloads: ZorvaEngine.WWW holds one reference of the engine download and reads its
// response as bytes, text or headers. Request building, header parsing and text decoding live here; the
// download itself is reached through the "ZorvaEngine.WWW::" internal calls.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/ScriptInterface/WWWPostForm.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ZorvaEngine
{
class AssetBundle;
class Texture2D;

// Its only field is one reference of the engine download (null once disposed); a coroutine that yields it
// waits until the download is done.
class WWW : public ScriptWWWObject
{
    ZORVA_SCRIPT_CLASS(WWW, scripthost::ManagedObject, "ZorvaEngine", "WWW")
  public:
    void Construct(scripthost::ManagedString* url);
    void Construct(scripthost::ManagedString* url, scripthost::ManagedArray* postData,
                   const std::vector<std::pair<std::string, std::string>>& headers);
    // Posts the form's body with its header table; a null form raises NullReferenceException.
    void Construct(scripthost::ManagedString* url, WWWPostForm* form);
    void Dispose();
    void Finalize();

    bool get_isDone();
    float get_progress();
    scripthost::ManagedString* get_error();
    scripthost::ManagedArray* get_bytes();
    scripthost::ManagedString* get_responseHeadersString();
    // Raise ZorvaException while the download runs.
    WWWHeaderTable get_responseHeaders();
    scripthost::ManagedString* get_text();
    // The charset named by the response's content type, "utf-8" when none is named or it is not supported.
    std::string GetResponseTextEncoding();
    // A new texture of the downloaded picture on each call (the 8 x 8 error picture for other bytes or while
    // the download runs); null for a cached download.
    Texture2D* get_texture();
    // Null until done and when the bytes were no bundle archive.
    AssetBundle* get_assetBundle();

    // Name and value alternating; null for no table.
    static scripthost::ManagedArray* FlattenHeaders(const std::vector<std::pair<std::string, std::string>>* headers);
    static scripthost::ManagedArray* FlattenHeaders(const WWWHeaderTable* headers);
    // Upper-cased names; a later line of the same name replaces an earlier one.
    static WWWHeaderTable ParseResponseHeaders(scripthost::ManagedString* text);
    static WWW* Create(scripthost::ManagedString* url);
    // Posts the form (its data and headers); a null form makes a plain download of the URL.
    static WWW* Create(scripthost::ManagedString* url, WWWPostForm* form);
    // A download served through the bundle cache; its data are read only as an asset bundle.
    static WWW* OpenCached(scripthost::ManagedString* url, int32_t version);
    static WWW* OpenCached(scripthost::ManagedString* url, int32_t version, uint32_t crc);

    static void DeclareScriptMembers(scripthost::ClassBuilder<WWW>& c);
};

// The key under which ParseResponseHeaders stores an HTTP status line.
inline constexpr const char* kWWWStatusKey = "STATUS";

// ParseResponseHeaders on the UTF-8 text.
WWWHeaderTable ParseResponseHeaderText(const std::string& text);
// The charset a content-type value names (the text after "charset" and "=", without white space and quotes,
// up to the next ";"); false when it names none.
bool CharsetOfContentType(const std::string& contentType, std::string& charset);

// The bytes decoded from the charset to UTF-8 through the host's text encodings; false when the charset is
// unknown to them.
bool DecodeTextWithCharset(const std::string& charset, const uint8_t* data, size_t size, std::string& utf8);

void DeclareWWWClasses(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
