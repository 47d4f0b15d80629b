/*
 * Gives the UI renderers of a hierarchy fixed content at start-up. Start builds a shader, three
 * materials and a checker texture, then collects the renderers and looks each one up in a static
 * table by its object's name. A match supplies the vertices, tint, material, texture and mask
 * flag; a renderer with another name is left as it was. The shared objects come before the walk
 * because the renderers are pointed at them.
 */
#include "Tools/Samples/CanvasSampleBehaviours.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/SceneQueries.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Runtime/UI/UIRenderer.h"

#include <cstring>
#include <vector>

namespace
{
constexpr int kCanvasSampleAwakeFromCode = 4;
constexpr uint32_t kCanvasSampleHideFlags = 13;

// The texture modulated by the vertex colour, blended by alpha, drawn where the stencil holds the reference;
// the mask copies of a material change the stencil operation and the colour mask.
const char* const kCanvasShader = R"(Shader "Samples/Canvas UI" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
    _Stencil ("Stencil Reference", Float) = 0
    _StencilOp ("Stencil Operation", Float) = 0
    _ColorMask ("Colour Mask", Float) = 15
}
SubShader {
    Tags { "Queue" = "Transparent" "RenderType" = "Transparent" }
    Lighting Off
    Cull Off
    ZWrite Off
    ZTest [zorva_GUIZTestMode]
    Blend SrcAlpha OneMinusSrcAlpha
    ColorMask [_ColorMask]
    Stencil {
        Ref [_Stencil]
        Comp Equal
        Pass [_StencilOp]
    }
    Fog { Mode Off }
    BindChannels {
        Bind "vertex", vertex
        Bind "color", color
        Bind "TexCoord", texcoord
    }
    Pass {
        SetTexture [_MainTex] { Combine texture * primary, texture * primary }
    }
}
Fallback Off
})";

// Selects one of the three materials Start makes; Textured is also the one look that hands a
// texture to the renderer.
enum class Look
{
    Plain,    // the plain material
    Masked,   // drawn only inside the mask above it
    Textured, // the plain material with the checker texture
};

// An axis-aligned rectangle held as its corner of least x and y plus its size.
struct QuadShape
{
    float x, y, width, height;
    ColorRGBA32 colour; // per vertex
};

// One row of the content table. The name must equal the object's name in full, case included; the
// tint goes to the renderer as a whole, apart from the colours of the quads.
struct RendererContent
{
    const char* name;
    Look look;
    bool mask;
    ColorRGBA32 tint;
    std::vector<QuadShape> quads;
};

// Canvas units: overlay units are pixels from the screen's centre, the camera canvas's are centimetres.
const std::vector<RendererContent>& RendererContents()
{
    // Built on the first call and kept from then on, so the pointers FindContent hands out stay
    // valid after it returns.
    static const std::vector<RendererContent> contents = {
        {"Title Bar",
         Look::Plain,
         false,
         ColorRGBA32(255, 255, 255, 255),
         {{-380, 160, 760, 44, ColorRGBA32(240, 150, 40, 255)}, {-370, 168, 28, 28, ColorRGBA32(255, 240, 200, 255)}}},
        {"Mask Frame",
         Look::Plain,
         true,
         ColorRGBA32(255, 255, 255, 255),
         {{-370, -190, 300, 300, ColorRGBA32(40, 44, 56, 255)}}},
        // Stripes wider and taller than the frame: the mask cuts them at its edges.
        {"Masked Stripes",
         Look::Masked,
         false,
         ColorRGBA32(255, 255, 255, 255),
         {{-420, 60, 420, 30, ColorRGBA32(90, 200, 255, 255)},
          {-420, -20, 420, 30, ColorRGBA32(120, 230, 120, 255)},
          {-420, -100, 420, 30, ColorRGBA32(255, 110, 150, 255)},
          {-250, -260, 40, 420, ColorRGBA32(255, 230, 90, 255)}}},
        {"Badge",
         Look::Textured,
         false,
         ColorRGBA32(255, 255, 255, 255),
         {{60, -150, 180, 180, ColorRGBA32(255, 255, 255, 255)}}},
        {"Footer",
         Look::Plain,
         false,
         ColorRGBA32(200, 255, 200, 255),
         {{20, 10, 340, 34, ColorRGBA32(60, 160, 90, 200)}}},
        {"World Panel",
         Look::Plain,
         false,
         ColorRGBA32(255, 255, 255, 255),
         {{-200, -120, 400, 240, ColorRGBA32(30, 120, 140, 255)}}},
        {"World Bars",
         Look::Plain,
         false,
         ColorRGBA32(255, 255, 255, 255),
         {{-170, -90, 60, 120, ColorRGBA32(250, 250, 250, 255)},
          {-90, -90, 60, 160, ColorRGBA32(250, 200, 60, 255)},
          {-10, -90, 60, 80, ColorRGBA32(250, 110, 70, 255)},
          {70, -90, 60, 190, ColorRGBA32(160, 230, 255, 255)}}},
    };
    return contents;
}

// Returns null for a name the table lacks, which Start takes as a renderer to skip.
const RendererContent* FindContent(const char* name)
{
    for (const RendererContent& content : RendererContents())
        if (std::strcmp(content.name, name) == 0)
            return &content;
    return nullptr;
}

// Turns each quad into four vertices running round its edge. No index list goes with them, so the
// grouping in fours and the order within each group are all that define the quads.
std::vector<UI::UIVertex> QuadVertices(const std::vector<QuadShape>& quads)
{
    std::vector<UI::UIVertex> vertices;
    for (const QuadShape& q : quads)
    {
        // The corners go from the least one up, across and down: the quad at 60, -150 of size 180
        // by 180 gives (60, -150), (60, 30), (240, 30), (240, -150). The texture coordinates run
        // from 0 to 1, so each quad shows the whole texture.
        vertices.push_back(UI::UIVertex{Vector3f(q.x, q.y, 0.0f), q.colour, Vector2f(0.0f, 0.0f)});
        vertices.push_back(UI::UIVertex{Vector3f(q.x, q.y + q.height, 0.0f), q.colour, Vector2f(0.0f, 1.0f)});
        vertices.push_back(UI::UIVertex{Vector3f(q.x + q.width, q.y + q.height, 0.0f), q.colour, Vector2f(1.0f, 1.0f)});
        vertices.push_back(UI::UIVertex{Vector3f(q.x + q.width, q.y, 0.0f), q.colour, Vector2f(1.0f, 0.0f)});
    }
    return vertices;
}

Shader* MakeCanvasShader()
{
    auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    if (shader == nullptr)
        return nullptr;
    shader->SetHideFlags(kCanvasSampleHideFlags);
    shader->SetScriptText(core::string(kCanvasShader));
    return shader;
}

// Four by four cells of two colours.
Texture2D* MakeCheckerTexture()
{
    constexpr int kSize = 32;
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->InitTexture(kSize, kSize, kTexFormatRGBA32, 0, 1);
    texture->AwakeAfterLoad(kCanvasSampleAwakeFromCode);
    texture->SetHideFlags(kCanvasSampleHideFlags);
    uint8_t* pixels = texture->GetRawImageData();
    // Without pixel memory the texture is still returned, unfilled; a null result means that the
    // object itself could not be made.
    if (pixels == nullptr)
        return texture;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // Cells are 8 pixels wide, and the parity of column plus row alternates them: pixel
            // (9, 3) lies in cell (1, 0), an odd sum, so it is dark.
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            // Rows follow one another at four bytes a pixel: pixel (9, 3) starts at byte (3 * 32 +
            // 9) * 4 = 420.
            uint8_t* p = pixels + (static_cast<size_t>(y) * kSize + x) * 4;
            p[0] = light ? 250 : 120;
            p[1] = light ? 240 : 60;
            p[2] = light ? 255 : 200;
            // Fully opaque, so the shader's product of texture and vertex colour leaves the vertex
            // alpha unchanged.
            p[3] = 255;
        }
    texture->SetFilterMode(0);
    // Has to follow the pixel loop: the loop changes only the memory copy, and this call passes
    // the finished image on.
    texture->Apply(false, false);
    return texture;
}
} // namespace

void SampleCanvasContent::Start()
{
    ::MonoBehaviour* native = ScriptingObjectToObject<::MonoBehaviour>(this);
    GameObject* root = native != nullptr ? native->GetGameObjectPtr() : nullptr;
    if (root == nullptr)
        return;
    // Everything below is built on this shader, so without it the renderers are left untouched.
    Shader* shader = MakeCanvasShader();
    if (shader == nullptr)
        return;
    Material* plain = Material::CreateWithShader(shader, kCanvasSampleHideFlags);
    Material* masked = Material::CreateWithShader(shader, kCanvasSampleHideFlags);
    // The shader's stencil test passes only where the buffer equals the reference. Reference 1
    // limits drawing to pixels a mask has marked; the other two materials keep the property's
    // default of 0.
    masked->SetFloat(Lumaquill::FastPropertyName::Make("_Stencil"), 1.0f);
    Texture2D* checker = MakeCheckerTexture();
    // The batch hands its texture to the device as a per-draw "_MainTex", which the device applies to
    // programmable passes; this shader's pass is a fixed-function one, so its material carries the texture too.
    Material* textured = Material::CreateWithShader(shader, kCanvasSampleHideFlags);
    textured->SetTexture(Lumaquill::FastPropertyName::Make("_MainTex"), checker);

    core::vector<::Component*> renderers;
    CollectComponentsInHierarchy(*root, UI::UIRenderer::kClassID, renderers);
    for (::Component* component : renderers)
    {
        auto* renderer = static_cast<UI::UIRenderer*>(component);
        // The object's name is the only tie between scene and table, so renaming an object there
        // leaves its renderer without this content.
        const RendererContent* content = FindContent(renderer->GetGameObject().GetName());
        if (content == nullptr)
            continue;
        const std::vector<UI::UIVertex> vertices = QuadVertices(content->quads);
        // The vector ends with this turn of the loop, and the pointer passed here is good only
        // until then.
        renderer->SetVertices(vertices.data(), static_cast<int>(vertices.size()));
        renderer->SetColor(content->tint);
        // Renderers with the same look share one material object, so a property changed on it
        // would show on all of them.
        Material* material = content->look == Look::Masked     ? masked
                             : content->look == Look::Textured ? textured
                                                               : plain;
        renderer->SetMaterial(material, content->look == Look::Textured ? checker : nullptr);
        // Only "Mask Frame" sets this flag; the frame itself uses the plain material, while the
        // stripes it cuts use the masked one.
        renderer->SetMask(content->mask);
    }
}

void SampleCanvasContent::DeclareScriptMembers(scripthost::ClassBuilder<SampleCanvasContent>& c)
{
    c.Method<&SampleCanvasContent::Start>("Start");
}

void DeclareCanvasSampleClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SampleCanvasContent>();
}
