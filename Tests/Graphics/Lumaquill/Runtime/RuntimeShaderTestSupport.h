/*
 * Feeds shader text through the real parser and conversion code while a fake device lists the
 * state descriptions and calls it receives, so tests can compare results without a GPU.
 * RuntimeShaderTest installs known capabilities and the device, starts the shader language, asset
 * scene and temporary texture pool, and begins catching console lines; TearDown undoes this.
 * Between the two, Convert turns text into a Converted with the shader, its parse tree and the
 * messages. Capabilities and installed device are global, so a conversion sees whatever the
 * fixture or test has set in them beforehand.
 */
#pragma once
// Shared pieces of the runtime-shader tests: a recording device that also makes (fake) render-state objects
// and texture combiners and records what it is asked, a fixture that installs it with the shader language
// running, and one-call conversion of a shader text.

#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDeviceStates.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/Graphics/Lumaquill/RuntimeShader.h"
#include "Runtime/Graphics/Lumaquill/ShaderConversion.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"
#include "Runtime/Graphics/Lumaquill/ShaderParseEntry.h"
#include "Runtime/Graphics/Lumaquill/ShaderPass.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderLanguage.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Graphics/ShaderAssetTestSupport.h"
#include "Tests/Support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace RuntimeShaderTests
{
using namespace Lumaquill;
// The device's own opaque names would be ambiguous beside the shader system's.
using Lumaquill::PropertySheet;
using Lumaquill::SubProgram;

// Create calls append the description to a list and hand out the new list length as a fake
// pointer; the matching Set calls turn the pointer back into that number for the call log. A
// logged "SetDepthState 2" therefore refers to depths[1]. The tokens must not be dereferenced or
// deleted.
class ShaderRecordingDevice : public RecordingGfxDevice
{
  public:
    void SetRendererKind(int kind) { rendererKind = kind; }

    // State objects are never looked into by this device: their addresses are just distinct tokens.
    DeviceBlendState* CreateBlendState(const GfxBlendState& d) override
    {
        // Storing comes first so that the size already counts this entry: the first state gets
        // token 1, which leaves index 0 to mean a null state.
        blends.push_back(d);
        return Token<DeviceBlendState>(blends.size());
    }
    DeviceDepthState* CreateDepthState(const GfxDepthState& d) override
    {
        depths.push_back(d);
        return Token<DeviceDepthState>(depths.size());
    }
    DeviceStencilState* CreateStencilState(const GfxStencilState& d) override
    {
        stencils.push_back(d);
        return Token<DeviceStencilState>(stencils.size());
    }
    DeviceRasterState* CreateRasterState(const GfxRasterState& d) override
    {
        rasters.push_back(d);
        return Token<DeviceRasterState>(rasters.size());
    }
    void SetBlendState(const DeviceBlendState* s, float alphaRef) override
    {
        calls.push_back("SetBlendState " + std::to_string(Index(s)) + " " + FormatFloat(alphaRef));
    }
    void SetDepthState(const DeviceDepthState* s) override
    {
        calls.push_back("SetDepthState " + std::to_string(Index(s)));
    }
    void SetRasterState(const DeviceRasterState* s) override
    {
        calls.push_back("SetRasterState " + std::to_string(Index(s)));
    }
    void SetStencilState(const DeviceStencilState* s, int ref) override
    {
        calls.push_back("SetStencilState " + std::to_string(Index(s)) + " " + std::to_string(ref));
    }
    TextureCombiners* CreateTextureCombiners(const TextureCombinersDesc& desc) override
    {
        // A refused request returns before the log entry is written, so a test that sets
        // failCombiners finds no CreateTextureCombiners call.
        if (failCombiners)
            return nullptr;
        calls.push_back("CreateTextureCombiners " + std::to_string(desc.stageCount));
        return new TextureCombiners(desc);
    }
    void DeleteTextureCombiners(TextureCombiners*& combiners) override
    {
        delete combiners;
        combiners = nullptr;
    }
    void SetTextureCombiners(TextureCombiners*, const ::PropertySheet*) override
    {
        calls.push_back("SetTextureCombiners");
    }
    void EnableFog(const GfxFogParams& fog) override
    {
        RecordingGfxDevice::EnableFog(fog);
        calls.push_back("EnableFog " + std::to_string(fog.mode));
    }
    void DisableFog() override
    {
        fogParams = GfxFogParams();
        calls.push_back("DisableFog");
    }
    void SetShaders(GpuProgram* const programs[kShaderTypeCount], const GpuProgramParameters* const[kShaderTypeCount],
                    const uint8_t* const[kShaderTypeCount]) override
    {
        // Logs how many stages have a program, not which ones: a vertex and fragment pair gives
        // "SetShaders 2", and unbinding everything gives "SetShaders 0".
        int set = 0;
        for (int i = 0; i < kShaderTypeCount; ++i)
            set += programs[i] != nullptr ? 1 : 0;
        calls.push_back("SetShaders " + std::to_string(set));
    }

    // Render surfaces are records of their description; grabs into them are counted per surface.
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int, int,
                                                 uint32_t flags) override
    {
        return MakeSurface(texture, width, height, flags, true);
    }
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int, int,
                                                 uint32_t flags) override
    {
        return MakeSurface(texture, width, height, flags, false);
    }
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override
    {
        // Erasing the list entry frees the surface, and the loop must stop there because the
        // iterator is no longer valid. The caller's handle is cleared even when the surface is not
        // in the list.
        for (auto it = surfaces.begin(); it != surfaces.end(); ++it)
            if (it->get() == surface)
            {
                surfaces.erase(it);
                break;
            }
        surface = nullptr;
    }
    void GrabIntoRenderTexture(RenderSurfaceHandle surface, RenderSurfaceHandle, int x, int y, int width,
                               int height) override
    {
        // The map creates a zero count on the first grab into a surface. Entries are not removed
        // when a surface is destroyed, so counts can still be read afterwards.
        ++grabs[surface];
        lastGrab = {x, y, width, height};
    }

    // Owns the surfaces. Handles are the raw pointers, which stay valid while the vector grows
    // because only the unique_ptr objects move.
    std::vector<std::unique_ptr<RenderSurfaceBase>> surfaces;
    std::map<RenderSurfaceHandle, int> grabs;
    std::vector<int> lastGrab;
    std::vector<GfxBlendState> blends;
    std::vector<GfxDepthState> depths;
    std::vector<GfxStencilState> stencils;
    std::vector<GfxRasterState> rasters;
    bool failCombiners = false;

  private:
    RenderSurfaceHandle MakeSurface(TextureID texture, int width, int height, uint32_t flags, bool color)
    {
        auto surface = std::make_unique<RenderSurfaceBase>();
        surface->textureID = texture;
        surface->width = width;
        surface->height = height;
        surface->flags = flags;
        surface->colorSurface = color;
        surfaces.push_back(std::move(surface));
        return surfaces.back().get();
    }
    // Token and Index must use the same factor. The third state becomes address 48, and 48 / 16
    // gives 3 again; a null pointer gives 0.
    template <class T> static T* Token(size_t n) { return reinterpret_cast<T*>(static_cast<uintptr_t>(n) * 16); }
    static size_t Index(const void* p) { return reinterpret_cast<uintptr_t>(p) / 16; }
};

// Result of one conversion. The shader is null when conversion failed, so tests check it before
// use; the diagnostics are filled in either case.
struct Converted
{
    std::unique_ptr<RuntimeShader> shader;
    std::unique_ptr<ParserShader> tree;
    std::vector<std::string> diagnostics;

    // Compares whole messages, not parts of them, so the expected text must match exactly.
    bool Has(const std::string& message) const
    {
        for (const std::string& d : diagnostics)
            if (d == message)
                return true;
        return false;
    }
};

// Runs the full conversion, copies the messages out of the local diagnostics object, and then
// chooses subshaders so that the path and active indices can be read at once. A test that changes
// the LOD limit later must call ChooseSubShader again.
inline Converted Convert(const std::string& text, ShaderDependencyList* dependencies = nullptr, int mode = 0,
                         int32_t platform = kShaderPlatformGLES20)
{
    Converted c;
    ShaderDiagnostics diagnostics;
    ShaderDependencyList own;
    // The local list stands in when the caller does not ask for dependencies, so the converter is
    // given a list in both cases.
    c.shader.reset(ParseShaderAndCreateRuntime(text.data(), text.size(), dependencies ? dependencies : &own, mode,
                                               c.tree, diagnostics, platform, nullptr));
    for (const ShaderDiagnostic& d : diagnostics.GetAll())
        c.diagnostics.emplace_back(d.message.c_str());
    if (c.shader)
        c.shader->ChooseSubShader();
    return c;
}

// A file that cannot be opened gives an empty string rather than an error here, so the caller
// notices it only when the conversion result is checked.
inline std::string ReadBuiltinShader(const char* file)
{
    std::ifstream in(std::string(ZORVA_SOURCE_ROOT) + "/Runtime/Graphics/BuiltinShaders/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RuntimeShaderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The copy is taken before the first change, since the capabilities are one global object;
        // TearDown writes it back so that settings made here or in a test do not reach the next
        // one.
        saved = GetGraphicsCaps();
        GfxCapabilities& caps = GetGraphicsCaps();
        caps.hasFixedFunction = true;
        caps.shaderPlatform = kShaderPlatformGLES20;
        caps.hasRenderToTexture = true;
        caps.npotRenderTextureSupport = 1;
        caps.hasSeparateAlphaBlend = true;
        caps.hasBlendSubtract = true;
        caps.hasBlendMinMax = true;
        caps.hasFullBlendFactors = true;
        caps.supportsRenderTextureFormat[0] = true;
        caps.supportsRenderTextureFormat[2] = true;
        SetGfxDevice(&device);
        ShaderLanguage::Initialize();
        assets.Start(MoreClassRegistrations());
        CreateTempRenderTexturePool();
        CaptureConsoleLines(&console);
    }
    void TearDown() override
    {
        CaptureConsoleLines(nullptr);
        SetGrabCameraQuery(nullptr);
        ReturnGrabTextures();
        DestroyTempRenderTexturePool();
        assets.Stop();
        // The device is a member of the fixture and dies with it, so the global pointer is cleared
        // before that happens.
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = saved;
    }
    bool ConsoleHas(const std::string& line) const
    {
        // Looks for an entry equal to the whole line, so the expected text has to include the
        // trailing newline where the captured one has it.
        for (const std::string& l : console)
            if (l == line)
                return true;
        return false;
    }
    std::string ConsoleText() const
    {
        std::string all;
        for (const std::string& l : console)
            all += l;
        return all;
    }

    // Classes a derived fixture registers besides the shader asset classes.
    virtual void (*MoreClassRegistrations())() { return nullptr; }

    ShaderRecordingDevice device;
    GfxCapabilities saved;
    std::vector<std::string> console;
    ShaderAssetScene assets;
};
} // namespace RuntimeShaderTests
