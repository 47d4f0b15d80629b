#include "Tools/ContentBuilder/InterfaceAtlasContent.h"

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/FlowText.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Tools/ContentBuilder/ContentFile.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr uint32_t kOutline = 0x28325AFFu;
constexpr uint32_t kBorder = 0x466EC8FFu;
constexpr uint32_t kCornerMark = 0xFAC83CFFu;
constexpr uint32_t kCentreLight = 0xDCE6F5FFu;
constexpr uint32_t kCentreDark = 0xB4C8EBFFu;

void PutPixel(AtlasImage& image, int x, int y, uint32_t rgba)
{
    uint8_t* p = image.At(x, y);
    p[0] = static_cast<uint8_t>(rgba >> 24);
    p[1] = static_cast<uint8_t>(rgba >> 16);
    p[2] = static_cast<uint8_t>(rgba >> 8);
    p[3] = static_cast<uint8_t>(rgba);
}

// The frame at one pixel per unit: a dark outline, a blue border with a gold mark in each corner cell, and a
// checkered centre (two by two pixel squares), so stretching, tiling and cutting all show.
AtlasImage FrameImage()
{
    const int n = kInterfaceFrameSize;
    const int b = kInterfaceFrameBorder;
    AtlasImage image = AtlasImage::Filled(kInterfaceFrameSprite, n, n, kBorder);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            if (x == 0 || y == 0 || x == n - 1 || y == n - 1)
                PutPixel(image, x, y, kOutline);
            else if (x >= b && x < n - b && y >= b && y < n - b)
                PutPixel(image, x, y, (((x - b) / 2 + (y - b) / 2) % 2) == 0 ? kCentreLight : kCentreDark);
        }
    for (int cx : {1, n - 2})
        for (int cy : {1, n - 2})
            PutPixel(image, cx, cy, kCornerMark);
    image.sliceLeft = image.sliceRight = image.sliceTop = image.sliceBottom = b;
    return image;
}

// Every pixel as a square of scale × scale, slices scaled too.
AtlasImage ScaledImage(const AtlasImage& image, int scale)
{
    AtlasImage out = AtlasImage::Filled(image.name.c_str(), image.width * scale, image.height * scale, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
        {
            const uint8_t* from = image.At(x / scale, y / scale);
            std::copy_n(from, 4, out.At(x, y));
        }
    out.sliceLeft = image.sliceLeft * scale;
    out.sliceRight = image.sliceRight * scale;
    out.sliceTop = image.sliceTop * scale;
    out.sliceBottom = image.sliceBottom * scale;
    return out;
}

ResourceManager* FindAtlasResources(ContentFile& mainData)
{
    for (const ContentFile::Entry& entry : mainData.GetObjects())
        if (entry.object->GetClassID() == ResourceManager::kClassID)
            return static_cast<ResourceManager*>(entry.object);
    return nullptr;
}
} // namespace

AtlasDescription InterfaceAtlasDescription(bool highResolution)
{
    AtlasDescription description;
    const int scale = highResolution ? 2 : 1;
    description.name = highResolution ? "Interface Atlas HD" : "Interface Atlas";
    description.resourcePath = highResolution ? kInterfaceAtlasHighResolutionPath : kInterfaceAtlasPath;
    description.images.push_back(ScaledImage(AtlasImage::Filled(kInterfaceWhiteSprite, 4, 4, 0xFFFFFFFFu), scale));
    description.images.push_back(ScaledImage(FrameImage(), scale));
    description.gap = 1;
    description.pixelScale = 1.0f / static_cast<float>(scale);
    // The interface is drawn pixel for pixel; stretched borders keep hard edges.
    description.pointFiltering = true;
    return description;
}

bool AddInterfaceAtlases(ContentSession& session, ContentScripts& scripts, ContentFile& mainData, ContentFile& level0,
                         ContentFile& shared0, const std::vector<const ContentFile*>& shaderFiles, core::string* error,
                         std::vector<BuiltAtlas>* built)
{
    ResourceManager* resources = FindAtlasResources(mainData);
    if (resources == nullptr)
    {
        if (error != nullptr)
            *error = "No resource manager in mainData for the interface atlases";
        return false;
    }
    BuiltAtlas normal, high, reference;
    if (!AddAtlas(session, scripts, InterfaceAtlasDescription(false), shared0, shaderFiles, resources, &normal,
                  error) ||
        !AddAtlas(session, scripts, InterfaceAtlasDescription(true), shared0, shaderFiles, resources, &high, error) ||
        !AddRedirectingAtlas(session, scripts, "Interface", kInterfaceReferenceAtlasPath, *normal.atlas, shared0,
                             resources, &reference, error))
        return false;
    // The quality switch of level 0's asset manager moves the reference atlas between the two sets.
    for (const ContentFile::Entry& entry : level0.GetObjects())
        if (auto* behaviour = dynamic_cast<MonoBehaviour*>(entry.object))
            if (auto* assets = dynamic_cast<AssetManager*>(behaviour->GetInstance()))
            {
                assets->referenceAtlas = static_cast<Toolkit::UISpriteAtlas*>(reference.atlas->GetInstance());
                assets->atlasPath = flowtext::Str(kInterfaceAtlasPath);
                assets->hiResAtlasPath = flowtext::Str(kInterfaceAtlasHighResolutionPath);
            }
    if (built != nullptr)
        *built = {normal, high, reference};
    return true;
}
