#pragma once
// BuiltinShaderParamValues: the built-in shader values that the device keeps for every program to read
// (118 vectors, 15 matrices). Cameras, lights, shadows, fog and time write them; programs read them through
// their built-in names. This header holds the storage, its defaults and the indices the device itself
// writes; the name tables live with the device state records. The 14 built-in texture properties ("white"
// ... "zorva_RandomRotation16") are texture environments of the shader system, which reaches the device
// only through the binding records it hands over.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

constexpr int kShaderVecCount = 118;
constexpr int kShaderMatCount = 15;
constexpr int kShaderTexEnvCount = 14;

// Vector indices used by device code (the full table is 0..117).
enum BuiltinShaderVectorParam : int
{
    kShaderVecLightColor0 = 0,
    kShaderVecLightPosition0 = 8,
    kShaderVecSpotDirection0 = 16,
    kShaderVecLightAtten0 = 24,
    kShaderVecProjectionParams = 36, // _ProjectionParams: x is -1 while the projection is inverted
    kShaderVecScreenParams = 37,
    kShaderVecCameraWorldClipPlanes0 = 79, // zorva_CameraWorldClipPlanes0 .. 5 (79-84)
};

// Matrix indices used by device code (the full table is 0..14).
enum BuiltinShaderMatrixParam : int
{
    kShaderMatView = 0,            // zorva_MatrixV
    kShaderMatProj = 1,            // glstate_matrix_projection
    kShaderMatViewProj = 2,        // zorva_MatrixVP
    kShaderMatGUIClipTexture = 13, // _GUIClipTextureMatrix
};

class BuiltinShaderParamValues
{
  public:
    // Every vector and matrix zero except x = 1 of zorva_LightPosition0..7.
    BuiltinShaderParamValues();

    const Vector4f& GetVectorParam(int index) const { return m_Vectors[index]; }
    void SetVectorParam(int index, const Vector4f& value) { m_Vectors[index] = value; }
    Vector4f& GetWritableVectorParam(int index) { return m_Vectors[index]; }

    const Matrix4x4f& GetMatrixParam(int index) const { return m_Matrices[index]; }
    void SetMatrixParam(int index, const Matrix4x4f& value) { m_Matrices[index] = value; }
    Matrix4x4f& GetWritableMatrixParam(int index) { return m_Matrices[index]; }

  private:
    Vector4f m_Vectors[kShaderVecCount];
    Matrix4x4f m_Matrices[kShaderMatCount];
};
