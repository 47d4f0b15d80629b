/*
 * Gives the GLES tests their two back ends and the helpers that check the results. UseMesaGL and
 * ScopedGLRecorder both put a dispatch table in place first and then run ResetGlesGlobalState, so
 * extension data kept from an earlier GL does not reach the next test. Console capture passes
 * through file-level variables, because the hook is a plain function with no object behind it.
 * Read-back, comparison and PNG writing share one RGBAImage layout, bottom row first, and the flip
 * to PNG order happens while the file is written.
 */
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include "Platform/Core/ApplicationFolders.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionFunctions.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionString.h"

#include <png.h>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace
{
// Tests keep the caches (the program-binary cache folder) in their working folder, never in the user's.
class TestFolderProvider : public ApplicationFolderProvider
{
  public:
    std::string GetDocumentsFolder() const override { return Here() + "/gles_test_documents"; }
    std::string GetCachesFolder() const override { return Here() + "/gles_test_caches"; }
    std::string GetLibraryFolder() const override { return Here() + "/gles_test_library"; }
    std::string GetBundleFolder() const override { return GetDefaultApplicationFolderProvider().GetBundleFolder(); }

  private:
    // Asks for the working folder on each call, so a later change of folder is followed. When
    // getcwd fails, for example on a path longer than the buffer, the relative "." stands in.
    static std::string Here()
    {
        char buffer[4096];
        return getcwd(buffer, sizeof(buffer)) != nullptr ? std::string(buffer) : std::string(".");
    }
};

// Shared by all ScopedConsoleCapture objects, so captures must not overlap: a second constructor
// clears the first one's text, and the first destructor to run removes the hook for both.
std::string s_ConsoleText;
bool s_ConsoleCapturing = false;
} // namespace

void UseTestApplicationFolders()
{
    // Static because only its address is handed over; a local object would be gone once this
    // function returns.
    static const TestFolderProvider s_Provider;
    SetApplicationFolderProvider(&s_Provider);
}

void ResetGlesGlobalState()
{
    UseTestApplicationFolders();
    ResetGLExtensionString();
    GetGLES2ExtensionFunctions() = GlesExtensionFunctions{};
    GetGLES30ExtensionFunctions() = GlesExtensionFunctions{};
    SetActiveGlesExtensionFunctions(nullptr);
}

EGLContextGLES* UseMesaGL(int glLevel, std::string* skipReason)
{
    // One attempt at a context per level. A failed attempt is kept as well, so later tests of that
    // level skip with the same reason without trying EGL again.
    struct Slot
    {
        std::unique_ptr<EGLContextGLES> context;
        std::string failure;
        bool tried = false;
    };
    static std::map<int, Slot> s_Slots;
    Slot& slot = s_Slots[glLevel];
    if (!slot.tried)
    {
        slot.tried = true;
        slot.context = std::make_unique<EGLContextGLES>();
        if (!slot.context->Create(glLevel, 64, 64, &slot.failure))
            slot.context.reset();
    }
    // Made current on every call, since a test of another level may have run in between and left
    // its own context current.
    if (slot.context == nullptr || !slot.context->MakeCurrent())
    {
        // The failure text is empty when creation gave no reason, as when the context was made but
        // could not be made current now.
        if (skipReason != nullptr)
            *skipReason = "no Mesa OpenGL ES " + std::to_string(glLevel) + " context through EGL: " +
                          (slot.failure.empty() ? std::string("cannot make it current") : slot.failure);
        return nullptr;
    }
    SetGLDispatch(&slot.context->GetDispatch());
    ResetGlesGlobalState();
    return slot.context.get();
}

ScopedGLRecorder::ScopedGLRecorder()
{
    m_Recorder.Install();
    ResetGlesGlobalState();
}

ScopedGLRecorder::~ScopedGLRecorder()
{
    // Reverse order of the constructor: the reset runs while the recorder is still installed.
    ResetGlesGlobalState();
    m_Recorder.Uninstall();
}

ScopedConsoleCapture::ScopedConsoleCapture()
{
    s_ConsoleText.clear();
    s_ConsoleCapturing = true;
    SetConsoleHook(&Hook);
}

ScopedConsoleCapture::~ScopedConsoleCapture()
{
    // The captured text is left in place; it is cleared when the next capture starts.
    SetConsoleHook(nullptr);
    s_ConsoleCapturing = false;
}

std::string ScopedConsoleCapture::GetText() const
{
    return s_ConsoleText;
}

int ScopedConsoleCapture::Hook(int level, const char* format, va_list args)
{
    // vsnprintf uses up the va_list it is given, so the measuring pass works on a copy and args
    // stays fresh for the pass that writes.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0 && s_ConsoleCapturing)
    {
        // One extra byte for the terminating zero: "abc" has length 3, is formatted into 4 bytes
        // and trimmed back to 3.
        std::string text(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(length));
        s_ConsoleText += text;
    }
    return length;
}

RGBAImage ReadPixelsRGBA(int x, int y, int width, int height)
{
    RGBAImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    const GLDispatchTable& gl = GetGL();
    // Rows must come tightly packed, as RGBAImage::At assumes. With an alignment of 8, a row of 3
    // pixels (12 bytes) would be padded to 16.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    return image;
}

bool WritePNG(const std::string& path, const RGBAImage& image)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, so a failure in any png call below
    // also ends in this branch. The partly written file stays on disk.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // From the last row down to row 0, because the image holds the bottom row first and PNG stores
    // the top row first.
    for (int row = image.height - 1; row >= 0; --row)
        png_write_row(png, const_cast<png_bytep>(image.At(0, row)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only at the close, so a failing fclose counts as a failed
    // write.
    return std::fclose(file) == 0;
}

::testing::AssertionResult ImageMatches(const RGBAImage& image,
                                        const std::function<void(int x, int y, uint8_t out[4])>& expected,
                                        int tolerance, const std::string& name)
{
    // Goes up from the bottom row and stops at the first channel out of tolerance. An image
    // without pixels matches.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            uint8_t want[4];
            expected(x, y, want);
            const uint8_t* got = image.At(x, y);
            for (int c = 0; c < 4; ++c)
                if (std::abs(int(got[c]) - int(want[c])) > tolerance)
                {
                    const std::string file = name + ".png";
                    const bool written = WritePNG(file, image);
                    std::ostringstream message;
                    message << "pixel (" << x << ", " << y << ") is " << int(got[0]) << "," << int(got[1]) << ","
                            << int(got[2]) << "," << int(got[3]) << ", expected " << int(want[0]) << "," << int(want[1])
                            << "," << int(want[2]) << "," << int(want[3]) << "; image "
                            << (written ? "written to " + file : "could not be written to " + file);
                    return ::testing::AssertionFailure() << message.str();
                }
        }
    return ::testing::AssertionSuccess();
}

bool TestHasExtension(const char* extensions, const std::string& name)
{
    if (extensions == nullptr)
        return false;
    std::istringstream words(extensions);
    std::string word;
    while (words >> word)
        if (word == name)
            return true;
    return false;
}

// Width and height must be set before the call. The new framebuffer stays bound, so drawing that
// follows goes into it.
void TestScreen::Create()
{
    const GLDispatchTable& gl = GetGL();
    gl.glGenRenderbuffers(1, &color);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, color);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
    gl.glGenRenderbuffers(1, &depth);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, depth);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
}

void TestScreen::Destroy()
{
    const GLDispatchTable& gl = GetGL();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    gl.glDeleteRenderbuffers(1, &color);
    gl.glDeleteRenderbuffers(1, &depth);
}
