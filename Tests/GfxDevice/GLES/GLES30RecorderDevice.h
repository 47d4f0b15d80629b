/*
 * Builds a device over a scripted recorder, so a test can compare the exact calls its own actions
 * cause. MakeDevice answers the driver queries from the script, creates and registers the device,
 * then clears the record. Tests act through Device(), collect with Take() and search the result
 * with Has and CountPrefix. The graphics capabilities are process-wide, so MakeDevice saves them
 * and DropDevice puts them back, both on teardown and before another device is made.
 */
#pragma once
// The OpenGL ES 3.0 device made as production makes it (CreateGLES30Device) over a scripted GL recorder, for
// tests of its exact GL calls: the fixture, its driver script and helpers to take and search the calls.
#include "Runtime/GfxDevice/GLES/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Calls = std::vector<std::string>;

struct GLES30DriverScript
{
    const char* extensions = "GL_EXT_color_buffer_float GL_KHR_texture_compression_astc_ldr";
    const char* renderer = "Mali-T628";
    int colorAttachments = 8;
    // When false, colorAttachments is ignored.
    bool writeColorAttachments = true;
};

class GLES30DeviceTest : public ::testing::Test
{
  protected:
    void SetUp() override { MakeDevice(GLES30DriverScript()); }
    void TearDown() override { DropDevice(); }

    void MakeDevice(const GLES30DriverScript& script)
    {
        // SetUp has already made a default device, so a test with its own script replaces that one
        // here. Dropping it first also restores the capabilities, so the save below never captures
        // values left by the earlier device.
        DropDevice();
        m_SavedCaps = GetGraphicsCaps();
        m_HaveSavedCaps = true;
        GetGraphicsCaps() = GfxCapabilities();
        m_Recorder->SetString(GL_EXTENSIONS, script.extensions);
        m_Recorder->SetString(GL_RENDERER, script.renderer);
        m_Recorder->SetString(GL_VERSION, "OpenGL ES 3.0 test");
        m_Recorder->SetInteger(GL_MAX_VERTEX_ATTRIBS, 16);
        m_Recorder->SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 8);
        m_Recorder->SetInteger(GL_MAX_TEXTURE_SIZE, 4096);
        m_Recorder->SetInteger(GL_MAX_RENDERBUFFER_SIZE, 4096);
        m_Recorder->SetInteger(GL_MAX_SAMPLES, 4);
        m_Recorder->SetInteger(GL_MAX_UNIFORM_BLOCK_SIZE, 16384);
        m_Recorder->SetInteger(GL_MAX_VERTEX_UNIFORM_COMPONENTS, 1024);
        if (script.writeColorAttachments)
            m_Recorder->SetInteger(GL_MAX_COLOR_ATTACHMENTS, script.colorAttachments);
        else
            m_Recorder->SetIntegers(GL_MAX_COLOR_ATTACHMENTS, {}); // the query writes nothing
        ResetGlesGlobalState();
        {
            ScopedConsoleCapture quiet;
            m_Device = static_cast<GfxDeviceGLES30*>(CreateGLES30Device());
            m_CreationText = quiet.GetText();
        }
        SetGfxDevice(m_Device);
        GetGraphicsCaps().hasProgramBinaryCache = false;
        m_Recorder->ClearCalls();
    }

    void DropDevice()
    {
        if (m_Device != nullptr)
        {
            // Unregistered before the delete, so the global device pointer never refers to a
            // destroyed object.
            SetGfxDevice(nullptr);
            delete m_Device;
            m_Device = nullptr;
        }
        // The pool is reached through a global accessor and outlives the device, so it is emptied
        // between devices.
        DataBufferPool::Get().DropAll();
        // The first call, from SetUp, has nothing saved yet; without the flag it would overwrite
        // the capabilities with default ones.
        if (m_HaveSavedCaps)
            GetGraphicsCaps() = m_SavedCaps;
        m_HaveSavedCaps = false;
    }

    Calls Take()
    {
        Calls calls = m_Recorder->GetCalls();
        m_Recorder->ClearCalls();
        return calls;
    }
    // rfind from position 0 matches only at the start, so "glBind" counts "glBindBuffer(...)" but
    // not a call with that text further in.
    static int CountPrefix(const Calls& calls, const std::string& prefix)
    {
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    static bool Has(const Calls& calls, const std::string& call)
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    // A texture identifier with a GL name.
    TextureID NamedTexture()
    {
        const TextureID id = Device().CreateTextureID();
        Device().GetOrCreateGLTexture(id);
        // The result is discarded on purpose: the calls that made the name must not show up in the
        // test's own record.
        Take();
        return id;
    }
    // A 2D render texture's colour surface (with a GL texture) and a renderbuffer depth surface.
    RenderSurfaceHandle ColorTarget(int width = 16, int height = 16)
    {
        return Device().CreateRenderColorSurface(Device().CreateTextureID(), width, height, 2, 0, 0);
    }

    GfxDeviceGLES30& Device() { return *m_Device; }

    // A member, so it is in place before SetUp creates the device and still there when TearDown
    // deletes it.
    ScopedGLRecorder m_Recorder;
    GfxDeviceGLES30* m_Device = nullptr;
    GfxCapabilities m_SavedCaps;
    bool m_HaveSavedCaps = false;
    std::string m_CreationText;
};
