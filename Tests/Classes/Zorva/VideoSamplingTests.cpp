// Video sampling and the shell's texture-cache functions: synthetic BGRA frames sampled on Mesa through the
// texture cache and, with the OS 5.0 flag cleared, through the two alternating GL textures, read back
// through a framebuffer; the exact GL calls on the recorder; frames without enough pixels.

#include "Classes/Zorva/GLES/GLESContext.h"
#include "Classes/Zorva/GLES/RenderingSurfaceHooks.h"
#include "Classes/Zorva/GLES/ShellTextureCache.h"
#include "Classes/Zorva/VideoSampling.h"
#include "Platform/Media/GLTextureCache.h"
#include "Platform/Media/MediaPlayback.h"
#include "Tests/Classes/Zorva/GLES/RenderingSurfaceTestSupport.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The answer of the OS version hook the fixture installs: true selects the texture cache, false
// the two alternating GL textures. Tests set it before VideoSamplingInitialize(), which picks the
// path, then pass frames to VideoSamplingSampleBuffer() and release everything with
// VideoSamplingUninitialize(). The hook reads the variable on each call, so changing it takes
// effect at once.
bool s_VideoCacheFlag = true;

// A BGRA frame whose every pixel differs from its neighbours and from the same pixel of other seeds.
std::vector<uint8_t> SyntheticBGRA(int width, int height, int seed)
{
    // Widening the first factor makes the whole product a size_t instead of an int.
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            uint8_t* pixel = &bytes[(static_cast<size_t>(y) * width + x) * 4];
            pixel[0] = static_cast<uint8_t>(17 * x + 3 * seed);       // B
            // The casts keep the low byte: at y 6 with seed 3, 174 + 303 = 477 is stored as 221.
            pixel[1] = static_cast<uint8_t>(29 * y + 101 * seed);     // G
            pixel[2] = static_cast<uint8_t>(7 * (x + y) + 57 * seed); // R
            // Alpha is below 255 for the seeds in use, 246 for seed 1, so a path that loses alpha
            // and reads back opaque pixels is caught.
            pixel[3] = static_cast<uint8_t>(255 - 9 * seed);          // A
        }
    }
    return bytes;
}

media::SampleBuffer SampleOf(int width, int height, std::vector<uint8_t> bytes)
{
    // The sampling calls take no play time, so one zero time stamp serves for every frame.
    return media::SampleBuffer{
        media::MakeMediaTime(0, 600),
        media::PixelBuffer::WithBytes(static_cast<uint32_t>(width), static_cast<uint32_t>(height), std::move(bytes))};
}

GLESContext* MesaVideoContext(int level)
{
    // One context per level is kept and reused for the rest of the process. A failed creation is
    // stored as null too, so it is not tried again.
    static std::map<int, std::unique_ptr<GLESContext>> s_Contexts;
    auto found = s_Contexts.find(level);
    if (found == s_Contexts.end())
        found = s_Contexts.emplace(level, GetEGLContextProvider().CreateContext(level, nullptr)).first;
    GLESContext* context = found->second.get();
    // Null comes back both when there is no context and when it cannot be made current; the caller
    // skips the test in either case.
    return context != nullptr && SetCurrentGLESContext(context) ? context : nullptr;
}

// The texture's pixels through a framebuffer it is attached to.
RGBAImage ReadTexture(GLuint texture, int width, int height)
{
    const GLDispatchTable& gl = GetGL();
    // OpenGL ES has no call that reads a texture back directly, so the texture becomes the colour
    // attachment of a temporary framebuffer and is read from there.
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    RGBAImage image = ReadPixelsRGBA(0, 0, width, height);
    // The default framebuffer is bound again, so later GL work does not depend on this temporary
    // one.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    return image;
}

::testing::AssertionResult TextureHoldsFrame(GLuint texture, int width, int height, const std::vector<uint8_t>& bgra,
                                             const std::string& name)
{
    const RGBAImage image = ReadTexture(texture, width, height);
    return ImageMatches(
        image,
        [&](int x, int y, uint8_t out[4])
        {
            // Rows go up in memory order: row 0 of the frame is the framebuffer's row 0.
            const uint8_t* pixel = &bgra[(static_cast<size_t>(y) * width + x) * 4];
            // The frame stores B, G, R, A and the readback gives R, G, B, A, so bytes 0 and 2
            // change places. The first pixel of seed 1 is 3, 101, 57, 246 in memory and is
            // expected as 57, 101, 3, 246.
            out[0] = pixel[2];
            out[1] = pixel[1];
            out[2] = pixel[0];
            out[3] = pixel[3];
        },
        0, name);
}

GLint TextureParameter(GLuint texture, GLenum name)
{
    const GLDispatchTable& gl = GetGL();
    GLint value = 0;
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    // This leaves texture 0 bound, not the texture bound before. A test of the binding therefore
    // has to run before this helper, or it would see the helper's own reset.
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

GLint BoundTexture2D()
{
    // Starting from -1 keeps a query that writes nothing from passing as the expected 0.
    GLint bound = -1;
    GetGL().glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return bound;
}

class VideoSamplingTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The defaults go in first, as assigning them replaces the whole set of hooks, including
        // the version check installed below.
        GetRenderingSurfaceHooks() = MakeDefaultRenderingSurfaceHooks();
        // The flag outlives a test, and some tests leave it false.
        s_VideoCacheFlag = true;
        GetRenderingSurfaceHooks().isSystemVersion5OrLater = [] { return s_VideoCacheFlag; };
        // Each test makes its own context current, so none may be left over from a test before.
        SetCurrentGLESContext(nullptr);
    }
    void TearDown() override
    {
        SetCurrentGLESContext(nullptr);
        GetRenderingSurfaceHooks() = MakeDefaultRenderingSurfaceHooks();
    }
};
} // namespace

TEST_F(VideoSamplingTest, FramesSampledOnMesaReadBackAsTheirPixelsOnBothPaths)
{
    struct Case
    {
        int level;
        bool textureCache;
    };
    const Case cases[] = {{2, true}, {2, false}, {3, true}, {3, false}};
    // Odd, unequal sides that are no power of two: swapped dimensions or wrongly padded rows would
    // show in the pixels.
    const int width = 13;
    const int height = 7;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("level ") + std::to_string(c.level) + (c.textureCache ? " cache" : " two textures"));
        GLESContext* context = MesaVideoContext(c.level);
        if (context == nullptr)
            GTEST_SKIP() << "no Mesa OpenGL ES context through EGL";
        s_VideoCacheFlag = c.textureCache;
        VideoSampling sampling;
        VideoSamplingInitialize(&sampling);
        EXPECT_EQ(sampling.cvTextureCache != nullptr, c.textureCache);
        // The two textures exist exactly when the cache does not, so a sampling never sets up both
        // paths.
        EXPECT_EQ(sampling.glTex[0] != 0 && sampling.glTex[1] != 0, !c.textureCache);
        // Before any frame the cache path has no texture to name, while the other path already
        // answers with its first, still unfilled texture.
        EXPECT_EQ(VideoSamplingLastTexture(&sampling), c.textureCache ? 0u : sampling.glTex[0]);

        std::vector<GLuint> answered;
        // Three frames are the fewest that show the alternation: the third has to return to the
        // first texture.
        for (int frame = 0; frame < 3; ++frame)
        {
            const std::vector<uint8_t> bytes = SyntheticBGRA(width, height, frame + 1);
            const media::SampleBuffer sample = SampleOf(width, height, bytes);
            const GLuint texture = VideoSamplingSampleBuffer(&sampling, &sample, width, height);
            ASSERT_NE(texture, 0u);
            answered.push_back(texture);
            // Checked before the readback and parameter helpers, which change the binding
            // themselves.
            EXPECT_EQ(BoundTexture2D(), 0);
            EXPECT_EQ(VideoSamplingLastTexture(&sampling), texture);
            const std::string name = std::string("video_frame_l") + std::to_string(c.level) +
                                     (c.textureCache ? "_cache_" : "_two_") + std::to_string(frame);
            EXPECT_TRUE(TextureHoldsFrame(texture, width, height, bytes, name));
            // OpenGL ES 2 treats a texture with sides such as 13 x 7 as incomplete unless it
            // clamps to the edge and filters without mipmaps, and sampling it would give black.
            // These four values are therefore needed, not just a matter of looks.
            EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
            EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
            EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
            EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
        }
        if (!c.textureCache)
        {
            // The two textures take turns.
            EXPECT_NE(answered[0], answered[1]);
            EXPECT_EQ(answered[0], answered[2]);
        }
        // GL keeps an error until it is read, so one check here covers the calls of the whole
        // case.
        EXPECT_EQ(GetGL().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Runs while the case's context is still current, since GL objects are deleted in the
        // current context. All the handles must read as empty afterwards.
        VideoSamplingUninitialize(&sampling);
        EXPECT_EQ(sampling.cvTextureCache, nullptr);
        EXPECT_EQ(sampling.cvTextureCacheTexture, nullptr);
        EXPECT_EQ(sampling.glTex[0], 0u);
        EXPECT_EQ(sampling.glTex[1], 0u);
    }
}

TEST_F(VideoSamplingTest, TheRecorderShowsRGBAFromBGRAAndTheBindingResetAfterEachSample)
{
    for (bool textureCache : {true, false})
    {
        SCOPED_TRACE(textureCache ? "texture cache" : "two textures");
        GLRecorder recorder;
        RecordingGLESContext context(2, recorder);
        ASSERT_TRUE(SetCurrentGLESContext(&context));
        s_VideoCacheFlag = textureCache;
        VideoSampling sampling;
        VideoSamplingInitialize(&sampling);
        const media::SampleBuffer sample = SampleOf(4, 2, SyntheticBGRA(4, 2, 1));
        // The second round shows that a later frame makes the same calls as the first: a full
        // glTexImage2D and all four parameters again.
        for (int frame = 0; frame < 2; ++frame)
        {
            // Leaves out the calls of the initialization and of the round before.
            recorder.ClearCalls();
            const GLuint texture = VideoSamplingSampleBuffer(&sampling, &sample, 4, 2);
            ASSERT_NE(texture, 0u);
            const std::vector<std::string> uploads = recorder.GetCallsStartingWith({"glTexImage2D("});
            ASSERT_EQ(uploads.size(), 1u);
            // The recorder writes GLint arguments as numbers: the internal format is GL_RGBA.
            EXPECT_EQ(uploads[0], "glTexImage2D(GL_TEXTURE_2D, 0, " + std::to_string(GL_RGBA) +
                                      ", 4, 2, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, ptr)");
            const std::vector<std::string> binds = recorder.GetCallsStartingWith({"glBindTexture("});
            ASSERT_FALSE(binds.empty());
            // Only the last bind matters: whatever was bound for the upload, texture 0 must be
            // bound when the call returns.
            EXPECT_EQ(binds.back(), "glBindTexture(GL_TEXTURE_2D, 0)");
            const std::vector<std::string> parameters = recorder.GetCallsStartingWith({"glTexParameteri("});
            const std::string linear = std::to_string(GL_LINEAR);
            const std::string clamp = std::to_string(GL_CLAMP_TO_EDGE);
            const std::vector<std::string> expected = {
                "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, " + linear + ")",
                "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, " + linear + ")",
                "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, " + clamp + ")",
                "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, " + clamp + ")",
            };
            // Comparing whole lists fixes the order of the calls and rules out extra parameters.
            EXPECT_EQ(parameters, expected);
        }
        VideoSamplingUninitialize(&sampling);
        // The context is a local of this round, so it is detached before it goes out of scope.
        SetCurrentGLESContext(nullptr);
    }
}

TEST_F(VideoSamplingTest, AFrameWithoutEnoughPixelsIsNotUploadedAndTheLastTextureStays)
{
    struct Case
    {
        const char* what;
        bool hasImage;
        size_t bytes; // of the 4 x 2 frame's 32
    };
    // The 4 x 2 frame needs 4 * 2 * 4 = 32 bytes. 31 tests the edge of the size check, 16 a frame
    // whose first row is complete; the first case has no pixel buffer at all.
    const Case cases[] = {
        {"no image", false, 0}, {"no pixels", true, 0}, {"one byte short", true, 31}, {"one row", true, 16}};
    for (bool textureCache : {true, false})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (textureCache ? ", cache" : ", two textures"));
            GLRecorder recorder;
            RecordingGLESContext context(2, recorder);
            ASSERT_TRUE(SetCurrentGLESContext(&context));
            s_VideoCacheFlag = textureCache;
            VideoSampling sampling;
            VideoSamplingInitialize(&sampling);
            // A good frame comes first, so the last texture is not 0 and can be told from a plain
            // failure answer.
            const media::SampleBuffer good = SampleOf(4, 2, SyntheticBGRA(4, 2, 1));
            const GLuint first = VideoSamplingSampleBuffer(&sampling, &good, 4, 2);
            ASSERT_NE(first, 0u);

            std::vector<uint8_t> bytes = SyntheticBGRA(4, 2, 2);
            bytes.resize(c.bytes);
            // The buffer still claims 4 x 2 pixels, whatever number of bytes was left to it. An
            // upload trusting that size would read past the end.
            media::SampleBuffer bad{media::MakeMediaTime(1, 600),
                                    c.hasImage ? media::PixelBuffer::WithBytes(4, 2, bytes) : nullptr};
            recorder.ClearCalls();
            // With two textures this also shows that a rejected frame does not pass the turn to
            // the other texture.
            EXPECT_EQ(VideoSamplingSampleBuffer(&sampling, &bad, 4, 2), first);
            EXPECT_TRUE(recorder.GetCallsStartingWith({"glTexImage2D("}).empty());
            EXPECT_EQ(VideoSamplingLastTexture(&sampling), first);
            VideoSamplingUninitialize(&sampling);
            SetCurrentGLESContext(nullptr);
        }
    }
}

TEST_F(VideoSamplingTest, TextureCacheFunctionsAnswerNoneBelowOS5AndReportTheirErrors)
{
    GLRecorder recorder;
    RecordingGLESContext context(2, recorder);
    ASSERT_TRUE(SetCurrentGLESContext(&context));

    s_VideoCacheFlag = false;
    EXPECT_FALSE(ShellCanUseTextureCache());
    EXPECT_EQ(ShellCreateTextureCache(), nullptr);
    EXPECT_EQ(ShellCreatePixelBuffer(4, 4), nullptr);
    // Any non-null pointer serves here: it proves that the refused call writes null instead of
    // leaving the argument as it was.
    void* pixelBuffer = &recorder;
    EXPECT_EQ(ShellCreateCacheRenderTexture(nullptr, 4, 4, &pixelBuffer), nullptr);
    EXPECT_EQ(pixelBuffer, nullptr);
    // Below OS 5.0 the functions refuse before they reach GL.
    EXPECT_TRUE(recorder.GetCalls().empty());

    // The same context now gets a cache, so the version is asked again on each call and not
    // remembered.
    s_VideoCacheFlag = true;
    EXPECT_TRUE(ShellCanUseTextureCache());
    void* cache = ShellCreateTextureCache();
    ASSERT_NE(cache, nullptr);
    // A render texture: a shareable pixel buffer of the size behind a texture made from it.
    void* texture = ShellCreateCacheRenderTexture(cache, 8, 4, &pixelBuffer);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(pixelBuffer, nullptr);
    // The shell hands out untyped pointers; this turns one back into the pixel buffer, so its
    // properties can be checked.
    const std::shared_ptr<media::PixelBuffer> buffer = ShellPixelBufferOf(pixelBuffer);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetWidth(), 8u);
    EXPECT_EQ(buffer->GetHeight(), 4u);
    EXPECT_EQ(buffer->GetPixelFormat(), 0x42475241u);
    EXPECT_TRUE(buffer->IsShareableWithGL());
    EXPECT_NE(ShellTextureName(texture), 0u);
    EXPECT_EQ(ShellTextureName(nullptr), 0u);

    // Flushing fills the texture again from its buffer.
    recorder.ClearCalls();
    ShellFlushTextureCache(cache);
    ShellFlushTextureCache(nullptr);
    // One upload for the two flushes: the cache has one texture, and flushing null does nothing.
    EXPECT_EQ(recorder.GetCallsStartingWith({"glTexImage2D("}).size(), 1u);

    // Failures print their code and answer none.
    testing::internal::CaptureStdout();
    const std::shared_ptr<media::PixelBuffer> notShared =
        media::PixelBuffer::WithBytes(2, 2, SyntheticBGRA(2, 2, 1), false);
    // The three failures appear in the order of the expected lines: a buffer not shareable with
    // GL, a 16 x 16 texture asked of an 8 x 4 buffer, and a cache made with no current context.
    EXPECT_EQ(ShellCreateTextureFromImage(cache, notShared, 2, 2, GL_BGRA_EXT, GL_RGBA, GL_UNSIGNED_BYTE), nullptr);
    EXPECT_EQ(ShellCreateTextureFromImage(cache, buffer, 16, 16, GL_BGRA_EXT, GL_RGBA, GL_UNSIGNED_BYTE), nullptr);
    SetCurrentGLESContext(nullptr);
    EXPECT_EQ(ShellCreateTextureCache(), nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6683\n"
                       "Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6661\n"
                       "Error at CVOpenGLESTextureCacheCreate: -6661\n");

    // The context was detached for the last failure and must be current again for the texture to
    // be deleted.
    ASSERT_TRUE(SetCurrentGLESContext(&context));
    recorder.ClearCalls();
    ShellReleaseTextureCacheObject(texture);
    ShellReleaseTextureCacheObject(pixelBuffer);
    ShellReleaseTextureCacheObject(cache);
    ShellReleaseTextureCacheObject(nullptr);
    // Four releases make one delete: the texture alone owns a GL name here, and null is ignored.
    EXPECT_EQ(recorder.GetCallsStartingWith({"glDeleteTextures("}).size(), 1u);
    SetCurrentGLESContext(nullptr);
}
