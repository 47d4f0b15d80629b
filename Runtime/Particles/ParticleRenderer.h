#pragma once
// ParticleRenderer (class 26, renderer kind 5): draws the particles of the older emitter on its game object.
// Every frame and for every camera each Particle becomes a four-vertex quad in the camera's view space, in one
// of six modes (m_StretchParticles: 0 billboard, 1 stretched, 2 sorted billboard, 3 line-stretched,
// 4 horizontal, 5 vertical), limited to m_MaxParticleSize of the view width measured at the far plane, with
// texture tiles animated over each particle's life; all quads go through one dynamic-buffer chunk and one
// draw under an identity view matrix. The renderer is visible exactly while its emitter has particles.
// Main thread only (mode 2 reorders the emitter's particles while drawing).

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Particles/Particle.h"

class ParticleEmitter;

// One quad vertex (channels position, normal, colour, texture coordinate 0).
struct OlderParticleVertex
{
    Vector3f position; // view space
    Vector3f normal;   // (0, 0, 1)
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(OlderParticleVertex) == 36, "the older particle quad vertex is 36 bytes");

inline constexpr uint32_t kOlderParticleVertexChannels = 15;

// The stored tile settings ("UVAnimation").
struct ParticleUVAnimation
{
    int xTile = 1;
    int yTile = 1;
    float cycles = 1.0f;
    static const char* GetTypeString() { return "UVAnimation"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(xTile, "x Tile");
        transfer.Transfer(yTile, "y Tile");
        transfer.Transfer(cycles, "cycles");
    }
};

// What the quad writer needs for one renderer, camera and frame (built once per draw).
struct OlderParticleQuadSetup
{
    Matrix4x4f M; // particle space to view space
    // The drawn size limit at a view depth z: z × limitScale for perspective cameras, limitConstant else.
    float limitScale = 0.0f;
    float limitConstant = 0.0f;
    bool orthographic = false;
    int mode = 0;                     // 0, 1, 3 or 4 (2 and 5 are reduced to 0 and 4 before writing); else empty quads
    Vector3f right{1.0f, 0.0f, 0.0f}; // the flat modes' axes
    Vector3f up{0.0f, 0.0f, 1.0f};
    Vector3f cameraVelocity; // in particle space, times m_CameraVelocityScale
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    const Rectf* tiles = nullptr; // null for a single tile
    size_t tileCount = 0;
    float frames = 0.0f; // trunc(tile count × cycles), clamped

    float LimitAt(float z) const { return orthographic ? limitConstant : z * limitScale; }
};

// Writes four vertices per particle.
void WriteOlderParticleQuads(OlderParticleVertex* out, const Particle* particles, size_t count,
                             const OlderParticleQuadSetup& setup);

enum OlderParticleRenderMode : int
{
    kOlderParticleBillboard = 0,
    kOlderParticleStretched = 1,
    kOlderParticleSortedBillboard = 2,
    kOlderParticleLineStretched = 3,
    kOlderParticleHorizontal = 4,
    kOlderParticleVertical = 5,
};

class ParticleRenderer : public Renderer
{
    ZORVA_DECLARE_OBJECT_CLASS(ParticleRenderer, Renderer, 26, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr uint8_t kRendererKind = 5;
    // Tile tables hold at most this many tiles, whatever a file says.
    static constexpr int64_t kMaxTiles = 65536;

    explicit ParticleRenderer(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    static void RegisterClass() { RegisterObjectClass<ParticleRenderer>(); }

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void UpdateTransformInfo() override;
    void UpdateSceneNode() override;
    void DrawSubset(int subsetIndex, const VertexChannelMap& channels) override { Render(channels); }
    void Render(const VertexChannelMap& channels);

    // Rebuilds the tile table from the tile settings (done at awake after load).
    void BuildTileTable();
    const core::vector<Rectf>& GetTileTable() const { return m_Tiles; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
        transfer.Transfer(m_StretchParticles, "m_StretchParticles");
        transfer.Transfer(m_LengthScale, "m_LengthScale");
        transfer.Transfer(m_VelocityScale, "m_VelocityScale");
        transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
        transfer.Transfer(m_UVAnimation, "UV Animation");
        if (transfer.IsReading())
            ClampStoredSettings();
    }

    int m_StretchParticles = kOlderParticleBillboard;
    float m_LengthScale = 2.0f;
    float m_VelocityScale = 0.0f;
    float m_MaxParticleSize = 0.25f;
    ParticleUVAnimation m_UVAnimation;
    float m_CameraVelocityScale = 0.0f;

  private:
    // The consistency rules of the stored settings (also applied to every read).
    void ClampStoredSettings();
    ParticleEmitter* GetEmitter() const;

    core::vector<Rectf> m_Tiles;    // empty for a single tile
    core::vector<float> m_SortKeys; // mode 2's scratch keys, grown to the largest count seen
};
