/*
 * Builds small fallback textures in memory and publishes them to the shader tables.
 * InitializeBuiltinTextures fills the 2D ones through per-pixel functions and the volume and cube
 * ones through their own builders, stores four instance IDs, then sets the per-dimension defaults
 * and the named property bindings. The getters resolve the stored IDs at each call. One flag
 * guards the cycle: a second initialise does nothing until the clean-up has run. The graphics
 * capabilities must be known beforehand, because they choose the lookup format and whether volumes
 * are bound.
 */
#include "Runtime/Graphics/BuiltinTextures.h"

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/LightAttenuation.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Graphics/Shaders/TexEnv.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>

namespace
{
constexpr uint32_t kBuiltinHideFlags = 13;
constexpr int kFromCodeAwakeMode = 4;

bool s_BuiltinTexturesMade = false;
// In these four IDs 0 means no texture, the state before initialisation and after clean-up;
// Resolve then returns null without a lookup.
int s_WhiteTexture = 0;
int s_BlackTexture = 0;
int s_AttenuationTexture = 0;
int s_AttenuationLookupTexture = 0;

// The cast relies on T::kClassID producing an object of class T. The result has been reset and
// awakened but has no pixels yet, so callers go on to InitTexture. A failed Produce gives null.
template <class T> T* CreateTextureFromCode(int awakeMode, MemLabelIdentifier label)
{
    T* texture = static_cast<T*>(Object::Produce(T::kClassID, 0, label, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(awakeMode);
    return texture;
}

// ---- Pixel functions ---------------------------------------------------------------------------------------

template <uint8_t R, uint8_t G, uint8_t B, uint8_t A> void SolidRGBA(Texture2D&, uint8_t* pixel, int, int, int, int)
{
    // Writes four bytes whatever the texture is, so use it only with formats of at least four
    // bytes per pixel.
    pixel[0] = R;
    pixel[1] = G;
    pixel[2] = B;
    pixel[3] = A;
}

void GreyscaleRamp(Texture2D&, uint8_t* pixel, int x, int, int, int)
{
    // The ramp is built 256 texels wide, so x runs from 0 to 255 and fits the byte; in a wider
    // texture the value would start again at 0 from x = 256.
    const uint8_t value = static_cast<uint8_t>(x);
    pixel[0] = pixel[1] = pixel[2] = pixel[3] = value;
}

// xorshift-128 seeded with 0 (expanded by 1812433253 * previous + 1), one state for every texture made.
struct RotationGenerator
{
    // The seeding worked out: x = 0, y = 0 * 1812433253 + 1 = 1, z = 1 * 1812433253 + 1 =
    // 0x6C078966, and w follows from z in the same way.
    uint32_t x = 0, y = 1, z = 0x6C078966u, w = 0x714ACB3Fu;
    uint32_t Next()
    {
        // The oldest word x is mixed into t before the other words move down one place, so this
        // line must come first. On the first call x is 0, hence t is 0 and the result comes from w
        // alone.
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};
RotationGenerator s_RotationGenerator;

// Adding 0.5 before the truncating cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. The clamp
// keeps slight overshoots of sine and cosine inside the byte range.
uint8_t UnitToByte(float value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void RandomRotation(Texture2D&, uint8_t* pixel, int, int, int, int)
{
    // The bit pattern is the float one step above 2 to the power -23, which scales the 23-bit draw
    // (0 to 8388607) to a range from 0 to about 1.
    const float kJustAbove2PowMinus23 = std::bit_cast<float>(0x34000001u);
    const float kTwoPi = 6.2831855f;
    const float angle = static_cast<float>(s_RotationGenerator.Next() & 0x7FFFFFu) * kJustAbove2PowMinus23 * kTwoPi;
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    pixel[0] = UnitToByte(c * 0.5f + 0.5f);
    pixel[1] = UnitToByte(-s * 0.5f + 0.5f);
    pixel[2] = UnitToByte(s * 0.5f + 0.5f);
    pixel[3] = pixel[0];
}

// One minus the squared distance from the centre, in units of half the size. At 64 x 64, texel
// (32, 32) gives 255, (48, 32) gives 0.75 * 255 + 0.5, floored to 191, and (0, 32) gives 0. The
// min holds the corners, whose squared distance exceeds 1, at 0. Both sizes must be at least 2, or
// the half size is a zero divisor.
void RadialAttenuation(Texture2D&, uint8_t* pixel, int x, int y, int width, int height)
{
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    const float dx = static_cast<float>(x - halfWidth) / static_cast<float>(halfWidth);
    const float dy = static_cast<float>(y - halfHeight) / static_cast<float>(halfHeight);
    pixel[0] = static_cast<uint8_t>(std::floor((1.0f - std::min(1.0f, dx * dx + dy * dy)) * 255.0f + 0.5f));
}

// The divisor is the width of the lookup texture, so the two must change together. The last texel
// samples 1023 / 1024, just short of 1.
float LookupAttenuation(int x)
{
    return AttenuationTextureFalloff(static_cast<float>(x) / 1024.0f);
}

void AttenuationLookup16(Texture2D&, uint8_t* pixel, int x, int, int, int)
{
    // The low byte goes first: a falloff of 0.5 becomes 32768, or 0x8000, stored as 0 and then
    // 128.
    const uint16_t value = static_cast<uint16_t>(std::floor(LookupAttenuation(x) * 65535.0f + 0.5f));
    pixel[0] = static_cast<uint8_t>(value & 0xFF);
    pixel[1] = static_cast<uint8_t>(value >> 8);
}

void AttenuationLookup8(Texture2D&, uint8_t* pixel, int x, int, int, int)
{
    pixel[0] = static_cast<uint8_t>(std::floor(LookupAttenuation(x) * 255.0f + 0.5f));
}

// Slices 0-7 set the pixels whose threshold is below the slice, slices 8-15 those at or above 15 - slice.
uint8_t DitherMaskValue(int slice, int pixel)
{
    // Slice 7 sets the seven pixels with thresholds 0 to 6, and slice 8 sets the other nine (7 and
    // the eight 9s). Slice 0 sets none and slice 15 all sixteen, so no slice has exactly eight.
    // The two halves are not nested: a pixel set in slice 7 is clear in slice 8.
    static const int kThresholds[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    const bool set = slice < 8 ? kThresholds[pixel] < slice : kThresholds[pixel] >= 15 - slice;
    return set ? 255 : 0;
}

// ---- Volume and cube built-ins -----------------------------------------------------------------------------

Texture3D* BuildDefault3DTexture()
{
    Texture3D* texture = CreateTextureFromCode<Texture3D>(kFromCodeAwakeMode, kMemTexture);
    texture->SetHideFlags(kBuiltinHideFlags);
    texture->InitTexture(1, 1, 1, kTexFormatRGBA32, false);
    // The single texel has to be written before UpdateImageData below, which passes the image on.
    if (uint8_t* texel = texture->GetImageData())
        texel[0] = texel[1] = texel[2] = texel[3] = 128;
    texture->UpdateImageData(false);
    return texture;
}

Cubemap* BuildDefaultCubemap()
{
    Cubemap* cube = CreateTextureFromCode<Cubemap>(kFromCodeAwakeMode, kMemTexture);
    cube->SetHideFlags(kBuiltinHideFlags);
    // Cubemap::InitTexture refuses faces that are not square powers of two; 1 x 1 passes, as 1 & 0
    // is 0.
    cube->InitTexture(1, 1, kTexFormatRGBA32, 0, Cubemap::kFaceCount, 0);
    // One grey pixel on every face (the default cube looks the same in every direction).
    for (int face = 0; face < cube->GetImageCount(); ++face)
    {
        if (uint8_t* pixel = cube->GetRawImageData(face))
            pixel[0] = pixel[1] = pixel[2] = pixel[3] = 128;
    }
    cube->UpdateImageDataDontTouchMipmap();
    cube->GetSettings().m_WrapMode = kTexWrapClamp;
    cube->ApplySettings();
    return cube;
}

Texture3D* BuildDitherMask()
{
    Texture3D* texture = CreateTextureFromCode<Texture3D>(kFromCodeAwakeMode, kMemTexture);
    texture->SetHideFlags(kBuiltinHideFlags);
    texture->InitTexture(4, 4, 16, kTexFormatAlpha8, false);
    // Nearest filtering keeps each sample at exactly 0 or 255; blending neighbours or slices would
    // produce values in between.
    texture->GetSettings().m_FilterMode = kTexFilterNearest;
    texture->GetSettings().m_Aniso = 0;
    texture->ApplySettings();
    if (uint8_t* texels = texture->GetImageData())
    {
        // Slices of 4 x 4 one-byte texels lie one after another, so pixel 5 of slice 2 is byte 2 *
        // 16 + 5 = 37.
        for (int slice = 0; slice < 16; ++slice)
            for (int pixel = 0; pixel < 16; ++pixel)
                texels[slice * 16 + pixel] = DitherMaskValue(slice, pixel);
    }
    texture->UpdateImageData(false);
    return texture;
}

// ---- Built-in texture properties ---------------------------------------------------------------------------

// Shows the texture (or nothing) in the built-in texture environment of the name and writes its texel
// size and GL size into the name's "_TexelSize" vector.
void BindBuiltinTextureProperty(const char* name, Texture* texture)
{
    // Names that are not registered as built-in textures are skipped silently, so the name list
    // may hold entries that no table slot answers to.
    const Lumaquill::FastPropertyName property = Lumaquill::FastPropertyName::Make(name);
    if (!property.IsBuiltinTexture())
        return;
    Lumaquill::TexEnv* env = Lumaquill::GetBuiltinTexEnv(Lumaquill::FastPropertyName::BuiltinIndex(property.index));
    if (env == nullptr)
        return;
    if (texture == nullptr)
    {
        // Clearing the binding returns before the texel-size step, so that vector keeps its
        // previous contents.
        env->SetTexture(0, kTexDimNone, nullptr, nullptr);
        return;
    }
    env->SetTexture(texture->GetTextureID(), texture->GetDimension(), nullptr, nullptr);
    // For "white" this looks up "white_TexelSize". The texture is bound by now, so a name without
    // such a vector still shows its texture.
    const core::string texelName = core::string(name) + "_TexelSize";
    const Lumaquill::FastPropertyName texelProperty = Lumaquill::FastPropertyName::Make(texelName.c_str());
    if (!texelProperty.IsBuiltinVector())
        return;
    float* vector = Lumaquill::GetBuiltinVectorSlot(Lumaquill::FastPropertyName::BuiltinIndex(texelProperty.index));
    vector[0] = texture->GetTexelSizeX();
    vector[1] = texture->GetTexelSizeY();
    vector[2] = static_cast<float>(texture->GetGLWidth());
    vector[3] = static_cast<float>(texture->GetGLHeight());
}

// Paired by position with the shown array in InitializeBuiltinTextures. The static_assert there
// compares only the lengths, so a new or moved name needs the same change in that array. Both
// spellings of grey share one texture.
const char* const kBuiltinTexturePropertyNames[] = {
    "white",
    "black",
    "red",
    "gray",
    "grey",
    "grayscaleRamp",
    "greyscaleRamp",
    "bump",
    "lightmap",
    "zorva_Lightmap",
    "zorva_LightmapInd",
    "zorva_LightmapThird",
    "_DitherMaskLOD",
    "zorva_RandomRotation16",
};

template <class T> T* Resolve(int instanceID)
{
    return instanceID != 0 ? PPtr<T>(instanceID).Resolve() : nullptr;
}
} // namespace

Texture2D* CreateTexture2DFromCode(int awakeMode, MemLabelIdentifier label)
{
    return CreateTextureFromCode<Texture2D>(awakeMode, label);
}

// The function must write no more than GetBytesPerPixel(format) bytes, since the pointer advances
// by that step with no padding between rows. Only level 0 is filled here; with mipMap set,
// UpdateImageData makes the smaller levels from it.
Texture2D* BuildBuiltinTexture2D(int width, int height, int format, BuiltinPixelFunction pixelFunction, bool mipMap)
{
    Texture2D* texture = CreateTexture2DFromCode(kFromCodeAwakeMode, kMemTexture);
    texture->SetHideFlags(kBuiltinHideFlags);
    texture->InitTexture(width, height, format, mipMap ? kTexture2DMipMap : 0, 1, 0);
    texture->GetSettings().m_Aniso = 0;
    if (uint8_t* pixel = texture->GetRawImageData(0))
    {
        const int step = GetBytesPerPixel(format);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, pixel += step)
                pixelFunction(*texture, pixel, x, y, width, height);
    }
    if (mipMap)
        texture->UpdateImageData();
    else
        texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

void InitializeBuiltinTextures()
{
    if (s_BuiltinTexturesMade)
        return;
    s_BuiltinTexturesMade = true;
    // Restarting the generator gives the same rotation texture after every clean-up and new
    // initialisation.
    s_RotationGenerator = RotationGenerator();

    Texture2D* flatNormal = BuildBuiltinTexture2D(4, 4, kTexFormatRGBA32, &SolidRGBA<127, 127, 255, 127>, false);
    Texture2D* white = BuildBuiltinTexture2D(4, 4, kTexFormatRGBA32, &SolidRGBA<255, 255, 255, 255>, false);
    Texture2D* black = BuildBuiltinTexture2D(4, 4, kTexFormatRGBA32, &SolidRGBA<0, 0, 0, 0>, false);
    Texture2D* randomRotation = BuildBuiltinTexture2D(16, 16, kTexFormatRGBA32, &RandomRotation, false);
    Texture2D* red = BuildBuiltinTexture2D(4, 4, kTexFormatRGBA32, &SolidRGBA<255, 0, 0, 0>, true);
    Texture2D* grey = BuildBuiltinTexture2D(4, 4, kTexFormatRGBA32, &SolidRGBA<127, 127, 127, 127>, false);
    Texture2D* ramp = BuildBuiltinTexture2D(256, 2, kTexFormatRGBA32, &GreyscaleRamp, false);
    ramp->SetWrapMode(kTexWrapClamp);
    Texture2D* attenuation = BuildBuiltinTexture2D(64, 64, kTexFormatAlpha8, &RadialAttenuation, false);
    attenuation->SetWrapMode(kTexWrapClamp);
    // With 16-bit support the lookup has 65536 steps, otherwise 256. The pixel function has to
    // match the format, two bytes per texel against one.
    const bool sixteenBit = GetGraphicsCaps().supportsTextureFormat[kTexFormatLuminanceAlpha16];
    Texture2D* lookup = sixteenBit
                            ? BuildBuiltinTexture2D(1024, 1, kTexFormatLuminanceAlpha16, &AttenuationLookup16, false)
                            : BuildBuiltinTexture2D(1024, 1, kTexFormatAlpha8, &AttenuationLookup8, false);
    lookup->SetWrapMode(kTexWrapClamp);
    Texture2D* default2D = BuildBuiltinTexture2D(16, 16, kTexFormatRGBA32, &SolidRGBA<128, 128, 128, 128>, false);
    Texture3D* default3D = BuildDefault3DTexture();
    Cubemap* defaultCube = BuildDefaultCubemap();
    Texture3D* ditherMask = BuildDitherMask();

    // IDs are stored just for the textures that have a getter; the others are reached through the
    // tables filled below.
    s_WhiteTexture = white->GetInstanceID();
    s_BlackTexture = black->GetInstanceID();
    s_AttenuationTexture = attenuation->GetInstanceID();
    s_AttenuationLookupTexture = lookup->GetInstanceID();

    const bool volumes = GetGraphicsCaps().has3DTextures;
    // Indexed by texture dimension, so the order must follow the dimension enum. The 2D default
    // serves two entries, and the volume entry is 0 on devices without 3D textures.
    const TextureID defaults[kTexDimCount] = {0,
                                              0,
                                              default2D->GetTextureID(),
                                              volumes ? default3D->GetTextureID() : 0,
                                              defaultCube->GetTextureID(),
                                              default2D->GetTextureID()};
    for (int dimension = 0; dimension < kTexDimCount; ++dimension)
        Lumaquill::SetDefaultTextureIDForDimension(dimension, defaults[dimension]);

    // Must stay in the order of kBuiltinTexturePropertyNames. The lightmap names take black, and
    // the dither mask is null without volume support, which empties its slot.
    Texture* const shown[] = {white,
                              black,
                              red,
                              grey,
                              grey,
                              ramp,
                              ramp,
                              flatNormal,
                              black,
                              black,
                              black,
                              black,
                              volumes ? ditherMask : nullptr,
                              randomRotation};
    static_assert(std::size(shown) == std::size(kBuiltinTexturePropertyNames), "one texture per property name");
    for (size_t i = 0; i < std::size(shown); ++i)
        BindBuiltinTextureProperty(kBuiltinTexturePropertyNames[i], shown[i]);
}

// Does nothing unless an initialisation came first. No texture object is destroyed here; only the
// references to them are dropped.
void CleanupBuiltinTextures()
{
    if (!s_BuiltinTexturesMade)
        return;
    s_BuiltinTexturesMade = false;
    s_WhiteTexture = s_BlackTexture = s_AttenuationTexture = s_AttenuationLookupTexture = 0;
    for (int dimension = 0; dimension < kTexDimCount; ++dimension)
        Lumaquill::SetDefaultTextureIDForDimension(dimension, 0);
    // Straight through the table: the property-name registry may already be gone at this point.
    for (int index = 0; index < kShaderTexEnvCount; ++index)
        Lumaquill::GetBuiltinTexEnv(index)->SetTexture(0, kTexDimNone, nullptr, nullptr);
}

Texture2D* GetWhiteTexture()
{
    return Resolve<Texture2D>(s_WhiteTexture);
}

Texture2D* GetBlackTexture()
{
    return Resolve<Texture2D>(s_BlackTexture);
}

TextureID GetBlackTextureID()
{
    // The texture may no longer resolve, for instance after the clean-up; the device ID is then 0.
    const Texture2D* black = GetBlackTexture();
    return black != nullptr ? black->GetTextureID() : 0;
}

Texture2D* GetAttenuationLookupTexture()
{
    return Resolve<Texture2D>(s_AttenuationLookupTexture);
}

Texture2D* GetAttenuationTexture()
{
    return Resolve<Texture2D>(s_AttenuationTexture);
}
