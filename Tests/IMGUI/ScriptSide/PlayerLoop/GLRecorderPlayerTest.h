#pragma once
// A script API player on the OpenGL ES 2.0 device over the GL recorder: the player starts on that device, so
// what the GUI draws (the skin's textures, the font's glyph texture, the text) is made and drawn on it, and the
// recorder keeps the GL calls.

#include "Runtime/GfxDevice/GLES/FixedFunctionProgramCache.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/IMGUI/Base/GUIEventQueue.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/ScriptInterface/PlayerLoop/ScriptAPIPlayerTest.h"

#include <memory>

class GLRecorderPlayerTest : public ScriptAPIPlayerTest
{
  protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        m_Recorder->SetString(GL_RENDERER, "PowerVR SGX 543");
        m_Recorder->SetInteger(GL_MAX_TEXTURE_SIZE, 4096);
        m_Recorder->SetInteger(GL_MAX_RENDERBUFFER_SIZE, 4096);
        m_Recorder->SetInteger(GL_MAX_VERTEX_ATTRIBS, 8);
        m_Recorder->SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 8);
        m_Recorder->SetInteger(GL_DEPTH_BITS, 24);
        {
            ScopedConsoleCapture quiet;
            m_Device.reset(static_cast<GfxDeviceGLES20*>(CreateGLES20Device()));
        }
        SetGfxDevice(m_Device.get());
        GetGraphicsCaps().hasProgramBinaryCache = false;
        ScriptAPIPlayerTest::SetUp();
    }
    void TearDown() override
    {
        ScriptAPIPlayerTest::TearDown();
        DestroyFixedFunctionCaches();
        SetGfxDevice(nullptr);
        m_Device.reset();
        SetGlslGpuProgramFactory(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // A pointer or wheel event for the next frame's GUI passes, at (x, y) in GUI pixels.
    static void Queue(int32_t type, float x, float y, Vector2f delta = Vector2f(0.0f, 0.0f))
    {
        NativeEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        event.mouseDelta = delta;
        event.pressure = 1.0f;
        event.clickCount = 1;
        GetGUIEventQueue().Push(event);
    }

    ScopedGLRecorder m_Recorder;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    GfxCapabilities m_SavedCaps;
};
