// ZorvaEngine.Event over the native event records: the key-description parser and its key table, the
// modifier accessors, classification, equality, hashing, the text form, and the current and master events
// as the native GUI sees them.

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Tests/IMGUI/ScriptSide/ScriptSideTest.h"
#include "Tests/Support/RaisedScriptException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unordered_map>

namespace ZorvaEngine
{
// The tests' door to the wrapping of native records, which scripts never see.
struct EventNativeAccess
{
    // The Event returned refers to the given record without owning it, so finalizing the Event
    // leaves the record in place.
    static Event* Wrap(void* record) { return Event::Wrap(record); }
};
} // namespace ZorvaEngine

namespace
{
using scriptsidetest::S;
using scriptsidetest::Text;
using ZorvaEngine::Event;

// A null description goes on as a null script string and is not put through S, so the parser's own
// handling of null can be tested.
Event* FromKey(const char* description)
{
    return Event::FromKeyDescription(description != nullptr ? S(description) : nullptr);
}

// Reaches the native record behind the accessors, to see fields exactly as stored. The event must
// have a record, and the reference ends with that record when an owned event is finalized.
NativeEvent& RecordOf(Event* event)
{
    return *static_cast<NativeEvent*>(event->m_Ptr);
}

class EventScriptTest : public ScriptSideTest
{
};

// What one entry of the key table gives: the name is the table's, of the length the table fixes.
struct KeyCase
{
    const char* name;
    // Written by hand next to the name and compared with strlen in the test, so a slip in typing
    // either one shows up.
    size_t length;
    // 0 stands for a key that gives no character.
    char16_t character;
    int32_t keyCode;
    int32_t modifiers;
};

constexpr int32_t F = 0x40; // the function-key flag

// Some keys have several names: "[=]" and "[equals]" both give 272, "pgdn" and "page down" both
// give 281. Tab and "[esc]" give no character either, yet carry no function flag, unlike the
// arrows. Code 268 has no row here; a test below reaches it through the member name
// KeypadMultiply.
const KeyCase kKeyTable[] = {
    {"[0]", 3, u'0', 256, 0},      {"[1]", 3, u'1', 257, 0},  {"[2]", 3, u'2', 258, 0}, {"[3]", 3, u'3', 259, 0},
    {"[4]", 3, u'4', 260, 0},      {"[5]", 3, u'5', 261, 0},  {"[6]", 3, u'6', 262, 0}, {"[7]", 3, u'7', 263, 0},
    {"[8]", 3, u'8', 264, 0},      {"[9]", 3, u'9', 265, 0},  {"[.]", 3, u'.', 266, 0}, {"[/]", 3, u'/', 267, 0},
    {"[-]", 3, u'-', 269, 0},      {"[+]", 3, u'+', 270, 0},  {"[=]", 3, u'=', 272, 0}, {"[equals]", 8, u'=', 272, 0},
    {"[enter]", 7, u'\n', 271, 0}, {"up", 2, 0, 273, F},      {"down", 4, 0, 274, F},   {"left", 4, 0, 276, F},
    {"right", 5, 0, 275, F},       {"insert", 6, 0, 277, F},  {"home", 4, 0, 278, F},   {"end", 3, 0, 279, F},
    {"pgdn", 4, 0, 281, F},        {"page up", 7, 0, 280, F}, {"pageup", 6, 0, 280, F}, {"page down", 9, 0, 281, F},
    {"backspace", 9, 0, 8, F},     {"delete", 6, 0, 127, F},  {"tab", 3, 0, 9, 0},      {"f1", 2, 0, 282, F},
    {"f2", 2, 0, 283, F},          {"f3", 2, 0, 284, F},      {"f4", 2, 0, 285, F},     {"f5", 2, 0, 286, F},
    {"f6", 2, 0, 287, F},          {"f7", 2, 0, 288, F},      {"f8", 2, 0, 289, F},     {"f9", 2, 0, 290, F},
    {"f10", 3, 0, 291, F},         {"f11", 3, 0, 292, F},     {"f12", 3, 0, 293, F},    {"f13", 3, 0, 294, F},
    {"f14", 3, 0, 295, F},         {"f15", 3, 0, 296, F},     {"[esc]", 5, 0, 27, 0},   {"return", 6, u'\n', 13, 0},
    {"space", 5, u' ', 32, 0},
};
// Pins the number of rows, so one lost in an edit stops the build. A new row needs this number
// raised as well.
static_assert(sizeof(kKeyTable) / sizeof(kKeyTable[0]) == 49);

TEST_F(EventScriptTest, EveryKeyTableEntryGivesItsKeyCharacterAndModifiersInAnyCase)
{
    for (const KeyCase& entry : kKeyTable)
    {
        ASSERT_EQ(std::strlen(entry.name), entry.length) << entry.name;
        std::string upper = entry.name;
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char may hold.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string& name : {std::string(entry.name), upper})
        {
            Event* event = FromKey(name.c_str());
            EXPECT_EQ(event->get_rawType(), 4) << name;
            EXPECT_EQ(event->get_character(), entry.character) << name;
            EXPECT_EQ(event->get_keyCode(), entry.keyCode) << name;
            EXPECT_EQ(event->get_modifiers(), entry.modifiers) << name;
        }
    }
    // An unknown name is logged and not raised, so an empty error list is what shows that every
    // spelling was recognized.
    EXPECT_TRUE(Errors().empty());
}

// The prefixes stand for bits: # is 0x1, ^ is 0x2, & is 0x4 and % is 0x8. They are joined by OR,
// so order and repeats do not matter: "##%%y" gives 0x1 | 0x8 = 0x9. The rows also separate keys
// that keep their character under a modifier, such as return and space, from letters, which lose
// it.
TEST_F(EventScriptTest, PrefixCharactersRepeatInAnyOrderAndDollarEndsThePrefix)
{
    struct Case
    {
        const char* description;
        char16_t character;
        int32_t keyCode;
        int32_t modifiers;
    };
    const Case cases[] = {
        {"a", u'a', 97, 0},
        {"A", u'a', 97, 0},            // lower-cased before the lookup
        {"^a", 0, 97, 0x2},            // with a modifier the key stays, the character goes
        {"%&^#x", 0, 120, 0xF},        // every prefix in another order
        {"##%%y", 0, 121, 0x9},        // repeats
        {"#return", u'\n', 13, 0x1},   // the entry clears only the function flag
        {"&space", u' ', 32, 0x4},     // the same
        {"%tab", 0, 9, 0x8},           // tab leaves the prefix's modifiers
        {"^[esc]", 0, 27, 0x2},        // so does escape
        {"#home", 0, 278, 0x41},       // a navigation key adds the function flag to the prefix's
        {"$", u'$', 36, 0},            // "$" is no prefix: the key is the dollar itself
        {"#$", 0, 36, 0x1},            // and it ends the prefix
        {"KeypadMultiply", 0, 268, 0}, // no table entry: a KeyCode member name, any case
        {"#leftarrow", 0, 276, 0x1},   // a member name sets no function flag
        {"None", 0, 0, 0},             // a member whose value is 0 is no error
    };
    for (const Case& c : cases)
    {
        Event* event = FromKey(c.description);
        EXPECT_EQ(event->get_rawType(), 4) << c.description;
        EXPECT_EQ(event->get_character(), c.character) << c.description;
        EXPECT_EQ(event->get_keyCode(), c.keyCode) << c.description;
        EXPECT_EQ(event->get_modifiers(), c.modifiers) << c.description;
    }
    // Matters most for "None": its key code 0 is also what an unknown name gives, and only the log
    // tells the two apart.
    EXPECT_TRUE(Errors().empty());
}

TEST_F(EventScriptTest, AnUnknownKeyIsLoggedByItsNameAndGivesKeyCodeZeroWithoutRaising)
{
    Event* unknown = nullptr;
    // The assignment happens inside the guarded call, so the test learns both that nothing was
    // raised and which event came back.
    EXPECT_EQ(RaisedMessage([&] { unknown = FromKey("#^NoSuchKey"); }), "(nothing raised)");
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->get_rawType(), 4);
    EXPECT_EQ(unknown->get_keyCode(), 0);
    // The prefix was read before the name failed, so # and ^ still give 0x1 | 0x2 = 0x3.
    EXPECT_EQ(unknown->get_modifiers(), 0x3);
    ASSERT_EQ(Errors().size(), 1u);
    // The logged name is the lower-cased key part without its prefix, and the quotes in the search
    // show where it begins and ends.
    EXPECT_NE(Errors()[0].find("'nosuchkey'"), std::string::npos) << Errors()[0];

    // Only prefix characters: the empty key part is the unknown name.
    Errors().clear();
    Event* prefixOnly = FromKey("#^");
    EXPECT_EQ(prefixOnly->get_keyCode(), 0);
    EXPECT_EQ(prefixOnly->get_modifiers(), 0x3);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("''"), std::string::npos) << Errors()[0];

    // An empty or null description is a bare key press.
    Errors().clear();
    // The cast gives both list elements the type const char*. A bare nullptr has a type of its
    // own, and the loop's list could not be deduced.
    for (const char* description : {"", static_cast<const char*>(nullptr)})
    {
        // Reads the raw record and not the accessors, so every field is checked as stored,
        // including the button and click count that a key press does not use.
        const NativeEvent& record = RecordOf(FromKey(description));
        EXPECT_EQ(record.type, 4);
        EXPECT_EQ(record.keyCode, 0);
        EXPECT_EQ(record.character, 0);
        EXPECT_EQ(record.modifiers, 0u);
        EXPECT_EQ(record.button, 0);
        EXPECT_EQ(record.clickCount, 0);
    }
    EXPECT_TRUE(Errors().empty());
}

// Hands the event's own hash to the map. A negative hash turns into a large size_t, which does no
// harm because equal hashes stay equal.
struct EventHash
{
    size_t operator()(Event* event) const { return static_cast<size_t>(event->GetHashCode()); }
};
// Compares by content through Equals. With the map's default, two events made from the same
// description would be different keys, because their pointers differ.
struct EventEquals
{
    bool operator()(Event* a, Event* b) const { return a->Equals(b); }
};

// Acts out a shortcut table: the events are stored once and found later by new events from the
// same text. The set holds near misses on purpose, such as "[enter]" and "return", which give the
// same character but key codes 271 and 13.
TEST_F(EventScriptTest, EventsFromEqualDescriptionsAreEqualHashAlikeAndServeAsMapKeys)
{
    std::unordered_map<Event*, int, EventHash, EventEquals> actions;
    const char* descriptions[] = {"left", "#left", "^a", "a", "[enter]", "return", "#^home"};
    for (int i = 0; i < static_cast<int>(std::size(descriptions)); ++i)
        actions[FromKey(descriptions[i])] = i;
    // Had any two descriptions compared equal, one would have overwritten the other and the map
    // would be smaller.
    ASSERT_EQ(actions.size(), std::size(descriptions));
    for (int i = 0; i < static_cast<int>(std::size(descriptions)); ++i)
    {
        // A new object, so the lookup below can succeed only through hash and Equals and not by
        // pointer.
        Event* again = FromKey(descriptions[i]);
        EXPECT_EQ(again->GetHashCode(), FromKey(descriptions[i])->GetHashCode()) << descriptions[i];
        const auto found = actions.find(again);
        ASSERT_NE(found, actions.end()) << descriptions[i];
        EXPECT_EQ(found->second, i) << descriptions[i];
    }
    // The character plays no part: "a" and "A" are one key.
    EXPECT_TRUE(FromKey("a")->Equals(FromKey("A")));
    EXPECT_FALSE(FromKey("a")->Equals(FromKey("^a")));
}

// The modifiers are joined by OR after the multiplication, so they can vanish into bits already
// set. 37 is binary 100101: bit 0 is taken and 0x1 changes nothing, while 0x2 is free and gives
// 39.
TEST_F(EventScriptTest, HashesAreTheKeyCodeOrPositionTimes37OrTheModifiers)
{
    Event* key = Event::Create();
    key->set_type(4);
    key->set_keyCode(1);
    EXPECT_EQ(key->GetHashCode(), 37);
    key->set_modifiers(1);
    EXPECT_EQ(key->GetHashCode(), 37) << "37 has bit 0 set already";
    key->set_modifiers(2);
    EXPECT_EQ(key->GetHashCode(), 39);

    Event* drag = Event::Create();
    drag->set_type(3);
    drag->set_mousePosition(ZorvaEngine::Vector2(1.5f, -2.0f));
    const int32_t position = ZorvaEngine::Vector2(1.5f, -2.0f).GetHashCode();
    // The product is formed in unsigned arithmetic, which wraps as the script side's int does;
    // overflow of a signed int would be undefined in C++.
    EXPECT_EQ(drag->GetHashCode(), static_cast<int32_t>(static_cast<uint32_t>(position) * 37u));

    Event* repaint = Event::Create();
    repaint->set_type(7);
    repaint->set_modifiers(0x10);
    // A repaint has neither key nor pointer to hash, so 37 alone is the base. Bit 0x10 is free in
    // it, and the result is 53.
    EXPECT_EQ(repaint->GetHashCode(), 37 | 0x10);
}

// Two drags are equal when position and modifiers agree, whatever the button and click count say.
// Types that are neither key nor pointer events have nothing to compare, so such an event equals
// only itself.
TEST_F(EventScriptTest, PointerEventsCompareByPositionAndOtherTypesOnlyByIdentity)
{
    Event* a = Event::Create();
    Event* b = Event::Create();
    for (Event* e : {a, b})
    {
        e->set_type(3);
        e->set_mousePosition(ZorvaEngine::Vector2(10.0f, 20.0f));
    }
    a->set_button(0);
    b->set_button(1);
    a->set_clickCount(1);
    b->set_clickCount(2);
    EXPECT_TRUE(a->Equals(b));
    // Floats near 20 lie about 0.000002 apart, so this is a different number and the positions are
    // not bitwise equal.
    b->set_mousePosition(ZorvaEngine::Vector2(10.0f, 20.00001f)); // within the vector equality
    EXPECT_TRUE(a->Equals(b));
    b->set_mousePosition(ZorvaEngine::Vector2(10.0f, 20.5f));
    EXPECT_FALSE(a->Equals(b));
    b->set_mousePosition(ZorvaEngine::Vector2(10.0f, 20.0f));
    // The position is put back first, so the modifier is the one difference left that can make the
    // events unequal.
    b->set_modifiers(1);
    EXPECT_FALSE(a->Equals(b));

    Event* repaint = Event::Create();
    Event* other = Event::Create();
    repaint->set_type(7);
    other->set_type(7);
    EXPECT_FALSE(repaint->Equals(other));
    EXPECT_TRUE(repaint->Equals(repaint));
    EXPECT_FALSE(repaint->Equals(nullptr));
    // An object of another class must give false and must not be read as if it were an event.
    EXPECT_FALSE(repaint->Equals(ZorvaEngine::GUIContent::Create()));
}

TEST_F(EventScriptTest, CopiesOwnTheirRecordAndCopyingNullOrReadingWithoutARecordRaises)
{
    Event* source = Event::Create();
    source->set_type(14);
    source->set_commandName(S("Copy"));
    source->set_mousePosition(ZorvaEngine::Vector2(3.0f, 4.0f));
    Event* copy = Event::Create(source);
    // Separate records are what let each event be changed and released without touching the other.
    EXPECT_NE(copy->m_Ptr, source->m_Ptr);
    EXPECT_EQ(copy->get_rawType(), 14);
    EXPECT_EQ(copy->get_mousePosition(), ZorvaEngine::Vector2(3.0f, 4.0f));
    copy->set_commandName(S("Paste"));
    EXPECT_EQ(Text(source->get_commandName()), "Copy");
    EXPECT_EQ(Text(copy->get_commandName()), "Paste");

    std::string raised;
    EXPECT_EQ(RaisedMessage([] { Event::Create(nullptr); }, &raised), "The event to copy is null");
    EXPECT_EQ(raised, "System.ArgumentException");
    // Makes the object without running a constructor, so Construct can be called on it directly
    // and its state looked at after the failure.
    auto* made = static_cast<Event*>(NewScriptingObject(&scripthost::ClassOf<Event>()));
    EXPECT_EQ(RaisedMessage([&] { made->Construct(nullptr); }, &raised), "The event to copy is null");
    EXPECT_EQ(made->m_Ptr, nullptr) << "the object is not made";

    // An Event without a record: every field access raises.
    auto* bare = static_cast<Event*>(NewScriptingObject(&scripthost::ClassOf<Event>()));
    // Covers getters, setters, derived properties, Use, and the calls that take an event as an
    // argument. Copying such an event raises a different exception from copying null: the object
    // exists, but its record does not.
    const std::function<void()> accesses[] = {
        [&] { bare->get_type(); },        [&] { bare->get_rawType(); },
        [&] { bare->get_pressure(); },    [&] { bare->set_shiftKey(true); },
        [&] { bare->get_isKeyEvent(); },  [&] { bare->get_mousePosition(); },
        [&] { bare->get_commandName(); }, [&] { bare->Use(); },
        [&] { Event::PopEvent(bare); },   [&] { Event::Create(bare); },
    };
    for (const auto& access : accesses)
    {
        EXPECT_EQ(RaisedMessage(access, &raised), "GetRef");
        EXPECT_EQ(raised, "System.NullReferenceException");
    }
}

// Each setter is tried from both extremes. From 0 it may add its own bit and no other; from 0x7F
// it may remove its own bit and no other, so for 0x4 the result must be 0x7B.
TEST_F(EventScriptTest, ModifierAccessorsChangeOnlyTheirOwnBit)
{
    using Getter = bool (Event::*)();
    using Setter = void (Event::*)(bool);
    struct Case
    {
        Getter get;
        Setter set;
        int32_t bit;
    };
    const Case cases[] = {
        {&Event::get_shiftKey, &Event::set_shiftKey, 0x1},
        {&Event::get_controlKey, &Event::set_controlKey, 0x2},
        {&Event::get_ampersandKey, &Event::set_ampersandKey, 0x4},
        {&Event::get_percentKey, &Event::set_percentKey, 0x8},
        {&Event::get_modifierBit4, &Event::set_modifierBit4, 0x10},
        {&Event::get_modifierBit5, &Event::set_modifierBit5, 0x20},
    };
    Event* event = Event::Create();
    for (const Case& c : cases)
    {
        event->set_modifiers(0);
        (event->*c.set)(true);
        EXPECT_EQ(event->get_modifiers(), c.bit);
        EXPECT_TRUE((event->*c.get)());
        event->set_modifiers(0x7F);
        (event->*c.set)(false);
        EXPECT_EQ(event->get_modifiers(), 0x7F & ~c.bit);
        EXPECT_FALSE((event->*c.get)());
    }
    // The function flag is read from bit 0x40 alone: that bit by itself gives true, and the six
    // lower bits together give false.
    event->set_modifiers(0x40);
    EXPECT_TRUE(event->get_functionKeyFlag());
    event->set_modifiers(0x3F);
    EXPECT_FALSE(event->get_functionKeyFlag());
}

// Classification asks get_type, which depends on the GUI's state, and not get_rawType, which
// reports the record. The same key event therefore stops being a key event while the GUI is
// disabled, though its raw type stays 4.
TEST_F(EventScriptTest, ClassificationFollowsTheFilteredTypeAndThePointerRayIsFixed)
{
    Event* key = FromKey("a");
    EXPECT_TRUE(key->get_isKeyEvent());
    EXPECT_FALSE(key->get_isMouseEvent());
    Event* drag = Event::Create();
    drag->set_type(3);
    EXPECT_TRUE(drag->get_isMouseEvent());
    EXPECT_FALSE(drag->get_isKeyEvent());
    // With the GUI disabled both read as ignored.
    GetGUIState().enabled = 0;
    EXPECT_EQ(key->get_type(), 11);
    EXPECT_EQ(key->get_rawType(), 4);
    EXPECT_FALSE(key->get_isKeyEvent());
    EXPECT_FALSE(drag->get_isMouseEvent());
    GetGUIState().enabled = 1;

    // Exact comparison is fine here, because the ray is made of the constants 0 and 1 and nothing
    // is computed.
    const auto isUp = [](const ZorvaEngine::Vector3& v) { return v.x == 0.0f && v.y == 1.0f && v.z == 0.0f; };
    EXPECT_TRUE(isUp(key->get_pointerRay().get_origin()));
    EXPECT_TRUE(isUp(key->get_pointerRay().get_direction()));
    // The setter takes the ray and has no effect: origin and direction still read (0, 1, 0)
    // afterwards.
    key->set_pointerRay(
        ZorvaEngine::Ray(ZorvaEngine::Vector3(5.0f, 5.0f, 5.0f), ZorvaEngine::Vector3(1.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(isUp(key->get_pointerRay().get_origin()));
    EXPECT_TRUE(isUp(key->get_pointerRay().get_direction()));
}

// Each kind of event has its own layout: keys show character, modifiers and key code, pointer
// events a position, commands the quoted name, and a repaint just its type.
TEST_F(EventScriptTest, TheTextFormWritesTypesModifiersAndKeyCodesByName)
{
    Event* drag = Event::Create();
    drag->set_type(3);
    drag->set_mousePosition(ZorvaEngine::Vector2(1.0f, 2.0f));
    drag->set_modifiers(0x3);
    Event* command = Event::Create();
    command->set_type(14);
    command->set_commandName(S("Copy"));
    Event* repaint = Event::Create();
    repaint->set_type(7);
    // Parsing "#^" logs an unknown key, which does not matter here: the key code and modifiers are
    // replaced below by values without names, which the text form then writes as numbers, 0x100 as
    // 256.
    Event* odd = FromKey("#^");
    odd->set_keyCode(9999);
    odd->set_modifiers(0x100);

    EXPECT_EQ(Text(FromKey("#left")->ToString()),
              "Event:KeyDown   Character:\\0   Modifiers:Shift, FunctionKey   KeyCode:LeftArrow");
    // The character is written as its decimal code, 97 for 'a', and as \0 when there is none.
    EXPECT_EQ(Text(FromKey("a")->ToString()), "Event:KeyDown   Character:97   Modifiers:None   KeyCode:A");
    // The modifiers are listed from the lowest bit up, whatever order the prefix used.
    EXPECT_EQ(Text(FromKey("&%[7]")->ToString()),
              "Event:KeyDown   Character:55   Modifiers:Ampersand, Percent   KeyCode:Keypad7");
    EXPECT_EQ(Text(drag->ToString()), "Event:MouseDrag   Position:(1.0, 2.0) Modifiers:Shift, Control");
    EXPECT_EQ(Text(command->ToString()), "Event:ExecuteCommand  \"Copy\"");
    EXPECT_EQ(Text(repaint->ToString()), "Repaint");
    EXPECT_EQ(Text(odd->ToString()), "Event:KeyDown   Character:\\0   Modifiers:256   KeyCode:9999");
}

// Two things must move together: the script side's current Event object and the record pointer in
// the native state. Each step below checks both, so neither side can switch without the other
// being noticed.
TEST_F(EventScriptTest, TheCurrentEventAndTheMasterEventAreTheRecordsTheNativeGUIReads)
{
    GUIState& state = GetGUIState();
    // Setting null makes the master event current, so the getter returns an event even when no
    // script has supplied one.
    Event::set_currentEvent(nullptr);
    Event* master = Event::get_currentEvent();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(state.currentEvent, master->m_Ptr);

    Event* mine = FromKey("x");
    Event::set_currentEvent(mine);
    EXPECT_EQ(Event::get_currentEvent(), mine);
    EXPECT_EQ(state.currentEvent, mine->m_Ptr);

    // An event without a record is refused and changes neither side.
    auto* bare = static_cast<Event*>(NewScriptingObject(&scripthost::ClassOf<Event>()));
    std::string raised;
    // A null record pointer would reach the native state if this were accepted. The checks after
    // it make sure the refusal comes before either side is changed.
    RaisedMessage([&] { Event::set_currentEvent(bare); }, &raised);
    EXPECT_EQ(raised, "System.ArgumentException");
    EXPECT_EQ(Event::get_currentEvent(), mine);
    EXPECT_EQ(state.currentEvent, mine->m_Ptr);

    // Null brings the same master back.
    Event::set_currentEvent(nullptr);
    EXPECT_EQ(Event::get_currentEvent(), master);
    EXPECT_EQ(state.currentEvent, master->m_Ptr);

    // The native GUI starts a pass by calling Internal_MakeMasterEventCurrent by name, then fills the record.
    Event::set_currentEvent(mine);
    NativeEvent press;
    press.type = 0;
    press.mousePosition = Vector2f(12.0f, 34.0f);
    state.SetEvent(press);
    EXPECT_EQ(Event::get_currentEvent(), master);
    EXPECT_EQ(master->get_rawType(), 0);
    EXPECT_EQ(master->get_mousePosition(), ZorvaEngine::Vector2(12.0f, 34.0f));
    // Use writes through to the shared record, so the native GUI sees type 12 with no copying
    // back.
    Event::get_currentEvent()->Use();
    EXPECT_EQ(state.currentEvent->type, 12);
    EXPECT_EQ(mine->get_rawType(), 4) << "the event made current before is left alone";
}

// Ownership decides what Finalize does: a record made by Create is given back, while a wrapped one
// belongs to the GUI and must survive its wrapper.
TEST_F(EventScriptTest, OwnedRecordsAreReleasedOnceAndWrappedOnesNever)
{
    Event* owned = Event::Create();
    // Kept because Finalize clears the event's own pointer. After the release it serves only as an
    // address to ask about and is never read through.
    const NativeEvent* record = static_cast<NativeEvent*>(owned->m_Ptr);
    ASSERT_TRUE(GUIState::IsIssuedEvent(record));
    owned->Finalize();
    EXPECT_FALSE(GUIState::IsIssuedEvent(record));
    EXPECT_EQ(owned->m_Ptr, nullptr);
    owned->Finalize(); // nothing left to release

    NativeEvent& nativeMaster = GUIState::GetMasterEvent();
    Event* wrapper = ZorvaEngine::EventNativeAccess::Wrap(&nativeMaster);
    // Written on the native side after wrapping, so reading 7 through the wrapper shows that it
    // looks at the live record and not at a copy.
    nativeMaster.type = 7;
    EXPECT_EQ(wrapper->get_rawType(), 7);
    wrapper->Finalize();
    EXPECT_TRUE(GUIState::IsIssuedEvent(&nativeMaster));
    EXPECT_EQ(nativeMaster.type, 7);

    // Only records the GUI issued can be wrapped.
    NativeEvent stray;
    std::string raised;
    RaisedMessage([&] { ZorvaEngine::EventNativeAccess::Wrap(&stray); }, &raised);
    EXPECT_EQ(raised, "System.ArgumentException");
}

// The queue gives events back in the order they were pushed. One output event serves for all
// calls, its record being overwritten each time, so a caller wanting to keep an event must copy it
// before the next call.
TEST_F(EventScriptTest, PopEventTakesTheOldestQueuedEvent)
{
    NativeEvent first;
    first.type = 0;
    first.button = 1;
    NativeEvent second;
    second.type = 1;
    GetGUIEventQueue().Push(first);
    GetGUIEventQueue().Push(second);
    Event* output = Event::Create();
    EXPECT_TRUE(Event::PopEvent(output));
    EXPECT_EQ(output->get_rawType(), 0);
    EXPECT_EQ(output->get_button(), 1);
    EXPECT_TRUE(Event::PopEvent(output));
    EXPECT_EQ(output->get_rawType(), 1);
    // An empty queue is reported by the return value and is no error, which lets a caller loop
    // until false.
    EXPECT_FALSE(Event::PopEvent(output));
}
} // namespace
