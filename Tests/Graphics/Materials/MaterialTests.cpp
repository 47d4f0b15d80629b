/*
 * Follows a material through creation from a shader, value changes, saving and loading, copying,
 * instancing and the loss of its shader. A material keeps two stores: the saved properties, which
 * are written out, and a sheet built from the shader for drawing. Setters write to the sheet and,
 * for names that are already saved, to the saved properties too. Colours in the sheet follow the
 * active colour space, while saved ones stay as given. Value changes mark the pass sheets dirty,
 * and SetPass or ClearPassSheets takes that mark away.
 */
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/TexEnv.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Graphics/Materials/MaterialTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
using namespace MaterialTests;

TEST_F(MaterialTest, ASheetIsBuiltFromTheShaderAndTheSavedPropertiesGainItsDeclarations)
{
    Material* material = MakeTinted();
    EXPECT_STREQ(material->GetName(), "Tinted");
    ASSERT_NE(material->GetPropertySheetIfBuilt(), nullptr);
    const Lumaquill::ZorvaPropertySheet& saved = material->GetSavedProperties();
    // Nothing has been set yet: the three declared properties enter the saved ones when the sheet
    // is built from the shader.
    EXPECT_EQ(saved.m_Floats.count(Name("_Shininess")), 1u);
    EXPECT_EQ(saved.m_Colors.count(Name("_Color")), 1u);
    EXPECT_EQ(saved.m_TexEnvs.count(Name("_MainTex")), 1u);
    // The texture's placement vector is not a saved colour.
    EXPECT_EQ(saved.m_Colors.count(Name("_MainTex_ST")), 0u);
    EXPECT_FLOAT_EQ(material->GetFloat(Name("_Shininess")), 0.5f);
    EXPECT_TRUE(material->HasProperty(Name("_Color")));
    EXPECT_FALSE(material->HasProperty(Name("_Unknown")));
}

// "_Extra" is not declared by the shader and so has no saved entry. It lives in the sheet alone
// and is lost when the material is written and read back, where it reads as 0.
TEST_F(MaterialTest, SetFloatOfANameNotSavedChangesOnlyTheSheet)
{
    Material* material = MakeTinted();
    material->SetFloat(Name("_Shininess"), 0.75f);
    material->SetFloat(Name("_Extra"), 3.0f);
    EXPECT_FLOAT_EQ(material->GetSavedProperties().m_Floats.at(Name("_Shininess")), 0.75f);
    EXPECT_EQ(material->GetSavedProperties().m_Floats.count(Name("_Extra")), 0u);
    EXPECT_FLOAT_EQ(material->GetFloat(Name("_Extra")), 3.0f);
    EXPECT_TRUE(material->ArePassSheetsDirty());

    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*material, bytes, 0));
    Material* back = Material::Produce();
    // The result is the number of bytes consumed. Equality with the size shows that reading and
    // writing agree on the layout to the last byte.
    ASSERT_EQ(ReadObjectFromVector(*back, bytes, 0), bytes.size());
    back->AwakeAfterLoad(0);
    EXPECT_FLOAT_EQ(back->GetFloat(Name("_Shininess")), 0.75f);
    EXPECT_FLOAT_EQ(back->GetFloat(Name("_Extra")), 0.0f);
}

TEST_F(MaterialTest, ColoursAreStoredLinearInLinearSpaceAndReadBackInGamma)
{
    // Set before the material is made, so that its sheet is built in linear space from the start.
    SetActiveColorSpace(1);
    Material* material = MakeTinted();
    material->SetColor(Name("_Color"), ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    const Vector4f* stored = material->GetPropertySheet()->FindVector(Name("_Color"));
    ASSERT_NE(stored, nullptr);
    EXPECT_NEAR(stored->x, 0.2140f, 1e-4f);
    EXPECT_NEAR(stored->y, 0.2140f, 1e-4f);
    EXPECT_NEAR(stored->z, 0.2140f, 1e-4f);
    // SetColor converts red, green and blue and passes alpha through, unlike SetColorComponent
    // further down.
    EXPECT_FLOAT_EQ(stored->w, 0.5f);
    const ColorRGBAf back = material->GetColor(Name("_Color"));
    EXPECT_NEAR(back.r, 0.5f, 1e-5f);
    EXPECT_NEAR(back.b, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(back.a, 0.5f);
    // The saved colour keeps what was given.
    EXPECT_FLOAT_EQ(material->GetSavedProperties().m_Colors.at(Name("_Color")).r, 0.5f);

    material->SetColorComponent(Name("_Color"), 0, 1.5f);
    // Above 1 the conversion is a plain power of 2.4, which makes 1.5 about 2.646. The 0.5 above
    // took the other branch, with its scale and offset: ((0.5 + 0.055) / 1.055) to the power 2.4
    // is about 0.2140.
    EXPECT_FLOAT_EQ(material->GetPropertySheet()->FindVector(Name("_Color"))->x, std::pow(1.5f, 2.4f));
    // Alpha of a single component is converted too.
    material->SetColorComponent(Name("_Color"), 3, 0.5f);
    EXPECT_NEAR(material->GetPropertySheet()->FindVector(Name("_Color"))->w, 0.2140f, 1e-4f);

    SetActiveColorSpace(0);
    material->SetColor(Name("_Color"), ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(material->GetPropertySheet()->FindVector(Name("_Color"))->x, 0.5f);
    // A colour that does not exist reads as all zeros, alpha included.
    EXPECT_EQ(material->GetColor(Name("_Nothing")), ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(MaterialTest, ComponentIndicesOutsideAnEntryAreRefused)
{
    Material* material = MakeTinted();
    material->SetColor(Name("_Color"), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    // A copy on purpose: a reference would change together with the entry, and the comparison
    // after the loop would prove nothing.
    const Lumaquill::ZorvaTexEnv before = material->GetSavedProperties().m_TexEnvs.at(Name("_MainTex"));
    // Valid components are 0 to 3, so these lie just below, just past and well past the range.
    for (const int component : {-1, 4, 7})
    {
        material->SetColorComponent(Name("_Color"), component, 9.0f);
        material->SetTextureScaleOffsetComponent(Name("_MainTex"), component, 9.0f);
    }
    EXPECT_EQ(material->GetSavedProperties().m_Colors.at(Name("_Color")), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    const Lumaquill::ZorvaTexEnv& after = material->GetSavedProperties().m_TexEnvs.at(Name("_MainTex"));
    EXPECT_EQ(after.m_Scale, before.m_Scale);
    EXPECT_EQ(after.m_Offset, before.m_Offset);
    // Component 3 is the last valid one and lands in the offset's y, in the saved entry as well as
    // in what the getter answers.
    material->SetTextureScaleOffsetComponent(Name("_MainTex"), 3, 0.25f);
    EXPECT_FLOAT_EQ(material->GetSavedProperties().m_TexEnvs.at(Name("_MainTex")).m_Offset.y, 0.25f);
    EXPECT_FLOAT_EQ(material->GetTextureOffset(Name("_MainTex")).y, 0.25f);
}

TEST_F(MaterialTest, TexturesAreSavedByInstanceIDAndShownByTheSheet)
{
    Material* material = MakeTinted();
    Texture2D* texture = MakeTexture(8, 4);
    material->SetTexture(Name("_MainTex"), texture);
    EXPECT_EQ(material->GetSavedProperties().m_TexEnvs.at(Name("_MainTex")).m_Texture, texture->GetInstanceID());
    EXPECT_EQ(material->GetTexture(Name("_MainTex")), texture);
    const Lumaquill::PropertySheet::TextureEntry* entry = material->GetPropertySheet()->FindTexture(Name("_MainTex"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->texEnv->GetTextureObject(), texture);
    // The texture counts the TexEnvs that show it; here that is the one in this material's sheet.
    EXPECT_EQ(texture->GetTexEnvUserCount(), 1);
    // A mip bias change reaches the sheet and marks the material's pass caches stale.
    material->ClearPassSheets();
    // The dirty mark was cleared just before, so it can come back only through this call on the
    // texture, not through a setter of the material.
    texture->SetMipMapBias(0.5f);
    EXPECT_TRUE(material->ArePassSheetsDirty());
    material->SetTexture(Name("_MainTex"), nullptr);
    EXPECT_EQ(material->GetTexture(Name("_MainTex")), nullptr);
    EXPECT_EQ(material->GetTexture(Name("_Missing")), nullptr);
}

TEST_F(MaterialTest, ATexturesOwnMipBiasReachesItsSheetOnlyForADeclaredTexture)
{
    Material* material = MakeTinted();
    // The entry is held across the calls below, so the checks rely on SetTextureMipBias changing
    // its TexEnv in place.
    const Lumaquill::PropertySheet::TextureEntry* entry = material->GetPropertySheet()->FindTexture(Name("_MainTex"));
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->texEnv->HasMipBias());
    material->ClearPassSheets();
    material->SetTextureMipBias(Name("_MainTex"), -8.0f);
    EXPECT_TRUE(entry->texEnv->HasMipBias());
    EXPECT_EQ(entry->texEnv->GetMipBias(), -8.0f);
    EXPECT_TRUE(material->ArePassSheetsDirty());
    // Setting the same bias again leaves the pass caches alone; a texture the shader lacks gets nothing.
    material->ClearPassSheets();
    material->SetTextureMipBias(Name("_MainTex"), -8.0f);
    EXPECT_FALSE(material->ArePassSheetsDirty());
    material->SetTextureMipBias(Name("_Missing"), -8.0f);
    EXPECT_EQ(material->GetPropertySheet()->FindTexture(Name("_Missing")), nullptr);
    EXPECT_FALSE(material->ArePassSheetsDirty());
}

TEST_F(MaterialTest, AWrittenMaterialReadsBackThroughTheSerializedForm)
{
    Material* material = MakeTinted();
    Texture2D* texture = MakeTexture(4, 4);
    material->SetTexture(Name("_MainTex"), texture);
    material->SetTextureScale(Name("_MainTex"), Vector2f(2.0f, 3.0f));
    material->SetColor(Name("_Color"), ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    material->SetFloat(Name("_Shininess"), 0.125f);
    // 0 is a real queue number and has to survive the round trip; -1 is the value that hands the
    // choice back to the shader.
    material->SetCustomRenderQueue(0);
    material->SetShaderKeywords({"FOG_ON", "MY_KEYWORD"});

    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*material, bytes, 0));
    Material* back =
        static_cast<Material*>(Object::Produce(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_EQ(ReadObjectFromVector(*back, bytes, 0), bytes.size());
    back->AwakeAfterLoad(0);
    EXPECT_EQ(back->GetShader(), material->GetShader());
    EXPECT_EQ(back->GetShaderKeywords(), material->GetShaderKeywords());
    EXPECT_EQ(back->GetKeywordMask(), material->GetKeywordMask());
    // Two empty masks would be equal as well, so the mask is also checked for having a bit set.
    EXPECT_NE(back->GetKeywordMask(), 0u);
    // Queue 0 is used as it is.
    EXPECT_EQ(back->GetRenderQueue(), 0);
    EXPECT_FLOAT_EQ(back->GetFloat(Name("_Shininess")), 0.125f);
    EXPECT_EQ(back->GetColor(Name("_Color")), ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(back->GetTexture(Name("_MainTex")), texture);
    EXPECT_EQ(back->GetSavedProperties().m_TexEnvs.at(Name("_MainTex")).m_Scale, Vector2f(2.0f, 3.0f));
    EXPECT_EQ(back->GetStateKey(), material->GetStateKey());
    back->SetCustomRenderQueue(-1);
    // With the custom queue gone, the shader's "Transparent" tag decides, which gives 3000.
    EXPECT_EQ(back->GetRenderQueue(), 3000);
}

TEST_F(MaterialTest, AFloatNameListedTwiceKeepsItsFirstValue)
{
    Material* material = MakeTinted();
    // Written straight into the saved map, because SetFloat would put an undeclared name into the
    // sheet only.
    material->GetSavedProperties().m_Floats[Name("_Qa")] = 1.0f;
    material->GetSavedProperties().m_Floats[Name("_Qb")] = 2.0f;
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*material, bytes, 0));
    // Rename the second entry to the first one's name.
    const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Names are stored as plain text, so the position found in the string is also the position in
    // the buffer.
    const size_t at = text.find("_Qb");
    ASSERT_NE(at, std::string::npos);
    // Turns "_Qb" into "_Qa". The length stays the same, so everything after it keeps its place
    // and the buffer can still be read.
    bytes[at + 2] = 'a';
    Material* back = Material::Produce();
    // All bytes are consumed even though the second value is dropped.
    ASSERT_EQ(ReadObjectFromVector(*back, bytes, 0), bytes.size());
    EXPECT_EQ(back->GetSavedProperties().m_Floats.count(Name("_Qb")), 0u);
    // If a later entry overwrote an earlier one, this would be 2.
    EXPECT_FLOAT_EQ(back->GetSavedProperties().m_Floats.at(Name("_Qa")), 1.0f);
}

TEST_F(MaterialTest, KeywordsBeyondTheRegistryAndTheQueueRules)
{
    Material* material = MakeTinted();
    EXPECT_EQ(material->GetRenderQueue(), 3000);
    EXPECT_EQ(material->GetTag("RenderType", false, "none"), "Opaque");
    // The last argument is the answer for a tag that is not found.
    EXPECT_EQ(material->GetTag("Missing", true, "none"), "none");
    EXPECT_EQ(material->GetPassCount(), 1);
    // Fill the registry; later keywords answer 64 and set nothing.
    for (int i = 0; i < 70; ++i)
        Lumaquill::KeywordRegistry::GetKeyword(("FILL_" + std::to_string(i)).c_str());
    // 70 names overfill a registry of 64 whatever was registered before. This keyword has to be a
    // new name, since one registered earlier would still have its bit.
    material->SetShaderKeywords({"KEYWORD_PAST_THE_END"});
    EXPECT_EQ(material->GetKeywordMask(), 0u);
}

TEST_F(MaterialTest, SetPassMergesTheKeywordsOnlyWhileApplying)
{
    Material* material = MakeTinted();
    material->SetShaderKeywords({"FOG_ON"});
    // Starts from an empty global set, so that a bit found there after SetPass could only be one
    // the material left behind.
    Lumaquill::GetGlobalKeywordSet().Reset();
    material->SetFloat(Name("_Shininess"), 0.25f);
    ASSERT_TRUE(material->ArePassSheetsDirty());
    // Brings the pass sheets up to date, which clears the dirty mark. FOG_ON counts during this
    // call only and is gone from the global set afterwards.
    material->SetPass(0);
    EXPECT_FALSE(material->ArePassSheetsDirty());
    EXPECT_EQ(Lumaquill::GetGlobalKeywordSet().Bits(), 0u);
}

TEST_F(MaterialTest, AMaterialWithoutAResolvingShaderDrawsWithTheErrorShader)
{
    Shader* error = assets.MakeErrorShader(RuntimeShaderTests::ReadBuiltinShader("Internal-ErrorShader.shader"));
    // Produce gives a material with no shader. GetShader then answers with the error shader, while
    // GetShaderNoSubstitute shows that there is none.
    Material* material = Material::Produce();
    EXPECT_EQ(material->GetShader(), error);
    EXPECT_EQ(material->GetShaderNoSubstitute(), nullptr);
    // Without its own shader the state keys stay 0.
    EXPECT_EQ(material->GetStateKey(), 0u);
    material->SetShader(nullptr);
    // The stored ID stays 0: the error shader is a substitute for drawing and is not taken over as
    // the material's own shader.
    EXPECT_EQ(material->GetShaderInstanceID(), 0);
}

TEST_F(MaterialTest, ADestroyedShaderIsNotDrawnWithAgain)
{
    Shader* error = assets.MakeErrorShader(RuntimeShaderTests::ReadBuiltinShader("Internal-ErrorShader.shader"));
    Shader* shader = assets.MakeShader(kTintedShader);
    Material* material = Material::CreateWithShader(shader, 0);
    // Set once while the shader is alive, so that whatever the material keeps from it for drawing
    // is in place when the shader is destroyed.
    material->SetPass(0);
    EXPECT_EQ(material->GetShader(), shader);
    DestroySingleObject(shader);
    EXPECT_EQ(material->GetShaderNoSubstitute(), nullptr);
    EXPECT_EQ(material->GetShader(), error);
    // No value to compare: the point is that the pass can be set after the shader is gone.
    material->SetPass(0);
    // Another shader is taken up at once.
    Shader* other = assets.MakeShader(kTintedShader);
    material->SetShader(other);
    EXPECT_EQ(material->GetShader(), other);
    DestroySingleObject(material);
}

TEST_F(MaterialTest, CopyPropertiesCopiesValuesButNoKeywordsShaderOrQueue)
{
    Material* source = MakeTinted();
    source->SetFloat(Name("_Shininess"), 0.9f);
    source->SetShaderKeywords({"FOG_ON"});
    source->SetCustomRenderQueue(100);
    // Converted a second time from the same text, so that the target has a shader object of its
    // own. With a shared one the shader comparison below could not tell whether the copy had
    // replaced it.
    Material* target = Material::CreateWithShader(assets.MakeShader(kTintedShader), 0);
    target->CopyPropertiesFromMaterial(*source);
    EXPECT_FLOAT_EQ(target->GetFloat(Name("_Shininess")), 0.9f);
    EXPECT_TRUE(target->GetShaderKeywords().empty());
    EXPECT_EQ(target->GetCustomRenderQueue(), -1);
    EXPECT_NE(target->GetShader(), source->GetShader());
    EXPECT_NE(target->GetPropertySheet(), source->GetPropertySheet());
}

TEST_F(MaterialTest, ARendererGetsOneInstanceNamedAfterTheSource)
{
    Material* shared = MakeTinted();
    shared->SetFloat(Name("_Shininess"), 0.3f);
    // The owner is recorded by its instance ID, so another material can play the renderer without
    // any scene.
    Material* rendererStandIn = Material::Produce();
    Material* instance = GetInstantiatedMaterial(shared, *rendererStandIn, false);
    ASSERT_NE(instance, shared);
    EXPECT_STREQ(instance->GetName(), "Tinted (Instance)");
    EXPECT_EQ(instance->GetOwnerRenderer(), rendererStandIn->GetInstanceID());
    EXPECT_FLOAT_EQ(instance->GetFloat(Name("_Shininess")), 0.3f);
    EXPECT_EQ(instance->GetStateKey(), shared->GetStateKey());
    // An instance that already belongs to this renderer is returned as it is; otherwise every
    // request would add another copy.
    EXPECT_EQ(GetInstantiatedMaterial(instance, *rendererStandIn, false), instance);
    // The instance's values are its own.
    instance->SetFloat(Name("_Shininess"), 0.6f);
    EXPECT_FLOAT_EQ(shared->GetFloat(Name("_Shininess")), 0.3f);
}

TEST_F(MaterialTest, TheDefaultAndEmptyMaterialsAreMadeOnce)
{
    assets.MakeErrorShader(RuntimeShaderTests::ReadBuiltinShader("Internal-ErrorShader.shader"));
    // The default material takes the shader named "Diffuse", so it has to exist before the first
    // call; later calls return the material made then.
    Shader* diffuse = assets.MakeShader("Shader \"Diffuse\" { SubShader { Pass { } } }");
    Material* first = GetDefaultDiffuseMaterial();
    EXPECT_EQ(first->GetShader(), diffuse);
    EXPECT_EQ(GetDefaultDiffuseMaterial(), first);
    Material* empty = GetSharedEmptyMaterial();
    EXPECT_EQ(GetSharedEmptyMaterial(), empty);
    EXPECT_EQ(empty->GetShaderInstanceID(), 0);
}
} // namespace
