// Reads arbitrary bytes as a GameObject, a Transform or a TagManager (chosen by the first byte) through the
// binary read transfer; whatever was read must write and read back to the same bytes.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"

#include <cstdlib>

namespace
{
int IgnoreConsole(int, const char*, va_list) { return 0; }

void Setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    StartRuntime();
    InitializeObjectModule();
    AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GameObject::kClassID, &GameObject::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Component::kClassID, &Component::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(TagManager::kClassID, &TagManager::RegisterClass, nullptr, nullptr, nullptr);
    RunClassRegistrations();
}

void Read(Object& object, const SerializationBuffer& bytes)
{
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().Init(&reader, 0, bytes.size());
    object.TransferRead(transfer);
    transfer.GetCachedReader().End();
}

SerializationBuffer Write(Object& object)
{
    SerializationBuffer bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().Init(&writer);
    object.TransferWrite(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetConsoleHook(&IgnoreConsole);
    Setup();
    if (size < 1)
        return 0;
    static const int kClasses[3] = {GameObject::kClassID, Transform::kClassID, TagManager::kClassID};
    const int classID = kClasses[data[0] % 3];
    SerializationBuffer input;
    input.assign(data + 1, data + size);

    Object* first = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    Read(*first, input);
    const SerializationBuffer written = Write(*first);
    Object* second = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    Read(*second, written);
    if (Write(*second) != written)
        std::abort();
    DestroySingleObject(first);
    DestroySingleObject(second);
    return 0;
}
