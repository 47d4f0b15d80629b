/*
 * Draws a texture into a screen rectangle by writing a quad or a 4 x 4 vertex grid into a chunk of
 * the device's dynamic buffer, then drawing that chunk once per material pass. The two short
 * overloads forward to the full one. Before the passes run, BindMainTexture puts the texture and
 * its uv scale into the material's property sheet. The default material and its shader are
 * remembered between calls by instance ID only.
 */
#include "Runtime/Text/DrawGUITexture.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/TexEnv.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureDimension.h"
#include "Runtime/Serialize/BuiltinResourceManager.h"
#include "Runtime/Text/TextLayout.h"
#include "Runtime/Text/TextReferences.h"

#include <cmath>

namespace
{
// Has to match the fields of UIVertex, because the chunk's memory is filled as an array of
// UIVertex.
constexpr uint32_t kGUITextureChannelMask = 13; // position, colour, uv0
constexpr uint32_t kGUITextureMaterialHideFlags = 13;

int g_GUITextureMaterial = 0;
int g_GUITextureShader = 0;

// Rounds halves upwards, also below zero: 2.5 becomes 3 and -2.5 becomes -2. Rectangles that share
// an edge therefore snap it to the same pixel.
float SnapGUITextureEdge(float v)
{
    return std::floor(v + 0.5f);
}

// A power of two has a single bit set: 64 & 63 is 0, but 96 & 95 is 64. Zero and negative sizes
// are refused first.
bool IsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

void Put(UIVertex& v, float x, float y, float u, float t, ColorRGBA32 color)
{
    v.position = Vector3f(x, y, 0.0f);
    v.color = color;
    v.uv = Vector2f(u, t);
}

// The uv scale the material's "_MainTex" entry gets for the texture.
void BindMainTexture(Material& material, Texture& texture)
{
    // Looked up per draw: the property name table lives with the shader language, which may restart.
    const Lumaquill::FastPropertyName kMainTex = Lumaquill::FastPropertyName::Make("_MainTex");
    material.BuildProperties();
    Lumaquill::PropertySheet* sheet = material.GetPropertySheet();
    if (sheet == nullptr)
        return;
    // The texture is set before the entry is looked up, as the uv scale below belongs to this
    // texture's entry.
    sheet->SetTexture(kMainTex, &texture);
    Lumaquill::TexEnv* entry = sheet->LookupTexEnv(kMainTex);
    if (entry == nullptr)
        return;
    float sx = texture.GetUVScaleX();
    float sy = texture.GetUVScaleY();
    const int dataWidth = texture.GetDataWidth();
    const int dataHeight = texture.GetDataHeight();
    if (texture.GetDimension() == kTexDim2D && !(IsPowerOfTwo(dataWidth) && IsPowerOfTwo(dataHeight)) &&
        !texture.IsNPOTSupported())
    {
        // The stored texture may be larger than its data: draw only the data's part of it.
        const int limit = texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
        // Both sizes are shifted by the same mip limit, so the ratio is that of the largest mip in
        // use. Data 100 wide stored in 128 gives 100 / 128 = 0.78125, and with a limit of 1, 50 /
        // 64, the same. A stored size shifted down to 0 leaves the scale alone instead of dividing
        // by zero.
        const int storedWidth = texture.GetGLWidth() >> limit;
        const int storedHeight = texture.GetGLHeight() >> limit;
        sx *= storedWidth < 1 ? 1.0f : static_cast<float>(dataWidth >> limit) / static_cast<float>(storedWidth);
        sy *= storedHeight < 1 ? 1.0f : static_cast<float>(dataHeight >> limit) / static_cast<float>(storedHeight);
        entry->SetTextureID(texture.GetTextureID(), sx, sy);
        return;
    }
    entry->SetUVScale(sx, sy);
}
} // namespace

// Tries the remembered material, then the remembered shader, then the built-in resource. Holding
// IDs instead of pointers means a reference that no longer resolves leads to a new material. The
// shader's ID is stored only once a shader is found, so a failed lookup is tried again on the next
// call.
Material* GetGUITextureMaterial()
{
    if (Material* material = ResolveStoredReference(PPtr<Material>(g_GUITextureMaterial)))
        return material;
    Shader* shader = ResolveStoredReference(PPtr<Shader>(g_GUITextureShader));
    if (shader == nullptr)
        shader = dynamic_cast<Shader*>(
            GetBuiltinResourceManager().GetResource(Shader::kClassID, "Internal-GUITexture.shader"));
    if (shader == nullptr)
        return nullptr;
    g_GUITextureShader = shader->GetInstanceID();
    Material* material = Material::CreateWithShader(shader, kGUITextureMaterialHideFlags);
    g_GUITextureMaterial = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder,
                    int topBorder, int bottomBorder, ColorRGBA32 color, Material* material)
{
    // Without a graphics device (a player that does not draw) there is nothing to draw on.
    if (!IsGfxDeviceCreated())
        return;
    Material* defaultMaterial = GetGUITextureMaterial();
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }

    // Each edge is snapped by itself, not the width: x = 10.4 with width 5.2 gives edges 10 and
    // 16. The uv range is not adjusted for the shift.
    const float x0 = SnapGUITextureEdge(screenRect.x);
    const float x1 = SnapGUITextureEdge(screenRect.x + screenRect.width);
    const float y0 = SnapGUITextureEdge(screenRect.y);
    const float y1 = SnapGUITextureEdge(screenRect.y + screenRect.height);
    const float uMin = sourceRect.x;
    const float uMax = sourceRect.x + sourceRect.width;
    const float vMin = sourceRect.y;
    const float vMax = sourceRect.y + sourceRect.height;
    const int W = texture->GetDataWidth();
    const int H = texture->GetDataHeight();
    // A texture without pixels has no pixel size to divide by: one uv unit per border pixel.
    const float perPixelU = W > 0 ? 1.0f / static_cast<float>(W) : 1.0f;
    const float perPixelV = H > 0 ? 1.0f / static_cast<float>(H) : 1.0f;

    // One border is enough for the grid; sides without a border then get cells of zero size. The
    // grid has 9 cells of 6 indices, hence 54.
    const bool bordered = leftBorder != 0 || rightBorder != 0 || topBorder != 0 || bottomBorder != 0;
    const uint32_t vertexCount = bordered ? 16 : 4;
    const uint32_t indexCount = bordered ? 54 : 6;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    // Without a chunk there is no memory to write to, so the draw is dropped silently.
    if (!vbo.GetChunk(kGUITextureChannelMask, vertexCount, indexCount, kPrimitiveTriangles, &vertexMemory,
                      &indexMemory))
        return;
    auto* vertices = static_cast<UIVertex*>(vertexMemory);
    auto* indices = static_cast<uint16_t*>(indexMemory);
    if (!bordered)
    {
        // The smallest v goes with y1, the bottom edge, so v grows from the bottom of the
        // rectangle to its top.
        Put(vertices[0], x0, y1, uMin, vMin, color);
        Put(vertices[1], x1, y1, uMax, vMin, color);
        Put(vertices[2], x0, y0, uMin, vMax, color);
        Put(vertices[3], x1, y0, uMax, vMax, color);
        const uint16_t quad[6] = {0, 2, 1, 1, 2, 3};
        for (int i = 0; i < 6; ++i)
            indices[i] = quad[i];
    }
    else
    {
        // Borders keep their pixel size on screen and their texel size in uv. For x from 0 to 100,
        // borders 10 and 20 and a whole texture 50 wide, xs is 0, 10, 80, 100 and us is 0, 0.2,
        // 0.6, 1.
        const float xs[4] = {x0, x0 + static_cast<float>(leftBorder), x1 - static_cast<float>(rightBorder), x1};
        const float us[4] = {uMin, uMin + static_cast<float>(leftBorder) * perPixelU,
                             uMax - static_cast<float>(rightBorder) * perPixelU, uMax};
        // Rows run from the bottom edge up, so the bottom border comes first, in step with the
        // growing v.
        const float ys[4] = {y1, y1 - static_cast<float>(bottomBorder), y0 + static_cast<float>(topBorder), y0};
        const float vs[4] = {vMin, vMin + static_cast<float>(bottomBorder) * perPixelV,
                             vMax - static_cast<float>(topBorder) * perPixelV, vMax};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                Put(vertices[4 * row + column], xs[column], ys[row], us[column], vs[row], color);
        int n = 0;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                // The cell's corners are a and a + 1 in this row and a + 4 and a + 5 in the next,
                // wound like the single quad above. The last cell has a = 10 and uses vertices 10,
                // 11, 14 and 15.
                const uint16_t a = static_cast<uint16_t>(4 * row + column);
                const uint16_t cell[6] = {a,
                                          static_cast<uint16_t>(a + 4),
                                          static_cast<uint16_t>(a + 1),
                                          static_cast<uint16_t>(a + 1),
                                          static_cast<uint16_t>(a + 4),
                                          static_cast<uint16_t>(a + 5)};
                for (uint16_t index : cell)
                    indices[n++] = index;
            }
    }
    // Closes the chunk with the counts it was requested with. This comes before the material
    // check, so the return there does not leave it open.
    vbo.ReleaseChunk(vertexCount, indexCount);

    Material* drawWith = material != nullptr ? material : defaultMaterial;
    if (drawWith == nullptr)
        return;
    // Writes into the material itself, the caller's included, and the binding is not undone after
    // drawing. It has to precede SetPass for the passes to use this texture.
    BindMainTexture(*drawWith, *texture);
    const int passes = drawWith->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
    {
        // A pass that yields no channel map is skipped; the others draw the same chunk again.
        if (const VertexChannelMap* channels = drawWith->SetPass(pass))
            vbo.DrawChunk(*channels);
    }
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), 0, 0, 0, 0, color, material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), leftBorder, rightBorder, topBorder, bottomBorder,
                   color, material);
}
