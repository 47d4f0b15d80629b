/*
 * Turns lists of quad vertices into a mesh that the object's renderer draws with the batch's own
 * copy of a base material. Upload checks the data, finds or adds the mesh filter and renderer, and
 * fills one of two alternating meshes obtained from TakeMesh. RefreshMaterial creates the material
 * copy when it is absent and selects the clip shader; it runs from Upload, or from
 * OnWillRenderObject after a clip mode change, which then writes the clip parameters. OnDestroy
 * destroys the meshes and the copy.
 */
#include "Game/UI/Toolkit/Core/UIDrawBatch.h"

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <string>

namespace Toolkit
{
using ZorvaEngine::Material;
using ZorvaEngine::Mesh;

GrowableList<UIDrawBatch*>* UIDrawBatch::allBatches = nullptr;

namespace
{
constexpr int32_t kRunTimeHideFlags = 4; // not saved with the scene

std::string NameOf(ZorvaEngine::Object* object)
{
    return UIToolkitTools::IsPresent(object) ? scripthost::StringToUtf8(object->get_name()) : std::string();
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    if (what.empty())
        return;
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again and the loop ends.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

ZorvaEngine::Shader* FindShader(const std::string& name)
{
    return ZorvaEngine::Shader::Find(scripthost::NewStringFromUtf8(name));
}

ZorvaEngine::Texture* MainTextureOf(Material* material)
{
    return UIToolkitTools::IsPresent(material) ? material->get_mainTexture() : nullptr;
}

bool SameObject(ZorvaEngine::Object* a, ZorvaEngine::Object* b)
{
    return ZorvaEngine::Object::op_Equality(a, b);
}
} // namespace

const char* UIDrawBatch::ClipModeName(ClipMode mode)
{
    switch (mode)
    {
    case ClipMode::Off:
        return "Off";
    case ClipMode::HardEdge:
        return "HardEdge";
    case ClipMode::HardEdgeAlt:
        return "HardEdgeAlt";
    case ClipMode::SoftEdge:
        return "SoftEdge";
    }
    return "";
}

GrowableList<UIDrawBatch*>* UIDrawBatch::GetAllBatches()
{
    if (allBatches == nullptr)
        allBatches = GrowableList<UIDrawBatch*>::Create();
    return allBatches;
}

ZorvaEngine::Transform* UIDrawBatch::GetCachedTransform()
{
    if (ownTransform == nullptr)
        ownTransform = get_transform();
    return ownTransform;
}

ZorvaEngine::Texture* UIDrawBatch::GetMainTexture()
{
    return MainTextureOf(batchMaterial);
}

void UIDrawBatch::SetMainTexture(ZorvaEngine::Texture* texture)
{
    if (UIToolkitTools::IsPresent(batchMaterial))
        batchMaterial->set_mainTexture(texture);
}

void UIDrawBatch::SetQueueOffset(int32_t offset)
{
    if (offset == queueOffset)
        return;
    // The offset is stored even while there is no material copy; CreateBatchMaterial adds it
    // later. With a base queue of 3000, an offset of 2 gives 3002.
    queueOffset = offset;
    if (UIToolkitTools::IsPresent(batchMaterial) && UIToolkitTools::IsPresent(baseMaterial))
        batchMaterial->set_renderQueue(baseMaterial->get_renderQueue() + offset);
}

// Without a material copy this predicts the queue CreateBatchMaterial would set, from the base
// material if present and otherwise from the default queue.
int32_t UIDrawBatch::GetRenderQueue()
{
    if (UIToolkitTools::IsPresent(batchMaterial))
        return batchMaterial->get_renderQueue();
    if (UIToolkitTools::IsPresent(baseMaterial))
        return baseMaterial->get_renderQueue() + queueOffset;
    return kDefaultRenderQueue + queueOffset;
}

int32_t UIDrawBatch::GetTriangleCount()
{
    Mesh* mesh = useMeshA ? meshA : meshB;
    // A quad has 4 vertices and 2 triangles, so the triangle count is half the vertex count: 8
    // vertices give 4. The mesh read is the one TakeMesh chose last.
    return UIToolkitTools::IsPresent(mesh) ? mesh->get_vertexCount() >> 1 : 0;
}

void UIDrawBatch::SetClipMode(ClipMode mode)
{
    if (mode == clipMode)
        return;
    clipMode = mode;
    // Only marks the material; the shader lookup waits for the next OnWillRenderObject, so several
    // mode changes before it cost one refresh.
    materialStale = true;
}

// Switches to the other mesh, so the one handed out by the previous call is left untouched. On
// return rebuildIndices is true when the caller must set the triangles, which holds for a new or
// cleared mesh even if the caller passed false.
Mesh* UIDrawBatch::TakeMesh(bool* rebuildIndices, int32_t vertexCount)
{
    useMeshA = !useMeshA;
    Mesh*& chosen = useMeshA ? meshA : meshB;
    if (!UIToolkitTools::IsPresent(chosen))
    {
        chosen = Mesh::Create();
        chosen->set_hideFlags(kRunTimeHideFlags);
        const std::string name = std::string(useMeshA ? MeshANamePrefix : MeshBNamePrefix) + NameOf(baseMaterial);
        chosen->set_name(scripthost::NewStringFromUtf8(name));
        chosen->MarkDynamic();
        *rebuildIndices = true;
        return chosen;
    }
    // The mesh keeps its triangles only if its own vertex count matches. After uploads of 8, 12
    // and 12 vertices, the third finds a matching index buffer, but its mesh still has 8 vertices
    // and so needs the new triangles.
    if (!*rebuildIndices && chosen->get_vertexCount() == vertexCount)
        return chosen;
    *rebuildIndices = true;
    chosen->Clear();
    return chosen;
}

// Makes the copy that later takes the queue, clip shader and clip parameters, so those changes
// stay off the base material. A previous copy is destroyed first because the field is its owner.
void UIDrawBatch::CreateBatchMaterial()
{
    UIToolkitTools::DestroyNow(batchMaterial);
    batchMaterial = Material::Create(baseMaterial);
    batchMaterial->set_hideFlags(kRunTimeHideFlags);
    batchMaterial->CopyPropertiesFromMaterial(baseMaterial);
    ZorvaEngine::Shader* shader = batchMaterial->get_shader();
    // The older shader is swapped only if its replacement is found; otherwise the copy keeps the
    // shader it has.
    if (UIToolkitTools::IsPresent(shader) && NameOf(shader) == ReplacedShaderName)
    {
        if (ZorvaEngine::Shader* replacement = FindShader(ReplacementShaderName);
            UIToolkitTools::IsPresent(replacement))
            batchMaterial->set_shader(replacement);
    }
    batchMaterial->set_renderQueue(
        (UIToolkitTools::IsPresent(baseMaterial) ? baseMaterial->get_renderQueue() : kDefaultRenderQueue) +
        queueOffset);
}

void UIDrawBatch::RefreshMaterial()
{
    const bool clipped = clipMode != ClipMode::Off;
    if (!UIToolkitTools::IsPresent(batchMaterial))
        CreateBatchMaterial();
    if (clipped)
    {
        // The name starts from the base material's shader, not the copy's, which may already be a
        // clip variant. Existing suffixes are removed so they cannot pile up: "Toolkit/Unlit Text
        // Legacy" with a soft edge becomes "Toolkit/Unlit Text (SoftClip)". Both hard-edge modes
        // use the hard suffix.
        std::string name = UIToolkitTools::IsPresent(baseMaterial) ? NameOf(baseMaterial->get_shader()) : std::string();
        ReplaceAll(name, ReplacedShaderName, ReplacementShaderName);
        ReplaceAll(name, HardClipShaderSuffix, "");
        ReplaceAll(name, SoftClipShaderSuffix, "");
        const std::string wanted =
            name + (clipMode == ClipMode::SoftEdge ? SoftClipShaderSuffix : HardClipShaderSuffix);
        ZorvaEngine::Shader* shader = FindShader(wanted);
        if (UIToolkitTools::IsPresent(shader))
            batchMaterial->set_shader(shader);
        else
        {
            ZorvaEngine::Debug::LogError(name + MissingClipShaderMessage + ClipModeName(clipMode));
            // Turning the mode off makes OnWillRenderObject skip the clip parameters. Requesting
            // the same mode again then counts as a change and repeats the lookup.
            clipMode = ClipMode::Off;
        }
    }
    // The renderer is assigned only when it shows another material, which avoids allocating an
    // array on refreshes that change nothing.
    if (UIToolkitTools::IsPresent(meshRenderer) && !SameObject(meshRenderer->get_sharedMaterial(), batchMaterial))
    {
        auto* materials = scripthost::NewArrayOf<Material*>(&scripthost::ClassOf<Material>(), 1);
        (*materials)[0] = batchMaterial;
        meshRenderer->set_sharedMaterials(materials);
    }
}

void UIDrawBatch::Upload(GrowableList<ZorvaEngine::Vector3>* positions, GrowableList<ZorvaEngine::Vector3>* normals,
                         GrowableList<ZorvaEngine::Vector4>* tangents, GrowableList<ZorvaEngine::Vector2>* texCoords,
                         GrowableList<ZorvaEngine::Color32>* colors)
{
    // Missing positions count as 0 and are refused like an empty list. Texture coordinates and
    // colours must match the position count, which must be a multiple of 4, so 6 vertices are
    // refused. Normals and tangents are optional and their lengths are not checked here.
    const int32_t count = positions != nullptr ? positions->count : 0;
    const bool accepted = count > 0 && texCoords != nullptr && texCoords->count == count && colors != nullptr &&
                          colors->count == count && count % 4 == 0;
    if (!accepted)
    {
        // Refused data also empties the mesh on display, so geometry from an earlier upload does
        // not stay visible.
        if (UIToolkitTools::IsPresent(meshFilter))
            if (Mesh* shown = meshFilter->get_sharedMesh(); UIToolkitTools::IsPresent(shown))
                shown->Clear();
        ZorvaEngine::Debug::LogError(std::string(BadVertexCountMessage) + std::to_string(count));
        return;
    }

    ZorvaEngine::GameObject* owner = get_gameObject();
    if (!UIToolkitTools::IsPresent(meshFilter))
    {
        meshFilter =
            dynamic_cast<ZorvaEngine::MeshFilter*>(owner->GetComponent(scripthost::NewStringFromUtf8("MeshFilter")));
        if (!UIToolkitTools::IsPresent(meshFilter))
            meshFilter = dynamic_cast<ZorvaEngine::MeshFilter*>(
                owner->AddComponent(scripthost::NewStringFromUtf8("MeshFilter")));
    }
    if (!UIToolkitTools::IsPresent(meshRenderer))
    {
        meshRenderer =
            dynamic_cast<ZorvaEngine::Renderer*>(owner->GetComponent(scripthost::NewStringFromUtf8("MeshRenderer")));
        if (!UIToolkitTools::IsPresent(meshRenderer))
        {
            meshRenderer = dynamic_cast<ZorvaEngine::Renderer*>(
                owner->AddComponent(scripthost::NewStringFromUtf8("MeshRenderer")));
            // A renderer just added does not show the batch's material yet, so it is assigned
            // here, after the copy is created if needed.
            RefreshMaterial();
        }
    }
    else if (UIToolkitTools::IsPresent(batchMaterial) &&
             !SameObject(MainTextureOf(batchMaterial), MainTextureOf(baseMaterial)))
    {
        // An atlas or font whose texture was replaced: the copy takes the base material's properties again
        // (the refresh alone would keep the old texture and repeat on every upload); the clip parameters are
        // pushed again before the next render.
        if (UIToolkitTools::IsPresent(baseMaterial))
            batchMaterial->CopyPropertiesFromMaterial(baseMaterial);
        RefreshMaterial();
    }

    // The limit itself is refused too: the largest accepted count is the last multiple of 4 below
    // it.
    if (count >= kMaxVertexCount)
    {
        if (Mesh* shown = meshFilter->get_sharedMesh(); UIToolkitTools::IsPresent(shown))
            shown->Clear();
        ZorvaEngine::Debug::LogError(std::string(TooManyVerticesMessage) + std::to_string(count));
        return;
    }

    // Each quad needs 6 indices: 4 vertices give 6 and 8 give 12. The length therefore identifies
    // the vertex count, and the buffer is reused while that count stays the same.
    const int32_t indexCount = (count >> 1) * 3;
    bool rebuild = indexBuffer == nullptr || indexBuffer->GetLength() != indexCount;
    if (rebuild)
    {
        indexBuffer = scripthost::NewArrayOf<int32_t>(&scripthost::ClassOf<int32_t>(), indexCount);
        int32_t* out = &(*indexBuffer)[0];
        // Splits each quad along the diagonal from its first to its third vertex. The second quad,
        // starting at 4, yields 4, 5, 6 and 6, 7, 4.
        for (int32_t i = 0; i < count; i += 4)
        {
            *out++ = i;
            *out++ = i + 1;
            *out++ = i + 2;
            *out++ = i + 2;
            *out++ = i + 3;
            *out++ = i;
        }
    }
    // May turn rebuild on although the index buffer was kept, so the triangles below are set for
    // this mesh as well.
    Mesh* mesh = TakeMesh(&rebuild, count);
    // Trims the caller's list to its exact count and passes its storage. The list still shares
    // that array, so a refill of the same size needs no new storage. The triangles are set later
    // because they index these vertices.
    mesh->set_vertices(positions->ToExactArray());
    if (normals != nullptr)
        mesh->set_normals(normals->ToExactArray());
    if (tangents != nullptr)
        mesh->set_tangents(tangents->ToExactArray());
    mesh->set_uv(texCoords->ToExactArray());
    mesh->set_colors32(colors->ToExactArray());
    if (rebuild)
        mesh->set_triangles(indexBuffer);
    mesh->RecalculateBounds();
    meshFilter->set_mesh(mesh);
}

void UIDrawBatch::OnWillRenderObject()
{
    if (materialStale)
    {
        materialStale = false;
        RefreshMaterial();
    }
    // Tested after the refresh, which can itself switch clipping off when the clip shader is
    // missing.
    if (!UIToolkitTools::IsPresent(batchMaterial) || clipMode == ClipMode::Off)
        return;
    // The rectangle is a centre (x, y) and half sizes (z, w). Scale and offset map its edges to -1
    // and 1: with centre 100 and half size 50, the scale is 0.02 and the offset -2, so 150 becomes
    // 1 and 50 becomes -1.
    const float cx = clipRect.x;
    const float cy = clipRect.y;
    const float hx = clipRect.z;
    const float hy = clipRect.w;
    batchMaterial->set_mainTextureOffset(ZorvaEngine::Vector2(-cx / hx, -cy / hy));
    batchMaterial->set_mainTextureScale(ZorvaEngine::Vector2(1.0f / hx, 1.0f / hy));
    // Sharpness is the half size divided by the feather width: 50 over 10 gives 5, so a 10-unit
    // band, 0.2 after scaling, spans a full step of 1. An axis without feather keeps 1000, which
    // makes its edge practically hard.
    ZorvaEngine::Vector2 sharpness(1000.0f, 1000.0f);
    if (clipFeather.x > 0.0f)
        sharpness.x = hx / clipFeather.x;
    if (clipFeather.y > 0.0f)
        sharpness.y = hy / clipFeather.y;
    batchMaterial->SetVector(scripthost::NewStringFromUtf8(ClipSharpnessProperty),
                             ZorvaEngine::Vector4(sharpness.x, sharpness.y, 0.0f, 0.0f));
}

// Destroys what the batch created itself. The base material is left alone because it was only
// copied.
void UIDrawBatch::OnDestroy()
{
    UIToolkitTools::DestroyNow(meshA);
    UIToolkitTools::DestroyNow(meshB);
    UIToolkitTools::DestroyNow(batchMaterial);
}

// Registers the fields under their host names, including the static batch list, so the host can
// trace the references they hold. The two methods are registered by name for the host to call.
void UIDrawBatch::DeclareScriptMembers(scripthost::ClassBuilder<UIDrawBatch>& c)
{
    using B = UIDrawBatch;
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    c.Field<&B::ownTransform>("ownTransform", kPrivate)
        .Field<&B::baseMaterial>("baseMaterial", kPrivate)
        .Field<&B::meshA>("meshA", kPrivate)
        .Field<&B::meshB>("meshB", kPrivate)
        .Field<&B::meshFilter>("meshFilter", kPrivate)
        .Field<&B::meshRenderer>("meshRenderer", kPrivate)
        .Field<&B::batchMaterial>("batchMaterial", kPrivate)
        .Field<&B::indexBuffer>("indexBuffer", kPrivate)
        .Field<&B::clipMode>("clipMode", kPrivate)
        .Field<&B::clipRect>("clipRect", kPrivate)
        .Field<&B::clipFeather>("clipFeather", kPrivate)
        .Field<&B::needsRefill>("needsRefill", kPrivate)
        .Field<&B::materialStale>("materialStale", kPrivate)
        .Field<&B::useMeshA>("useMeshA", kPrivate)
        .Field<&B::queueOffset>("queueOffset", kPrivate)
        .Field<&B::allBatches>("allBatches", kPrivate)
        .Method<&B::OnWillRenderObject>("OnWillRenderObject")
        .Method<&B::OnDestroy>("OnDestroy");
}
} // namespace Toolkit
