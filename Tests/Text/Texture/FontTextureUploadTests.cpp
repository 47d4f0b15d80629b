// The dynamic font texture on the OpenGL ES 2.0 device over the GL recorder. Texts are requested while the
// player loop renders its frames (FrameCounter, raised at the end of each frame, marks the glyphs used). With
// cpuTextureUpdates off every glyph goes up as an Alpha8 sub-rectangle; with it on the texture's CPU copy is
// written and the whole texture goes up once per request that added glyphs. On a bad atlas the test writes it
// as a PNG beside the test.
#include "Runtime/Core/Utilities/UTF16String.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/TextureFormatServices.h"
#include "Runtime/Graphics/TextureFormatServicesInstall.h"
#include "Runtime/Serialize/FrameCounter.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/Serialize/ReportCapture.h"
#include "Tests/Text/FontTextureTestSupport.h"
#include "Tests/Text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using Calls = std::vector<std::string>;

std::string TexImage(int width, int height)
{
    // The internal format prints as its number (6406, GL_ALPHA).
    return "glTexImage2D(GL_TEXTURE_2D, 0, 6406, " + std::to_string(width) + ", " + std::to_string(height) +
           ", 0, GL_ALPHA, GL_UNSIGNED_BYTE, ptr)";
}

std::string TexSubImage(int x, int y, int width, int height)
{
    return "glTexSubImage2D(GL_TEXTURE_2D, 0, " + std::to_string(x) + ", " + std::to_string(y) + ", " +
           std::to_string(width) + ", " + std::to_string(height) + ", GL_ALPHA, GL_UNSIGNED_BYTE, ptr)";
}

// The texts each frame requests while it renders.
const char* const* g_FrameTexts = nullptr;
int g_FrameIndex = 0;
Font* g_FrameFont = nullptr;
Calls* g_FrameUploads = nullptr;
GLRecorder* g_FrameRecorder = nullptr;

class FontTextureUploadTest : public FontTest, public ::testing::WithParamInterface<bool>
{
  protected:
    void SetUp() override
    {
        FontTest::SetUp();
        FillTextureFormatServices(GetTextureFormatServices());
        m_SavedCaps = GetGraphicsCaps();
        m_SavedServices = GetPlayerServices();
        ResetGlesGlobalState();
        m_Recorder->SetString(GL_RENDERER, "Mali-400");
        m_Recorder->SetInteger(GL_MAX_VERTEX_ATTRIBS, 8);
        m_Recorder->SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 8);
        m_Recorder->SetInteger(GL_MAX_TEXTURE_SIZE, 4096);
        m_Recorder->SetInteger(GL_MAX_RENDERBUFFER_SIZE, 4096);
        {
            ScopedConsoleCapture quiet;
            m_Device = CreateGLES20Device();
        }
        SetGfxDevice(m_Device);
        // The capability no OpenGL ES device sets on its own: scripted for the CPU-update path.
        GetGraphicsCaps().cpuTextureUpdates = GetParam();
        m_Recorder->ClearCalls();
        FrameCounter::Reset(100);

        GetPlayerServices() = PlayerServices();
        GetPlayerServices().incrementFontFrame = &FrameCounter::Increment;
        GetPlayerServices().renderOnscreenCameras = []
        {
            const UTF16String text(g_FrameTexts[g_FrameIndex]);
            g_FrameRecorder->ClearCalls();
            EXPECT_TRUE(g_FrameFont->RequestCharacters(text.text, text.length, 0, 0, {}));
            *g_FrameUploads = g_FrameRecorder->GetCallsStartingWith({"glTexImage2D(", "glTexSubImage2D("});
        };
        ResetPlayerLoopState();
    }

    void TearDown() override
    {
        DestroyLiveObjects();
        SetGfxDevice(nullptr);
        delete m_Device;
        m_Device = nullptr;
        GetGraphicsCaps() = m_SavedCaps;
        GetPlayerServices() = m_SavedServices;
        ResetPlayerLoopState();
        FrameCounter::Reset();
        FontTest::TearDown();
    }

    Calls TakeUploads()
    {
        Calls calls = m_Recorder->GetCallsStartingWith({"glTexImage2D(", "glTexSubImage2D("});
        m_Recorder->ClearCalls();
        return calls;
    }

    // The atlas as the test sees it: the CPU copy when there is one, else the glyph cells drawn in grey.
    void WriteAtlas(Font& font, const std::string& name)
    {
        const FontTexturePackerState& packer = font.GetPackerState();
        RGBAImage image;
        image.width = packer.textureWidth;
        image.height = packer.textureHeight;
        image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
        const uint8_t* cpu = font.GetTexture2D()->GetRawImageData(0);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                // RGBAImage rows run bottom first.
                uint8_t* out = &image.pixels[(static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4];
                out[0] = out[1] = out[2] = cpu != nullptr ? cpu[static_cast<size_t>(y) * image.width + x] : 0;
                out[3] = 255;
            }
        for (const CharacterInfo& glyph : font.GetCharacterRects())
        {
            const GlyphCell cell = CellOf(glyph, image.width, image.height);
            for (int y = std::max(cell.y, 0); y < std::min(cell.y + cell.height, image.height); ++y)
                for (int x = std::max(cell.x, 0); x < std::min(cell.x + cell.width, image.width); ++x)
                    image.pixels[(static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4] = 200;
        }
        WritePNG(name + ".png", image);
    }

    ScopedGLRecorder m_Recorder;
    GfxDevice* m_Device = nullptr;
    GfxCapabilities m_SavedCaps;
    PlayerServices m_SavedServices;
};

TEST_P(FontTextureUploadTest, TextsAcrossPlayerLoopFramesBuildTheAtlasWithThePrescribedUploads)
{
    const bool cpuUpdates = GetParam();
    Font* font = MakeDynamicFont(kDejaVuSans);
    Texture2D* texture = Make<Texture2D>(kMemTexture);
    font->SetTexture(PPtr<Texture>(texture->GetInstanceID()));
    m_Recorder->ClearCalls();
    ASSERT_TRUE(font->ResetCachedTexture());

    // The reset: the texture made (its fresh contents go up whole), then cleared.
    if (cpuUpdates)
        EXPECT_EQ(TakeUploads(), (Calls{TexImage(256, 256), TexImage(256, 256)}));
    else
        EXPECT_EQ(TakeUploads(), (Calls{TexImage(256, 256), TexSubImage(0, 0, 256, 256)}));
    EXPECT_EQ(texture->IsReadable(), cpuUpdates);
    EXPECT_EQ(texture->HasImageData(), cpuUpdates);

    const char* const texts[] = {"Hello", "Hello world", "Zorva", "Hello"};
    g_FrameTexts = texts;
    g_FrameFont = font;
    g_FrameRecorder = &*m_Recorder;
    Calls frameUploads;
    g_FrameUploads = &frameUploads;
    for (g_FrameIndex = 0; g_FrameIndex < 4; ++g_FrameIndex)
    {
        SCOPED_TRACE(texts[g_FrameIndex]);
        const uint32_t frame = FrameCounter::Get();
        const size_t glyphsBefore = font->GetCharacterRects().size();
        ASSERT_TRUE(PlayerLoop());
        EXPECT_EQ(FrameCounter::Get(), frame + 1); // raised at the end of the frame

        Calls expected;
        bool added = false;
        for (size_t i = glyphsBefore; i < font->GetCharacterRects().size(); ++i)
        {
            const CharacterInfo& glyph = font->GetCharacterRects()[i];
            EXPECT_EQ(glyph.lastUsedFrame, static_cast<int32_t>(frame));
            added = true;
            const GlyphCell cell = CellOf(glyph, 256, 256);
            if (!cpuUpdates && cell.width > 0 && cell.height > 0)
                expected.push_back(TexSubImage(cell.x, cell.y, cell.width, cell.height));
        }
        if (cpuUpdates && added)
            expected.push_back(TexImage(256, 256));
        EXPECT_EQ(frameUploads, expected);
    }
    // "Hello" again adds nothing; the texts have 11 distinct characters, the space among them.
    EXPECT_EQ(font->GetCharacterRects().size(), 11u);
    const ::testing::AssertionResult atlas = CellsInsideAndApart(*font);
    if (!atlas)
        WriteAtlas(*font, cpuUpdates ? "font_atlas_cpu" : "font_atlas_device");
    EXPECT_TRUE(atlas) << "atlas written as font_atlas_*.png";

    // The glyph pixels of the CPU copy are FreeType's coverage.
    if (cpuUpdates)
    {
        CharacterInfo info;
        ASSERT_TRUE(font->GetCharacterInfo('H', 0, 0, info));
        const GlyphCell cell = CellOf(info, 256, 256);
        const uint8_t* pixels = texture->GetRawImageData(0);
        int covered = 0;
        for (int y = cell.y; y < cell.y + cell.height; ++y)
            for (int x = cell.x; x < cell.x + cell.width; ++x)
                covered += pixels[static_cast<size_t>(y) * 256 + x] != 0 ? 1 : 0;
        EXPECT_GT(covered, cell.width * cell.height / 4);
    }
}

TEST_P(FontTextureUploadTest, AScriptedDeviceLimitStopsTheGrowth)
{
    Font* font = MakeDynamicFont(kDejaVuSans);
    Texture2D* texture = Make<Texture2D>(kMemTexture);
    font->SetTexture(PPtr<Texture>(texture->GetInstanceID()));
    GetGraphicsCaps().maxTextureSize = 256;
    ASSERT_TRUE(font->ResetCachedTexture());
    const UTF16String text("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    ReportCapture reports;
    EXPECT_FALSE(font->RequestCharacters(text.text, text.length, 64, 0, {}));
    EXPECT_EQ(reports.CountOf("Failed to generate dynamic font texture, because all the needed characters do not fit "
                              "onto a single texture. Try using less text or a smaller font size."),
              1u);
    // Nothing was ever uploaded outside the 256 x 256 texture.
    for (const std::string& call : m_Recorder->GetCallsStartingWith({"glTexImage2D("}))
        EXPECT_EQ(call, TexImage(256, 256));
}

TEST_P(FontTextureUploadTest, NoGlyphUploadLeavesTheTexture)
{
    // A negative padding (a stored value) puts the bitmaps before their cells, so glyphs at the top and left
    // edges of the texture start outside it, and a negative spacing packs cells smaller than the bitmaps: what
    // goes up is clipped to the texture.
    Font* font = MakeDynamicFont(kDejaVuSans);
    font->SetFontSize(64);
    font->SetCharacterSpacing(-8);
    font->SetCharacterPadding(-2);
    Texture2D* texture = Make<Texture2D>(kMemTexture);
    font->SetTexture(PPtr<Texture>(texture->GetInstanceID()));
    GetGraphicsCaps().maxTextureSize = 256;
    ASSERT_TRUE(font->ResetCachedTexture());
    m_Recorder->ClearCalls();
    const UTF16String text("WMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWM");
    ReportCapture quiet;
    font->RequestCharacters(text.text, text.length, 64, 0, {});
    font->RequestCharacters(text.text, text.length, 64, 1, {});
    int subUploads = 0;
    for (const std::string& call : m_Recorder->GetCallsStartingWith({"glTexSubImage2D("}))
    {
        int level = 0, x = 0, y = 0, width = 0, height = 0;
        ASSERT_EQ(std::sscanf(call.c_str(), "glTexSubImage2D(GL_TEXTURE_2D, %d, %d, %d, %d, %d", &level, &x, &y, &width,
                              &height),
                  5)
            << call;
        EXPECT_GE(x, 0) << call;
        EXPECT_GE(y, 0) << call;
        EXPECT_LE(x + width, 256) << call;
        EXPECT_LE(y + height, 256) << call;
        ++subUploads;
    }
    EXPECT_EQ(subUploads > 0, !GetParam());
}

INSTANTIATE_TEST_SUITE_P(CpuTextureUpdates, FontTextureUploadTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });
} // namespace
