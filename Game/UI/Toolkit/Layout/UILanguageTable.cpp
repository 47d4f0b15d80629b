/*
 * Parses language files into pairs of key and text and serves the active set through one shared
 * table. A load runs from SetLanguage, which finds the asset by name, through LoadLanguage, where
 * a UITextAssetReader turns the bytes into pairs, to LoadEntries, which stores them and notifies
 * the interface roots. Lookup then reads the stored pairs. The static current pointer is the
 * shared state: Awake, OnEnable and GetInstance fill it, and OnDestroy clears it.
 */
#include "Game/UI/Toolkit/Layout/UILanguageTable.h"

#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Layout/LayoutLiterals.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/TextAssetBindings.h"

#include <cstring>

namespace Toolkit
{
namespace
{
scripthost::ManagedString* LanguageStr(std::string_view text)
{
    return scripthost::NewStringFromUtf8(text);
}

std::string LanguageUtf8(const scripthost::ManagedString* s)
{
    return s != nullptr ? scripthost::StringToUtf8(s) : std::string();
}

// Returns a view into the caller's characters, so it is valid only as long as they are. A text of
// nothing but white space gives an empty view.
std::string_view TrimmedSpace(std::string_view s)
{
    constexpr const char* kSpace = " \t\r\n\v\f";
    const size_t first = s.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// The length of the well-formed UTF-8 sequence at p (1 to 4 bytes), or 0 when it is not one.
size_t Utf8SequenceLength(const unsigned char* p, size_t available)
{
    // Reads the first byte unchecked, so available must be at least 1; the loop in DecodeRange
    // ensures that.
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
    {
        n = 3;
        // After E0 a second byte under A0 would be overlong, and after ED one above 9F would
        // encode a surrogate.
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    }
    else if (c >= 0xF0 && c <= 0xF4)
    {
        n = 4;
        // After F0 a second byte under 90 would be overlong, and after F4 one above 8F would pass
        // U+10FFFF, the last code point.
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    }
    else
        return 0;
    // The length test comes first, so p[1] is not read beyond the available bytes.
    if (available < n || p[1] < low || p[1] > high)
        return 0;
    for (size_t i = 2; i < n; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return n;
}
} // namespace

// ---- UITextAssetReader ----------------------------------------------------------------------------------

UITextAssetReader UITextAssetReader::ForAsset(ZorvaEngine::TextAsset* asset)
{
    // A missing asset gives a reader whose HasMore is false from the start, so ReadKeyValuePairs
    // returns an empty map.
    if (!UIToolkitTools::IsPresent(asset))
        return UITextAssetReader(std::string(), false);
    scripthost::ManagedArray* bytes = ZorvaEngine::TextAsset_Get_Custom_PropBytes(asset);
    if (bytes == nullptr)
        return UITextAssetReader(std::string(), false);
    return UITextAssetReader(
        std::string(static_cast<const char*>(bytes->GetData()), static_cast<size_t>(bytes->GetLength())));
}

std::string UITextAssetReader::DecodeRange(std::string_view bytes, int32_t start, int32_t count)
{
    std::string out;
    if (start < 0 || count <= 0 || static_cast<size_t>(start) >= bytes.size())
        return out;
    const size_t end = std::min(bytes.size(), static_cast<size_t>(start) + static_cast<size_t>(count));
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = static_cast<size_t>(start); i < end;)
    {
        // The sequence must fit before end, not just within the data, so a character cut off by
        // the range counts as invalid.
        const size_t n = Utf8SequenceLength(p + i, end - i);
        if (n == 0)
        {
            // Decoding resumes at the very next byte: 41 FF 42 gives A, U+FFFD, B, and a cut-off
            // E2 82 at the end gives two replacements.
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        out.append(reinterpret_cast<const char*>(p + i), n);
        i += n;
    }
    return out;
}

bool UITextAssetReader::NextLine(std::string& line)
{
    const auto size = static_cast<int32_t>(data.size());
    // Line breaks are below 32 too, so empty lines are passed over; a space is 32 and stays. The
    // cast matters where char is signed: bytes from 0x80 up would be negative and be skipped as
    // well.
    while (position < size && static_cast<unsigned char>(data[static_cast<size_t>(position)]) < 32)
        ++position;
    if (position >= size)
    {
        position = size;
        return false;
    }
    int32_t end = position;
    while (end < size && data[static_cast<size_t>(end)] != '\n' && data[static_cast<size_t>(end)] != '\r')
        ++end;
    line = DecodeRange(data, position, end - position);
    // Steps past the terminator. In "a=1\r\nb=2" the first line ends at 3 and position becomes 4;
    // the next call skips the \n there. A last line without a terminator leaves position at size +
    // 1, which HasMore also treats as the end.
    position = end + 1;
    return true;
}

UITextAssetReader::Pairs UITextAssetReader::ReadKeyValuePairs()
{
    Pairs pairs;
    std::string line;
    const size_t markerLength = std::strlen(CommentMarkerText);
    const std::string_view escaped = EscapedLineBreakText;
    while (HasMore())
    {
        if (!NextLine(line))
            break;
        if (line.compare(0, markerLength, CommentMarkerText) == 0)
            continue;
        // Splits at the first '=', so a text may contain others: "a = b = c" gives key "a" and
        // text "b = c". Lines without '=', or with nothing at all before or after it, are ignored.
        const size_t split = line.find('=');
        if (split == std::string::npos || split == 0 || split + 1 == line.size())
            continue;
        const std::string key(TrimmedSpace(std::string_view(line).substr(0, split)));
        // Copied piece by piece: GCC 12 at -O3 misreads a replace within the string as an overlapping copy
        // (-Wrestrict).
        const std::string_view text = TrimmedSpace(std::string_view(line).substr(split + 1));
        std::string value;
        // The end of the part already copied. The search continues behind each escaped break, so
        // inserted line breaks are not scanned again.
        size_t from = 0;
        for (size_t at = text.find(escaped); at != std::string_view::npos; at = text.find(escaped, from))
        {
            value.append(text.substr(from, at - from));
            value += LineBreakText;
            from = at + escaped.size();
        }
        value.append(text.substr(from));
        // A key that appears twice in the file keeps its last text.
        pairs[key] = std::move(value);
    }
    return pairs;
}

// ---- UILanguageTable ------------------------------------------------------------------------------------

UILanguageTable* UILanguageTable::current = nullptr;

bool UILanguageTable::HasInstance()
{
    return UIToolkitTools::IsPresent(current);
}

UILanguageTable* UILanguageTable::GetInstance()
{
    // Tries the known table, then one that already exists in the scene, and last creates an object
    // for a new one. Asking can therefore create the table, whereas HasInstance only tests.
    if (UIToolkitTools::IsPresent(current))
        return current;
    current =
        dynamic_cast<UILanguageTable*>(ZorvaEngine::Object::FindObjectOfType(ZorvaEngine::TypeOf<UILanguageTable>()));
    if (UIToolkitTools::IsPresent(current))
        return current;
    ZorvaEngine::GameObject* owner = ZorvaEngine::GameObject::Create(LanguageStr(LanguageTableObjectName));
    ZorvaEngine::Object::DontDestroyOnLoad(owner);
    current = owner->AddComponent<UILanguageTable>();
    return current;
}

void UILanguageTable::SetLanguage(scripthost::ManagedString* name)
{
    const std::string wanted = LanguageUtf8(name);
    // Asking for the active language again reloads nothing and sends no message.
    if ((name == nullptr && activeLanguage == nullptr) ||
        (name != nullptr && activeLanguage != nullptr && wanted == LanguageUtf8(activeLanguage)))
        return;
    initialLanguage = name;
    if (!wanted.empty())
    {
        if (languageAssets != nullptr)
            for (int32_t i = 0; i < languageAssets->GetLength(); ++i)
            {
                ZorvaEngine::TextAsset* asset = (*languageAssets)[i];
                if (UIToolkitTools::IsPresent(asset) && LanguageUtf8(asset->get_name()) == wanted)
                {
                    LoadLanguage(asset);
                    return;
                }
            }
        // Only a plain name is looked up in the resources: a preference or caller cannot reach other folders.
        if (wanted.find_first_of("/\\") == std::string::npos && wanted.find("..") == std::string::npos)
        {
            auto* asset = dynamic_cast<ZorvaEngine::TextAsset*>(
                ZorvaEngine::Resources::Load(name, ZorvaEngine::TypeOf<ZorvaEngine::TextAsset>()));
            if (UIToolkitTools::IsPresent(asset))
            {
                LoadLanguage(asset);
                return;
            }
        }
    }
    // Reached with an empty name or when no asset was found. Without entries Lookup returns the
    // keys themselves, and without the stored preference a later Awake starts from its
    // initialLanguage.
    entries.clear();
    ZorvaEngine::PlayerPrefs::DeleteKey(LanguageStr(LanguageKey));
}

void UILanguageTable::LoadLanguage(ZorvaEngine::TextAsset* asset)
{
    if (!UIToolkitTools::IsPresent(asset))
        return;
    UITextAssetReader reader = UITextAssetReader::ForAsset(asset);
    LoadEntries(asset->get_name(), reader.ReadKeyValuePairs());
}

void UILanguageTable::LoadEntries(scripthost::ManagedString* name, UITextAssetReader::Pairs pairs)
{
    // Name and entries must both be in place before the broadcast, because a binding that receives
    // it compares activeLanguage and calls Lookup at once.
    activeLanguage = name;
    ZorvaEngine::PlayerPrefs::SetString(LanguageStr(LanguageKey), name);
    entries = std::move(pairs);
    UIRootScaler::BroadcastToRoots(LanguageChangedMessage, this);
}

std::string UILanguageTable::Lookup(const std::string& key) const
{
    // An entry under the key with the suffix wins over the plain one, and a key with neither is
    // returned as it is, so a missing translation shows up as its key.
    if (auto it = entries.find(key + KeyVariantSuffixText); it != entries.end())
        return it->second;
    if (auto it = entries.find(key); it != entries.end())
        return it->second;
    return key;
}

scripthost::ManagedString* UILanguageTable::Lookup(scripthost::ManagedString* key)
{
    return LanguageStr(Lookup(LanguageUtf8(key)));
}

std::string UILanguageTable::Translate(const std::string& key)
{
    UILanguageTable* table = GetInstance();
    return UIToolkitTools::IsPresent(table) ? table->Lookup(key) : key;
}

void UILanguageTable::Awake()
{
    // A second table destroys its whole object and returns before touching current or the
    // language, so the first stays in charge.
    if (UIToolkitTools::IsPresent(current) && current != this)
    {
        ZorvaEngine::Object::Destroy(get_gameObject());
        return;
    }
    // Set before the language is loaded: the load broadcasts, and receivers that call GetInstance
    // must find this table.
    current = this;
    ZorvaEngine::Object::DontDestroyOnLoad(get_gameObject());
    if (initialLanguage == nullptr)
        initialLanguage = LanguageStr(DefaultLanguageName);
    // A choice stored in the preferences wins, and initialLanguage is only the default. If no
    // language becomes active, the first assigned asset is tried.
    SetLanguage(ZorvaEngine::PlayerPrefs::GetString(LanguageStr(LanguageKey), initialLanguage));
    if (LanguageUtf8(activeLanguage).empty() && languageAssets != nullptr && languageAssets->GetLength() > 0 &&
        UIToolkitTools::IsPresent((*languageAssets)[0]))
        SetLanguage((*languageAssets)[0]->get_name());
}

void UILanguageTable::OnEnable()
{
    // Fills the place only when it is vacant, so enabling another table does not displace the
    // current one.
    if (!UIToolkitTools::IsPresent(current))
        current = this;
}

void UILanguageTable::OnDestroy()
{
    // A duplicate destroyed by Awake must leave the pointer to the surviving table alone.
    if (current == this)
        current = nullptr;
}

void UILanguageTable::DeclareScriptMembers(scripthost::ClassBuilder<UILanguageTable>& c)
{
    // Lookup is overloaded, so the cast below selects the version that takes and returns managed
    // strings.
    c.Field<&UILanguageTable::initialLanguage>("initialLanguage")
        .Field<&UILanguageTable::languageAssets>("languageAssets")
        .Field<&UILanguageTable::activeLanguage>("activeLanguage", scripthost::kFieldPrivate)
        .Field<&UILanguageTable::current>("current", scripthost::kFieldPrivate)
        .Method<&UILanguageTable::HasInstance>("HasInstance")
        .Method<&UILanguageTable::GetInstance>("GetInstance")
        .Method<&UILanguageTable::GetLanguage>("GetLanguage")
        .Method<&UILanguageTable::SetLanguage>("SetLanguage")
        .Method<&UILanguageTable::LoadLanguage>("LoadLanguage")
        .Method<static_cast<scripthost::ManagedString* (UILanguageTable::*)(scripthost::ManagedString*)>(
            &UILanguageTable::Lookup)>("Lookup")
        .Method<&UILanguageTable::Awake>("Awake")
        .Method<&UILanguageTable::OnEnable>("OnEnable")
        .Method<&UILanguageTable::OnDestroy>("OnDestroy");
}
} // namespace Toolkit
