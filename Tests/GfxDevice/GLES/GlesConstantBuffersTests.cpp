// Uniform-block copies: uploads happen only for changed blocks, binding points are set only when another
// buffer sits there; on Mesa the uploaded bytes are read back from the GL buffer.
#include "Runtime/GfxDevice/GLES/GlesConstantBuffers.h"
#include "Runtime/GfxDevice/GLES/GlesGpuDetection.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class GlesConstantBuffersRecorder : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The OpenGL ES 3.0 table points its indexed binding at the core function.
        GfxCapabilities caps;
        ScopedConsoleCapture console;
        InitGLES30SharedCapabilities(caps);
        // Drops the calls made by the init, so the tests can compare the complete call list.
        m_GL->ClearCalls();
    }
    ScopedGLRecorder m_GL;
};

TEST_F(GlesConstantBuffersRecorder, CreationAllocatesAndUploadsOnlyWhenDirty)
{
    GlesConstantBuffers buffers;
    const uint32_t key = buffers.FindOrCreate(5, 64);
    // The id sits in the low 16 bits and the size above it: 5 + 64 * 65536 = 4194309. A second
    // request for the same pair returns this key and creates nothing.
    EXPECT_EQ(key, 5u | (64u << 16));
    EXPECT_EQ(buffers.FindOrCreate(5, 64), key);
    EXPECT_EQ(buffers.GetCount(), 1);
    EXPECT_EQ(m_GL->GetCalls(),
              (std::vector<std::string>{"glGenBuffers(1, ptr)", "glBindBuffer(GL_UNIFORM_BUFFER, 1)",
                                        "glBufferData(GL_UNIFORM_BUFFER, 64, null, GL_DYNAMIC_DRAW)"}));
    m_GL->ClearCalls();

    // Besides looking up the block, this records 2 as its wanted binding point; the GL binding
    // itself waits for Upload.
    const int index = buffers.FindIndex(5, 64, 2);
    ASSERT_EQ(index, 0);
    // A new block starts out dirty, so its contents go up although no value has been set yet.
    buffers.Upload();
    EXPECT_EQ(m_GL->GetCalls(), (std::vector<std::string>{"glBindBuffer(GL_UNIFORM_BUFFER, 1)",
                                                          "glBufferData(GL_UNIFORM_BUFFER, 64, ptr, GL_DYNAMIC_DRAW)",
                                                          "glBindBufferBase(GL_UNIFORM_BUFFER, 2, 1)"}));
    m_GL->ClearCalls();

    // An equal 4-byte value and equal bytes leave the block clean: no GL call at all.
    const uint32_t zero = 0;
    // The CPU copy starts zeroed, so writing zeros at offsets 8 and 16 changes nothing.
    const uint8_t zeros[12] = {};
    buffers.SetValue(index, 8, &zero, 4);
    buffers.SetValue(index, 16, zeros, sizeof(zeros));
    buffers.Upload();
    EXPECT_TRUE(m_GL->GetCalls().empty());

    // Several changes, one upload of the whole block.
    const float value = 2.5f;
    buffers.SetValue(index, 0, &value, 4);
    const float vec[3] = {1, 2, 3};
    // Bytes 0 to 3 and 4 to 15 change, yet the upload covers all 64. There is no glBindBufferBase
    // this time, because the buffer already sits at point 2.
    buffers.SetValue(index, 4, vec, sizeof(vec));
    buffers.Upload();
    EXPECT_EQ(m_GL->GetCalls(),
              (std::vector<std::string>{"glBindBuffer(GL_UNIFORM_BUFFER, 1)",
                                        "glBufferData(GL_UNIFORM_BUFFER, 64, ptr, GL_DYNAMIC_DRAW)"}));
    m_GL->ClearCalls();
    // Besides deleting the GL buffer, this must clear the record of bound buffers. Otherwise a
    // later buffer given the same name could be taken for already bound.
    buffers.Clear();
    EXPECT_EQ(m_GL->GetCalls(), (std::vector<std::string>{"glDeleteBuffers(1, ptr)"}));
    EXPECT_EQ(buffers.GetCount(), 0);
    EXPECT_EQ(buffers.GetBoundAt(2), 0u);
}

TEST_F(GlesConstantBuffersRecorder, BindingPointsAndDistinctSizes)
{
    GlesConstantBuffers buffers;
    // The same id with two sizes makes two blocks, indexed in order of creation: 16 bytes at index
    // 0, 32 bytes at index 1.
    buffers.FindOrCreate(1, 16);
    buffers.FindOrCreate(1, 32);
    EXPECT_EQ(buffers.GetCount(), 2);
    // A binding point of -1 means "leave it as it is": the block stays unbound at first, and keeps
    // 3 once that has been asked for.
    EXPECT_EQ(buffers.FindIndex(1, 32, -1), 1);
    EXPECT_EQ(buffers.GetBuffer(1).bindIndex, -1);
    EXPECT_EQ(buffers.FindIndex(1, 32, 3), 1);
    EXPECT_EQ(buffers.FindIndex(1, 32, -1), 1);
    EXPECT_EQ(buffers.GetBuffer(1).bindIndex, 3);
    // A lookup of an unknown pair returns -1 and does not create the block.
    EXPECT_EQ(buffers.FindIndex(2, 16, 0), -1);
    buffers.Upload();
    m_GL->ClearCalls();

    // Already bound there: nothing; another buffer asked for the point: rebinds.
    buffers.Upload();
    EXPECT_TRUE(m_GL->GetCalls().empty());
    // Drops the wanted points, so the 32-byte block no longer competes for point 3 and the 16-byte
    // block can take it over with a single call.
    buffers.ResetBindings();
    buffers.FindIndex(1, 16, 3);
    buffers.Upload();
    EXPECT_EQ(m_GL->GetCalls(), (std::vector<std::string>{"glBindBufferBase(GL_UNIFORM_BUFFER, 3, 1)"}));
    EXPECT_EQ(buffers.GetBoundAt(3), 1u);
    m_GL->ClearCalls();
    buffers.ResetBindings();
    buffers.Upload();
    EXPECT_TRUE(m_GL->GetCalls().empty());
    // A binding point beyond the 16 tracked ones is never written outside the record.
    buffers.FindIndex(1, 16, 40);
    buffers.Upload();
    EXPECT_TRUE(m_GL->GetCalls().empty());
}

TEST(GlesProgramBinding, UseProgramCachedSkipsTheRecordedProgram)
{
    ScopedGLRecorder gl;
    GlesProgramBinding state;
    UseProgramCached(state, 4);
    UseProgramCached(state, 4);
    UseProgramCached(state, 0);
    // Four requests lead to three GL calls: the repeated 4 is skipped, and after Invalidate even
    // the unchanged 0 is issued again.
    state.Invalidate();
    UseProgramCached(state, 0);
    EXPECT_EQ(gl->GetCalls(), (std::vector<std::string>{"glUseProgram(4)", "glUseProgram(0)", "glUseProgram(0)"}));
}

TEST(GlesConstantBuffersMesa, UploadedBytesReachTheGLBuffer)
{
    std::string reason;
    if (UseMesaGL(3, &reason) == nullptr)
        GTEST_SKIP() << reason;
    GfxCapabilities caps;
    {
        // The inner scope ends the capture right after the init.
        ScopedConsoleCapture console;
        InitGLES30SharedCapabilities(caps);
    }
    GlesConstantBuffers buffers;
    buffers.FindOrCreate(9, 32);
    const int index = buffers.FindIndex(9, 32, 1);
    const float values[4] = {0.5f, -1.0f, 3.0f, 42.0f};
    // Offset 16 puts the four floats in the second half of the 32-byte block, at indices 4 to 7 of
    // the array read back.
    buffers.SetValue(index, 16, values, sizeof(values));
    buffers.Upload();

    const GLDispatchTable& gl = GetGL();
    GLint bound = 0;
    gl.glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 1, &bound);
    EXPECT_EQ(static_cast<uint32_t>(bound), buffers.GetBuffer(index).glBuffer);
    // The size query and the mapping act on the general GL_UNIFORM_BUFFER target, so the buffer is
    // bound there explicitly.
    gl.glBindBuffer(GL_UNIFORM_BUFFER, buffers.GetBuffer(index).glBuffer);
    GLint size = 0;
    gl.glGetBufferParameteriv(GL_UNIFORM_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 32);
    const void* mapped = gl.glMapBufferRange(GL_UNIFORM_BUFFER, 0, 32, GL_MAP_READ_BIT);
    ASSERT_NE(mapped, nullptr);
    float readBack[8];
    // Copied out first, since the mapped pointer is no longer valid after the unmap.
    std::memcpy(readBack, mapped, sizeof(readBack));
    gl.glUnmapBuffer(GL_UNIFORM_BUFFER);
    // The leading zeros show that the bytes never set were uploaded as zeros too.
    const float expected[8] = {0, 0, 0, 0, 0.5f, -1.0f, 3.0f, 42.0f};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(readBack[i], expected[i]) << i;
    // Cleared before the error check, so that an error raised by the deletion is noticed as well.
    buffers.Clear();
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
} // namespace
