// The shader asset: parsing at load and when the text is set, the error shader in place of what cannot run,
// the default pass for shadow-only subshaders, the pending switch to the error shader, the stored form, the
// reparse of every shader, and the old data's CGProgram.

#include "Runtime/Graphics/Lumaquill/ShaderPass.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Graphics/Lumaquill/Runtime/RuntimeShaderTestSupport.h"

#include <string>
#include <vector>

namespace RuntimeShaderTests
{
namespace
{
const char* const kPlainShader = "Shader \"Plain\" { SubShader { Pass { } } }";

// A pass with a tag but no programs, which cannot be kept where fixed function is missing.
std::string LightModePassText(const char* mode)
{
    return std::string("Pass { Tags { \"LightMode\" = \"") + mode + "\" } }";
}

// The same tag with a vertex and a fragment program, so the pass can stay when fixed function is
// missing.
std::string ProgramPassWithMode(const char* mode)
{
    return std::string("Pass { Tags { \"LightMode\" = \"") + mode +
           "\" } Program \"vp\" { SubProgram \"gles \" { \"v\" } } Program \"fp\" { SubProgram \"gles \" { \"f\" } } "
           "}";
}

// The reports with their instance IDs.
struct ObjectReport
{
    std::string message;
    int instanceID;
};
// The hook is a plain function without a context argument, so the reports go to one static list
// that outlives each test and has to be cleared by its users.
std::vector<ObjectReport>& ObjectReports()
{
    static std::vector<ObjectReport> reports;
    return reports;
}
// The parameters have to match the hook's signature; the message and the instance ID are the two
// that are kept.
void RecordObjectReport(const char* message, core::string*, core::string*, int, core::string*, int*, uint32_t,
                        int instanceID)
{
    ObjectReports().push_back({message, instanceID});
}

class ShaderAssetTest : public RuntimeShaderTest
{
  protected:
    void SetUp() override
    {
        RuntimeShaderTest::SetUp();
        // Cleared before the hook goes in, so a test starts without reports from an earlier one.
        ObjectReports().clear();
        SetReportPreprocessHook(&RecordObjectReport);
    }
    void TearDown() override
    {
        // Removed before the base tears down, so destroying the scene cannot add reports.
        SetReportPreprocessHook(nullptr);
        RuntimeShaderTest::TearDown();
    }
    Shader* MakeError() { return assets.MakeErrorShader(ReadBuiltinShader("Internal-ErrorShader.shader")); }
    // A material of the shader whose per-pass caches wait to be dropped.
    static Material* MakeDirtyMaterial(Shader* shader)
    {
        Material* material = Material::CreateWithShader(shader, 0);
        material->SetPropertiesChanged();
        return material;
    }
};

TEST_F(ShaderAssetTest, AWrittenShaderLoadsBakedAndParsesAtAwake)
{
    Shader* error = MakeError();
    ASSERT_NE(Shader::GetSharedErrorRuntimeShader(), nullptr);
    // The error shader draws with the shared error form itself, and a shader with that form counts
    // as not supported.
    EXPECT_FALSE(error->IsSupported());

    Shader* source = assets.MakeShader(kPlainShader, false);
    // Written as not baked, so the baked flag found on the loaded shader must come from the
    // reading and not from the stored data.
    source->SetBaked(false);
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*source, bytes, 0));
    Shader* loaded = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    // A new shader draws with the error shader until it is parsed.
    EXPECT_EQ(loaded->GetRuntimeShader(), Shader::GetSharedErrorRuntimeShader());
    ASSERT_EQ(ReadObjectFromVector(*loaded, bytes, 0), bytes.size());
    EXPECT_TRUE(loaded->IsBaked());
    // Reading only fills in the stored data; the parse happens here and replaces the error form
    // with the shader's own.
    loaded->AwakeAfterLoad(0);
    EXPECT_TRUE(loaded->IsSupported());
    EXPECT_STREQ(loaded->GetName(), "Plain");
    EXPECT_EQ(loaded->GetNameText(), "Plain");
    ASSERT_NE(loaded->GetRuntimeShader(), nullptr);
    EXPECT_EQ(loaded->GetRuntimeShader()->GetSubShaderCount(), 1);
}

TEST_F(ShaderAssetTest, WhatCannotRunDrawsWithTheErrorShader)
{
    // Has to come first: the shaders below fall back on the shared form that this creates.
    MakeError();
    RuntimeShader* shared = Shader::GetSharedErrorRuntimeShader();
    const struct
    {
        std::string text;
        bool parses;
        std::vector<std::string> console;
    } cases[] = {
        {"Shader \"Bad\" { SubShader { Pass { ",
         false,
         {"WARNING: Shader ", "Unsupported: 'Bad' - Setting to default shader.\n"}},
        // The only pass is dropped (no blend-op max here), so no subshader is left.
        {"Shader \"Dropped\" { SubShader { Pass { BlendOp Max } } Fallback Off }",
         true,
         {"ERROR: Shader ", "Dropped - Has No SubShaders - Setting to default shader.\n"}},
        {kPlainShader, true, {}},
    };
    // Set before any case is parsed, since support for the blend operation is judged during the
    // parse. Without it the pass with BlendOp Max is dropped.
    GetGraphicsCaps().hasBlendMinMax = false;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        Shader* shader = assets.MakeShader(c.text, false);
        // MakeShader has parsed the text once and may have logged already. Clearing here and
        // setting the text again leaves the output of exactly one parse to check.
        console.clear();
        ObjectReports().clear();
        // An empty list of expected console lines marks a case that should work.
        const bool usable = c.console.empty();
        EXPECT_EQ(shader->SetScriptText(core::string(c.text.c_str())), usable);
        EXPECT_EQ(shader->IsSupported(), usable);
        EXPECT_EQ(shader->GetRuntimeShader() == shared, !usable);
        for (const std::string& line : c.console)
        {
            EXPECT_TRUE(ConsoleHas(line)) << ConsoleText();
        }
        // The report with an instance ID belongs to text that parses but keeps no subshader. A
        // syntax error produces console lines and no such report.
        if (c.parses && !usable)
        {
            ASSERT_EQ(ObjectReports().size(), 1u) << ObjectReports()[0].message;
            EXPECT_EQ(ObjectReports()[0].message, "No valid subshaders in 'Dropped'.shader");
            EXPECT_EQ(ObjectReports()[0].instanceID, shader->GetInstanceID());
        }
        else
        {
            EXPECT_TRUE(ObjectReports().empty());
        }
    }
}

TEST_F(ShaderAssetTest, TheNoValidSubShadersReportIsCutWhateverTheNameLength)
{
    GetGraphicsCaps().hasBlendMinMax = false;
    // The text around the name is 24 characters before and 8 after, so a name of 200 gives 232 and
    // fits. At 229 the cut at 254 falls just behind the closing quote, at 230 it falls exactly at
    // the end of the name, and at 4000 inside the name.
    for (const size_t length : {size_t(1), size_t(200), size_t(229), size_t(230), size_t(4000)})
    {
        const std::string name(length, 'n');
        ObjectReports().clear();
        assets.MakeShader("Shader \"" + name + "\" { SubShader { Pass { BlendOp Max } } Fallback Off }", false);
        ASSERT_EQ(ObjectReports().size(), 1u) << length;
        const std::string full = "No valid subshaders in '" + name + "'.shader";
        EXPECT_EQ(ObjectReports()[0].message, full.substr(0, 254)) << length;
    }
}

TEST_F(ShaderAssetTest, WithoutFixedFunctionAShadowOnlySubShaderGetsTheErrorShadersPassInFront)
{
    // The capabilities and the renderer kind have to be in place before the error shader is made,
    // because its text is parsed at once.
    GetGraphicsCaps().hasFixedFunction = false;
    device.SetRendererKind(4);
    Shader* error = assets.MakeErrorShader("Shader \"Hidden/Error\" { SubShader { " + ProgramPassWithMode("Always") +
                                           " } Fallback Off }");
    ASSERT_NE(Shader::GetSharedErrorRuntimeShader(), nullptr) << ConsoleText();
    Lumaquill::Pass& errorPass = error->GetRuntimeShader()->GetSubShader(0).GetPass(0);
    // So far the error shader's own subshader is the one holder of the pass.
    EXPECT_EQ(errorPass.GetRefCount(), 1);

    console.clear();
    // The ForwardBase pass has no programs and is dropped without fixed function. That leaves
    // ShadowCaster alone, which would draw nothing visible, so a default pass is inserted.
    Shader* shadowOnly = assets.MakeShader("Shader \"S\" { SubShader { " + LightModePassText("ForwardBase") +
                                           ProgramPassWithMode("ShadowCaster") + " } }");
    ASSERT_TRUE(shadowOnly->IsSupported());
    EXPECT_TRUE(ConsoleHas("Unsupported: 'S' - Inserting default pass.\n")) << ConsoleText();
    const SubShader& sub = shadowOnly->GetRuntimeShader()->GetSubShader(0);
    ASSERT_EQ(sub.GetPassCount(), 2);
    // The inserted pass is the error shader's own object and not a copy. The reference count rises
    // to 2, so the pass has to outlive whichever of the two shaders goes first.
    EXPECT_EQ(&sub.GetPass(0), &errorPass);
    EXPECT_EQ(errorPass.GetRefCount(), 2);
    EXPECT_EQ(sub.GetPass(1).GetLightMode(), kLightModeShadowCaster);
    // The shader-wide shadow caster is the first such pass of any subshader.
    EXPECT_EQ(shadowOnly->GetShadowCasterPass(), &sub.GetPass(1));
    // No pass has the collector mode, and the lookup answers null for that instead of a
    // substitute.
    EXPECT_EQ(shadowOnly->GetShadowCollectorPass(), nullptr);
}

TEST_F(ShaderAssetTest, AShaderMarkedWhileDrawingSwitchesAtTheEndOfTheCameraOrFrame)
{
    MakeError();
    Shader* shader = assets.MakeShader(kPlainShader);
    Material* material = MakeDirtyMaterial(shader);
    // Marking only queues the shader; its passes stay in use until the pending switches are
    // applied.
    Shader::MarkForErrorShader(shader);
    Shader* gone = assets.MakeShader("Shader \"Gone\" { SubShader { Pass { } } }");
    Shader::MarkForErrorShader(gone);
    // Destroyed while queued: the entry still counts, so applying the queue has to cope with a
    // shader that no longer exists.
    DestroySingleObject(gone);
    EXPECT_EQ(Shader::GetPendingErrorShaderCount(), 2);
    // Still drawing with its own passes.
    EXPECT_TRUE(shader->IsSupported());
    Shader::ApplyPendingErrorShaders();
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(shader->GetRuntimeShader(), Shader::GetSharedErrorRuntimeShader());
    EXPECT_EQ(Shader::GetPendingErrorShaderCount(), 0);
    // The material's caches were built for the old passes, so the switch must drop them too;
    // otherwise they would describe passes that the shader no longer has.
    EXPECT_FALSE(material->ArePassSheetsDirty());
}

TEST_F(ShaderAssetTest, ReparsingEveryShaderKeepsTheErrorShadersAndTellsTheMaterials)
{
    Shader* error = MakeError();
    RuntimeShader* shared = Shader::GetSharedErrorRuntimeShader();
    Shader* shader = assets.MakeShader(kPlainShader);
    Material* material = MakeDirtyMaterial(shader);
    const uint32_t key = material->GetStateKey();
    // Kept for comparing addresses only. The reparse replaces this form, so the pointer must not
    // be followed afterwards.
    const RuntimeShader* before = shader->GetRuntimeShader();
    Shader::ReparseAllShaders();
    // The error shader keeps its form through the reparse, since other shaders may point at that
    // same shared object.
    EXPECT_EQ(error->GetRuntimeShader(), shared);
    EXPECT_TRUE(shader->IsSupported());
    EXPECT_NE(shader->GetRuntimeShader(), nullptr);
    EXPECT_NE(shader->GetRuntimeShader(), before);
    // The new parse is complete on return and not put off until first use.
    EXPECT_FALSE(shader->IsParsePending());
    EXPECT_FALSE(material->ArePassSheetsDirty());
    // The same values over the new passes give the same key again.
    EXPECT_EQ(material->GetStateKey(), key);
}

TEST_F(ShaderAssetTest, ANewGlobalMaximumLODChoosesSubShadersAgain)
{
    // A subshader is eligible when its LOD does not exceed the global maximum, and the first
    // eligible one wins. At 200 the LOD of 300 is too high, so slot 1 is chosen; at 1000 both
    // qualify, so slot 0 is.
    Shader* shader =
        assets.MakeShader("Shader \"L\" { SubShader { LOD 300 Pass { } } SubShader { LOD 100 Pass { } } }");
    Shader::SetGlobalMaximumLOD(200);
    EXPECT_EQ(shader->ActiveSubShaderSlot(), 1);
    Shader::SetGlobalMaximumLOD(1000);
    EXPECT_EQ(shader->ActiveSubShaderSlot(), 0);
    // Setting the same value a second time leaves the choice as it was.
    Shader::SetGlobalMaximumLOD(1000);
    EXPECT_EQ(shader->ActiveSubShaderSlot(), 0);
}

TEST_F(ShaderAssetTest, AnOffThreadLoadLeavesTheParseForFirstUse)
{
    MakeError();
    Shader* base = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    // The qualified call stores the text through the base class and skips the shader's own
    // version, which would parse it right away.
    base->TextAsset::SetScriptText(core::string("Shader \"Base\" { SubShader { Pass { Name \"P\" } } }"), false);
    base->AwakeAfterLoadOffThread();
    EXPECT_TRUE(base->IsParsePending());
    // Null here, unlike the error form a newly produced shader has, so code that reads the runtime
    // shader must allow for a parse still pending.
    EXPECT_EQ(base->GetRuntimeShader(), nullptr);
    // Mapped by hand under a literal name, since the text that holds the name has not been parsed
    // yet.
    assets.mapper->GetShaders().Add(PPtr<Shader>(base), "Base");
    // Found by name, it is parsed first; the finder's name stays current.
    Lumaquill::SetCurrentShaderName("Finder");
    EXPECT_EQ(Lumaquill::FindShaderByName("Base", nullptr, Lumaquill::kShaderLookupByName), base);
    EXPECT_FALSE(base->IsParsePending());
    EXPECT_TRUE(base->IsSupported());
    EXPECT_STREQ(Lumaquill::GetCurrentShaderName(), "Finder");
}

TEST_F(ShaderAssetTest, ACGProgramRoundTripsAsATextAssetAndAnswersItsSecondText)
{
    CGProgram* program =
        static_cast<CGProgram*>(Object::Produce(CGProgram::kClassID, 0, kMemShader, kCreateObjectDefault));
    program->SetName("Old");
    program->SetScriptText(core::string("program text"));
    // Two plain members that the stored form leaves out; GetNameText answers with the second of
    // them.
    program->m_ProgramText = "first";
    program->m_NameText = "second";
    EXPECT_EQ(program->GetNameText(), "second");
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*program, bytes, 0));
    // Reading the same bytes as a plain TextAsset and consuming all of them shows that a CGProgram
    // stores nothing beyond the text asset's fields.
    TextAsset* asText =
        static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemShader, kCreateObjectDefault));
    ASSERT_EQ(ReadObjectFromVector(*asText, bytes, 0), bytes.size());
    EXPECT_EQ(asText->GetScriptText(), "program text");
    CGProgram* copy =
        static_cast<CGProgram*>(Object::Produce(CGProgram::kClassID, 0, kMemShader, kCreateObjectDefault));
    ASSERT_EQ(ReadObjectFromVector(*copy, bytes, 0), bytes.size());
    EXPECT_STREQ(copy->GetName(), "Old");
    EXPECT_EQ(copy->GetScriptText(), "program text");
    // The two texts are not stored.
    EXPECT_TRUE(copy->m_ProgramText.empty());
    // A freshly read program therefore has an empty name text, although its object name "Old" was
    // stored.
    EXPECT_TRUE(copy->GetNameText().empty());
}
} // namespace
} // namespace RuntimeShaderTests
