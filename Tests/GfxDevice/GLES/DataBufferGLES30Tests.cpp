// The OpenGL ES 3.0 data buffers and their pool on the GL recorder: which buffer Acquire hands out, when a
// released buffer can be handed out again, what garbage collection deletes, and the exact GL calls of the
// buffer operations.
#include "Runtime/GfxDevice/GLES/DataBufferGLES30.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Calls = std::vector<std::string>;

// Fixture for the pool and buffer tests. The pool is one shared instance behind Pool(), so what
// one test leaves in it would be seen by the next; SetUp and TearDown both drop its contents. The
// frame counter is treated as carrying over: tests step it from wherever it stands and compare
// against a saved GetFrame().
class DataBufferPoolTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Pool().DropAll();
        m_Recorder->ClearCalls();
    }
    void TearDown() override
    {
        // These deletes run while m_Recorder is still alive, since fixture members are destroyed
        // after TearDown returns. Held buffers are out of the pool, so DropAll does not reach them
        // and they must be freed here.
        for (DataBufferGLES30* buffer : m_Held)
            delete buffer;
        Pool().DropAll();
    }

    static DataBufferPool& Pool() { return DataBufferPool::Get(); }
    Calls Take()
    {
        // Copies the log and then clears it, so a result covers just the calls since the previous
        // Take. Tests also call it with the result ignored, to drop set-up calls before the
        // operation they measure.
        Calls calls = m_Recorder->GetCalls();
        m_Recorder->ClearCalls();
        return calls;
    }
    // Acquired buffers the test keeps; freed at the end.
    DataBufferGLES30* Hold(DataBufferGLES30* buffer)
    {
        m_Held.push_back(buffer);
        return buffer;
    }
    // The counterpart of Hold: ownership goes back to the pool. The pointer has to leave m_Held
    // first, or TearDown would delete a buffer that the pool may hand out or delete itself.
    void Give(DataBufferGLES30* buffer)
    {
        std::erase(m_Held, buffer);
        Pool().Release(buffer);
    }
    // Advances until the pool's frame is congruent to remainder modulo 10 (at least one step).
    static void AdvanceToRemainder(uint32_t remainder)
    {
        // The step comes before the check, so a frame that already matches goes a full round: from
        // 11, remainder 1 ends at 21, while remainder 0 ends at 20, nine steps on.
        do
            Pool().AdvanceFrame();
        while (Pool().GetFrame() % 10 != remainder);
    }
    // A released buffer that was never drawn from is free once the pool is two frames in.
    static void EnsureFrameTwoOrMore()
    {
        // Does nothing when earlier tests have already moved the shared counter to 2 or beyond.
        while (Pool().GetFrame() < 2)
            Pool().AdvanceFrame();
    }

    ScopedGLRecorder m_Recorder;
    // Raw owning pointers: the vector's destructor frees none of them, so TearDown has to.
    std::vector<DataBufferGLES30*> m_Held;
};

TEST_F(DataBufferPoolTest, AcquireTakesTheSmallestSufficientFreeBufferUnderTwiceTheRequest)
{
    EnsureFrameTwoOrMore();
    // 1999 is the largest size that still serves a request for 1000, because the limit of 2 * 1000
    // is exclusive.
    DataBufferGLES30* almostTwice = Pool().Acquire(1999, kDataBufferDynamicVertex);
    Pool().Release(almostTwice);
    EXPECT_EQ(Pool().Acquire(1000, kDataBufferDynamicVertex), almostTwice);
    Hold(almostTwice);

    // One byte more than the case above: 2000 is not below 2 * 1000, so the next request for 1000
    // must pass it over and get a new buffer of exactly 1000 bytes.
    DataBufferGLES30* twice = Pool().Acquire(2000, kDataBufferDynamicVertex);
    Pool().Release(twice);
    DataBufferGLES30* fresh = Hold(Pool().Acquire(1000, kDataBufferDynamicVertex));
    EXPECT_NE(fresh, twice);
    EXPECT_EQ(fresh->GetSize(), 1000);
    // The one free buffer is the 2000-byte one, still waiting after being passed over.
    EXPECT_EQ(Pool().GetFreeCount(kDataBufferDynamicVertex), 1u);
    // Another kind's free buffer is never handed out.
    EXPECT_NE(Hold(Pool().Acquire(2000, kDataBufferStaticIndex)), twice);
    // Zero bytes: every free buffer is at least twice that, so a new one is made.
    DataBufferGLES30* empty = Hold(Pool().Acquire(0, kDataBufferDynamicVertex));
    EXPECT_NE(empty, twice);
    EXPECT_EQ(Pool().GetFreeCount(kDataBufferDynamicVertex), 1u);
}

TEST_F(DataBufferPoolTest, EqualSizesLeaveInReleaseOrder)
{
    EnsureFrameTwoOrMore();
    DataBufferGLES30* first = Pool().Acquire(512, kDataBufferDynamicIndex);
    DataBufferGLES30* second = Pool().Acquire(512, kDataBufferDynamicIndex);
    DataBufferGLES30* third = Pool().Acquire(512, kDataBufferDynamicIndex);
    // Released in an order that differs from the order of creation, so the three checks below can
    // tell first released, first out from first made, first out.
    Pool().Release(second);
    Pool().Release(third);
    Pool().Release(first);
    EXPECT_EQ(Hold(Pool().Acquire(512, kDataBufferDynamicIndex)), second);
    EXPECT_EQ(Hold(Pool().Acquire(512, kDataBufferDynamicIndex)), third);
    EXPECT_EQ(Hold(Pool().Acquire(512, kDataBufferDynamicIndex)), first);
}

TEST_F(DataBufferPoolTest, ABufferDrawnFromWaitsTwoFramesBeforeItCanBeHandedOutAgain)
{
    EnsureFrameTwoOrMore();
    DataBufferGLES30* drawn = Pool().Acquire(256, kDataBufferDynamicVertex);
    // The mark makes the difference at Release: a marked buffer goes to the pending ones, an
    // unmarked one straight to the free ones, as the end of this test shows.
    drawn->MarkUsed();
    const uint32_t frame = Pool().GetFrame();
    Pool().Release(drawn);
    EXPECT_EQ(Pool().GetPendingCount(), 1u);
    // The replacement stays held, so it cannot add to the free count that is checked as 0 one
    // frame later.
    EXPECT_NE(Hold(Pool().Acquire(256, kDataBufferDynamicVertex)), drawn);

    Pool().AdvanceFrame(); // f + 1: still in flight
    EXPECT_EQ(Pool().GetPendingCount(), 1u);
    EXPECT_EQ(Pool().GetFreeCount(kDataBufferDynamicVertex), 0u);
    Pool().AdvanceFrame(); // f + 2: free
    EXPECT_EQ(Pool().GetFrame(), frame + 2);
    EXPECT_EQ(Pool().GetPendingCount(), 0u);
    EXPECT_EQ(Hold(Pool().Acquire(256, kDataBufferDynamicVertex)), drawn);

    // Never drawn from: free at once.
    DataBufferGLES30* unused = Pool().Acquire(128, kDataBufferStaticVertex);
    Pool().Release(unused);
    EXPECT_EQ(Pool().GetPendingCount(), 0u);
    EXPECT_EQ(Hold(Pool().Acquire(128, kDataBufferStaticVertex)), unused);
}

TEST_F(DataBufferPoolTest, GarbageCollectionDeletesLargeBuffersSoonerThanSmallOnes)
{
    // Both last drawn from in a frame one past a multiple of ten: the 600,000-byte buffer goes at the
    // collection 9 frames on, the 1,000-byte one survives until 59 frames on.
    AdvanceToRemainder(1);
    // With a drawn frame of 11, collections fall on 20, 30 and so on up to 70. The large buffer
    // goes at 20 (9 frames on); the small one outlives 60 (49 on) and goes at 70 (59 on).
    const uint32_t drawnFrame = Pool().GetFrame();
    DataBufferGLES30* large = Pool().Acquire(600000, kDataBufferDynamicVertex);
    DataBufferGLES30* small = Pool().Acquire(1000, kDataBufferDynamicVertex);
    large->MarkUsed();
    small->MarkUsed();
    Pool().Release(large);
    Pool().Release(small);
    Take();

    AdvanceToRemainder(0);
    EXPECT_EQ(Pool().GetFrame(), drawnFrame + 9);
    // Exactly one delete: the large buffer had become free two frames after its draw and was old
    // enough at this collection, while the small one was just as old and stayed.
    EXPECT_EQ(Take(), (Calls{"glDeleteBuffers(1, ptr)"}));
    // The one left is the small buffer.
    ASSERT_EQ(Pool().GetFreeCount(kDataBufferDynamicVertex), 1u);
    EXPECT_EQ(Hold(Pool().Acquire(1000, kDataBufferDynamicVertex)), small);
    // Back to the pool and off m_Held, because the collection at 59 frames deletes this object and
    // TearDown must not delete it again.
    Give(small);

    // Starting at 9 frames on, this passes the collections at 19, 29, 39 and 49 frames, and the
    // empty log below shows that none of them deleted the small buffer.
    while (Pool().GetFrame() < drawnFrame + 49)
        Pool().AdvanceFrame();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Pool().GetFreeCount(kDataBufferDynamicVertex), 1u);
    while (Pool().GetFrame() < drawnFrame + 59)
        Pool().AdvanceFrame();
    EXPECT_EQ(Take(), (Calls{"glDeleteBuffers(1, ptr)"}));
    EXPECT_EQ(Pool().GetFreeCount(kDataBufferDynamicVertex), 0u);
}

TEST_F(DataBufferPoolTest, DropAllForgetsEveryHeldBufferWithoutAGLCall)
{
    EnsureFrameTwoOrMore();
    // This buffer is marked as used and so ends up pending; the next one is not and ends up free.
    // DropAll is thereby checked on both places a buffer can wait.
    DataBufferGLES30* drawn = Pool().Acquire(64, kDataBufferDynamicVertex);
    drawn->SetData(64, nullptr);
    drawn->MarkUsed();
    Pool().Release(drawn);
    DataBufferGLES30* free = Pool().Acquire(64, kDataBufferStaticIndex);
    free->SetData(64, nullptr);
    Pool().Release(free);
    Take();
    Pool().DropAll();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Pool().GetPendingCount(), 0u);
    EXPECT_EQ(Pool().GetFreeCount(kDataBufferStaticIndex), 0u);
}

// ---- Buffer operations -------------------------------------------------------------------------------------

TEST_F(DataBufferPoolTest, UpdateRangeOfTheWholeBufferWithoutStorageIsOneBufferDataWithTheData)
{
    // Acquire settles the size but makes no GL storage. The storage comes with the first operation
    // that needs it, which is why the glBufferData call shows up in the logs below.
    DataBufferGLES30* buffer = Hold(Pool().Acquire(64, kDataBufferDynamicVertex));
    const std::string name = std::to_string(buffer->GetGLName());
    Take();
    const std::vector<uint8_t> data(64, 7);
    // The range covers all 64 bytes, so the data goes along with the allocation and no
    // glBufferSubData follows.
    buffer->UpdateRange(0, 64, data.data());
    EXPECT_EQ(Take(),
              (Calls{"glBindBuffer(GL_ARRAY_BUFFER, " + name + ")",
                     "glBufferData(GL_ARRAY_BUFFER, 64, ptr, GL_DYNAMIC_DRAW)", "glBindBuffer(GL_ARRAY_BUFFER, 0)"}));
    EXPECT_TRUE(buffer->HasStorage());

    DataBufferGLES30* partial = Hold(Pool().Acquire(64, kDataBufferStaticIndex));
    const std::string partialName = std::to_string(partial->GetGLName());
    Take();
    // A part of the buffer cannot be written before the storage exists, as glBufferSubData fails
    // outside the allocated size. All 64 bytes are therefore allocated with null data first, then
    // bytes 16 to 47 are written under a second bind.
    partial->UpdateRange(16, 32, data.data());
    EXPECT_EQ(
        Take(),
        (Calls{"glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, " + partialName + ")",
               "glBufferData(GL_ELEMENT_ARRAY_BUFFER, 64, null, GL_STATIC_DRAW)",
               "glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0)", "glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, " + partialName + ")",
               "glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 16, 32, ptr)", "glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0)"}));
}

TEST_F(DataBufferPoolTest, EachKindBindsItsTargetWithItsUsage)
{
    struct Case
    {
        int kind;
        const char* target;
        const char* usage;
    };
    const Case cases[] = {
        {kDataBufferStaticVertex, "GL_ARRAY_BUFFER", "GL_STATIC_DRAW"},
        {kDataBufferDynamicVertex, "GL_ARRAY_BUFFER", "GL_DYNAMIC_DRAW"},
        {kDataBufferTransformFeedback, "GL_TRANSFORM_FEEDBACK_BUFFER", "GL_STREAM_COPY"},
        {kDataBufferStaticIndex, "GL_ELEMENT_ARRAY_BUFFER", "GL_STATIC_DRAW"},
        {kDataBufferDynamicIndex, "GL_ELEMENT_ARRAY_BUFFER", "GL_DYNAMIC_DRAW"},
        {kDataBufferStaticUniform, "GL_UNIFORM_BUFFER", "GL_STATIC_DRAW"},
        {kDataBufferDynamicUniform, "GL_UNIFORM_BUFFER", "GL_DYNAMIC_DRAW"},
    };
    for (const Case& c : cases)
    {
        DataBufferGLES30* buffer = Hold(Pool().Acquire(32, c.kind));
        Take();
        buffer->EnsureStorage(32);
        buffer->EnsureStorage(16); // enough storage already: nothing
        const Calls calls = Take();
        // Bind, allocate, unbind: three calls from the first EnsureStorage and none from the
        // second. The assert also guards the access to calls[1].
        ASSERT_EQ(calls.size(), 3u) << c.target;
        EXPECT_EQ(calls[1], std::string("glBufferData(") + c.target + ", 32, null, " + c.usage + ")");
    }
}

TEST_F(DataBufferPoolTest, AKindOutsideTheSevenPrintsBothErrorsAndUsesTheCopyTarget)
{
    ScopedConsoleCapture console;
    // Built directly on the stack, so neither the pool's lists nor m_Held ever see it. Target and
    // usage are chosen separately, each with its own error and fallback, and the captured texts
    // follow each other without a line break.
    DataBufferGLES30 buffer(Pool(), 16, 9);
    EXPECT_EQ(console.GetText(), "ERROR: Invalid DataBufferGLES30 binding: 9ERROR: Invalid DataBufferGLES30 usage: 9");
    EXPECT_EQ(buffer.GetTarget(), static_cast<uint32_t>(GL_COPY_WRITE_BUFFER));
    EXPECT_EQ(buffer.GetUsage(), static_cast<uint32_t>(GL_DYNAMIC_DRAW));
    buffer.DeleteGLBuffer();
}

TEST_F(DataBufferPoolTest, MappingMakesStorageFirstAndUnbindsAroundEveryCall)
{
    DataBufferGLES30* buffer = Hold(Pool().Acquire(128, kDataBufferDynamicVertex));
    const std::string bind = "glBindBuffer(GL_ARRAY_BUFFER, " + std::to_string(buffer->GetGLName()) + ")";
    const std::string unbind = "glBindBuffer(GL_ARRAY_BUFFER, 0)";
    Take();
    EXPECT_NE(buffer->MapRange(0, 128, GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT), nullptr);
    buffer->FlushRange(0, 64);
    buffer->Unmap();
    const Calls calls = Take();
    // Four groups of three, each a bind, the call and an unbind: storage at 0 to 2, map at 3 to 5,
    // flush at 6 to 8, unmap at 9 to 11.
    ASSERT_EQ(calls.size(), 12u);
    EXPECT_EQ(calls[1], "glBufferData(GL_ARRAY_BUFFER, 128, null, GL_DYNAMIC_DRAW)");
    EXPECT_EQ(calls[3], bind);
    // rfind with position 0 tests for a prefix, which leaves the printed access flags out of the
    // comparison.
    EXPECT_EQ(calls[4].rfind("glMapBufferRange(GL_ARRAY_BUFFER, 0, 128, ", 0), 0u) << calls[4];
    EXPECT_EQ(calls[5], unbind);
    EXPECT_EQ(calls[7], "glFlushMappedBufferRange(GL_ARRAY_BUFFER, 0, 64)");
    EXPECT_EQ(calls[10], "glUnmapBuffer(GL_ARRAY_BUFFER)");
    EXPECT_EQ(calls[11], unbind);
}
} // namespace
