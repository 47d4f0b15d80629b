/*
 * Runs a canvas test against engine state that SetUp builds and TearDown takes down again. SetUp
 * starts from the base fixture, then fills shared tables in an order that matters: hooks are
 * emptied, the UI classes initialise, and the message table is built from what they registered.
 * The static helpers then grow a scene: NewObject makes the game object, Add puts a component on
 * it, and MakeCanvas and MakeRenderer combine the two. TearDown destroys the objects before the
 * classes and tables they were made with.
 */
#pragma once
// The canvas tests' scene: the runtime-shader fixture (recording device, shader language, shader and
// material classes) plus the scene classes, Behaviour, Mesh, the three canvas classes with their
// initialisation (root list, hooks, message handlers), a screen manager of a chosen size, and helpers that
// make game objects with canvases, rectangles and renderers of one quad.

#include "Runtime/Core/Modules/ModuleHookTable.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Graphics/CustomPropertyBlock.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/UIRenderer.h"
#include "Tests/Graphics/Lumaquill/Runtime/RuntimeShaderTestSupport.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <vector>

namespace UITests
{
using namespace UI;

// The canvas properties of the stencil copies and a texture; one pass that runs always.
inline const char* const kStencilShader =
    "Shader \"UITest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} _Stencil (\"s\", Float) = 0 "
    "_StencilOp (\"o\", Float) = 0 _ColorMask (\"m\", Float) = 15 } SubShader { Pass { } } }";
// The same without "_Stencil".
inline const char* const kPlainShader =
    "Shader \"UITestPlain\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} _StencilOp (\"o\", Float) = 0 "
    "_ColorMask (\"m\", Float) = 15 } SubShader { Pass { } } }";

// Passes null for the last three arguments of each registration, so no class initialiser is handed
// over here; SetUp calls the three canvas classes' InitializeClass itself.
inline void AddUIClasses()
{
    AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GameObject::kClassID, &GameObject::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Component::kClassID, &Component::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Mesh::kClassID, &Mesh::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(UIRenderer::kClassID, &UIRenderer::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Canvas::kClassID, &Canvas::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(RectTransform::kClassID, &RectTransform::RegisterClass, nullptr, nullptr, nullptr);
}

// One quad from (x, y) of the size, white, texture coordinates over the unit square.
inline std::vector<UIVertex> Quad(float x, float y, float width, float height,
                                  ColorRGBA32 colour = ColorRGBA32(255, 255, 255, 255))
{
    std::vector<UIVertex> quad(4);
    // Corners run from (x, y) up the left side, across and down the right. Quad(10, 20, 30, 40)
    // gives (10, 20), (10, 60), (40, 60), (40, 20); uvs must keep the same order, since both are
    // read with the same index.
    const Vector3f corners[4] = {
        {x, y, 0.0f}, {x, y + height, 0.0f}, {x + width, y + height, 0.0f}, {x + width, y, 0.0f}};
    const Vector2f uvs[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    for (int i = 0; i < 4; ++i)
        quad[static_cast<size_t>(i)] = UIVertex{corners[i], colour, uvs[i]};
    return quad;
}

class CanvasTest : public RuntimeShaderTests::RuntimeShaderTest
{
  protected:
    // Returns the function's address rather than calling it, so the base fixture decides when the
    // classes are registered.
    void (*MoreClassRegistrations())() override { return &AddUIClasses; }

    void SetUp() override
    {
        RuntimeShaderTest::SetUp();
        // Must come before the InitializeClass calls: emptying the table after them would wipe the
        // hooks they install.
        GetModuleHookTable() = ModuleHookTable();
        MessageHandlerTable& table = CreateMessageHandlerTable();
        NumberMessages(table);
        UIRenderer::InitializeClass();
        Canvas::InitializeClass();
        RectTransform::InitializeClass();
        // Reads the forwarders registered so far, so it has to follow the three InitializeClass
        // calls; a class initialised later would be left out of the table.
        BuildMessageHandlerTableFromForwarders(table, GetRegisteredMessageForwarders());
        CreateScreenManager();
        SetScreen(1024, 768);
        material = Material::CreateWithShader(assets.MakeShader(kStencilShader), 0);
    }
    void TearDown() override
    {
        // Holds the IDs of all game objects, not just roots. IDs are kept instead of pointers
        // because destroying a parent takes its children along: a child reached later is looked up
        // as null and skipped, and a child reached first is passed over because it has a parent.
        core::vector<int> roots;
        Object::FindInstanceIDsOfClass(GameObject::kClassID, &roots, false);
        for (int id : roots)
            if (auto* gameObject = static_cast<GameObject*>(Object::FindLiveObject(id)))
                if (gameObject->GetTransformPtr() == nullptr || gameObject->GetTransformPtr()->GetParent() == nullptr)
                    DestroyGameObjectHierarchy(*gameObject);
        // Takes what is left outside the game object hierarchies, while the classes and the
        // message table still exist.
        DestroyLiveObjects();
        DestroyScreenManager();
        ResetScreenState();
        RectTransform::CleanupClass();
        Canvas::CleanupClass();
        ClearRegisteredMessageForwarders();
        DestroyMessageHandlerTable();
        GetModuleHookTable() = ModuleHookTable();
        RuntimeShaderTest::TearDown();
    }

    static void SetScreen(int width, int height)
    {
        ScreenSetRenderingSize(width, height);
        // ASSERT_EQ returns from the enclosing function, which is why this one is void; a mismatch
        // ends SetScreen, not the test that called it.
        ASSERT_EQ(width, GetScreenManager().GetWidth());
    }
    template <class T> static T* Add(GameObject& owner)
    {
        T* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Reset comes before the component is attached, because attaching awakes it and it must
        // have its defaults by then.
        component->Reset();
        owner.AddComponentInternal(component); // awakes it
        return component;
    }
    static GameObject* NewObject(const char* name, GameObject* parent = nullptr, Vector3f position = Vector3f(0, 0, 0))
    {
        GameObject* owner = MakeGameObjectFromCode(name, parent != nullptr ? parent->GetTransformPtr() : nullptr);
        // The position is local: (10, 0, 0) under an unrotated, unscaled parent at (100, 0, 0)
        // lies at x = 110 in the world.
        owner->GetTransformPtr()->SetLocalPosition(position);
        return owner;
    }
    // A canvas of the mode on a new game object.
    static Canvas* MakeCanvas(const char* name, int mode, GameObject* parent = nullptr,
                              Vector3f position = Vector3f(0, 0, 0))
    {
        GameObject* owner = NewObject(name, parent, position);
        Canvas* canvas = Add<Canvas>(*owner);
        // Add has already awoken the canvas, so its awakening ran with the default mode and this
        // value applies from here on.
        canvas->m_RenderMode = mode;
        return canvas;
    }
    // A renderer of one quad with the material.
    UIRenderer* MakeRenderer(const char* name, GameObject* parent, const Rectf& quad, bool mask = false)
    {
        GameObject* owner = NewObject(name, parent);
        UIRenderer* renderer = Add<UIRenderer>(*owner);
        const std::vector<UIVertex> vertices = Quad(quad.x, quad.y, quad.width, quad.height);
        renderer->SetVertices(vertices.data(), static_cast<int>(vertices.size()));
        // Every renderer made here shares the fixture's one material, so a test that changes it
        // changes it for all of them.
        renderer->SetMaterial(material, nullptr);
        renderer->SetMask(mask);
        return renderer;
    }
    static GameObject* Owner(Component& component) { return component.GetGameObjectPtr(); }
    static std::vector<int> Selectors(const Canvas& canvas)
    {
        // Keeps the order of the canvas's entries and marks placeholders with -1: selector 0, a
        // placeholder and selector 3 give {0, -1, 3}.
        std::vector<int> out;
        for (const CanvasEntry& entry : canvas.GetEntries())
            out.push_back(entry.placeholder ? -1 : entry.selector);
        return out;
    }

    // Made at the end of SetUp from kStencilShader; null before that.
    Material* material = nullptr;
};
} // namespace UITests
