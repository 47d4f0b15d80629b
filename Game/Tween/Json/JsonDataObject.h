#pragma once
// The base of the plugins' data classes that fill themselves from a decoded JSON object and print their
// members. A data class derives from it, is registered with the script host (its public fields and
// properties are what gets filled and printed) and has a parameterless constructor.
//
//   class Product : public JsonDataObject
//   {
//       ZORVA_SCRIPT_CLASS(Product, JsonDataObject, "", "Product")
//     public:
//       int64_t price = 0;
//       static void DeclareScriptMembers(scripthost::ClassBuilder<Product>& c) { c.Field<&Product::price>("price"); }
//   };
//   std::vector<Product*> products = JsonDataObject::FromJsonList<Product>(payload);

#include "Game/Tween/Json/JsonValue.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class JsonDataObject : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(JsonDataObject, scripthost::ManagedObject, "", "JsonDataObject")
  public:
    // One new T per item of the decoded array, filled from the item when it is an object (an item of any
    // other kind leaves its instance unfilled); an empty list when the text decodes to no array. The objects
    // live in the host heap: the caller keeps them reachable before the next collection.
    template <class T> static std::vector<T*> FromJsonList(std::u16string_view json)
    {
        static_assert(std::is_base_of_v<JsonDataObject, T> && std::is_default_constructible_v<T>,
                      "data objects derive from JsonDataObject and have a parameterless constructor");
        std::vector<T*> items;
        ForEachListItem(json,
                        [&](const JsonDictionary* item)
                        {
                            T* instance = scripthost::Heap::New<T>(&scripthost::ClassOf<T>());
                            if (item != nullptr)
                                instance->FillFromDictionary(*item);
                            items.push_back(instance);
                        });
        return items;
    }

    // Assigns each entry whose key names a public field or settable public property of a base-library type
    // (instance or static), as it is: a JSON integer fits only a 64-bit integer member, a fractional number
    // only a double one. An entry that does not fit is logged and the member keeps its value.
    void FillFromDictionary(const JsonDictionary& dictionary);

    // The class's full name, then one line per public field and then per public property with its value.
    std::string ToText() const;

  private:
    template <class F> static void ForEachListItem(std::u16string_view json, F&& visit)
    {
        ForEachListItem(json,
                        static_cast<void (*)(const JsonDictionary*, void*)>(
                            [](const JsonDictionary* item, void* context) { (*static_cast<F*>(context))(item); }),
                        &visit);
    }
    static void ForEachListItem(std::u16string_view json, void (*visit)(const JsonDictionary*, void*), void* context);
};

void DeclareJsonScriptClasses(scripthost::ModuleBuilder& m);
