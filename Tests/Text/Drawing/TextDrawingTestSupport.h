/*
 * Builds a complete small text stack before each test and takes it down again afterwards. A glyph
 * table goes into a font, a material made from a one-pass shader is tied to that font by instance
 * ID, and tests then lay out and draw text through both. The font hooks, the manager slot and the
 * message table are global state, so SetUp fills them in dependency order and TearDown empties
 * them for the next test. Derived fixtures run this SetUp before their own steps.
 */
#pragma once
// The text drawing tests' scene: the runtime-shader fixture (recording device with its dynamic buffer, the
// shader language, shader and material classes) plus the scene, camera, mesh, font and text classes, a time
// manager, a render manager with a 200 x 100 window, the message handlers of the text mesh and mesh renderer,
// and a static font with hand-made glyphs (so every number is known).

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontHooks.h"
#include "Runtime/Text/GUIElement.h"
#include "Runtime/Text/GUILayer.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Tests/Graphics/Lumaquill/Runtime/RuntimeShaderTestSupport.h"
#include "Tests/Support/TestGameObjects.h"
#include "Tests/Support/TestManagers.h"

#include <gtest/gtest.h>

namespace TextDrawingTests
{
// A texture property and one pass: SetPass answers a channel binding on the recording device.
inline const char* const kTextShader =
    "Shader \"TextTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";
inline const char* const kTwoPassShader =
    "Shader \"TwoPass\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } Pass { } } }";

// Passes just the RegisterClass function for each class and null for the other three arguments.
// Base classes stand before the classes built on them, such as Component before Transform; keep
// that order when adding one.
inline void AddTextDrawingClasses()
{
    AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GameObject::kClassID, &GameObject::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Component::kClassID, &Component::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(TimeManager::kClassID, &TimeManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(TagManager::kClassID, &TagManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Camera::kClassID, &Camera::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Mesh::kClassID, &Mesh::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Renderer::kClassID, &Renderer::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(MeshRenderer::kClassID, &MeshRenderer::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Font::kClassID, &Font::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(TextMesh::kClassID, &TextMesh::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GUIElement::kClassID, &GUIElement::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GUILayer::kClassID, &GUILayer::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GUIText::kClassID, &GUIText::RegisterClass, nullptr, nullptr, nullptr);
}

// Letters advance 6 and draw a 6 x 8 box hanging from the line top; a space advances 3. Line spacing 12,
// font size 10, pixel scale 0.1.
inline void FillTestGlyphs(Font& font)
{
    core::vector<CharacterInfo> glyphs;
    const auto add = [&glyphs](int code, float advance, Rectf vert)
    {
        CharacterInfo glyph;
        glyph.index = static_cast<uint32_t>(code);
        glyph.vert = vert;
        // Each glyph gets the same uv rectangle, u from 0.25 to 0.375 and v from 0.5 down to 0.25,
        // so uvs cannot tell letters apart in a test.
        glyph.uv = Rectf(0.25f, 0.5f, 0.125f, -0.25f);
        glyph.width = advance;
        glyphs.push_back(glyph);
    };
    for (int c = 'a'; c <= 'z'; ++c)
        add(c, 6.0f, Rectf(0.0f, 0.0f, 6.0f, -8.0f));
    for (int c = 'A'; c <= 'Z'; ++c)
        add(c, 6.0f, Rectf(0.0f, 0.0f, 6.0f, -8.0f));
    // The space has an advance but an empty box. "ab cd" therefore puts its cursors at 0, 6, 12,
    // 15 and 21 and ends at 27. Digits and punctuation get no record.
    add(' ', 3.0f, Rectf());
    font.SetCharacterInfos(glyphs);
}

class TextDrawingTest : public RuntimeShaderTests::RuntimeShaderTest
{
  protected:
    // A function without parameters that returns a pointer to a void function. The base fixture
    // asks for it, so the classes are registered before SetUp below produces objects.
    void (*MoreClassRegistrations())() override { return &AddTextDrawingClasses; }

    void SetUp() override
    {
        RuntimeShaderTest::SetUp();
        MessageHandlerTable& table = CreateMessageHandlerTable();
        NumberMessages(table);
        Renderer::InitializeClass();
        MeshRenderer::InitializeClass();
        TextMesh::InitializeClass();
        GUILayer::InitializeClass();
        // Copies the forwarders registered so far into the table, so the InitializeClass calls
        // have to come first.
        BuildMessageHandlerTableFromForwarders(table, GetRegisteredMessageForwarders());
        Renderer::PostInitializeClass();
        MakeRendererScene();
        MakeRenderManager();
        // With this window a GUI text at (0.5, 0.5) hangs from pixel (100, 50).
        GetRenderManager().StoreWindowArea(Rectf(0.0f, 0.0f, 200.0f, 100.0f));
        time = MakeManager<TimeManager>(kTimeManagerSlot);
        // Starts from empty hooks so none survive from elsewhere, then links fonts to the mesh
        // cache and the text meshes before the first font setter runs.
        GetFontHooks() = FontHooks();
        GetFontHooks().clearTextMeshCache = &TextMeshCache::FreeAllEntries;
        GetFontHooks().refreshAllTextMeshes = &TextMesh::RefreshAll;
        font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemFont, kCreateObjectDefault));
        font->Reset();
        // FillTestGlyphs sets glyph records alone; a second font needs its own size, spacing and
        // ascent.
        font->SetFontSize(10);
        font->SetLineSpacing(12.0f);
        font->SetAscent(8.0f);
        FillTestGlyphs(*font);
        material = Material::CreateWithShader(assets.MakeShader(kTextShader), 0);
        // The font is given an ID, not a pointer, so the material must exist by now.
        font->SetMaterialInstanceID(material->GetInstanceID());
    }
    void TearDown() override
    {
        // Cached entries go while their meshes still exist, and the hooks are cleared before the
        // font is destroyed, so its destruction cannot call back into the cache.
        TextMeshCache::FreeAllEntries();
        GetFontHooks() = FontHooks();
        DestroyLiveObjects();
        SetManagerInTable(kTimeManagerSlot, nullptr);
        DisposeRenderManager();
        DisposeRendererScene();
        GUILayer::CleanupClass();
        // Class cleanup runs in the reverse of the SetUp order, MeshRenderer before Renderer.
        MeshRenderer::CleanupClass();
        Renderer::CleanupClass();
        ClearRegisteredMessageForwarders();
        DestroyMessageHandlerTable();
        RuntimeShaderTest::TearDown();
    }

    // One frame of the time manager.
    void NextFrame() { time->UpdateFrameTime(); }

    static GameObject* MakeObject(const char* name, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        GameObject* owner = MakeGameObjectFromCode(name);
        owner->GetTransformPtr()->SetLocalPosition(position);
        return owner;
    }
    // The cast is unchecked and relies on T::kClassID naming a registered class T. Reset runs
    // before attaching, so the owner receives a component with its defaults set. To configure a
    // component before it is attached, do these steps by hand.
    template <class T> static T* AddComponent(GameObject& owner)
    {
        T* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        component->Reset();
        owner.AddComponentInternal(component);
        return component;
    }

    // Plain pointers set by SetUp; the objects are gone once TearDown has run.
    TimeManager* time = nullptr;
    Font* font = nullptr;
    Material* material = nullptr;
};
} // namespace TextDrawingTests
