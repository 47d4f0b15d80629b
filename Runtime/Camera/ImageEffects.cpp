/*
 * Draws a texture over a render target as one quad with a given material. BlitCopy supplies the
 * cached copy material and calls BlitMaterial, which opens a frame if needed, binds the target,
 * sets the source as "_MainTex" and calls DrawBlitQuad once for each pass it can set. The matrices
 * are changed only within a guarded block, while a destination that was bound stays the active
 * target afterwards.
 */
#include "Runtime/Camera/ImageEffects.h"

#include "Runtime/Camera/CameraViewHelpers.h"
#include "Runtime/Camera/EffectChain.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScriptMapper.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Texture.h"

namespace
{
// Kept by instance ID: a destroyed material is made again on the next use.
int32_t g_BlitMaterialID = 0;

Lumaquill::FastPropertyName MainTexName()
{
    // The static is made on the first call and not while the program's globals are being
    // initialised.
    static const Lumaquill::FastPropertyName s_Name = Lumaquill::FastPropertyName::Make("_MainTex");
    return s_Name;
}
} // namespace

Material* GetBlitMaterial()
{
    Material* material = dynamic_cast<Material*>(PPtr<Object>(g_BlitMaterialID).Resolve());
    if (material == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/BlitCopy") : nullptr;
        material = shader != nullptr ? Material::CreateWithShader(shader, 13) : nullptr;
        // On failure the ID becomes 0, and the next call tries to find the shader again.
        g_BlitMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    }
    return material;
}

void DestroyBlitMaterial()
{
    // Only the remembered ID is dropped; the material object itself is not destroyed here.
    g_BlitMaterialID = 0;
}

void DrawBlitQuad(bool flipped)
{
    GfxDevice& device = GetGfxDevice();
    // The corners go round the edge of the square, as a quad primitive needs. Each pair serves as
    // both position and texture coordinate.
    const float corners[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (const auto& c : corners)
    {
        // Flipping changes only the texture coordinate: the corner at y = 0 samples v = 1 and the
        // corner at y = 1 samples v = 0.
        device.ImmediateTexCoordAllUnits(c[0], flipped ? 1.0f - c[1] : c[1], 0.0f);
        device.ImmediateVertex(c[0], c[1], 0.1f);
    }
    device.ImmediateEnd();
}

void BlitMaterial(Texture* source, RenderTexture* destination, Material* material, int pass, bool bindDestination)
{
    if (material == nullptr || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    // Only a frame begun here is ended here; a frame the caller has open stays open.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
    {
        device.BeginFrame();
        // EndFrame still has to balance BeginFrame when the device state is not valid, although
        // nothing is drawn.
        if (!device.IsValidState())
        {
            device.EndFrame();
            return;
        }
    }
    RenderTexture* active = RenderTexture::GetActive();
    // Without bindDestination the quad goes to whatever target is active and destination is
    // ignored, unless the active target is multisampled: then the destination is bound all the
    // same.
    if ((active != nullptr && active->GetAntiAliasing() > 1) || bindDestination)
    {
        RenderTexture::SetActive(destination);
        // Binding the screen gives the whole window; an image effect's result belongs in its camera's
        // viewport only, and the cameras drawn before it keep the rest of the screen.
        const EffectContext& context = GetEffectContext();
        // The active target is read again after the bind, so the camera's viewport is set only
        // when the screen is really bound.
        if (destination == nullptr && context.hasScreenViewport && RenderTexture::GetActive() == nullptr)
        {
            int viewport[4] = {context.screenViewport[0], context.screenViewport[1], context.screenViewport[2],
                               context.screenViewport[3]};
            MirrorViewportVertically(device, viewport);
            device.SetViewport(viewport);
        }
    }
    bool flipped = false;
    if (source != nullptr)
    {
        // A material without this property is still drawn, just without the source. The
        // orientation is taken from the source in both cases.
        if (material->HasProperty(MainTexName()))
            material->SetTexture(MainTexName(), source);
        // A negative texel height marks a source whose rows run the other way, so the quad mirrors
        // v.
        flipped = source->GetTexelSizeY() < 0.0f;
    }
    {
        // The guard's scope closes before EndFrame, so its destructor runs while the frame is
        // still open.
        MatrixStateGuard guard(device);
        UseUnitSquareProjection(-1.0f, 100.0f, device, false);
        const int passCount = material->GetPassCount();
        if (pass == -1)
        {
            for (int p = 0; p < passCount; ++p)
                if (material->SetPass(p) != nullptr)
                    DrawBlitQuad(flipped);
        }
        else if (pass >= 0 && pass < passCount)
        {
            // With two passes, 0 and 1 draw, while 2 or -2 reaches the error below. A frame begun
            // above is still ended after that error.
            if (material->SetPass(pass) != nullptr)
                DrawBlitQuad(flipped);
        }
        else
            ErrorString("Invalid pass number for Graphics.Blit");
    }
    if (beganFrame)
        device.EndFrame();
}

void BlitCopy(Texture* source, RenderTexture* destination)
{
    BlitMaterial(source, destination, GetBlitMaterial(), -1, true);
}
