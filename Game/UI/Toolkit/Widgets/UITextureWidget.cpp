/*
 * Draws a texture, or a region of it, as one quad and manages the material behind it. GetMaterial
 * is the centre: it returns the assigned material or makes a private one from shader and texture,
 * and SetShader and SetMainTexture pass their changes on through it. EmitGeometry combines the
 * widget's colour with the rectangle from GetDrawRect into four vertices. premultipliedState
 * caches a check of the shader's name, and SetShader and SetMaterial put it back to -1, which
 * means not yet checked.
 */
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <string>

namespace Toolkit
{
namespace
{
int32_t RaiseToEven(int32_t n)
{
    return (n & 1) != 0 ? n + 1 : n;
}

// Searches by name on each call; GetShader and GetMaterial keep the result in shader, so they
// search again only while that is not present.
ZorvaEngine::Shader* DefaultTextureShader()
{
    return ZorvaEngine::Shader::Find(scripthost::NewStringFromUtf8(DefaultTextureShaderName));
}
} // namespace

void UITextureWidget::SetTextureRegion(ZorvaEngine::Rect value)
{
    if (value.get_x() == textureRegion.get_x() && value.get_y() == textureRegion.get_y() &&
        value.get_width() == textureRegion.get_width() && value.get_height() == textureRegion.get_height())
        return;
    textureRegion = value;
    RequestRebuild();
}

ZorvaEngine::Shader* UITextureWidget::GetShader()
{
    if (!UIToolkitTools::IsPresent(shader))
    {
        ZorvaEngine::Material* m = GetMaterial();
        if (UIToolkitTools::IsPresent(m))
            shader = m->get_shader();
        if (!UIToolkitTools::IsPresent(shader))
            shader = DefaultTextureShader();
    }
    return shader;
}

void UITextureWidget::SetShader(ZorvaEngine::Shader* value)
{
    if (value == shader)
        return;
    shader = value;
    ZorvaEngine::Material* m = GetMaterial();
    if (UIToolkitTools::IsPresent(m))
        m->set_shader(value);
    // Must come after GetMaterial, which stores 0 here when it makes a material; -1 makes the next
    // query read the new shader's name.
    premultipliedState = -1;
}

bool UITextureWidget::HasOwnMaterial()
{
    return UIToolkitTools::IsPresent(ownMaterial);
}

ZorvaEngine::Material* UITextureWidget::GetMaterial()
{
    if (UIToolkitTools::IsPresent(material))
        return material;
    if (UIToolkitTools::IsPresent(ownMaterial))
        return ownMaterial;
    // A nested call during creation gets the current pointer back instead of starting a second
    // material.
    if (materialInProgress)
        return ownMaterial;
    materialInProgress = true;
    if (!UIToolkitTools::IsPresent(shader))
        shader = DefaultTextureShader();
    ReleaseOwnMaterial();
    ownMaterial = ZorvaEngine::Material::Create(shader);
    ownMaterial->set_hideFlags(4);
    ownMaterial->set_mainTexture(texture);
    premultipliedState = 0;
    materialInProgress = false;
    return ownMaterial;
}

void UITextureWidget::SetMaterial(ZorvaEngine::Material* value)
{
    if (value == material)
        return;
    // Only the private material is destroyed, never an assigned one. Setting null later makes
    // GetMaterial build a new private material from shader and texture.
    ReleaseOwnMaterial();
    material = value;
    premultipliedState = -1;
    RequestRebuild();
}

bool UITextureWidget::UsesPremultipliedAlpha()
{
    if (premultipliedState == -1)
    {
        premultipliedState = 0;
        ZorvaEngine::Material* m = GetMaterial();
        if (UIToolkitTools::IsPresent(m))
            if (ZorvaEngine::Shader* s = m->get_shader(); UIToolkitTools::IsPresent(s))
                if (scripthost::StringToUtf8(s->get_name()).find(PremultipliedShaderTag) != std::string::npos)
                    premultipliedState = 1;
    }
    return premultipliedState == 1;
}

ZorvaEngine::Texture* UITextureWidget::GetMainTexture()
{
    if (UIToolkitTools::IsPresent(material))
        return material->get_mainTexture();
    return texture;
}

void UITextureWidget::SetMainTexture(ZorvaEngine::Texture* value)
{
    DetachFromPanel();
    ZorvaEngine::Material* m = GetMaterial();
    if (!UIToolkitTools::IsPresent(m))
        return;
    hostPanel = nullptr;
    texture = value;
    // The texture goes to two places: the field, from which a later private material starts, and
    // the current material, from which GetMainTexture reads when one is assigned.
    m->set_mainTexture(value);
    needsRebuild = true;
    if (get_enabled())
    {
        AttachToPanel();
        // hostPanel was cleared above, so a panel present here was set by AttachToPanel. A
        // disabled widget skips this and keeps needsRebuild set.
        if (UIToolkitTools::IsPresent(hostPanel))
            UIPanel::ForceUpdateNow();
    }
}

void UITextureWidget::ReleaseOwnMaterial()
{
    if (UIToolkitTools::IsPresent(ownMaterial))
        UIToolkitTools::SafeDestroy(ownMaterial);
    ownMaterial = nullptr;
}

void UITextureWidget::OnDestroy()
{
    ReleaseOwnMaterial();
    UIWidget::OnDestroy();
}

ZorvaEngine::Vector4 UITextureWidget::GetDrawRect()
{
    float sw = static_cast<float>(width);
    float sh = static_cast<float>(height);
    ZorvaEngine::Texture* t = GetMainTexture();
    if (UIToolkitTools::IsPresent(t))
    {
        sw = static_cast<float>(t->get_width());
        sh = static_cast<float>(t->get_height());
    }
    const int32_t c = ZorvaEngine::Mathf::RoundToInt(sw);
    const int32_t e = ZorvaEngine::Mathf::RoundToInt(sh);
    // The share of the widget the quad covers: 1 for an even size, less for an odd one. A texture
    // 3 wide gives 3 / 4 = 0.75; in a widget 4 wide with pivot 0.5 the quad runs from -2 to 1, so
    // it is 3 units wide and the texture is not stretched.
    const float fx = static_cast<float>(c) / static_cast<float>(RaiseToEven(c));
    const float fy = static_cast<float>(e) / static_cast<float>(RaiseToEven(e));
    const ZorvaEngine::Vector2 pivot = PivotFraction();
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    return ZorvaEngine::Vector4(-pivot.x * w, -pivot.y * h, (fx - pivot.x) * w, (fy - pivot.y) * h);
}

void UITextureWidget::EmitGeometry(GrowableList<ZorvaEngine::Vector3>* positions,
                                   GrowableList<ZorvaEngine::Vector2>* texCoords,
                                   GrowableList<ZorvaEngine::Color32>* colors)
{
    ZorvaEngine::Color colour = widgetColor;
    // The effective alpha has to be in place before PremultiplyAlpha receives the colour.
    colour.a = EffectiveAlpha();
    if (UsesPremultipliedAlpha())
        colour = UIToolkitTools::PremultiplyAlpha(colour);
    const ZorvaEngine::Color32 c32(colour);
    const ZorvaEngine::Vector4 r = GetDrawRect();
    const float left = textureRegion.get_xMin();
    const float bottom = textureRegion.get_yMin();
    const float right = textureRegion.get_xMax();
    const float top = textureRegion.get_yMax();
    // Corners go bottom left, top left, top right, bottom right. The texture coordinates below
    // follow the same order, and each list grows by four so that they stay in step.
    positions->Append(ZorvaEngine::Vector3(r.x, r.y, 0.0f));
    positions->Append(ZorvaEngine::Vector3(r.x, r.w, 0.0f));
    positions->Append(ZorvaEngine::Vector3(r.z, r.w, 0.0f));
    positions->Append(ZorvaEngine::Vector3(r.z, r.y, 0.0f));
    texCoords->Append(ZorvaEngine::Vector2(left, bottom));
    texCoords->Append(ZorvaEngine::Vector2(left, top));
    texCoords->Append(ZorvaEngine::Vector2(right, top));
    texCoords->Append(ZorvaEngine::Vector2(right, bottom));
    for (int i = 0; i < 4; ++i)
        colors->Append(c32);
}

void UITextureWidget::SnapToPixels()
{
    ZorvaEngine::Texture* t = GetMainTexture();
    if (UIToolkitTools::IsPresent(t))
    {
        // The size is raised to even, 3 to 4, and GetDrawRect leaves the added column or row
        // uncovered.
        SetWidth(RaiseToEven(t->get_width()));
        SetHeight(RaiseToEven(t->get_height()));
    }
    UIWidget::SnapToPixels();
}

void UITextureWidget::DeclareScriptMembers(scripthost::ClassBuilder<UITextureWidget>& c)
{
    using W = UITextureWidget;
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    c.Field<&W::shader>("shader")
        .Field<&W::texture>("texture")
        .Field<&W::material>("material")
        .Field<&W::textureRegion>("textureRegion")
        .Field<&W::ownMaterial>("ownMaterial", kPrivate)
        .Field<&W::materialInProgress>("materialInProgress", kPrivate)
        .Field<&W::premultipliedState>("premultipliedState", kPrivate)
        .Method<&W::OnDestroy>("OnDestroy");
}
} // namespace Toolkit
