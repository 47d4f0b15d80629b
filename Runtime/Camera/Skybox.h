#pragma once
// Skybox drawing: a cube around the camera drawn with the skybox material before the scene. A shader whose
// active subshader has exactly six passes is a six-sided skybox (pass i draws face i with its own texture
// coordinates); any other pass count draws the whole cube once per pass with the direction vectors as texture
// coordinates (a cube-map skybox).

#include "Runtime/Core/Math/Matrix4x4.h"

class Camera;
class GfxDevice;
class Material;

// The world matrix of the sky cube: scale 10 x far (or, for two eyes, far x 0.99 x 0.57735026 so that the
// corners lie at 0.99 far) around the camera position.
Matrix4x4f SkyCubeWorldMatrix(const Vector3f& cameraPosition, float farPlane, bool twoEyes);
// The sky's projection with depth pinned to the far plane: m22 = -0.999999, m32 = -1, m23 = -1.999999 x near.
void PinSkyProjectionDepth(Matrix4x4f& projection, float nearPlane);

// Draws the skybox for the camera; nothing for a null material (or a shader without passes), and the
// device's world, view and projection matrices are restored in every case.
void PaintSkyCube(Material* material, Camera& camera);
