// The renderer's animation bindings: which curve attributes bind and to what, material references by index,
// and both bindings reached through the generic binding cache from a curve's GenericBinding.

#include "Runtime/Camera/RendererAnimationBinding.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Tests/Camera/RendererTestSupport.h"

#include <algorithm>

namespace
{
using Lumaquill::FastPropertyName;

// Checks the renderer's two animation bindings, kinds 21 and 22, first one at a time and then
// through the cache that dispatches to them. A binding works in two steps: GenerateBinding parses
// an attribute path into the number kept in a GenericBinding, and BindValue turns that number into
// the index of a BoundCurve for one renderer. Values are then written and read through the bound
// curve. The cache is a member of the base fixture, so it exists before SetUp calls
// Renderer::InitializeClass, which registers the bindings.
class RendererBindingTest : public RendererTest
{
  protected:
    // Hands out a reference, so the kind must be registered at the time of the call; between
    // CleanupClass and InitializeClass neither 21 nor 22 is.
    IAnimationBinding& Binding(int kind)
    {
        IAnimationBinding* binding = bindingCache.Get().GetCustomBinding(kind);
        EXPECT_NE(binding, nullptr);
        return *binding;
    }
    // Matches class and kind together, whereas GetCustomBinding looks up by kind alone, so this is
    // the check that ties a binding to the renderer class.
    bool Registered(int classID, int kind) const
    {
        const auto& registrations = bindingCache.Get().GetRegistrations();
        return std::any_of(registrations.begin(), registrations.end(),
                           [&](const GenericAnimationBindingCache::Registration& r)
                           { return r.classID == classID && r.kind == kind; });
    }
};

TEST_F(RendererBindingTest, BothBindingsAreRegisteredForTheRendererClassAndDroppedAtCleanup)
{
    EXPECT_TRUE(Registered(Renderer::kClassID, 21));
    EXPECT_TRUE(Registered(Renderer::kClassID, 22));
    EXPECT_NE(bindingCache.Get().GetCustomBinding(21), nullptr);
    EXPECT_NE(bindingCache.Get().GetCustomBinding(22), nullptr);
    EXPECT_EQ(bindingCache.Get().GetCustomBinding(23), nullptr);
    Renderer::CleanupClass();
    EXPECT_EQ(bindingCache.Get().GetCustomBinding(21), nullptr);
    EXPECT_EQ(bindingCache.Get().GetCustomBinding(22), nullptr);
    // Registers the bindings again so that the CleanupClass call in TearDown has a matching
    // InitializeClass.
    Renderer::InitializeClass();
}

TEST_F(RendererBindingTest, MaterialPropertyAttributes)
{
    // Hash of the bare name: the binding has to strip the "material." prefix and the component
    // suffix before hashing to match the expected values.
    const uint32_t hash = FastPropertyName::HashName("_TintColor");
    struct Case
    {
        const char* attribute;
        bool isReference;
        bool binds;
        uint32_t expected;
    };
    // One letter after the last dot picks component and type: "a" gives 3 as a color, "z" gives 2
    // as a vector, and no suffix gives component 0 as a float. An unknown letter, two letters or
    // nothing after the dot is refused, and so is a valid path on a reference curve.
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
        GenericBinding binding;
        // Junk value, so a binding that reports success without writing the attribute fails the
        // comparison below.
        binding.attribute = 0xDEADBEEF;
        EXPECT_EQ(Binding(22).GenerateBinding(c.attribute, c.isReference, binding), c.binds) << c.attribute;
        if (c.binds)
        {
            EXPECT_EQ(binding.attribute, c.expected) << c.attribute;
        }
    }

    // Binding turns the hash into the registered name's index; an unknown name binds to no name.
    TestBoxRenderer* renderer = MakeRenderer("Properties");
    // Registers the name so that its hash has an index to resolve to; BindValue replaces the hash
    // by that index and keeps component 3 and the color type.
    const FastPropertyName tint = FastPropertyName::Make("_TintColor");
    GenericBinding binding;
    binding.attribute = MakeMaterialPropertyAttribute(hash, 3, kMaterialPropertyColor);
    BoundCurve bound;
    EXPECT_EQ(Binding(22).BindValue(*renderer, binding, bound), 100002);
    EXPECT_EQ(GetBoundCurveIndex(bound),
              MakeMaterialPropertyAttribute(static_cast<uint32_t>(tint.index), 3, kMaterialPropertyColor));
    binding.attribute =
        MakeMaterialPropertyAttribute(FastPropertyName::HashName("_Nowhere"), 0, kMaterialPropertyFloat);
    Binding(22).BindValue(*renderer, binding, bound);
    // All name bits set means no name. The mask leaves the component and type bits out of the
    // comparison.
    EXPECT_EQ(GetBoundCurveIndex(bound) & kMaterialPropertyNameMask, kMaterialPropertyNameMask);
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
    // The index may have several digits, as 13 shows, but needs at least one digit and the closing
    // bracket, and the curve must hold references.
    const Case cases[] = {
        {"m_Materials.Array.data[2]", true, true, 2},   {"m_Materials.Array.data[13]", true, true, 13},
        {"m_Materials.Array.data[2]", false, false, 0}, {"m_Materials.Array.data[]", true, false, 0},
        {"m_Materials.Array.data[2", true, false, 0},   {"m_Materials.Array.size", true, false, 0},
    };
    TestBoxRenderer* renderer = MakeRenderer("Materials");
    for (const Case& c : cases)
    {
        GenericBinding binding;
        EXPECT_EQ(Binding(21).GenerateBinding(c.attribute, c.isReference, binding), c.binds) << c.attribute;
        if (c.binds)
        {
            EXPECT_EQ(binding.attribute, c.index) << c.attribute;
            BoundCurve bound;
            // The material count is set only after this loop, so binding does not depend on it;
            // the range matters when a value is written.
            EXPECT_EQ(Binding(21).BindValue(*renderer, binding, bound), 21) << c.attribute;
            EXPECT_EQ(GetBoundCurveIndex(bound), c.index) << c.attribute;
        }
    }

    renderer->SetMaterialCount(3);
    BoundCurve bound;
    // Index and target are filled in by hand here, which tests the accessors without the cache.
    SetBoundCurveIndex(bound, 2);
    bound.targetObject = renderer;
    Binding(21).SetPPtrValue(bound, 500);
    EXPECT_EQ(renderer->GetMaterial(2).GetInstanceID(), 500);
    EXPECT_EQ(Binding(21).GetPPtrValue(bound), 500);
    BoundCurve past = bound;
    // Index 5 lies past the three slots: the write is dropped instead of growing the list, and the
    // read gives 0.
    SetBoundCurveIndex(past, 5);
    Binding(21).SetPPtrValue(past, 501);
    EXPECT_EQ(renderer->GetMaterialCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(renderer->GetMaterial(i).GetInstanceID(), 501);
    EXPECT_EQ(Binding(21).GetPPtrValue(past), 0);
    // Kind 21 carries references only, so a float read gives 0 and not the stored ID 500.
    EXPECT_EQ(Binding(21).GetFloatValue(bound), 0.0f);
}

// A clip's curves reach the renderer through the cache: custom kinds 21 and 22 on class 25 bind on the
// renderer of the bound transform's GameObject, and the values go through the bound curve.
TEST_F(RendererBindingTest, CurvesBindThroughTheCacheAndDriveTheRenderer)
{
    GameObject* owner = nullptr;
    TestBoxRenderer* renderer = MakeRenderer("Animated", &owner);
    renderer->SetMaterialCount(3);
    Transform& transform = *static_cast<Transform*>(owner->FindComponentOfExactClass(Transform::kClassID));

    GenericBinding slot;
    slot.classID = Renderer::kClassID;
    slot.customType = kRendererMaterialReferenceBindingKind;
    slot.isPPtrCurve = 1;
    // Only the attribute comes from the path; the class, the kind and the reference flag were set
    // above.
    ASSERT_TRUE(Binding(21).GenerateBinding("m_Materials.Array.data[2]", true, slot));
    BoundCurve slotCurve;
    EXPECT_EQ(bindingCache.Get().BindPPtrGeneric(slot, transform, slotCurve), 21);
    EXPECT_EQ(slotCurve.bindType, 21);
    EXPECT_EQ(slotCurve.targetObject, renderer);
    EXPECT_FALSE(IsBoundCurveInPlace(slotCurve));
    SetBoundCurvePPtrValue(slotCurve, 777);
    EXPECT_EQ(renderer->GetMaterial(2).GetInstanceID(), 777);
    EXPECT_EQ(GetBoundCurvePPtrValue(slotCurve), 777);

    GenericBinding alpha;
    alpha.classID = Renderer::kClassID;
    alpha.customType = kRendererMaterialPropertyBindingKind;
    // The name has to be registered before the bind, or the curve would end up with no name.
    FastPropertyName::Make("_TintColor");
    ASSERT_TRUE(Binding(22).GenerateBinding("material._TintColor.a", false, alpha));
    BoundCurve alphaCurve;
    EXPECT_EQ(bindingCache.Get().BindGeneric(alpha, transform, alphaCurve), 100002);
    EXPECT_EQ(alphaCurve.customBinding, &Binding(22));
    SetBoundCurveFloatValue(alphaCurve, 0.625f);
    ASSERT_NE(renderer->GetCustomProperties(), nullptr);
    EXPECT_EQ(GetBoundCurveFloatValue(alphaCurve), 0.625f); // read back from the property block

    // An object-reference curve without a custom kind, and a kind nobody registered, bind nothing.
    GenericBinding plain = slot;
    // The class and attribute copied from the working slot stay valid, so the missing kind alone
    // makes the bind fail.
    plain.customType = 0;
    BoundCurve untouched;
    EXPECT_EQ(bindingCache.Get().BindPPtrGeneric(plain, transform, untouched), -1);
    GenericBinding unregistered = alpha;
    unregistered.customType = 23;
    EXPECT_EQ(bindingCache.Get().BindGeneric(unregistered, transform, untouched), -1);
    // Both failed binds were given this curve, so its default values show that neither wrote to
    // it.
    EXPECT_EQ(untouched.bindType, 0);
    EXPECT_EQ(untouched.targetObject, nullptr);
}

} // namespace
