#pragma once
// UIGeometryBuffer: the quads one widget emits (widget-local positions, one texture coordinate and one
// colour per vertex, four vertices per quad) and a copy of the positions transformed into the space of the
// widget's panel, with one normal and one tangent for all of them. The panel pass appends the transformed
// copy to its batch lists, so a batch refill does not transform the widgets again.

#include "Game/UI/Toolkit/Core/GrowableList.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

namespace Toolkit
{
class UIGeometryBuffer : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(UIGeometryBuffer, scripthost::ManagedObject, "Toolkit", "UIGeometryBuffer")
  public:
    // The four lists are made with the buffer and never replaced.
    GrowableList<ZorvaEngine::Vector3>* quadVertices = nullptr;
    GrowableList<ZorvaEngine::Vector2>* quadTexCoords = nullptr;
    GrowableList<ZorvaEngine::Color32>* quadColors = nullptr;
    GrowableList<ZorvaEngine::Vector3>* panelVertices = nullptr;
    ZorvaEngine::Vector3 panelNormal;
    ZorvaEngine::Vector4 panelTangent;

    // A new buffer with its four lists empty.
    static UIGeometryBuffer* Create();
    void Construct();

    bool HasQuads() const { return quadVertices->count > 0; }
    // The panel copy exists, is not empty and matches the local positions in number.
    bool HasPanelCopy() const
    {
        return panelVertices != nullptr && panelVertices->count > 0 && panelVertices->count == quadVertices->count;
    }
    // Empties the four lists (storage kept); normal and tangent keep their values.
    void Reset();
    // Fills the panel copy with the widget-to-panel matrix; widgets face the camera looking along +z.
    void ToPanelSpace(const ZorvaEngine::Matrix4x4& widgetToPanel);
    // Appends the panel copy with its texture coordinates and colours (and, when normals is not null, one
    // normal and one tangent per vertex). A buffer whose texture coordinates or colours number other than its
    // positions appends nothing and logs an error.
    void AppendTo(GrowableList<ZorvaEngine::Vector3>* vertices, GrowableList<ZorvaEngine::Vector2>* texCoords,
                  GrowableList<ZorvaEngine::Color32>* colors, GrowableList<ZorvaEngine::Vector3>* normals,
                  GrowableList<ZorvaEngine::Vector4>* tangents);

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIGeometryBuffer>& c);
};
} // namespace Toolkit
