/*
 * Fades lens flares in and out per camera and draws the lit ones as textured quads. The manager's
 * entries and each camera's brightness list share one index, so both have to grow and be reset
 * together. RenderFlares first runs UpdateVisibility for the active camera, then turns every lit
 * entry into a camera-space point and passes it to Flare::Render, which fills a dynamic vertex
 * chunk. Flares and the material are held as instance IDs and resolved at each use. A camera
 * without a brightness list draws no flares.
 */
#include "Runtime/Camera/Flare.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/Geometry/Ray.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Input/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// Has to match the layout of FlareVertex, because Render casts the chunk's memory to that type.
constexpr uint32_t kFlareChannels =
    (1u << kVertexChannelVertex) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);

std::unique_ptr<FlareManager> g_FlareManager;
// 0 means no material yet. An ID that no longer resolves makes GetFlareMaterial build a new one.
int g_FlareMaterialID = 0;

Material* GetFlareMaterial()
{
    if (g_FlareMaterialID != 0)
        if (Material* material = dynamic_cast<Material*>(PPtr<Object>(g_FlareMaterialID).Resolve()))
            return material;
    // If the mapper or the shader is missing, the ID ends up 0 and the next call tries again.
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-Flare") : nullptr;
    Material* material = shader != nullptr ? Material::CreateWithShader(shader, 13) : nullptr;
    g_FlareMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

const Lumaquill::FastPropertyName& FlareTextureName()
{
    static const Lumaquill::FastPropertyName s_Name = Lumaquill::FastPropertyName::Make("_FlareTexture");
    return s_Name;
}

// Clamping comes first because brightness and light colours can exceed 1, and converting an
// out-of-range float to a byte is undefined. Adding 0.5 rounds to nearest: 0.5 becomes 128.
uint8_t ToByte(float value)
{
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}
} // namespace

// --- Flare ---------------------------------------------------------------------------------------------------

Texture* Flare::GetTexture() const
{
    return dynamic_cast<Texture*>(m_FlareTexture.Resolve());
}

void Flare::GetImageRect(int i, float r[4])
{
    // Computed insets are never negative, so -1 can mark "not computed". The result is kept: after
    // a change of texture, x has to be set back to -1. A texture 256 texels wide gives 0.5 / 256,
    // about 0.002.
    if (m_HalfTexel.x == -1.0f)
    {
        // A texture without texels (width or height 0) gets no half-texel inset rather than an infinite one.
        const Texture* texture = GetTexture();
        const int w = texture != nullptr ? texture->GetDataWidth() : 0;
        const int h = texture != nullptr ? texture->GetDataHeight() : 0;
        m_HalfTexel =
            Vector2f(w > 0 ? 0.5f / static_cast<float>(w) : 0.0f, h > 0 ? 0.5f / static_cast<float>(h) : 0.0f);
    }
    // Half a texel inwards puts an edge on a texel centre, where bilinear filtering does not mix
    // in the neighbouring image.
    const float hx = m_HalfTexel.x;
    const float hy = m_HalfTexel.y;
    auto set = [r](float umin, float umax, float vmin, float vmax)
    {
        r[0] = umin;
        r[1] = umax;
        r[2] = vmin;
        r[3] = vmax;
    };
    const int m = m_TextureLayout;
    if (m == 0)
    {
        if (i <= 0)
            return set(hx, 1.0f - hx, hy, 0.5f - hy);
        // The small images fill the range v 0.5 to 1, two per row. Image 4 has k = 3, so row 1 and
        // column 1: u 0.5 to 1, v 0.75 to 1 before the inset.
        const int k = i - 1, row = k / 2, column = k % 2;
        return set(column / 2.0f + hx, (column + 1) / 2.0f - hx, 0.5f + row / 4.0f + hy, 0.5f + (row + 1) / 4.0f - hy);
    }
    if (m == 1)
    {
        if (i <= 0)
            return set(0.0f, 1.0f - hx, 0.0f, 0.5f - hy);
        if (i == 1)
            return set(0.0f, 0.5f - hx, 0.5f, 0.75f - hy);
        if (i == 2)
            return set(0.0f, 0.5f - hx, 0.75f, 1.0f - hy);
        // Images from 3 on share the quarter with u and v above 0.5, in two columns and four rows.
        // Image 6 has k = 3, so row 1 and column 1: u 0.75 to 1, v 0.625 to 0.75 before the inset.
        const int k = i - 3, row = k / 2, column = k % 2;
        return set(0.5f + column / 4.0f + hx, 0.5f + (column + 1) / 4.0f - hx, 0.5f + row / 8.0f + hy,
                   0.5f + (row + 1) / 8.0f - hy);
    }
    // A grid of g x g cells; negative layouts and indices are read as 0.
    const int g = std::max(1, m - 1);
    const int index = std::max(0, i);
    const float cell = static_cast<float>(g);
    // Cells count along u first. Layout 4 gives g = 3, so image 5 is row 1, column 2: u 2/3 to 1,
    // v 1/3 to 2/3 before the inset.
    const int row = index / g, column = index % g;
    set(column / cell + hx, (column + 1) / cell - hx, row / cell + hy, (row + 1) / cell - hy);
}

int Flare::WriteElements(const Vector3f& p, float B, const ColorRGBAf& L, FlareVertex* out)
{
    // A light at the screen centre has no direction of its own; rotated elements then lie along +x.
    Vector2f d(1.0f, 0.0f);
    // The threshold keeps the division below away from a length of zero.
    const float lengthSquared = p.x * p.x + p.y * p.y;
    if (lengthSquared > 1e-5f)
    {
        const float length = std::sqrt(lengthSquared);
        d = Vector2f(p.x / length, p.y / length);
    }
    int written = 0;
    for (const FlareElement& e : m_Elements)
    {
        float r[4];
        GetImageRect(e.imageIndex, r);
        const float umin = r[0], umax = r[1], vmin = 1.0f - r[2], vmax = 1.0f - r[3];
        // Half the quad's side. Scaling by depth cancels the perspective shrink, so the size on
        // screen does not depend on p.z. Size 10 at p.z = -2 gives h = -0.2, or -0.1 with zoom and
        // B = 0.5. A negative h only turns the quad by half a turn.
        const float h = e.size * p.z * (e.zoom ? 0.01f * B : 0.01f);
        Vector2f a(h, h);
        if (e.rotate)
            a = Vector2f(d.x * 1.4f * h, d.y * 1.4f * h);
        // Only x and y slide along the line through the centre; the depth stays the same. For p =
        // (0.4, 0.2, -2) and position 1.5 the centre is (-0.2, -0.1, -2).
        const Vector3f c((1.0f - e.position) * p.x, (1.0f - e.position) * p.y, p.z);
        // Elements that ignore the light's colour are scaled by B whatever their fade flag says;
        // the flag matters only in the branch below.
        ColorRGBAf color = e.color * B;
        if (e.useLightColor)
        {
            color = ColorRGBAf(e.color.r * L.r, e.color.g * L.g, e.color.b * L.b, e.color.a * L.a);
            if (e.fade)
                color = color * B;
        }
        const uint8_t bytes[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
        // The corners are a, turned in quarter steps around the centre, so they follow the outline
        // as a quad needs. When rotated, a has length 1.4 h, close to the h * sqrt(2) of the
        // unrotated case, and the quad's diagonal rather than its edge follows d.
        const struct
        {
            float x, y, u, v;
        } corners[4] = {{c.x - a.x, c.y - a.y, umax, vmin},
                        {c.x + a.y, c.y - a.x, umin, vmin},
                        {c.x + a.x, c.y + a.y, umin, vmax},
                        {c.x - a.y, c.y + a.x, umax, vmax}};
        for (const auto& corner : corners)
        {
            FlareVertex& v = out[written++];
            v.position = Vector3f(corner.x, corner.y, c.z);
            std::copy(bytes, bytes + 4, v.color);
            v.uv = Vector2f(corner.u, corner.v);
        }
    }
    return written;
}

void Flare::Render(const Vector3f& p, float B, const ColorRGBAf& L, const VertexChannelMap& channels)
{
    // Fog is applied before the quads are written, so it dims the colours and also shrinks zoomed
    // elements. A fog factor of 0.25 leaves three quarters of B.
    if (m_UseFog)
        if (const RenderSettings* settings = GetRenderSettingsPtr())
            B *= 1.0f - settings->FogFactorAtDistance(p.z);
    if (m_Elements.empty())
        return;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // WriteElements does not check the room in its output, so this count must stay at its four
    // vertices per element.
    const uint32_t count = static_cast<uint32_t>(4 * m_Elements.size());
    if (!vbo.GetChunk(kFlareChannels, count, 0, kDrawQuads, &vertices, &indices) || vertices == nullptr)
        return;
    const int written = WriteElements(p, B, L, static_cast<FlareVertex*>(vertices));
    vbo.ReleaseChunk(static_cast<uint32_t>(written), 0);
    vbo.DrawChunk(channels);
}

// --- FlareManager --------------------------------------------------------------------------------------------

FlareManager& GetFlareManager()
{
    if (g_FlareManager == nullptr)
    {
        // Only the stored ID matters here; RenderFlares fetches the material again.
        GetFlareMaterial();
        g_FlareManager = std::make_unique<FlareManager>();
    }
    return *g_FlareManager;
}

FlareManager* GetFlareManagerIfExists()
{
    return g_FlareManager.get();
}

void DisposeFlareManager()
{
    // Brightness lists go with the manager, so cameras must be added again to a new one.
    g_FlareManager.reset();
    g_FlareMaterialID = 0;
}

// Reuses the first free slot before growing, and the returned index stays valid until DeleteFlare.
int FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (!m_Entries[i].used)
        {
            m_Entries[i] = FlareEntry();
            // Without this reset the new flare would start with the glow of the slot's previous
            // owner.
            for (auto& camera : m_Brightness)
                camera.second[i] = 0.0f;
            return static_cast<int>(i);
        }
    m_Entries.emplace_back();
    for (auto& camera : m_Brightness)
        camera.second.push_back(0.0f);
    return static_cast<int>(m_Entries.size() - 1);
}

// An index outside the entries, such as -1, is ignored. The used flag is left alone, so an update
// does not revive a deleted entry.
void FlareManager::UpdateFlare(int index, Flare* flare, const Vector3f& position, bool infinite, float brightness,
                               const ColorRGBAf& color, float fadeSpeed, uint32_t layerMask, uint32_t ignoredLayers)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Entries.size())
        return;
    FlareEntry& entry = m_Entries[static_cast<size_t>(index)];
    entry.flare = flare != nullptr ? flare->GetInstanceID() : 0;
    entry.position = position;
    entry.infinite = infinite;
    entry.brightness = brightness;
    entry.color = color;
    entry.fadeSpeed = fadeSpeed;
    entry.layerMask = layerMask;
    entry.ignoredLayers = ignoredLayers;
}

// Only marks the slot as free, since erasing it would shift the indices other lights hold.
void FlareManager::DeleteFlare(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < m_Entries.size())
        m_Entries[static_cast<size_t>(index)].used = false;
}

// Adding a camera again replaces its list, so its flares fade in from 0 once more.
void FlareManager::AddCamera(Camera& camera)
{
    m_Brightness[&camera] = std::vector<float>(m_Entries.size(), 0.0f);
}

// The key is the camera's address, so remove the camera before that address can be reused.
void FlareManager::RemoveCamera(Camera& camera)
{
    m_Brightness.erase(&camera);
}

const std::vector<float>* FlareManager::GetBrightness(const Camera& camera) const
{
    const auto found = m_Brightness.find(&camera);
    return found != m_Brightness.end() ? &found->second : nullptr;
}

void FlareManager::UpdateVisibility()
{
    Camera* camera = GetRenderManager().GetActiveCamera();
    if (camera == nullptr)
        return;
    const auto found = m_Brightness.find(camera);
    if (found == m_Brightness.end())
        return;
    std::vector<float>& brightness = found->second;
    const TimeManager* time = GetTimeManagerIfExists();
    // Without a time manager a step is the whole fadeSpeed, so the default of 3 reaches a target
    // of 1 at once.
    const float dt = time != nullptr ? time->GetDeltaTime() : 1.0f;
    const Vector3f eye = camera->GetPosition();
    IRaycast* raycast = GetIRaycast();
    for (size_t i = 0; i < m_Entries.size() && i < brightness.size(); ++i)
    {
        const FlareEntry& entry = m_Entries[i];
        // Skips lights whose own layer is ignored. A fresh entry has all bits set in both masks,
        // which gives 0, so it stays dark until UpdateFlare sets them.
        if (!entry.used || (entry.layerMask & ~entry.ignoredLayers) == 0)
            continue;
        const float step = entry.fadeSpeed * dt;
        float target = 0.0f;
        // An infinite flare's light lies against its direction, where the flare is drawn and the ray is cast.
        const Vector3f lightPoint = entry.infinite ? eye - entry.position : entry.position;
        const Vector3f viewport = camera->WorldToViewportPoint(lightPoint);
        // A light behind the camera projects through the eye onto the screen; it is not in view.
        const bool inDepth = viewport.z > 0.0f && (entry.infinite || viewport.z < camera->GetFar());
        if (inDepth && viewport.x > 0.0f && viewport.x < 1.0f && viewport.y > 0.0f && viewport.y < 1.0f)
        {
            target = 1.0f;
            if (raycast != nullptr)
            {
                Vector3f direction = -entry.position;
                float distance = 10000.0f;
                if (!entry.infinite)
                {
                    // The ray ends at the light, so colliders behind it do not hide the flare.
                    direction = entry.position - eye;
                    distance = Magnitude(direction);
                }
                const float length = Magnitude(direction);
                ColliderRayHit hit;
                if (length > 0.0f &&
                    raycast->Raycast(Ray(eye, direction / length), distance, ~entry.ignoredLayers, hit))
                    target = 0.0f;
            }
        }
        // Fading out runs at half the speed of fading in. With fadeSpeed 3 and dt 0.1 the step is
        // 0.3: 0 rises to 0.3, while 1 falls to 0.85. The limits stop the value from overshooting
        // its target.
        float& b = brightness[i];
        if (target > b)
            b = std::min(1.0f, b + step);
        else if (target < b)
            b = std::max(0.0f, b - step * 0.5f);
    }
}

void FlareManager::RenderFlares()
{
    Material* material = GetFlareMaterial();
    Camera* camera = GetRenderManager().GetActiveCamera();
    if (material == nullptr || camera == nullptr)
        return;
    UpdateVisibility();
    const std::vector<float>* brightness = GetBrightness(*camera);
    if (brightness == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Flare vertices are already in camera space, so both matrices become identity while drawing.
    // The loop below leaves entries with continue, never return, so that the saved matrices are
    // put back.
    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f world = device.GetWorldMatrix();
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
    const Matrix4x4f& V = camera->GetWorldToCameraMatrix();
    const float n = camera->GetNear();
    const Texture* bound = nullptr;
    const VertexChannelMap* channels = nullptr;
    for (size_t i = 0; i < m_Entries.size() && i < brightness->size(); ++i)
    {
        const FlareEntry& entry = m_Entries[i];
        const float b = (*brightness)[i];
        // Written as a negated comparison so that a NaN brightness is skipped too.
        if (!entry.used || !(b > 0.0f))
            continue;
        Flare* flare = dynamic_cast<Flare*>(PPtr<Object>(entry.flare).Resolve());
        if (flare == nullptr)
            continue;
        Texture* texture = flare->GetTexture();
        if (texture == nullptr)
            continue;
        // Consecutive flares with the same texture share one SetPass. After a failed pass,
        // channels is null and the next flare tries again.
        if (texture != bound || channels == nullptr)
        {
            if (Lumaquill::PropertySheet* global = Lumaquill::GetGlobalPropertySheet())
                global->SetTexture(FlareTextureName(), texture);
            // The fixed-function texture stages bind what the material's own sheet names.
            material->SetTexture(FlareTextureName(), texture);
            channels = material->SetPass(0);
            bound = texture;
        }
        if (channels == nullptr)
            continue;
        // A direction is rotated but not translated, then placed against itself at twice the near
        // distance: with n = 0.3, a unit direction lands 0.6 from the eye. A position gets the
        // full transform.
        const Vector3f p =
            entry.infinite ? V.MultiplyVector3(entry.position) * (-2.0f * n) : V.MultiplyPoint3(entry.position);
        flare->Render(p, b * entry.brightness, entry.color, *channels);
    }
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

// --- FlareLayer ----------------------------------------------------------------------------------------------

namespace
{
// Null without a game object or a camera on it; both callers then do nothing.
Camera* CameraOf(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? dynamic_cast<Camera*>(gameObject->FindComponentDerivedFrom(20)) : nullptr;
}
} // namespace

FlareLayer::~FlareLayer() = default;

void FlareLayer::AddToManagers()
{
    if (Camera* camera = CameraOf(*this))
        GetFlareManager().AddCamera(*camera);
}

void FlareLayer::RemoveFromManagers()
{
    // Asking only for an existing manager keeps teardown from creating a new one along with its
    // material.
    if (FlareManager* manager = GetFlareManagerIfExists())
        if (Camera* camera = CameraOf(*this))
            manager->RemoveCamera(*camera);
}
