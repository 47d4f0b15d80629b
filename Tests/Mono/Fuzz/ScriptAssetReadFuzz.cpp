// Reads arbitrary bytes as a serialized text asset and as a serialized script asset (names, lengths and
// strings all come from the input), then awakens the script asset without a runtime manager (it must end up
// with the missing-script cache) and reads back what was kept.

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    static const bool initialized = []
    {
        InitializeObjectModule();
        AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(TextAsset::kClassID, &TextAsset::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(MonoScript::kClassID, &MonoScript::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        return true;
    }();
    (void)initialized;

    const SerializationBuffer bytes(data, data + size);
    TextAsset* text =
        static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ReadObjectFromVector(*text, bytes, 0);
    volatile size_t sink = text->GetScriptText().size() + text->GetPathName().size();
    text->SetScriptText(text->GetScriptText());
    DestroySingleObject(text);

    MonoScript* script =
        static_cast<MonoScript*>(Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ReadObjectFromVector(*script, bytes, 0);
    script->AwakeAfterLoad(0);
    if (script->GetScriptKind() != kScriptKindMissing)
        std::abort();
    sink = sink + script->GetScriptFullClassName().size() + script->GetAssemblyName().size();
    (void)sink;
    DestroySingleObject(script);
    return 0;
}
