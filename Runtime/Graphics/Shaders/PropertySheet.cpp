/*
 * Stores a sheet's values by property index and keeps the "_ST" and "_TexelSize" vectors of each
 * texture in step with it. Setting a texture finds or makes its entry, links the entry to those
 * two companion vectors and writes scale, offset and size through the linked addresses, so that
 * they read like ordinary vector properties. The entries therefore rely on the elements of
 * m_Vectors staying where they are. Float arrays of all names share one storage block, and the
 * sheet owns the texture environments it creates.
 */
#include "Runtime/Graphics/Shaders/PropertySheet.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"

#include <cstring>

namespace Lumaquill
{
namespace
{
// Scale in x and y, offset in z and w: scale 1 and offset 0 leave texture coordinates unchanged.
const Vector4f kInitialST(1.0f, 1.0f, 0.0f, 0.0f);
const Vector4f kInitialTexelSize(1.0f, 1.0f, 1.0f, 1.0f);

void StoreVector(float* address, float x, float y, float z, float w)
{
    // Null is accepted, so callers need not check whether a companion has an address.
    if (address == nullptr)
        return;
    address[0] = x;
    address[1] = y;
    address[2] = z;
    address[3] = w;
}
} // namespace

// Plain values are copied, but textures are rebuilt one by one: the destructor deletes each
// environment, so two sheets cannot share one, and the source's companion addresses can point into
// the source's own vectors. The clone starts without an owner.
PropertySheet::PropertySheet(const PropertySheet& source)
    : ThreadSharedObject(), m_Floats(source.m_Floats), m_Vectors(source.m_Vectors), m_FloatArrays(source.m_FloatArrays),
      m_FloatStorage(source.m_FloatStorage), m_ColourNames(source.m_ColourNames), m_Buffers(source.m_Buffers),
      m_Owner(nullptr)
{
    for (const auto& item : source.m_Textures)
    {
        TextureEntry entry;
        entry.texEnv = new TexEnv();
        entry.texEnv->CopyFrom(*item.second.texEnv);
        entry.texEnv->SetOwner(this);
        LinkTextureCompanions(FastPropertyName(item.first), entry);
        // The addresses are equal when the companion is a built-in vector, whose slot both sheets
        // use; memcpy must not be given the same memory twice.
        if (item.second.stValue != nullptr && entry.stValue != item.second.stValue)
            std::memcpy(entry.stValue, item.second.stValue, sizeof(float) * 4);
        if (item.second.texelSizeValue != nullptr && entry.texelSizeValue != item.second.texelSizeValue)
            std::memcpy(entry.texelSizeValue, item.second.texelSizeValue, sizeof(float) * 4);
        // The clone keeps its own "_ST" in step when its texture's UV scale changes.
        if (item.second.texEnv->GetSTAddress() != nullptr)
            entry.texEnv->SetSTAddress(entry.stValue);
        m_Textures.emplace(item.first, entry);
    }
}

PropertySheet::~PropertySheet()
{
    for (auto& item : m_Textures)
    {
        // The companion vectors are still alive here, because members are destroyed only after
        // this body has run.
        item.second.texEnv->Destroy();
        delete item.second.texEnv;
    }
}

// ---- Values -----------------------------------------------------------------------------------------------

void PropertySheet::SetFloat(FastPropertyName name, float value)
{
    m_Floats[name.index] = value;
}

void PropertySheet::SetVector(FastPropertyName name, const float value[4])
{
    m_Vectors[name.index] = Vector4f(value);
}

void PropertySheet::SetVectorXYZW(FastPropertyName name, float x, float y, float z, float w)
{
    m_Vectors[name.index] = Vector4f(x, y, z, w);
}

void PropertySheet::SetVectorComponent(FastPropertyName name, int component, float value)
{
    // Returning before the look-up matters: the indexing below adds the vector when the name is
    // new, and a bad component must not leave an entry behind.
    if (component < 0 || component > 3)
        return;
    m_Vectors[name.index][component] = value;
}

// Reuses the name's region when it is large enough, else appends a new one. With one array of 4
// floats at offset 0, setting 2 values overwrites in place and the count becomes 2; setting 4
// again then appends at offset 4, because only the current count is remembered. A count of zero or
// less still leaves an entry of length 0, which HasProperty reports.
void PropertySheet::SetFloatArray(FastPropertyName name, int count, const float* values)
{
    if (count < 0)
        count = 0;
    // The values may come from this sheet's own storage (GetFloatArray), which the append below can move.
    core::vector<float, kMemShader> aliased;
    // The private copy also keeps the in-place memcpy below from working on overlapping ranges.
    if (count > 0 && !m_FloatStorage.empty() && values >= m_FloatStorage.data() &&
        values < m_FloatStorage.data() + m_FloatStorage.size())
    {
        aliased.assign(values, values + count);
        values = aliased.data();
    }
    auto found = m_FloatArrays.find(name.index);
    if (found != m_FloatArrays.end() && found->second.count >= count)
    {
        // The old region is large enough: overwrite in place.
        if (count > 0)
            std::memcpy(m_FloatStorage.data() + found->second.offset, values,
                        sizeof(float) * static_cast<size_t>(count));
        found->second.count = count;
        return;
    }
    // New or grown: append a fresh region; a smaller old region stays behind unreferenced.
    FloatArrayRange range;
    // Taken before the insert, when the size is still the start of the new region. An offset stays
    // valid when the storage moves; a pointer would not.
    range.offset = static_cast<int32_t>(m_FloatStorage.size());
    range.count = count;
    m_FloatStorage.insert(m_FloatStorage.end(), values, values + count);
    m_FloatArrays[name.index] = range;
}

// ---- Textures ---------------------------------------------------------------------------------------------

float* PropertySheet::CompanionAddress(FastPropertyName name, const char* suffix, const Vector4f& initial)
{
    // For "_MainTex" and the suffix "_ST" the name looked for is "_MainTex_ST".
    core::string text(FastPropertyName::TextOf(name.index));
    text += suffix;
    int builtin = 0;
    if (!AreBuiltinParamNamesInitialized())
        InitBuiltinParamNames();
    // A built-in vector of that name goes first. Its slot lies outside this sheet, so later writes
    // through the address change the built-in value and not m_Vectors.
    if (FindBuiltinVector(text.c_str(), builtin))
        return GetBuiltinVectorSlot(builtin);
    const FastPropertyName companion = FastPropertyName::Make(text.c_str());
    // An existing vector of that name keeps its value.
    auto inserted = m_Vectors.emplace(companion.index, initial);
    // The caller keeps this address in the texture entry for as long as the entry lives.
    return &inserted.first->second.x;
}

void PropertySheet::LinkTextureCompanions(FastPropertyName name, TextureEntry& entry)
{
    // Only missing addresses are filled in, so repeated calls keep the existing links.
    if (entry.stValue == nullptr)
        entry.stValue = CompanionAddress(name, "_ST", kInitialST);
    if (entry.texelSizeValue == nullptr)
        entry.texelSizeValue = CompanionAddress(name, "_TexelSize", kInitialTexelSize);
}

PropertySheet::TextureEntry& PropertySheet::FindOrAddTextureEntry(FastPropertyName name)
{
    auto found = m_Textures.find(name.index);
    if (found != m_Textures.end())
        return found->second;
    // The entry is complete before it is stored: users of m_Textures read texEnv without a null
    // check.
    TextureEntry entry;
    entry.texEnv = new TexEnv();
    entry.texEnv->SetOwner(this);
    LinkTextureCompanions(name, entry);
    return m_Textures.emplace(name.index, entry).first->second;
}

TexEnv* PropertySheet::LookupTexEnv(FastPropertyName name) const
{
    auto found = m_Textures.find(name.index);
    return found != m_Textures.end() ? found->second.texEnv : nullptr;
}

const PropertySheet::TextureEntry* PropertySheet::FindTexture(FastPropertyName name) const
{
    auto found = m_Textures.find(name.index);
    return found != m_Textures.end() ? &found->second : nullptr;
}

void PropertySheet::WriteST(const TextureEntry& entry)
{
    const TexEnv& env = *entry.texEnv;
    // The texture's own UV scale is multiplied into the scale but not into the offset: scale 2
    // with UV scale 0.5 stores 1, while offset 0.25 stays 0.25.
    StoreVector(entry.stValue, env.GetUVScaleX() * env.GetScaleX(), env.GetUVScaleY() * env.GetScaleY(),
                env.GetOffsetX(), env.GetOffsetY());
}

void PropertySheet::BindTexture(TextureEntry& entry, TexEnvTexture* texture)
{
    if (texture != nullptr)
    {
        // The environment also receives the address of the "_ST" vector, so it can update the
        // scale there when the texture's UV scale changes.
        entry.texEnv->SetTexture(texture->GetTextureID(), texture->GetDimension(), texture, entry.stValue);
        StoreVector(entry.texelSizeValue, texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                    static_cast<float>(texture->GetDataWidth()), static_cast<float>(texture->GetDataHeight()));
    }
    else
    {
        entry.texEnv->SetTexture(0, kTexDimNone, nullptr, entry.stValue);
        // Without a texture the vector returns to its initial ones, so no size of the previous
        // texture remains.
        StoreVector(entry.texelSizeValue, 1.0f, 1.0f, 1.0f, 1.0f);
    }
}

// Only reports: the callers have already bound the texture, and it stays bound after a mismatch. A
// property declared for any dimension accepts every texture.
void PropertySheet::ReportDimensionMismatch(FastPropertyName name, const TexEnv& env,
                                            const TexEnvTexture* texture) const
{
    if (texture == nullptr)
        return;
    const int declared = env.GetDeclaredDimension();
    const int dimension = texture->GetDimension();
    if (declared == kTexDimAny || declared == dimension)
        return;
    const core::string message = FormatString(
        "Error assigning %s texture to %s texture property '%s': Dimensions must match",
        GetTextureDimensionName(dimension), GetTextureDimensionName(declared), FastPropertyName::TextOf(name.index));
    ReportMessage(message.c_str(), 0, "", 0, kModeError);
}

TexEnv* PropertySheet::SetTexture(FastPropertyName name, TexEnvTexture* texture)
{
    TextureEntry& entry = FindOrAddTextureEntry(name);
    // A new entry is already linked; this serves an existing entry that still lacks an address.
    LinkTextureCompanions(name, entry);
    BindTexture(entry, texture);
    ReportDimensionMismatch(name, *entry.texEnv, texture);
    // Comes after the binding so that the vector is computed from the environment's current UV
    // scale.
    WriteST(entry);
    return entry.texEnv;
}

void PropertySheet::BindTextureWithScaleOffset(FastPropertyName name, TexEnvTexture* texture, float scaleX,
                                               float scaleY, float offsetX, float offsetY)
{
    TextureEntry& entry = FindOrAddTextureEntry(name);
    LinkTextureCompanions(name, entry);
    BindTexture(entry, texture);
    // Offset and scale go into the environment first, because WriteST reads them back from there.
    entry.texEnv->SetOffset(offsetX, offsetY);
    entry.texEnv->SetScale(scaleX, scaleY);
    WriteST(entry);
    ReportDimensionMismatch(name, *entry.texEnv, texture);
}

void PropertySheet::SetTextureByID(FastPropertyName name, TextureID id, int width, int height, float texelSizeX,
                                   float texelSizeY, float uvScaleX, float uvScaleY)
{
    TextureEntry& entry = FindOrAddTextureEntry(name);
    LinkTextureCompanions(name, entry);
    // There is no texture object to ask, so the caller supplies the sizes and the dimension is
    // taken as 2D. An image filling 96 of 128 texels would pass UV scale 0.75; with scale 2 the
    // vector gets 1.5. ID 0 ignores the passed sizes and unbinds.
    if (id != 0)
    {
        entry.texEnv->SetTexture(id, kTexDim2D, nullptr, entry.stValue);
        entry.texEnv->SetUVScale(uvScaleX, uvScaleY);
        StoreVector(entry.texelSizeValue, texelSizeX, texelSizeY, static_cast<float>(width),
                    static_cast<float>(height));
    }
    else
    {
        BindTexture(entry, nullptr);
    }
    WriteST(entry);
}

void PropertySheet::SetTextureScale(FastPropertyName name, float x, float y)
{
    TextureEntry& entry = FindOrAddTextureEntry(name);
    // The environment keeps the scale as given and only the vector holds the product, so WriteST
    // can multiply again later without applying the UV scale twice.
    entry.texEnv->SetScale(x, y);
    if (entry.stValue == nullptr)
        return;
    entry.stValue[0] = x * entry.texEnv->GetUVScaleX();
    entry.stValue[1] = y * entry.texEnv->GetUVScaleY();
}

void PropertySheet::SetTextureOffset(FastPropertyName name, float x, float y)
{
    TextureEntry& entry = FindOrAddTextureEntry(name);
    entry.texEnv->SetOffset(x, y);
    if (entry.stValue == nullptr)
        return;
    // Offsets are stored unscaled, as in WriteST.
    entry.stValue[2] = x;
    entry.stValue[3] = y;
}

void PropertySheet::SetTextureScaleOffsetComponent(FastPropertyName name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    TextureEntry& entry = FindOrAddTextureEntry(name);
    // Must precede the multiplication below, which changes value itself; the environment needs the
    // plain number. Components 0 and 1 are the scale, 2 and 3 the offset.
    entry.texEnv->SetScaleOffsetComponent(component, value);
    if (entry.stValue == nullptr)
        return;
    if (component == 0)
        value *= entry.texEnv->GetUVScaleX();
    else if (component == 1)
        value *= entry.texEnv->GetUVScaleY();
    entry.stValue[component] = value;
}

// ---- Reading ----------------------------------------------------------------------------------------------

bool PropertySheet::HasProperty(FastPropertyName name) const
{
    // A name counts as present in any of the five value containers; m_ColourNames is not asked.
    const int32_t i = name.index;
    return m_Floats.count(i) != 0 || m_Vectors.count(i) != 0 || m_FloatArrays.count(i) != 0 ||
           m_Textures.count(i) != 0 || m_Buffers.count(i) != 0;
}

// The pointer leads into the shared storage and holds only until a SetFloatArray call, for
// whatever name, makes that storage grow.
const float* PropertySheet::GetFloatArray(FastPropertyName name, int& outCount) const
{
    auto found = m_FloatArrays.find(name.index);
    if (found == m_FloatArrays.end())
    {
        outCount = 0;
        return nullptr;
    }
    outCount = found->second.count;
    return m_FloatStorage.data() + found->second.offset;
}

const int32_t& PropertySheet::GetBuffer(FastPropertyName name) const
{
    // Static because the function returns a reference, which must stay valid when the name is
    // missing.
    static const int32_t kNoBuffer = 0;
    auto found = m_Buffers.find(name.index);
    return found != m_Buffers.end() ? found->second : kNoBuffer;
}

// Null means the name is not set, which a caller can tell from a stored 0.
const float* PropertySheet::FindFloat(FastPropertyName name) const
{
    auto found = m_Floats.find(name.index);
    return found != m_Floats.end() ? &found->second : nullptr;
}

const Vector4f* PropertySheet::FindVector(FastPropertyName name) const
{
    auto found = m_Vectors.find(name.index);
    return found != m_Vectors.end() ? &found->second : nullptr;
}

const int32_t* PropertySheet::FindBuffer(FastPropertyName name) const
{
    auto found = m_Buffers.find(name.index);
    return found != m_Buffers.end() ? &found->second : nullptr;
}

// Compares addresses, not contents: the argument must be the vector stored in this sheet, as
// FindVector returns it, since a copy never matches. The search visits the textures one by one.
bool PropertySheet::IsTextureCompanion(const Vector4f* value) const
{
    const float* address = &value->x;
    for (const auto& item : m_Textures)
        if (item.second.stValue == address || item.second.texelSizeValue == address)
            return true;
    return false;
}

size_t PropertySheet::GetRuntimeMemorySize() const
{
    // An estimate from element counts, without the containers' overhead or the texture
    // environments themselves. A vector counts 20 bytes, a 4-byte index and four floats; 3 floats
    // and 2 vectors add 24 + 40 = 64.
    return sizeof(*this) + 8 * (m_Floats.size() + m_ColourNames.size() + m_Buffers.size()) + 20 * m_Vectors.size() +
           12 * m_FloatArrays.size() + 16 * m_Textures.size() + 4 * m_FloatStorage.size();
}
} // namespace Lumaquill
