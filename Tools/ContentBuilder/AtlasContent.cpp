/*
 * Packs named images into one texture and makes the assets that let scripts draw them as sprites.
 * PackAtlas is pure computation on pixels: it checks, trims and places the images and returns the
 * pixels with one record per image. AddAtlas turns that result into a texture, a material and a
 * prefab whose behaviour lists the sprites, while AddRedirectingAtlas makes just a prefab that
 * points to another atlas. Images and packings keep RGBA with the top row first, whereas textures
 * hold ARGB with the bottom row first, so pixels are converted on the way in and on the way out.
 * Failures return false and describe the problem in the optional error string.
 */
#include "Tools/ContentBuilder/AtlasContent.h"

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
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
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/ImageFileContent.h"
#include "Tools/ContentBuilder/InterfaceContent.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <set>

namespace
{
// Returns false whatever happens, so that a caller can report and leave in one statement. The
// error pointer may be null.
bool AtlasFail(core::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text.c_str();
    return false;
}

// The opaque part of an image: the smallest rectangle holding every pixel with a non-zero alpha.
struct Trim
{
    int left = 0, top = 0, right = 0, bottom = 0; // margins removed
};

// Scans every pixel for the bounds of the non-transparent ones and turns them into margins. In a
// 10 x 8 image with visible pixels in columns 2-6 and rows 1-5 the result is left 2, top 1, right
// 3, bottom 2, leaving 5 x 5. Without any visible pixel maxX stays -1, which is the test for an
// empty image.
Trim TransparentMargins(const AtlasImage& image)
{
    int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.At(x, y)[3] != 0)
            {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0) // wholly transparent: keep one pixel
        return {0, 0, image.width - 1, image.height - 1};
    return {minX, minY, image.width - 1 - maxX, image.height - 1 - maxY};
}

// Gives 1 for anything up to 1, keeps a power of two as it is and rounds the rest up: 256 stays
// 256 and 300 becomes 512.
int NextPowerOfTwo(int value)
{
    int p = 1;
    while (p < value)
        p *= 2;
    return p;
}

// Position of an image's first pixel in the atlas, in pixels from the left and from the top.
struct Placement
{
    int x = 0, y = 0;
};

// Shelves across a texture width: images in the order given, a new shelf when the next does not fit. The used
// height, or -1 when an image is wider than the texture.
int PlaceOnShelves(const std::vector<std::pair<int, int>>& sizes, const std::vector<size_t>& order, int width, int gap,
                   std::vector<Placement>& placements)
{
    // The gap also runs along the outer edges. With width 64, gap 2 and images of 30 x 20, 28 x 16
    // and 10 x 8, the first lands at (2, 2) and the second at (34, 2), where 34 + 28 + 2 just fits
    // 64. The third starts a shelf at (2, 24), and the used height is 24 + 8 + 2 = 34.
    int x = gap, y = gap, shelfHeight = 0;
    for (size_t index : order)
    {
        const auto [w, h] = sizes[index];
        // Without this test an image too wide for an empty shelf would still be placed and run
        // over the right edge.
        if (w + 2 * gap > width)
            return -1;
        if (x + w + gap > width)
        {
            y += shelfHeight + gap;
            x = gap;
            shelfHeight = 0;
        }
        // Stored under the image's own index, not its place in the order, so placements line up
        // with the sizes and the images.
        placements[index] = {x, y};
        x += w + gap;
        shelfHeight = std::max(shelfHeight, h);
    }
    return y + shelfHeight + gap;
}

// Gives null both for a null object and for one whose script-side object is of another type, so
// the caller needs a single test.
template <class T> T* ScriptObjectFor(Object* object)
{
    return object != nullptr ? dynamic_cast<T*>(GetOrCreateScriptingObject(object)) : nullptr;
}

// A root game object with a transform and one behaviour of the script, added to the file.
bool AddAtlasPrefab(ContentSession& session, ContentScripts& scripts, const char* name, const char* resourcePath,
                    ContentFile& file, ResourceManager* resources, BuiltAtlas* built, core::string* error)
{
    // Everything that can fail is made and tested before anything is added to the file, so a
    // failure here adds nothing to it.
    MonoScript* script = scripts.CreateScript(session, "UISpriteAtlas", "Toolkit");
    GameObject* gameObject = session.Create<GameObject>();
    Transform* transform = session.Create<Transform>();
    if (script == nullptr || gameObject == nullptr || transform == nullptr)
        return AtlasFail(error, std::string("Cannot make the atlas prefab ") + name);
    MonoBehaviour* behaviour = scripts.CreateBehaviour(session, *script);
    // Confirms that the script really produced a UISpriteAtlas instance. AddAtlas and
    // AddRedirectingAtlas rely on this when they use static_cast on the same instance.
    if (behaviour == nullptr || dynamic_cast<Toolkit::UISpriteAtlas*>(behaviour->GetInstance()) == nullptr)
        return AtlasFail(error, std::string("Cannot bind the atlas behaviour of ") + name);
    gameObject->SetName(name);
    transform->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    transform->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    gameObject->AppendComponentNoNotify(transform);
    gameObject->AppendComponentNoNotify(behaviour);
    file.Add(*script);
    file.Add(*gameObject);
    file.Add(*transform);
    file.Add(*behaviour);
    // The resource manager keeps its paths in lower case (Resources.Load lowers the path it is asked for).
    if (resources != nullptr && resourcePath != nullptr && resourcePath[0] != '\0')
    {
        std::string lowered = resourcePath;
        // The cast to unsigned char is required: std::tolower is undefined for the negative values
        // that non-ASCII bytes have where char is signed.
        for (char& c : lowered)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        resources->AddResource(lowered.c_str(), gameObject);
    }
    built->prefab = gameObject;
    built->atlas = behaviour;
    return true;
}

// The packing's pixels in the texture (ARGB, rows from the bottom), the texture sized to it.
bool FillAtlasTexture(const AtlasPacking& packing, Texture2D& texture)
{
    // The texture must have its size and format before the copy below, which writes width * height
    // * 4 bytes into its buffer.
    if (!texture.InitTexture(packing.width, packing.height, kTexFormatARGB32, 0, 1))
        return false;
    CopyRgbaToArgbFromBottom(packing.rgba.data(), packing.width, packing.height, texture.GetRawImageData());
    return true;
}

// One sprite record of the atlas for each record of the packing, in its order.
void FillAtlasSprites(const AtlasPacking& packing, Toolkit::UISpriteAtlas& atlas)
{
    // A new list replaces whatever the behaviour held. Sprites keep the order of the records,
    // which is the order of the described images and not that of their placement.
    atlas.sprites = Toolkit::HostLists::New(Toolkit::UISpriteAtlas::SpriteListClass());
    for (const AtlasRecord& r : packing.records)
    {
        Toolkit::UISpriteData* sprite = Toolkit::UISpriteData::Create();
        sprite->name = scripthost::NewStringFromUtf8(r.name);
        sprite->AssignRect(r.x, r.y, r.width, r.height);
        // Slices and padding are passed as left, bottom, right, top. All four are plain numbers,
        // so a mix-up would compile without complaint.
        sprite->AssignSlices(r.sliceLeft, r.sliceBottom, r.sliceRight, r.sliceTop);
        sprite->AssignPadding(r.padLeft, r.padBottom, r.padRight, r.padTop);
        Toolkit::HostLists::Append(atlas.sprites, sprite);
    }
}
} // namespace

// The colour is read as 0xRRGGBBAA: 0xFF8000FF gives the bytes 255, 128, 0, 255, an opaque orange.
AtlasImage AtlasImage::Filled(const char* name, int width, int height, uint32_t rgbaColour)
{
    AtlasImage image;
    image.name = name;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4)
    {
        image.rgba[i + 0] = static_cast<uint8_t>(rgbaColour >> 24);
        image.rgba[i + 1] = static_cast<uint8_t>(rgbaColour >> 16);
        image.rgba[i + 2] = static_cast<uint8_t>(rgbaColour >> 8);
        image.rgba[i + 3] = static_cast<uint8_t>(rgbaColour);
    }
    return image;
}

// Turns the rows upside down and moves alpha to the front, so row 0 of a 4-row image goes to row 3
// and R, G, B, A becomes A, R, G, B. Both buffers must hold width * height * 4 bytes and must not
// overlap, as pixels are written while others are still to be read.
void CopyRgbaToArgbFromBottom(const uint8_t* rgba, int width, int height, uint8_t* argb)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* from = rgba + (static_cast<size_t>(y) * width + x) * 4;
            uint8_t* to = argb + (static_cast<size_t>(height - 1 - y) * width + x) * 4;
            to[0] = from[3];
            to[1] = from[0];
            to[2] = from[1];
            to[3] = from[2];
        }
}

// Checks and measures every image, tries each power-of-two width, and only then writes the pixels
// and records of the best layout. The packing is untouched until a layout is found, so a failed
// call leaves its old contents.
bool PackAtlas(const AtlasDescription& description, AtlasPacking* packing, core::string* error)
{
    const std::vector<AtlasImage>& images = description.images;
    if (description.gap < 0)
        return AtlasFail(error, "The atlas " + description.name + " has a negative gap");
    // Names must be unique because each becomes the name of a sprite. The insert below both
    // records a name and reveals a repeat.
    std::set<std::string> names;
    std::vector<Trim> trims(images.size());
    std::vector<std::pair<int, int>> sizes(images.size());
    for (size_t i = 0; i < images.size(); ++i)
    {
        const AtlasImage& image = images[i];
        if (image.name.empty() || !names.insert(image.name).second)
            return AtlasFail(error, "The atlas " + description.name + " has an empty or repeated image name \"" +
                                        image.name + "\"");
        // The copy further down reads whole rows from this buffer, so its size must match the
        // stated dimensions exactly.
        if (image.width < 1 || image.height < 1 ||
            image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
            return AtlasFail(error, "The image " + image.name + " has no pixels of its size");
        if (image.sliceLeft < 0 || image.sliceRight < 0 || image.sliceTop < 0 || image.sliceBottom < 0 ||
            image.sliceLeft + image.sliceRight > image.width || image.sliceTop + image.sliceBottom > image.height)
            return AtlasFail(error, "The slices of the image " + image.name + " leave it");
        // Trimming stops at the slices: the borders keep their pixel size.
        Trim trim = description.trim ? TransparentMargins(image) : Trim();
        // One non-zero slice is enough to turn trimming off for the whole image, as slices are
        // measured from its untrimmed edges.
        if (image.sliceLeft + image.sliceRight + image.sliceTop + image.sliceBottom > 0)
            trim = Trim();
        trims[i] = trim;
        // At least 1 x 1, because a wholly transparent image keeps one pixel.
        sizes[i] = {image.width - trim.left - trim.right, image.height - trim.top - trim.bottom};
    }

    // Tallest first (then widest, then in the order given), which keeps shelves full.
    std::vector<size_t> order(images.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Sorts indices rather than images, so the input order survives for the records. Sizes 8 x 8,
    // 16 x 8 and 4 x 32 come out as 4 x 32, 16 x 8, 8 x 8; the stable sort keeps equal sizes as
    // given, which makes the layout repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) {
                         return sizes[a].second != sizes[b].second ? sizes[a].second > sizes[b].second
                                                                   : sizes[a].first > sizes[b].first;
                     });
    int bestWidth = 0, bestHeight = 0;
    std::vector<Placement> best(images.size()), trial(images.size());
    // Both sides are powers of two no larger than maxSize, so a limit of 1000 allows at most 512.
    // Each width gets a complete trial layout.
    for (int width = 1; width <= description.maxSize; width *= 2)
    {
        const int used = PlaceOnShelves(sizes, order, width, description.gap, trial);
        if (used < 0)
            continue;
        const int height = NextPowerOfTwo(std::max(used, 1));
        if (height > description.maxSize)
            continue;
        // The comparison is strict, so of two equal areas the narrower one, tried first, stays:
        // 128 x 512 is not replaced by 256 x 256. The products are taken in 64 bits so that large
        // sizes cannot overflow.
        if (bestWidth == 0 || static_cast<int64_t>(width) * height < static_cast<int64_t>(bestWidth) * bestHeight)
        {
            bestWidth = width;
            bestHeight = height;
            best = trial;
        }
    }
    // A width of 0 means that no trial fitted, either across or in height.
    if (bestWidth == 0)
        return AtlasFail(error, "The images of the atlas " + description.name + " do not fit " +
                                    std::to_string(description.maxSize) + " pixels square");

    packing->width = bestWidth;
    packing->height = bestHeight;
    // Zero bytes make the gaps and unused areas fully transparent.
    packing->rgba.assign(static_cast<size_t>(bestWidth) * bestHeight * 4, 0);
    packing->records.clear();
    for (size_t i = 0; i < images.size(); ++i)
    {
        const AtlasImage& image = images[i];
        const Trim& t = trims[i];
        const auto [w, h] = sizes[i];
        // Copies row by row, skipping the trimmed margins in the source. For an atlas 64 wide and
        // an image at (34, 2), the first row starts at byte (2 * 64 + 34) * 4 = 648.
        for (int y = 0; y < h; ++y)
            std::copy_n(image.At(t.left, t.top + y), static_cast<size_t>(w) * 4,
                        packing->rgba.begin() + ((static_cast<size_t>(best[i].y) + y) * bestWidth + best[i].x) * 4);
        // The padding is what trimming removed, so left padding + width + right padding gives back
        // the original width: 2 + 5 + 3 = 10 for the trimmed 10 x 8 image.
        AtlasRecord record;
        record.name = image.name;
        record.x = best[i].x;
        record.y = best[i].y;
        record.width = w;
        record.height = h;
        record.sliceLeft = image.sliceLeft;
        record.sliceRight = image.sliceRight;
        record.sliceTop = image.sliceTop;
        record.sliceBottom = image.sliceBottom;
        record.padLeft = t.left;
        record.padRight = t.right;
        record.padTop = t.top;
        record.padBottom = t.bottom;
        packing->records.push_back(record);
    }
    return true;
}

// Decodes through a temporary texture and undoes its layout, the reverse of
// CopyRgbaToArgbFromBottom. The image is written after the checks have passed, and its slices are
// left as the caller set them.
bool LoadAtlasImage(ContentSession& session, const core::string& path, const char* name, AtlasImage* image,
                    core::string* error)
{
    Texture2D* texture = MakeTexture2DFromImageFile(session, path, name, error);
    if (texture == nullptr)
        return false;
    const int width = texture->GetDataWidth();
    const int height = texture->GetDataHeight();
    const uint8_t* argb = texture->GetRawImageData();
    // The loop below assumes four bytes per pixel with alpha first, so any other format is refused
    // rather than misread.
    if (texture->GetTextureFormat() != kTexFormatARGB32 || argb == nullptr)
        return AtlasFail(error, std::string("\"") + path.c_str() + "\" did not decode to 8-bit colour");
    image->name = name;
    image->width = width;
    image->height = height;
    image->rgba.resize(static_cast<size_t>(width) * height * 4);
    // The texture keeps the bottom row first and stores alpha first.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* from = argb + (static_cast<size_t>(height - 1 - y) * width + x) * 4;
            uint8_t* to = image->At(x, y);
            to[0] = from[1];
            to[1] = from[2];
            to[2] = from[3];
            to[3] = from[0];
        }
    return true;
}

// The steps build on each other: the packing sizes the texture, the material refers to the
// texture, and the behaviour refers to the material and lists the sprites. Resources may be null,
// in which case the prefab is not registered for loading by path.
bool AddAtlas(ContentSession& session, ContentScripts& scripts, const AtlasDescription& description, ContentFile& file,
              const std::vector<const ContentFile*>& shaderFiles, ResourceManager* resources, BuiltAtlas* built,
              core::string* error)
{
    if (!PackAtlas(description, &built->packing, error))
        return false;
    const AtlasPacking& packing = built->packing;

    Texture2D* texture = session.Create<Texture2D>();
    if (texture == nullptr || !FillAtlasTexture(packing, *texture))
        return AtlasFail(error, "Cannot make the texture of the atlas " + description.name);
    texture->SetName((description.name + " Texture").c_str());
    // Clamping keeps filtering at the atlas border from blending in pixels of the opposite edge.
    texture->GetSettings().m_WrapMode = kTexWrapClamp;
    texture->GetSettings().m_FilterMode = description.pointFiltering ? kTexFilterNearest : kTexFilterBilinear;

    // The shader is looked up by name in the given files. A missing one fails here, before the
    // texture or the material has been added to the file.
    Shader* shader = FindBuildShader(shaderFiles, Toolkit::DefaultTextureShaderName);
    Material* material = session.Create<Material>();
    if (shader == nullptr || material == nullptr)
        return AtlasFail(error, std::string("No shader \"") + Toolkit::DefaultTextureShaderName + "\" for the atlas " +
                                    description.name);
    material->SetName((description.name + " Material").c_str());
    material->SetShader(shader);
    Lumaquill::ZorvaTexEnv mainTexture;
    // The material refers to the texture by instance ID, so the texture object has to exist by
    // now.
    mainTexture.m_Texture = texture->GetInstanceID();
    material->GetSavedProperties().m_TexEnvs[Lumaquill::FastPropertyName::Make("_MainTex")] = mainTexture;
    file.Add(*texture);
    file.Add(*material);
    built->texture = texture;
    built->material = material;

    if (!AddAtlasPrefab(session, scripts, description.name.c_str(), description.resourcePath.c_str(), file, resources,
                        built, error))
        return false;
    // The static_cast holds because AddAtlasPrefab has already checked the type of this instance.
    auto* atlas = static_cast<Toolkit::UISpriteAtlas*>(built->atlas->GetInstance());
    atlas->material = ScriptObjectFor<ZorvaEngine::Material>(material);
    atlas->pixelScale = description.pixelScale;
    FillAtlasSprites(packing, *atlas);
    if (atlas->material == nullptr)
        return AtlasFail(error, "Cannot reach the material of the atlas " + description.name + " from scripts");
    return true;
}

// The target is checked before anything is created. The new behaviour gets only the redirect, so
// no texture, material or sprites are made, and of the result just the prefab and the atlas are
// filled in.
bool AddRedirectingAtlas(ContentSession& session, ContentScripts& scripts, const char* name, const char* resourcePath,
                         MonoBehaviour& target, ContentFile& file, ResourceManager* resources, BuiltAtlas* built,
                         core::string* error)
{
    auto* to = dynamic_cast<Toolkit::UISpriteAtlas*>(target.GetInstance());
    if (to == nullptr)
        return AtlasFail(error, std::string("The redirect of ") + name + " is no atlas");
    if (!AddAtlasPrefab(session, scripts, name, resourcePath, file, resources, built, error))
        return false;
    static_cast<Toolkit::UISpriteAtlas*>(built->atlas->GetInstance())->redirect = to;
    return true;
}
