// The renderer's animation bindings: which curve attributes bind and to what, material references by index,
// and material property values read from the property block first, then the materials in order.

#include "Runtime/Camera/RendererAnimationBinding.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Tests/Camera/RendererTestSupport.h"

namespace
{
using Lumaquill::FastPropertyName;

class RendererBindingTest : public RendererTest
{
  protected:
    IAnimationBinding& Binding(int kind)
    {
        IAnimationBinding* binding = GetGenericAnimationBindingCache().FindBinding(Renderer::kClassID, kind);
        EXPECT_NE(binding, nullptr);
        return *binding;
    }
};

TEST_F(RendererBindingTest, BothBindingsAreRegisteredForTheRendererClassAndDroppedAtCleanup)
{
    EXPECT_NE(GetGenericAnimationBindingCache().FindBinding(Renderer::kClassID, 21), nullptr);
    EXPECT_NE(GetGenericAnimationBindingCache().FindBinding(Renderer::kClassID, 22), nullptr);
    EXPECT_EQ(GetGenericAnimationBindingCache().FindBinding(Renderer::kClassID, 23), nullptr);
    Renderer::CleanupClass();
    EXPECT_EQ(GetGenericAnimationBindingCache().FindBinding(Renderer::kClassID, 21), nullptr);
    Renderer::InitializeClass();
}

TEST_F(RendererBindingTest, MaterialPropertyAttributes)
{
    const uint32_t hash = FastPropertyName::HashName("_TintColor");
    struct Case
    {
        const char* attribute;
        bool isReference;
        bool binds;
        uint32_t expected;
    };
    const Case cases[] = {
        {"material._TintColor.a", false, true, MakeMaterialPropertyAttribute(hash, 3, kMaterialPropertyColor)},
        {"material._TintColor.r", false, true, MakeMaterialPropertyAttribute(hash, 0, kMaterialPropertyColor)},
        {"material._TintColor.z", false, true, MakeMaterialPropertyAttribute(hash, 2, kMaterialPropertyVector)},
        {"material._TintColor", false, true, MakeMaterialPropertyAttribute(hash, 0, kMaterialPropertyFloat)},
        {"material._TintColor.q", false, false, 0},
        {"material._TintColor.rg", false, false, 0},
        {"material._TintColor.", false, false, 0},
        {"material._TintColor.a", true, false, 0},
        {"materials._TintColor", false, false, 0},
        {"m_Materials.Array.data[0]", false, false, 0},
    };
    for (const Case& c : cases)
    {
        uint32_t attribute = 0xDEADBEEF;
        EXPECT_EQ(Binding(22).GenerateBinding(c.attribute, c.isReference, attribute), c.binds) << c.attribute;
        if (c.binds)
            EXPECT_EQ(attribute, c.expected) << c.attribute;
    }

    // Binding turns the hash into the registered name's index; an unknown name binds to no name.
    const FastPropertyName tint = FastPropertyName::Make("_TintColor");
    uint32_t attribute = MakeMaterialPropertyAttribute(hash, 3, kMaterialPropertyColor);
    EXPECT_EQ(Binding(22).BindValue(attribute), 100002);
    EXPECT_EQ(attribute, MakeMaterialPropertyAttribute(static_cast<uint32_t>(tint.index), 3, kMaterialPropertyColor));
    uint32_t unknown = MakeMaterialPropertyAttribute(FastPropertyName::HashName("_Nowhere"), 0, kMaterialPropertyFloat);
    Binding(22).BindValue(unknown);
    EXPECT_EQ(unknown & kMaterialPropertyNameMask, kMaterialPropertyNameMask);
}

TEST_F(RendererBindingTest, MaterialReferencesByIndex)
{
    struct Case
    {
        const char* attribute;
        bool isReference;
        bool binds;
        uint32_t index;
    };
    const Case cases[] = {
        {"m_Materials.Array.data[2]", true, true, 2},   {"m_Materials.Array.data[13]", true, true, 13},
        {"m_Materials.Array.data[2]", false, false, 0}, {"m_Materials.Array.data[]", true, false, 0},
        {"m_Materials.Array.data[2", true, false, 0},   {"m_Materials.Array.size", true, false, 0},
    };
    for (const Case& c : cases)
    {
        uint32_t attribute = 0;
        EXPECT_EQ(Binding(21).GenerateBinding(c.attribute, c.isReference, attribute), c.binds) << c.attribute;
        if (c.binds)
        {
            EXPECT_EQ(attribute, c.index) << c.attribute;
            EXPECT_EQ(Binding(21).BindValue(attribute), 21) << c.attribute;
            EXPECT_EQ(attribute, c.index) << c.attribute;
        }
    }

    TestBoxRenderer* renderer = MakeRenderer("Materials");
    renderer->SetMaterialCount(3);
    BoundCurve bound{2, renderer};
    Binding(21).SetPPtrValue(bound, 500);
    EXPECT_EQ(renderer->GetMaterial(2).GetInstanceID(), 500);
    EXPECT_EQ(Binding(21).GetPPtrValue(bound), 500);
    BoundCurve past{5, renderer};
    Binding(21).SetPPtrValue(past, 501);
    EXPECT_EQ(renderer->GetMaterialCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(renderer->GetMaterial(i).GetInstanceID(), 501);
    EXPECT_EQ(Binding(21).GetPPtrValue(past), 0);
    EXPECT_EQ(Binding(21).GetFloatValue(bound), 0.0f);
}

} // namespace
