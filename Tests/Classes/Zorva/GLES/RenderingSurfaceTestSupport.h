#pragma once
// Shared pieces of the rendering-surface tests: a fixture that starts every test from the default hooks,
// cleared capability flags and no current context; real contexts on Mesa (made once per level and process,
// as making one costs more than a test); a context over the GL recorder for exact call sequences.

#include "Classes/Zorva/GLES/GLESContext.h"
#include "Classes/Zorva/GLES/GLLayer.h"
#include "Classes/Zorva/GLES/ZorvaRenderingSurface.h"
#include "Platform/GLES/GLRecorder.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"

#include <gtest/gtest.h>

#include <string>

class GfxDevice;

// A context whose GL is a recorder: making it current installs the recorder.
class RecordingGLESContext final : public GLESContext
{
  public:
    RecordingGLESContext(int apiLevel, GLRecorder& recorder) : GLESContext(apiLevel), m_Recorder(recorder) {}
    const GLDispatchTable& GetDispatch() const override { return m_Recorder.GetDispatch(); }

  private:
    bool MakeCurrentNative() override
    {
        m_Recorder.Install();
        return true;
    }
    GLRecorder& m_Recorder;
};

class RenderingSurfaceTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // The process's Mesa context of that level, made current; null (skip the test) when EGL has none.
    GLESContext* UseMesaContext(int apiLevel);
    // A surface on the context with a layer of width x height points at the scale.
    void PrepareSurface(GLESContext* context, float width, float height, float scale);
    // Builds the surface in the order system, target, depth, engine surfaces.
    void BuildAll();
    // The OpenGL ES device of the current context's level (2.0 for levels 1 and 2, 3.0 for 3), made current:
    // the engine surfaces come from its entry points. Destroyed (after the surface) at the end of the test.
    GfxDevice* UseDevice(int apiLevel);

    GLLayer layer;
    ZorvaRenderingSurface surface;

  private:
    GfxDevice* m_Device = nullptr;
    GfxCapabilities m_SavedCaps;
};
