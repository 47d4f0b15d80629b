// Reads arbitrary bytes as a serialized script component (the behaviour's fields, the script reference and
// the name, whose length comes from the input) without a runtime manager: the component must end up bound
// to the missing-script cache without an instance, and whatever was read must write, and read back into a
// second component, to the same bytes (the process aborts otherwise). A script reference of 0 leaves the
// component unbound.

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "Tests/Support/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void SetUp()
{
    InitializeObjectModule();
    AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Component::kClassID, &Component::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(MonoBehaviour::kClassID, &MonoBehaviour::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(TextAsset::kClassID, &TextAsset::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(MonoScript::kClassID, &MonoScript::RegisterClass, nullptr, nullptr, nullptr);
    RunClassRegistrations();
    MonoBehaviour::InitializeClass();
}

void Inspect(Object& object)
{
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(object);
    // A script reference that was never set leaves the component unbound; any other binds the missing script.
    const int kind = behaviour.GetScriptKindOfBehaviour();
    const int expected = behaviour.GetScriptInstanceID() == 0 ? kScriptKindUnclassified : kScriptKindMissing;
    if (behaviour.GetInstance() != nullptr || kind != expected)
        std::abort();
    volatile size_t sink = behaviour.GetBehaviourFullClassName().size() + behaviour.m_Name.size();
    (void)sink;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    CheckTransferRoundTrip(MonoBehaviour::kClassID, data, size, &Inspect);
    return 0;
}
