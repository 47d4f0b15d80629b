// Writes through bound curves of the generic binding cache, 10,000 per pass, against the same writes done
// directly: script float fields (1,000 behaviours of 10 floats) against plain float stores, script bool fields
// against plain byte stores, and material float properties through the renderer's property binding (kind 22;
// 1,000 renderers of 10 properties) against Material::SetFloat on 1,000 materials of the same shader. The
// figures of interest are the ratios BM_BoundScriptFloats / BM_PlainScriptFloats, BM_BoundScriptBools /
// BM_PlainScriptBools and BM_BoundMaterialFloats / BM_DirectMaterialSetFloat; the goal is at most 2 each.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Animation/Binding/GenericAnimationBindingCache.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RendererAnimationBinding.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/Graphics/Lumaquill/ShaderParseEntry.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderLanguage.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/ScriptInterface/SmallScriptTypes.h"
#include "Tests/Support/ScriptComponentTestSupport.h"
#include "Tests/Support/ScriptModuleFolder.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace
{
// "<prefix><n>", appended in place: GCC 12 at -O3 misreads the insert of a literal before a temporary string
// as an overlapping copy (-Wrestrict).
std::string NumberedFieldName(const char* prefix, int n)
{
    std::string text = prefix;
    text += std::to_string(n);
    return text;
}

// These counts are tied to fixed lists elsewhere: kFieldsPerObject must match the fields f0 to f9
// and b0 to b9 of RigScript, the two pointer arrays in MakeScriptCurves and the properties _P0 to
// _P9 of kBenchShader. Raising it to 11 would index past those arrays and ask for names that
// nothing declares.
constexpr int kObjects = 1000;
constexpr int kFieldsPerObject = 10;
constexpr int kWrites = kObjects * kFieldsPerObject;

// The script-side name differs from the C++ name: the host knows this class as
// ZorvaEngine.Behaviour. Together with BenchMonoBehaviour it gives RigScript the chain Component,
// Behaviour, MonoBehaviour without pulling in further script classes.
class BenchBehaviour : public ZorvaEngine::Component
{
    ZORVA_SCRIPT_CLASS(BenchBehaviour, ZorvaEngine::Component, "ZorvaEngine", "Behaviour")
};
class BenchMonoBehaviour : public BenchBehaviour
{
    ZORVA_SCRIPT_CLASS(BenchMonoBehaviour, BenchBehaviour, "ZorvaEngine", "MonoBehaviour")
};

// Ten float and ten bool fields, as an animated rig's script exposes them.
class RigScript : public BenchMonoBehaviour
{
    ZORVA_SCRIPT_CLASS(RigScript, BenchMonoBehaviour, "", "RigScript")
  public:
    float f0 = 0, f1 = 0, f2 = 0, f3 = 0, f4 = 0, f5 = 0, f6 = 0, f7 = 0, f8 = 0, f9 = 0;
    bool b0 = false, b1 = false, b2 = false, b3 = false, b4 = false, b5 = false, b6 = false, b7 = false, b8 = false,
         b9 = false;
    // The strings are what the curves find the fields by: MakeScriptCurves hashes "f" or "b" plus
    // the number and puts the CRC into the binding's attribute. A name changed here must change
    // there too, or the bind check sets the scene's error and all benchmarks are skipped.
    static void DeclareScriptMembers(scripthost::ClassBuilder<RigScript>& c)
    {
        c.Field<&RigScript::f0>("f0").Field<&RigScript::f1>("f1").Field<&RigScript::f2>("f2");
        c.Field<&RigScript::f3>("f3").Field<&RigScript::f4>("f4").Field<&RigScript::f5>("f5");
        c.Field<&RigScript::f6>("f6").Field<&RigScript::f7>("f7").Field<&RigScript::f8>("f8");
        c.Field<&RigScript::f9>("f9");
        c.Field<&RigScript::b0>("b0").Field<&RigScript::b1>("b1").Field<&RigScript::b2>("b2");
        c.Field<&RigScript::b3>("b3").Field<&RigScript::b4>("b4").Field<&RigScript::b5>("b5");
        c.Field<&RigScript::b6>("b6").Field<&RigScript::b7>("b7").Field<&RigScript::b8>("b8");
        c.Field<&RigScript::b9>("b9");
    }
};

constexpr const char* kEngineModule = "ZorvaEngine.dll";
constexpr const char* kGameModule = "Assembly-CSharp.dll";
// The property names are used in two further spellings: "_P3" for the FastPropertyName of the
// direct benchmark and "material._P3" for the generated binding of the bound one.
constexpr const char* kBenchShader = "Shader \"Bench/Props\" { Properties { _P0 (\"P0\", Float) = 0 _P1 (\"P1\", "
                                     "Float) = 0 _P2 (\"P2\", Float) = 0 _P3 (\"P3\", Float) = 0 _P4 (\"P4\", Float) "
                                     "= 0 _P5 (\"P5\", Float) = 0 _P6 (\"P6\", Float) = 0 _P7 (\"P7\", Float) = 0 "
                                     "_P8 (\"P8\", Float) = 0 _P9 (\"P9\", Float) = 0 } SubShader { Pass { } } }";

// The null device with the texture combiners a fixed-function pass needs to load.
class CombinerDevice : public GfxDeviceNull
{
  public:
    TextureCombiners* CreateTextureCombiners(const TextureCombinersDesc& desc) override
    {
        return new TextureCombiners(desc);
    }
    // The combiners come from new in CreateTextureCombiners, so they are deleted here, and the
    // caller's own pointer is cleared through the reference.
    void DeleteTextureCombiners(TextureCombiners*& combiners) override
    {
        delete combiners;
        combiners = nullptr;
    }
};

// Hashes the characters without the terminating zero.
uint32_t Crc(const std::string& text)
{
    return ComputeCRC32(text.data(), text.size());
}

// One scene serves all benchmarks of the file. Objects are laid out in order, so the curve or
// field f of object i stands at i * 10 + f in the flat vectors: field 7 of object 3 is entry 37 in
// floatCurves, floatFields, boolCurves and boolFields alike. The vector of materials has one entry
// per object instead, and names one per property.
struct Scene
{
    TestBundleFolders folders;
    // The device and the property binding are handed out by address, to SetGfxDevice and to the
    // binding cache, which is why they are members of the static scene and not locals of the
    // functions that install them.
    CombinerDevice device;
    RendererMaterialAnimationBinding propertyBinding;
    std::vector<BoundCurve> floatCurves, boolCurves, materialCurves;
    std::vector<float*> floatFields;
    std::vector<bool*> boolFields;
    std::vector<Material*> materials;
    std::vector<Lumaquill::FastPropertyName> names;
    // Empty while the scene is usable. The building functions return nothing and report here, and
    // a later failure replaces an earlier text. RunPasses reads it before a benchmark starts its
    // loop.
    std::string error;

    Scene()
    {
        scripthost::RegisterModule(
            kEngineModule,
            [](scripthost::ModuleBuilder& m)
            {
                // The third argument names the parent class. Classes are declared from base to
                // derived, Object first and MonoBehaviour last, and the engine module comes before
                // the game module because RigScript derives from a class of the former.
                const scripthost::HostClass* object = &scripthost::ClassOf<scripthost::ManagedObject>();
                m.Class<ZorvaEngine::Object>("ZorvaEngine", "Object", object)
                    .Field<&ZorvaEngine::Object::m_InstanceID>("m_InstanceID", scripthost::kFieldPrivate)
                    .Field<&ZorvaEngine::Object::m_CachedPtr>("m_CachedPtr", scripthost::kFieldPrivate);
                m.Class<ZorvaEngine::Component>("ZorvaEngine", "Component",
                                                &scripthost::ClassOf<ZorvaEngine::Object>());
                m.Class<BenchBehaviour>();
                m.Class<BenchMonoBehaviour>();
                ZorvaEngine::DeclareSmallScriptTypes(m);
            });
        scripthost::RegisterModule(kGameModule, [](scripthost::ModuleBuilder& m) { m.Class<RigScript>(); });
        InitializeObjectModule();
        scripttest::AddScriptSceneClassRegistrations();
        AddClassRegistration(MeshRenderer::kClassID, &MeshRenderer::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        ProvideScriptAssetClassRegistrations();
        AddClassRegistration(TextAsset::kClassID, &TextAsset::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(MonoScript::kClassID, &MonoScript::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Shader::kClassID, &Shader::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Material::kClassID, &Material::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        BuildManagerClassIDTable();
        InvalidateComponentRules();
        Behaviour::InitializeClass();
        MonoBehaviour::InitializeClass();
        scripttest::CreateScriptComponentMessageTable();
        const std::string managed = MakeManagedBundleFolder(folders, "zorva-binding-bench");
        if (managed.empty())
        {
            error = "no bundle folder";
            return;
        }
        // Both manifests have to lie in the folder before StartScriptHostOn is pointed at it.
        WriteScriptModuleManifest(managed, kEngineModule);
        WriteScriptModuleManifest(managed, kGameModule);
        SetConsoleHook(&QuietConsole);
        if (!StartScriptHostOn(managed))
        {
            error = "the script host did not start";
            return;
        }
        MakeAwakeMonoManager({kEngineModule, "ZorvaEditor.dll", kGameModule});
        scripttest::InstallPlayerLoopManagers();
        CreateGenericAnimationBindingCache();
        GenericAnimationBindingCache& cache = *GetGenericAnimationBindingCache();
        // The binding is registered for the pair of Renderer's class ID and the kind, although the
        // components are MeshRenderers. The curves in MakeMaterialCurves carry the same pair, and
        // this registration has to precede their BindGeneric calls.
        cache.RegisterBinding(Renderer::kClassID, kRendererMaterialPropertyBindingKind, &propertyBinding);

        MakeScriptCurves(cache);
        MakeMaterialCurves(cache);
    }
    // The engine stays up until the process ends; only the bundle folder in the temporary folder goes.
    ~Scene()
    {
        // The overload taking an error_code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        if (!folders.bundle.empty())
            std::filesystem::remove_all(folders.bundle, ignored);
    }

    void MakeScriptCurves(GenericAnimationBindingCache& cache)
    {
        // One MonoScript is shared by all the behaviours. Its instance ID attaches the class to a
        // behaviour, and the pointer goes into each binding to say which script's fields are
        // meant.
        MonoScript* script = CreateMonoScriptForClass(&scripthost::ClassOf<RigScript>());
        RegisterMonoScript(script);
        for (int i = 0; i < kObjects; ++i)
        {
            GameObject* owner = MakeGameObjectFromCode("Rig");
            auto* behaviour = static_cast<MonoBehaviour*>(
                Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            behaviour->Reset();
            owner->AppendComponentNoNotify(behaviour);
            behaviour->SetScript(script->GetInstanceID());
            behaviour->AwakeAfterLoad(0);
            // The instance is asked for only after SetScript and AwakeAfterLoad. The cast relies
            // on the script having been made for RigScript's class.
            auto* rig = static_cast<RigScript*>(behaviour->GetInstance());
            if (rig == nullptr)
            {
                error = "no script instance";
                return;
            }
            // These addresses point into the script instance itself, so the plain benchmarks store
            // into the very fields that the bound curves target. The instances must stay in place
            // for as long as the benchmarks run.
            float* floats[] = {&rig->f0, &rig->f1, &rig->f2, &rig->f3, &rig->f4,
                               &rig->f5, &rig->f6, &rig->f7, &rig->f8, &rig->f9};
            bool* bools[] = {&rig->b0, &rig->b1, &rig->b2, &rig->b3, &rig->b4,
                             &rig->b5, &rig->b6, &rig->b7, &rig->b8, &rig->b9};
            for (int f = 0; f < kFieldsPerObject; ++f)
            {
                GenericBinding binding;
                binding.path = 1;
                binding.classID = MonoBehaviour::kClassID;
                binding.script = PPtr<Object>(script);
                BoundCurve bound;
                // The same binding serves both fields, with only the attribute replaced: for f = 3
                // it is first the CRC of "f3", then that of "b3".
                binding.attribute = Crc(NumberedFieldName("f", f));
                // The result also tells the value type, so a field found with the wrong type
                // counts as a failure. The curve is stored even then, which keeps the vectors
                // aligned, and the error stops any pass from using it.
                if (cache.BindGeneric(binding, *owner->GetTransformPtr(), bound) != kBindResultFloat)
                    error = "a float field did not bind";
                floatCurves.push_back(bound);
                binding.attribute = Crc(NumberedFieldName("b", f));
                if (cache.BindGeneric(binding, *owner->GetTransformPtr(), bound) != kBindResultBoolean)
                    error = "a bool field did not bind";
                boolCurves.push_back(bound);
                floatFields.push_back(floats[f]);
                boolFields.push_back(bools[f]);
            }
        }
    }

    void MakeMaterialCurves(GenericAnimationBindingCache& cache)
    {
        // The bench shader's pass is fixed-function, as the devices emulate it.
        GetGraphicsCaps().hasFixedFunction = true;
        GetGraphicsCaps().shaderPlatform = Lumaquill::kShaderPlatformGLES20;
        // The capabilities above and the device are in place before the shader text is parsed
        // below.
        SetGfxDevice(&device);
        Lumaquill::ShaderLanguage::Initialize();
        Shader::KeepErrorShader(nullptr);
        auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        // Accepted text alone is not enough: the materials need a runtime shader, so both are
        // checked.
        if (!shader->SetScriptText(core::string(kBenchShader), false) || shader->GetRuntimeShader() == nullptr)
        {
            error = "the bench shader did not load";
            return;
        }
        for (int p = 0; p < kFieldsPerObject; ++p)
            names.push_back(Lumaquill::FastPropertyName::Make((NumberedFieldName("_P", p)).c_str()));
        for (int i = 0; i < kObjects; ++i)
        {
            // These materials are the targets of the direct benchmark only. They are not assigned
            // to the renderers here, whose values are written through the property binding.
            materials.push_back(Material::CreateWithShader(shader, 0));
            GameObject* owner = MakeGameObjectFromCode("Renderer");
            auto* renderer = static_cast<MeshRenderer*>(
                Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            renderer->Reset();
            owner->AddComponentInternal(renderer);
            for (int p = 0; p < kFieldsPerObject; ++p)
            {
                GenericBinding binding;
                binding.path = 1;
                binding.classID = Renderer::kClassID;
                binding.customType = kRendererMaterialPropertyBindingKind;
                // Unlike the script curves, no attribute is set by hand: the binding is generated
                // from the property path, such as "material._P3".
                if (!propertyBinding.GenerateBinding(("material._P" + std::to_string(p)).c_str(), false, binding))
                    error = "a material property did not generate";
                BoundCurve bound;
                if (cache.BindGeneric(binding, *owner->GetTransformPtr(), bound) != kBindResultFloat)
                    error = "a material property did not bind";
                materialCurves.push_back(bound);
            }
        }
    }
};

// The static is built on the first call, once per process. That call is the error check in
// RunPasses, ahead of the timed loop, so building thousands of objects is not measured.
Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// One pass writes kWrites values; the value changes every pass so no store is skipped.
template <class Write> void RunPasses(benchmark::State& state, Write write)
{
    if (!TheScene().error.empty())
    {
        state.SkipWithError(TheScene().error.c_str());
        return;
    }
    // Counting restarts for each run, and the increment comes before the write, so the first pass
    // writes 0.25 or true and not the zero the script fields start with.
    int pass = 0;
    for (auto _ : state)
    {
        write(++pass);
        // Makes the compiler treat memory as read after each pass; without it, plain stores that
        // the next pass overwrites could be dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWrites);
}

// Bool curves go through the same float call as the others, so the bound benchmarks differ only in
// the curves and the values.
void WriteCurves(const std::vector<BoundCurve>& curves, float value)
{
    for (const BoundCurve& curve : curves)
        SetBoundCurveFloatValue(curve, value);
}

// Pass 1 gives 0.25 and pass 4 gives 1.0. Neighbouring passes stay distinct up to 2^24 passes,
// beyond which a float no longer holds every integer.
float FloatOf(int pass)
{
    return 0.25f * static_cast<float>(pass);
}

// Odd passes give 1 and even ones 0, so the flag flips each time. It is a float because curves
// take floats; BM_PlainScriptBools uses the same parity test directly.
float FlagOf(int pass)
{
    return (pass & 1) != 0 ? 1.0f : 0.0f;
}

void BM_BoundScriptFloats(benchmark::State& state)
{
    RunPasses(state, [](int pass) { WriteCurves(TheScene().floatCurves, FloatOf(pass)); });
}
BENCHMARK(BM_BoundScriptFloats);

void BM_PlainScriptFloats(benchmark::State& state)
{
    RunPasses(state,
              [](int pass)
              {
                  // The fields are reached through a vector of pointers, so the baseline pays a
                  // pointer load per store, scattered over the 1,000 instances, and is not a fill
                  // of one contiguous array.
                  for (float* field : TheScene().floatFields)
                      *field = FloatOf(pass);
              });
}
BENCHMARK(BM_PlainScriptFloats);

void BM_BoundScriptBools(benchmark::State& state)
{
    RunPasses(state, [](int pass) { WriteCurves(TheScene().boolCurves, FlagOf(pass)); });
}
BENCHMARK(BM_BoundScriptBools);

void BM_PlainScriptBools(benchmark::State& state)
{
    RunPasses(state,
              [](int pass)
              {
                  for (bool* field : TheScene().boolFields)
                      *field = (pass & 1) != 0;
              });
}
BENCHMARK(BM_PlainScriptBools);

void BM_BoundMaterialFloats(benchmark::State& state)
{
    RunPasses(state, [](int pass) { WriteCurves(TheScene().materialCurves, FloatOf(pass)); });
}
BENCHMARK(BM_BoundMaterialFloats);

void BM_DirectMaterialSetFloat(benchmark::State& state)
{
    RunPasses(state,
              [](int pass)
              {
                  // The names were made while the scene was built, so the loop times the 1,000
                  // times 10 SetFloat calls and no name creation.
                  const Scene& scene = TheScene();
                  for (Material* material : scene.materials)
                      for (const Lumaquill::FastPropertyName& name : scene.names)
                          material->SetFloat(name, FloatOf(pass));
              });
}
BENCHMARK(BM_DirectMaterialSetFloat);
} // namespace
