#pragma once
// ZorvaEngine.WWWPostForm: the fields of a form post and what a download sends for them, a header table with
// the content type and the body. With files the body is multipart form data (RFC 2388) between the form's
// boundary lines; without, the URL-encoded form layout. Scripts get a form filled in; this API neither makes
// one nor adds fields.

#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <map>
#include <string>

namespace ZorvaEngine
{
using WWWHeaderTable = std::map<std::string, std::string>;

class WWWPostForm : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(WWWPostForm, scripthost::ManagedObject, "ZorvaEngine", "WWWPostForm")
  public:
    // Lists of equal length, one entry per field: its bytes (byte[]), its name, its file name (null for a
    // plain field) and its content type (string).
    scripthost::ManagedList* formData = nullptr;
    scripthost::ManagedList* fieldNames = nullptr;
    scripthost::ManagedList* fileNames = nullptr;
    scripthost::ManagedList* types = nullptr;
    // The multipart boundary's bytes.
    scripthost::ManagedArray* boundary = nullptr;
    bool containsFiles = false;

    // One entry, "Content-Type".
    WWWHeaderTable get_headers();
    scripthost::ManagedArray* get_data();

    static void DeclareScriptMembers(scripthost::ClassBuilder<WWWPostForm>& c);
};

// How a field or file name stands in a multipart header: as it is when it is 7-bit clean and holds neither an
// encoded-word opener "=?" nor a character a quoted string cannot carry ('"', '\'); otherwise the RFC 2047
// encoded word of its UTF-8 bytes in the Q encoding.
std::string MultipartHeaderName(const std::string& utf8);
} // namespace ZorvaEngine
