// Member names of ZorvaEngine.EventType, EventModifiers and KeyCode: the script host's enumerations carry
// values only, so Event's text form and the key-description parser read the names from these tables.

#include "Runtime/IMGUI/ScriptSide/Event.h"

#include <cstdio>
#include <iterator>
#include <map>
#include <string>

namespace ZorvaEngine
{
namespace
{
// The index is the event type value, so the order is fixed: 4 is the key press that
// FromKeyDescription sets, 7 the repaint that GUI.cpp tests for, 11 the empty state and 12 what
// Use leaves behind.
constexpr const char* kEventTypeNames[] = {
    "MouseDown", "MouseUp",     "MouseMove",   "MouseDrag", "KeyDown", "KeyUp",           "ScrollWheel",    "Repaint",
    "Layout",    "DragUpdated", "DragPerform", "Ignore",    "Used",    "ValidateCommand", "ExecuteCommand",
};

// Bit i of the modifiers word, named after the accessor that reads it.
constexpr const char* kModifierNames[] = {"Shift", "Control", "Ampersand", "Percent", "Bit4", "Bit5", "FunctionKey"};

core::string Number(int32_t value)
{
    // The longest value, -2147483648, takes 11 characters and the terminator, so 16 bytes hold any
    // int32_t.
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%d", value);
    return buffer;
}

// Two lookups over the same members. byCode holds one name per code, for writing; byLowerName
// holds every alias, for parsing, so it can have more entries than byCode.
struct KeyCodeNames
{
    std::map<int32_t, std::string> byCode;
    std::map<std::string, int32_t> byLowerName;

    void Add(int32_t code, std::string name)
    {
        // Only A to Z are folded, independent of locale. KeyCodeFromName folds its input in the
        // same way, and the two must stay alike or names stop matching.
        std::string lower = name;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        // The first name of a code is its text (aliases such as LeftCommand only parse).
        byCode.emplace(code, name);
        // emplace leaves an existing entry alone. After 309 is added as RightCommand and then as
        // RightApple, 309 is written as RightCommand while both names parse to 309.
        byLowerName.emplace(lower, code);
    }
};

// "<prefix><n>", appended in place: GCC 12 at -O3 misreads the insert of a literal before a temporary string
// as an overlapping copy (-Wrestrict).
std::string NumberedKeyName(const char* prefix, int32_t n)
{
    std::string text = prefix;
    text += std::to_string(n);
    return text;
}

KeyCodeNames BuildKeyCodeNames()
{
    KeyCodeNames names;
    // Order matters only where a code appears twice: the first row gives the text. Digits,
    // letters, F keys, mouse and joystick buttons are added by the loops below.
    const std::pair<int32_t, const char*> fixed[] = {
        {0, "None"},
        {8, "Backspace"},
        {9, "Tab"},
        {12, "Clear"},
        {13, "Return"},
        {19, "Pause"},
        {27, "Escape"},
        {32, "Space"},
        {33, "Exclaim"},
        {34, "DoubleQuote"},
        {35, "Hash"},
        {36, "Dollar"},
        {38, "Ampersand"},
        {39, "Quote"},
        {40, "LeftParen"},
        {41, "RightParen"},
        {42, "Asterisk"},
        {43, "Plus"},
        {44, "Comma"},
        {45, "Minus"},
        {46, "Period"},
        {47, "Slash"},
        {58, "Colon"},
        {59, "Semicolon"},
        {60, "Less"},
        {61, "Equals"},
        {62, "Greater"},
        {63, "Question"},
        {64, "At"},
        {91, "LeftBracket"},
        {92, "Backslash"},
        {93, "RightBracket"},
        {94, "Caret"},
        {95, "Underscore"},
        {96, "BackQuote"},
        {127, "Delete"},
        {266, "KeypadPeriod"},
        {267, "KeypadDivide"},
        {268, "KeypadMultiply"},
        {269, "KeypadMinus"},
        {270, "KeypadPlus"},
        {271, "KeypadEnter"},
        {272, "KeypadEquals"},
        {273, "UpArrow"},
        {274, "DownArrow"},
        {275, "RightArrow"},
        {276, "LeftArrow"},
        {277, "Insert"},
        {278, "Home"},
        {279, "End"},
        {280, "PageUp"},
        {281, "PageDown"},
        {300, "Numlock"},
        {301, "CapsLock"},
        {302, "ScrollLock"},
        {303, "RightShift"},
        {304, "LeftShift"},
        {305, "RightControl"},
        {306, "LeftControl"},
        {307, "RightAlt"},
        {308, "LeftAlt"},
        {309, "RightCommand"},
        {309, "RightApple"},
        {310, "LeftCommand"},
        {310, "LeftApple"},
        {311, "LeftWindows"},
        {312, "RightWindows"},
        {313, "AltGr"},
        {315, "Help"},
        {316, "Print"},
        {317, "SysReq"},
        {318, "Break"},
        {319, "Menu"},
    };
    for (const auto& [code, name] : fixed)
        names.Add(code, name);
    // Digit 5 becomes Alpha5 at 53 and Keypad5 at 261, the latter being the code the key table
    // gives "[5]".
    for (int32_t digit = 0; digit <= 9; ++digit)
    {
        names.Add(48 + digit, NumberedKeyName("Alpha", digit));
        names.Add(256 + digit, NumberedKeyName("Keypad", digit));
    }
    // The codes are those of the lower-case letters, the names upper case: 97 is "A". Key
    // descriptions don't reach these names, since FromKeyDescription handles a single character
    // before it looks names up.
    for (int32_t letter = 0; letter < 26; ++letter)
        names.Add(97 + letter, std::string(1, static_cast<char>('A' + letter)));
    for (int32_t f = 1; f <= 15; ++f)
        names.Add(281 + f, NumberedKeyName("F", f));
    for (int32_t button = 0; button <= 6; ++button)
        names.Add(323 + button, NumberedKeyName("Mouse", button));
    // Joystick buttons: row 0 is any joystick, rows 1 to 11 a particular one, 20 buttons each (up to 569).
    for (int32_t joystick = 0; joystick <= 11; ++joystick)
        for (int32_t button = 0; button < 20; ++button)
        {
            // Row 0 has no number in its name: button 3 there is JoystickButton3 at 333, while
            // button 5 of joystick 2 is Joystick2Button5 at 330 + 40 + 5 = 375.
            const std::string prefix = joystick == 0 ? "Joystick" : NumberedKeyName("Joystick", joystick);
            names.Add(330 + 20 * joystick + button, prefix + NumberedKeyName("Button", button));
        }
    return names;
}

// The maps are built on the first lookup and then shared read-only by both directions, so
// references into them stay valid while the program runs.
const KeyCodeNames& KeyNames()
{
    static const KeyCodeNames s_Names = BuildKeyCodeNames();
    return s_Names;
}
} // namespace

// Negative values are ruled out before the table is indexed: -1 gives "-1" and 15, one past the
// last name, gives "15".
core::string EventTypeToString(int32_t type)
{
    if (type >= 0 && type < static_cast<int32_t>(std::size(kEventTypeNames)))
        return kEventTypeNames[type];
    return Number(type);
}

core::string EventModifiersToString(int32_t modifiers)
{
    if (modifiers == 0)
        return "None";
    // A bit without a name makes the whole value a number, as a flags enumeration writes it.
    if ((static_cast<uint32_t>(modifiers) >> std::size(kModifierNames)) != 0)
        return Number(modifiers);
    core::string text;
    // Names come out from the lowest bit up, whatever order the flags were set in: 0x5 gives
    // "Shift, Ampersand".
    for (size_t bit = 0; bit < std::size(kModifierNames); ++bit)
        if ((modifiers & (1 << bit)) != 0)
        {
            if (!text.empty())
                text += ", ";
            text += kModifierNames[bit];
        }
    return text;
}

// A code in none of the lists, such as 314, is written as its number. KeyCodeFromName does not
// read such a number back.
core::string KeyCodeToString(int32_t keyCode)
{
    const auto& byCode = KeyNames().byCode;
    const auto found = byCode.find(keyCode);
    return found != byCode.end() ? core::string(found->second.c_str()) : Number(keyCode);
}

// The whole name must match apart from ASCII case; nothing is trimmed. FromKeyDescription relies
// on the false result to log the unknown key and leave the event's key code unset.
bool KeyCodeFromName(const core::string& name, int32_t* keyCode)
{
    std::string lower(name.c_str(), name.size());
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    const auto& byName = KeyNames().byLowerName;
    const auto found = byName.find(lower);
    if (found == byName.end())
        return false;
    *keyCode = found->second;
    return true;
}
} // namespace ZorvaEngine
