#pragma once
// A fixture drawing one frame on Mesa's OpenGL ES 2.0: a 32 x 32 screen cleared to black, blending off, an
// orthographic projection of one pixel per unit of view space over [-16, 16] and an identity view. The test
// skips when EGL cannot give a context. A derived fixture sets its scene up in StartScene (after the device
// is made) and takes it down in StopScene (before the device goes).

#include "Runtime/GfxDevice/GLES/FixedFunctionProgramCache.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

class MesaOrthoFrameTest : public ::testing::Test
{
  protected:
    static constexpr int kFrameSize = 32;

    void SetUp() override
    {
        std::string reason;
        if (UseMesaGL(2, &reason) == nullptr)
            GTEST_SKIP() << reason;
        m_SavedCaps = GetGraphicsCaps();
        {
            ScopedConsoleCapture quiet;
            m_Device.reset(static_cast<GfxDeviceGLES20*>(CreateGLES20Device()));
        }
        SetGfxDevice(m_Device.get());
        GetGraphicsCaps().hasProgramBinaryCache = false;
        m_Screen.width = m_Screen.height = kFrameSize;
        m_Screen.Create();
        const GLDispatchTable& gl = GetGL();
        gl.glViewport(0, 0, kFrameSize, kFrameSize);
        gl.glDisable(GL_BLEND);
        gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // One pixel per unit of view space over [-16, 16].
        Matrix4x4f projection;
        projection.SetOrtho(-16.0f, 16.0f, -16.0f, 16.0f, 0.1f, 100.0f);
        m_Device->SetProjectionMatrix(projection);
        m_Device->SetViewMatrix(Matrix4x4f());
        StartScene();
        m_Ready = true;
    }
    void TearDown() override
    {
        if (!m_Ready)
            return;
        if (m_Program != nullptr)
        {
            GpuProgram* programs[kShaderTypeCount] = {};
            const GpuProgramParameters* params[kShaderTypeCount] = {};
            const uint8_t* buffers[kShaderTypeCount] = {};
            m_Device->SetShaders(programs, params, buffers);
            m_Program.reset();
        }
        StopScene();
        m_Screen.Destroy();
        DestroyFixedFunctionCaches();
        SetGfxDevice(nullptr);
        m_Device.reset();
        SetGlslGpuProgramFactory(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    virtual void StartScene() {}
    virtual void StopScene() {}

    // Builds and binds a vertex program passing each vertex's colour through; its channels are in
    // m_ProgramOutput. Call it under ASSERT_NO_FATAL_FAILURE.
    void BindVertexColorProgram()
    {
        const char text[] = "!!GLES#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesColor;\n"
                            "uniform mat4 glstate_matrix_mvp;\nvarying lowp vec4 v;\n"
                            "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n  v = _glesColor;\n}\n"
                            "#endif\n#ifdef FRAGMENT\nvarying lowp vec4 v;\nvoid main() {\n  gl_FragColor = v;\n}\n"
                            "#endif\n";
        m_Program.reset(CreateGpuProgram(text, m_ProgramOutput, 8));
        ASSERT_NE(m_Program, nullptr);
        ASSERT_NE(m_ProgramOutput.channels, nullptr);
        m_ProgramOutput.parameters->MakeReady();
        GpuProgram* programs[kShaderTypeCount] = {};
        const GpuProgramParameters* params[kShaderTypeCount] = {};
        const uint8_t* buffers[kShaderTypeCount] = {};
        programs[kShaderVertex] = m_Program.get();
        params[kShaderVertex] = m_ProgramOutput.parameters;
        m_Device->SetShaders(programs, params, buffers);
    }

    // Pixels of the colour (each channel within 2).
    static int Count(const RGBAImage& image, const uint8_t (&rgb)[3])
    {
        int count = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const uint8_t* p = image.At(x, y);
                if (std::abs(p[0] - rgb[0]) <= 2 && std::abs(p[1] - rgb[1]) <= 2 && std::abs(p[2] - rgb[2]) <= 2)
                    ++count;
            }
        return count;
    }

    GfxCapabilities m_SavedCaps;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    TestScreen m_Screen;
    CreateGpuProgramOutput m_ProgramOutput;
    std::unique_ptr<GpuProgram> m_Program;
    bool m_Ready = false;
};
