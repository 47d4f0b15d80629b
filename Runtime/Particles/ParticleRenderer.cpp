/*
 * Builds one quad per particle on the CPU, already in view space, and draws them with an identity
 * view matrix. The particles belong to the emitter on the same game object, which is looked up
 * anew whenever it is needed. UpdateSceneNode decides visibility and marks the bounds dirty, and
 * UpdateTransformInfo rebuilds both boxes from the emitter's info. Render gathers camera, limits
 * and tile data into one setup, sorts if asked, and leaves the corner arithmetic to
 * WriteOlderParticleQuads. It reads the cached tile table, so BuildTileTable must run after the
 * tile counts change.
 */
#include "Runtime/Particles/ParticleRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <utility>

ZORVA_DEFINE_OBJECT_TRANSFERS(ParticleRenderer)

namespace
{
constexpr float kHalfSqrt2 = 0.70710677f;

// Half of the drawn size: min(size, limit) / 2.
float HalfSize(float size, const OlderParticleQuadSetup& setup, float z)
{
    return std::min(size, setup.LimitAt(z)) * 0.5f;
}

// The 2-vector normalised, or zero when it has no length.
void Normalize2(float& x, float& y)
{
    const float length = std::sqrt(x * x + y * y);
    if (length > 0.0f)
    {
        x /= length;
        y /= length;
    }
    else
    {
        x = y = 0.0f;
    }
}

// The frame of a particle's life in the tile sequence (0 when the fraction is not a number).
uint32_t TileFrame(float frames, const Particle& p)
{
    // Energy above startEnergy clamps to the first frame. 0 / 0 gives NaN, which passes both
    // comparisons unchanged and is caught by the negated test below.
    float life = p.energy / p.startEnergy;
    if (life > 1.0f)
        life = 1.0f;
    else if (life < 0.0f)
        life = 0.0f;
    // With 8 frames and 1 s left of 4, life is 0.25 and the frame is 6. The result may exceed the
    // tile count, so the caller takes it modulo that count.
    const float frame = frames * (1.0f - life);
    if (!(frame > 0.0f))
        return 0;
    return frame >= 4294967296.0f ? UINT32_MAX : static_cast<uint32_t>(frame);
}
} // namespace

ParticleRenderer::ParticleRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Renderer(label, kRendererKind, mode)
{
    // Hidden until UpdateSceneNode finds an emitter with particles.
    SetVisibleInScene(false);
}

void ParticleRenderer::Reset()
{
    Super::Reset();
    m_CameraVelocityScale = 0.0f;
    m_StretchParticles = kOlderParticleBillboard;
    m_LengthScale = 2.0f;
    m_VelocityScale = 0.0f;
    m_MaxParticleSize = 0.25f;
    m_UVAnimation = ParticleUVAnimation();
}

void ParticleRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    BuildTileTable();
}

void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    ClampStoredSettings();
}

void ParticleRenderer::ClampStoredSettings()
{
    // The negated comparisons here and for cycles also turn NaN into 0, which a plain x < 0 would
    // let through.
    if (!(m_MaxParticleSize > 0.0f))
        m_MaxParticleSize = 0.0f;
    if (m_UVAnimation.xTile < 2)
        m_UVAnimation.xTile = 1;
    if (m_UVAnimation.yTile < 2)
        m_UVAnimation.yTile = 1;
    if (!(m_UVAnimation.cycles > 0.0f))
        m_UVAnimation.cycles = 0.0f;
}

void ParticleRenderer::BuildTileTable()
{
    const int xTiles = m_UVAnimation.xTile > 0 ? m_UVAnimation.xTile : 1;
    const int yTiles = m_UVAnimation.yTile > 0 ? m_UVAnimation.yTile : 1;
    // Stored counts are outside input: the product is taken in 64 bits and capped.
    const int64_t count = std::min<int64_t>(static_cast<int64_t>(xTiles) * static_cast<int64_t>(yTiles), kMaxTiles);
    m_Tiles.clear();
    // A single tile leaves the table empty, and the quad writer then uses the whole texture.
    if (count <= 1)
        return;
    m_Tiles.resize(static_cast<size_t>(count));
    const float width = 1.0f / static_cast<float>(xTiles);
    const float height = 1.0f / static_cast<float>(yTiles);
    for (int64_t i = 0; i < count; ++i)
    {
        const float column = static_cast<float>(i % xTiles);
        const float row = static_cast<float>(i / xTiles);
        // Tile 0 is the top left and v grows upwards, hence the subtraction from 1. In a 4 × 2
        // grid, tile 5 is column 1, row 1, giving x 0.25, y 0, width 0.25 and height 0.5.
        m_Tiles[static_cast<size_t>(i)] =
            Rectf(column / static_cast<float>(xTiles), 1.0f - (row + 1.0f) / static_cast<float>(yTiles), width, height);
    }
}

ParticleEmitter* ParticleRenderer::GetEmitter() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<ParticleEmitter*>(gameObject->FindComponentDerivedFrom(88)) : nullptr;
}

// --- Scene and bounds -------------------------------------------------------------------------------------------

void ParticleRenderer::UpdateSceneNode()
{
    if (const ParticleEmitter* emitter = GetEmitter())
    {
        const bool visible = emitter->GetParticleCount() > 0;
        SetVisibleInScene(visible);
        if (visible)
            m_BoundsDirty = 1;
    }
    else
    {
        SetPendingSceneUpdate(false);
    }
    Super::UpdateSceneNode();
}

void ParticleRenderer::UpdateTransformInfo()
{
    Transform* transform = GetTransformForRendering();
    RendererTransformInfo& info = m_TransformInfo;
    if (m_TransformDirty != 0)
    {
        info.worldMatrix = Matrix4x4f::identity;
        info.transformType =
            transform != nullptr ? static_cast<uint32_t>(transform->GetLocalToWorldMatrix(info.worldMatrix)) : 0u;
        info.worldScaleFactor = 1.0f;
    }
    if (m_BoundsDirty == 0)
        return;
    const ParticleEmitter* emitter = GetEmitter();
    if (emitter == nullptr)
    {
        info.worldAABB = AABB::zero;
        info.localAABB = AABB::zero;
        return;
    }
    const ParticleEmitterInfo& emitterInfo = emitter->GetInfo();
    // The info box grows by particle positions, not by quads, so tails and size are added below.
    MinMaxAABB box(emitterInfo.aabbMin, emitterInfo.aabbMax);
    if (m_StretchParticles == kOlderParticleLineStretched)
    {
        // The stretched tails reach behind the particles (the camera's velocity is not used here).
        for (const Particle& p : emitter->GetParticles())
        {
            const float speedSquared = SqrMagnitude(p.velocity);
            if (!(speedSquared > 0.00001f))
                continue;
            // k scales the velocity into a tail of length velocity scale × speed + length scale ×
            // size. With speed 2, size 0.5, length scale 2 and velocity scale 0, k is 0.5 and the
            // tail is 1 long. The quad writer uses the same formula, so both must change together.
            const float k = m_VelocityScale + m_LengthScale * p.size / std::sqrt(speedSquared);
            box.Encapsulate(p.position - p.velocity * k);
        }
    }
    // A rotated square reaches half its diagonal from the centre: size 1 needs a margin of 0.707
    // on each side.
    const float margin = emitterInfo.maxParticleSize * kHalfSqrt2;
    box.m_Min = box.m_Min - Vector3f(margin, margin, margin);
    box.m_Max = box.m_Max + Vector3f(margin, margin, margin);
    const AABB bounds(box);
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f();
    const Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf::identity;
    // The emitter's box is in the space the particles live in; the other box is derived from it
    // with position and rotation alone, matching the unscaled matrix that Render uses.
    if (emitterInfo.useWorldSpace)
    {
        info.worldAABB = bounds;
        InverseTransformAABBByPositionRotation(bounds, position, rotation, info.localAABB);
    }
    else
    {
        info.localAABB = bounds;
        TransformAABBByPositionRotation(bounds, position, rotation, info.worldAABB);
    }
}

// --- Drawing ----------------------------------------------------------------------------------------------------

void WriteOlderParticleQuads(OlderParticleVertex* out, const Particle* particles, size_t count,
                             const OlderParticleQuadSetup& setup)
{
    const Vector3f normal(0.0f, 0.0f, 1.0f);
    const Matrix4x4f& M = setup.M;
    const Vector3f& right = setup.right;
    const Vector3f& up = setup.up;
    for (size_t i = 0; i < count; ++i, out += 4)
    {
        const Particle& p = particles[i];
        Rectf tile(0.0f, 0.0f, 1.0f, 1.0f);
        if (setup.tileCount >= 1)
            tile = setup.tiles[TileFrame(setup.frames, p) % setup.tileCount];
        // The modes fill the corners as left top, right top, right bottom, left bottom, because
        // the texture coordinates at the end are assigned by index. Another order would flip the
        // image or cross the quad's edges.
        Vector3f corners[4];
        switch (setup.mode)
        {
        case kOlderParticleBillboard:
        {
            // Offsets are added after the move to view space, so the quad stays parallel to the
            // screen however the camera turns.
            const Vector3f C = M.MultiplyPoint3(p.position);
            const float h = HalfSize(p.size, setup, C.z);
            if (p.rotation == 0.0f)
            {
                corners[0] = C + Vector3f(-h, h, 0.0f);
                corners[1] = C + Vector3f(h, h, 0.0f);
                corners[2] = C + Vector3f(h, -h, 0.0f);
                corners[3] = C + Vector3f(-h, -h, 0.0f);
            }
            else
            {
                const float c = std::cos(p.rotation);
                const float s = std::sin(p.rotation);
                const float offsets[4][2] = {{-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}};
                for (int k = 0; k < 4; ++k)
                {
                    const float ox = offsets[k][0], oy = offsets[k][1];
                    // A positive rotation turns clockwise on screen: at a quarter turn c is 0 and
                    // s is 1, so the corner (−1, 1) goes to (1, 1).
                    corners[k] = C + Vector3f(ox * c + oy * s, -ox * s + oy * c, 0.0f) * h;
                }
            }
            break;
        }
        case kOlderParticleStretched:
        case kOlderParticleLineStretched:
        {
            const Vector3f u = p.velocity - setup.cameraVelocity;
            const float speedSquared = SqrMagnitude(u);
            const float k = speedSquared > 0.00001f
                                ? setup.velocityScale + setup.lengthScale * p.size / std::sqrt(speedSquared)
                                : 0.0f;
            const Vector3f H = M.MultiplyPoint3(p.position);
            float nx = 0.0f, ny = 0.0f;
            Vector3f T;
            if (setup.mode == kOlderParticleStretched)
            {
                T = M.MultiplyPoint3(p.position + u * k);
                float dx = T.x - H.x, dy = T.y - H.y;
                // Motion along the view direction has almost no length on screen, so a fixed
                // horizontal direction stands in and the division stays finite.
                if (dx * dx + dy * dy < 0.00001f)
                {
                    dx = 1.0f;
                    dy = 0.0f;
                }
                const float length = std::sqrt(dx * dx + dy * dy);
                nx = -dy / length;
                ny = dx / length;
            }
            else
            {
                T = M.MultiplyPoint3(p.position - u * k);
                // The eye is the origin of view space, so H is also the line of sight to the head.
                // The cross product is perpendicular to both sight and tail, which turns the
                // strip's width towards the viewer. A tail pointing straight at the eye gives
                // zero, and the quad collapses to a line.
                const Vector3f side = Cross(H, H - T);
                nx = side.x;
                ny = side.y;
                Normalize2(nx, ny);
            }
            const float h = HalfSize(p.size, setup, T.z);
            const Vector3f n(h * nx, h * ny, 0.0f);
            corners[0] = H + n;
            corners[1] = T + n;
            corners[2] = T - n;
            corners[3] = H - n;
            break;
        }
        // Vertical particles come through here too, with right and up replaced by Render.
        case kOlderParticleHorizontal:
        {
            const float depth = M.MultiplyPoint3(p.position).z;
            if (p.rotation == 0.0f)
            {
                const float h = HalfSize(p.size, setup, depth - kHalfSqrt2 * p.size);
                corners[0] = M.MultiplyPoint3(p.position + (-right + up) * h);
                corners[1] = M.MultiplyPoint3(p.position + (right + up) * h);
                corners[2] = M.MultiplyPoint3(p.position + (right - up) * h);
                corners[3] = M.MultiplyPoint3(p.position + (-right - up) * h);
            }
            else
            {
                const float h = HalfSize(p.size, setup, depth);
                const float c = std::cos(p.rotation);
                const float s = std::sin(p.rotation);
                corners[0] = M.MultiplyPoint3(p.position + (right * c + up * s) * h);
                corners[1] = M.MultiplyPoint3(p.position + (right * -s + up * c) * h);
                corners[2] = M.MultiplyPoint3(p.position - (right * c + up * s) * h);
                corners[3] = M.MultiplyPoint3(p.position + (right * s - up * c) * h);
            }
            break;
        }
        default:
            break; // modes outside 0 to 5: every corner at the origin of view space
        }
        const float left = tile.x, rightU = tile.x + tile.width, bottom = tile.y, top = tile.y + tile.height;
        out[0] = OlderParticleVertex{corners[0], normal, p.color, Vector2f(left, top)};
        out[1] = OlderParticleVertex{corners[1], normal, p.color, Vector2f(rightU, top)};
        out[2] = OlderParticleVertex{corners[2], normal, p.color, Vector2f(rightU, bottom)};
        out[3] = OlderParticleVertex{corners[3], normal, p.color, Vector2f(left, bottom)};
    }
}

void ParticleRenderer::Render(const VertexChannelMap& channels)
{
    ParticleEmitter* emitter = GetEmitter();
    if (emitter == nullptr || emitter->GetParticleCount() == 0)
        return;
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetActiveCamera() : nullptr;
    if (camera == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    ParticleRecordArray& particles = emitter->GetParticles();
    const ParticleEmitterInfo& emitterInfo = emitter->GetInfo();
    const Transform* transform = GetGameObject().GetTransformPtr();

    // The frame of the particle space and the camera's velocity in it.
    const Matrix4x4f view = device.GetViewMatrix();
    Matrix4x4f M = view;
    Vector3f cameraVelocity = camera->GetVelocity();
    if (!emitterInfo.useWorldSpace && transform != nullptr)
    {
        M = view * transform->GetLocalToWorldMatrixNoScale();
        // The camera's velocity goes into the emitter's axes as well, because the stretch
        // subtracts it from particle velocities stored there.
        cameraVelocity = transform->InverseTransformDirection(cameraVelocity);
    }

    OlderParticleQuadSetup setup;
    setup.M = M;
    setup.cameraVelocity = cameraVelocity * m_CameraVelocityScale;
    setup.velocityScale = m_VelocityScale;
    setup.lengthScale = m_LengthScale;
    // The size limit: a share of the view width at the far clip distance.
    {
        const Rectf rect = camera->GetPixelRect(false);
        const float far = camera->GetFar();
        const Vector3f a = camera->ScreenToWorldPoint(Vector3f(rect.x, rect.y, far));
        const Vector3f b = camera->ScreenToWorldPoint(Vector3f(rect.x + rect.width, rect.y, far));
        const float W = Magnitude(b - a);
        setup.orthographic = camera->GetOrthographic();
        // W is the distance between the two bottom corners of the view at the far plane. With a
        // share of 0.25, W 400 and far 1000, the constant is 100 and the scale −0.1; times a depth
        // of −500 that gives 50, a quarter of a perspective view's width there.
        setup.limitConstant = m_MaxParticleSize * W;
        setup.limitScale = -m_MaxParticleSize * W / far;
    }

    int mode = m_StretchParticles;
    if (mode == kOlderParticleVertical)
    {
        const Transform* cameraTransform =
            camera->GetGameObjectPtr() != nullptr ? camera->GetGameObject().GetTransformPtr() : nullptr;
        const Vector3f forward = cameraTransform != nullptr
                                     ? QuaternionToMatrix3x3(cameraTransform->GetRotation()).GetColumn(2)
                                     : Vector3f(0.0f, 0.0f, 1.0f);
        const float length = std::sqrt(forward.z * forward.z + forward.x * forward.x);
        // A horizontal vector at right angles to the camera's forward: forward (0, 0, 1) gives
        // right (1, 0, 0). Looking straight up or down leaves no horizontal part, and the test
        // avoids that division.
        setup.right = length > 0.00001f ? Vector3f(forward.z / length, 0.0f, -forward.x / length) : Vector3f();
        setup.up = Vector3f(0.0f, 1.0f, 0.0f);
        mode = kOlderParticleHorizontal;
    }
    const size_t count = particles.size();
    if (mode == kOlderParticleSortedBillboard)
    {
        // Farthest first: ascending depth along the view axis. The order of the last frame is almost sorted, so
        // the stepping exchange sort is near linear; its keys persist and only grow.
        if (m_SortKeys.size() < count)
            m_SortKeys.resize(count);
        // Only the depth row is needed, and its translation is left out because it would add the
        // same amount to every key.
        const float m20 = M.Get(2, 0), m21 = M.Get(2, 1), m22 = M.Get(2, 2);
        for (size_t i = 0; i < count; ++i)
        {
            const Vector3f& p = particles[i].position;
            m_SortKeys[i] = m20 * p.x + m21 * p.y + m22 * p.z;
        }
        for (size_t i = 1; i < count;)
        {
            // With keys 3, 1, 2, the 1 moves to the front, then the 2 steps past the 3. The i > 0
            // test covers the step back to index 0, and the strict < leaves equal depths in their
            // order, so they do not swap from frame to frame.
            if (i > 0 && m_SortKeys[i] < m_SortKeys[i - 1])
            {
                std::swap(m_SortKeys[i], m_SortKeys[i - 1]);
                // The emitter's own records are reordered, so the next frame starts from this
                // order; keys and particles must be swapped together.
                std::swap(particles[i], particles[i - 1]);
                --i;
            }
            else
            {
                ++i;
            }
        }
        mode = kOlderParticleBillboard;
    }

    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    const uint32_t vertexCount = static_cast<uint32_t>(4 * count);
    // Returning here leaves the view matrix untouched, since it is replaced only after the quads
    // are written.
    if (!vbo.GetChunk(kOlderParticleVertexChannels, vertexCount, 0, kPrimitiveQuads, &vertexMemory, &indexMemory))
        return;
    auto* out = static_cast<OlderParticleVertex*>(vertexMemory);

    const size_t tileCount = m_Tiles.size();
    float frames = 0.0f;
    if (tileCount >= 1)
    {
        // trunc(tile count × cycles), clamped before it becomes a count.
        const double product = static_cast<double>(tileCount) * static_cast<double>(m_UVAnimation.cycles);
        // 8 tiles × 1.5 cycles give 12 frames over a life. NaN and negative products give 0. The
        // upper bound rounds to 4294967296 as a float, and TileFrame caps that case.
        frames = !(product > 0.0) ? 0.0f : static_cast<float>(std::trunc(std::min(product, 4294967295.0)));
    }
    setup.mode = mode;
    setup.tiles = tileCount >= 1 ? m_Tiles.data() : nullptr;
    setup.tileCount = tileCount;
    setup.frames = frames;
    WriteOlderParticleQuads(out, particles.data(), count, setup);
    vbo.ReleaseChunk(vertexCount, 0);

    // The vertices are in view space already.
    device.SetViewMatrix(Matrix4x4f::identity);
    if (const CustomPropertyBlock* properties = GetCustomProperties())
        properties->ApplyToDevice(device);
    vbo.DrawChunk(channels);
    // The view matrix is device state, so the saved one goes back before anything else is drawn
    // with the identity.
    device.SetViewMatrix(view);
}
