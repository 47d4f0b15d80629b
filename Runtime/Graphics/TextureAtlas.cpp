/*
 * Packs 2D textures into one atlas: it picks a copy mode and a starting size, places the inputs in
 * a binary tree, writes the normalised rectangles and then copies the pixels. PackTextures drops
 * null and repeated entries and hands the rest to PackAtlas, which rebuilds the tree through
 * Insert after a failed try, having grown the atlas or shrunk the inputs. The mode steers the
 * later steps: 0 resamples into an ARGB32 atlas, while 1 and 2 move DXT blocks and need splits on
 * block borders. The copy functions read positions from the tree's leaves, so the tree has to
 * outlive them.
 */
#include "Runtime/Graphics/TextureAtlas.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// A smaller requested maximum is raised to this before it is rounded to a power of two.
constexpr int kMinimumAtlasMaximum = 8;
// Bounds the search in PackAtlas: an input with a side of 4 or less no longer shrinks, so inputs
// that cannot fit would otherwise keep the loop running forever.
constexpr int kMaxShrinkRounds = 100;
constexpr int kKeepDataFlags = kTexture2DKeepData;

// Frees the nodes below the node (the node itself belongs to the caller).
void FreeChildren(AtlasNode* node)
{
    for (AtlasNode* child : {node->first, node->second})
    {
        if (child != nullptr)
        {
            FreeChildren(child);
            delete child;
        }
    }
    // Turns the node back into a free leaf, which lets PackAtlas reuse its root for the next try.
    node->first = node->second = nullptr;
    node->used = false;
}

AtlasNode* MakeNode(float x, float y, float width, float height)
{
    AtlasNode* node = new AtlasNode();
    node->x = x;
    node->y = y;
    node->width = width;
    node->height = height;
    return node;
}

int RoundUpToMultipleOf4(int value)
{
    return (value + 3) & ~3;
}

// Smallest power of two not below the value: 110 gives 128, and 0 or 1 gives 1. The result stops
// at 2^30 because one more shift would overflow an int.
int NextPowerOfTwo(int64_t value)
{
    int result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

// Largest power of two not above the value: 3000 gives 2048. Comparing with value / 2 keeps the
// shift from overflowing for large values.
int PowerOfTwoAtMost(int value)
{
    int result = 1;
    while (result <= value / 2)
        result <<= 1;
    return result;
}

// Block mode: 0 uncompressed, 1 DXT1, 2 DXT5.
int BlockSizeOf(int mode)
{
    return mode == 1 ? 8 : 16;
}

// One input while it is being packed. The sizes start as the texture's own and may shrink, so they
// are the sizes in the atlas, not those of the source pixels. The leaf belongs to the tree in
// PackAtlas and dangles once that tree is freed.
struct PackedTexture
{
    Texture2D* texture;
    int width;
    int height;
    AtlasNode* leaf = nullptr;
};

// Copies each input level by level through pixel images, converting the format and scaling where
// needed. A level that cannot be read ends the copy for that texture alone; the others go on.
void CopyUncompressed(Texture2D& atlas, const std::vector<PackedTexture>& packed, const std::vector<int>& order,
                      int padding)
{
    OwnedPixelImage scratch;
    const int atlasLevels = atlas.CountDataMipmaps();
    for (int index : order)
    {
        const PackedTexture& entry = packed[static_cast<size_t>(index)];
        Texture2D& texture = *entry.texture;
        int x = static_cast<int>(entry.leaf->x);
        int y = static_cast<int>(entry.leaf->y);
        // A leaf may be up to twice the padding larger than its input, so the region is capped at
        // the packed size and the spare texels stay cleared. The lower bound of 1 keeps a region
        // when the padding uses up the leaf.
        int regionWidth = std::min(std::max(1, static_cast<int>(entry.leaf->width) - padding), entry.width);
        int regionHeight = std::min(std::max(1, static_cast<int>(entry.leaf->height) - padding), entry.height);
        int width = entry.width;
        int height = entry.height;
        const int levels = std::min(texture.CountDataMipmaps(), atlasLevels);
        for (int level = 0; level < levels; ++level)
        {
            PixelImage atlasLevel;
            if (!atlas.GetPixelImage(0, level, atlasLevel))
                break;
            PixelImage destination;
            PixelImage::GetSubImage(destination, atlasLevel, x, y, regionWidth, regionHeight);
            PixelImage source;
            if (!texture.GetPixelImage(0, level, source))
            {
                // Compressed or unreadable: a scaled RGBA copy of the level's size, if the texture gives one.
                scratch.SetFormat(width, height, kTexFormatRGBA32, false);
                if (!texture.ExtractScaledImage(&scratch, 0))
                    break;
                source = scratch;
            }
            // The sizes differ when PackAtlas has shrunk the input, as the source level still has
            // its full size; filtering then scales it down.
            const bool sameSize =
                source.GetWidth() == destination.GetWidth() && source.GetHeight() == destination.GetHeight();
            PixelImage::BlitImage(destination, source, sameSize ? kBlitModeNoScaling : kBlitModeBilinear);
            // The next level is half as large on both axes, so position and region halve along
            // with the atlas level.
            x >>= 1;
            y >>= 1;
            regionWidth >>= 1;
            regionHeight >>= 1;
            width = std::max(1, width / 2);
            height = std::max(1, height / 2);
        }
    }
}

// Copies DXT blocks as they are, or widens DXT1 to DXT5 when the atlas is DXT5. It relies on leaf
// positions being multiples of 4, which Insert ensures with alignToBlocks.
void CopyBlocks(Texture2D& atlas, const std::vector<PackedTexture>& packed, const std::vector<int>& order, int mode)
{
    const int atlasFormat = atlas.GetTextureFormat();
    const int blockSize = BlockSizeOf(mode);
    const int atlasLevels = atlas.CountDataMipmaps();
    for (int index : order)
    {
        const PackedTexture& entry = packed[static_cast<size_t>(index)];
        Texture2D& texture = *entry.texture;
        const uint8_t* source = texture.GetRawImageData(0);
        if (source == nullptr)
        {
            ErrorString(FormatString("Could not read texture data for texture '%s'. Make sure that Read/Write access "
                                     "is enabled in the texture importer advanced settings\n",
                                     texture.GetName())
                            .c_str());
            // The rectangle of this texture is already written, so its area of the atlas stays
            // zeroed while the other inputs are still copied.
            continue;
        }
        uint8_t* destinationLevel = atlas.GetRawImageData(0);
        const int format = texture.GetTextureFormat();
        int x = static_cast<int>(entry.leaf->x);
        int y = static_cast<int>(entry.leaf->y);
        int leafWidth = static_cast<int>(entry.leaf->width);
        int leafHeight = static_cast<int>(entry.leaf->height);
        int width = texture.GetDataWidth();
        int height = texture.GetDataHeight();
        int atlasWidth = atlas.GetDataWidth();
        int atlasHeight = atlas.GetDataHeight();
        const int levels = std::min(texture.CountDataMipmaps(), atlasLevels);
        for (int level = 0; level < levels; ++level)
        {
            // Offset in whole blocks: in an atlas 256 wide, x = 64 and y = 8 give 256 * 2 / 4 + 16
            // = block 144, which is byte 1152 at 8 bytes per block.
            uint8_t* destination =
                destinationLevel + static_cast<size_t>((atlasWidth * (y / 4)) / 4 + x / 4) * blockSize;
            if (format == atlasFormat)
                CopyBlockImage(format, source, width, height, destination, atlasWidth, atlasHeight, false);
            else
                ExpandDXT1ToDXT5(source, width, height, destination, atlasWidth);
            x /= 2;
            y /= 2;
            // Stops when the next level would start inside a block or have a leaf side under 4
            // texels. A leaf at x = 12 moves to 6 and gets level 0 only; its lower levels stay
            // zeroed.
            if (x % 4 != 0 || y % 4 != 0 || leafWidth < 8 || leafHeight < 8)
                break;
            // Source and atlas step by their own format and size, since a DXT1 source has half the
            // block size of a DXT5 atlas.
            source += CalculateImageSize(width, height, format);
            destinationLevel += CalculateImageSize(atlasWidth, atlasHeight, atlasFormat);
            // A block covers 4 x 4 texels, so smaller levels still take up one whole block per
            // axis.
            width = std::max(4, width / 2);
            height = std::max(4, height / 2);
            atlasWidth = std::max(4, atlasWidth / 2);
            atlasHeight = std::max(4, atlasHeight / 2);
            leafWidth /= 2;
            leafHeight /= 2;
        }
    }
}
} // namespace

// Depth-first search for a free leaf, first child before second. A leaf that is too large is split
// in two, and the search goes on in the part cut to size. The returned leaf is marked used and
// stays owned by the tree.
AtlasNode* TextureAtlasPacker::Insert(AtlasNode* node, int width, int height, int padding, bool alignToBlocks)
{
    if (node->first != nullptr)
    {
        if (AtlasNode* leaf = Insert(node->first, width, height, padding, alignToBlocks))
            return leaf;
        return Insert(node->second, width, height, padding, alignToBlocks);
    }
    if (node->used)
        return nullptr;
    const float pad = static_cast<float>(padding);
    // The half texel absorbs float rounding. With padding 2, a node 64 wide takes a width of 62
    // (62.5 is not below 62) but refuses 63.
    if (node->width - pad + 0.5f < static_cast<float>(width) || node->height - pad + 0.5f < static_cast<float>(height))
        return nullptr;
    const float dw = node->width - static_cast<float>(width);
    const float dh = node->height - static_cast<float>(height);
    // Takes the leaf whole when little would be left over. With padding 2, a 61 x 61 input leaves
    // 3 texels on each axis of a 64 x 64 node, within the limit of 4, so no sliver is split off.
    if ((dw <= 2.0f * pad && dh <= 2.0f * pad) || (alignToBlocks && dw < 4.0f && dh < 4.0f))
    {
        node->used = true;
        return node;
    }
    // Cuts along the axis with more room to keep the larger remainder in one piece. Without
    // padding, 32 x 64 in a 128 x 128 node leaves 96 and 64, so the node is cut into widths of 32
    // and 96.
    if (dw > dh)
    {
        int split = static_cast<int>(static_cast<float>(width) + pad);
        if (alignToBlocks)
            split = RoundUpToMultipleOf4(split);
        // The first child keeps the unrounded width, while the second starts at the rounded split.
        // A width of 62 with padding 4 gives 66 and a split at 68, leaving two columns unused.
        node->first = MakeNode(node->x, node->y, static_cast<float>(width) + pad, node->height);
        node->second = MakeNode(node->x + static_cast<float>(split), node->y, node->width - static_cast<float>(split),
                                node->height);
    }
    else
    {
        int split = static_cast<int>(static_cast<float>(height) + pad);
        if (alignToBlocks)
            split = RoundUpToMultipleOf4(split);
        node->first = MakeNode(node->x, node->y, node->width, static_cast<float>(height) + pad);
        node->second = MakeNode(node->x, node->y + static_cast<float>(split), node->width,
                                node->height - static_cast<float>(split));
    }
    // The first child now fits exactly on the cut axis, so at most one more cut, on the other
    // axis, follows before a leaf is taken.
    return Insert(node->first, width, height, padding, alignToBlocks);
}

// The textures must not be null, as they are read without a check, and rectangles needs room for
// count entries. The atlas itself is first touched by InitTexture, after a layout has been found.
bool TextureAtlasPacker::PackAtlas(Texture2D* atlas, int maximumSize, int count, Texture2D* const* textures,
                                   Rectf* rectangles, int padding, int creationFlags)
{
    if (atlas == nullptr || count <= 0)
        return false;
    // The growth steps double powers of two up to the maximum: a maximum between powers of two counts as the
    // power below it.
    maximumSize = PowerOfTwoAtMost(std::max(kMinimumAtlasMaximum, maximumSize));

    std::vector<PackedTexture> packed;
    // Starts as DXT1; a DXT5 input raises it to 2, and any other format or a halved input sets it
    // to 0, which no later input can undo.
    int mode = 1;
    bool anyMips = false;
    bool anyWithoutMips = false;
    for (int i = 0; i < count; ++i)
    {
        Texture2D* texture = textures[i];
        PackedTexture entry{texture, texture->GetDataWidth(), texture->GetDataHeight()};
        bool halved = false;
        for (int* side : {&entry.width, &entry.height})
        {
            // Each side is halved on its own, so the shape may change: at a maximum of 1024, 4096
            // x 512 becomes 1024 x 512.
            while (*side > maximumSize && *side > 4)
            {
                const int before = *side;
                *side /= 2;
                halved = true;
                if (before <= 9)
                    break;
            }
        }
        const int format = texture->GetTextureFormat();
        if (halved)
            mode = 0;
        else if (format == kTexFormatDXT5)
            mode = mode == 1 ? 2 : mode;
        else if (format != kTexFormatDXT1)
            mode = 0;
        (texture->HasMipMap() ? anyMips : anyWithoutMips) = true;
        packed.push_back(entry);
    }
    // Block-compressed atlases get no mip rebuild in PackTextures, so an input without a chain
    // would leave its lower levels empty.
    if (anyMips && anyWithoutMips)
        mode = 0;

    std::vector<int> order(packed.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // Large areas go first, while the tree still has large free nodes; small inputs then fill the
    // gaps. The 64-bit product avoids overflow.
    std::sort(order.begin(), order.end(),
              [&packed](int a, int b)
              {
                  const PackedTexture& pa = packed[static_cast<size_t>(a)];
                  const PackedTexture& pb = packed[static_cast<size_t>(b)];
                  return static_cast<int64_t>(pa.width) * pa.height > static_cast<int64_t>(pb.width) * pb.height;
              });

    int64_t total = 0;
    for (const PackedTexture& entry : packed)
        total += static_cast<int64_t>(entry.width) * entry.height;
    // Starts near a square holding the summed area, padding not counted. Three 64 x 64 inputs give
    // 12288, whose root of 110 becomes a width of 128, and 12288 / 128 = 96 becomes a height of
    // 128.
    int atlasWidth =
        std::min(maximumSize, NextPowerOfTwo(static_cast<int64_t>(std::floor(std::sqrt(static_cast<double>(total))))));
    int atlasHeight = std::min(maximumSize, NextPowerOfTwo(total / atlasWidth));

    AtlasNode root;
    int shrinkRounds = 0;
    for (;;)
    {
        // Leaf pointers from a failed try dangle from here on; a successful try sets all of them
        // anew.
        FreeChildren(&root);
        root.x = root.y = 0.0f;
        root.width = static_cast<float>(atlasWidth);
        root.height = static_cast<float>(atlasHeight);
        bool fits = true;
        for (int index : order)
        {
            PackedTexture& entry = packed[static_cast<size_t>(index)];
            entry.leaf = Insert(&root, entry.width, entry.height, padding, mode != 0);
            if (entry.leaf == nullptr)
            {
                fits = false;
                break;
            }
        }
        if (fits)
            break;
        const bool wideEnough = atlasWidth >= maximumSize;
        const bool tallEnough = atlasHeight >= maximumSize;
        if (wideEnough && tallEnough)
        {
            for (PackedTexture& entry : packed)
            {
                // Both sides shrink by a quarter, 100 x 100 to 75 x 75 and then 56 x 56, while the
                // atlas stays at its maximum and the padding is unchanged.
                if (entry.width > 4 && entry.height > 4)
                {
                    entry.width = entry.width * 3 / 4;
                    entry.height = entry.height * 3 / 4;
                }
            }
            // Shrunk inputs have to be resampled, so block copying is ruled out for good and the
            // next try splits without block alignment.
            mode = 0;
            if (++shrinkRounds >= kMaxShrinkRounds)
            {
                FreeChildren(&root);
                return false;
            }
        }
        else if (wideEnough)
            atlasHeight *= 2;
        else if (tallEnough)
            atlasWidth *= 2;
        else if (atlasWidth < atlasHeight)
            atlasWidth *= 2;
        else
            atlasHeight *= 2;
    }

    const int format = mode == 1 ? kTexFormatDXT1 : mode == 2 ? kTexFormatDXT5 : kTexFormatARGB32;
    if (!atlas->InitTexture(atlasWidth, atlasHeight, format, creationFlags | (anyMips ? kTexture2DMipMap : 0), 1, 0))
    {
        FreeChildren(&root);
        return false;
    }
    for (size_t i = 0; i < packed.size(); ++i)
    {
        const AtlasNode& leaf = *packed[i].leaf;
        const float w = static_cast<float>(atlasWidth);
        const float h = static_cast<float>(atlasHeight);
        // Uses the packed size rather than the leaf's, which leaves the padding out: x = 64 and
        // width 64 in an atlas 256 wide give 0.25 and 0.25.
        rectangles[i] = Rectf(leaf.x / w, leaf.y / h, (leaf.x + static_cast<float>(packed[i].width)) / w - leaf.x / w,
                              (leaf.y + static_cast<float>(packed[i].height)) / h - leaf.y / h);
    }
    // Padding, gaps and levels that are not copied keep these zeros.
    if (uint8_t* data = atlas->GetRawImageData(0))
        std::memset(data, 0, static_cast<size_t>(atlas->GetCompleteImageSize()));
    if (mode == 0)
        CopyUncompressed(*atlas, packed, order, padding);
    else
        CopyBlocks(*atlas, packed, order, mode);
    FreeChildren(&root);
    return true;
}

bool PackTextures(Texture2D* atlas, int maximumSize, int count, Texture2D* const* textures, Rectf* rectangles,
                  int padding, bool upload, bool makeNoLongerReadable)
{
    if (atlas == nullptr || count < 0)
        return false;
    maximumSize = std::min(maximumSize, static_cast<int>(GetGraphicsCaps().maxTextureSize));
    std::vector<Texture2D*> distinct;
    // Maps each entry to its index in the distinct list; -1 marks a null entry, whose rectangle is
    // set here and not touched again.
    std::vector<int> slot(static_cast<size_t>(count), -1);
    for (int i = 0; i < count; ++i)
    {
        if (textures[i] == nullptr)
        {
            rectangles[i] = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
            continue;
        }
        auto found = std::find(distinct.begin(), distinct.end(), textures[i]);
        slot[static_cast<size_t>(i)] = static_cast<int>(found - distinct.begin());
        if (found == distinct.end())
            distinct.push_back(textures[i]);
    }
    // With no usable texture the atlas is not re-initialised, yet the upload step below still
    // runs.
    if (!distinct.empty())
    {
        std::vector<Rectf> packed(distinct.size());
        if (!TextureAtlasPacker::PackAtlas(atlas, maximumSize, static_cast<int>(distinct.size()), distinct.data(),
                                           packed.data(), padding, upload ? 0 : kKeepDataFlags))
            return false;
        for (int i = 0; i < count; ++i)
            if (slot[static_cast<size_t>(i)] >= 0)
                rectangles[i] = packed[static_cast<size_t>(slot[static_cast<size_t>(i)])];
    }
    if (upload)
    {
        // Rebuilding replaces the copied lower levels of an uncompressed atlas; a compressed one
        // keeps those that CopyBlocks wrote.
        if (!IsCompressedTextureFormat(atlas->GetTextureFormat()))
            atlas->RebuildMipMap();
        if (makeNoLongerReadable)
        {
            // Both flags have to be in place before AwakeAfterLoad; without upload,
            // makeNoLongerReadable has no effect.
            atlas->SetIsReadable(false);
            atlas->SetKeepsNoCPUCopy(true);
        }
        atlas->AwakeAfterLoad(0);
    }
    return true;
}
