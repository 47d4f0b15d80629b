#pragma once
// The content builder's atlas tool: packs named images (drawn by code, or read from PNG files authored in
// the repository) into one texture, with a gap of transparent pixels around each, and writes the texture, a
// material on the widget toolkit's texture shader showing it, and an atlas prefab: a game object carrying
// the toolkit's UISpriteAtlas with one record per image (its pixel rectangle with a top-left origin, its
// nine-slice borders, and the transparent margin trimmed off it when packing).
//
// Packing is plain code without the engine (PackAtlas), so tests and reference images can repeat it; AddAtlas
// makes the engine objects of one atlas in a content file.

#include "Runtime/Core/Containers/CoreString.h"

#include <cstdint>
#include <string>
#include <vector>

class ContentFile;
class ContentScripts;
class ContentSession;
class GameObject;
class Material;
class MonoBehaviour;
class ResourceManager;
class Texture2D;

// One image to pack: RGBA, 8 bits per channel, rows from the top.
struct AtlasImage
{
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // Nine-slice borders in pixels of the untrimmed image, inwards from each edge.
    int sliceLeft = 0;
    int sliceBottom = 0;
    int sliceRight = 0;
    int sliceTop = 0;

    // A width × height image of one colour.
    static AtlasImage Filled(const char* name, int width, int height, uint32_t rgbaColour);
    uint8_t* At(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const uint8_t* At(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

// The record the tool wrote for one image (the fields of the toolkit's UISpriteData).
struct AtlasRecord
{
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int sliceLeft = 0;
    int sliceRight = 0;
    int sliceTop = 0;
    int sliceBottom = 0;
    int padLeft = 0;
    int padRight = 0;
    int padTop = 0;
    int padBottom = 0;

    bool operator==(const AtlasRecord& other) const = default;
};

// A packed atlas: the texture's pixels (RGBA, rows from the top, power-of-two sides) and the records in the
// order of the images given.
struct AtlasPacking
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    std::vector<AtlasRecord> records;

    const uint8_t* At(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

// RGBA pixels with their rows from the top into a texture's ARGB32 data with its rows from the bottom (both
// width × height).
void CopyRgbaToArgbFromBottom(const uint8_t* rgba, int width, int height, uint8_t* argb);

struct AtlasDescription
{
    std::string name;         // the prefab's name; the texture and material are "<name> Texture" / "<name> Material"
    std::string resourcePath; // where Resources.Load finds the prefab; empty: not a resource
    std::vector<AtlasImage> images;
    int gap = 1;             // transparent pixels between images and from the texture's edges
    bool trim = true;        // trim fully transparent margins, recorded as the sprite's padding
    float pixelScale = 1.0f; // UISpriteAtlas.pixelScale
    bool pointFiltering = false;
    int maxSize = 4096;
};

// Packs the images (names must be unique and not empty, each image at least 1 × 1 with its pixels and slices
// inside it): shelves of images sorted by height, on the power-of-two texture of least area. False with the
// reason in error when an image is malformed or the images do not fit maxSize × maxSize.
bool PackAtlas(const AtlasDescription& description, AtlasPacking* packing, core::string* error);

// An image from a PNG (or JPEG) file, with the slices given; false with the reason in error.
bool LoadAtlasImage(ContentSession& session, const core::string& path, const char* name, AtlasImage* image,
                    core::string* error);

// The objects AddAtlas made.
struct BuiltAtlas
{
    AtlasPacking packing;
    Texture2D* texture = nullptr;
    Material* material = nullptr;
    GameObject* prefab = nullptr;
    MonoBehaviour* atlas = nullptr; // the prefab's UISpriteAtlas
};

// Packs the atlas and adds its texture, material (on the toolkit's texture shader, found among the shader
// files), script, game object, transform and atlas behaviour to the file, in that order; registers the
// prefab with the resource manager under its resource path when it has one. False with the reason in error.
bool AddAtlas(ContentSession& session, ContentScripts& scripts, const AtlasDescription& description, ContentFile& file,
              const std::vector<const ContentFile*>& shaderFiles, ResourceManager* resources, BuiltAtlas* built,
              core::string* error);

// A prefab with a UISpriteAtlas that has no sprites of its own and redirects to the target atlas (a
// behaviour of the same build, possibly in another file).
bool AddRedirectingAtlas(ContentSession& session, ContentScripts& scripts, const char* name, const char* resourcePath,
                         MonoBehaviour& target, ContentFile& file, ResourceManager* resources, BuiltAtlas* built,
                         core::string* error);
