// Reference remapping: every persistent pointer is visited with the accumulated meta flags and, with
// write-back, receives the functor's new ID.

#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "SerializeTestTypes.h"

namespace
{
// Logs each call as an (old ID, flags) pair in visiting order and answers with ten times the old
// ID, so a written-back pointer is easy to tell from an untouched one: 42 becomes 420.
class RecordingFunctor : public GenerateIDFunctor
{
  public:
    int32_t GenerateInstanceID(int32_t oldInstanceID, int32_t metaFlags) override
    {
        m_Seen.emplace_back(oldInstanceID, metaFlags);
        return oldInstanceID * 10;
    }
    std::vector<std::pair<int32_t, int32_t>> m_Seen;
};

// Holds pointers under two kinds of field: a list transferred with the strong flag and a single
// pointer transferred without flags.
struct StrongList
{
    core::vector<TestPPtr> m_Strong;
    TestPPtr m_Weak;
    static const char* GetTypeString() { return "StrongList"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The flag is given to the list field, not to its elements. The elements must get it from
        // the accumulated flags, which is why IDs 1 and 2 are both expected with kStrongPPtrMask.
        transfer.Transfer(m_Strong, "m_Strong", kStrongPPtrMask);
        TRANSFER(m_Weak);
    }
};
} // namespace

TEST(PPtrRemapTransfer, VisitsEveryPointerWithItsMetaFlags)
{
    TestRecord record = MakeSampleRecord();
    RecordingFunctor functor;
    PPtrRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    record.Transfer(transfer);
    // The order follows TestRecord::Transfer: m_Target, then the two children. Only m_Target is
    // transferred with 0x40, so the children report 0.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{42, kStrongPPtrMask}, {-10, 0}, {12, 0}};
    EXPECT_EQ(functor.m_Seen, expected);
    EXPECT_EQ(record.m_Target.m_InstanceID, 420);
    EXPECT_EQ(record.m_Children[0].m_InstanceID, -100);
    EXPECT_EQ(record.m_Children[1].m_InstanceID, 120);
    // The flag pushed for m_Target must be popped again by the end of the pass.
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0);
    // Nothing else changed.
    EXPECT_EQ(record.m_Name, "hello");
}

TEST(PPtrRemapTransfer, WithoutWriteBackPointersAreOnlyVisited)
{
    StrongList list;
    list.m_Strong = {{1}, {2}};
    list.m_Weak.m_InstanceID = 3;
    RecordingFunctor functor;
    PPtrRemapTransfer transfer(0, false);
    transfer.SetGenerateIDFunctor(&functor);
    list.Transfer(transfer);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{1, kStrongPPtrMask}, {2, kStrongPPtrMask}, {3, 0}};
    EXPECT_EQ(functor.m_Seen, expected);
    EXPECT_EQ(list.m_Strong[0].m_InstanceID, 1);
    EXPECT_EQ(list.m_Weak.m_InstanceID, 3);
}

TEST(PPtrRemapTransfer, MetaFlagStackAccumulates)
{
    PPtrRemapTransfer transfer(0, true);
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0);
    transfer.PushMetaFlag(0x40);
    transfer.PushMetaFlag(0x1);
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0x41);
    // A pop brings back the value before the last push, so 0x41 returns to 0x40 and not to 0.
    transfer.PopMetaFlag();
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0x40);
    transfer.PopMetaFlag();
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0);
}
