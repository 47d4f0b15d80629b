// The text script API called by a behaviour in the player loop: the system copy buffer, fonts over the
// DejaVu fixture (glyph requests and records, the texture-rebuilt handler, the character table, names and
// material), and the text generator.

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/TextAPI.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextGenerator.h"
#include "Tests/ScriptInterface/PlayerLoop/ScriptAPIPlayerTest.h"
#include "Tests/Support/RaisedScriptException.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
using namespace scriptapitest;
namespace api = ZorvaEngine;

// Runs the text script API inside real player frames: a test makes a font, hands a body to
// InUpdate, and the probe behaviour runs that body during the frame InUpdate steps. Results on the
// script side are compared with the engine object behind the same wrapper, which EngineFont
// reaches, or with a second run of the engine's own generator. The bodies finish before InUpdate
// returns, so they may capture locals by reference. Within this namespace api:: names the script
// classes, and a leading :: names the engine classes that share their names.
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// 62 different characters, so one request puts 62 glyphs of a single size into the texture. The
// rebuild test relies on this amount fitting once at size 28 but not together with a second set at
// size 36.
const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Shared by all handlers because CountHandlerCall is a plain function with no state of its own. It
// outlives a test, so a test that counts calls has to set it to 0 first.
int g_HandlerCalls = 0;
void CountHandlerCall(scripthost::ManagedObject*)
{
    ++g_HandlerCalls;
}

// Adds font helpers to the player fixture. The player has to be running before either helper is
// used, which SetUp guarantees for a test body.
class TextScriptAPITest : public ScriptAPIPlayerTest
{
  protected:
    // A dynamic engine font over the DejaVu fixture with its own texture, and its script object.
    api::Font* MakeDynamicFont(int fontSize = 16)
    {
        // Builds the engine object by hand, in the order a loaded font would need: defaults first,
        // then the settings and font data, then the texture, and only then AwakeAfterLoad, which
        // has to find all of them in place.
        auto* font = static_cast<::Font*>(Object::Produce(::Font::kClassID, 0, kMemFont, kCreateObjectDefault));
        font->Reset();
        font->SetConvertCase(kDynamicFont);
        font->SetFontSize(fontSize);
        // Binary mode and stream-buffer iterators copy the font file byte for byte; formatted
        // reading would drop the bytes that look like white space.
        std::ifstream in(kDejaVuSans, std::ios::binary);
        font->GetFontData().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        font->GetFontNames().push_back("DejaVu Sans");
        auto* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        texture->Reset();
        // The font refers to its texture by instance ID through a PPtr, not by address, so the
        // texture must already have been produced.
        font->SetTexture(PPtr<Texture>(texture->GetInstanceID()));
        font->AwakeAfterLoad(1);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns a pointer.
        EXPECT_TRUE(font->ResetCachedTexture());
        // The cast gives null if the wrapper is not a script Font, so each caller asserts the
        // result before using it.
        return dynamic_cast<api::Font*>(GetOrCreateScriptingObject(font));
    }

    // Reads the engine object straight from the wrapper's cached pointer without a check, so the
    // font must be non-null and still have its engine object.
    static ::Font& EngineFont(api::Font* font) { return *static_cast<::Font*>(font->m_CachedPtr); }
};

TEST_F(TextScriptAPITest, TheCopyBufferReadsEmptyBeforeAnySetAndTheTextAfterOne)
{
    InUpdate(
        []
        {
            EXPECT_EQ("", scripthost::StringToUtf8(api::GUIUtility::get_systemCopyBuffer()));
            // The text holds two characters that take two bytes each in UTF-8, so a conversion
            // that treats bytes as characters would not give the same string back.
            api::GUIUtility::set_systemCopyBuffer(S("gr\xC3\xBC\xC3\x9F dich"));
            EXPECT_EQ("gr\xC3\xBC\xC3\x9F dich", scripthost::StringToUtf8(api::GUIUtility::get_systemCopyBuffer()));
            // Setting null replaces the earlier text: the next read must be empty, not the old
            // string.
            api::GUIUtility::set_systemCopyBuffer(nullptr);
            EXPECT_EQ("", scripthost::StringToUtf8(api::GUIUtility::get_systemCopyBuffer()));
        });
}

TEST_F(TextScriptAPITest, RequestedGlyphsFillTheRecordFromTheFontTexture)
{
    api::Font* font = MakeDynamicFont();
    ASSERT_NE(font, nullptr);
    InUpdate(
        [&]
        {
            EXPECT_TRUE(font->get_dynamic());
            // Size 20 and style 1 differ from the font's own size of 16 and the plain style.
            // Glyphs are kept per character, size and style, so the lookups below have to pass the
            // same pair.
            font->RequestCharactersInTexture(S("Hi"), 20, 1);
            api::CharacterInfo info{};
            ASSERT_TRUE(font->GetCharacterInfo(u'H', &info, 20, 1));
            CharacterInfo expected;
            // The engine's record is the reference. Nothing here hard-codes glyph metrics, which
            // depend on the font file and the rasteriser.
            ASSERT_TRUE(EngineFont(font).GetCharacterInfo('H', 20, 1, expected));
            EXPECT_EQ(info.index, 'H');
            EXPECT_EQ(info.size, 20);
            EXPECT_EQ(info.style, 1);
            EXPECT_EQ(info.uv.get_x(), expected.uv.x);
            EXPECT_EQ(info.uv.get_y(), expected.uv.y);
            EXPECT_EQ(info.uv.get_width(), expected.uv.width);
            EXPECT_EQ(info.uv.get_height(), expected.uv.height);
            EXPECT_EQ(info.vert.get_x(), expected.vert.x);
            EXPECT_EQ(info.vert.get_height(), expected.vert.height);
            EXPECT_EQ(info.width, expected.width);
            // Two empty records would also be equal, so this makes sure that a real glyph was
            // measured.
            EXPECT_GT(info.width, 0.0f);
            // The script record keeps flipped as a number and the engine record as a bool, hence
            // the comparison with 0.
            EXPECT_EQ(info.flipped != 0, expected.flipped);

            // Not requested at this size: false, and the record stays as it was.
            api::CharacterInfo untouched = info;
            EXPECT_FALSE(font->GetCharacterInfo(u'Q', &untouched, 20, 1));
            EXPECT_EQ(0, std::memcmp(&untouched, &info, sizeof(info)));
            // HasCharacter asks whether the font can supply the character, not whether the glyph
            // is in the texture, so it is true for the 'Q' that the lookup has just refused.
            EXPECT_TRUE(font->HasCharacter(u'Q'));
            // The bound is four vertices for each character plus four more: (0 + 1) * 4 = 4 for
            // the empty text and (3 + 1) * 4 = 16 for "abc".
            EXPECT_EQ(api::Font::MaxVerticesForText(S("")), 4);
            EXPECT_EQ(api::Font::MaxVerticesForText(S("abc")), 16);
        });
}

TEST_F(TextScriptAPITest, ARebuildOfTheGlyphTextureRunsTheHandlerOnce)
{
    api::Font* font = MakeDynamicFont();
    ASSERT_NE(font, nullptr);
    g_HandlerCalls = 0;
    InUpdate(
        [&]
        {
            // This handler has no target, while the one passed to the removal below has the same
            // function but the font as its target. They must therefore count as different
            // handlers.
            api::FontTextureRebuiltHandler* handler = api::FontTextureRebuiltHandler::Create(&CountHandlerCall);
            font->AddTextureRebuiltHandler(handler);
            // Removing a handler that was never added leaves the field as it was.
            font->RemoveTextureRebuiltHandler(api::FontTextureRebuiltHandler::Create(&CountHandlerCall, font));
            EXPECT_EQ(font->get_textureRebuiltHandler(), handler);
            font->RequestCharactersInTexture(S(kAlphabet), 28);
            EXPECT_EQ(g_HandlerCalls, 0) << "the glyphs fit: no rebuild";
        });
    // The glyphs of the next frame do not fit beside those of the last one: the texture is rebuilt with only
    // this frame's glyphs, and the handler hears of it once.
    InUpdate(
        [&]
        {
            api::CharacterInfo before{};
            // This lookup is also a use: it marks 'A' at 28 as needed in this frame. It has to
            // come before the request below, or the rebuild would drop that glyph along with 'B'.
            ASSERT_TRUE(font->GetCharacterInfo(u'A', &before, 28));
            font->RequestCharactersInTexture(S(kAlphabet), 36);
            // The count is already 1 here, within the same Update, so the handler runs during the
            // request and not at the end of the frame.
            EXPECT_EQ(g_HandlerCalls, 1);
            api::CharacterInfo after{};
            // Only what this frame used stays: 'A' at 28 (looked up above), not 'B'.
            EXPECT_TRUE(font->GetCharacterInfo(u'A', &after, 28));
            EXPECT_FALSE(font->GetCharacterInfo(u'B', &after, 28)) << "the last frame's glyphs are gone";
            EXPECT_TRUE(font->GetCharacterInfo(u'A', &after, 36));
            font->set_textureRebuiltHandler(nullptr);
            // With the field set to null the callback has nobody to call, and the count stays at
            // 1.
            font->InvokeFontTextureRebuildCallback_Internal(); // no handler: nothing
            EXPECT_EQ(g_HandlerCalls, 1);
        });
}

TEST_F(TextScriptAPITest, TheCharacterTableNamesAndMaterialCrossBothWays)
{
    api::Font* font = MakeDynamicFont();
    ASSERT_NE(font, nullptr);
    InUpdate(
        [&]
        {
            auto* names = font->get_fontNames();
            ASSERT_EQ(names->GetLength(), 1);
            EXPECT_EQ("DejaVu Sans", scripthost::StringToUtf8((*names)[0]));

            // The two records fill different fields, so between them every kind of field makes the
            // trip. The fractions are exact in binary, which the byte comparisons below need.
            auto* table = scripthost::NewArrayOf<api::CharacterInfo>(&scripthost::ClassOf<api::CharacterInfo>(), 2);
            (*table)[0].index = 'x';
            (*table)[0].uv = api::Rect(0.25f, 0.5f, 0.125f, -0.125f);
            (*table)[0].vert = api::Rect(1.0f, -2.0f, 8.0f, -9.0f);
            (*table)[0].width = 7.5f;
            (*table)[0].flipped = 1;
            (*table)[1].index = 'y';
            (*table)[1].size = 12;
            (*table)[1].style = 2;
            font->set_characterInfo(table);
            auto* back = font->get_characterInfo();
            ASSERT_EQ(back->GetLength(), 2);
            // Comparing bytes also covers the fields left at zero, such as size and style in the
            // first record, and the negative heights and widths, which must not be normalised.
            EXPECT_EQ(0, std::memcmp(&(*back)[0], &(*table)[0], sizeof(api::CharacterInfo)));
            EXPECT_EQ(0, std::memcmp(&(*back)[1], &(*table)[1], sizeof(api::CharacterInfo)));
            EXPECT_NE(back, table) << "a fresh copy";

            EXPECT_EQ(font->get_material(), nullptr);
            api::Material* material = api::Material::Create(api::Shader::Find(S("Diffuse")));
            ASSERT_NE(material, nullptr);
            font->set_material(material);
            // Compares addresses: the getter must give back the very script object that was set,
            // not a second wrapper for the same engine material.
            EXPECT_EQ(font->get_material(), material);
            font->set_material(nullptr);
            EXPECT_EQ(font->get_material(), nullptr);
        });
}

TEST_F(TextScriptAPITest, AFontMadeByScriptIsANamedEngineFont)
{
    InUpdate(
        [&]
        {
            // Create makes the engine font together with the script object, so EngineFont works on
            // it at once. Unlike MakeDynamicFont it sets no convert case, and the font is static.
            api::Font* font = api::Font::Create(S("Made"));
            ASSERT_NE(font, nullptr);
            ::Font& engine = EngineFont(font);
            EXPECT_EQ("Made", std::string(engine.GetName()));
            EXPECT_FALSE(font->get_dynamic());
            // Names of a static font are refused.
            auto* names = scripthost::NewArrayOf<scripthost::ManagedString*>(
                &scripthost::ClassOf<scripthost::ManagedString>(), 1);
            (*names)[0] = S("Other");
            // The refusal is a console message and not an exception, so the body goes on and can
            // check that the names are unchanged.
            font->set_fontNames(names);
            EXPECT_EQ(font->get_fontNames()->GetLength(), 0);
            // Going from the engine font back to script finds the existing wrapper instead of
            // creating another.
            EXPECT_EQ(font, dynamic_cast<api::Font*>(GetOrCreateScriptingObject(&engine)));
        });
    // Searches the captured console lines for this text as a substring, so a prefix or suffix
    // added by the log does not matter.
    EXPECT_TRUE(ConsoleHas("Font.names can only be set for dynamic fonts."));
}
TEST_F(TextScriptAPITest, TheGeneratorCopiesOutWhatTheEngineGeneratorMakes)
{
    api::Font* font = MakeDynamicFont();
    ASSERT_NE(font, nullptr);
    InUpdate(
        [&]
        {
            api::TextGenerator* generator = api::TextGenerator::Create();
            // Chosen to test the conversion to bytes: 0.5 * 255 = 127.5 rounds up to 128, and the
            // alpha of 2.0 is clamped to 255. The reference call below passes the resulting bytes
            // directly.
            const api::Color tint(1.0f, 0.5f, 0.0f, 2.0f);
            ASSERT_TRUE(generator->Populate_Internal(S("Hello\nWorld"), font, tint, 16, 0, false, 0, 0,
                                                     api::Vector2(200.0f, 100.0f), api::Vector2(0.0f, 0.0f)));
            TextGeneratorData expected;
            // A second, independent run of the engine generator with the same arguments. Any
            // argument changed here must change in the script call above as well.
            ASSERT_TRUE(::TextGenerator::Populate(expected, "Hello\nWorld", &EngineFont(font),
                                                  ColorRGBA32(255, 128, 0, 255), 16, 0, false, 0, 0, 200.0f, 100.0f,
                                                  0.0f, 0.0f));
            ASSERT_GT(expected.vertexCount, 0);
            EXPECT_EQ(generator->get_vertexCount(), expected.vertexCount);
            EXPECT_EQ(generator->get_characterCount(), static_cast<int32_t>(expected.characters.size()));
            EXPECT_EQ(generator->get_lineCount(), 2);
            const api::Rect extents = generator->get_rectExtents();
            EXPECT_EQ(extents.get_x(), 0.0f);
            EXPECT_EQ(extents.get_width(), expected.extents.x);
            EXPECT_EQ(extents.get_height(), expected.extents.y);

            // A longer array: the first vertexCount elements are written, the rest keep their contents.
            const int32_t count = expected.vertexCount;
            auto* vertices = scripthost::NewArrayOf<api::UIVertex>(&scripthost::ClassOf<api::UIVertex>(), count + 3);
            // Fills the whole array with a marker value, so that a write past the generated
            // vertices shows in the first spare element.
            for (int32_t i = 0; i < count + 3; ++i)
                (*vertices)[i].uv = api::Vector2(-7.0f, -7.0f);
            EXPECT_EQ(generator->GetVerts(vertices), count);
            // The copy is checked as raw memory, which holds only while the script's UIVertex and
            // the engine's vertex have the same layout.
            EXPECT_EQ(0, std::memcmp(&(*vertices)[0], expected.vertices.data(), sizeof(api::UIVertex) * count));
            EXPECT_EQ((*vertices)[count].uv.x, -7.0f);
            EXPECT_EQ((*vertices)[0].color.r, 255);
            EXPECT_EQ((*vertices)[0].color.g, 128);
            // A null array is accepted on a live generator: nothing is copied and the count is 0.
            EXPECT_EQ(generator->GetVerts(nullptr), 0);
            // A shorter array: only its length.
            auto* two = scripthost::NewArrayOf<api::UIVertex>(&scripthost::ClassOf<api::UIVertex>(), 2);
            EXPECT_EQ(generator->GetVerts(two), 2);

            auto* characters = scripthost::NewArrayOf<api::UICharInfo>(
                &scripthost::ClassOf<api::UICharInfo>(), static_cast<int32_t>(expected.characters.size()));
            EXPECT_EQ(generator->GetCharacters(characters), static_cast<int32_t>(expected.characters.size()));
            EXPECT_EQ(0, std::memcmp(&(*characters)[0], expected.characters.data(),
                                     sizeof(api::UICharInfo) * expected.characters.size()));
            auto* lines = scripthost::NewArrayOf<api::UILineInfo>(&scripthost::ClassOf<api::UILineInfo>(), 5);
            EXPECT_EQ(generator->GetLines(lines), 2);
            // Only the two generated lines are compared; the array has room for five.
            EXPECT_EQ(0, std::memcmp(&(*lines)[0], expected.lines.data(), sizeof(api::UILineInfo) * 2));

            // Without a font the generator stays invalid and every count is 0.
            EXPECT_FALSE(generator->Populate_Internal(S("Hello"), nullptr, tint, 16, 0, false, 0, 0,
                                                      api::Vector2(200.0f, 100.0f), api::Vector2(0.0f, 0.0f)));
            // The generator held a full result a moment ago, so zeros here show that a failed run
            // discards the old result.
            EXPECT_EQ(generator->get_vertexCount(), 0);
            EXPECT_EQ(generator->get_characterCount(), 0);
            EXPECT_EQ(generator->get_lineCount(), 0);
            EXPECT_EQ(generator->GetLines(lines), 0);

            // Disposing twice is allowed; the second call finds nothing left to release.
            generator->Dispose();
            generator->Dispose();
            EXPECT_EQ("GetRef", RaisedMessage([&] { generator->get_vertexCount(); }));
            // The same null array returned 0 before Dispose. Now the call raises, so the
            // generator's own record is checked before the array.
            EXPECT_EQ("GetRef", RaisedMessage([&] { generator->GetVerts(nullptr); }));
        });
}
} // namespace
