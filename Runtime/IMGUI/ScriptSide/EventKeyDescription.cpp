// Event.FromKeyDescription: "#^&%" prefix characters, then a key name of the 49-entry table, a single
// character or a KeyCode member name. The text editor keys its actions on events made here, so the names
// below are part of what its bindings are written in.

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/StringCompare.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <iterator>
#include <string>
#include <unordered_map>

namespace ZorvaEngine
{
namespace
{
enum class FunctionFlag : uint8_t
{
    kUnchanged,
    kSet,
    kClear,
};

struct KeyEntry
{
    const char* name;
    char16_t character; // 0: the character stays as it is
    int32_t keyCode;
    FunctionFlag functionFlag;
};

constexpr FunctionFlag kKeep = FunctionFlag::kUnchanged;
constexpr FunctionFlag kSet = FunctionFlag::kSet;
constexpr FunctionFlag kClear = FunctionFlag::kClear;

// The keypad keys in brackets, as the input manager names them; the navigation and editing keys mark the
// function flag, which the text editor's bindings include.
constexpr KeyEntry kKeyTable[] = {
    {"[0]", u'0', 256, kKeep},      {"[1]", u'1', 257, kKeep},      {"[2]", u'2', 258, kKeep},
    {"[3]", u'3', 259, kKeep},      {"[4]", u'4', 260, kKeep},      {"[5]", u'5', 261, kKeep},
    {"[6]", u'6', 262, kKeep},      {"[7]", u'7', 263, kKeep},      {"[8]", u'8', 264, kKeep},
    {"[9]", u'9', 265, kKeep},      {"[.]", u'.', 266, kKeep},      {"[/]", u'/', 267, kKeep},
    {"[-]", u'-', 269, kKeep},      {"[+]", u'+', 270, kKeep},      {"[=]", u'=', 272, kKeep},
    {"[equals]", u'=', 272, kKeep}, {"[enter]", u'\n', 271, kKeep}, {"up", 0, 273, kSet},
    {"down", 0, 274, kSet},         {"left", 0, 276, kSet},         {"right", 0, 275, kSet},
    {"insert", 0, 277, kSet},       {"home", 0, 278, kSet},         {"end", 0, 279, kSet},
    {"pgdn", 0, 281, kSet},         {"page up", 0, 280, kSet},      {"pageup", 0, 280, kSet},
    {"page down", 0, 281, kSet},    {"backspace", 0, 8, kSet},      {"delete", 0, 127, kSet},
    {"tab", 0, 9, kKeep},           {"f1", 0, 282, kSet},           {"f2", 0, 283, kSet},
    {"f3", 0, 284, kSet},           {"f4", 0, 285, kSet},           {"f5", 0, 286, kSet},
    {"f6", 0, 287, kSet},           {"f7", 0, 288, kSet},           {"f8", 0, 289, kSet},
    {"f9", 0, 290, kSet},           {"f10", 0, 291, kSet},          {"f11", 0, 292, kSet},
    {"f12", 0, 293, kSet},          {"f13", 0, 294, kSet},          {"f14", 0, 295, kSet},
    {"f15", 0, 296, kSet},          {"[esc]", 0, 27, kKeep},        {"return", u'\n', 13, kClear},
    {"space", u' ', 32, kClear},
};
static_assert(std::size(kKeyTable) == 49, "the key table has 49 entries");

// Built on the first description that gets past its prefix, kept for the process.
const std::unordered_map<std::u16string, const KeyEntry*>& KeyTable()
{
    static const auto s_Table = []
    {
        std::unordered_map<std::u16string, const KeyEntry*> table;
        table.reserve(std::size(kKeyTable));
        for (const KeyEntry& entry : kKeyTable)
            table.emplace(std::u16string(entry.name, entry.name + std::char_traits<char>::length(entry.name)), &entry);
        return table;
    }();
    return s_Table;
}

int32_t PrefixBit(char16_t c)
{
    switch (c)
    {
    case u'#':
        return kEventModifierShift;
    case u'^':
        return kEventModifierControl;
    case u'&':
        return kEventModifierAmpersand;
    case u'%':
        return kEventModifierPercent;
    default:
        return 0;
    }
}
} // namespace

Event* Event::FromKeyDescription(scripthost::ManagedString* description)
{
    Event* event = Create();
    event->set_type(4);
    if (description == nullptr || description->GetLength() == 0)
        return event;

    const std::u16string& text = description->text;
    size_t at = 0;
    for (; at < text.size(); ++at)
    {
        const int32_t bit = PrefixBit(text[at]);
        if (bit == 0)
            break;
        event->set_modifiers(event->get_modifiers() | bit);
    }
    const std::u16string key = scripthost::ToLowerCulture(text.substr(at));

    const auto& table = KeyTable();
    if (const auto found = table.find(key); found != table.end())
    {
        const KeyEntry& entry = *found->second;
        if (entry.character != 0)
            event->set_character(entry.character);
        event->set_keyCode(entry.keyCode);
        if (entry.functionFlag == kSet)
            event->set_modifiers(event->get_modifiers() | kEventModifierFunctionKey);
        else if (entry.functionFlag == kClear)
            event->set_modifiers(event->get_modifiers() & ~kEventModifierFunctionKey);
        return event;
    }

    if (key.size() == 1)
    {
        event->set_character(key[0]);
        event->set_keyCode(static_cast<int32_t>(key[0]));
        // With a modifier the key, not the character, is what the binding means.
        if (event->get_modifiers() != 0)
            event->set_character(0);
        return event;
    }

    const std::string keyText = scripthost::StringToUtf8(scripthost::NewStringFromUtf16(key));
    int32_t keyCode = 0;
    if (KeyCodeFromName(core::string(keyText.c_str(), keyText.size()), &keyCode))
        event->set_keyCode(keyCode);
    else
        Debug::LogError("Unable to find a key name that matches '" + keyText + "'");
    return event;
}
} // namespace ZorvaEngine
