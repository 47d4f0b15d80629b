// The built-in textures after a real start from the content builder's Data folder (script host, both engine
// halves): the render settings' post-initialise step made each of them once, in order, with the size,
// format, sampler settings and pixels this test computes for itself; the built-in texture properties show
// them, their "_TexelSize" vectors describe them and the per-dimension defaults name them, with and without
// volume textures and 16-bit lookups on the device.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/LightAttenuation.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/PlayerDataFolderTest.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestBundleFolders.h"
#include "Tests/Support/TestDataFolder.h"
#include "Tools/ContentBuilder/ContentBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Lumaquill::FastPropertyName;

// What every built-in texture must be, in the order they are made.
struct BuiltinExpectation
{
    // Used only in failure messages; the texture itself is matched by its position in the list.
    const char* name;
    // Decides how the pixels are read: volume textures go through Texture3D, everything else,
    // cubemaps included, through Texture2D.
    int classID;
    int width, height, depth;
    int format;
    bool mipMap;
    int wrap;
    int filter;
};

// The test's own pixel functions: the bytes of texel (x, y, z) of a built-in.
using ExpectedTexel = std::function<std::vector<uint8_t>(int x, int y, int z)>;

std::vector<uint8_t> Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return {r, g, b, a};
}

// The random-rotation texels: xorshift-128 from (0, 1, 0x6C078966, 0x714ACB3F), one step per texel.
std::vector<std::vector<uint8_t>> RandomRotationTexels()
{
    uint32_t x = 0, y = 1, z = 0x6C078966u, w = 0x714ACB3Fu;
    std::vector<std::vector<uint8_t>> texels;
    for (int i = 0; i < 256; ++i)
    {
        // Mixes the oldest word before the state moves along by one; the last word is then
        // replaced using its own old value. The order matters, since a changed step would alter
        // every later texel.
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        // The low 23 bits are scaled by a float just above 2^-23 to a fraction of a turn, then by
        // two pi. For example 0x400000 gives about 0.5, which is half a turn; its cosine is -1 and
        // c becomes 0.
        const float angle = static_cast<float>(w & 0x7FFFFF) * std::bit_cast<float>(0x34000001u) * 6.2831855f;
        // Clamps to 0..1, scales to 0..255 and rounds to the nearest, so 0.5 becomes 128.
        auto toByte = [](float v) { return static_cast<uint8_t>(std::min(1.0f, std::max(0.0f, v)) * 255.0f + 0.5f); };
        const uint8_t c = toByte(std::cos(angle) * 0.5f + 0.5f);
        // The four bytes are a 2x2 rotation matrix (cosine, minus sine, sine, cosine) moved from
        // -1..1 to 0..1. The first and last byte are therefore equal, which is checked again by
        // hand below.
        texels.push_back({c, toByte(-std::sin(angle) * 0.5f + 0.5f), toByte(std::sin(angle) * 0.5f + 0.5f), c});
    }
    return texels;
}

// The curve is 1 / (1 + 25t) up to 0.64, and from there it is also faded linearly to reach 0 at t
// = 1. At t = 0.82 the fade is about 0.5 and the base about 0.047, which gives about 0.023.
float Attenuation(float t)
{
    if (t < 0.64000005f)
        return 1.0f / (1.0f + 25.0f * t);
    if (t > 1.0f)
        return 0.0f;
    // The fade factor is 1 at t = 0.64 and 0 at t = 1, so the curve has no jump at either end of
    // this stretch.
    return (1.0f / (1.0f + 25.0f * t)) * ((t - 0.64000005f) / -0.35999995f + 1.0f);
}

class BuiltinTexturesStartupTest : public PlayerDataFolderTest
{
  protected:
    void TearDown() override
    {
        // The player is shut down only if Start got all the way through, and while the recording
        // device is still installed.
        if (m_Started)
        {
            EXPECT_TRUE(ShutdownPlayer(true, true));
        }
        GetPlayerShellServices() = PlayerShellServices();
        // The global device pointer refers to a member of this fixture, so it is cleared before
        // the fixture is destroyed.
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        RemoveDataFolder();
    }

    // The shell's start over a fresh Data folder, with a device whose capabilities say volumes and sixteen.
    void Start(bool volumes, bool sixteenBitLookup)
    {
        MakeDataFolder("zorva-builtin-textures");
        // A fatal failure inside the helper returns only from the helper, so it has to be checked
        // here before the folder is used.
        if (HasFatalFailure())
            return;
        const std::string& data = m_Data;
        RegisterZorvaEngineScriptModule();
        InstallScriptInterfaceInternalCalls();
        ASSERT_TRUE(StartScriptHostOn(data + "/Managed"));

        // Saved before the first change, so that TearDown can put the global capabilities back for
        // later tests.
        m_SavedCaps = GetGraphicsCaps();
        // The capabilities and the device must be in place before the engine starts, because the
        // built-in textures are made during the start and depend on them.
        GetGraphicsCaps().has3DTextures = volumes;
        GetGraphicsCaps().supportsTextureFormat[kTexFormatLuminanceAlpha16] = sixteenBitLookup;
        GetGraphicsCaps().npotSupport = 2;
        SetGfxDevice(&m_Device);
        ASSERT_TRUE(PlayerInitEngineNoGraphics(data.c_str(), m_Bundle.c_str()));
        ASSERT_TRUE(PlayerInitEngineGraphics());
        // Reached only when every assertion above has passed, so the flag tells both the test body
        // and TearDown that the player is running.
        m_Started = true;
    }

    static std::vector<Texture*> BuiltinTexturesInCreationOrder()
    {
        core::vector<Object*> objects;
        // Asking for the base class brings in 2D, cube and volume textures alike; the hide flags
        // of 13 then separate the built-ins from any other texture.
        Object::FindObjectsOfClass(Texture::kClassID, &objects, true);
        std::vector<Texture*> builtins;
        for (Object* object : objects)
            if (object->GetHideFlags() == 13)
                builtins.push_back(static_cast<Texture*>(object));
        // Objects made in memory get ever lower instance IDs: the last made comes first in ascending order.
        std::reverse(builtins.begin(), builtins.end());
        return builtins;
    }

    static TextureID BuiltinPropertyTexture(const char* name)
    {
        const FastPropertyName property = FastPropertyName::Make(name);
        // A non-fatal check, because a fatal one cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(property.IsBuiltinTexture()) << name;
        return Lumaquill::GetBuiltinTexEnv(FastPropertyName::BuiltinIndex(property.index))->GetTextureID();
    }

    static const float* TexelSizeVector(const char* name)
    {
        const FastPropertyName property = FastPropertyName::Make((std::string(name) + "_TexelSize").c_str());
        EXPECT_TRUE(property.IsBuiltinVector()) << name;
        // Points at four floats, which are checked below as 1/width, 1/height, width and height.
        return Lumaquill::GetBuiltinVectorSlot(FastPropertyName::BuiltinIndex(property.index));
    }

    void CheckEverything(bool volumes, bool sixteenBitLookup);

    RecordingGfxDevice m_Device;
    GfxCapabilities m_SavedCaps;
    bool m_Started = false;
};

// The found textures, the expectation rows and the pixel functions are matched by index alone. A
// new built-in therefore needs an entry at the same position in both tables, and the fixed indices
// further down must be moved to suit.
void BuiltinTexturesStartupTest::CheckEverything(bool volumes, bool sixteenBitLookup)
{
    // Only the attenuation lookup depends on this capability; without 16-bit support it is made
    // with a single byte per texel.
    const int lookupFormat = sixteenBitLookup ? kTexFormatLuminanceAlpha16 : kTexFormatAlpha8;
    const BuiltinExpectation kExpected[] = {
        {"flat normal", 28, 4, 4, 1, kTexFormatRGBA32, false, kTexWrapRepeat, kTexFilterBilinear},
        {"white", 28, 4, 4, 1, kTexFormatRGBA32, false, kTexWrapRepeat, kTexFilterBilinear},
        {"black", 28, 4, 4, 1, kTexFormatRGBA32, false, kTexWrapRepeat, kTexFilterBilinear},
        {"random rotation", 28, 16, 16, 1, kTexFormatRGBA32, false, kTexWrapRepeat, kTexFilterBilinear},
        {"red", 28, 4, 4, 1, kTexFormatRGBA32, true, kTexWrapRepeat, kTexFilterBilinear},
        {"grey", 28, 4, 4, 1, kTexFormatRGBA32, false, kTexWrapRepeat, kTexFilterBilinear},
        {"greyscale ramp", 28, 256, 2, 1, kTexFormatRGBA32, false, kTexWrapClamp, kTexFilterBilinear},
        {"attenuation", 28, 64, 64, 1, kTexFormatAlpha8, false, kTexWrapClamp, kTexFilterBilinear},
        {"attenuation lookup", 28, 1024, 1, 1, lookupFormat, false, kTexWrapClamp, kTexFilterBilinear},
        {"default 2D", 28, 16, 16, 1, kTexFormatRGBA32, false, kTexWrapRepeat, kTexFilterBilinear},
        {"default 3D", 117, 1, 1, 1, kTexFormatRGBA32, false, kTexWrapRepeat, kTexFilterBilinear},
        {"default cube", 89, 1, 1, 1, kTexFormatRGBA32, false, kTexWrapClamp, kTexFilterBilinear},
        {"dither mask", 117, 4, 4, 16, kTexFormatAlpha8, false, kTexWrapRepeat, kTexFilterNearest},
    };
    // Declared before the pixel functions, because one of them holds a reference to it.
    const std::vector<std::vector<uint8_t>> rotation = RandomRotationTexels();
    const ExpectedTexel kTexels[] = {
        [](int, int, int) { return Solid(127, 127, 255, 127); },
        [](int, int, int) { return Solid(255, 255, 255, 255); },
        [](int, int, int) { return Solid(0, 0, 0, 0); },
        [&rotation](int x, int y, int) { return rotation[static_cast<size_t>(y * 16 + x)]; },
        [](int, int, int) { return Solid(255, 0, 0, 0); },
        [](int, int, int) { return Solid(127, 127, 127, 127); },
        [](int x, int, int) { return std::vector<uint8_t>(4, static_cast<uint8_t>(x)); },
        [](int x, int y, int)
        {
            // Distances are measured from texel 32, not from the middle of the image, so the
            // falloff is not symmetric. On row 32, texel 0 has dx = -1 and gives 0, while texel 63
            // has dx = 31/32 and gives 16.
            const float dx = (x - 32) / 32.0f, dy = (y - 32) / 32.0f;
            return std::vector<uint8_t>{
                static_cast<uint8_t>(std::floor((1.0f - std::min(1.0f, dx * dx + dy * dy)) * 255.0f + 0.5f))};
        },
        [sixteenBitLookup](int x, int, int)
        {
            // Dividing by 1024 and not 1023 means that the last texel stops just short of t = 1.
            // Its value is about 0.0001, which rounds to 7 in 16 bits and to 0 in 8 bits.
            const float a = Attenuation(x / 1024.0f);
            if (!sixteenBitLookup)
                return std::vector<uint8_t>{static_cast<uint8_t>(std::floor(a * 255.0f + 0.5f))};
            const uint16_t v = static_cast<uint16_t>(std::floor(a * 65535.0f + 0.5f));
            // The low byte is stored first.
            return std::vector<uint8_t>{static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)};
        },
        [](int, int, int) { return Solid(128, 128, 128, 128); },
        [](int, int, int) { return Solid(128, 128, 128, 128); },
        [](int, int, int) { return Solid(128, 128, 128, 128); },
        [](int x, int y, int z)
        {
            static const int kThresholds[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
            // The table holds each of 0 to 7 once and 9 eight times. Slice 7 sets the seven
            // thresholds below 7; slice 8 sets the one that is 7 and the eight 9s, nine in all.
            // From slice 8 on, each slice is the exact complement of slice 15 - z.
            const int t = kThresholds[y * 4 + x];
            const bool set = z < 8 ? t < z : t >= 15 - z;
            return std::vector<uint8_t>{static_cast<uint8_t>(set ? 255 : 0)};
        },
    };

    const std::vector<Texture*> builtins = BuiltinTexturesInCreationOrder();
    // Fatal, because the loop and the fixed indices below would otherwise run past the end of the
    // list.
    ASSERT_EQ(builtins.size(), std::size(kExpected));
    for (size_t i = 0; i < builtins.size(); ++i)
    {
        const BuiltinExpectation& want = kExpected[i];
        Texture* texture = builtins[i];
        // Fatal, because the casts below rely on the class being right.
        ASSERT_EQ(texture->GetClassID(), want.classID) << want.name;
        EXPECT_EQ(texture->GetDataWidth(), want.width) << want.name;
        EXPECT_EQ(texture->GetDataHeight(), want.height) << want.name;
        EXPECT_EQ(texture->HasMipMap(), want.mipMap) << want.name;
        EXPECT_EQ(texture->GetWrapMode(), want.wrap) << want.name;
        EXPECT_EQ(texture->GetFilterMode(), want.filter) << want.name;
        // The 2D textures and the dither mask, the only row with depth 16, have 0; the default
        // volume and the default cube have 1.
        EXPECT_EQ(texture->GetSettings().m_Aniso, want.classID == 28 || want.depth == 16 ? 0 : 1) << want.name;
        const uint8_t* data = nullptr;
        int depth = 1;
        int faces = 1;
        int format = 0;
        if (want.classID == Texture3D::kClassID)
        {
            Texture3D* volume = static_cast<Texture3D*>(texture);
            depth = volume->GetDepth();
            format = volume->GetTextureFormat();
            data = volume->GetImageData();
        }
        else
        {
            // A cubemap takes this branch too: its depth stays 1 and its image count gives the six
            // faces.
            Texture2D* flat = static_cast<Texture2D*>(texture);
            faces = flat->GetImageCount();
            format = flat->GetTextureFormat();
            data = flat->GetRawImageData(0);
        }
        EXPECT_EQ(depth, want.depth) << want.name;
        EXPECT_EQ(faces, want.classID == Cubemap::kClassID ? 6 : 1) << want.name;
        // Format and data are fatal checks, since the walk below takes its step from the format
        // and reads through the pointer.
        ASSERT_EQ(format, want.format) << want.name;
        ASSERT_NE(data, nullptr) << want.name;
        const int bytes = GetBytesPerPixel(format);
        for (int face = 0; face < faces; ++face)
        {
            // A cubemap supplies a new pointer for each face. A volume has one block, through
            // which the pointer runs on from slice to slice.
            const uint8_t* texel =
                want.classID == Cubemap::kClassID ? static_cast<Texture2D*>(texture)->GetRawImageData(face) : data;
            for (int z = 0; z < want.depth; ++z)
                for (int y = 0; y < want.height; ++y)
                    for (int x = 0; x < want.width; ++x, texel += bytes)
                    {
                        // Texels are expected tightly packed, with x changing fastest, then y,
                        // then z.
                        const std::vector<uint8_t> expected = kTexels[i](x, y, z);
                        ASSERT_EQ(std::vector<uint8_t>(texel, texel + bytes), expected)
                            << want.name << " texel " << x << "," << y << "," << z << " face " << face;
                    }
        }
    }

    // A few values by hand.
    const Texture2D* rotationTexture = static_cast<const Texture2D*>(builtins[3]);
    for (int i = 0; i < 256; ++i)
    {
        ASSERT_EQ(rotationTexture->GetRawImageData(0)[i * 4], rotationTexture->GetRawImageData(0)[i * 4 + 3]) << i;
    }
    const uint8_t* ramp = static_cast<const Texture2D*>(builtins[6])->GetRawImageData(0);
    // Skips one row of 256 texels to reach texel 200 of the second row, where all four bytes must
    // be 200.
    EXPECT_EQ(std::vector<uint8_t>(ramp + (256 + 200) * 4, ramp + (256 + 200) * 4 + 4), std::vector<uint8_t>(4, 200));
    const uint8_t* falloff = static_cast<const Texture2D*>(builtins[7])->GetRawImageData(0);
    // Texel (32, 32) is the centre at full strength. The two corners checked next lie further out
    // than the radius and are clamped to 0.
    EXPECT_EQ(falloff[32 * 64 + 32], 255);
    EXPECT_EQ(falloff[0], 0);
    EXPECT_EQ(falloff[63], 0);
    const uint8_t* lookup = static_cast<const Texture2D*>(builtins[8])->GetRawImageData(0);
    if (sixteenBitLookup)
    {
        // Texel 0 has t = 0 and full value. Bytes 2046 and 2047 are the last of the 1024 two-byte
        // texels.
        EXPECT_EQ(lookup[0] | (lookup[1] << 8), 65535);
        EXPECT_LT(lookup[2046] | (lookup[2047] << 8), 200);
    }
    else
    {
        EXPECT_EQ(lookup[0], 255);
        EXPECT_LE(lookup[1023], 1);
    }
    Texture3D* dither = static_cast<Texture3D*>(builtins[12]);
    // Counts of set texels for the slices listed next. A slice is 4 x 4 texels of one byte, hence
    // the step of 16.
    const int setPerSlice[] = {0, 7, 9, 16};
    const int slices[] = {0, 7, 8, 15};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(
            std::count(dither->GetImageData() + slices[k] * 16, dither->GetImageData() + slices[k] * 16 + 16, 255),
            setPerSlice[k])
            << "slice " << slices[k];
    }

    // The getters, the per-dimension defaults and the properties.
    Texture* const white = builtins[1];
    Texture* const black = builtins[2];
    EXPECT_EQ(GetWhiteTexture(), white);
    EXPECT_EQ(GetBlackTexture(), black);
    EXPECT_EQ(GetBlackTextureID(), black->GetTextureID());
    EXPECT_NE(GetBlackTextureID(), 0);
    EXPECT_EQ(GetAttenuationTexture(), builtins[7]);
    EXPECT_EQ(GetAttenuationLookupTexture(), builtins[8]);
    // Dimensions 0 and 1 have no default, and 5 shares the 2D one. Without volume support the 3D
    // entry is 0, although the texture object itself still exists and was checked above.
    const TextureID defaults[6] = {0,
                                   0,
                                   builtins[9]->GetTextureID(),
                                   volumes ? builtins[10]->GetTextureID() : 0,
                                   builtins[11]->GetTextureID(),
                                   builtins[9]->GetTextureID()};
    for (int dimension = 0; dimension < 6; ++dimension)
    {
        EXPECT_EQ(Lumaquill::GetDefaultTextureIDForDimension(dimension), defaults[dimension]) << dimension;
    }
    struct Shown
    {
        const char* name;
        Texture* texture;
    };
    // Several names share one texture, such as both spellings of grey and all the lightmap names,
    // which show black. A null entry means that the property must report texture ID 0.
    const Shown shown[] = {
        {"white", white},
        {"black", black},
        {"red", builtins[4]},
        {"gray", builtins[5]},
        {"grey", builtins[5]},
        {"grayscaleRamp", builtins[6]},
        {"greyscaleRamp", builtins[6]},
        {"bump", builtins[0]},
        {"lightmap", black},
        {"zorva_Lightmap", black},
        {"zorva_LightmapInd", black},
        {"zorva_LightmapThird", black},
        {"_DitherMaskLOD", volumes ? builtins[12] : nullptr},
        {"zorva_RandomRotation16", builtins[3]},
    };
    for (const Shown& s : shown)
    {
        EXPECT_EQ(BuiltinPropertyTexture(s.name), s.texture != nullptr ? s.texture->GetTextureID() : 0) << s.name;
        if (s.texture == nullptr)
            continue;
        const float* texel = TexelSizeVector(s.name);
        // Compared with the GL size, not the data size. For a 16 x 16 texture the vector is
        // 0.0625, 0.0625, 16, 16.
        EXPECT_FLOAT_EQ(texel[0], 1.0f / s.texture->GetGLWidth()) << s.name;
        EXPECT_FLOAT_EQ(texel[1], 1.0f / s.texture->GetGLHeight()) << s.name;
        EXPECT_FLOAT_EQ(texel[2], static_cast<float>(s.texture->GetGLWidth())) << s.name;
        EXPECT_FLOAT_EQ(texel[3], static_cast<float>(s.texture->GetGLHeight())) << s.name;
    }

    // Made once: a second call adds nothing.
    InitializeBuiltinTextures();
    EXPECT_EQ(BuiltinTexturesInCreationOrder().size(), std::size(kExpected));
}

TEST_F(BuiltinTexturesStartupTest, WithVolumeTexturesAndSixteenBitLookups)
{
    Start(true, true);
    // A failed assertion inside Start returns only from Start, so the test body must stop itself
    // here.
    ASSERT_TRUE(m_Started);
    CheckEverything(true, true);
}

TEST_F(BuiltinTexturesStartupTest, WithoutVolumeTexturesOrSixteenBitLookups)
{
    Start(false, false);
    ASSERT_TRUE(m_Started);
    // Still expects all thirteen textures; only the lookup format, the 3D default and the dither
    // mask property differ from the other run.
    CheckEverything(false, false);
}
} // namespace
