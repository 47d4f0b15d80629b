// Reads arbitrary bytes as a GameObject, a Transform or a TagManager (chosen by the first byte) through the
// binary read transfer; whatever was read must write and read back to the same bytes.

#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Tests/Support/FuzzSupport.h"
#include "Tests/Support/TestClassRegistration.h"

namespace
{
// Once per process, on the first input.
void SetUp()
{
    StartRuntime();
    InitializeObjectModuleWithClasses({ClassRegistrationOf<EditorExtension>(), ClassRegistrationOf<GameObject>(),
                                       ClassRegistrationOf<Component>(), ClassRegistrationOf<Transform>(),
                                       ClassRegistrationOf<TagManager>()});
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    if (size < 1)
        return 0;
    static const int kClasses[3] = {GameObject::kClassID, Transform::kClassID, TagManager::kClassID};
    const int classID = kClasses[data[0] % 3];
    CheckTransferRoundTrip(classID, data + 1, size - 1);
    return 0;
}
