#pragma once
// PayloadMap: a decoded JSON object as the plugin managers' events hand it to script code (notification
// payloads and the like): a script object holding the support kit's dictionary, so an event argument can
// carry it. The dictionary is shared, never copied; the object owns its reference.

#include "Game/Tween/Json/JsonValue.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <memory>
#include <string_view>

class PayloadMap : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(PayloadMap, scripthost::ManagedObject, "", "PayloadMap")
  public:
    std::shared_ptr<JsonDictionary> dictionary;

    // The text decoded with JsonStringExtensions::ToJsonDictionary: a new map, or null when the text is no
    // JSON object.
    static PayloadMap* FromJson(std::u16string_view json);
    // A new map over the dictionary; null for none.
    static PayloadMap* Wrap(std::shared_ptr<JsonDictionary> dictionary);
    const JsonDictionary* Get() const { return dictionary.get(); }
    int32_t get_Count() const { return dictionary != nullptr ? static_cast<int32_t>(dictionary->Count()) : 0; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<PayloadMap>& c);
};
