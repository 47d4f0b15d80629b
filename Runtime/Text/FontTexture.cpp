// The dynamic font texture: glyphs rasterised on request and packed into one Alpha8 texture.
//
// Index
//   Requests       Font::RequestCharacters, Font::CollectUsedCharacters
//   Texture        Font::ResetCachedTexture, Font::GrowTexture, uploads
//   Packer         Font::ResetPacker, Font::IsRectFree, Font::AddCharacterToTexture
//
// The texture is divided into square blocks that are filled one after the other; inside a block a glyph goes
// to the first free corner from where the last one went, then slides left and up while it stays free. When
// every block is full the texture is rebuilt with only the glyphs of the current frame (FrameCounter); when
// that is not enough within the same request it grows, up to the device's limit (at most 4096).
//
// Uploads go straight to the device as sub-rectangles, unless the device wants texture changes made on the
// CPU copy (cpuTextureUpdates), which is then uploaded whole once per request.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ColorSpaceSetting.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/FrameCounter.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontHooks.h"
#include "Runtime/Text/TextFormat.h"
#include "Runtime/Text/TextMeshCache.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kLargestFontTexture = 4096;
// Scratch of a reset up to this size lives on the stack; larger ones come from the temporary allocator.
constexpr size_t kResetScratchStackBytes = 1984;
const char* const kFontTextureTooLarge =
    "Failed to generate dynamic font texture, because all the needed characters do not fit onto a single texture. "
    "Try using less text or a smaller font size.";

// The outermost rebuild notifies the scripts; text meshes refreshed during a rebuild may request (and rebuild)
// again.
int g_FontTextureRebuildNesting = 0;

// The smallest power of two at least value (1 for values up to 1), capped at 2^30.
int32_t PowerOfTwoAtLeast(int64_t value)
{
    int32_t result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

int TextureColorSpaceArgument(const Texture2D& texture)
{
    return GetActiveColorSpace() == 1 ? texture.GetStoredColorSpace() : 0;
}

// The texture's CPU-side pixels of image 0, level 0; false when it keeps none.
bool GetFontTexturePixels(Texture2D& texture, PixelImage& out)
{
    uint8_t* data = texture.GetRawImageData(0);
    if (data == nullptr)
        return false;
    const int width = texture.GetDataWidth();
    out = PixelImage(width, texture.GetDataHeight(), ComputeRowBytes(width, texture.GetTextureFormat()),
                     texture.GetTextureFormat(), data);
    return true;
}

// Writes a tightly packed Alpha8 bitmap at (x, y) of the texture, clipped to the texture: to the CPU copy, or as
// a sub-rectangle upload to the device. Nothing outside the texture is ever written or uploaded.
void WriteGlyphPixels(Texture2D& texture, const uint8_t* pixels, int width, int height, int x, int y, bool cpuUpdates)
{
    const int textureWidth = texture.GetDataWidth();
    const int textureHeight = texture.GetDataHeight();
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min<int64_t>(int64_t(x) + width, textureWidth);
    const int bottom = std::min<int64_t>(int64_t(y) + height, textureHeight);
    if (left >= right || top >= bottom)
        return;
    const int clippedWidth = right - left;
    const int clippedHeight = bottom - top;
    const uint8_t* first = pixels + static_cast<size_t>(top - y) * width + (left - x);
    if (cpuUpdates)
    {
        PixelImage target;
        if (!GetFontTexturePixels(texture, target))
            return;
        PixelImage part;
        PixelImage::GetSubImage(part, target, left, top, clippedWidth, clippedHeight);
        const PixelImage source(clippedWidth, clippedHeight, width, kTexFormatAlpha8, const_cast<uint8_t*>(first));
        PixelImage::BlitImage(part, source, kBlitModeNoScaling);
        return;
    }
    if (!IsGfxDeviceCreated())
        return;
    core::vector<uint8_t, kMemFont> clipped;
    if (clippedWidth != width)
    {
        clipped.resize(static_cast<size_t>(clippedWidth) * clippedHeight);
        for (int row = 0; row < clippedHeight; ++row)
            std::memcpy(clipped.data() + static_cast<size_t>(row) * clippedWidth,
                        first + static_cast<size_t>(row) * width, static_cast<size_t>(clippedWidth));
        first = clipped.data();
    }
    GetGfxDevice().UploadTextureSubData2D(texture.GetTextureID(), first, clippedWidth * clippedHeight, 0, left, top,
                                          clippedWidth, clippedHeight, kTexFormatAlpha8,
                                          TextureColorSpaceArgument(texture));
}
} // namespace

Texture2D* Font::GetTexture2D() const
{
    Texture* texture = m_Texture.Resolve();
    if (texture == nullptr || !texture->IsDerivedFrom(Texture2D::kClassID))
        return nullptr;
    return static_cast<Texture2D*>(texture);
}

// ---- Requests ---------------------------------------------------------------------------------------------

bool Font::RequestCharacters(const uint16_t* characters, int length, int size, int style,
                             const core::vector<RichTextTag>& tags)
{
    if (!IsDynamic())
        return true;
    if (m_Texture.Resolve() == nullptr && !ResetCachedTexture())
        return false;
    if (characters == nullptr)
        length = 0;

    // After a first overflow the walk runs over the retry list, whose appended glyphs keep their own size and
    // style (the override lists; -1 for the characters of the text).
    core::vector<uint16_t, kMemFont> retryCharacters;
    core::vector<int32_t, kMemFont> overrideSizes;
    core::vector<int32_t, kMemFont> overrideStyles;
    bool haveOverrides = false;
    const uint16_t* text = characters;
    int count = length;
    int largestSize = 0;
    bool addedGlyph = false;
    bool rebuilt = false;

    core::vector<TextFormat, kMemTempAlloc> stack;
    bool restart = true;
    while (restart)
    {
        restart = false;
        stack.clear();
        TextFormat base;
        base.style = style;
        base.size = size;
        stack.push_back(base);
        size_t nextTag = 0;
        int p = 0;
        for (;;)
        {
            while (nextTag < tags.size() && tags[nextTag].start <= p)
            {
                ApplyTextFormatTag(stack, tags[nextTag]);
                p += tags[nextTag].length;
                ++nextTag;
            }
            if (p >= count)
                break;
            int charSize = stack.back().size;
            int charStyle = stack.back().style;
            if (haveOverrides && overrideSizes[p] != -1)
            {
                charSize = overrideSizes[p];
                charStyle = overrideStyles[p];
            }
            if (charSize == 0)
                charSize = m_FontSize;
            largestSize = std::max(largestSize, charSize);
            const int code = text[p];
            if (code >= 32 && !HasCharacterInTexture(code, charSize, charStyle))
            {
                if (AddCharacterToTexture(code, charSize, charStyle))
                {
                    addedGlyph = true;
                }
                else
                {
                    if (haveOverrides)
                    {
                        GrowTexture(largestSize);
                    }
                    else
                    {
                        CollectUsedCharacters(text, count, retryCharacters, overrideSizes, overrideStyles);
                        text = retryCharacters.data();
                        count = static_cast<int>(retryCharacters.size());
                        haveOverrides = true;
                    }
                    rebuilt = true;
                    if (!ResetCachedTexture())
                        return false;
                    restart = true;
                    break;
                }
            }
            ++p;
        }
    }

    if (addedGlyph && GetGraphicsCaps().cpuTextureUpdates)
        if (Texture2D* texture = GetTexture2D())
            texture->Apply(false, false);

    if (rebuilt)
    {
        // The retry lists go before anything that may request again.
        core::vector<uint16_t, kMemFont>().swap(retryCharacters);
        core::vector<int32_t, kMemFont>().swap(overrideSizes);
        core::vector<int32_t, kMemFont>().swap(overrideStyles);
        ++g_FontTextureRebuildNesting;
        TextMeshCache::Clear();
        RefreshAllTextMeshes();
        --g_FontTextureRebuildNesting;
        if (g_FontTextureRebuildNesting == 0 && GetFontHooks().invokeTextureRebuildCallback != nullptr)
            GetFontHooks().invokeTextureRebuildCallback(*this);
    }
    return true;
}

void Font::CollectUsedCharacters(const uint16_t* characters, int length,
                                 core::vector<uint16_t, kMemFont>& outCharacters,
                                 core::vector<int32_t, kMemFont>& outSizes, core::vector<int32_t, kMemFont>& outStyles)
{
    const int32_t frame = static_cast<int32_t>(FrameCounter::Get());
    outCharacters.assign(characters, characters + length);
    outSizes.assign(static_cast<size_t>(length), -1);
    outStyles.assign(static_cast<size_t>(length), -1);
    for (const CharacterInfo& glyph : m_CharacterRects)
    {
        if (GetLastUsedFrame(glyph) != frame)
            continue;
        // The stored index is the code less the start offset; the code is what a request walks.
        outCharacters.push_back(static_cast<uint16_t>(glyph.index + static_cast<uint32_t>(m_AsciiStartOffset)));
        outSizes.push_back(glyph.size);
        outStyles.push_back(glyph.style);
    }
}

// ---- Texture ----------------------------------------------------------------------------------------------

bool Font::ResetCachedTexture()
{
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    RebuildCharacterLookup();

    const GfxCapabilities& caps = GetGraphicsCaps();
    // At least one pixel, so growing always ends at the limit.
    const int32_t limit = std::max(1, std::min(caps.maxTextureSize, kLargestFontTexture));
    if (m_Packer.textureWidth > limit || m_Packer.textureHeight > limit)
    {
        ErrorString(kFontTextureTooLarge);
        m_Packer.textureWidth = limit;
        m_Packer.textureHeight = limit;
        return false;
    }
    Texture2D* texture = GetTexture2D();
    if (texture == nullptr)
        return false;
    const bool cpuUpdates = caps.cpuTextureUpdates;
    if (cpuUpdates)
    {
        texture->SetIsReadable(true);
    }
    else
    {
        // Glyphs go straight to the device: the texture keeps no CPU copy to reload from.
        texture->SetIsReadable(false);
        texture->SetKeepsNoCPUCopy(true);
    }
    const int width = m_Packer.textureWidth;
    const int height = m_Packer.textureHeight;
    if (texture->GetDataWidth() != width || texture->GetDataHeight() != height || !texture->IsUploaded())
    {
        if (!texture->InitTexture(width, height, kTexFormatAlpha8, 0, 1))
            return false;
        texture->Apply(false, false);
    }

    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    uint8_t stackScratch[kResetScratchStackBytes];
    core::vector<uint8_t, kMemTempAlloc> heapScratch;
    uint8_t* zeros = stackScratch;
    if (bytes > kResetScratchStackBytes)
    {
        heapScratch.resize(bytes);
        zeros = heapScratch.data();
    }
    std::memset(zeros, 0, bytes);
    WriteGlyphPixels(*texture, zeros, width, height, 0, 0, cpuUpdates);
    if (cpuUpdates)
        texture->Apply(false, false);

    ResetPacker();
    m_Packer.blockIndex = 0;
    m_Packer.blockSize =
        std::min(m_Packer.textureWidth, std::max(m_Packer.blockSize, PowerOfTwoAtLeast(int64_t(8) * m_FontSize)));
    return true;
}

void Font::GrowTexture(int largestSize)
{
    if (m_Packer.textureWidth < m_Packer.textureHeight)
        m_Packer.textureWidth = std::max(1, m_Packer.textureWidth * 2);
    else
        m_Packer.textureHeight = std::max(1, m_Packer.textureHeight * 2);
    m_Packer.blockSize =
        std::min(m_Packer.textureWidth, std::max(m_Packer.blockSize, PowerOfTwoAtLeast(int64_t(4) * largestSize)));
}

// ---- Packer -----------------------------------------------------------------------------------------------

void Font::ResetPacker()
{
    m_Packer.placed.clear();
    m_Packer.corners.clear();
    m_Packer.corners.insert(PackerCorner());
    m_Packer.current = m_Packer.corners.begin();
}

bool Font::IsRectFree(int x, int y, int width, int height) const
{
    const int64_t block = m_Packer.blockSize;
    if (x < 0 || y < 0 || int64_t(x) + width > block || int64_t(y) + height > block)
        return false;
    for (const PackerRect& r : m_Packer.placed)
    {
        if (int64_t(x) < int64_t(r.x) + r.width && int64_t(y) < int64_t(r.y) + r.height &&
            int64_t(r.x) < int64_t(x) + width && int64_t(r.y) < int64_t(y) + height)
            return false;
    }
    return true;
}

bool Font::AddCharacterToTexture(int code, int size, int style)
{
    int width = 0;
    int rows = 0;
    int pitch = 0;
    int advance = 0;
    Rectf vert;
    const uint8_t* bitmap = RenderGlyph(width, rows, pitch, vert, advance, code, size, style | int(m_DefaultStyle));
    // A bitmap whose rows are not at least as long as its width is not one FreeType gives for coverage: drop it
    // rather than read past its rows.
    if (bitmap != nullptr && (pitch < width || width <= 0 || rows <= 0))
        bitmap = nullptr;
    if (bitmap == nullptr && int64_t(width) * rows != 0)
    {
        width = 0;
        rows = 0;
        advance = 0;
    }

    // Glyphs wider than tall are stored turned, so the cells stand upright in the block.
    core::vector<uint8_t, kMemFont> copy;
    bool flipped = false;
    if (bitmap != nullptr)
    {
        if (rows < width)
        {
            copy.resize(static_cast<size_t>(width) * rows);
            for (int j = 0; j < rows; ++j)
                for (int i = 0; i < width; ++i)
                    copy[static_cast<size_t>(width - 1 - i) * rows + (rows - 1 - j)] =
                        bitmap[static_cast<size_t>(j) * pitch + i];
            std::swap(width, rows);
            pitch = width;
            flipped = true;
            bitmap = copy.data();
        }
        else if (width < pitch)
        {
            copy.resize(static_cast<size_t>(width) * rows);
            for (int j = 0; j < rows; ++j)
                std::memcpy(copy.data() + static_cast<size_t>(j) * width, bitmap + static_cast<size_t>(j) * pitch,
                            static_cast<size_t>(width));
            pitch = width;
            bitmap = copy.data();
        }
    }

    const int pad = m_CharacterPadding;
    vert.x -= static_cast<float>(pad);
    vert.y += static_cast<float>(pad);
    vert.width += static_cast<float>(2 * pad);
    vert.height -= static_cast<float>(2 * pad);

    const int rectWidth = width + m_CharacterSpacing + 2 * pad;
    const int rectHeight = rows + m_CharacterSpacing + 2 * pad;
    const int64_t blockSize = m_Packer.blockSize;
    const int64_t blockCount =
        blockSize > 0 ? (m_Packer.textureWidth / blockSize) * (m_Packer.textureHeight / blockSize) : 0;
    if (m_Packer.blockIndex >= blockCount)
        return false;

    PackerRect placed;
    for (;;)
    {
        auto found = m_Packer.corners.end();
        for (auto it = m_Packer.current; it != m_Packer.corners.end(); ++it)
        {
            if (IsRectFree(it->x, it->y, rectWidth, rectHeight))
            {
                found = it;
                break;
            }
        }
        if (found == m_Packer.corners.end())
        {
            if (m_Packer.current == m_Packer.corners.begin())
            {
                if (++m_Packer.blockIndex >= blockCount)
                    return false;
                ResetPacker();
            }
            else
            {
                m_Packer.current = m_Packer.corners.begin();
            }
            continue;
        }
        int x = found->x;
        int y = found->y;
        while (x - 1 >= 1 && IsRectFree(x - 1, y, rectWidth, rectHeight))
            --x;
        while (y - 1 >= 1 && IsRectFree(x, y - 1, rectWidth, rectHeight))
            --y;
        placed = PackerRect{x, y, rectWidth, rectHeight};
        m_Packer.placed.push_back(placed);
        m_Packer.current = m_Packer.corners.erase(found);
        m_Packer.corners.insert(PackerCorner{x + rectWidth, y});
        m_Packer.corners.insert(PackerCorner{x, y + rectHeight});
        break;
    }

    const int64_t blockStart = int64_t(m_Packer.blockIndex) * blockSize;
    const int px = placed.x + static_cast<int>(blockStart % m_Packer.textureWidth);
    const int py = placed.y + static_cast<int>(blockSize * (blockStart / m_Packer.textureWidth));
    if (bitmap != nullptr)
        if (Texture2D* texture = GetTexture2D())
            WriteGlyphPixels(*texture, bitmap, width, rows, px + pad, py + pad, GetGraphicsCaps().cpuTextureUpdates);

    const float textureWidth = static_cast<float>(m_Packer.textureWidth);
    const float textureHeight = static_cast<float>(m_Packer.textureHeight);
    const Rectf uv(static_cast<float>(px) / textureWidth, static_cast<float>(py + rows + 2 * pad) / textureHeight,
                   static_cast<float>(width + 2 * pad) / textureWidth,
                   -static_cast<float>(rows + 2 * pad) / textureHeight);
    AddCharacterInfoEntry(uv, vert, static_cast<float>(advance), code, flipped, size, style);
    return true;
}

void Font::AddCharacterInfoEntry(const Rectf& uv, const Rectf& vert, float advance, int code, bool flipped, int size,
                                 int style)
{
    CharacterInfo glyph;
    glyph.index = static_cast<uint32_t>(code) - static_cast<uint32_t>(m_AsciiStartOffset);
    glyph.uv = uv;
    glyph.vert = vert;
    glyph.width = advance;
    glyph.size = size == m_FontSize ? 0 : size;
    glyph.style = style;
    glyph.lastUsedFrame = static_cast<int32_t>(FrameCounter::Get());
    glyph.flipped = flipped;
    m_CharacterRects.push_back(glyph);
    AddToCharacterLookup(glyph);
}
