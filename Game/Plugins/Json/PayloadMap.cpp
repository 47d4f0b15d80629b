#include "Game/Plugins/Json/PayloadMap.h"

#include "Game/Tween/Json/JsonFacade.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"

PayloadMap* PayloadMap::FromJson(std::u16string_view json)
{
    return Wrap(JsonStringExtensions::ToJsonDictionary(json));
}

PayloadMap* PayloadMap::Wrap(std::shared_ptr<JsonDictionary> dictionary)
{
    if (dictionary == nullptr)
        return nullptr;
    PayloadMap* map = scripthost::Heap::New<PayloadMap>(&scripthost::ClassOf<PayloadMap>());
    map->dictionary = std::move(dictionary);
    return map;
}

void PayloadMap::DeclareScriptMembers(scripthost::ClassBuilder<PayloadMap>& c)
{
    c.Property<&PayloadMap::get_Count>("Count");
}
