/*
 * Keeps one widget's quads together with a panel-space copy of their positions, so that a batch
 * refill can copy finished vertices. ToPanelSpace has to run after the quad lists change or the
 * widget moves within its panel, because AppendTo takes positions from the panel copy but texture
 * coordinates and colours from the quad lists. Both steps reuse the lists made in Construct.
 */
#include "Game/UI/Toolkit/Core/UIGeometryBuffer.h"

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Runtime/ScriptInterface/Debug.h"

namespace Toolkit
{
using ZorvaEngine::Vector3;

UIGeometryBuffer* UIGeometryBuffer::Create()
{
    auto* buffer = scripthost::Heap::New<UIGeometryBuffer>(&scripthost::ClassOf<UIGeometryBuffer>());
    buffer->Construct();
    return buffer;
}

void UIGeometryBuffer::Construct()
{
    quadVertices = GrowableList<Vector3>::Create();
    quadTexCoords = GrowableList<ZorvaEngine::Vector2>::Create();
    quadColors = GrowableList<ZorvaEngine::Color32>::Create();
    panelVertices = GrowableList<Vector3>::Create();
}

void UIGeometryBuffer::Reset()
{
    quadVertices->MakeEmpty();
    quadTexCoords->MakeEmpty();
    quadColors->MakeEmpty();
    panelVertices->MakeEmpty();
}

void UIGeometryBuffer::ToPanelSpace(const ZorvaEngine::Matrix4x4& widgetToPanel)
{
    if (quadVertices->count == 0)
    {
        panelVertices->MakeEmpty();
        return;
    }
    panelVertices->MakeEmpty();
    for (int32_t i = 0; i < quadVertices->count; ++i)
        panelVertices->Append(widgetToPanel.MultiplyPoint3x4((*quadVertices->items)[i]));
    // MultiplyVector leaves out the matrix's translation, and normalising takes out its scale, so
    // a widget scaled by 2 still gets a normal of length 1.
    panelNormal = Vector3::Normalize(widgetToPanel.MultiplyVector(Vector3::get_back()));
    const Vector3 tangent = Vector3::Normalize(widgetToPanel.MultiplyVector(Vector3(1.0f, 0.0f, 0.0f)));
    panelTangent = ZorvaEngine::Vector4(tangent.x, tangent.y, tangent.z, -1.0f);
}

void UIGeometryBuffer::AppendTo(GrowableList<Vector3>* vertices, GrowableList<ZorvaEngine::Vector2>* texCoords,
                                GrowableList<ZorvaEngine::Color32>* colors, GrowableList<Vector3>* normals,
                                GrowableList<ZorvaEngine::Vector4>* tangents)
{
    // Before the first ToPanelSpace and after a Reset there is nothing to append, and the caller's
    // lists stay as they are.
    if (panelVertices == nullptr || panelVertices->count == 0)
        return;
    const int32_t n = panelVertices->count;
    // The emitters keep the three lists the same length; a widget that did not would have the batch read
    // stale entries of earlier fills (or past the storage), so its geometry is left out instead.
    if (quadTexCoords->count != n || quadColors->count != n)
    {
        ZorvaEngine::Debug::LogError(MismatchedGeometryMessage);
        return;
    }
    // The count n is passed along because the storage can be longer than the list and hold entries
    // of earlier fills behind it.
    vertices->AppendRange(static_cast<const Vector3*>(panelVertices->items->GetData()), n);
    texCoords->AppendRange(static_cast<const ZorvaEngine::Vector2*>(quadTexCoords->items->GetData()), n);
    colors->AppendRange(static_cast<const ZorvaEngine::Color32*>(quadColors->items->GetData()), n);
    // Tangents are written only together with normals: a call with tangents but null normals
    // appends neither.
    if (normals != nullptr)
        for (int32_t i = 0; i < n; ++i)
        {
            normals->Append(panelNormal);
            if (tangents != nullptr)
                tangents->Append(panelTangent);
        }
}

void UIGeometryBuffer::DeclareScriptMembers(scripthost::ClassBuilder<UIGeometryBuffer>& c)
{
    c.Field<&UIGeometryBuffer::quadVertices>("quadVertices")
        .Field<&UIGeometryBuffer::quadTexCoords>("quadTexCoords")
        .Field<&UIGeometryBuffer::quadColors>("quadColors")
        .Field<&UIGeometryBuffer::panelVertices>("panelVertices")
        .Field<&UIGeometryBuffer::panelNormal>("panelNormal")
        .Field<&UIGeometryBuffer::panelTangent>("panelTangent")
        .Method<&UIGeometryBuffer::Reset>("Reset")
        .Method<&UIGeometryBuffer::AppendTo>("AppendTo");
}
} // namespace Toolkit
