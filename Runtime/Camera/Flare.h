#pragma once
// Lens flares. A light whose m_Flare names a Flare shows a row of textured quads from its screen position through
// the screen centre, drawn over the scene by every camera whose game object carries an enabled FlareLayer.
//
// Flare: the flare asset as the renderer reads it (its elements, texture and layout). Its class is not among the
// player's registered classes, so flares exist only where code makes them (samples, tests).
// FlareManager: one per process; one entry per flaring light (Light::UpdateFlare adds, updates and deletes them)
// and, per flare camera, one brightness per entry that fades towards 1 while the light is on screen and not
// occluded by a physics ray from the camera, and towards 0 otherwise.
// FlareLayer: the component that makes its camera draw flares, with no fields of its own.
//
// Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Behaviour.h"

#include <cstdint>
#include <map>
#include <vector>

class Camera;
class Texture;
struct VertexChannelMap;

struct FlareElement
{
    int imageIndex = 0;
    float position = 0.0f; // along the flare line: 0 at the light, 1 at the screen centre, 2 mirrored beyond it
    float size = 10.0f;    // per cent of the distance to the near plane, times the element's depth
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    bool useLightColor = true;
    bool rotate = false;
    bool zoom = false;
    bool fade = true;
};

// One vertex of a flare quad: position, colour and first texture coordinate.
struct FlareVertex
{
    Vector3f position; // camera space
    uint8_t color[4];
    Vector2f uv;
};
static_assert(sizeof(FlareVertex) == 24, "the flare chunk's stride is 3 floats, 4 colour bytes and 2 floats");

class Flare : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(Flare, NamedObject, 121, false)

  public:
    using NamedObject::NamedObject;
    static void RegisterClass() { RegisterObjectClass<Flare>(); }

    Texture* GetTexture() const;
    // The image rectangle (umin, umax, vmin, vmax) of image index i in the texture, before the vertical flip.
    void GetImageRect(int imageIndex, float outRect[4]);
    // Writes the quads of every element into out (4 vertices each) for a flare at camera-space p with overall
    // brightness B and light colour L; answers the vertices written. d is the flare's direction on screen.
    int WriteElements(const Vector3f& p, float B, const ColorRGBAf& L, FlareVertex* out);
    // Draws the elements through the device's dynamic buffer with the pass's channels.
    void Render(const Vector3f& p, float B, const ColorRGBAf& L, const VertexChannelMap& channels);

    std::vector<FlareElement> m_Elements;
    PPtr<Object> m_FlareTexture; // "PPtr<Texture2D>"
    int m_TextureLayout = 0; // 0 one large and four small, 1 one large and 2 + 4 x 2, m >= 2 a grid of m - 1 squared
    bool m_UseFog = true;
    // Half a texel of the texture, computed on the first draw; -1 until then.
    Vector2f m_HalfTexel{-1.0f, -1.0f};
};

struct FlareEntry
{
    ColorRGBAf color{0.0f, 0.0f, 0.0f, 0.0f}; // the light's final colour
    Vector3f position{0.0f, 0.0f, 0.0f};      // world position, or an infinite flare's direction
    int flare = 0;                            // instance ID of the Flare
    uint32_t layerMask = 0xFFFFFFFFu;         // 1 << the light's layer
    uint32_t ignoredLayers = 0xFFFFFFFFu;     // layers the occlusion ray passes through
    float brightness = 0.0f;
    float fadeSpeed = 3.0f; // brightness per second
    bool infinite = false;  // directional lights
    bool used = true;
};

class FlareManager
{
  public:
    int AddFlare();
    void UpdateFlare(int index, Flare* flare, const Vector3f& position, bool infinite, float brightness,
                     const ColorRGBAf& color, float fadeSpeed, uint32_t layerMask, uint32_t ignoredLayers);
    void DeleteFlare(int index);
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);

    // Moves the current camera's brightness values one frame towards their targets.
    void UpdateVisibility();
    // Draws the current camera's flares (the camera's overlay step).
    void RenderFlares();

    const std::vector<FlareEntry>& GetEntries() const { return m_Entries; }
    // The camera's brightness values, or null when the camera has no flare layer added.
    const std::vector<float>* GetBrightness(const Camera& camera) const;
    size_t GetCameraCount() const { return m_Brightness.size(); }

  private:
    std::map<const Camera*, std::vector<float>> m_Brightness;
    std::vector<FlareEntry> m_Entries;
};

// Makes the flare material and the manager on first use.
FlareManager& GetFlareManager();
// The manager when it exists, else null (lights being destroyed do not create it).
FlareManager* GetFlareManagerIfExists();
void DisposeFlareManager();

class FlareLayer : public Behaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(FlareLayer, Behaviour, 124, false)

  public:
    using Behaviour::Behaviour;
    ~FlareLayer() override;
    static void RegisterClass() { RegisterObjectClass<FlareLayer>(); }

    void AddToManagers() override;
    void RemoveFromManagers() override;
};
