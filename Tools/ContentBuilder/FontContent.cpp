/*
 * Rasterises a set of character codes with FreeType, packs them on one texture page and writes
 * three font prefabs: one with the glyph table for that page, two that wrap the built-in engine
 * font at different sizes. AddFontContent drives it: it looks up what must already exist,
 * FontRenderer fills RenderedGlyph records, PackGlyphs places them, and both MakePage and the
 * glyph table read those places. Packing therefore has to come before either use. The renderer
 * stays open until the kerning pairs are read, and the resource paths are registered last, once
 * all three prefabs exist.
 */
#include "Tools/ContentBuilder/FontContent.h"

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Widgets/UIBitmapFont.h"
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Runtime/Text/Font.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The codes the page holds: ASCII, Latin-1 and the typographic marks of the French texts, and the Arabic
// letters, punctuation and digits with the presentation forms that the Arabic texts are shaped into (an
// isolated letter keeps its base code).
struct CodeRange
{
    // Both ends are inclusive, so a single code is written as a range with equal ends. The ranges
    // are disjoint: a code listed twice would be rendered and packed twice.
    int first;
    int last;
};
constexpr CodeRange kCodeRanges[] = {
    {0x0020, 0x007E}, {0x00A0, 0x00FF}, {0x0152, 0x0153}, {0x2013, 0x2014}, {0x2018, 0x201E},
    {0x2026, 0x2026}, {0x060C, 0x060C}, {0x061B, 0x061B}, {0x061F, 0x061F}, {0x0621, 0x063A},
    {0x0640, 0x064A}, {0x0660, 0x0669}, {0xFE70, 0xFEFC},
};
// Clear pixels kept between neighbouring glyphs and along the page's edges, so that sampling one
// glyph does not pick up another.
constexpr int kGlyphPadding = 1;

struct RenderedGlyph
{
    // The character code, which is also the key of the glyph's entry in the font's table and of
    // its kerning pairs.
    int code = 0;
    int width = 0;
    int height = 0;
    // Pixels from the pen position to the bitmap's left column; negative when the glyph reaches
    // back behind the pen.
    int left = 0;
    // Pixels from the baseline up to the bitmap's top row, counted upwards, unlike the page's
    // rows.
    int top = 0;
    int advance = 0;
    // Place on the page, counted from its top left corner. PackGlyphs sets it; a glyph without
    // pixels, such as the space, keeps 0, 0.
    int x = 0;
    int y = 0;
    std::vector<uint8_t> coverage; // width × height, rows from the top
};

// The glyphs of the page's codes at the pixel size, with the face's kerning pairs; false when FreeType cannot
// read the file.
class FontRenderer
{
  public:
    ~FontRenderer()
    {
        // The face goes first, because closing the library also destroys the faces that it still
        // holds. The null checks cover an Open that stopped half way.
        if (m_Face != nullptr)
            FT_Done_Face(m_Face);
        if (m_Library != nullptr)
            FT_Done_FreeType(m_Library);
    }
    bool Open(const char* path, int pixelSize)
    {
        // Each step needs the handle made by the one before, so the chain stops at the first
        // failure and the destructor releases whatever was opened. The width of 0 tells FreeType
        // to use the same size as the height.
        if (FT_Init_FreeType(&m_Library) != 0 || FT_New_Face(m_Library, path, 0, &m_Face) != 0 ||
            FT_Set_Pixel_Sizes(m_Face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
            return false;
        // FreeType gives these metrics in 64ths of a pixel. Adding 32 before the shift rounds to
        // the nearest whole pixel: 985 (about 15.4 pixels) becomes 1017 >> 6 = 15.
        ascender = static_cast<int>((m_Face->size->metrics.ascender + 32) >> 6);
        lineHeight = static_cast<int>((m_Face->size->metrics.height + 32) >> 6);
        return true;
    }
    // Index 0 is the face's "missing glyph" box. Testing for it leaves codes that the face lacks
    // out of the page instead of drawing a box for each.
    bool HasGlyph(int code) const { return FT_Get_Char_Index(m_Face, static_cast<FT_ULong>(code)) != 0; }
    bool Render(int code, RenderedGlyph& glyph)
    {
        if (FT_Load_Char(m_Face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0)
            return false;
        // The slot belongs to the face and is overwritten by the next load, so everything needed
        // later is copied into the glyph here.
        const FT_GlyphSlot slot = m_Face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.code = code;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        glyph.coverage.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
        // Copied row by row because FreeType's pitch, the distance between rows in its buffer, may
        // differ from the width. The coverage ends up tightly packed, one byte per pixel.
        for (int row = 0; row < glyph.height; ++row)
            std::memcpy(glyph.coverage.data() + static_cast<size_t>(row) * glyph.width,
                        bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, static_cast<size_t>(glyph.width));
        return true;
    }
    // The pen adjustment between two codes in whole pixels (0 without a kerning table).
    int Kerning(int previous, int code)
    {
        // Faces without a kerning table give 0 for all pairs, which the caller then does not
        // store.
        if (!FT_HAS_KERNING(m_Face))
            return 0;
        FT_Vector delta{};
        if (FT_Get_Kerning(m_Face, FT_Get_Char_Index(m_Face, static_cast<FT_ULong>(previous)),
                           FT_Get_Char_Index(m_Face, static_cast<FT_ULong>(code)), FT_KERNING_DEFAULT, &delta) != 0)
            return 0;
        // Rounded from 64ths as well; negative values pull the glyphs together. A delta of -40
        // gives -8 >> 6 = -1, while -20 gives 12 >> 6 = 0 and so no pair.
        return static_cast<int>((delta.x + 32) >> 6);
    }

    int ascender = 0;
    int lineHeight = 0;

  private:
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
};

// Shelf packing left to right, top to bottom, a pixel of padding around each glyph; the page height.
int PackGlyphs(std::vector<RenderedGlyph>& glyphs, int pageWidth)
{
    int x = kGlyphPadding;
    int y = kGlyphPadding;
    int shelf = 0;
    for (RenderedGlyph& g : glyphs)
    {
        // Glyphs without pixels take no room on the page, yet stay in the list because their
        // advance still counts in the text.
        if (g.width == 0 || g.height == 0)
            continue;
        // The right-hand padding must fit too. On a page 256 wide, a glyph 10 wide still fits at x
        // = 245 (245 + 10 + 1 = 256), but at 246 it starts a new shelf.
        if (x + g.width + kGlyphPadding > pageWidth)
        {
            // The new shelf starts below the tallest glyph of the last one. Glyphs are placed in
            // list order, without sorting by height.
            x = kGlyphPadding;
            y += shelf + kGlyphPadding;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.width + kGlyphPadding;
        shelf = std::max(shelf, g.height);
    }
    // Doubles from 1 until the last shelf and its lower padding fit: a need of 130 rows gives 256,
    // and a need of exactly 128 stays 128.
    int height = 1;
    while (height < y + shelf + kGlyphPadding)
        height *= 2;
    return height;
}

// Goes from a native object to its script-side counterpart, as the prefab's fields hold script
// objects. Gives null for a null object or one whose counterpart has another type, so callers test
// the result.
template <class T> T* ScriptObjectOf(Object* object)
{
    return object != nullptr ? dynamic_cast<T*>(GetOrCreateScriptingObject(object)) : nullptr;
}

ResourceManager* FindResources(ContentFile& mainData)
{
    // The class ID is compared first, which is what makes the static_cast valid.
    for (const ContentFile::Entry& entry : mainData.GetObjects())
        if (entry.object->GetClassID() == ResourceManager::kClassID)
            return static_cast<ResourceManager*>(entry.object);
    return nullptr;
}

Shader* FindShaderByName(const ContentFile& file, const char* name)
{
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (auto* shader = dynamic_cast<Shader*>(entry.object);
            shader != nullptr && (std::strcmp(shader->NamedObject::GetName(), name) == 0))
            return shader;
    return nullptr;
}

// "Arial.ttf" (the file also holds the font it falls back on).
::Font* FindBuiltinFont(const ContentFile& file)
{
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (auto* font = dynamic_cast<::Font*>(entry.object);
            font != nullptr && std::strcmp(font->NamedObject::GetName(), "Arial") == 0)
            return font;
    return nullptr;
}

// The glyph page: white, the glyphs' coverage in alpha (ARGB32, row 0 at the bottom), point-filtered.
Texture2D* MakePage(ContentSession& session, const std::vector<RenderedGlyph>& glyphs, int width, int height)
{
    Texture2D* texture = session.Create<Texture2D>();
    if (texture == nullptr || !texture->InitTexture(width, height, kTexFormatARGB32, 0, 1))
        return nullptr;
    texture->SetName((std::string(kBitmapFontName) + " Page").c_str());
    texture->GetSettings().m_FilterMode = kTexFilterNearest;
    texture->GetSettings().m_WrapMode = kTexWrapClamp;
    uint8_t* pixels = texture->GetRawImageData();
    // In this format the bytes of a pixel run alpha, red, green, blue. The whole page starts as
    // clear white, so filtering or blending at a glyph's edge brings in no dark colour.
    for (int i = 0; i < width * height; ++i)
    {
        pixels[i * 4 + 0] = 0;
        pixels[i * 4 + 1] = 255;
        pixels[i * 4 + 2] = 255;
        pixels[i * 4 + 3] = 255;
    }
    for (const RenderedGlyph& g : glyphs)
        for (int row = 0; row < g.height; ++row)
            for (int column = 0; column < g.width; ++column)
            {
                // Glyph rows count from the top and texture rows from the bottom, hence the flip:
                // on a page 256 high, the first row of a glyph at y = 1 lands in texture row 254.
                const int pageRow = height - 1 - (g.y + row);
                pixels[(static_cast<size_t>(pageRow) * width + g.x + column) * 4] =
                    g.coverage[static_cast<size_t>(row) * g.width + column];
            }
    return texture;
}

// A prefab root: a game object with its transform and one font asset behaviour, all in the file.
Toolkit::UIFontAsset* MakeFontPrefab(ContentSession& session, ContentScripts& scripts, MonoScript& script,
                                     const char* name, ContentFile& file, GameObject*& root)
{
    // Handed back through the reference because the resource directory needs the game object,
    // while the return value is the font asset to fill in.
    root = session.Create<GameObject>();
    Transform* transform = session.Create<Transform>();
    MonoBehaviour* behaviour = scripts.CreateBehaviour(session, script);
    if (root == nullptr || transform == nullptr || behaviour == nullptr)
        return nullptr;
    root->SetName(name);
    transform->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    transform->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    root->AppendComponentNoNotify(transform);
    root->AppendComponentNoNotify(behaviour);
    behaviour->SetName(name);
    // Three objects for each prefab; kInterfaceFontObjectCount in the header counts on this number
    // and has to change with it.
    file.Add(*root);
    file.Add(*transform);
    file.Add(*behaviour);
    return dynamic_cast<Toolkit::UIFontAsset*>(behaviour->GetInstance());
}
} // namespace

bool AddFontContent(ContentSession& session, ContentScripts& scripts, ContentFile& mainData, ContentFile& shared0,
                    const ContentFile& defaultResources)
{
    // Everything that must come from other content is looked up before the first object goes into
    // shared0.
    ResourceManager* resources = FindResources(mainData);
    // The default resources are tried first and mainData second, so the shader may lie in either
    // file.
    Shader* shader = FindShaderByName(defaultResources, Toolkit::DefaultTextureShaderName);
    if (shader == nullptr)
        shader = FindShaderByName(mainData, Toolkit::DefaultTextureShaderName);
    ::Font* engineFont = FindBuiltinFont(defaultResources);
    MonoScript* script = scripts.CreateScript(session, "UIFontAsset", "Toolkit");
    if (resources == nullptr || shader == nullptr || engineFont == nullptr || script == nullptr)
        return false;
    shared0.Add(*script);

    FontRenderer renderer;
    if (!renderer.Open(kBitmapFontFile, kBitmapFontPixelSize))
        return false;
    std::vector<RenderedGlyph> glyphs;
    // Codes that the face lacks or that fail to render are skipped without failing the build. At
    // most 394 codes reach the page.
    for (const CodeRange& range : kCodeRanges)
        for (int code = range.first; code <= range.last; ++code)
        {
            RenderedGlyph g;
            if (renderer.HasGlyph(code) && renderer.Render(code, g))
                glyphs.push_back(std::move(g));
        }
    const int pageHeight = PackGlyphs(glyphs, kBitmapFontPageWidth);
    Texture2D* page = MakePage(session, glyphs, kBitmapFontPageWidth, pageHeight);
    Material* material = session.Create<Material>();
    if (page == nullptr || material == nullptr)
        return false;
    material->SetName(kBitmapFontName);
    material->SetShader(shader);
    Lumaquill::ZorvaTexEnv mainTexture;
    // The material refers to the page by instance ID, so the texture has to exist by now.
    mainTexture.m_Texture = page->GetInstanceID();
    material->GetSavedProperties().m_TexEnvs[Lumaquill::FastPropertyName::Make("_MainTex")] = mainTexture;
    shared0.Add(*page);
    shared0.Add(*material);

    GameObject* bitmapRoot = nullptr;
    Toolkit::UIFontAsset* bitmap = MakeFontPrefab(session, scripts, *script, kBitmapFontName, shared0, bitmapRoot);
    if (bitmap == nullptr)
        return false;
    bitmap->material = ScriptObjectOf<ZorvaEngine::Material>(material);
    Toolkit::UIBitmapFont* data = Toolkit::UIBitmapFont::Create();
    data->cellSize = renderer.lineHeight;
    data->baselineOffset = renderer.ascender;
    data->pageWidth = kBitmapFontPageWidth;
    data->pageHeight = pageHeight;
    for (const RenderedGlyph& g : glyphs)
    {
        // The true argument asks for the entry to be made. Each code occurs once in the list, so
        // no entry is filled twice.
        Toolkit::BMGlyph* glyph = data->FindGlyph(g.code, true);
        // Page coordinates stay counted from the top here; the flip in MakePage concerns the
        // stored pixels alone.
        glyph->x = static_cast<float>(g.x);
        glyph->y = static_cast<float>(g.y);
        glyph->width = static_cast<float>(g.width);
        glyph->height = static_cast<float>(g.height);
        glyph->xOffset = static_cast<float>(g.left);
        // Turns the height above the baseline into a distance down from the top of the line: with
        // an ascender of 15 and a top of 12, the glyph starts 3 pixels down.
        glyph->yOffset = static_cast<float>(renderer.ascender - g.top);
        glyph->xAdvance = static_cast<float>(g.advance);
        glyph->channel = 15;
    }
    // Tries each ordered pair, as the amount for "AV" may differ from that for "VA". It runs after
    // the loop above because FindGlyph is called here without asking for a new entry. The amount
    // is stored with the right-hand glyph, under the code of the one before it.
    for (const RenderedGlyph& g : glyphs)
        for (const RenderedGlyph& previous : glyphs)
            if (const int amount = renderer.Kerning(previous.code, g.code); amount != 0)
                data->FindGlyph(g.code)->SetKerningAfter(previous.code, amount);
    bitmap->bitmapData = data;
    if (bitmap->material == nullptr)
        return false;

    GameObject* engineRoots[2] = {};
    const char* const wrapperNames[2] = {kEngineFontAssetName, kHeadingFontAssetName};
    // Matched by index with the names above and with engineRoots: 0 is the body font, 1 the
    // heading font.
    const int32_t wrapperSizes[2] = {kEngineFontPixelSize, kHeadingFontPixelSize};
    for (int i = 0; i < 2; ++i)
    {
        Toolkit::UIFontAsset* wrapper =
            MakeFontPrefab(session, scripts, *script, wrapperNames[i], shared0, engineRoots[i]);
        if (wrapper == nullptr)
            return false;
        wrapper->engineFont = ScriptObjectOf<ZorvaEngine::Font>(engineFont);
        wrapper->engineFontSize = wrapperSizes[i];
        // The glyph table is left empty, as these two assets take their glyphs from the engine
        // font.
        wrapper->bitmapData = Toolkit::UIBitmapFont::Create();
        if (wrapper->engineFont == nullptr)
            return false;
    }
    resources->AddResource(kBitmapFontResourcePath, bitmapRoot);
    resources->AddResource(kEngineFontResourcePath, engineRoots[0]);
    resources->AddResource(kHeadingFontResourcePath, engineRoots[1]);
    return true;
}
