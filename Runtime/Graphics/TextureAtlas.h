#pragma once
// The texture atlas packer: packs 2D textures into one atlas texture with a recursive binary-tree packer,
// grows the atlas in powers of two up to a maximum, shrinks the inputs when they do not fit at the maximum,
// and copies pixels level by level. Inputs that are all DXT1 or DXT5 with matching mip chains, none shrunk,
// keep the block format and are copied block by block without decoding. Main thread only.

#include "Runtime/Core/Math/Rect.h"

class Texture2D;

// A node of the packing tree: a leaf is free or holds one rectangle; an inner node has two children.
struct AtlasNode
{
    AtlasNode* first = nullptr;
    AtlasNode* second = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool used = false;
};

namespace TextureAtlasPacker
{
// The leaf that now holds a width x height rectangle (plus padding), or null when it does not fit under the
// node. With alignToBlocks, splits fall on multiples of 4 and a leaf within 4 of the size is taken whole.
AtlasNode* Insert(AtlasNode* node, int width, int height, int padding, bool alignToBlocks);

// Packs count distinct textures into the atlas (re-initialised with creationFlags and the mip flag) and
// writes each one's normalised rectangle. False, the atlas unchanged, when 100 shrink rounds at the maximum
// size find no fit or the atlas refuses its new size.
bool PackAtlas(Texture2D* atlas, int maximumSize, int count, Texture2D* const* textures, Rectf* rectangles, int padding,
               int creationFlags);
} // namespace TextureAtlasPacker

// Packs the textures (a null entry gets the rectangle (0, 0, 0, 0), repeated entries share one rectangle)
// into the atlas, at most maximumSize (and the device's largest texture) on a side. With upload the atlas
// gets its mip chain rebuilt (uncompressed atlases) and is uploaded; makeNoLongerReadable drops its
// readability first. False, the atlas unchanged, when the textures cannot be packed.
bool PackTextures(Texture2D* atlas, int maximumSize, int count, Texture2D* const* textures, Rectf* rectangles,
                  int padding, bool upload, bool makeNoLongerReadable);
