/*
 * Holds a material's saved property values next to a run-time property sheet built from them, and
 * applies shader passes with that sheet. The sheet is built lazily: after a release it is null
 * until BuildProperties asks the shader for a new one and writes the saved values into it. A
 * setter such as SetFloat updates the saved entry if there is one, then the sheet, then marks the
 * per-pass sheets dirty and refreshes the state keys that depend on the name. SetPass drops dirty
 * pass sheets and hands the state key and sheet to the shader while the material's keywords are
 * merged into the global set.
 */
#include "Runtime/Graphics/Material.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Graphics/ColorSpaceSetting.h"
#include "Runtime/Graphics/Lumaquill/RuntimeShader.h"
#include "Runtime/Graphics/Lumaquill/ShaderPass.h"
#include "Runtime/Graphics/Lumaquill/TagId.h"
#include "Runtime/Graphics/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/ScriptMapper.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/TexEnv.h"
#include "Runtime/Graphics/Texture.h"

#include <algorithm>
#include <cmath>

using Lumaquill::FastPropertyName;
using Lumaquill::PropertySheet;

ZORVA_DEFINE_OBJECT_TRANSFERS(Material)

namespace
{
constexpr uint32_t kMaterialBuiltinHideFlags = 13;
constexpr int kMaterialFromCodeAwakeMode = 4;

// Instance IDs rather than pointers, resolved again at each use; 0 means that no material has been
// made yet.
int g_DefaultDiffuseMaterial = 0;
int g_SharedEmptyMaterial = 0;

bool MaterialIsLinear()
{
    return GetActiveColorSpace() == Lumaquill::kLinearColorSpace;
}

// The cast is checked, so an ID that resolves to an object of another type gives null, just like
// 0.
Material* ResolveMaterialByID(int instanceID)
{
    return instanceID != 0 ? dynamic_cast<Material*>(ResolveInstanceID(instanceID)) : nullptr;
}

bool MaterialListContains(const core::vector<int32_t, kMemShader>& list, int32_t name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

int MaterialActiveSubShader(const Lumaquill::RuntimeShader& runtime)
{
    return runtime.GetActiveSubShaderIndex();
}

// Hashes what one pass depends on; a missing pass gives 0. The mask is handed over as two 32-bit
// words, low word first, so keyword 35 becomes bit 3 of the second word.
uint32_t MaterialPassKey(Lumaquill::Pass* pass, uint64_t mask, const PropertySheet* sheet, const Shader* shader)
{
    if (pass == nullptr)
        return 0;
    const Lumaquill::KeywordBitSet keywords =
        Lumaquill::KeywordBitSet::FromWords(static_cast<uint32_t>(mask), static_cast<uint32_t>(mask >> 32));
    return pass->ComputePropertyHash(keywords, sheet, shader);
}

// Merges the material's keywords into the global set for one pass application and restores it afterwards.
// Pass application only reads the set, so a material without keywords leaves it untouched.
class ScopedMaterialKeywords
{
  public:
    explicit ScopedMaterialKeywords(uint64_t mask) : m_Global(mask != 0 ? &Lumaquill::GetGlobalKeywordSet() : nullptr)
    {
        if (m_Global == nullptr)
            return;
        // The whole set is saved, not just the bits added. Taking the material's bits out
        // afterwards would also switch off keywords that were already on globally.
        m_Saved = *m_Global;
        m_Global->Union(
            Lumaquill::KeywordBitSet::FromWords(static_cast<uint32_t>(mask), static_cast<uint32_t>(mask >> 32)));
    }
    // Restoring in the destructor covers the early returns of the pass functions as well.
    ~ScopedMaterialKeywords()
    {
        if (m_Global != nullptr)
            *m_Global = m_Saved;
    }
    // A copy would restore the saved set a second time, possibly over later changes, so copying is
    // ruled out.
    ScopedMaterialKeywords(const ScopedMaterialKeywords&) = delete;
    ScopedMaterialKeywords& operator=(const ScopedMaterialKeywords&) = delete;

  private:
    Lumaquill::KeywordBitSet* m_Global;
    Lumaquill::KeywordBitSet m_Saved;
};
} // namespace

float MaterialGammaToLinear(float c)
{
    return Lumaquill::GammaToLinearComponent(c);
}

// Inverse of the gamma-to-linear step, used when colours are read back. Negative input gives 0,
// small values take the straight segment (0.002 becomes about 0.0258) and values up to 1 take the
// sRGB curve (0.25 becomes about 0.537). Above 1 a plain power is used, which meets the curve at
// 1, since 1.055 - 0.055 = 1, and leaves bright values unclamped (2 becomes about 1.335).
float MaterialLinearToGamma(float c)
{
    if (c <= 0.0f)
        return 0.0f;
    if (c <= 0.0031308f)
        return 12.92f * c;
    if (c <= 1.0f)
        return 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    return std::pow(c, 1.0f / 2.4f);
}

// --- Serialized form ----------------------------------------------------------------------------------------

void SerializedSavedProperties::FromSheet(const Lumaquill::ZorvaPropertySheet& sheet)
{
    // The lists are emptied first so that filling the same object twice does not append. Names are
    // written as text, so the stored form does not depend on how property names are numbered in
    // this process.
    m_TexEnvs.pairs.clear();
    m_Floats.pairs.clear();
    m_Colors.pairs.clear();
    for (const auto& item : sheet.m_TexEnvs)
    {
        SerializedPropertyPair<SerializedTexEnv> pair;
        pair.first.name = FastPropertyName::TextOf(item.first.index);
        pair.second.m_Texture.SetInstanceID(item.second.m_Texture);
        pair.second.m_Scale = item.second.m_Scale;
        pair.second.m_Offset = item.second.m_Offset;
        m_TexEnvs.pairs.push_back(pair);
    }
    for (const auto& item : sheet.m_Floats)
        m_Floats.pairs.push_back({{FastPropertyName::TextOf(item.first.index)}, item.second});
    for (const auto& item : sheet.m_Colors)
        m_Colors.pairs.push_back({{FastPropertyName::TextOf(item.first.index)}, item.second});
}

void SerializedSavedProperties::ToSheet(Lumaquill::ZorvaPropertySheet& sheet) const
{
    // Replaces the sheet's contents rather than merging into them. Each name goes through
    // FastPropertyName::Make to get its number back, the reverse of TextOf in FromSheet.
    sheet.m_TexEnvs.clear();
    sheet.m_Floats.clear();
    sheet.m_Colors.clear();
    for (const auto& pair : m_TexEnvs.pairs)
    {
        Lumaquill::ZorvaTexEnv env;
        env.m_Texture = pair.second.m_Texture.GetInstanceID();
        env.m_Scale = pair.second.m_Scale;
        env.m_Offset = pair.second.m_Offset;
        sheet.m_TexEnvs.emplace(FastPropertyName::Make(pair.first.name.c_str()), env);
    }
    for (const auto& pair : m_Floats.pairs)
        sheet.m_Floats.emplace(FastPropertyName::Make(pair.first.name.c_str()), pair.second);
    for (const auto& pair : m_Colors.pairs)
        sheet.m_Colors.emplace(FastPropertyName::Make(pair.first.name.c_str()), pair.second);
}

// --- Life cycle ---------------------------------------------------------------------------------------------

Material::Material(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

// The shader callback holds a raw pointer to this material, so it has to be removed before the
// material is gone.
Material::~Material()
{
    ForgetCachedShader();
    ReleasePropertySheet();
    ClearPassSheets();
}

void Material::ForgetCachedShader()
{
    // Function and user pointer must be the same pair that GetShaderNoSubstitute registered, or
    // the removal would not name that callback.
    if (m_CachedShader != nullptr)
        Object::RemoveEventCallback(m_CachedShader, &Material::OnCachedShaderEvent, this);
    m_CachedShader = nullptr;
    m_CachedShaderID = 0;
}

// Runs when the cached shader sends an event; the user pointer is the material that registered.
// With pointer and ID both cleared, the shortcuts in GetShaderNoSubstitute and SetPass miss, and
// the reference is resolved afresh.
void Material::OnCachedShaderEvent(void* material, Object*, int eventKind)
{
    if (eventKind != kObjectEventWillDestroy)
        return;
    Material& self = *static_cast<Material*>(material);
    // The shader is going away: its listener list goes with it.
    self.m_CachedShader = nullptr;
    self.m_CachedShaderID = 0;
}

// Takes a new object through Reset and then AwakeAfterLoad, so keyword mask and sheet are set up
// as for a loaded one. No shader is assigned yet, so a sheet built here comes from the error
// shader.
Material* Material::Produce()
{
    Material* material = static_cast<Material*>(Object::Produce(kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (material == nullptr)
        return nullptr;
    material->Reset();
    material->AwakeAfterLoad(kMaterialFromCodeAwakeMode);
    return material;
}

Material* Material::CreateWithShader(Shader* shader, uint32_t hideFlags)
{
    Material* material = Produce();
    material->SetHideFlags(hideFlags);
    if (shader != nullptr)
        material->SetName(shader->GetName());
    // Assigning the reference does not touch the sheet, which Produce may have built for the error
    // shader. The rebuild that follows makes it fit this shader, or the error shader again when
    // the argument is null.
    material->m_Shader = shader;
    material->BuildProperties();
    return material;
}

// Builds a new sheet from the copied saved values, unlike GetInstantiatedMaterial, which copies
// the live sheet. Values that exist only in the source's sheet, such as matrices, therefore do not
// carry over.
Material* Material::CreateCopy(const Material& other, uint32_t hideFlags)
{
    Material* material = Produce();
    material->SetHideFlags(hideFlags);
    material->SetName(other.GetName());
    material->m_Shader = other.m_Shader;
    material->m_SavedProperties = other.m_SavedProperties;
    material->BuildProperties();
    return material;
}

void Material::AwakeAfterLoad(int awakeMode)
{
    NamedObject::AwakeAfterLoad(awakeMode);
    // The mask has to be ready before BuildProperties, which ends by hashing it into the shadow
    // pass keys.
    UpdateKeywordMask();
    ReleasePropertySheet();
    BuildProperties();
}

void Material::Reset()
{
    NamedObject::Reset();
    // A negative value means no custom queue, so GetRenderQueue asks the shader.
    m_CustomRenderQueue = -1;
    ReleasePropertySheet();
    m_SavedProperties.m_TexEnvs.clear();
    m_SavedProperties.m_Floats.clear();
    m_SavedProperties.m_Colors.clear();
    // With neither an own shader nor the error shader there is nothing to build a sheet from. It
    // stays null, and EnsureSheet tries again on the next use.
    if (GetShaderNoSubstitute() == nullptr && Shader::FindErrorShader() == nullptr)
        return;
    UpdateKeywordMask();
    BuildProperties();
}

int Material::GetRuntimeMemorySize() const
{
    // Counts the sheet only if it exists; measuring does not build one.
    return NamedObject::GetRuntimeMemorySize() +
           (m_PropertySheet != nullptr ? static_cast<int>(m_PropertySheet->GetRuntimeMemorySize()) : 0);
}

// --- Sheet --------------------------------------------------------------------------------------------------

void Material::ReleasePropertySheet()
{
    if (m_PropertySheet != nullptr)
    {
        // The owner is cleared before the release, so a sheet that something else still holds does
        // not point back to this material.
        m_PropertySheet->SetOwner(nullptr);
        m_PropertySheet->Release();
    }
    m_PropertySheet = nullptr;
    // Pass sheets may stem from the sheet just given up. They are only marked here; SetPass
    // releases them before the next draw.
    m_PassSheetsDirty = true;
}

void Material::BuildProperties()
{
    ReleasePropertySheet();
    Shader* shader = GetShader();
    // Leaves the sheet null when no runtime shader is at hand, so callers have to allow for that.
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return;
    m_PropertySheet = shader->CreatePropertySheet();
    if (m_PropertySheet == nullptr)
        return;
    m_PropertySheet->SetOwner(this);
    // The saved properties first take in what the new sheet brings, and only then are they written
    // to it. The colour space is passed along because saved colours and sheet colours can differ
    // in encoding, as SetColor shows.
    m_SavedProperties.AddNewPropertiesFromSheet(*m_PropertySheet);
    m_SavedProperties.AssignToPropertySheet(*m_PropertySheet, GetActiveColorSpace());
    // Comes last because the keys are hashed from the finished sheet.
    UpdateStateKeys();
}

// Builds the sheet on first use. The result can still be null without a usable shader, and each
// later call then tries again.
PropertySheet* Material::EnsureSheet()
{
    if (m_PropertySheet == nullptr)
        BuildProperties();
    return m_PropertySheet;
}

PropertySheet* Material::GetPropertySheet()
{
    return EnsureSheet();
}

// The source must not be this material's own sheet, because that one is released before the copy
// is made. State keys are left alone: CopyPropertiesFromMaterial recomputes them and
// GetInstantiatedMaterial copies them.
void Material::AdoptSheetCopy(const PropertySheet& source)
{
    ReleasePropertySheet();
    m_PropertySheet = new PropertySheet(source);
    m_PropertySheet->SetOwner(this);
}

void Material::ClearPassSheets()
{
    for (PassSheets& record : m_PassSheets)
    {
        // Iterating by reference to the pointer lets the slot itself be nulled, so a second call
        // does not release the same sheet twice. The records stay in place.
        for (PropertySheet*& sheet : record.entries)
        {
            if (sheet != nullptr)
                sheet->Release();
            sheet = nullptr;
        }
        for (PropertySheet*& sheet : record.extra)
        {
            if (sheet != nullptr)
                sheet->Release();
            sheet = nullptr;
        }
    }
    m_PassSheetsDirty = false;
}

// Rebuilds the bit mask from the keyword names; a keyword with index 5 sets bit 5, adding 32.
// State keys are not refreshed here, so callers do that afterwards.
void Material::UpdateKeywordMask()
{
    m_KeywordMask = 0;
    for (const core::string& keyword : m_ShaderKeywords)
    {
        // Indices outside 0 to 63 are skipped, since shifting a 64-bit value by 64 or more is
        // undefined. The 64-bit one is needed for the same reason: an int could not hold bit 40.
        const int index = Lumaquill::KeywordRegistry::GetKeyword(keyword.c_str());
        if (index >= 0 && index < 64)
            m_KeywordMask |= uint64_t(1) << index;
    }
}

void Material::UpdateStateKeys()
{
    // Zeroed first, so every early return leaves keys of 0 instead of values hashed from an
    // earlier shader or sheet.
    m_ShadowCasterStateKey = 0;
    m_ShadowCollectorStateKey = 0;
    m_StateKey = 0;
    // The error shader is not considered: a material without a shader of its own keeps keys of 0
    // even though its sheet may come from the substitute.
    Shader* shader = GetShaderNoSubstitute();
    if (shader == nullptr || m_PropertySheet == nullptr || shader->GetRuntimeShader() == nullptr)
        return;
    Lumaquill::RuntimeShader& runtime = *shader->GetRuntimeShader();
    const int sub = MaterialActiveSubShader(runtime);
    m_ShadowCasterStateKey = MaterialPassKey(shader->FindCasterPass(sub), m_KeywordMask, m_PropertySheet, shader);
    m_ShadowCollectorStateKey = MaterialPassKey(shader->FindCollectorPass(sub), m_KeywordMask, m_PropertySheet, shader);
    // Unlike the two shadow keys, this one covers property values only and no keywords. The
    // runtime shader then gets the same key and sheet to bring its passes' hashes up to date.
    m_StateKey = Lumaquill::ComputePropertyValuesHash(runtime.GetPropertyUsage(), m_PropertySheet);
    runtime.UpdatePassStateHashes(m_StateKey, m_PropertySheet);
}

// Cheaper form of UpdateStateKeys for a single changed property. A key is hashed again only if its
// list of used names holds this one: a property used by the caster pass alone renews the caster
// key and leaves the other two.
void Material::UpdateStateKeysForProperty(FastPropertyName name)
{
    Shader* shader = GetShaderNoSubstitute();
    if (shader == nullptr || m_PropertySheet == nullptr || shader->GetRuntimeShader() == nullptr)
        return;
    Lumaquill::RuntimeShader& runtime = *shader->GetRuntimeShader();
    const int sub = MaterialActiveSubShader(runtime);
    if (Lumaquill::Pass* caster = shader->FindCasterPass(sub))
        if (MaterialListContains(caster->GetPropertyUsage().names, name.index))
            m_ShadowCasterStateKey = MaterialPassKey(caster, m_KeywordMask, m_PropertySheet, shader);
    if (Lumaquill::Pass* collector = shader->FindCollectorPass(sub))
        if (MaterialListContains(collector->GetPropertyUsage().names, name.index))
            m_ShadowCollectorStateKey = MaterialPassKey(collector, m_KeywordMask, m_PropertySheet, shader);
    if (MaterialListContains(runtime.GetPropertyUsage(), name.index))
    {
        m_StateKey = Lumaquill::ComputePropertyValuesHash(runtime.GetPropertyUsage(), m_PropertySheet);
        runtime.UpdatePassStateHashes(m_StateKey, m_PropertySheet);
    }
}

// --- Shader -------------------------------------------------------------------------------------------------

Shader* Material::GetShaderNoSubstitute() const
{
    // The cached pointer counts only while its ID equals that of m_Shader. Code that assigns
    // m_Shader directly thus needs no extra invalidation, because the next call sees another ID
    // and resolves again.
    const int id = m_Shader.GetInstanceID();
    if (id != 0 && id == m_CachedShaderID && m_CachedShader != nullptr)
        return m_CachedShader;
    Material& self = const_cast<Material&>(*this);
    // Drops the callback on the previous shader before a new one is added, so the material listens
    // to one shader at a time. The const_cast is there because const methods fill this cache too.
    self.ForgetCachedShader();
    Shader* shader = id != 0 ? dynamic_cast<Shader*>(ResolveInstanceID(id)) : nullptr;
    // A failed lookup is not remembered, so a shader that becomes available later is found on a
    // following call.
    if (shader != nullptr)
    {
        Object::AddEventCallback(shader, &Material::OnCachedShaderEvent, &self);
        m_CachedShader = shader;
        m_CachedShaderID = id;
    }
    return shader;
}

// Substitutes the error shader for a missing one; the result is still null if that cannot be found
// either.
Shader* Material::GetShader() const
{
    Shader* shader = GetShaderNoSubstitute();
    return shader != nullptr ? shader : Shader::FindErrorShader();
}

void Material::SetShader(Shader* shader)
{
    if (shader == nullptr)
    {
        m_Shader = PPtr<Shader>();
        return;
    }
    m_Shader = shader;
    BuildProperties();
    // Releases the previous shader's pass sheets at once and lowers the dirty flag that
    // BuildProperties has just raised.
    ClearPassSheets();
}

int Material::GetRenderQueue() const
{
    // 0 counts as a custom queue; only negative values fall through to the shader.
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    Shader* shader = GetShader();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return 2000;
    return shader->GetRuntimeShader()->GetQueue();
}

int Material::GetPassCount() const
{
    Shader* shader = GetShader();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return 0;
    const Lumaquill::RuntimeShader& runtime = *shader->GetRuntimeShader();
    const int sub = MaterialActiveSubShader(runtime);
    // The active index can be negative or beyond the list, and then there are no passes to count.
    if (sub < 0 || sub >= runtime.GetSubShaderCount())
        return 0;
    return runtime.GetSubShader(sub).GetPassCount();
}

core::string Material::GetTag(const core::string& tag, bool searchFallbacks, const core::string& defaultValue) const
{
    // Asks only the material's own shader, so tags of the error shader are not reported as its
    // own.
    Shader* shader = GetShaderNoSubstitute();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return defaultValue;
    // Looking up a tag also registers its text if it is new. The flag is inverted because the
    // runtime shader is told when not to search fallbacks. Its answer of -1 cannot be mistaken for
    // a value, since interned numbers start at 0.
    const int32_t value = shader->GetRuntimeShader()->GetTag(Lumaquill::TagId::Intern(tag), !searchFallbacks);
    if (value == -1)
        return defaultValue;
    return Lumaquill::TagId::GetName(value);
}

void Material::SetShaderKeywords(const core::vector<core::string>& keywords)
{
    m_ShaderKeywords = keywords;
    // The mask must be renewed before the keys, because the shadow pass keys include it.
    UpdateKeywordMask();
    UpdateStateKeys();
}

// --- Setters ------------------------------------------------------------------------------------------------

void Material::SetColor(FastPropertyName name, const ColorRGBAf& color)
{
    // The saved colour keeps the value as the caller gave it, while the sheet gets the converted
    // one. A name without a saved entry reaches the sheet only, and is lost when the sheet is
    // rebuilt.
    auto saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = color;
    if (PropertySheet* sheet = EnsureSheet())
    {
        ColorRGBAf value = color;
        // Only properties marked as colours are converted, and only in linear colour space; plain
        // vectors pass through unchanged. Alpha is not gamma encoded and stays as it is.
        if (sheet->IsMarkedColour(name) && MaterialIsLinear())
        {
            value.r = MaterialGammaToLinear(value.r);
            value.g = MaterialGammaToLinear(value.g);
            value.b = MaterialGammaToLinear(value.b);
        }
        sheet->SetVectorXYZW(name, value.r, value.g, value.b, value.a);
        m_PassSheetsDirty = true;
    }
    UpdateStateKeysForProperty(name);
}

void Material::SetColorComponent(FastPropertyName name, int component, float value)
{
    // Only the four channels of one colour; anything else would write into the next value.
    if (component < 0 || component > 3)
        return;
    auto saved = m_SavedProperties.m_Colors.find(name);
    // Indexes from the first channel, which relies on the four floats lying next to each other;
    // component 2 reaches the third one.
    if (saved != m_SavedProperties.m_Colors.end())
        (&saved->second.r)[component] = value;
    if (PropertySheet* sheet = EnsureSheet())
    {
        float sheetValue = value;
        if (sheet->IsMarkedColour(name) && MaterialIsLinear())
            sheetValue = MaterialGammaToLinear(value);
        sheet->SetVectorComponent(name, component, sheetValue);
        m_PassSheetsDirty = true;
    }
    UpdateStateKeysForProperty(name);
}

void Material::SetFloat(FastPropertyName name, float value)
{
    auto saved = m_SavedProperties.m_Floats.find(name);
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    if (PropertySheet* sheet = EnsureSheet())
    {
        sheet->SetFloat(name, value);
        m_PassSheetsDirty = true;
    }
    UpdateStateKeysForProperty(name);
}

void Material::SetMatrix(FastPropertyName name, const float matrix[16])
{
    // Matrices have no saved counterpart, so the sheet holds the only copy. A rebuild, for
    // instance by SetShader, starts without it.
    if (PropertySheet* sheet = EnsureSheet())
    {
        sheet->SetFloatArray(name, 16, matrix);
        m_PassSheetsDirty = true;
    }
    UpdateStateKeysForProperty(name);
}

void Material::SetTexture(FastPropertyName name, Texture* texture)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    // Saved textures are held by instance ID, with 0 for none, and GetTexture resolves them when
    // asked.
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Texture = texture != nullptr ? texture->GetInstanceID() : 0;
    // The sheet is touched only when the material has a usable shader of its own; a sheet from the
    // error shader is left alone.
    Shader* shader = GetShaderNoSubstitute();
    if (shader != nullptr && shader->GetRuntimeShader() != nullptr)
    {
        if (PropertySheet* sheet = EnsureSheet())
        {
            sheet->SetTexture(name, texture);
            m_PassSheetsDirty = true;
        }
    }
    UpdateStateKeysForProperty(name);
}

void Material::SetTextureOffset(FastPropertyName name, const Vector2f& offset)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Offset = offset;
    if (PropertySheet* sheet = EnsureSheet())
    {
        sheet->SetTextureOffset(name, offset.x, offset.y);
        m_PassSheetsDirty = true;
    }
    UpdateStateKeysForProperty(name);
}

void Material::SetTextureScale(FastPropertyName name, const Vector2f& scale)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Scale = scale;
    if (PropertySheet* sheet = EnsureSheet())
    {
        sheet->SetTextureScale(name, scale.x, scale.y);
        m_PassSheetsDirty = true;
    }
    UpdateStateKeysForProperty(name);
}

// Writes straight into the sheet's texture entry and saves nothing, so the bias does not survive a
// rebuild of the sheet.
void Material::SetTextureMipBias(FastPropertyName name, float bias)
{
    PropertySheet* sheet = EnsureSheet();
    Lumaquill::TexEnv* env = sheet != nullptr ? sheet->LookupTexEnv(name) : nullptr;
    // HasMipBias is asked first so that a bias never set is still written when it happens to equal
    // the current number. An unchanged bias returns without making the pass sheets dirty.
    if (env == nullptr || (env->HasMipBias() && env->GetMipBias() == bias))
        return;
    env->SetMipBias(bias);
    m_PassSheetsDirty = true;
}

void Material::SetTextureScaleOffsetComponent(FastPropertyName name, int component, float value)
{
    // Scale x, scale y, offset x, offset y; anything else would write past the entry.
    if (component < 0 || component > 3)
        return;
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        // The upper half of the index picks the vector and the lower bit the axis: component 3 is
        // not below 2, so it takes the offset, and 3 % 2 = 1 takes its y.
        Vector2f& v = component < 2 ? saved->second.m_Scale : saved->second.m_Offset;
        (component % 2 == 0 ? v.x : v.y) = value;
    }
    if (PropertySheet* sheet = EnsureSheet())
    {
        sheet->SetTextureScaleOffsetComponent(name, component, value);
        m_PassSheetsDirty = true;
    }
    UpdateStateKeysForProperty(name);
}

// --- Getters ------------------------------------------------------------------------------------------------

ColorRGBAf Material::GetColor(FastPropertyName name)
{
    // Reads the sheet, not the saved colour, and undoes the conversion of SetColor under the same
    // condition. An unknown name gives all zeros, alpha included.
    PropertySheet* sheet = EnsureSheet();
    const Vector4f* value = sheet != nullptr ? sheet->FindVector(name) : nullptr;
    if (value == nullptr)
        return ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    ColorRGBAf color(value->x, value->y, value->z, value->w);
    if (sheet->IsMarkedColour(name) && MaterialIsLinear())
    {
        color.r = MaterialLinearToGamma(color.r);
        color.g = MaterialLinearToGamma(color.g);
        color.b = MaterialLinearToGamma(color.b);
    }
    return color;
}

float Material::GetFloat(FastPropertyName name)
{
    PropertySheet* sheet = EnsureSheet();
    // An unknown name also gives 0, so a caller that must tell it from a stored 0 needs
    // HasProperty.
    const float* value = sheet != nullptr ? sheet->FindFloat(name) : nullptr;
    return value != nullptr ? *value : 0.0f;
}

bool Material::HasProperty(FastPropertyName name)
{
    PropertySheet* sheet = EnsureSheet();
    return sheet != nullptr && sheet->HasProperty(name);
}

Texture* Material::GetTexture(FastPropertyName name)
{
    // Called for its effect on the saved properties, which BuildProperties extends from a new
    // sheet. The texture itself is then looked up there and not in the sheet.
    EnsureSheet();
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved == m_SavedProperties.m_TexEnvs.end() || saved->second.m_Texture == 0)
        return nullptr;
    return dynamic_cast<Texture*>(ResolveInstanceID(saved->second.m_Texture));
}

Vector2f Material::GetTextureOffset(FastPropertyName name)
{
    PropertySheet* sheet = EnsureSheet();
    // The sheet's entry has priority. The saved offset serves when there is no sheet, no entry or
    // no texEnv in it, and zero when nothing is saved either.
    if (sheet != nullptr)
        if (const PropertySheet::TextureEntry* entry = sheet->FindTexture(name))
            if (entry->texEnv != nullptr)
                return Vector2f(entry->texEnv->GetOffsetX(), entry->texEnv->GetOffsetY());
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        return saved->second.m_Offset;
    return Vector2f(0.0f, 0.0f);
}

void Material::CopyPropertiesFromMaterial(Material& other)
{
    m_SavedProperties = other.m_SavedProperties;
    ReleasePropertySheet();
    // Copying the other material's sheet, instead of rebuilding from saved values, brings along
    // what lives only in the sheet, such as matrices.
    if (PropertySheet* source = other.EnsureSheet())
        AdoptSheetCopy(*source);
    m_PassSheetsDirty = true;
    // This material keeps its own shader and keywords, so the other's keys would not fit and are
    // computed here.
    UpdateStateKeys();
}

// --- Drawing ------------------------------------------------------------------------------------------------

const VertexChannelMap* Material::SetPass(int pass, int subShader)
{
    // Declared first so that the merged keywords stay in force until ApplyPass has returned.
    ScopedMaterialKeywords keywords(m_KeywordMask);
    // Drawing comes here for every pass: the kept shader and sheet are taken without further calls.
    const int shaderID = m_Shader.GetInstanceID();
    // The ID comparison guards against a cached shader left over from before m_Shader was
    // reassigned.
    Shader* shader = shaderID != 0 && shaderID == m_CachedShaderID ? m_CachedShader : nullptr;
    if (shader == nullptr)
        shader = GetShader();
    PropertySheet* sheet = m_PropertySheet != nullptr ? m_PropertySheet : EnsureSheet();
    // Has to follow the sheet lookup, because building a sheet there raises the dirty flag.
    if (m_PassSheetsDirty)
        ClearPassSheets();
    if (shader == nullptr)
        return nullptr;
    // A negative index stands for the shader's active subshader.
    if (subShader < 0 && shader->GetRuntimeShader() != nullptr)
        subShader = MaterialActiveSubShader(*shader->GetRuntimeShader());
    return shader->ApplyPass(subShader, pass, m_StateKey, sheet);
}

const VertexChannelMap* Material::SetPassWithShader(int pass, Shader* shader, int subShader)
{
    // The material's own shader takes the normal path. Any other shader is applied with this
    // material's sheet, keywords and state key.
    if (shader == nullptr || shader == GetShader())
        return SetPass(pass, subShader);
    ScopedMaterialKeywords keywords(m_KeywordMask);
    PropertySheet* sheet = EnsureSheet();
    if (subShader < 0 && shader->GetRuntimeShader() != nullptr)
        subShader = MaterialActiveSubShader(*shader->GetRuntimeShader());
    return shader->ApplyPass(subShader, pass, m_StateKey, sheet);
}

const VertexChannelMap* Material::ApplyShadowPass(Shader* shader, int subShader, bool caster)
{
    if (shader == nullptr)
        shader = GetShader();
    if (shader == nullptr)
        return nullptr;
    ScopedMaterialKeywords keywords(m_KeywordMask);
    PropertySheet* sheet = EnsureSheet();
    Lumaquill::Pass* pass = caster ? shader->FindCasterPass(subShader) : shader->FindCollectorPass(subShader);
    // Null tells the caller that no pass was applied; the keyword set is restored on this path
    // too.
    if (pass == nullptr)
        return nullptr;
    return pass->Apply(m_StateKey, sheet, shader);
}

const VertexChannelMap* Material::SetShadowCasterPass(Shader* shader, int subShader)
{
    return ApplyShadowPass(shader, subShader, true);
}

const VertexChannelMap* Material::SetShadowCollectorPass(Shader* shader, int subShader)
{
    return ApplyShadowPass(shader, subShader, false);
}

// --- Process-wide -------------------------------------------------------------------------------------------

void Material::DropAllCachedPassData()
{
    // Only the per-pass sheets go; property sheets and state keys are kept.
    core::vector<Object*> materials;
    Object::FindObjectsOfClass(kClassID, &materials, false);
    for (Object* object : materials)
        static_cast<Material*>(object)->ClearPassSheets();
}

void Material::RecomputeAllStateKeys()
{
    // Works on the sheets as they are and builds none, so a material without a sheet ends up with
    // keys of 0.
    core::vector<Object*> materials;
    Object::FindObjectsOfClass(kClassID, &materials, false);
    for (Object* object : materials)
        static_cast<Material*>(object)->UpdateStateKeys();
}

Material* GetDefaultDiffuseMaterial()
{
    if (Material* remembered = ResolveMaterialByID(g_DefaultDiffuseMaterial))
        return remembered;
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapperPtr())
        shader = mapper->FindShader("Diffuse");
    // Falls back to the error shader when there is no mapper or it finds no such shader.
    if (shader == nullptr)
        shader = Shader::FindErrorShader();
    Material* material = Material::CreateWithShader(shader, kMaterialBuiltinHideFlags);
    g_DefaultDiffuseMaterial = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

Material* GetSharedEmptyMaterial()
{
    if (Material* remembered = ResolveMaterialByID(g_SharedEmptyMaterial))
        return remembered;
    Material* material = Material::Produce();
    // The ID is stored only on success, so a failed creation is tried again at the next call.
    if (material != nullptr)
    {
        material->SetHideFlags(kMaterialBuiltinHideFlags);
        g_SharedEmptyMaterial = material->GetInstanceID();
    }
    return material;
}

Material* GetInstantiatedMaterial(Material* material, Object& renderer, bool)
{
    if (material == nullptr)
        material = GetDefaultDiffuseMaterial();
    if (material == nullptr)
        return nullptr;
    // A material already instantiated for this renderer is returned as it is, so repeated calls
    // neither pile up copies nor extend the name again. Another renderer passing the same instance
    // gets its own copy.
    if (material->m_OwnerRenderer == renderer.GetInstanceID())
        return material;
    Material* copy = nullptr;
    if (material->GetClassID() == Material::kProceduralMaterialClassID)
        copy = ProceduralMaterial::Clone(*material);
    else
        copy = Material::Produce();
    if (copy == nullptr)
        return nullptr;
    copy->SetName((core::string(material->GetName()) + " (Instance)").c_str());
    copy->m_Shader = material->m_Shader;
    // Marks the copy as belonging to this renderer, which is what the check above recognises next
    // time.
    copy->m_OwnerRenderer = renderer.GetInstanceID();
    // Takes the live sheet over, including values that were never saved.
    if (material->m_PropertySheet != nullptr)
        copy->AdoptSheetCopy(*material->m_PropertySheet);
    copy->m_CustomRenderQueue = material->m_CustomRenderQueue;
    copy->m_SavedProperties = material->m_SavedProperties;
    copy->m_ShaderKeywords = material->m_ShaderKeywords;
    copy->m_KeywordMask = material->m_KeywordMask;
    // The keys are derived from shader, keyword mask and sheet values, so the source's hashes hold
    // for a copy of its sheet and need not be computed again.
    copy->m_ShadowCasterStateKey = material->m_ShadowCasterStateKey;
    copy->m_ShadowCollectorStateKey = material->m_ShadowCollectorStateKey;
    copy->m_StateKey = material->m_StateKey;
    return copy;
}
