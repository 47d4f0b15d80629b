// Reads arbitrary bytes as a serialized Sprite record (rectangle, offset, factor, extrusion and the render
// data's reference, vertex list and index list with their counts from the input), then the same bytes as a
// Polygon2D's path list. Neither read may crash, allocate without bound or touch memory outside its lists.

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    static const bool initialized = []
    {
        InitializeObjectModule();
        AddClassRegistration(Sprite::kClassID, &Sprite::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        return true;
    }();
    (void)initialized;

    SerializationBuffer bytes(data, data + size);
    Sprite* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemSprites, kCreateObjectDefault));
    ReadObjectFromVector(*sprite, bytes, 0);
    volatile float sink = 0.0f;
    for (const SpriteVertex& vertex : sprite->GetRenderData().vertices)
        sink = sink + vertex.pos.x + vertex.uv.y;
    for (const uint16_t index : sprite->GetRenderData().indices)
        sink = sink + static_cast<float>(index);
    DestroySingleObject(sprite);

    Polygon2D polygon;
    {
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().Init(&reader, 0, bytes.size());
        polygon.Transfer(transfer);
        transfer.GetCachedReader().End();
    }
    for (const Polygon2DPath& path : polygon.GetPaths())
        for (const Vector2f& point : path)
            sink = sink + point.x;
    return 0;
}
