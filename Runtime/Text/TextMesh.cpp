/*
 * Fills a mesh of its own from a shared, cached text mesh and gives it to the renderer on the same
 * game object. ApplyToMesh fetches the cache entry for the current settings, works out the anchor
 * shift and copies the entry's vertices through one transform; the entry itself is only read, so
 * texts of different scale can share it. The owned mesh is kept as an instance ID and resolved at
 * each use, so GetMesh makes a new one once the old is gone.
 */
#include "Runtime/Text/TextMesh.h"

#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Utilities/UTF16String.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/Text/TextReferences.h"

ZORVA_DEFINE_OBJECT_TRANSFERS(TextMesh)

namespace
{
constexpr uint32_t kOwnedTextMeshHideFlags = 13;

void OnTextMeshComponentAdded(Object* receiver, int, MessageData&)
{
    static_cast<TextMesh*>(receiver)->SetupMeshRenderer();
}

MeshRenderer* ExactMeshRendererOf(const TextMesh& text)
{
    GameObject* owner = text.GetGameObjectPtr();
    return owner != nullptr ? static_cast<MeshRenderer*>(owner->FindComponentOfExactClass(MeshRenderer::kClassID))
                            : nullptr;
}

bool IsActiveInHierarchy(const TextMesh& text)
{
    GameObject* owner = text.GetGameObjectPtr();
    return owner != nullptr && owner->IsActiveInHierarchy();
}
} // namespace

TextMesh::TextMesh(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

TextMesh::~TextMesh()
{
    // The mesh may have gone first when every object is destroyed at once.
    if (Mesh* mesh = ResolveStoredReference(PPtr<Mesh>(m_MeshID)))
        DestroySingleObject(mesh);
}

void TextMesh::InitializeClass()
{
    RegisterMessageHandler(kClassID, kDidAddComponent, &OnTextMeshComponentAdded);
}

void TextMesh::Reset()
{
    Component::Reset();
    // The text, font, colour, font size, font style and rich-text flag are left as they are by the
    // lines below.
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

void TextMesh::AwakeAfterLoad(int awakeMode)
{
    Component::AwakeAfterLoad(awakeMode);
    if (IsActiveInHierarchy(*this))
    {
        SetupMeshRenderer();
        ApplyToMesh();
    }
}

Mesh* TextMesh::GetMesh()
{
    if (Mesh* mesh = ResolveStoredReference(PPtr<Mesh>(m_MeshID)))
        return mesh;
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetHideFlags(kOwnedTextMeshHideFlags);
    m_MeshID = mesh->GetInstanceID();
    return mesh;
}

Font* TextMesh::GetFont() const
{
    if (Font* font = ResolveStoredReference(m_Font))
        return font;
    return GetBuiltinTextFont();
}

void TextMesh::SetupMeshRenderer()
{
    if (!IsActiveInHierarchy(*this))
        return;
    // GetMesh runs only when there is a renderer to serve; a mesh made here stays empty until
    // ApplyToMesh fills it.
    if (MeshRenderer* renderer = ExactMeshRendererOf(*this))
        renderer->SetSharedMesh(PPtr<Mesh>(GetMesh()));
}

void TextMesh::ApplyToMesh()
{
    Mesh* mesh = GetMesh();
    const UTF16String text(m_Text.c_str());
    Font* font = GetFont();
    // Without a font the owned mesh keeps whatever it held before.
    if (font == nullptr)
        return;
    // Wrap width 0 turns wrapping off; pixelCorrect is false, so the offset keeps its fractions
    // for the scaling below.
    CachedTextMesh* entry = GetCachedTextMesh(text, font, m_Anchor, m_Alignment, 0.0f, m_TabSize, m_LineSpacing,
                                              m_RichText, false, m_Color.color, m_FontSize, m_FontStyle);
    if (entry == nullptr || entry->GetMesh() == nullptr)
        return;

    const float w = entry->GetTextRect().width;
    const float h = entry->GetTextRect().height;
    // A width of -w and a height of 2h make GetTextOffset return the anchor shift with y up: 0,
    // -w/2 or -w across, and 0, h/2 or h upwards. Lines lie around x = 0, so the alignment adds
    // back w/2 or w. With w = 100, h = 20, anchor 4 and alignment 1 the offset is (-50 + 50, 10).
    Vector2f offset = entry->GetTextOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
    if (m_Alignment == 1)
        offset.x += w / 2.0f;
    else if (m_Alignment == 2)
        offset.x += w;

    const float k = font->GetPixelScale() * m_CharacterSize;
    Matrix4x4f transform;
    // The offset is in font pixels and needs the factor k like the vertices; m_OffsetZ goes in
    // unscaled. The negative y scale turns the layout's downward y upwards.
    transform.SetTranslate(Vector3f(k * offset.x, k * offset.y, m_OffsetZ));
    transform.Scale(Vector3f(k, -k, k));

    Mesh::CopyTransformed(*mesh, *entry->GetMesh(), transform);
    AABB bounds;
    TransformAABBByMatrix(entry->GetMesh()->GetBounds(), transform, bounds);
    mesh->SetBounds(bounds);

    if (MeshRenderer* renderer = ExactMeshRendererOf(*this))
        renderer->SetSharedMesh(PPtr<Mesh>(mesh));
}

void TextMesh::RefreshAll()
{
    core::vector<Object*> meshes;
    Object::FindObjectsOfClass(kClassID, &meshes, false);
    for (Object* object : meshes)
        static_cast<TextMesh*>(object)->ApplyToMesh();
}
