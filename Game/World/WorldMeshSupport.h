#pragma once
// Small helpers the slope world's mesh behaviours share: existence tests, array making and the texture rule
// of a pixel rectangle whose y counts down from the top edge.

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cstdint>

namespace worldmesh
{
inline bool IsLive(ZorvaEngine::Object* object)
{
    return object != nullptr && !ZorvaEngine::Object::op_Equality(object, nullptr);
}

template <class T> scripthost::ArrayOf<T>* NewArray(int32_t length)
{
    return scripthost::NewArrayOf<T>(&scripthost::ClassOf<T>(), length);
}

// The main texture of the renderer's shared material, or none.
inline ZorvaEngine::Texture* MainTextureOf(ZorvaEngine::Renderer* renderer)
{
    if (!worldmesh::IsLive(renderer))
        return nullptr;
    ZorvaEngine::Material* material = renderer->get_sharedMaterial();
    if (!worldmesh::IsLive(material))
        return nullptr;
    ZorvaEngine::Texture* texture = material->get_mainTexture();
    return worldmesh::IsLive(texture) ? texture : nullptr;
}

// u0, u1, vTop and vBottom of a pixel rectangle on a W x H texture, each worked in double precision and
// rounded to single precision.
struct TextureSpan
{
    float u0 = 0.0f;
    float u1 = 0.0f;
    float vTop = 0.0f;
    float vBottom = 0.0f;
};
inline TextureSpan SpanOf(float x, float y, float width, float height, float textureWidth, float textureHeight)
{
    TextureSpan span;
    span.u0 = static_cast<float>(static_cast<double>(x) / textureWidth);
    span.u1 = static_cast<float>(static_cast<double>(span.u0) + static_cast<double>(width) / textureWidth);
    span.vTop = static_cast<float>(1.0 - static_cast<double>(y) / textureHeight);
    span.vBottom = static_cast<float>(static_cast<double>(span.vTop) - static_cast<double>(height) / textureHeight);
    return span;
}
} // namespace worldmesh
