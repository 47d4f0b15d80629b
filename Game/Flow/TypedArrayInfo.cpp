/*
 * Turns a managed array into one type code plus a text for each element. Describe walks the array,
 * KindOf looks up each element's code, and the results gather in local variables until the last
 * element has passed. Only then are the members set, so a failed call leaves the unknown code and
 * no texts, not a half-filled description.
 */
#include "Game/Flow/TypedArrayInfo.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

namespace
{
struct KindEntry
{
    const scripthost::HostClass* klass;
    int32_t code;
    bool warns;
};

// The element's kind, or kTypedArrayUnknown; `warns` set for the kind accepted with a warning.
int32_t KindOf(const scripthost::ManagedObject* element, bool& warns)
{
    // The first match wins, so the order matters: were the Component row to stand before the
    // Transform row, a transform would match it and be reported with a warning.
    const KindEntry table[] = {
        {&scripthost::ClassOf<ZorvaEngine::GameObject>(), 0, false},
        {&scripthost::ClassOf<ZorvaEngine::Transform>(), 1, false},
        {&scripthost::ClassOf<ZorvaEngine::Material>(), 2, false},
        {&scripthost::ClassOf<ZorvaEngine::Texture>(), 3, false},
        {&scripthost::ClassOf<ZorvaEngine::Component>(), 1, true},
    };
    warns = false;
    if (element == nullptr)
        return GameConstants::kTypedArrayUnknown;
    for (const KindEntry& entry : table)
        if (element->GetClass()->IsSubclassOf(entry.klass, false))
        {
            warns = entry.warns;
            return entry.code;
        }
    return GameConstants::kTypedArrayUnknown;
}
} // namespace

bool TypedArrayInfo::Describe(scripthost::ManagedArray* array)
{
    typeCode = GameConstants::kTypedArrayUnknown;
    texts.clear();
    // A null array counts as an empty one: the loop is skipped, and the call succeeds with the
    // unknown code and no texts.
    const int32_t count = array != nullptr ? array->GetLength() : 0;
    int32_t code = GameConstants::kTypedArrayUnknown;
    std::vector<std::string> described;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* element = array->At<scripthost::ManagedObject*>(i);
        bool warns = false;
        const int32_t kind = KindOf(element, warns);
        if (kind == GameConstants::kTypedArrayUnknown)
        {
            ZorvaEngine::Debug::LogError("Unsupported array element type " + (element != nullptr
                                                                                  ? element->GetClass()->GetFullName()
                                                                                  : std::string("null")));
            return false;
        }
        if (warns)
            ZorvaEngine::Debug::LogWarning("Array element type " + element->GetClass()->GetFullName() +
                                           " is treated as a transform");
        // The first element sets the code and later ones must agree with it. A transform followed
        // by a plain component passes, since both give 1; a game object (0) followed by a material
        // (2) fails.
        if (code != GameConstants::kTypedArrayUnknown && kind != code)
        {
            ZorvaEngine::Debug::LogError("The array mixes elements of different types");
            return false;
        }
        code = kind;
        auto* object = dynamic_cast<ZorvaEngine::Object*>(element);
        // An element that is no engine object still adds an empty string, which keeps the texts at
        // the same indices as the array.
        described.push_back(object != nullptr ? flowtext::Utf8(object->ToString()) : std::string());
    }
    typeCode = code;
    texts = std::move(described);
    return true;
}
