/*
 * Keeps the state of one texture property, meaning its texture, placement and matrix, and turns it
 * into the binding record the device reads. Each environment showing a texture object sits in that
 * texture's user list and remembers its position there, so the texture can push UV scale and
 * binding data changes to it and removal needs no search. Such changes are stored, and a new UV
 * scale is also written to the sheet's "_ST" vector; the owner of the sheet is then notified.
 * PrepareForDevice combines the stored state at drawing time and may fill in a missing texture ID.
 * Both sides of the list link must change together, or a later removal would miss its entry.
 */
#include "Runtime/Graphics/Shaders/TexEnv.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Graphics/Lumaquill/ParseTree.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"

#include <cmath>
#include <cstring>

namespace Lumaquill
{
namespace
{
// Scales this close to 1 and offsets this close to 0 are stored as exactly 1 and 0.
constexpr float kPlacementEpsilon = 1e-6f;

// The ID a default texture name stands for: the global sheet's (ordinary names) or the device's built-in
// environment's (built-in names) texture ID in use.
TextureID DefaultTextureIDOf(int32_t name)
{
    if (name == -1)
        return 0;
    if (FastPropertyName::IsBuiltin(name))
    {
        if (FastPropertyName::Kind(name) != kBuiltinTextureKind)
            return 0;
        const TexEnv* builtin = GetBuiltinTexEnv(FastPropertyName::BuiltinIndex(name));
        return builtin != nullptr ? builtin->GetTextureIDInUse() : 0;
    }
    const PropertySheet* global = GetGlobalPropertySheet();
    if (global == nullptr)
        return 0;
    // Only one step is followed: the ID in use of the named environment is taken as it is, and its
    // own default name is not looked up here.
    const TexEnv* env = global->LookupTexEnv(FastPropertyName(name));
    return env != nullptr ? env->GetTextureIDInUse() : 0;
}
} // namespace

void TexEnv::InitFromParser(const ParserTexture& parsed)
{
    // Must run while m_Texture and the list position are still those of the old registration,
    // since it uses both to leave the list.
    Unregister();
    m_BoundDimension = m_DeclaredDimension = parsed.dimension;
    m_TextureID = m_TextureIDInUse = 0;
    m_UVScale[0] = m_UVScale[1] = 1.0f;
    m_BindingData = 0;
    m_Matrix = Matrix4x4f();
    m_Scale[0] = m_Scale[1] = 1.0f;
    m_Offset[0] = m_Offset[1] = 0.0f;
    const bool noMatrix = parsed.matrixPropertyName.empty();
    // With -1, PrepareForDevice uses the environment's own matrix; otherwise the matrix is looked
    // up by this name for each binding.
    m_MatrixProperty = noMatrix ? -1 : FastPropertyName::Make(parsed.matrixPropertyName.c_str()).index;
    m_Identity = noMatrix ? 1 : 0;
    m_TexGenMode = parsed.texGenMode;
    m_DefaultTextureName = FastPropertyName::Make(parsed.defaultTextureName.c_str()).index;
    m_MipBias = 0.0f;
    m_HasMipBias = 0;
}

void TexEnv::CopyFrom(const TexEnv& other)
{
    // Copying onto itself would otherwise lose the texture, because Unregister clears m_Texture
    // before it is read below.
    if (this == &other)
        return;
    Unregister();
    m_BoundDimension = other.m_BoundDimension;
    m_DeclaredDimension = other.m_DeclaredDimension;
    m_TextureID = other.m_TextureID;
    m_TextureIDInUse = other.m_TextureIDInUse;
    // Owner and "_ST" address belong to the source's sheet. Keeping them would make this copy
    // write into and notify that sheet, so whoever places the copy must link it anew.
    m_Owner = nullptr;
    m_ST = nullptr;
    m_UVScale[0] = other.m_UVScale[0];
    m_UVScale[1] = other.m_UVScale[1];
    m_BindingData = other.m_BindingData;
    m_MipBias = other.m_MipBias;
    m_HasMipBias = other.m_HasMipBias;
    m_Matrix = other.m_Matrix;
    m_MatrixProperty = other.m_MatrixProperty;
    m_Scale[0] = other.m_Scale[0];
    m_Scale[1] = other.m_Scale[1];
    m_Offset[0] = other.m_Offset[0];
    m_Offset[1] = other.m_Offset[1];
    m_Identity = other.m_Identity;
    m_TexGenMode = other.m_TexGenMode;
    m_DefaultTextureName = other.m_DefaultTextureName;
    // The list position is not copied: the copy needs an entry of its own, and RegisterTexEnvUser
    // sets both the texture and the new position.
    if (other.m_Texture != nullptr)
        other.m_Texture->RegisterTexEnvUser(*this);
}

void TexEnv::Unregister()
{
    if (m_Texture != nullptr)
        m_Texture->UnregisterTexEnvUser(*this, m_UserListLink);
    // Cleared here as well because UnregisterTexEnvUser returns early, without touching the
    // environment, when the position does not match.
    m_Texture = nullptr;
    m_UserListLink = -1;
}

void TexEnv::Destroy()
{
    Unregister();
}

void TexEnv::SetTexture(TextureID id, int boundDimension, TexEnvTexture* texture, float* stAddress)
{
    // The address is only stored; WriteST is not called here, so the caller must see to the
    // vector's new contents.
    m_ST = stAddress;
    m_TextureID = id;
    // With ID 0, m_TextureID stays 0 to show that nothing is assigned, while the ID in use takes
    // the texture of the default name.
    m_TextureIDInUse = id != 0 ? id : DefaultTextureIDOf(m_DefaultTextureName);
    m_BoundDimension = boundDimension;
    m_UVScale[0] = m_UVScale[1] = 1.0f;
    m_BindingData = 0;
    if (texture == nullptr)
    {
        // Nothing (or a raw ID) is shown now: leave the old texture's user list so its later UV scale and
        // binding data changes no longer reach this environment.
        Unregister();
        return;
    }
    m_UVScale[0] = texture->GetUVScaleX();
    m_UVScale[1] = texture->GetUVScaleY();
    m_BindingData = texture->GetBindingData();
    // Assigning the same texture again keeps the existing list entry; a second registration would
    // leave two entries with only one remembered position.
    if (texture != m_Texture)
    {
        Unregister();
        texture->RegisterTexEnvUser(*this);
    }
    const int textureDimension = texture->GetDimension();
    // A mismatch is only reported. The texture stays assigned, and the bound dimension is the one
    // the caller passed.
    if (m_DeclaredDimension != kTexDimAny && m_DeclaredDimension != textureDimension)
    {
        const core::string message =
            FormatString("Error assigning %s texture to %s texture property: Dimensions must match",
                         GetTextureDimensionName(textureDimension), GetTextureDimensionName(m_DeclaredDimension));
        ReportMessage(message.c_str(), 0, "", 0, kModeError);
    }
}

void TexEnv::SetFromTexture(TexEnvTexture* texture, float* outTexelSize, int builtinVectorSlot)
{
    if (texture == nullptr)
    {
        // With no texture, the texel size outputs are left as they were.
        SetTexture(0, kTexDimNone, nullptr, nullptr);
        return;
    }
    SetTexture(texture->GetTextureID(), texture->GetDimension(), texture, nullptr);
    const float texel[4] = {texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                            static_cast<float>(texture->GetDataWidth()), static_cast<float>(texture->GetDataHeight())};
    if (outTexelSize != nullptr)
        std::memcpy(outTexelSize, texel, sizeof(texel));
    if (builtinVectorSlot != -1)
        std::memcpy(GetBuiltinVectorSlot(builtinVectorSlot), texel, sizeof(texel));
}

void TexEnv::SetTextureID(TextureID id, float uvScaleX, float uvScaleY)
{
    // Only the ID in use changes; m_TextureID and the bound dimension keep their earlier values.
    // The "_ST" address is dropped, so later UV scale changes are not written to a sheet.
    m_TextureIDInUse = id;
    m_BindingData = 0;
    Unregister();
    m_UVScale[0] = uvScaleX;
    m_UVScale[1] = uvScaleY;
    m_ST = nullptr;
}

void TexEnv::SetScale(float x, float y)
{
    if (std::fabs(x - 1.0f) <= kPlacementEpsilon && std::fabs(y - 1.0f) <= kPlacementEpsilon)
    {
        // The matrix diagonal is reset too, but m_Identity is not raised again, because the offset
        // or other matrix elements may still differ from identity.
        m_Scale[0] = m_Scale[1] = 1.0f;
        m_Matrix[0] = m_Matrix[5] = 1.0f;
        return;
    }
    m_Scale[0] = x;
    m_Scale[1] = y;
    m_Identity = 0;
    // Elements 0 and 5 scale x and y, and elements 12 and 13 hold the translation. The rest of the
    // matrix is left alone.
    m_Matrix[0] = x;
    m_Matrix[5] = y;
}

void TexEnv::SetOffset(float x, float y)
{
    if (std::fabs(x) <= kPlacementEpsilon && std::fabs(y) <= kPlacementEpsilon)
    {
        m_Offset[0] = m_Offset[1] = 0.0f;
        m_Matrix[12] = m_Matrix[13] = 0.0f;
        return;
    }
    m_Offset[0] = x;
    m_Offset[1] = y;
    m_Identity = 0;
    m_Matrix[12] = x;
    m_Matrix[13] = y;
}

void TexEnv::SetScaleOffsetComponent(int component, float value)
{
    m_Identity = 0;
    switch (component)
    {
    case 0:
        m_Scale[0] = value;
        break;
    case 1:
        m_Scale[1] = value;
        break;
    case 2:
        m_Offset[0] = value;
        break;
    case 3:
        m_Offset[1] = value;
        break;
    default:
        return;
    }
    // All four placement elements are rewritten from the stored values, so the matrix agrees with
    // scale and offset whichever component changed. Values are not snapped to 1 or 0 as in
    // SetScale and SetOffset.
    m_Matrix[0] = m_Scale[0];
    m_Matrix[5] = m_Scale[1];
    m_Matrix[12] = m_Offset[0];
    m_Matrix[13] = m_Offset[1];
}

void TexEnv::SetMatrix(const float matrix[16])
{
    // A matrix property would take precedence in PrepareForDevice and hide the matrix given here.
    m_MatrixProperty = -1;
    std::memcpy(m_Matrix.GetPtr(), matrix, sizeof(float) * 16);
    m_Identity = 0;
}

void TexEnv::WriteST()
{
    if (m_ST == nullptr)
        return;
    // A scale of 2 on a texture with UV scale 0.5 is written as 1. The offset is written without
    // the UV scale.
    m_ST[0] = m_UVScale[0] * m_Scale[0];
    m_ST[1] = m_UVScale[1] * m_Scale[1];
    m_ST[2] = m_Offset[0];
    m_ST[3] = m_Offset[1];
}

void TexEnv::NotifyOwnerChanged()
{
    // An environment may belong to no sheet, and a sheet may have no owner, as a fresh copy does;
    // then there is nobody to notify.
    if (m_Owner != nullptr && m_Owner->GetOwner() != nullptr)
        m_Owner->GetOwner()->SetPropertiesChanged();
}

void TexEnv::SetUVScale(float x, float y)
{
    m_UVScale[0] = x;
    m_UVScale[1] = y;
    WriteST();
    NotifyOwnerChanged();
}

void TexEnv::SetTextureData(uint32_t data)
{
    m_BindingData = data;
    NotifyOwnerChanged();
}

void TexEnv::PrepareForDevice(int32_t unit, int32_t matrixOverride, const PropertySheet* sheet, TexEnvBinding& out)
{
    out = TexEnvBinding();
    std::memset(out.matrix, 0, sizeof(out.matrix));
    if (m_TextureIDInUse == 0)
    {
        // The default ID is stored in the environment itself, not just in the record, so later
        // calls find it already set until another assignment replaces it.
        m_TextureIDInUse = GetDefaultTextureIDForDimension(m_DeclaredDimension);
        if (m_BoundDimension == kTexDimNone || m_BoundDimension == kTexDimAny)
            m_BoundDimension = kTexDim2D;
    }
    out.textureID = m_TextureIDInUse;
    // The binding record's second and third words carry the unit (or argument) and the binding data.
    out.extra = unit;
    if (m_HasMipBias != 0)
        out.mipBias = m_MipBias;
    else
        std::memcpy(&out.mipBias, &m_BindingData, sizeof(m_BindingData));

    bool identity = false;
    // The override wins over the environment's own matrix property, and either one wins over the
    // stored matrix.
    const int32_t matrixProperty = matrixOverride != -1 ? matrixOverride : m_MatrixProperty;
    if (matrixProperty == -1)
    {
        std::memcpy(out.matrix, m_Matrix.GetPtr(), sizeof(out.matrix));
        identity = m_Identity != 0;
    }
    else
    {
        // Asking for 16 gives a count of 16, since a shorter array is refused and the fallback has
        // 16 floats. The identity flag stays false because the looked-up contents are not
        // examined.
        const MatrixLookup m = ShaderPropertyLookup::GetMatrix(sheet, FastPropertyName(matrixProperty), 16);
        std::memcpy(out.matrix, m.values, sizeof(float) * static_cast<size_t>(m.count));
    }
    if (m_UVScale[0] != 1.0f || m_UVScale[1] != 1.0f)
    {
        // Scales the x and y outputs, translation included: an x offset of 0.25 with UV scale 0.5
        // becomes 0.125 in element 12. The stored matrix is unchanged, so repeated calls do not
        // accumulate the factor.
        for (int k = 0; k < 16; k += 4)
        {
            out.matrix[k] *= m_UVScale[0];
            out.matrix[k + 1] *= m_UVScale[1];
        }
        identity = false;
    }
    out.SetFlags(m_BoundDimension, m_TexGenMode, identity);
}

// ---- Texture side -------------------------------------------------------------------------------------------

namespace
{
TextureID s_DefaultTextureIDs[kTexDimCount] = {};
} // namespace

TextureID GetDefaultTextureIDForDimension(int dimension)
{
    return dimension >= 0 && dimension < kTexDimCount ? s_DefaultTextureIDs[dimension] : 0;
}

void SetDefaultTextureIDForDimension(int dimension, TextureID id)
{
    if (dimension >= 0 && dimension < kTexDimCount)
        s_DefaultTextureIDs[dimension] = id;
}

TexEnvTexture::~TexEnvTexture()
{
    // Environments still showing this texture forget it so they never reach a destroyed object.
    DetachTexEnvUsers();
}

void TexEnvTexture::DetachTexEnvUsers()
{
    while (!m_TexEnvUsers.empty())
    {
        TexEnv* env = m_TexEnvUsers.back();
        m_TexEnvUsers.pop_back();
        // The link is cleared directly, since the entry is already off the list. The environment
        // keeps its texture IDs; only the object pointer and position go.
        env->m_Texture = nullptr;
        env->m_UserListLink = -1;
    }
}

void TexEnvTexture::RegisterTexEnvUser(TexEnv& env)
{
    // Does not leave a previous texture's list; the callers run Unregister first.
    env.m_Texture = this;
    env.m_UserListLink = static_cast<int32_t>(m_TexEnvUsers.size());
    m_TexEnvUsers.push_back(&env);
}

void TexEnvTexture::UnregisterTexEnvUser(TexEnv& env, int position)
{
    // Guards against a position that no longer belongs to this environment, which would otherwise
    // remove another one's entry.
    if (position < 0 || static_cast<size_t>(position) >= m_TexEnvUsers.size() ||
        m_TexEnvUsers[static_cast<size_t>(position)] != &env)
        return;
    // The last entry fills the gap, so order is not kept: removing position 0 from A, B, C leaves
    // C, B, and C's position becomes 0. If env is itself the last entry, its position is written
    // here and then reset to -1 below, so that reset must come last.
    TexEnv* last = m_TexEnvUsers.back();
    m_TexEnvUsers[static_cast<size_t>(position)] = last;
    last->m_UserListLink = position;
    m_TexEnvUsers.pop_back();
    env.m_Texture = nullptr;
    env.m_UserListLink = -1;
}

void TexEnvTexture::NotifyTexEnvUsersUVScale(float x, float y)
{
    // Nothing reached from this loop may register or unregister users of this texture, as that
    // would change the vector during iteration. The same holds for the binding data loop below.
    for (TexEnv* env : m_TexEnvUsers)
        env->SetUVScale(x, y);
}

void TexEnvTexture::NotifyTexEnvUsersTextureData(uint32_t data)
{
    for (TexEnv* env : m_TexEnvUsers)
        env->SetTextureData(data);
}
} // namespace Lumaquill
