#include "Runtime/ScriptInterface/WWWPostForm.h"

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/WWWUrlCodec.h"

#include <algorithm>

namespace ZorvaEngine
{
namespace
{
constexpr const char* kContentTypeHeader = "Content-Type";
constexpr const char* kCrLf = "\r\n";
// The text encoding names are written in: the host's strings are Unicode, sent as UTF-8.
constexpr const char* kNameCharset = "utf-8";
constexpr size_t kInitialBodyCapacity = 1024;

int32_t CountOf(const scripthost::ManagedList* list)
{
    return list != nullptr && list->_items != nullptr ? std::min(list->_size, list->_items->GetLength()) : 0;
}

scripthost::ManagedObject* EntryOf(const scripthost::ManagedList* list, int32_t index)
{
    if (index >= CountOf(list))
        return nullptr;
    return const_cast<scripthost::ManagedArray*>(list->_items)->At<scripthost::ManagedObject*>(index);
}

// A string entry; has is false for a null one.
std::string TextOf(const scripthost::ManagedList* list, int32_t index, bool* has = nullptr)
{
    auto* text = dynamic_cast<scripthost::ManagedString*>(EntryOf(list, index));
    if (has != nullptr)
        *has = text != nullptr;
    return text != nullptr ? scripthost::StringToUtf8(text) : std::string();
}

std::string BytesOf(const scripthost::ManagedList* list, int32_t index)
{
    return BytesOfArray(dynamic_cast<scripthost::ManagedArray*>(EntryOf(list, index)));
}
} // namespace

std::string MultipartHeaderName(const std::string& utf8)
{
    bool plain = utf8.find("=?") == std::string::npos;
    for (char c : utf8)
    {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x20 || byte > 0x7E || c == '"' || c == '\\')
            plain = false;
    }
    if (plain)
        return utf8;
    return std::string("=?") + kNameCharset + "?Q?" + WWWUrlCodec::QPEncode(utf8) + "?=";
}

WWWHeaderTable WWWPostForm::get_headers()
{
    WWWHeaderTable table;
    if (containsFiles)
        table[kContentTypeHeader] = "multipart/form-data; boundary=\"" + BytesOfArray(boundary) + "\"";
    else
        table[kContentTypeHeader] = "application/x-www-form-urlencoded";
    return table;
}

scripthost::ManagedArray* WWWPostForm::get_data()
{
    const int32_t count = CountOf(formData);
    std::string body;
    if (containsFiles)
    {
        body.reserve(kInitialBodyCapacity);
        const std::string delimiter = "--" + BytesOfArray(boundary);
        for (int32_t i = 0; i < count; ++i)
        {
            body += delimiter + kCrLf;
            bool hasType = false;
            const std::string type = TextOf(types, i, &hasType);
            if (hasType)
                body += std::string(kContentTypeHeader) + ": " + type + kCrLf;
            body += "Content-disposition: form-data; name=\"" + MultipartHeaderName(TextOf(fieldNames, i)) + "\"";
            bool hasFile = false;
            const std::string fileName = TextOf(fileNames, i, &hasFile);
            if (hasFile)
                body += "; filename=\"" + MultipartHeaderName(fileName) + "\"";
            body += kCrLf;
            body += kCrLf;
            body += BytesOf(formData, i);
            body += kCrLf;
        }
        body += delimiter + "--" + kCrLf;
    }
    else
    {
        for (int32_t i = 0; i < count; ++i)
        {
            if (i > 0)
                body += '&';
            body += WWWUrlCodec::URLEncode(TextOf(fieldNames, i));
            body += '=';
            body += WWWUrlCodec::URLEncode(BytesOf(formData, i));
        }
    }
    return NewByteArrayOf(body);
}

void WWWPostForm::DeclareScriptMembers(scripthost::ClassBuilder<WWWPostForm>& c)
{
    c.Field<&WWWPostForm::formData>("formData", scripthost::kFieldPrivate)
        .Field<&WWWPostForm::fieldNames>("fieldNames", scripthost::kFieldPrivate)
        .Field<&WWWPostForm::fileNames>("fileNames", scripthost::kFieldPrivate)
        .Field<&WWWPostForm::types>("types", scripthost::kFieldPrivate)
        .Field<&WWWPostForm::boundary>("boundary", scripthost::kFieldPrivate)
        .Field<&WWWPostForm::containsFiles>("containsFiles", scripthost::kFieldPrivate)
        .Method<&WWWPostForm::get_data>("get_data");
}
} // namespace ZorvaEngine
