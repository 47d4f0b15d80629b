#include "Runtime/GfxDevice/GfxVertexLight.h"

#include "Runtime/GfxDevice/GfxDevice.h"

#include <cmath>

void SetupVertexLightParams(GfxDevice& device, int lightIndex, const GfxVertexLight& light)
{
    if (lightIndex < 0 || lightIndex >= kMaxSupportedVertexLights)
        return;
    BuiltinShaderParamValues& params = device.GetBuiltinParamValues();
    const Matrix4x4f& view = params.GetMatrixParam(kShaderMatView);

    params.SetVectorParam(kShaderVecLightColor0 + lightIndex,
                          Vector4f(light.color.r, light.color.g, light.color.b, light.color.a));

    const Vector3f position(light.position.x, light.position.y, light.position.z);
    if (light.type == kGfxLightDirectional)
    {
        // Lights shine along their direction; programs want the direction towards the light.
        const Vector3f dir = view.MultiplyVector3(position);
        params.SetVectorParam(kShaderVecLightPosition0 + lightIndex, Vector4f(-dir.x, -dir.y, -dir.z, 0.0f));
    }
    else
    {
        params.SetVectorParam(kShaderVecLightPosition0 + lightIndex, Vector4f(view.MultiplyPoint3(position), 1.0f));
    }

    const float rangeSq = light.range * light.range;
    if (light.spotAngle <= 0.0f)
    {
        // x = -1 is below any cosine, so the spot term never cuts a point or directional light off.
        params.SetVectorParam(kShaderVecSpotDirection0 + lightIndex, Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
        params.SetVectorParam(kShaderVecLightAtten0 + lightIndex,
                              Vector4f(-1.0f, 1.0f, light.attenuationQuad, rangeSq));
        return;
    }

    const Vector3f spot =
        view.MultiplyVector3(Vector3f(light.spotDirection.x, light.spotDirection.y, light.spotDirection.z));
    params.SetVectorParam(kShaderVecSpotDirection0 + lightIndex, Vector4f(-spot.x, -spot.y, -spot.z, 0.0f));

    // Cosines of the half angle (the cone edge) and the quarter angle (where the falloff ends), in float.
    const float radians = light.spotAngle / 180.0f * 3.14159274f;
    const float cosHalf = std::cos(radians * 0.5f);
    const float cosQuarter = std::cos(radians * 0.25f);
    const float diff = cosQuarter - cosHalf;
    const float invDiff = (diff != 0.0f) ? 1.0f / diff : 1.0f;
    params.SetVectorParam(kShaderVecLightAtten0 + lightIndex,
                          Vector4f(cosHalf, invDiff, light.attenuationQuad, rangeSq));
}
