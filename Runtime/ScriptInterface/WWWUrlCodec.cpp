#include "Runtime/ScriptInterface/WWWUrlCodec.h"

#include <cstring>

namespace ZorvaEngine
{
namespace
{
constexpr char kLowerHex[] = "0123456789abcdef";
constexpr char kUpperHex[] = "0123456789ABCDEF";

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsQPlain(uint8_t byte)
{
    return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           byte == '!' || byte == '*' || byte == '+' || byte == '-' || byte == '/';
}

scripthost::ManagedArray* Converted(scripthost::ManagedArray* bytes, std::string (*convert)(std::string_view))
{
    if (bytes == nullptr)
        return nullptr;
    return NewByteArrayOf(convert(BytesOfArray(bytes)));
}
} // namespace

bool WWWUrlCodec::IsURLReserved(uint8_t byte)
{
    return byte < 0x20 || byte > 0x7E || kURLReservedCharacters.find(static_cast<char>(byte)) != std::string_view::npos;
}

std::string WWWUrlCodec::URLEncode(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes)
    {
        const auto byte = static_cast<uint8_t>(c);
        if (byte == ' ')
            out += '+';
        else if (IsURLReserved(byte))
        {
            out += '%';
            out += kLowerHex[byte >> 4];
            out += kLowerHex[byte & 15];
        }
        else
            out += c;
    }
    return out;
}

std::string WWWUrlCodec::URLDecode(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        const char c = bytes[i];
        if (c == '+')
            out += ' ';
        else if (c == '%' && i + 2 < bytes.size() && HexValue(bytes[i + 1]) >= 0 && HexValue(bytes[i + 2]) >= 0)
        {
            out += static_cast<char>(HexValue(bytes[i + 1]) * 16 + HexValue(bytes[i + 2]));
            i += 2;
        }
        else
            out += c;
    }
    return out;
}

std::string WWWUrlCodec::QPEncode(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes)
    {
        const auto byte = static_cast<uint8_t>(c);
        if (byte == ' ')
            out += '_';
        else if (IsQPlain(byte))
            out += c;
        else
        {
            out += '=';
            out += kUpperHex[byte >> 4];
            out += kUpperHex[byte & 15];
        }
    }
    return out;
}

scripthost::ManagedArray* WWWUrlCodec::URLEncode(scripthost::ManagedArray* bytes)
{
    return Converted(bytes, &WWWUrlCodec::URLEncode);
}

scripthost::ManagedArray* WWWUrlCodec::URLDecode(scripthost::ManagedArray* bytes)
{
    return Converted(bytes, &WWWUrlCodec::URLDecode);
}

scripthost::ManagedArray* WWWUrlCodec::QPEncode(scripthost::ManagedArray* bytes)
{
    return Converted(bytes, &WWWUrlCodec::QPEncode);
}

std::string BytesOfArray(const scripthost::ManagedArray* array)
{
    if (array == nullptr || array->GetLength() <= 0)
        return {};
    return std::string(static_cast<const char*>(array->GetData()), static_cast<size_t>(array->GetLength()));
}

scripthost::ManagedArray* NewByteArrayOf(std::string_view bytes)
{
    scripthost::ManagedArray* array =
        scripthost::NewArray(&scripthost::ClassOf<uint8_t>(), static_cast<int32_t>(bytes.size()));
    if (array != nullptr && !bytes.empty())
        std::memcpy(array->GetData(), bytes.data(), bytes.size());
    return array;
}

void WWWUrlCodec::DeclareScriptMembers(scripthost::ClassBuilder<WWWUrlCodec>& c)
{
    using ArrayCodec = scripthost::ManagedArray* (*)(scripthost::ManagedArray*);
    c.Method<static_cast<ArrayCodec>(&WWWUrlCodec::URLEncode)>("URLEncode")
        .Method<static_cast<ArrayCodec>(&WWWUrlCodec::URLDecode)>("URLDecode")
        .Method<static_cast<ArrayCodec>(&WWWUrlCodec::QPEncode)>("QPEncode");
}
} // namespace ZorvaEngine
