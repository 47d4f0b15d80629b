/*
 * Builds scene objects for mesh behaviour tests on top of the started player: an inactive object
 * gets a filter, a renderer and a material whose shader is parsed from a short text. The shader is
 * parsed once per fixture object, while the fixture's own device and changed capabilities are in
 * force, and both are put back afterwards. Textures, materials and the shader are held by garbage
 * collector handles in one shared list, which the tear-down frees before the player goes down. Two
 * static helpers read mesh data back as plain vectors.
 */
#pragma once
// The started player of the game-flow tests, with objects that carry a mesh filter and a renderer whose
// material shows a generated texture of known size, for the slope world's mesh behaviours.

#include "Game/World/WorldClasses.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/Graphics/Lumaquill/ShaderParseEntry.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Tests/Game/Flow/FlowTestSupport.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"

#include <vector>

class WorldPlayerTest : public FlowPlayerTest
{
  protected:
    void SetUp() override
    {
        // World statics are reset before the base set-up and again after the base tear-down, so a
        // test neither starts with values from an earlier one nor leaves its own behind.
        ResetWorldStaticsForTests();
        FlowPlayerTest::SetUp();
    }
    void TearDown() override
    {
        // The handles go while the player is still up, and the list is emptied so that none is
        // freed twice.
        for (scripthost::GCHandle handle : m_Kept)
            scripthost::Heap::FreeHandle(handle);
        m_Kept.clear();
        FlowPlayerTest::TearDown();
        ResetWorldStaticsForTests();
    }

    // An inactive object with a mesh filter and a renderer whose shared material has a width x height main
    // texture (no texture when width is 0); activate it after adding the behaviour.
    ZorvaEngine::GameObject* NewTexturedObject(const char* name, int32_t width, int32_t height)
    {
        ZorvaEngine::GameObject* object = NewObject(name);
        // Kept inactive so that a test can add its behaviour and fill in the fields before
        // activation reads them.
        object->SetActive(false);
        EXPECT_NE(nullptr, object->AddComponent(flowtext::Str("MeshFilter")));
        EXPECT_NE(nullptr, object->AddComponent(flowtext::Str("MeshRenderer")));
        auto* renderer = dynamic_cast<ZorvaEngine::Renderer*>(object->get_renderer());
        ZorvaEngine::Material* material = NewTexturedMaterial();
        // The width alone decides; the height is not looked at when the width is 0.
        if (width > 0)
        {
            ZorvaEngine::Texture2D* texture = ZorvaEngine::Texture2D::Create(width, height);
            m_Kept.push_back(scripthost::Heap::NewHandle(texture));
            material->set_mainTexture(texture);
        }
        auto* materials =
            scripthost::NewArrayOf<ZorvaEngine::Material*>(&scripthost::ClassOf<ZorvaEngine::Material>(), 1);
        (*materials)[0] = material;
        renderer->set_sharedMaterials(materials);
        return object;
    }
    // A material of a shader that declares a main texture, compiled on a device with texture combiners.
    ZorvaEngine::Material* NewTexturedMaterial()
    {
        static const char* const kTextured =
            "Shader \"Textured\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";
        // Later materials of the same test share this shader. GoogleTest makes a new fixture
        // object for each test, so the cache does not outlast one.
        if (m_TexturedShader == nullptr)
        {
            auto* shader =
                static_cast<::Shader*>(::Object::Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            shader->Reset();
            GfxCapabilities& caps = GetGraphicsCaps();
            // caps refers to the live capabilities, so the copy has to be taken before the two
            // changes below.
            const GfxCapabilities saved = caps;
            caps.hasFixedFunction = true;
            caps.shaderPlatform = Lumaquill::kShaderPlatformGLES20;
            // Null records that no device existed, and setting null afterwards brings that state
            // back.
            GfxDevice* previous = IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
            SetGfxDevice(&m_CombinerDevice);
            shader->SetScriptText(kTextured, false);
            // m_CombinerDevice is a member and dies with the fixture, so it must not stay the
            // current device after the parse.
            SetGfxDevice(previous);
            caps = saved;
            m_TexturedShader = dynamic_cast<ZorvaEngine::Shader*>(GetOrCreateScriptingObject(shader));
            m_Kept.push_back(scripthost::Heap::NewHandle(m_TexturedShader));
        }
        ZorvaEngine::Material* material = ZorvaEngine::Material::Create(m_TexturedShader);
        m_Kept.push_back(scripthost::Heap::NewHandle(material));
        return material;
    }
    class CombinerDevice : public RecordingGfxDevice
    {
      public:
        TextureCombiners* CreateTextureCombiners(const TextureCombinersDesc& desc) override
        {
            return new TextureCombiners(desc);
        }
        void DeleteTextureCombiners(TextureCombiners*& combiners) override
        {
            // The pointer comes in by reference and is cleared, so the caller is not left with a
            // deleted object.
            delete combiners;
            combiners = nullptr;
        }
    };

    static ZorvaEngine::MeshFilter* FilterOf(ZorvaEngine::GameObject* object)
    {
        return object->GetComponent<ZorvaEngine::MeshFilter>();
    }

    template <class T> static std::vector<T> Elements(ZorvaEngine::ManagedArray* array)
    {
        // A null array gives an empty vector, because the null test precedes the length call. The
        // elements are copies, so a result taken earlier keeps its values when the mesh changes.
        std::vector<T> out;
        for (int32_t i = 0; array != nullptr && i < array->GetLength(); ++i)
            out.push_back(array->At<T>(i));
        return out;
    }

    CombinerDevice m_CombinerDevice;
    ZorvaEngine::Shader* m_TexturedShader = nullptr;
    std::vector<scripthost::GCHandle> m_Kept;
};
