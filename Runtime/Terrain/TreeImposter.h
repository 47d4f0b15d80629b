#pragma once
// TreeImposter: the billboard atlas of one tree renderer. Every prototype owns a vertical strip of one render
// texture (the layout of TreeImposterLayout), and a hidden, disabled orthographic camera ("Imposter Camera")
// redraws every prototype into its strip whenever the viewing camera's pitch or yaw moves by 0.1 degrees or
// more, so that the billboards show the trees from the current direction. The texture is made again when the
// project switches between linear and gamma colour rendering, and redrawn at once. Without render-texture
// support the imposter is not valid: it has no strips, texture or camera.
//
// Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"

#include <cstdint>

class Camera;
class GameObject;
class RenderTexture;
class TreeDatabase;

constexpr uint32_t kTreeImposterTextureHideFlags = 4;
constexpr uint32_t kTreeImposterCameraHideFlags = 13;

class TreeImposter
{
  public:
    explicit TreeImposter(TreeDatabase& database);
    ~TreeImposter();
    TreeImposter(const TreeImposter&) = delete;
    TreeImposter& operator=(const TreeImposter&) = delete;

    // Redraws the atlas for the viewing camera when it turned far enough (or the texture is new or lost its
    // surfaces). True when the texture was made again during the call.
    bool UpdateImposter(Camera& viewer);
    // The pitch-dependent factors the billboard drawing fades with.
    void GetBillboardFactors(float& angleFactor, float& pitchFactor) const;

    bool IsValid() const { return m_Valid; }
    RenderTexture* GetTexture() const;
    Camera* GetCamera() const;
    const core::vector<Rectf>& GetStrips() const { return m_Strips; }
    int GetWidth() const { return m_Width; }
    // The imposter camera's camera-to-world matrix at the last redraw (identity before the first).
    const Matrix4x4f& GetCameraToWorld() const { return m_CameraToWorld; }
    float GetCachedPitch() const { return m_CachedPitch; }
    float GetCachedYaw() const { return m_CachedYaw; }
    // How many times the atlas was redrawn (the tree tests count redraws).
    int GetRedrawCount() const { return m_RedrawCount; }

  private:
    RenderTexture* MakeTexture();
    void DrawPrototype(size_t index, Camera& camera);

    TreeDatabase* m_Database;
    core::vector<Rectf> m_Strips;
    GameObject* m_CameraObject = nullptr;
    int m_CameraObjectID = 0;
    Camera* m_Camera = nullptr;
    int m_CameraID = 0;
    RenderTexture* m_Texture = nullptr;
    int m_TextureID = 0;
    bool m_Valid = false;
    float m_CachedPitch;
    float m_CachedYaw;
    int m_Width = 0;
    Matrix4x4f m_CameraToWorld = Matrix4x4f::identity;
    int m_RedrawCount = 0;
};
