// Key codes and their names: the fixed table both ways, the unnamed codes, case-sensitive lookup and the
// codes outside the table.

#include "Runtime/Input/KeyNames.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Runs each row both ways, so a wrong code and a wrong name both show up. Rows for the long runs
// take their two ends, which pins the offset: "world 0" is 160 and "world 95" is 255, so the
// number in the name is the code minus 160.
TEST(KeyNamesTest, NamesOfTheTable)
{
    struct Case
    {
        int key;
        const char* name;
    };
    const Case cases[] = {
        {8, "backspace"},
        {9, "tab"},
        {12, "clear"},
        {13, "return"},
        {19, "pause"},
        {27, "escape"},
        {32, "space"},
        {127, "delete"},
        {33, "!"},
        {36, "$"},
        {38, "&"},
        {48, "0"},
        {57, "9"},
        {64, "@"},
        {91, "["},
        {92, "\\"},
        {93, "]"},
        {94, "^"},
        {95, "_"},
        {96, "`"},
        {97, "a"},
        {122, "z"},
        {160, "world 0"},
        {255, "world 95"},
        {256, "[0]"},
        {265, "[9]"},
        {266, "[.]"},
        {267, "[/]"},
        {268, "[*]"},
        {269, "[-]"},
        {270, "[+]"},
        {271, "enter"},
        {272, "equals"},
        {273, "up"},
        {274, "down"},
        {275, "right"},
        {276, "left"},
        {277, "insert"},
        {278, "home"},
        {279, "end"},
        {280, "page up"},
        {281, "page down"},
        {282, "f1"},
        {296, "f15"},
        {300, "numlock"},
        {301, "caps lock"},
        {302, "scroll lock"},
        {303, "right shift"},
        {304, "left shift"},
        {305, "right ctrl"},
        {306, "left ctrl"},
        {307, "right alt"},
        {308, "left alt"},
        {309, "right cmd"},
        {310, "left cmd"},
        {311, "left super"},
        {312, "right super"},
        {313, "alt gr"},
        {314, "compose"},
        {315, "help"},
        {316, "print screen"},
        {317, "sys req"},
        {318, "break"},
        {319, "menu"},
        {320, "power"},
        {321, "euro"},
        {322, "undo"},
        {323, "mouse 0"},
        {329, "mouse 6"},
        {330, "joystick button 0"},
        {349, "joystick button 19"},
        {350, "joystick 1 button 0"},
        {369, "joystick 1 button 19"},
        {550, "joystick 11 button 0"},
        {569, "joystick 11 button 19"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(KeyToString(c.key), c.name) << c.key;
        EXPECT_EQ(StringToKey(c.name), c.key) << c.name;
    }
    // Each joystick owns 20 consecutive codes starting at 330: 330 + 11 * 20 + 19 = 569. Joystick
    // 0 is the run whose names carry no joystick number, so its button 0 is 330 itself.
    EXPECT_EQ(JoystickButtonKey(11, 19), 569);
    EXPECT_EQ(JoystickButtonKey(0, 0), 330);
}

TEST(KeyNamesTest, UnnamedCodesAndUnknownNames)
{
    // The expected gaps are written out by hand instead of being asked from the table, so a name
    // that appears or vanishes makes the test fail. They come to 91 codes.
    std::set<int> unnamed;
    for (int key = 1; key <= 7; ++key)
        unnamed.insert(key);
    for (int key : {10, 11, 37})
        unnamed.insert(key);
    for (auto [first, last] : {std::pair{14, 18}, std::pair{20, 26}, std::pair{28, 31}, std::pair{65, 90},
                               std::pair{123, 126}, std::pair{128, 159}, std::pair{297, 299}})
        for (int key = first; key <= last; ++key)
            unnamed.insert(key);

    int named = 0;
    for (int key = 1; key <= kLastKeyCode; ++key)
    {
        const core::string name = KeyToString(key);
        if (unnamed.count(key) != 0)
        {
            EXPECT_EQ(name, "") << key;
            continue;
        }
        // A fatal check, because the round trip below means nothing for an empty name.
        ASSERT_NE(name, "") << key;
        // Every name leads back to its own code.
        EXPECT_EQ(StringToKey(name), key) << name;
        ++named;
    }
    // The loop meets each code from 1 to the last one once, so the sum fits only if every code in
    // the set also lies in that range.
    EXPECT_EQ(named + static_cast<int>(unnamed.size()), kLastKeyCode);

    // Both sides of the table: zero and a negative code, then 570, the first code after "joystick
    // 11 button 19", and one far beyond.
    for (int key : {0, -1, 570, 100000})
        EXPECT_EQ(KeyToString(key), "") << key;
    // Near misses that must give 0: changed case, a trailing space, and the number just past the
    // end of a run, such as "mouse 7" after "mouse 6". "A" and "%" are the characters of codes 65
    // and 37, which are among the unnamed ones.
    for (const char* name : {"", "Mouse 0", "MOUSE 0", "mouse 7", "joystick 12 button 0", "joystick button 20", "A",
                             "%", "f16", "world 96", "left ctrl "})
        EXPECT_EQ(StringToKey(name), 0) << name;
    // The cast gives the null the same type as the names above; it is answered like an unknown
    // name.
    EXPECT_EQ(StringToKey(static_cast<const char*>(nullptr)), 0);
}

TEST(KeyNamesTest, TablesComeBackAfterCleanup)
{
    InitializeKeyNames();
    InitializeKeyNames(); // once per process: a second call keeps the tables
    EXPECT_EQ(StringToKey("left ctrl"), 306);
    CleanupKeyNames();
    // A lookup after clean-up (or before initialisation) builds the tables on the spot.
    EXPECT_EQ(KeyToString(306), "left ctrl");
    // The rebuilt tables must serve the name-to-code direction too: 323 + 1 = 324.
    EXPECT_EQ(StringToKey("mouse 1"), 324);
}
} // namespace
