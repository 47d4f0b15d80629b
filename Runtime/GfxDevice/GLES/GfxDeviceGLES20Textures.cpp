// Texture units of the OpenGL ES 2.0 device: binding with redundant-bind elimination, sampler settings on
// the texture object (OpenGL ES 2.0 keeps them there), deletion, the texture-coordinate generation
// bookkeeping and the texture combiners of fixed-function passes.

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/TexEnvBinding.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Keeps a shadow of each texture unit in m_State.textureUnits, so that ChangeTexture can leave out
// binds GL already has. Fixed-function passes go from SetTextureCombiners, which resolves material
// properties into bindings and colours, to ApplyTextureCombiners, which stores them per unit and
// sets how many units are in use. Two device-wide bit masks repeat the per-unit position and
// normal needs of texture-coordinate generation, and must be updated whenever a unit's flags or
// its use change. The queries at the end report those needs only while no user program is set.
const float kIdentity16[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Dimension 2 is a 2D texture and 4 a cube map. Dimension 0 gives 0 and anything else gives all
// bits set, neither of which is a valid GL target.
GLenum TextureTarget(int dimension)
{
    if (dimension == 2)
        return GL_TEXTURE_2D;
    if (dimension == 4)
        return GL_TEXTURE_CUBE_MAP;
    return dimension == 0 ? 0 : static_cast<GLenum>(-1);
}

void SetMaskBit(uint32_t& mask, int unit, bool on)
{
    if (on)
        mask |= 1u << unit;
    else
        mask &= ~(1u << unit);
}
} // namespace

// Here -1 means unknown or unset. For boundTexture it has to differ from 0, which is GL's own name
// for having no texture bound.
void TextureUnitStateGLES20::Reset()
{
    std::memcpy(textureMatrix, kIdentity16, sizeof(textureMatrix));
    for (float& c : envColor)
        c = -1.0f;
    boundTexture = -1;
    colorCombiner = -1;
    alphaCombiner = -1;
    dimension = 0;
    texGenMode = -1;
    matrixIsIdentity = 1;
    matrixIsProjective = 0;
    texGenNeedsPosition = 0;
    texGenNeedsNormal = 0;
    boundTextureID = 0;
    boundMapVersion = 0;
}

// Modes 2 and 3 need the vertex position, modes 1, 4 and 5 the normal, and other modes neither.
// Only the unit's flags change; the caller has to copy them into the device masks, as
// SetTextureTransform does.
void TextureUnitStateGLES20::SetTexGen(int mode)
{
    texGenMode = mode;
    texGenNeedsPosition = (mode == 2 || mode == 3) ? 1 : 0;
    texGenNeedsNormal = (mode == 1 || mode == 4 || mode == 5) ? 1 : 0;
}

uint32_t GfxDeviceGLES20::GetOrCreateGLTexture(TextureID texture)
{
    return GetOrCreateGLTextureName(texture);
}

void GfxDeviceGLES20::ChangeTexture(int unit, TextureID texture, int dimension, float)
{
    if (unit < 0 || unit >= kGLES20TextureUnits)
        return;
    DeviceStateGLES20& s = m_State;
    TextureUnitStateGLES20& state = s.textureUnits[unit];
    const uint32_t mapVersion = m_TextureIds.GetVersion();
    // The identifier bound last, with the map unchanged since: its name is the bound one, no look-up needed.
    // (SetTexture has returned already when the unit is also the active one and in use.)
    const bool sameTexture = state.boundTextureID == texture && state.boundMapVersion == mapVersion;
    const GLDispatchTable& gl = GetGL();
    // The unit is made active before the early return below, so it is the active one afterwards
    // even when the bind is skipped. Calls such as glTexParameteri act on the active unit and
    // depend on this.
    if (s.activeTextureUnitGL != unit)
    {
        gl.glActiveTexture(GL_TEXTURE0 + unit);
        s.activeTextureUnitGL = unit;
    }
    const uint32_t glName = sameTexture ? static_cast<uint32_t>(state.boundTexture) : m_TextureIds.FindName(texture);
    state.boundTextureID = texture;
    state.boundMapVersion = mapVersion;
    // A matching name is not enough: ApplyTextureCombiners may have lowered the unit count. With a
    // count of 1, a request for unit 2 takes the full path even for the same name, which raises
    // the count to 3 and restores the mask bits.
    if (unit < s.activeUnitCount && state.boundTexture == static_cast<int32_t>(glName))
        return;
    if (dimension == 4)
        gl.glBindTexture(GL_TEXTURE_CUBE_MAP, glName);
    else if (dimension == 2)
        gl.glBindTexture(GL_TEXTURE_2D, glName);
    if (s.activeUnitCount <= unit)
        s.activeUnitCount = unit + 1;
    state.boundTexture = static_cast<int32_t>(glName);
    state.dimension = dimension;
    if (state.texGenMode == -1)
        state.texGenMode = 0;
    SetMaskBit(s.texGenPositionMask, unit, state.texGenNeedsPosition != 0);
    SetMaskBit(s.texGenNormalMask, unit, state.texGenNeedsNormal != 0);
}

// OpenGL ES sets sampler values on the texture bound to the active unit, so the texture is given a
// GL name first and then bound to unit 0 for the calls below.
void GfxDeviceGLES20::SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel,
                                       bool hasMipMap, int)
{
    const GLDispatchTable& gl = GetGL();
    const GfxCapabilities& caps = GetGraphicsCaps();
    GetOrCreateGLTexture(texture);
    SetTexture(kShaderFragment, 0, 0, texture, dimension, 0.0f);

    const GLenum target = TextureTarget(dimension);
    if (caps.hasAnisoFilter)
        gl.glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisoLevel, caps.maxAnisoLevel));
    const GLint wrapGL = wrap == 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapGL);
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapGL);

    if (filter == 2 && !hasMipMap)
        filter = 1;
    const GLint magFilter = filter == 0 ? GL_NEAREST : GL_LINEAR;
    static const GLint kMipFilters[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
    // Without mipmaps the minification filter equals the magnification filter, because a mipmap
    // filter would make a texture with a single level incomplete. With mipmaps, filter 1 gives
    // GL_LINEAR_MIPMAP_NEAREST and filter 2 GL_LINEAR_MIPMAP_LINEAR.
    const GLint minFilter = hasMipMap && filter >= 0 && filter <= 2 ? kMipFilters[filter] : magFilter;
    gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magFilter);
    gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);

    // Unit 0 ends up with no 2D texture; whatever was bound there before the call has to be bound
    // again by its user.
    SetTexture(kShaderFragment, 0, 0, 0, 2, 0.0f);
}

void GfxDeviceGLES20::SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16])
{
    if (unit < 0 || unit >= kGLES20TextureUnits)
        return;
    TextureUnitStateGLES20& state = m_State.textureUnits[unit];
    state.SetTexGen(texGen);
    std::memcpy(state.textureMatrix, identity || matrix == nullptr ? kIdentity16 : matrix, sizeof(state.textureMatrix));
    state.matrixIsIdentity = identity ? 1 : 0;
    state.matrixIsProjective = 0;
    if (dimension == 2 && !identity && matrix != nullptr)
    {
        // In column-major order these four elements produce the w coordinate. The values 0, 0, 0,
        // 1 keep w at 1 and need no divide; matrix[11] = 1 with matrix[15] = 0, for example, marks
        // the matrix as projective.
        const bool affine = matrix[3] == 0.0f && matrix[7] == 0.0f && matrix[11] == 0.0f && matrix[15] == 1.0f;
        state.matrixIsProjective = affine ? 0 : 1;
    }
    SetMaskBit(m_State.texGenPositionMask, unit, state.texGenNeedsPosition != 0);
    SetMaskBit(m_State.texGenNormalMask, unit, state.texGenNeedsNormal != 0);
}

void GfxDeviceGLES20::DeleteTexture(TextureID texture)
{
    TextureIdMap& map = GetTextureIdMap();
    TextureIdMap::iterator it = map.Find(texture);
    if (it == map.End())
        return;
    GLuint name = it->glName;
    GetGL().glDeleteTextures(1, &name);
    const int units = std::min(GetGraphicsCaps().maxTexCoords, kGLES20TextureUnits);
    // GL may hand a deleted name out again. If name 7 stayed in a unit's shadow, a new texture
    // that received 7 would look already bound and its glBindTexture would be skipped.
    for (int unit = 0; unit < units; ++unit)
        if (m_State.textureUnits[unit].boundTexture == static_cast<int32_t>(name))
            m_State.textureUnits[unit].Reset();
    map.Erase(texture);
}

// With 8 vertex attributes, 4 stages pass (4 + 3 = 7) and 5 are refused with null. The caller owns
// the result and frees it through DeleteTextureCombiners.
TextureCombiners* GfxDeviceGLES20::CreateTextureCombiners(const TextureCombinersDesc& desc)
{
    // Every stage needs its own texture-coordinate attribute besides position, colour and normal.
    if (desc.stageCount + 3 >= GetGraphicsCaps().maxVertexAttribs)
        return nullptr;
    return new TextureCombiners(desc);
}

void GfxDeviceGLES20::DeleteTextureCombiners(TextureCombiners*& combiners)
{
    delete combiners;
    combiners = nullptr;
}

void GfxDeviceGLES20::SetTextureCombiners(TextureCombiners* combiners, const PropertySheet* props)
{
    if (combiners == nullptr)
        return;
    // Colours are resolved for all n stages but bindings only for the first m.
    // ApplyTextureCombiners limits itself to at most m stages, so it does not read the bindings
    // left unfilled.
    const int n = combiners->stageCount;
    const int m = std::min(n, GetGraphicsCaps().maxTexCoords);
    // A pass has few stages: the small case stays on the stack.
    constexpr int kStackStages = 8;
    TexEnvBinding stackBindings[kStackStages];
    ColorRGBAf stackColors[kStackStages];
    std::vector<TexEnvBinding> heapBindings;
    std::vector<ColorRGBAf> heapColors;
    TexEnvBinding* bindings = stackBindings;
    ColorRGBAf* colors = stackColors;
    if (n > kStackStages)
    {
        heapBindings.resize(static_cast<size_t>(n));
        heapColors.resize(static_cast<size_t>(n));
        bindings = heapBindings.data();
        colors = heapColors.data();
    }

    using Lumaquill::FastPropertyName;
    namespace lookup = Lumaquill::ShaderPropertyLookup;
    for (int i = 0; i < m; ++i)
    {
        const TextureCombinerStage& stage = combiners->stages[i];
        bindings[i] = TexEnvBinding();
        lookup::GetTexEnvBinding(props, FastPropertyName(stage.textureProperty), 5, bindings[i], stage.matrixProperty);
    }
    for (int i = 0; i < n; ++i)
    {
        const GfxColorValue& value = combiners->stages[i].constantColor;
        // A property index of -1 means a literal value. A property for the whole colour wins;
        // otherwise each component is looked up or taken literally on its own, so a fixed red can
        // go with an alpha from a property.
        if (value.propertyIndex != -1)
        {
            const float* v = lookup::GetVector(props, FastPropertyName(value.propertyIndex)).values;
            colors[i] = ColorRGBAf(v[0], v[1], v[2], v[3]);
            continue;
        }
        float c[4];
        for (int k = 0; k < 4; ++k)
        {
            const GfxFloatValue& component = value.components[k];
            c[k] = component.propertyIndex != -1
                       ? *lookup::GetFloat(props, FastPropertyName(component.propertyIndex)).value
                       : component.value;
        }
        colors[i] = ColorRGBAf(c[0], c[1], c[2], c[3]);
    }
    ApplyTextureCombiners(combiners, bindings, colors);
}

void GfxDeviceGLES20::ApplyTextureCombiners(TextureCombiners* combiners, const TexEnvBinding* bindings,
                                            const ColorRGBAf* stageColors)
{
    if (combiners == nullptr)
        return;
    DeviceStateGLES20& s = m_State;
    const int maxTexCoords = std::min(GetGraphicsCaps().maxTexCoords, kGLES20TextureUnits);
    const int m = std::min(combiners->stageCount, maxTexCoords);
    // Set before the loop because ChangeTexture skips a redundant bind only for units below this
    // count. A lower count than before also takes the units beyond it out of use.
    s.activeUnitCount = m;
    for (int i = 0; i < m; ++i)
    {
        ApplyTexEnvToUnit(*this, i, i, bindings[i]);
        TextureUnitStateGLES20& unit = s.textureUnits[i];
        unit.envColor[0] = stageColors[i].r;
        unit.envColor[1] = stageColors[i].g;
        unit.envColor[2] = stageColors[i].b;
        unit.envColor[3] = stageColors[i].a;
        unit.colorCombiner = combiners->stages[i].colorCombiner;
        unit.alphaCombiner = combiners->stages[i].alphaCombiner;
    }
    // AnyTexGenNeedsPosition and AnyTexGenNeedsNormal test the whole mask without looking at the
    // unit count, so bits left by an earlier pass with more stages would still be reported.
    for (int i = m; i < maxTexCoords; ++i)
    {
        SetMaskBit(s.texGenPositionMask, i, false);
        SetMaskBit(s.texGenNormalMask, i, false);
    }
    // Marks the pass as fixed-function; with a user program set, the four queries below would
    // answer false.
    s.userProgram = nullptr;
    if (s.activeTextureUnitGL != 0)
    {
        GetGL().glActiveTexture(GL_TEXTURE0);
        s.activeTextureUnitGL = 0;
    }
}

// Units at or beyond the active count answer false even if their flags are still set from earlier
// use.
bool GfxDeviceGLES20::TexGenNeedsPosition(int unit) const
{
    if (unit < 0 || unit >= m_State.activeUnitCount || m_State.userProgram != nullptr)
        return false;
    return m_State.textureUnits[unit].texGenNeedsPosition != 0;
}

bool GfxDeviceGLES20::TexGenNeedsNormal(int unit) const
{
    if (unit < 0 || unit >= m_State.activeUnitCount || m_State.userProgram != nullptr)
        return false;
    return m_State.textureUnits[unit].texGenNeedsNormal != 0;
}

bool GfxDeviceGLES20::AnyTexGenNeedsPosition() const
{
    return m_State.texGenPositionMask != 0 && m_State.userProgram == nullptr;
}

bool GfxDeviceGLES20::AnyTexGenNeedsNormal() const
{
    return m_State.texGenNormalMask != 0 && m_State.userProgram == nullptr;
}
