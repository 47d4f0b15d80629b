#pragma once
// A player started on the data folder the content builder writes, with its graphics on Mesa's OpenGL ES 2.0:
// the shell's context at level 2 and a window of kMesaPlayerWindow x kMesaPlayerWindow whose frames are read
// back when presented; the engine's script module and every internal call, the first level loaded. The
// fixture's TearDown shuts the player and the device down and removes the folder.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/RenderSurfacesGLES20.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShell.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/GfxDevice/GLES/Support/MesaScreenDevice.h"
#include "Tests/Support/PlayerDataFolderTest.h"
#include "Tests/Support/QuietGameRun.h"
#include "Tests/Support/ScriptModuleFolder.h"

#include <gtest/gtest.h>

#include <string>

constexpr int kMesaPlayerWindow = 32;

// The shell side of graphics start-up: the process's Mesa context at level 2 and the test window; the frame
// handed to the view is read back from the screen's framebuffer.
class MesaPlayerShell : public GfxShell
{
  public:
    bool CreateGLContext(int& outWidth, int& outHeight, int& outGLLevel) override
    {
        outWidth = outHeight = kMesaPlayerWindow;
        outGLLevel = 2;
        return true;
    }
    void PresentFrame() override
    {
        GLint bound = 0;
        GetGL().glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        GetGL().glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        presented = ReadPixelsRGBA(0, 0, kMesaPlayerWindow, kMesaPlayerWindow);
        GetGL().glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
        ++presents;
    }
    GLuint framebuffer = 0;
    RGBAImage presented;
    int presents = 0;
};

class StartedPlayerOnMesaTest : public PlayerDataFolderTest
{
  protected:
    // Skips the test where Mesa cannot be used. registerTestModules, when given, registers the test's own script
    // modules before the engine's.
    void StartPlayerOnMesa(const char* folderPrefix, void (*registerTestModules)() = nullptr)
    {
        std::string reason;
        if (UseMesaGL(2, &reason) == nullptr)
            GTEST_SKIP() << reason;
        MakeDataFolder(folderPrefix);
        if (HasFatalFailure())
            return;
        m_Screen.width = m_Screen.height = kMesaPlayerWindow;
        m_Screen.Create();
        m_Shell.framebuffer = m_Screen.framebuffer;
        SetGfxShell(&m_Shell);
        SetGfxDeviceFactory(kGfxLevelGLES20, &CreateGLES20Device);
        if (registerTestModules != nullptr)
            registerTestModules();
        RegisterZorvaEngineScriptModule();
        InstallScriptInterfaceInternalCalls();
        ASSERT_TRUE(StartScriptHostOn(m_Data + "/Managed"));
        ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Data.c_str(), m_Bundle.c_str()));
        m_Started = true;
        // As the shell does when the application first becomes active: the device, then the graphics half.
        ASSERT_TRUE(CreateGraphicsDevice());
        ASSERT_TRUE(PlayerInitEngineGraphics());
        GfxDeviceGLES20* device = dynamic_cast<GfxDeviceGLES20*>(&GetGfxDevice());
        ASSERT_NE(device, nullptr);
        // The shell's view framebuffer is the test screen.
        RenderSurfacesGLES20& surfaces = device->GetSurfaces();
        m_ScreenColor = surfaces.CreateExternalColorSurface(nullptr, 0, m_Screen.color, kMesaPlayerWindow,
                                                            kMesaPlayerWindow, true, 1, true);
        m_ScreenDepth = surfaces.CreateExternalDepthSurface(nullptr, 0, m_Screen.depth, kMesaPlayerWindow,
                                                            kMesaPlayerWindow, false, 1, true);
        surfaces.SetExternalFramebuffer(m_ScreenColor, m_ScreenDepth, m_Screen.framebuffer);
        surfaces.SetBackBufferFromExternal(m_ScreenColor, m_ScreenDepth);
        // The view's size, as the shell's screen reports it.
        ScreenSurfaceSizeChanged(kMesaPlayerWindow, kMesaPlayerWindow, 1);
        ScreenSetRenderingSize(kMesaPlayerWindow, kMesaPlayerWindow);
        LoadFirstLevel();
        QuietLevelZeroGameRun();
        HideLevelZeroInterface();
    }
    // The level's screen camera at the position and angles, in perspective (60 degrees, 0.3 to 100), forward
    // rendered over black and seeing only the layer.
    Camera& AimLevelCamera(const Vector3f& position, const Vector3f& eulerAngles, int layer)
    {
        Camera& camera = *GetRenderManager().GetScreenCameras()[0].Resolve();
        Transform& transform = *camera.GetGameObject().GetTransformPtr();
        transform.SetPosition(position);
        transform.SetLocalEulerAngles(eulerAngles);
        camera.SetOrthographic(false);
        camera.SetFieldOfView(60.0f);
        camera.SetNearClipPlane(0.3f);
        camera.SetFarClipPlane(100.0f);
        camera.StoreClearMode(kClearSolidColor);
        camera.StoreBackdropColour(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
        camera.StoreLayerMask(1u << layer);
        camera.SetRenderingPath(kRenderPathForward);
        return camera;
    }
    void TearDown() override
    {
        if (m_Started)
        {
            EXPECT_TRUE(ShutdownPlayer(true, true));
            GetPlayerShellServices() = PlayerShellServices();
            if (IsGfxDeviceCreated())
            {
                ReleaseScreenSurfaces(m_ScreenColor, m_ScreenDepth);
                DestroyGraphicsDevice();
            }
        }
        SetGfxDeviceFactory(kGfxLevelGLES20, nullptr);
        SetGfxShell(nullptr);
        ResetScreenState();
        if (m_Screen.framebuffer != 0)
            m_Screen.Destroy();
        RemoveDataFolder();
    }

    MesaPlayerShell m_Shell;
    TestScreen m_Screen;
    RenderSurfaceHandle m_ScreenColor = nullptr;
    RenderSurfaceHandle m_ScreenDepth = nullptr;
    bool m_Started = false;
};
