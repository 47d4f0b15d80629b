#pragma once
// Shader (class 48): the asset holding a shader's Lumaquill source (its text-asset script text) and the
// runnable form parsed from it. Loading parses; a shader that does not parse or has nothing this device can
// run draws with the error shader ("Internal-ErrorShader.shader" of the built-in resources), whose runtime
// shader is shared, never owned, by every shader that uses it. Also here: the process-wide reactions to a new
// maximum LOD, to a device that reloads its resources (every shader parsed again) and to shaders whose
// programs failed while drawing (switched to the error shader at the end of the camera or frame).
// Main thread only, except the off-thread awake step.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Graphics/Lumaquill/ShaderLookup.h"
#include "Runtime/Mono/TextAsset.h"

#include <cstddef>
#include <cstdint>

namespace Lumaquill
{
class Pass;
class PropertySheet;
class RuntimeShader;
} // namespace Lumaquill

struct VertexChannelMap;

class Shader : public TextAsset
{
    ZORVA_DECLARE_OBJECT_CLASS(Shader, TextAsset, 48, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    // The runtime shader is the shared error runtime shader (none before the error shader is loaded); the
    // first shader made starts the shader language. Unless made off the main thread, the active subshader
    // is chosen.
    explicit Shader(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Shader() override;

    // The text-asset part, then "m_Dependencies" and "m_ShaderIsBaked" (always written as true), aligned
    // to 4. Reference remapping visits every dependency.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static void RegisterClass() { RegisterObjectClass<Shader>(); }

    void ReleaseMainThreadResources() override;
    void AwakeAfterLoad(int awakeMode) override;
    void AwakeAfterLoadOffThread() override;
    // The name given at the head of the source (empty before parsing).
    const char* GetName() const override { return m_ShaderName.c_str(); }
    core::string GetNameText() const override { return m_ShaderName; }

    using TextAsset::SetScriptText;
    // Stores the text, parses it and chooses the active subshader; false when the shader ends up with the
    // error shader.
    bool SetScriptText(const core::string& text, bool binary) override;

    // Parses the text and installs the result (the error shader when nothing usable came of it).
    void ParseAndSetup(const char* text, size_t length);
    void UpdateActiveSubShader();
    // Parses the script text when an off-thread load left the parse pending; the current shader name text
    // stays as it was.
    void EnsureParsed();

    bool IsSupported() const;
    Lumaquill::RuntimeShader* GetRuntimeShader() const { return m_Shader; }
    Lumaquill::PropertySheet* CreatePropertySheet() const;
    const VertexChannelMap* ApplyPass(int subShader, int pass, uint32_t propertyHash,
                                      const Lumaquill::PropertySheet* sheet) const;
    // Null when the subshader casts no shadows (caster only); the subshader's own shadow pass when it has
    // one, else the shader's.
    Lumaquill::Pass* FindCasterPass(int subShader) const;
    Lumaquill::Pass* FindCollectorPass(int subShader) const;
    Lumaquill::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    Lumaquill::Pass* GetShadowCollectorPass() const { return m_ShadowCollectorPass; }
    int ActiveSubShaderSlot() const;
    // The shader named by a dependency of the runtime shader, looked up like a fallback; null for an empty or
    // unknown name.
    Shader* FindDependencyShader(const char* dependency);

    Lumaquill::ShaderDependencyList& GetDependencies() { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    void SetBaked(bool baked) { m_ShaderIsBaked = baked; }
    bool IsParsePending() const { return m_NeedsParsing; }

    // The error shader, loaded from the built-in resources on first use; null when it is missing.
    static Shader* FindErrorShader();
    // Records the error shader the engine start loaded (null: none) and its runtime shader as the shared one.
    static void KeepErrorShader(Object* shader);
    // Destroys the shared error runtime shader and forgets the error shader (engine clean-up).
    static void ReleaseErrorShader();
    static Lumaquill::RuntimeShader* GetSharedErrorRuntimeShader();
    // ReleaseErrorShader, then the shader language's shut-down.
    static void CleanupShaderLanguage();

    static void SetGlobalMaximumLOD(int32_t lod);
    static void ReparseAllShaders();
    // The pending list: a shader whose programs failed while drawing keeps drawing until
    // ApplyPendingErrorShaders (after each camera and once per frame) switches it to the error shader.
    static void MarkForErrorShader(const Shader* shader);
    static void ApplyPendingErrorShaders();
    static int GetPendingErrorShaderCount();

  private:
    // Destroys the runtime shader when it is this shader's own; none afterwards.
    void DestroyOwnRuntimeShader();
    bool OwnsRuntimeShader() const;

    Lumaquill::RuntimeShader* m_Shader = nullptr;
    Lumaquill::Pass* m_ShadowCasterPass = nullptr;
    Lumaquill::Pass* m_ShadowCollectorPass = nullptr;
    core::string m_ShaderName;
    Lumaquill::ShaderDependencyList m_Dependencies;
    bool m_ShaderIsBaked = false;
    bool m_NeedsParsing = false;
};

template <class TransferFunction> void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    if (transfer.IsRemapPPtrTransfer())
        return;
    if (transfer.IsWriting())
    {
        // Written shaders search only their own dependencies when they load.
        bool baked = true;
        transfer.Transfer(baked, "m_ShaderIsBaked");
    }
    else
    {
        transfer.Transfer(m_ShaderIsBaked, "m_ShaderIsBaked");
    }
    transfer.Align();
}

// Old data's CGProgram (class 109): a text asset with two run-time texts (empty, not stored); its name text
// is the second.
class CGProgram : public TextAsset
{
    ZORVA_DECLARE_OBJECT_CLASS(CGProgram, TextAsset, 109, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit CGProgram(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : TextAsset(label, mode)
    {
    }
    // Stored as a text asset.
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }
    static void RegisterClass() { RegisterObjectClass<CGProgram>(); }
    core::string GetNameText() const override { return m_NameText; }

    core::string m_ProgramText;
    core::string m_NameText;
};
