/*
 * Keeps a list of halos addressed by handle and draws them as one triangle strip. AwakeAfterLoad
 * hooks the manager into the render queue. When the hook fires, RenderAtQueue passes the active
 * camera's visibility report to RenderHalos, which has WriteHaloFan write each halo's vertices
 * straight into a dynamic vertex chunk. The list stays sorted by handle, because new handles are
 * taken from its last entry and deletion keeps the order.
 */
#include "Runtime/Camera/HaloManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraStageRunner.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Texture.h"

#include <algorithm>
#include <cmath>

namespace
{
// These bits must agree with the members of HaloVertex, because the chunk requested with them is
// filled through that struct.
constexpr uint32_t kHaloChannels =
    (1u << kVertexChannelVertex) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);

// Made once for the process; remembered by instance ID so that an unloaded material is made again.
int g_HaloMaterialID = 0;

Material* GetHaloMaterial()
{
    // An ID that no longer resolves to a Material falls through to the creation below.
    if (g_HaloMaterialID != 0)
        if (Material* material = dynamic_cast<Material*>(PPtr<Object>(g_HaloMaterialID).Resolve()))
            return material;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-Halo") : nullptr;
    Material* material = shader != nullptr ? Material::CreateWithShader(shader, 13) : nullptr;
    // After a failure the ID goes back to 0, so the next call looks for the shader again.
    g_HaloMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

const Lumaquill::FastPropertyName& HaloFalloffName()
{
    static const Lumaquill::FastPropertyName s_Name = Lumaquill::FastPropertyName::Make("_HaloFalloff");
    return s_Name;
}

// Linear search by handle. The pointer leads into the array itself, so it must not be kept across
// AddHalo or DeleteHalo.
HaloEntry* FindHalo(dynamic_array<HaloEntry>& halos, int handle)
{
    for (HaloEntry& entry : halos)
        if (entry.handle == handle)
            return &entry;
    return nullptr;
}
} // namespace

HaloManager* GetHaloManager()
{
    return dynamic_cast<HaloManager*>(GetManagerFromTable(kHaloManagerSlot));
}

HaloManager::~HaloManager()
{
    // The hook holds a plain pointer to this object and has to go before the object does. The
    // render manager may already be gone at this point, hence the null test.
    if (m_Hooked)
        if (RenderManager* render = GetRenderManagerPtr())
            render->DropQueueHook(this);
}

void HaloManager::AwakeAfterLoad(int awakeMode)
{
    LevelGameManager::AwakeAfterLoad(awakeMode);
    // Awake can run more than once on the same object; the flag keeps it to one hook. It stays
    // false when there is no render manager, so a later awake tries again.
    if (m_Hooked)
        return;
    if (RenderManager* render = GetRenderManagerPtr())
    {
        render->AddQueueHook(kRenderQueue, this);
        m_Hooked = true;
    }
}

int HaloManager::AddHalo()
{
    HaloEntry entry;
    // One more than the last handle is also one more than the largest, since the array is in
    // ascending order. With handles 1, 2, 3 the next is 4; if 3 is deleted first, the next is 3
    // again.
    entry.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(entry);
    return entry.handle;
}

void HaloManager::UpdateHalo(int handle, const Vector3f& position, const uint8_t color[4], float size,
                             uint32_t layerMask)
{
    HaloEntry* entry = FindHalo(m_Halos, handle);
    if (entry == nullptr)
        return;
    entry->position = position;
    // The caller's colour must have four readable bytes.
    std::copy(color, color + 4, entry->color);
    entry->size = size;
    entry->layerMask = layerMask;
}

void HaloManager::DeleteHalo(int handle)
{
    for (size_t i = 0; i < m_Halos.size(); ++i)
        if (m_Halos[i].handle == handle)
        {
            // Later entries move down one place instead of the last one filling the gap. Filling
            // the gap would turn 1, 2, 3 without 1 into 3, 2, and AddHalo would then give out 3 a
            // second time.
            std::move(m_Halos.begin() + i + 1, m_Halos.end(), m_Halos.begin() + i);
            m_Halos.pop_back();
            return;
        }
}

bool WriteHaloFan(const Vector3f& v, float s, const uint8_t color[4], HaloVertex* out)
{
    // The camera looks along negative z, so a visible halo has v.z at or below -s. Writing the
    // test as a negation also rejects a NaN depth.
    if (!(v.z <= -s))
        return false;
    uint8_t c[4] = {color[0], color[1], color[2], color[3]};
    // Within two sizes of the camera the halo fades out linearly as the camera enters it.
    if (v.z > -2.0f * s)
    {
        // f runs from 0 at v.z = -s to 255 at v.z = -2s. With s = 2 and v.z = -3 it is 127.5,
        // rounded to 128, and a byte of 200 becomes 200 * 129 >> 8 = 100. The factor f + 1 makes f
        // = 255 leave the bytes unchanged. Alpha is scaled like the colours.
        const long f = std::lround(-255.0f * v.z / s - 255.0f);
        for (uint8_t& byte : c)
            byte = static_cast<uint8_t>((static_cast<long>(byte) * (f + 1)) >> 8);
    }
    // The centre is a third of the size nearer to the camera than the rim, so the fan is a shallow
    // cone. As v.z is at most -s here, the centre still lies in front of the camera.
    const Vector3f centre(v.x, v.y, v.z + 0.333f * s);
    const Vector3f L(v.x - s, v.y, v.z), LB(v.x - s, v.y - s, v.z), B(v.x, v.y - s, v.z), RB(v.x + s, v.y - s, v.z);
    const Vector3f R(v.x + s, v.y, v.z), RT(v.x + s, v.y + s, v.z), T(v.x, v.y + s, v.z), LT(v.x - s, v.y + s, v.z);
    const Vector2f mid(0.5f, 0.5f);
    // The doubled centre at both ends joins consecutive halos with degenerate triangles.
    const struct
    {
        const Vector3f* p;
        Vector2f uv;
    } strip[HaloManager::kVerticesPerHalo] = {{&centre, mid},
                                              {&centre, mid},
                                              {&L, Vector2f(0.0f, 0.5f)},
                                              {&centre, mid},
                                              {&LB, Vector2f(0.0f, 0.0f)},
                                              {&centre, mid},
                                              {&B, Vector2f(0.5f, 0.0f)},
                                              {&centre, mid},
                                              {&RB, Vector2f(1.0f, 0.0f)},
                                              {&centre, mid},
                                              {&R, Vector2f(1.0f, 0.5f)},
                                              {&centre, mid},
                                              {&RT, Vector2f(1.0f, 1.0f)},
                                              {&centre, mid},
                                              {&T, Vector2f(0.5f, 1.0f)},
                                              {&centre, mid},
                                              {&LT, Vector2f(0.0f, 1.0f)},
                                              {&centre, mid},
                                              {&L, Vector2f(0.0f, 0.5f)},
                                              {&centre, mid},
                                              {&centre, mid}};
    // L is both the first and the last rim point, which closes the ring. Each visible triangle is
    // a rim point, the centre and the next rim point, such as L, centre, LB, which makes eight.
    // The other triples hold the centre twice and cover no area.
    for (int i = 0; i < HaloManager::kVerticesPerHalo; ++i)
    {
        out[i].position = *strip[i].p;
        std::copy(c, c + 4, out[i].color);
        out[i].uv = strip[i].uv;
    }
    return true;
}

void HaloManager::RenderHalos(const VisibilityReport* report)
{
    if (m_Halos.empty() || (report != nullptr && report->replacementShader != nullptr))
        return;
    // Material and camera are checked before a chunk is requested, so these early returns leave no
    // chunk to release.
    Material* material = GetHaloMaterial();
    if (material == nullptr)
        return;
    Camera* camera = GetRenderManager().GetActiveCamera();
    if (camera == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    // The cap counts entries before the layer and distance tests, so a skipped halo still uses up
    // a place. Entries past the cap are not drawn.
    const int n = std::min(static_cast<int>(m_Halos.size()), kMaxHalos);
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    // Room is requested for the case that all n halos are written; ReleaseChunk later gets the
    // real count. No indices are needed for a plain strip.
    if (!vbo.GetChunk(kHaloChannels, static_cast<uint32_t>(n * kVerticesPerHalo), 0, kDrawTriangleStrip, &vertexMemory,
                      &indexMemory) ||
        vertexMemory == nullptr)
        return;
    const uint32_t cullingMask = camera->GetCullingMask();
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    HaloVertex* out = static_cast<HaloVertex*>(vertexMemory);
    uint32_t written = 0;
    for (int i = 0; i < n; ++i)
    {
        const HaloEntry& entry = m_Halos[static_cast<size_t>(i)];
        if ((entry.layerMask & cullingMask) == 0)
            continue;
        if (WriteHaloFan(worldToCamera.MultiplyPoint3(entry.position), entry.size, entry.color, out))
        {
            // The write position moves only after a fan was written, so skipped halos leave no gap
            // in the strip.
            out += kVerticesPerHalo;
            written += kVerticesPerHalo;
        }
    }
    // The chunk is released even when nothing was written, which is why the empty test comes after
    // it.
    vbo.ReleaseChunk(written, 0);
    if (written == 0)
        return;

    // The fans are in camera space already.
    const Matrix4x4f view = device.GetViewMatrix();
    // Both matrices are held by value, so they survive the identity matrices set next and can be
    // put back after the draw.
    const Matrix4x4f world = device.GetWorldMatrix();
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
    // The render settings publish the falloff globally; the material holds it too, because the fixed-function
    // texture stages bind what the material's own sheet names.
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        if (Texture* falloff = settings->GetHaloTexture();
            falloff != nullptr && material->GetTexture(HaloFalloffName()) != falloff)
            material->SetTexture(HaloFalloffName(), falloff);
    // A null channel map skips only the draw; the matrices are restored either way.
    if (const VertexChannelMap* channels = material->SetPass(0))
        vbo.DrawChunk(*channels);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

void HaloManager::RenderAtQueue(int)
{
    // Without an active camera a null report is passed on, and RenderHalos then returns without
    // drawing.
    Camera* camera = GetRenderManager().GetActiveCamera();
    RenderHalos(camera != nullptr ? camera->GetStageRunner().GetVisibilityReport() : nullptr);
}
