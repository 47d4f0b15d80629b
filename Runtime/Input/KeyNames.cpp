/*
 * Translates key codes to names and back through two maps that share one lifetime. BuildTables
 * fills the code-to-name map range by range, then reads the reverse map off the result. Both
 * lookups reach the maps through Tables, which builds them if no one has yet, so an early call to
 * InitializeKeyNames only moves the cost forward. CleanupKeyNames empties both maps and lowers the
 * flag, after which a new lookup builds them afresh.
 */
#include "Runtime/Input/KeyNames.h"

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Utilities/Word.h"

#include <iterator>

namespace
{
struct KeyNameTables
{
    core::map<int, core::string, std::less<int>, kMemInput> nameByKey;
    core::map<core::string, int, std::less<core::string>, kMemInput> keyByName;
};

// Plain static storage rather than a heap block: lookups work from program start, and the tables stay where
// leak checkers scan (the engine's allocators keep large blocks in arenas of their own).
KeyNameTables g_Tables;
bool g_TablesBuilt = false;

// A run of consecutive codes in which names[i] belongs to firstKey + i: with firstKey 273,
// names[2] is "right", code 275.
struct NamedRange
{
    int firstKey;
    const char* const* names;
    int count;
};

constexpr const char* kControlNames[] = {"backspace", "tab", "clear", "return", "pause", "escape", "space", "delete"};
// Paired with kControlNames by index: entry 3 is 13, "return". The fill loop is bounded by this
// array alone, so a key added here needs a name at the same position.
constexpr int kControlKeys[] = {8, 9, 12, 13, 19, 27, 32, 127};

constexpr const char* kKeypadNames[] = {"[0]", "[1]", "[2]", "[3]", "[4]", "[5]", "[6]",   "[7]",   "[8]",
                                        "[9]", "[.]", "[/]", "[*]", "[-]", "[+]", "enter", "equals"};
constexpr const char* kCursorNames[] = {"up", "down", "right", "left", "insert", "home", "end", "page up", "page down"};
constexpr const char* kModifierNames[] = {
    "numlock",      "caps lock", "scroll lock", "right shift", "left shift",  "right ctrl", "left ctrl", "right alt",
    "left alt",     "right cmd", "left cmd",    "left super",  "right super", "alt gr",     "compose",   "help",
    "print screen", "sys req",   "break",       "menu",        "power",       "euro",       "undo"};

constexpr NamedRange kNamedRanges[] = {
    {256, kKeypadNames, static_cast<int>(std::size(kKeypadNames))},
    {273, kCursorNames, static_cast<int>(std::size(kCursorNames))},
    {300, kModifierNames, static_cast<int>(std::size(kModifierNames))},
};
// Names take their codes by position, so a dropped entry would shift all those after it. The check
// catches a change in number, not in order.
static_assert(std::size(kKeypadNames) == 17 && std::size(kCursorNames) == 9 && std::size(kModifierNames) == 23,
              "the keypad runs 256..272, the cursor keys 273..281, the modifiers and system keys 300..322");

// The ranges don't overlap, so the fills could run in any order; only the reverse map has to wait
// until the names are complete.
void BuildTables(KeyNameTables& tables)
{
    auto& names = tables.nameByKey;
    for (size_t i = 0; i < std::size(kControlKeys); ++i)
        names[kControlKeys[i]] = kControlNames[i];
    // Printable ASCII names itself: "!" to "@" (digits included, but "%" is left unnamed), then "[" to "z".
    for (int key = 33; key <= 64; ++key)
        if (key != 37)
            names[key] = core::string(1, static_cast<char>(key));
    // Codes 65 to 90 are skipped, so StringToKey gives 97 for "a" but 0 for "A".
    for (int key = 91; key <= 122; ++key)
        names[key] = core::string(1, static_cast<char>(key));
    for (int key = 160; key <= 255; ++key)
        names[key] = FormatString("world %d", key - 160);
    for (const NamedRange& range : kNamedRanges)
        for (int i = 0; i < range.count; ++i)
            names[range.firstKey + i] = range.names[i];
    // Follows straight on from "page down" at 281: "f1" is 282 and "f15" is 296, which leaves 297
    // to 299 unnamed.
    for (int i = 1; i <= 15; ++i)
        names[281 + i] = FormatString("f%d", i);
    for (int button = 0; button < kMouseButtonCount; ++button)
        names[kFirstMouseButtonKey + button] = FormatString("mouse %d", button);
    // Joystick 2, button 5 is 330 + 20 x 2 + 5 = 375. The last pair, 11 and 19, lands on 569,
    // which is kLastKeyCode.
    for (int joystick = 0; joystick < kJoystickCount; ++joystick)
        for (int button = 0; button < kJoystickButtonCount; ++button)
            names[JoystickButtonKey(joystick, button)] = joystick == 0
                                                             ? FormatString("joystick button %d", button)
                                                             : FormatString("joystick %d button %d", joystick, button);

    // Ascending code order: should two codes ever share a name, the lower code keeps it.
    for (const auto& [key, name] : names)
        tables.keyByName.emplace(name, key);
}

KeyNameTables& Tables()
{
    if (!g_TablesBuilt)
        InitializeKeyNames();
    return g_Tables;
}
} // namespace

void InitializeKeyNames()
{
    if (g_TablesBuilt)
        return;
    g_TablesBuilt = true;
    BuildTables(g_Tables);
}

void CleanupKeyNames()
{
    // Clearing a map gives every node back to the allocator now, not at process exit.
    g_Tables.nameByKey.clear();
    g_Tables.keyByName.clear();
    // Without this reset Tables would keep handing out the emptied maps and no name would be found
    // again.
    g_TablesBuilt = false;
}

core::string KeyToString(int key)
{
    const auto& names = Tables().nameByKey;
    auto found = names.find(key);
    return found != names.end() ? found->second : core::string();
}

int StringToKey(const core::string& name)
{
    const auto& keys = Tables().keyByName;
    auto found = keys.find(name);
    // The lowest named code is 8, so 0 can't be mistaken for a real key.
    return found != keys.end() ? found->second : 0;
}

int StringToKey(const char* name)
{
    // The explicit core::string selects the other overload; passing the bare pointer would call
    // this one again.
    return name != nullptr ? StringToKey(core::string(name)) : 0;
}
