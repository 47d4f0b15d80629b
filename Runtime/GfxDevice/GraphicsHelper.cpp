/*
 * Sets clear, blend, material, colour, fog and shader state on the current device, from values
 * that are literals or properties of a sheet. While the device is recording, blend, material,
 * colour and fog hand over their values unresolved together with the sheet; otherwise the two
 * Resolve functions turn them into numbers first. SetShaders takes its own route, chosen by
 * whether the device is threadable, and packs the values of the stages into one buffer.
 */
#include "Runtime/GfxDevice/GraphicsHelper.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxThreadableDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"

#include <vector>

float GraphicsHelper::ResolveFloat(const GfxFloatValue& value, const PropertySheet* props)
{
    // The test is for -1 alone, not for negative numbers in general: any other index goes to the
    // look-up, and the literal is then ignored.
    if (value.propertyIndex == -1)
        return value.value;
    return *Lumaquill::ShaderPropertyLookup::GetFloat(props, Lumaquill::FastPropertyName(value.propertyIndex)).value;
}

ColorRGBAf GraphicsHelper::ResolveColor(const GfxColorValue& value, const PropertySheet* props)
{
    // A property for the whole colour wins over the components, which are then not read. Without
    // one each component decides for itself, so red may be the literal 0.5 while alpha comes from
    // a property.
    if (value.propertyIndex != -1)
    {
        const float* v =
            Lumaquill::ShaderPropertyLookup::GetVector(props, Lumaquill::FastPropertyName(value.propertyIndex)).values;
        return ColorRGBAf(v[0], v[1], v[2], v[3]);
    }
    return ColorRGBAf(ResolveFloat(value.components[0], props), ResolveFloat(value.components[1], props),
                      ResolveFloat(value.components[2], props), ResolveFloat(value.components[3], props));
}

void GraphicsHelper::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    GetGfxDevice().Clear(clearFlags, color, depth, stencil);
}

void GraphicsHelper::SetBlendState(const DeviceBlendState* state, const GfxFloatValue& alphaRef,
                                   const PropertySheet* props)
{
    GfxDevice& device = GetGfxDevice();
    // The return keeps the state from being set at once as well as recorded. The material, colour
    // and fog setters follow the same pattern.
    if (device.IsRecording())
    {
        device.RecordSetBlendState(state, alphaRef, props);
        return;
    }
    device.SetBlendState(state, ResolveFloat(alphaRef, props));
}

void GraphicsHelper::SetMaterial(const GfxColorValue& ambient, const GfxColorValue& diffuse,
                                 const GfxColorValue& specular, const GfxColorValue& emission,
                                 const GfxFloatValue& shininess, const PropertySheet* props)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsRecording())
    {
        device.RecordSetMaterial(ambient, diffuse, specular, emission, shininess, props);
        return;
    }
    device.SetMaterial(ResolveColor(ambient, props), ResolveColor(diffuse, props), ResolveColor(specular, props),
                       ResolveColor(emission, props), ResolveFloat(shininess, props));
}

void GraphicsHelper::SetColor(const GfxColorValue& color, const PropertySheet* props)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsRecording())
    {
        device.RecordSetColor(color, props);
        return;
    }
    device.SetColor(ResolveColor(color, props));
}

void GraphicsHelper::EnableFog(int fogMode, const GfxFloatValue& fogStart, const GfxFloatValue& fogEnd,
                               const GfxFloatValue& fogDensity, const GfxColorValue& fogColor,
                               const PropertySheet* props)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsRecording())
    {
        device.RecordEnableFog(fogMode, fogStart, fogEnd, fogDensity, fogColor, props);
        return;
    }
    GfxFogParams fog;
    fog.mode = fogMode;
    fog.color = ResolveColor(fogColor, props);
    fog.start = ResolveFloat(fogStart, props);
    fog.end = ResolveFloat(fogEnd, props);
    fog.density = ResolveFloat(fogDensity, props);
    device.EnableFog(fog);
}

void GraphicsHelper::SetShaders(GpuProgram* const programs[kShaderTypeCount],
                                GpuProgramParameters* const params[kShaderTypeCount], const PropertySheet* props)
{
    GfxDevice& device = GetGfxDevice();
    // This test also guards the cast at the end: only a device that reports itself threadable is
    // used as a GfxThreadableDevice. The parameter layouts are not read on this route.
    if (!device.IsThreadable())
    {
        device.SetShadersMainThread(programs, props);
        return;
    }
    // Most passes need little: their values are prepared on the stack.
    constexpr size_t kStackBytes = 2048;
    alignas(16) uint8_t stack[kStackBytes];
    // The sizes are added up before anything is written, so the buffer never has to move once
    // stages point into it. MakeReady comes before the size is read, and a negative size counts as
    // 0.
    size_t needed = 0;
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
        if (params[stage] != nullptr && programs[stage] != nullptr)
        {
            params[stage]->MakeReady();
            needed += static_cast<size_t>(params[stage]->GetValuesSize() > 0 ? params[stage]->GetValuesSize() : 0);
        }
    // Declared outside the branch so that the memory lives until SetShaders has been called.
    // Stages of 1500 and 900 bytes need 2400 and go to the heap; a total of exactly 2048 stays on
    // the stack.
    std::vector<uint8_t> heap;
    uint8_t* cursor = stack;
    if (needed > kStackBytes)
    {
        heap.resize(needed);
        cursor = heap.data();
    }
    const uint8_t* buffers[kShaderTypeCount] = {};
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (params[stage] == nullptr || programs[stage] == nullptr)
            continue;
        buffers[stage] = cursor;
        // The returned cursor is where the next stage starts, so the stages lie in the buffer in
        // stage order.
        cursor = params[stage]->PrepareValues(props, cursor, cursor, nullptr, nullptr);
    }
    const GpuProgramParameters* layouts[kShaderTypeCount];
    // A stage lacking its program or its parameters ends up with both a null layout and a null
    // buffer, matching the skip above.
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
        layouts[stage] = programs[stage] != nullptr ? params[stage] : nullptr;
    static_cast<GfxThreadableDevice&>(device).SetShaders(programs, layouts, buffers);
}
