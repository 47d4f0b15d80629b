#pragma once
// Skybox drawing: a cube around the camera drawn with the skybox material before the scene. A shader whose
// active subshader has exactly six passes is a six-sided skybox (pass i draws face i with its own texture
// coordinates); any other pass count draws the whole cube once per pass with the direction vectors as texture
// coordinates (a cube-map skybox). A camera may carry its own sky: the Skybox component (class 45) on its game
// object.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Behaviour.h"

class Camera;
class GfxDevice;
class Material;

// A camera's own sky: while enabled on the camera's game object its material replaces the scene's skybox.
class Skybox : public Behaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(Skybox, Behaviour, 45, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit Skybox(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    static void RegisterClass() { RegisterObjectClass<Skybox>(); }

    void AddToManagers() override {}
    void RemoveFromManagers() override {}

    // The component's material, or null when the reference is empty or does not resolve to a material.
    static Material* ResolveSkyMaterial(const Skybox& skybox);

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_CustomSkybox, "m_CustomSkybox");
    }

    PPtr<Object> m_CustomSkybox; // "PPtr<Material>"
};

// The sky a camera draws: the material of an enabled Skybox on its game object, else the scene's skybox
// material; null when neither resolves.
Material* FindCameraSkyMaterial(const Camera& camera);

// The world matrix of the sky cube: scale 10 x far (or, for two eyes, far x 0.99 x 0.57735026 so that the
// corners lie at 0.99 far) around the camera position.
Matrix4x4f SkyCubeWorldMatrix(const Vector3f& cameraPosition, float farPlane, bool twoEyes);
// The sky's projection with depth pinned to the far plane: m22 = -0.999999, m32 = -1, m23 = -1.999999 x near.
void PinSkyProjectionDepth(Matrix4x4f& projection, float nearPlane);

// Draws the skybox for the camera; nothing for a null material (or a shader without passes), and the
// device's world, view and projection matrices are restored in every case.
void PaintSkyCube(Material* material, Camera& camera);
