// GrowableList over a value type (Vector3) and a reference type (a script class with its own equality), on
// the host heap of the started player: growth, exact arrays handed out and written through, insertion and
// removal, the stable exchange sort and the cursor. One table of cases runs on both element kinds.

#include "Game/UI/Toolkit/Core/GrowableList.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestScripts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Toolkit::GrowableList;
using ZorvaEngine::Vector3;

// Elements made from a key, and the key read back: (key, 0, 0) for vectors, a probe for references.
struct VectorKind
{
    using Element = Vector3;
    // The keys used here are small whole numbers, which a float holds exactly, so Key gives back
    // the number that Make was given.
    static Element Make(int key) { return Vector3(static_cast<float>(key), 0.0f, 0.0f); }
    static int Key(const Element& e) { return static_cast<int>(e.x); }
    static bool IsDefault(const Element& e) { return e.x == 0.0f && e.y == 0.0f && e.z == 0.0f; }
};
// Offers the same names as VectorKind, so Filled, RunStep, Describe and RunCaseTable compile for
// both and one table covers both. A vacated slot is a zero vector there and a null reference here.
struct ReferenceKind
{
    using Element = ListProbe*;
    static Element Make(int key)
    {
        // Every call makes a new object. RemoveFirst(Make(1)) can therefore find its element only
        // through the class's equality, never because it is the same object.
        auto* probe = scripthost::Heap::New<ListProbe>(&scripthost::ClassOf<ListProbe>());
        probe->key = key;
        return probe;
    }
    // An empty slot reads as -1, which can't be mistaken for an element, as the table's keys start
    // at 1.
    static int Key(const Element& e) { return e != nullptr ? e->key : -1; }
    static bool IsDefault(const Element& e) { return e == nullptr; }
};

// The list's contents (keys of positions 0 .. count - 1) and its capacity, as text.
template <class Kind> std::string Describe(GrowableList<typename Kind::Element>* list)
{
    // Three appended elements read "[1 2 3] cap 32"; a list that never had storage reads "[] cap
    // 0".
    std::string text = "[";
    for (int32_t i = 0; i < list->count; ++i)
        text += (i > 0 ? " " : "") + std::to_string(Kind::Key((*list)[i]));
    return text + "] cap " + std::to_string(list->Capacity());
}

// Makes a list of the keys 1 to n by appending, so its capacity comes from normal growth: 32 slots
// for 3 elements, 64 for 40, and no storage for 0. The list is returned unrooted; a caller that
// goes on allocating puts it under a RootScope.
template <class Kind> GrowableList<typename Kind::Element>* Filled(int n)
{
    auto* list = GrowableList<typename Kind::Element>::Create();
    for (int i = 1; i <= n; ++i)
        list->Append(Kind::Make(i));
    return list;
}

// One row of the table. The steps get a function that takes an operation's name and a number
// instead of the list itself, which keeps the row free of the element type.
struct ListCase
{
    // Shown when the case fails, but it also has an effect: a name that starts with "remove" makes
    // RunCaseTable check the slot at count as well. Renaming such a case can switch that check
    // off.
    const char* name;
    int initial; // elements 1 .. initial appended first
    // The steps; they run on a list of either kind through these operations.
    std::function<void(std::function<void(const char*, int)>)> steps;
    // Either the whole text of Describe or, when it starts with "cap", the capacity alone.
    const char* expected;
};

// The operations a case names: "append k", "insert@i k", "remove@i", "removeFirst k", "takeLast", "empty",
// "shrink", "free".
template <class Kind> void RunStep(GrowableList<typename Kind::Element>* list, const char* op, int argument)
{
    // An insertion carries its index in the name and its key in the argument: "insert@1" with 9
    // takes "1" from behind the seven characters of "insert@" and calls InsertAt(1, 9). For
    // "remove@" the argument is the index itself. A name that matches nothing leaves the list as
    // it is.
    const std::string name = op;
    if (name == "append")
        list->Append(Kind::Make(argument));
    else if (name.rfind("insert@", 0) == 0)
        list->InsertAt(std::stoi(name.substr(7)), Kind::Make(argument));
    else if (name == "remove@")
        list->RemoveAtIndex(argument);
    else if (name == "removeFirst")
        list->RemoveFirst(Kind::Make(argument));
    else if (name == "takeLast")
        list->TakeLast();
    else if (name == "empty")
        list->MakeEmpty();
    else if (name == "shrink")
        list->ShrinkToFit();
    else if (name == "free")
        list->FreeStorage();
}

const std::vector<ListCase>& Cases()
{
    using Do = std::function<void(const char*, int)>;
    // Built on the first call and shared after that, so both element kinds run the very same rows.
    static const std::vector<ListCase> cases = {
        {"the first append makes 32 slots", 0, [](Do d) { d("append", 1); }, "[1] cap 32"},
        {"the 33rd append makes 64", 32, [](Do d) { d("append", 33); }, "cap 64"},
        {"shrunk to 5 grows to 32", 5,
         [](Do d)
         {
             // After the shrink the list is full at 5 slots. Growth doubles the capacity but makes
             // at least 32 slots: doubling 5 gives only 10, so the append makes 32.
             d("shrink", 0);
             d("append", 6);
         },
         "[1 2 3 4 5 6] cap 32"},
        {"shrunk to 40 grows to 80", 40,
         [](Do d)
         {
             // Here doubling wins over the minimum: 40 slots become 80.
             d("shrink", 0);
             d("append", 41);
         },
         "cap 80"},
        {"shrinking an empty list drops the storage", 3,
         [](Do d)
         {
             // Emptying sets the count to 0 but keeps the 32 slots; it is the shrink that then
             // lets the storage go.
             d("empty", 0);
             d("shrink", 0);
         },
         "[] cap 0"},
        {"freed storage starts at 32 again", 40,
         [](Do d)
         {
             // The 40 elements had 64 slots. Freeing forgets that size, so the next append starts
             // from the minimum again.
             d("free", 0);
             d("append", 7);
         },
         "[7] cap 32"},
        {"insert in the middle", 3, [](Do d) { d("insert@1", 9); }, "[1 9 2 3] cap 32"},
        {"insert at count appends", 3, [](Do d) { d("insert@3", 9); }, "[1 2 3 9] cap 32"},
        {"insert far above count appends at count", 3, [](Do d) { d("insert@50", 9); }, "[1 2 3 9] cap 32"},
        {"insert into a full list grows first", 32, [](Do d) { d("insert@0", 9); }, "cap 64"},
        {"remove at an index shifts the rest", 4, [](Do d) { d("remove@", 1); }, "[1 3 4] cap 32"},
        {"remove at count does nothing", 3, [](Do d) { d("remove@", 3); }, "[1 2 3] cap 32"},
        {"remove the first equal element only", 0,
         [](Do d)
         {
             // The key 1 stands at positions 0 and 2. Only the first goes, and the others move
             // down in order: 2 1 3.
             for (int k : {1, 2, 1, 3})
                 d("append", k);
             d("removeFirst", 1);
         },
         "[2 1 3] cap 32"},
        {"remove a missing element", 2, [](Do d) { d("removeFirst", 7); }, "[1 2] cap 32"},
        {"take the last", 3, [](Do d) { d("takeLast", 0); }, "[1 2] cap 32"},
        {"take from an empty list", 0, [](Do d) { d("takeLast", 0); }, "[] cap 0"},
        {"empty keeps the storage", 5, [](Do d) { d("empty", 0); }, "[] cap 32"},
    };
    return cases;
}

template <class Kind> void RunCaseTable()
{
    for (const ListCase& c : Cases())
    {
        // Adds the case's name to any failure below, as all rows run through the same lines.
        SCOPED_TRACE(c.name);
        auto* list = Filled<Kind>(c.initial);
        scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&list));
        // The lambda binds the element kind and the list, which the row itself knows nothing
        // about.
        c.steps([&](const char* op, int argument) { RunStep<Kind>(list, op, argument); });
        // For a row that gives only a capacity, the text from "cap" on is cut out: 33 elements end
        // in "cap 64", and just that part is compared.
        const std::string described = Describe<Kind>(list);
        const std::string expected = c.expected;
        // Long lists are checked by capacity only.
        if (expected.rfind("cap", 0) == 0)
            EXPECT_EQ(described.substr(described.rfind("cap")), expected);
        else
            EXPECT_EQ(described, expected);
        // Every slot from count on that a removal vacated holds the default value.
        if (list->items != nullptr && list->count < list->Capacity() && std::string(c.name).find("remove") == 0)
        {
            // After removing index 1 of four elements the count is 3, and slot 3, which held the
            // last element, must be cleared. For references this means the list no longer holds on
            // to an object it gave up.
            EXPECT_TRUE(Kind::IsDefault((*list)[list->count]));
        }
    }
}

class GrowableListTest : public ToolkitTestFixture
{
};

TEST_F(GrowableListTest, TheTableOfCasesHoldsForValueAndReferenceElements)
{
    RunCaseTable<VectorKind>();
    RunCaseTable<ReferenceKind>();
}

TEST_F(GrowableListTest, ANegativeIndexIsRefusedAndLeavesTheListUnchanged)
{
    auto* list = Filled<VectorKind>(3);
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&list));
    auto* full = Filled<VectorKind>(32);
    scripthost::RootScope keepFull(reinterpret_cast<scripthost::ManagedObject* const*>(&full));
    // This list is full, and an insertion into a full list grows it first. Finding the same
    // storage afterwards shows that the index is checked before any growth.
    scripthost::ArrayOf<Vector3>* storage = full->items;
    EXPECT_THROW(list->RemoveAtIndex(-1), scripthost::ScriptExceptionThrow);
    EXPECT_THROW(list->InsertAt(-1, Vector3(9, 0, 0)), scripthost::ScriptExceptionThrow);
    EXPECT_THROW(full->InsertAt(-2, Vector3(9, 0, 0)), scripthost::ScriptExceptionThrow);
    EXPECT_EQ(Describe<VectorKind>(list), "[1 2 3] cap 32");
    EXPECT_EQ(full->count, 32);
    EXPECT_EQ(full->items, storage); // not even grown
}

TEST_F(GrowableListTest, IndexAccessReachesTheWholeStorageAndFailsOutsideIt)
{
    auto* list = GrowableList<Vector3>::Create();
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&list));
    // The script class is read from the caught exception, since EXPECT_THROW could tell only that
    // some script exception came. ADD_FAILURE is reached only when the access didn't throw.
    try
    {
        (*list)[0];
        ADD_FAILURE() << "no storage: a null-reference failure";
    }
    catch (const scripthost::ScriptExceptionThrow& raised)
    {
        EXPECT_EQ(raised.exception->GetClass()->name, "NullReferenceException");
    }
    list->Append(Vector3(1, 2, 3));
    list->MakeEmpty();
    // Position 0 still holds the old element; slots up to the capacity can be read and written.
    EXPECT_EQ((*list)[0].z, 3.0f);
    (*list)[31] = Vector3(5, 5, 5);
    // Bounds follow the 32 slots and not the count of 0: index 31 was just written, and 32 is the
    // first to fail.
    try
    {
        (*list)[32];
        ADD_FAILURE() << "outside the capacity: an index failure";
    }
    catch (const scripthost::ScriptExceptionThrow& raised)
    {
        EXPECT_EQ(raised.exception->GetClass()->name, "IndexOutOfRangeException");
    }
    // Writing through the index doesn't make a slot part of the list; only adding elements raises
    // the count.
    EXPECT_EQ(list->count, 0);
}

TEST_F(GrowableListTest, ExactArraysAreTheStorageItselfAndStayWrittenThrough)
{
    // Exactly 32 elements fill the first storage, so the count equals the capacity and no copy is
    // needed.
    auto* list = Filled<VectorKind>(32);
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&list));
    scripthost::ArrayOf<Vector3>* full = list->ToExactArray();
    EXPECT_EQ(full, list->items);
    EXPECT_EQ(list->ToExactArray(), full);
    // While full, an append grows into new storage and leaves the handed-out array alone.
    list->Append(Vector3(33, 0, 0));
    EXPECT_NE(list->items, full);
    EXPECT_EQ((*full)[31].x, 32.0f);

    // A copy is made only when the capacity exceeds the count; the list keeps writing into it.
    scripthost::ArrayOf<Vector3>* exact = list->ToExactArray();
    scripthost::RootScope keepExact(reinterpret_cast<scripthost::ManagedObject* const*>(&exact));
    // The append grew the storage to 64 slots for 33 elements, so this call makes an array of 33,
    // which becomes the list's storage.
    EXPECT_EQ(exact->GetLength(), 33);
    // Elements 2 to 33 move down into slots 0 to 31 of the handed-out array, and slot 32 is
    // cleared. Whoever holds the array sees the change.
    list->RemoveAtIndex(0);
    EXPECT_EQ((*exact)[0].x, 2.0f);
    EXPECT_EQ((*exact)[32].x, 0.0f); // the vacated last slot
    // The storage stays in place, so the next append writes to slot 0 of the same array.
    list->MakeEmpty();
    list->Append(Vector3(77, 0, 0));
    EXPECT_EQ((*exact)[0].x, 77.0f);

    auto* empty = GrowableList<Vector3>::Create();
    scripthost::RootScope keepEmpty(reinterpret_cast<scripthost::ManagedObject* const*>(&empty));
    empty->Append(Vector3());
    empty->MakeEmpty();
    // An empty list answers null and not an array of length 0, and drops its storage as well.
    // Callers must expect the null.
    EXPECT_EQ(empty->ToExactArray(), nullptr);
    EXPECT_EQ(empty->items, nullptr);
    empty->Append(Vector3());
    EXPECT_EQ(empty->Capacity(), 32);
}

TEST_F(GrowableListTest, IncludesComparesBitwiseForValuesAndByEqualityForReferences)
{
    auto* vectors = GrowableList<Vector3>::Create();
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&vectors));
    // A list without storage answers false instead of failing.
    EXPECT_FALSE(vectors->Includes(Vector3()));
    vectors->Append(Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(vectors->Includes(Vector3(1.0f, 2.0f, 3.0f)));
    // The third number is the next float above 3, so even the smallest difference counts and no
    // tolerance is applied.
    EXPECT_FALSE(vectors->Includes(Vector3(1.0f, 2.0f, std::nextafter(3.0f, 4.0f))));

    auto* colours = GrowableList<ZorvaEngine::Color32>::Create();
    scripthost::RootScope keepColours(reinterpret_cast<scripthost::ManagedObject* const*>(&colours));
    colours->Append(ZorvaEngine::Color32(1, 2, 3, 4));
    EXPECT_TRUE(colours->Includes(ZorvaEngine::Color32(1, 2, 3, 4)));
    EXPECT_FALSE(colours->Includes(ZorvaEngine::Color32(1, 2, 3, 5)));

    auto* probes = GrowableList<ListProbe*>::Create();
    scripthost::RootScope keepProbes(reinterpret_cast<scripthost::ManagedObject* const*>(&probes));
    ListProbe* first = ReferenceKind::Make(4);
    first->tag = 1;
    // The null stands in front, so the searches below have to get past an empty element before
    // they reach the probe.
    probes->Append(nullptr);
    probes->Append(first);
    // The probe class's own equality: another object with the same key is included and removed.
    EXPECT_TRUE(probes->Includes(ReferenceKind::Make(4)));
    EXPECT_FALSE(probes->Includes(ReferenceKind::Make(5)));
    EXPECT_TRUE(probes->RemoveFirst(ReferenceKind::Make(4)));
    // The null at the front is what remains.
    EXPECT_EQ(probes->count, 1);
    // The default comparer takes two empty references as equal.
    EXPECT_TRUE(probes->RemoveFirst(nullptr));
    EXPECT_EQ(probes->count, 0);
}

TEST_F(GrowableListTest, SortWithIsAStableExchangeSort)
{
    auto* list = GrowableList<Vector3>::Create();
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&list));
    // Counts comparisons, which shows when the sort does no work: lists of no element or one need
    // none.
    int calls = 0;
    const auto byX = [&](const Vector3& a, const Vector3& b)
    {
        ++calls;
        return a.x < b.x ? -1 : (a.x > b.x ? 1 : 0);
    };
    list->SortWith(byX);
    list->Append(Vector3(1, 0, 0));
    list->SortWith(byX);
    EXPECT_EQ(calls, 0);
    // Equal keys keep their order (y tells them apart).
    list->MakeEmpty();
    // Each pair is the sort key and the order of arrival among equal keys. The result prints both
    // digits, so "10 11 12" means that the three elements with key 1 kept their order.
    const float keys[][2] = {{3, 0}, {1, 0}, {2, 0}, {1, 1}, {3, 1}, {2, 1}, {1, 2}};
    for (const auto& k : keys)
        list->Append(Vector3(k[0], k[1], 0));
    list->SortWith(byX);
    std::string order;
    for (int32_t i = 0; i < list->count; ++i)
        order += std::to_string(static_cast<int>((*list)[i].x)) + std::to_string(static_cast<int>((*list)[i].y)) + " ";
    EXPECT_EQ(order, "10 11 12 20 21 30 31 ");
    // Sorted already: one pass of count - 1 comparisons.
    calls = 0;
    // Seven elements take six comparisons, and a pass without an exchange ends the sort.
    list->SortWith(byX);
    EXPECT_EQ(calls, 6);
}

TEST_F(GrowableListTest, TheCursorDeliversAppendsAndRefusesReset)
{
    auto* list = GrowableList<Vector3>::Create();
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&list));
    auto* cursor = list->Enumerate();
    // The scope watches the variable, so the cursors assigned to it later are kept as well.
    scripthost::RootScope keepCursor(reinterpret_cast<scripthost::ManagedObject* const*>(&cursor));
    EXPECT_FALSE(cursor->MoveNext());
    EXPECT_FALSE(cursor->MoveNext());

    list->Append(Vector3(1, 0, 0));
    cursor = list->Enumerate();
    std::vector<float> seen;
    // The cursor looks at the list's current count on each step. After reading 1 the loop appends
    // 2, after 2 it appends 3, and at three elements it stops appending, so the cursor runs out.
    while (cursor->MoveNext())
    {
        seen.push_back(cursor->Current().x);
        if (seen.size() < 3)
            list->Append(Vector3(static_cast<float>(seen.size() + 1), 0, 0));
    }
    EXPECT_EQ(seen, (std::vector<float>{1, 2, 3}));
    EXPECT_FALSE(cursor->MoveNext());

    cursor = list->Enumerate();
    ASSERT_TRUE(cursor->MoveNext());
    // This form of the current element is an object, so the vector arrives in a box and has to be
    // unboxed. Current gives the vector directly.
    scripthost::ManagedObject* boxed = cursor->get_Current();
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(static_cast<scripthost::ManagedBox*>(boxed)->Unbox<Vector3>().x, 1.0f);
    try
    {
        cursor->Reset();
        ADD_FAILURE() << "Reset is not supported";
    }
    catch (const scripthost::ScriptExceptionThrow& raised)
    {
        EXPECT_EQ(raised.exception->GetClass()->name, "NotSupportedException");
    }
    // The refused Reset leaves the cursor on the first element.
    EXPECT_EQ(cursor->Current().x, 1.0f);
    // Two of the three elements are still ahead, so it is Dispose that ends the cursor here and
    // not the end of the list.
    cursor->Dispose();
    EXPECT_FALSE(cursor->MoveNext());
}

TEST_F(GrowableListTest, ListsSurviveACollectionThroughTheirHolders)
{
    auto* list = Filled<ReferenceKind>(40);
    scripthost::GCHandle handle = scripthost::Heap::NewHandle(list);
    // With the local cleared, the handle is what keeps the list through the collection. The list
    // in turn has to keep its storage and the 40 probes in it.
    list = nullptr;
    scripthost::Heap::Collect();
    auto* kept = static_cast<GrowableList<ListProbe*>*>(scripthost::Heap::GetHandleTarget(handle));
    ASSERT_NE(kept, nullptr);
    // The first eight characters cover the start of the list, and the check below reaches its last
    // element, so both ends of the storage are looked at.
    EXPECT_EQ(Describe<ReferenceKind>(kept).substr(0, 8), "[1 2 3 4");
    EXPECT_EQ((*kept)[39]->key, 40);
    // A handle holds its target until it is freed, so it is given back once the list has been
    // checked.
    scripthost::Heap::FreeHandle(handle);
}
} // namespace
