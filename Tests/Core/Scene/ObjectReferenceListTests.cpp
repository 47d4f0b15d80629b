// Object reference lists: swap-removal with the moved counterpart repaired (node or linked list), moving a
// node between lists, clearing, and notification while users drop out.

#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Scene/ObjectReferenceList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SceneTestSupport.h"

namespace
{
// Every invariant of the list: each entry's counterpart points back at it.
void ExpectConsistent(const ObjectReferenceList& list)
{
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const ObjectReferenceList::Entry& entry = list.GetEntry(i);
        // An index of -1 marks an entry whose counterpart is a node. Any other value means the
        // counterpart is a linked list, and the index is the place of the paired entry in it. The
        // casts below rely on this distinction.
        if (entry.index == -1)
        {
            const ObjectReferenceNode* node = static_cast<const ObjectReferenceNode*>(entry.other);
            EXPECT_EQ(node->list, &list) << i;
            EXPECT_EQ(node->index, i) << i;
        }
        else
        {
            const ObjectReferenceList* other = static_cast<const ObjectReferenceList*>(entry.other);
            // Stops here on a bad index, before GetEntry would read outside the other list.
            ASSERT_LT(entry.index, other->GetCount()) << i;
            EXPECT_EQ(other->GetEntry(entry.index).other, &list) << i;
            EXPECT_EQ(other->GetEntry(entry.index).index, i) << i;
        }
    }
}

TEST(ObjectReferenceList, RemovingMovesTheLastEntryAndRepairsItsCounterpart)
{
    struct Case
    {
        const char* what;
        int removed;
        // When set, the fourth entry is a link to another list instead of a node, so the repair
        // after the move has to happen inside that list.
        bool lastIsList;
    };
    const Case cases[] = {
        {"the last entry only lowers the count", 3, false},
        {"a middle entry takes the last node", 1, false},
        {"the first entry takes the last node", 0, false},
        {"a middle entry takes the last linked list", 1, true},
    };
    for (const Case& c : cases)
    {
        ObjectReferenceList used;
        ObjectReferenceList peer;
        ObjectReferenceNode nodes[4];
        for (int i = 0; i < 3; ++i)
            used.AddNode(nodes[i]);
        if (c.lastIsList)
            ObjectReferenceList::LinkLists(used, peer);
        else
            used.AddNode(nodes[3]);
        ASSERT_EQ(used.GetCount(), 4) << c.what;
        // Both pointers are read before the removal, since place 3 no longer exists after it.
        const void* lastOther = used.GetEntry(3).other;
        const void* removedOther = used.GetEntry(c.removed).other;

        if (c.removed == 3 && !c.lastIsList)
            ObjectReferenceList::RemoveEntry(nodes[3]);
        else
            ObjectReferenceList::RemoveEntry(nodes[c.removed]);

        EXPECT_EQ(used.GetCount(), 3) << c.what;
        if (c.removed != 3)
        {
            // Removing place 1 from [n0, n1, n2, n3] gives [n0, n3, n2]: the last entry fills the
            // gap and the order is not kept.
            EXPECT_EQ(used.GetEntry(c.removed).other, lastOther) << c.what;
        }
        for (int i = 0; i < used.GetCount(); ++i)
            EXPECT_NE(used.GetEntry(i).other, removedOther) << c.what;
        const ObjectReferenceNode& removedNode = nodes[c.removed];
        // A removed node must be fully reset, or its next removal would act on a list it has left.
        EXPECT_EQ(removedNode.list, nullptr) << c.what;
        EXPECT_EQ(removedNode.index, -1) << c.what;
        ExpectConsistent(used);
        // In the linked case, peer's entry said 3 and must now say 1. In the node cases peer is
        // empty and this passes trivially.
        ExpectConsistent(peer);
    }
}

TEST(ObjectReferenceList, LinkedListsRepairEachOtherOnRemoval)
{
    ObjectReferenceList a, b, c;
    ObjectReferenceNode node;
    a.AddNode(node);
    ObjectReferenceList::LinkLists(a, b);
    ObjectReferenceList::LinkLists(a, c);
    // The lists now hold a = [node, b, c], b = [a, c] and c = [a, b].
    ObjectReferenceList::LinkLists(b, c);
    ASSERT_EQ(a.GetCount(), 3);
    EXPECT_EQ(a.GetEntry(1).index, 0); // b's entry 0 points back at a's entry 1
    EXPECT_EQ(c.GetEntry(1).index, 1);
    ObjectReferenceList::RemoveEntry(node); // c's link moves into place 0; c's entry must now say 0
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_EQ(node.list, nullptr);
    for (const ObjectReferenceList* list : {&a, &b, &c})
        ExpectConsistent(*list);
    // a is now [c, b]. The link to b did not move, so b's entry for a still says 1.
    EXPECT_EQ(a.GetEntry(0).other, &c);
    EXPECT_EQ(c.GetEntry(0).index, 0);
}

TEST(ObjectReferenceList, AddingANodeEnteredElsewhereMovesIt)
{
    ObjectReferenceList first, second;
    ObjectReferenceNode a, b;
    first.AddNode(a);
    first.AddNode(b);
    // A node can be in one list at a time, so adding it here first removes it from the other list,
    // where b moves from place 1 to 0.
    second.AddNode(a);
    EXPECT_EQ(first.GetCount(), 1);
    EXPECT_EQ(first.GetEntry(0).other, &b);
    EXPECT_EQ(second.GetCount(), 1);
    EXPECT_EQ(a.list, &second);
    EXPECT_EQ(a.index, 0);
    ExpectConsistent(first);
    ExpectConsistent(second);
    // Adding to its own list again re-enters it at the end.
    second.AddNode(b);
    // From [a, b], taking a out moves b to place 0, and a then re-enters at place 1. The count
    // stays at 2.
    second.AddNode(a);
    EXPECT_EQ(second.GetCount(), 2);
    EXPECT_EQ(a.index, 1);
    ExpectConsistent(second);
}

TEST(ObjectReferenceList, ClearUnlinksNodesAndLeavesLinkedLists)
{
    ObjectReferenceList used, x, y;
    ObjectReferenceNode n0, n1;
    used.AddNode(n0);
    ObjectReferenceList::LinkLists(used, x);
    ObjectReferenceList::LinkLists(x, y);
    ObjectReferenceList::LinkLists(used, y);
    used.AddNode(n1);
    // Now used = [n0, x, y, n1, x] and x = [used, y, used]. Clearing has to remove both of x's
    // entries for used, even though the first removal shifts the places in x.
    ObjectReferenceList::LinkLists(used, x); // twice: x holds two entries for used
    used.Clear();
    EXPECT_EQ(used.GetCount(), 0);
    // Clearing also gives the storage back, not only the entries.
    EXPECT_EQ(used.entries.capacity(), 0u);
    for (const ObjectReferenceNode* node : {&n0, &n1})
    {
        EXPECT_EQ(node->list, nullptr);
        EXPECT_EQ(node->index, -1);
    }
    ASSERT_EQ(x.GetCount(), 1);
    ASSERT_EQ(y.GetCount(), 1);
    // The link between x and y does not involve used and must survive, with its indices repaired
    // on both sides.
    EXPECT_EQ(x.GetEntry(0).other, &y);
    ExpectConsistent(x);
    ExpectConsistent(y);
}

TEST(ObjectReferenceList, DestroyedNodesAndListsLeaveNothingDangling)
{
    ObjectReferenceList used;
    auto node = std::make_unique<ObjectReferenceNode>();
    ObjectReferenceNode kept;
    used.AddNode(*node);
    used.AddNode(kept);
    // The node's destructor takes it out of the list, which moves kept to place 0.
    node.reset();
    ASSERT_EQ(used.GetCount(), 1);
    ExpectConsistent(used);
    {
        ObjectReferenceList peer;
        // The peer dies at the end of this block and must remove its entry from used, bringing the
        // count from 2 back to 1.
        ObjectReferenceList::LinkLists(used, peer);
    }
    EXPECT_EQ(used.GetCount(), 1);
    auto list = std::make_unique<ObjectReferenceList>();
    // This moves kept out of used. The node outlives its new list, so the list's destructor has to
    // reset the node's pointer.
    list->AddNode(kept);
    list.reset();
    EXPECT_EQ(kept.list, nullptr);
}

TEST(ObjectReferenceList, GrowsByDoublingAndCopiesBorrowedStorage)
{
    dynamic_array<int> values;
    std::vector<size_t> capacities;
    for (int i = 0; i < 5; ++i)
    {
        values.push_back(i);
        capacities.push_back(values.capacity());
    }
    // Capacity doubles only when the array is full: the third element raises it from 2 to 4, the
    // fourth fits, and the fifth raises it to 8.
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4, 8}));

    int borrowed[3] = {7, 8, 9};
    values.assign_external(borrowed, 3);
    EXPECT_FALSE(values.owns_data());
    EXPECT_EQ(values.data(), borrowed);
    // Growing must not write into or free memory the array does not own, so it first copies the
    // three values into storage of its own.
    values.push_back(10);
    EXPECT_TRUE(values.owns_data());
    EXPECT_NE(values.data(), borrowed);
    EXPECT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0], 7);
    EXPECT_EQ(values[3], 10);
    EXPECT_EQ(borrowed[2], 9);
}

class ObjectReferenceNotifyTest : public SceneTest
{
  protected:
    struct User
    {
        RecordingComponent* component = nullptr;
        // The list stores the node's address. Holding the node on the heap keeps that address
        // fixed when a User is moved or the vector of users grows.
        std::unique_ptr<ObjectReferenceNode> node;
    };
    User MakeUser(const char* tag)
    {
        GameObject* gameObject = MakeObject(tag);
        User user;
        user.component = AddRecorder(gameObject, tag);
        user.node = std::make_unique<ObjectReferenceNode>(user.component);
        return user;
    }
};

TEST_F(ObjectReferenceNotifyTest, NotifiesLastFirstAndSurvivesUsersLeaving)
{
    struct Case
    {
        const char* what;
        // The user leaves during its own notification, so it still appears in the expected order.
        int leaver;          // the user that removes its own node when notified (-1 none)
        bool leaverTakesAll; // it removes every node instead
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"no one leaves", -1, false, {"u3", "u2", "u1", "u0"}},
        {"a middle user leaves", 1, false, {"u3", "u2", "u1", "u0"}},
        {"the first user leaves", 0, false, {"u3", "u2", "u1", "u0"}},
        {"the last user leaves", 3, false, {"u3", "u2", "u1", "u0"}},
        {"a user empties the list", 2, true, {"u3", "u2"}},
    };
    for (const Case& c : cases)
    {
        log.clear();
        ObjectReferenceList used;
        std::vector<User> users;
        for (int i = 0; i < 4; ++i)
        {
            users.push_back(MakeUser(("u" + std::to_string(i)).c_str()));
            used.AddNode(*users.back().node);
        }
        if (c.leaver >= 0)
        {
            // Walking from the end makes leaving harmless to the others. When u1 leaves [u0, u1,
            // u2, u3], u3 moves to place 1, but it was already notified and the walk goes on to
            // place 0, so no user is missed or told twice.
            users[c.leaver].component->onMessage = [&, leaver = c.leaver, all = c.leaverTakesAll](const std::string&)
            {
                if (all)
                    used.Clear();
                else
                    ObjectReferenceList::RemoveEntry(*users[leaver].node);
            };
        }
        used.NotifyAll(kLayerChanged);
        std::vector<std::string> tags;
        // The log also holds entries from creating the components, so only the layer messages
        // count. The tag is the text before the first colon.
        for (const std::string& entry : log)
            if (entry.find(":OnLayersChanged") != std::string::npos)
                tags.push_back(entry.substr(0, entry.find(':')));
        EXPECT_EQ(tags, c.expected) << c.what;
        ExpectConsistent(used);
        // The callbacks refer to locals of this loop pass, so they must be gone before those
        // locals are.
        for (User& user : users)
            user.component->onMessage = nullptr;
    }
}
} // namespace
