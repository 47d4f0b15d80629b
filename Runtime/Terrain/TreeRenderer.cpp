/*
 * Draws a terrain's trees for one camera per call: near ones as meshes, farther ones as billboards
 * textured from the imposter's atlas. Construction builds a spatial tree over the instances and a
 * lasting renderer for each usable material slot of each instance. Render culls into whole leaves,
 * single billboards and mesh trees, submits the billboards and updates the properties of the
 * chosen mesh renderers, which CollectTreeRenderers then hands out; it therefore has to follow
 * Render. Cull lists and renderer ranges are keyed by instance index, so a changed instance array
 * needs ReloadTrees before the next Render.
 */
#include "Runtime/Terrain/TreeRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ForceSources.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/Geometry/Plane.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/ColorSpaceSetting.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScriptMapper.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainMath.h"
#include "Runtime/Terrain/TerrainRecords.h"
#include "Runtime/Terrain/TreeBillboards.h"
#include "Runtime/Terrain/TreeBinaryTree.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreeImposter.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
const char* const kBillboardShaderName = "Hidden/TerrainEngine/BillboardTree";
const char* const kMissingTreeShaders = "Unable to find shaders used for the terrain engine. Please include "
                                        "Nature/Terrain/Diffuse shader in Graphics settings.";

Lumaquill::FastPropertyName Property(const char* name)
{
    return Lumaquill::FastPropertyName::Make(name);
}

Shader* FindTreeShader(const char* name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

// Null for a negative or too large index. The pointer leads into the database's array and is good
// only until the records are rebuilt.
const TreeDatabase::Prototype* FindRecord(const TreeDatabase& database, int index)
{
    const auto& records = database.GetRuntimePrototypes();
    return index >= 0 && static_cast<size_t>(index) < records.size() ? &records[static_cast<size_t>(index)] : nullptr;
}

// Falls back to the world's +Z axis when the object is no component or has no game object or
// transform, so callers need no null check.
Vector3f ForwardOf(const Object* component)
{
    const auto* owner = dynamic_cast<const Component*>(component);
    GameObject* gameObject = owner != nullptr ? owner->GetGameObjectPtr() : nullptr;
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f))
                                : Vector3f(0.0f, 0.0f, 1.0f);
}
} // namespace

// --- Mesh-tree renderers and their memory --------------------------------------------------------------------

void TreeMeshIntermediateRenderer::Prepare(int layer, bool shadows, int lightmapIndex,
                                           const CustomPropertyBlock& properties)
{
    m_Layer = layer >= 32 || layer < 0 ? 0 : layer;
    SetShadowFlags(shadows, shadows);
    SetLightmapIndex(lightmapIndex);
    // The block is copied because PrepareMeshTrees reuses one block for all slots. The base then
    // gets the address of this object's own member, so a renderer must not move in memory after
    // this.
    m_Properties = properties;
    SetPropertyBlock(&m_Properties);
}

// Bump allocation within the last page. There is no way to free a single block; Reset gives up all
// of them together.
void* TreeRendererMemory::Allocate(size_t size, size_t alignment)
{
    if (size > kPageSize)
        return nullptr;
    // Rounds up to the next multiple of the alignment: 100 used bytes with alignment 16 give
    // offset 112.
    size_t offset = (m_Used + alignment - 1) / alignment * alignment;
    // A block does not straddle pages; the rest of the old page is left unused. Each page is its
    // own allocation, so growing the list leaves earlier blocks where they are.
    if (m_Pages.empty() || offset + size > kPageSize)
    {
        m_Pages.push_back(std::make_unique<unsigned char[]>(kPageSize));
        offset = 0;
    }
    m_Used = offset + size;
    return m_Pages.back().get() + offset;
}

// Runs no destructors, so the objects in the pages must be destroyed first. The first page is kept
// for the next fill.
void TreeRendererMemory::Reset()
{
    if (m_Pages.size() > 1)
        m_Pages.resize(1);
    m_Used = 0;
}

// --- Construction --------------------------------------------------------------------------------------------

TreeRenderer::TreeRenderer(TreeDatabase& database, const Vector3f& terrainPosition, int lightmapIndex)
    : m_LightmapIndex(lightmapIndex)
{
    // Without a single material there is nothing to draw. Returning here leaves m_Database unset,
    // and Render and ReloadTrees return at once when it is null.
    bool anyMaterials = false;
    for (const TreeDatabase::Prototype& p : database.GetRuntimePrototypes())
        anyMaterials = anyMaterials || !p.materials.empty();
    if (!anyMaterials)
        return;
    m_Database = &database;
    if (TerrainData* owner = database.GetOwner())
        m_TerrainSize = owner->GetHeightmap().TerrainSize();
    m_TerrainPosition = terrainPosition;
    m_Imposter = std::make_unique<TreeImposter>(database);

    Shader* shader = FindTreeShader(kBillboardShaderName);
    // The fallback shader keeps the billboard material usable for drawing after the error is
    // logged.
    if (shader == nullptr)
    {
        ErrorString(kMissingTreeShaders);
        shader = FindTreeShader("Diffuse");
    }
    m_BillboardMaterial = Material::CreateWithShader(shader, kTerrainRuntimeHideFlags);
    m_BillboardMaterialID = m_BillboardMaterial->GetInstanceID();
    BindAtlas();

    // Leaves m_Root null, which makes Render return early until ReloadTrees finds instances.
    if (database.GetInstances().empty() || database.GetRuntimePrototypes().empty())
        return;
    m_Root = TreeBinaryTree::Create(database, m_TerrainPosition, m_TerrainSize, kLeafLimit);
    // One call per instance, in order, so that m_RendererRanges[i] belongs to instance i.
    for (size_t i = 0; i < database.GetInstances().size(); ++i)
        CreateMeshTreeRenderers(i);
}

TreeRenderer::~TreeRenderer()
{
    // This walks m_VisibleLeaves, raw pointers into the tree that m_Root owns, so it has to run
    // before m_Root is released at the end.
    ReleaseBillboardMeshes();
    DestroyOwnedObject(m_BillboardMaterial, m_BillboardMaterialID);
    DestroyMeshTreeRenderers();
    m_SceneNodes.clear();
    m_RendererBounds.clear();
    m_RendererRanges.clear();
    m_Imposter.reset();
    m_VisibleLeaves.clear();
    m_Root.reset();
}

// Has to be called whenever the imposter or its texture is replaced, since the material otherwise
// still refers to the old atlas. An invalid imposter yields a null texture here.
void TreeRenderer::BindAtlas()
{
    ForgetIfDestroyed(m_BillboardMaterial, m_BillboardMaterialID);
    const Lumaquill::FastPropertyName mainTex = Property("_MainTex");
    if (m_BillboardMaterial != nullptr && m_Imposter != nullptr && m_BillboardMaterial->HasProperty(mainTex))
        m_BillboardMaterial->SetTexture(mainTex, m_Imposter->GetTexture());
}

void TreeRenderer::CreateMeshTreeRenderers(size_t index)
{
    // Pushed before any early return, so a tree without renderers still takes its place and later
    // indices stay aligned. Its range keeps the default values, which the loops over m_MeshTrees
    // skip.
    m_RendererRanges.push_back(RendererRange());
    const TreeInstance& tree = m_Database->GetInstances()[index];
    // A tree whose prototype index names no record (only validation removes such trees) gets no renderers.
    const TreeDatabase::Prototype* p = FindRecord(*m_Database, tree.index);
    Mesh* mesh = p != nullptr ? ResolveAs(p->mesh) : nullptr;
    if (mesh == nullptr)
        return;
    Matrix4x4f matrix;
    matrix.SetTranslate(TreeBinaryTree::TreeWorldPosition(tree, m_TerrainPosition, m_TerrainSize));
    const AABB& meshBounds = mesh->GetBounds();
    const Vector3f c = meshBounds.GetCenter(), e = meshBounds.GetExtent();
    const float ws = tree.widthScale, hs = tree.heightScale;
    // The matrix only translates, so the tree's scale has to go into the bounds. The centre is
    // shifted to keep the base in place: with c.y = 5, e.y = 5 and hs = 2 the centre becomes 10
    // and the extent 10, so the box grows from 0..10 to 0..20.
    const AABB local(Vector3f(c.x, c.y + e.y * (hs - 1.0f), c.z), Vector3f(e.x * ws, e.y * hs, e.z * ws));
    // Slot k draws submesh k, so materials without a submesh and submeshes without a material get
    // no renderer.
    const int n = static_cast<int>(std::min(p->materials.size(), static_cast<size_t>(mesh->GetSubMeshCount())));
    RendererRange& range = m_RendererRanges.back();
    range.first = static_cast<int32_t>(m_SceneNodes.size());
    range.count = n;
    for (int k = 0; k < n; ++k)
    {
        void* block =
            m_RendererMemory.Allocate(sizeof(TreeMeshIntermediateRenderer), alignof(TreeMeshIntermediateRenderer));
        // Built in place in page memory, so it must be ended with DestroyAndRelease and not with
        // delete.
        auto* renderer = new (block) TreeMeshIntermediateRenderer();
        // Layer 0, no shadows and the missing lightmap are only starting values; Prepare sets the
        // real ones in each Render that picks this tree as a mesh.
        renderer->Initialize(matrix, mesh, local, p->materials[static_cast<size_t>(k)], 0, false, false, k);
        RendererSlot node;
        node.renderer = renderer;
        node.layer = 0;
        node.lodGroupIndex = 0;
        m_SceneNodes.push_back(node);
        // Kept parallel to m_SceneNodes: entry i of both describes the same renderer, and the
        // bounds are taken once because the trees do not move.
        m_RendererBounds.push_back(renderer->GetWorldAABB());
    }
}

// The renderers are ended before their memory is reused. The slots in m_SceneNodes dangle
// afterwards, so the caller has to clear them, as the destructor and ReloadTrees do.
void TreeRenderer::DestroyMeshTreeRenderers()
{
    for (RendererSlot& node : m_SceneNodes)
        static_cast<TreeMeshIntermediateRenderer*>(node.renderer)->DestroyAndRelease();
    m_RendererMemory.Reset();
}

void TreeRenderer::ReleaseBillboardMeshes()
{
    for (TreeBinaryTree* leaf : m_VisibleLeaves)
        if (leaf->visibilityState != 0)
            leaf->DestroyBillboardMesh();
    // m_FarMeshIDs runs parallel to m_FarMeshes; the ID tells whether a mesh still exists before
    // it is destroyed.
    for (size_t i = 0; i < m_FarMeshes.size(); ++i)
        DestroyOwnedObject(m_FarMeshes[i], m_FarMeshIDs[i]);
    m_FarMeshes.clear();
    m_FarMeshIDs.clear();
}

void TreeRenderer::ReloadTrees()
{
    if (m_Database == nullptr)
        return;
    // The visible leaves point into the old tree and have to be dropped before m_Root is replaced.
    // The far meshes stay, as their contents are rebuilt on each use.
    m_VisibleLeaves.clear();
    m_Root = m_Database->GetInstances().empty()
                 ? nullptr
                 : TreeBinaryTree::Create(*m_Database, m_TerrainPosition, m_TerrainSize, kLeafLimit);
    DestroyMeshTreeRenderers();
    m_SceneNodes.clear();
    m_RendererBounds.clear();
    m_RendererRanges.clear();
    // These hold instance indices from the last cull, which may name other trees or none in the
    // new array.
    m_MeshTrees.clear();
    m_FarBillboards.clear();
    if (m_Database->GetRuntimePrototypes().empty())
        return;
    for (size_t i = 0; i < m_Database->GetInstances().size(); ++i)
        CreateMeshTreeRenderers(i);
}

// --- Per frame -----------------------------------------------------------------------------------------------

void TreeRenderer::Render(Camera& camera, const std::vector<Light*>& lights, float billboardDistance,
                          float treeDistance, float crossFadeLength, int layer)
{
    if (m_Root == nullptr || m_Database == nullptr)
        return;
    // Render-texture support can change while the renderer lives. The imposter is then built anew
    // for the new state and its texture, or null, is bound.
    if (RenderTexture::IsEnabled() != m_Imposter->IsValid())
    {
        m_Imposter = std::make_unique<TreeImposter>(*m_Database);
        BindAtlas();
    }
    const TreeCullDistances distances =
        ComputeTreeCullDistances(billboardDistance, treeDistance, crossFadeLength, m_Imposter->IsValid());
    m_TreeDistanceSqr = distances.treeDistanceSqr;
    m_CrossFadeLength = distances.crossFadeLength;
    m_MeshDistanceSqr = distances.meshDistanceSqr;
    m_BillboardStart = distances.billboardStart;

    const Vector3f position = camera.GetPosition();
    Vector4f planeValues[6];
    // The planes come from the world-to-clip matrix and are thus in world space, like the camera
    // and terrain positions given to the pass.
    PlanesFromMatrix(camera.GetWorldToClipMatrix(), planeValues);
    Plane planes[6];
    for (int i = 0; i < 6; ++i)
        planes[i] = Plane(planeValues[i].x, planeValues[i].y, planeValues[i].z, planeValues[i].w);

    // Leaves shown last time are marked -1. Those still at -1 after the ordering below have left
    // the view and lose their mesh, while a leaf that stays in view can keep its own. The copy is
    // needed because m_VisibleLeaves is refilled in between.
    core::vector<TreeBinaryTree*> previous = m_VisibleLeaves;
    for (TreeBinaryTree* leaf : previous)
        if (leaf->visibilityState == 1)
            leaf->visibilityState = -1;
    m_VisibleLeaves.clear();
    m_MeshTrees.clear();
    m_FarBillboards.clear();

    core::vector<TreeBinaryTree*> wholeLeaves;
    TreeCullPass pass;
    pass.treeDistanceSqr = m_TreeDistanceSqr;
    pass.meshDistanceSqr = m_MeshDistanceSqr;
    pass.planes = planes;
    pass.camera = position;
    pass.terrainPosition = m_TerrainPosition;
    pass.terrainSize = m_TerrainSize;
    pass.wholeLeaves = &wholeLeaves;
    pass.meshTrees = &m_MeshTrees;
    pass.billboards = &m_FarBillboards;
    // Sorts the trees into three lists: leaves drawn whole as one billboard mesh, trees near
    // enough for their mesh, and single billboards.
    CullTreeNode(m_Root.get(), pass);

    const TreeBillboardSource source = BillboardSource();
    for (TreeBinaryTree* leaf : wholeLeaves)
        OrderLeafBillboards(*leaf, position, source, m_VisibleLeaves);

    for (TreeBinaryTree* leaf : previous)
        if (leaf->visibilityState == -1)
        {
            leaf->DestroyBillboardMesh();
            leaf->visibilityState = 0;
        }

    const auto& instances = m_Database->GetInstances();
    // Farthest first, so that nearer billboards are drawn over those behind them. The stable sort
    // keeps trees at equal distance in cull order, so they do not swap places through sorting
    // alone.
    std::stable_sort(m_FarBillboards.begin(), m_FarBillboards.end(),
                     [&instances](int a, int b) {
                         return instances[static_cast<size_t>(a)].temporaryDistance >
                                instances[static_cast<size_t>(b)].temporaryDistance;
                     });

    SetTreeLights(lights);
    // True means that the old atlas was destroyed, so the material needs the new one. This has to
    // come before the camera properties, which read the angles and matrix of the latest redraw.
    if (m_Imposter->IsValid() && m_Imposter->UpdateImposter(camera))
        BindAtlas();
    SetBillboardCameraProperties(camera);

    for (TreeBinaryTree* leaf : m_VisibleLeaves)
        DrawBillboardMesh(leaf->billboardMesh, layer, camera);
    if (m_Imposter->IsValid() && !m_FarBillboards.empty())
        DrawFarBillboards(layer, camera);
    PrepareMeshTrees(camera, layer);
}

// The strips are passed by pointer into the current imposter, so a source must not outlive it;
// callers make a fresh one for each use.
TreeBillboardSource TreeRenderer::BillboardSource() const
{
    TreeBillboardSource source;
    source.database = m_Database;
    source.terrainPosition = m_TerrainPosition;
    source.terrainSize = m_TerrainSize;
    source.strips = &m_Imposter->GetStrips();
    return source;
}

void TreeRenderer::SetTreeLights(const std::vector<Light*>& lights)
{
    std::vector<TreeLightInput> inputs;
    for (Light* light : lights)
    {
        // Null lights are left out here, so the remaining ones fill the slots without gaps and
        // inputs.size() counts real lights.
        if (light == nullptr)
            continue;
        TreeLightInput input;
        input.forward = ForwardOf(light);
        input.color = light->GetColor();
        input.intensity = light->GetIntensity();
        inputs.push_back(input);
    }
    FillTreeLightSlots(m_LightSlots, inputs.data(), inputs.size(), GetActiveColorSpace() == 1);
    if (Lumaquill::PropertySheet* globals = Lumaquill::GetGlobalPropertySheet())
    {
        static const char* const kDirections[kTreeLightSlots] = {
            "_TerrainTreeLightDirections0", "_TerrainTreeLightDirections1", "_TerrainTreeLightDirections2",
            "_TerrainTreeLightDirections3"};
        static const char* const kColors[kTreeLightSlots] = {"_TerrainTreeLightColors0", "_TerrainTreeLightColors1",
                                                             "_TerrainTreeLightColors2", "_TerrainTreeLightColors3"};
        // A slot without a light gets colour (0, 0, 0, 0); its direction property keeps its last value.
        for (int i = 0; i < kTreeLightSlots; ++i)
        {
            // With two lights, slots 0 and 1 set direction and colour, and slots 2 and 3 set only
            // the colour.
            const Vector4f& d = m_LightSlots.directions[i];
            const ColorRGBAf& c = m_LightSlots.colors[i];
            if (static_cast<size_t>(i) < inputs.size())
                globals->SetVectorXYZW(Property(kDirections[i]), d.x, d.y, d.z, d.w);
            globals->SetVectorXYZW(Property(kColors[i]), c.r, c.g, c.b, c.a);
        }
    }
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->ApplyAmbient();
}

void TreeRenderer::SetBillboardCameraProperties(Camera& camera)
{
    if (!m_Imposter->IsValid())
        return;
    float angleFactor = 0.0f, pitchFactor = 0.0f;
    m_Imposter->GetBillboardFactors(angleFactor, pitchFactor);
    const Matrix4x4f& m = m_Imposter->GetCameraToWorld();
    const Vector3f position = camera.GetPosition();
    m_BillboardProperties.Clear();
    // The first three matrix columns are the camera axes at the last atlas redraw. The billboards
    // so face the way they were drawn, even if the viewer has since turned by less than the redraw
    // angle. The spare fourth components carry the pitch and angle factors, while the eye position
    // is the viewer's current one.
    const float right[4] = {m.Get(0, 0), m.Get(1, 0), m.Get(2, 0), 0.0f};
    const float up[4] = {m.Get(0, 1), m.Get(1, 1), m.Get(2, 1), pitchFactor};
    const float front[4] = {m.Get(0, 2), m.Get(1, 2), m.Get(2, 2), 0.0f};
    const float eye[4] = {position.x, position.y, position.z, angleFactor};
    const float distances[4] = {m_TreeDistanceSqr, 0.0f, 0.0f, 0.0f};
    m_BillboardProperties.AddVector(Property("_TreeBillboardCameraRight"), right);
    m_BillboardProperties.AddVector(Property("_TreeBillboardCameraUp"), up);
    m_BillboardProperties.AddVector(Property("_TreeBillboardCameraFront"), front);
    m_BillboardProperties.AddVector(Property("_TreeBillboardCameraPos"), eye);
    m_BillboardProperties.AddVector(Property("_TreeBillboardDistances"), distances);
}

void TreeRenderer::DrawBillboardMesh(Mesh* mesh, int layer, Camera& camera)
{
    if (mesh == nullptr)
        return;
    ForgetIfDestroyed(m_BillboardMaterial, m_BillboardMaterialID);
    // The identity matrix means that the mesh vertices must already be in world space.
    MeshIntermediateRenderer* renderer =
        AddMeshIntermediateRenderer(Matrix4x4f::identity, mesh, m_BillboardMaterial, layer, true, true, 0, &camera);
    // The block is the shared member, so SetBillboardCameraProperties has to fill it before the
    // first billboard is submitted.
    if (renderer != nullptr)
        renderer->SetPropertyBlock(&m_BillboardProperties);
}

void TreeRenderer::DrawFarBillboards(int layer, Camera& camera)
{
    const TreeBillboardSource source = BillboardSource();
    core::vector<uint32_t> trees(m_FarBillboards.begin(), m_FarBillboards.end());
    // 16-bit indices reach kMaxTreeBillboardsPerMesh trees: more go on in further meshes, still far to near.
    size_t written = 0;
    // The meshes form a pool that grows on demand and is reused from index 0 on each call. If a
    // mesh took 10000 trees, 25000 would fill meshes 0 and 1 and put 5000 into mesh 2. The loop
    // ends only because each build takes at least one tree.
    for (size_t mesh = 0; written < trees.size(); ++mesh)
    {
        if (mesh == m_FarMeshes.size())
        {
            int id = 0;
            Mesh* made = CreateTreeBillboardMesh(id);
            made->MarkDynamic();
            m_FarMeshes.push_back(made);
            m_FarMeshIDs.push_back(id);
        }
        // A pooled mesh that something else destroyed is replaced in the same slot, which keeps
        // the ID list aligned.
        ForgetIfDestroyed(m_FarMeshes[mesh], m_FarMeshIDs[mesh]);
        if (m_FarMeshes[mesh] == nullptr)
        {
            m_FarMeshes[mesh] = CreateTreeBillboardMesh(m_FarMeshIDs[mesh]);
            m_FarMeshes[mesh]->MarkDynamic();
        }
        written +=
            BuildTreeBillboardMesh(*m_FarMeshes[mesh], source, trees.data() + written, trees.size() - written, true);
        DrawBillboardMesh(m_FarMeshes[mesh], layer, camera);
    }
}

void TreeRenderer::PrepareMeshTrees(Camera& camera, int layer)
{
    const Vector3f forward = ForwardOf(&camera);
    // Without a valid imposter there is no pitch to fade with, so the squash offset below keeps
    // its full size.
    float angleFactor = 0.0f, pitchFactor = 1.0f;
    if (m_Imposter->IsValid())
        m_Imposter->GetBillboardFactors(angleFactor, pitchFactor);
    const TimeManager* time = GetTimeManagerIfExists();
    const float seconds = time != nullptr ? static_cast<float>(time->GetTimeSinceLevelLoad()) : 0.0f;
    // A lightmapped terrain gives its trees the reserved index instead of its own; -1 stays -1.
    const int lightmapIndex = m_LightmapIndex != -1 ? kReservedLightmap : -1;
    auto& instances = m_Database->GetInstances();
    ForceSourceList& sources = GetDirectionalForceSources();
    for (int index : m_MeshTrees)
    {
        const RendererRange& range = m_RendererRanges[static_cast<size_t>(index)];
        if (range.first == -1 || range.count <= 0)
            continue;
        const TreeInstance& tree = instances[static_cast<size_t>(index)];
        // The record is looked up again, as the prototypes may have been rebuilt since the
        // renderers were made.
        const TreeDatabase::Prototype* p = FindRecord(*m_Database, tree.index);
        Mesh* mesh = p != nullptr ? ResolveAs(p->mesh) : nullptr;
        if (mesh == nullptr)
            continue;
        const Vector3f world = TreeBinaryTree::TreeWorldPosition(tree, m_TerrainPosition, m_TerrainSize);
        const float ws = tree.widthScale, hs = tree.heightScale;
        const float s = TreeSquashFactor(m_BillboardStart, m_CrossFadeLength, tree.temporaryDistance);
        const Vector3f e = p->bounds.GetExtent();
        // Forces are summed over a box centred on the tree's position, with the prototype's
        // extents scaled like the tree.
        const Vector4f wind = SumForcesOnBox(sources, AABB(world, Vector3f(ws * e.x, hs * e.y, ws * e.z)));
        const Matrix4x4f bend = TreeBendMatrix(s, p->bendFactor, wind, world, seconds);
        const ColorRGBA32 tint = TreeTintBytes(tree.color, tree.lightmapColor);
        // Half the scaled width, reduced by the pitch factor: a width of 4, a scale of 1.5 and a
        // factor of 0.1 give 0.3.
        const float squashOffset = 0.5f * p->treeWidth * ws * pitchFactor;
        // Prepare uses this flag for both shadow settings, so a tree whose squash factor is below
        // 1 gets neither.
        const bool shadows = s >= 1.0f;
        // The range count is from creation time; materials and submeshes are counted again so that
        // a shorter current array is not overrun.
        const size_t n = std::min(
            {static_cast<size_t>(range.count), p->materials.size(), static_cast<size_t>(mesh->GetSubMeshCount())});
        for (size_t k = 0; k < n; ++k)
        {
            CustomPropertyBlock& block = m_MeshTreeProperties;
            block.Clear();
            const ColorRGBAf base = k < p->materialColors.size() ? p->materialColors[k] : ColorRGBAf(1, 1, 1, 1);
            const float half = k < p->halfOverCutoff.size() ? p->halfOverCutoff[k] : 1.0f;
            const float scale[4] = {ws, hs, ws, 1.0f};
            const float plane[4] = {forward.x, forward.y, forward.z, squashOffset};
            const float windValue[4] = {wind.x, wind.y, wind.z, wind.w};
            block.AddMatrix(Property("_TerrainEngineBendTree"), bend.GetPtr());
            // The tint is in bytes, so dividing by 255 brings it back to 0..1: a base of 0.5 with
            // a tint of 204 gives 0.4.
            block.AddColor(Property("_Color"), ColorRGBAf(base.r * tint.r / 255.0f, base.g * tint.g / 255.0f,
                                                          base.b * tint.b / 255.0f, base.a * tint.a / 255.0f));
            // Turns the stored ratio back into a cutoff: 2 gives 0.25, and the default of 1 gives
            // 0.5.
            block.AddFloat(Property("_Cutoff"), 0.5f / half);
            block.AddVector(Property("_Scale"), scale);
            block.AddVector(Property("_SquashPlaneNormal"), plane);
            block.AddFloat(Property("_SquashAmount"), TreeSquashAmount(s));
            block.AddVector(Property("_Wind"), windValue);
            // The renderers of one tree lie next to each other: with first = 6, slot 1 is node 7.
            const size_t node = static_cast<size_t>(range.first) + k;
            GetMeshTreeRenderer(node)->Prepare(layer, shadows, lightmapIndex, block);
            // CollectTreeRenderers copies the slots, so the layer has to be stored here as well as
            // in the renderer.
            m_SceneNodes[node].layer = static_cast<uint32_t>(layer);
        }
    }
}

// Appends without clearing, so the caller's earlier entries stay. Both lists grow together, which
// keeps each slot matched to its bounds. Only the trees chosen as meshes by the last Render are
// included.
void TreeRenderer::CollectTreeRenderers(std::vector<RendererSlot>& nodes, std::vector<AABB>& bounds) const
{
    for (int index : m_MeshTrees)
    {
        const RendererRange& range = m_RendererRanges[static_cast<size_t>(index)];
        if (range.first == -1 || range.count <= 0)
            continue;
        for (int32_t i = range.first; i < range.first + range.count; ++i)
        {
            nodes.push_back(m_SceneNodes[static_cast<size_t>(i)]);
            bounds.push_back(m_RendererBounds[static_cast<size_t>(i)]);
        }
    }
}
