#pragma once
// Materials of a shader that declares a main texture and a colour, compiled on a device with texture
// combiners, for the game-flow tests that put textures and colours on materials.

#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/Graphics/Lumaquill/ShaderParseEntry.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"

class TexturedMaterialMaker
{
  public:
    // The shader's text may be given; by default it declares the main texture and the colour.
    ZorvaEngine::Material* NewMaterial(const char* shaderText = nullptr)
    {
        static const char* const kTextured =
            "Shader \"TexturedColour\" { Properties { _MainTex (\"t\", 2D) = \"white\" "
            "{} _Color (\"c\", Color) = (1,1,1,1) } SubShader { Pass { } } }";
        auto* shader =
            static_cast<::Shader*>(::Object::Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        shader->Reset();
        GfxCapabilities& caps = GetGraphicsCaps();
        const GfxCapabilities saved = caps;
        caps.hasFixedFunction = true;
        caps.shaderPlatform = Lumaquill::kShaderPlatformGLES20;
        GfxDevice* previous = IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
        SetGfxDevice(&m_Device);
        shader->SetScriptText(shaderText != nullptr ? shaderText : kTextured, false);
        SetGfxDevice(previous);
        caps = saved;
        auto* script = dynamic_cast<ZorvaEngine::Shader*>(GetOrCreateScriptingObject(shader));
        return ZorvaEngine::Material::Create(script);
    }

  private:
    class CombinerDevice : public RecordingGfxDevice
    {
      public:
        TextureCombiners* CreateTextureCombiners(const TextureCombinersDesc& desc) override
        {
            return new TextureCombiners(desc);
        }
        void DeleteTextureCombiners(TextureCombiners*& combiners) override
        {
            delete combiners;
            combiners = nullptr;
        }
    };
    CombinerDevice m_Device;
};
