// The renderer over real materials and property blocks: per-renderer material instances, and the material
// property binding reading the renderer's property block first, then its materials in order.

#include "Runtime/Camera/RendererAnimationBinding.h"
#include "Tests/Camera/RendererTestSupport.h"
#include "Tests/Graphics/Materials/MaterialTestSupport.h"
#include "Tests/Support/ScopedAnimationBindingCache.h"

namespace
{
using Lumaquill::FastPropertyName;

// Declares no properties, so a property read has to pass over a material with this shader and go
// on to the next.
const char* const kPlainShader = "Shader \"Plain\" { SubShader { Pass { } } }";

// Adds the scene classes, the renderer class set-up and an animation binding cache to the material
// fixture. Tests either call the renderer directly or go through hand-made curves that the
// property binding resolves against the renderer's block and materials.
class RendererMaterialTest : public MaterialTests::MaterialTest
{
  protected:
    void (*MoreClassRegistrations())() override { return &AddRendererClasses; }
    static void AddRendererClasses()
    {
        // Named objects come with the shader asset classes.
        AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(GameObject::kClassID, &GameObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Component::kClassID, &Component::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(TestBoxRenderer::kClassID, &TestBoxRenderer::RegisterClass, nullptr, nullptr, nullptr);
    }
    void SetUp() override
    {
        MaterialTest::SetUp();
        MessageHandlerTable& table = CreateMessageHandlerTable();
        NumberMessages(table);
        // Class initialisation has to precede the table build, which takes the forwarders
        // registered so far; the post-initialise step follows the build.
        Renderer::InitializeClass();
        BuildMessageHandlerTableFromForwarders(table, GetRegisteredMessageForwarders());
        Renderer::PostInitializeClass();
        MakeRendererScene();
    }
    void TearDown() override
    {
        // Runs before the scene and the message table go away, so whatever the base fixture takes
        // down still finds them.
        MaterialTest::TearDown();
        DisposeRendererScene();
        Renderer::CleanupClass();
        ClearRegisteredMessageForwarders();
        DestroyMessageHandlerTable();
    }
    // The slots start without materials, and tests fill the ones they need. The renderer stays at
    // the default transform, as nothing here depends on position.
    TestBoxRenderer* MakeRenderer(int materialCount)
    {
        GameObject* owner = MakeGameObjectFromCode("Renderer");
        TestBoxRenderer* renderer = static_cast<TestBoxRenderer*>(
            Object::Produce(TestBoxRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->Reset();
        owner->AddComponentInternal(renderer);
        renderer->SetMaterialCount(materialCount);
        return renderer;
    }
    // The lookup result is dereferenced without a check, so this needs the cache held by the
    // bindingCache member to be alive.
    static IAnimationBinding& PropertyBinding() { return *GetGenericAnimationBindingCache()->GetCustomBinding(22); }
    // A curve bound by the property binding to the code on the renderer.
    static BoundCurve Bound(uint32_t code, Renderer* renderer)
    {
        // The curve is filled in by hand, with no clip or animator involved. It holds plain
        // pointers to the binding and the renderer, so it must not be used after either is gone.
        BoundCurve bound;
        SetBoundCurveIndex(bound, code);
        bound.bindType = kRendererMaterialPropertyBindingKind;
        bound.customBinding = &PropertyBinding();
        bound.targetObject = renderer;
        return bound;
    }

    // As a member it exists before SetUp runs and is destroyed after TearDown, so it covers every
    // lookup made in a test body.
    ScopedAnimationBindingCache bindingCache;
};

TEST_F(RendererMaterialTest, InstantiatedMaterialsAreTheRenderersOwnCopies)
{
    TestBoxRenderer* renderer = MakeRenderer(3);
    Material* shared = MakeTinted();
    shared->SetName("Snow");
    shared->SetFloat(Name("_Shininess"), 0.3f);
    // Only slot 1 of the three gets a material; the others stay empty.
    renderer->SetMaterialAt(1, PPtr<Material>(shared));

    Material* instance = renderer->GetInstantiatedMaterial(1, false);
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, shared);
    EXPECT_STREQ(instance->GetName(), "Snow (Instance)");
    // Ownership is recorded as the renderer's instance ID. That mark separates the renderer's own
    // copy from a shared material, so the second request below returns the same object and does
    // not copy the copy.
    EXPECT_EQ(instance->GetOwnerRenderer(), renderer->GetInstanceID());
    EXPECT_FLOAT_EQ(instance->GetFloat(Name("_Shininess")), 0.3f);
    // The copy has replaced the shared material in the slot, so later reads of slot 1 reach the
    // instance.
    EXPECT_EQ(renderer->GetMaterial(1).GetInstanceID(), instance->GetInstanceID());
    EXPECT_EQ(renderer->GetInstantiatedMaterial(1, false), instance); // owned already: kept as is

    // Past the count: the default material's copy, stored in a slot the array grows to.
    Material* fallback = renderer->GetInstantiatedMaterial(4, false);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetOwnerRenderer(), renderer->GetInstanceID());
    // Asking for slot 4 of a three-slot array grows it to 4 + 1 = 5 entries.
    EXPECT_EQ(renderer->GetMaterialCount(), 5);
    EXPECT_EQ(renderer->GetMaterial(4).GetInstanceID(), fallback->GetInstanceID());
}

TEST_F(RendererMaterialTest, FloatsReadTheBlockFirstThenTheMaterialsInOrder)
{
    TestBoxRenderer* renderer = MakeRenderer(3);
    // Placed in slot 0 so that the search must get past a material without the property before it
    // finds 0.25 in slot 1. The 0.75 in slot 2 must not be reached.
    Material* plain = Material::CreateWithShader(assets.MakeShader(kPlainShader), 0);
    Material* first = MakeTinted();
    Material* second = MakeTinted();
    first->SetFloat(Name("_Shininess"), 0.25f);
    second->SetFloat(Name("_Shininess"), 0.75f);
    // Four different channel values show which component was read: component 3 gives 0.4 and
    // component 1 gives 0.2.
    first->SetColor(Name("_Color"), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    renderer->SetMaterialAt(0, PPtr<Material>(plain));
    renderer->SetMaterialAt(1, PPtr<Material>(first));
    renderer->SetMaterialAt(2, PPtr<Material>(second));

    const int shininess = Name("_Shininess").index;
    const int color = Name("_Color").index;
    // The attribute code packs the property name's index, the component and the kind of value, and
    // the binding unpacks it on each read and write.
    const BoundCurve glowCurve = Bound(MakeMaterialPropertyAttribute(shininess, 0, kMaterialPropertyFloat), renderer);
    const BoundCurve tintAlpha = Bound(MakeMaterialPropertyAttribute(color, 3, kMaterialPropertyColor), renderer);
    const BoundCurve tintVectorY = Bound(MakeMaterialPropertyAttribute(color, 1, kMaterialPropertyVector), renderer);
    const BoundCurve missing = Bound(MakeMaterialPropertyAttribute(Name("_None").index, 0, 2), renderer);
    IAnimationBinding& binding = PropertyBinding();
    EXPECT_FLOAT_EQ(binding.GetFloatValue(glowCurve), 0.25f); // the first material that has it
    EXPECT_FLOAT_EQ(binding.GetFloatValue(tintAlpha), 0.4f);
    EXPECT_FLOAT_EQ(binding.GetFloatValue(tintVectorY), 0.2f); // vectors read the material's colour
    EXPECT_EQ(binding.GetFloatValue(missing), 0.0f);
    // Reading alone creates no property block, and without a block the hash is 0.
    EXPECT_EQ(renderer->GetCustomProperties(), nullptr);
    EXPECT_EQ(renderer->GetCustomPropertiesHash(), 0u);

    // The first write creates the block on the renderer. From then on reads of this name find 2.0
    // there and no longer reach the material's 0.25.
    binding.SetFloatValue(glowCurve, 2.0f);
    // Sets one channel of a colour the block does not hold yet. The other channels start at 0 and
    // are not taken from the material, which is why the vector read of component 1 drops from 0.2
    // to 0.
    binding.SetFloatValue(tintAlpha, 0.9f);
    ASSERT_NE(renderer->GetCustomProperties(), nullptr);
    EXPECT_EQ(binding.GetFloatValue(glowCurve), 2.0f);
    EXPECT_FLOAT_EQ(binding.GetFloatValue(tintAlpha), 0.9f);
    // The colour written through the binding is the block's 1 x 4 entry of the name, which a vector read finds.
    EXPECT_EQ(binding.GetFloatValue(tintVectorY), 0.0f);
    ColorRGBAf stored;
    ASSERT_TRUE(renderer->GetCustomProperties()->GetColor(FastPropertyName(color), stored));
    EXPECT_FLOAT_EQ(stored.a, 0.9f);
    const uint32_t hash = renderer->GetCustomPropertiesHash();
    EXPECT_NE(hash, 0u);
    // Changing a value under a name already in the block must change the hash as well, so the hash
    // covers contents and not just which names are present.
    binding.SetFloatValue(glowCurve, 3.0f);
    EXPECT_NE(renderer->GetCustomPropertiesHash(), hash);
}
} // namespace
