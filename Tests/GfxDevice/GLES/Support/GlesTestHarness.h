#pragma once
// Test harness of the OpenGL ES code. A test runs on one of two GL back ends behind the dispatch table:
//
// - the recorder (GLRecorder): exact GL call sequences, with answers the test scripts;
// - Mesa through EGL (llvmpipe, surfaceless, no display): real answers and rendered pixels.
//
// Mesa contexts are made once per process and level (making one costs far more than a test). When EGL
// cannot give one (no surfaceless platform), AcquireMesaContext answers null with the reason, and the test
// skips with it (GTEST_SKIP), never fails:
//
//     std::string reason;
//     if (!UseMesaGL(3, &reason)) GTEST_SKIP() << reason;
//
// Pixel checks read the framebuffer back (rows bottom first, as GL gives them) and on a mismatch write the
// image as a PNG under the test's working folder, naming the file in the failure message.

#include "Platform/GLES/EGLContextGLES.h"
#include "Platform/GLES/GLRecorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Installs application folders inside the test's working folder ("gles_test_caches" and so on), so nothing
// a test caches lands in the user's folders. ResetGlesGlobalState does it too.
void UseTestApplicationFolders();

// Forgets everything the GLES code keeps about the GL it last talked to (the kept extension string and both
// extension tables), so a test starts from a clean slate whatever ran before it.
void ResetGlesGlobalState();

// The process's Mesa context of that level (2 or 3), made current and installed as the dispatch table with
// the GLES state reset; null with the reason when EGL cannot make one.
EGLContextGLES* UseMesaGL(int glLevel, std::string* skipReason);

// A recorder installed for the scope of a test, with the GLES state reset on entry and exit.
class ScopedGLRecorder
{
  public:
    ScopedGLRecorder();
    ~ScopedGLRecorder();
    GLRecorder& operator*() { return m_Recorder; }
    GLRecorder* operator->() { return &m_Recorder; }

  private:
    GLRecorder m_Recorder;
};

// Console lines the engine prints while this object lives (through the console hook).
class ScopedConsoleCapture
{
  public:
    ScopedConsoleCapture();
    ~ScopedConsoleCapture();
    // Everything printed, concatenated.
    std::string GetText() const;

  private:
    static int Hook(int level, const char* format, va_list args);
};

struct RGBAImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // RGBA8, bottom row first
    const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// glReadPixels of the rectangle as RGBA8 from the bound framebuffer.
RGBAImage ReadPixelsRGBA(int x, int y, int width, int height);
// Writes the image as an 8-bit RGBA PNG (top row first, as PNG wants); false when the file cannot be made.
bool WritePNG(const std::string& path, const RGBAImage& image);
// Every pixel within tolerance (per channel) of expected(x, y); on a mismatch the image is written to
// "<name>.png" in the working folder and the message names the first bad pixel and the file.
::testing::AssertionResult ImageMatches(const RGBAImage& image,
                                        const std::function<void(int x, int y, uint8_t out[4])>& expected,
                                        int tolerance, const std::string& name);

// The extension test of the tests themselves, written independently of the engine's: whole blank-separated
// words of the text.
bool TestHasExtension(const char* extensions, const std::string& name);

// A screen as the shell makes one: a colour renderbuffer (RGBA8) and a 16-bit depth renderbuffer in a
// framebuffer, on the current context.
struct TestScreen
{
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    int width = 64;
    int height = 48;

    void Create();
    void Destroy();
};
