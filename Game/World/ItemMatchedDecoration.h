#pragma once
// ItemMatchedDecoration: shows its object's decoration (its renderer and its animated sprite) only while the
// player's selected item matches an object.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

class ItemMatchedDecoration : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ItemMatchedDecoration, ZorvaEngine::MonoBehaviour, "", "ItemMatchedDecoration")
  public:
    ZorvaEngine::GameObject* hiddenObject = nullptr;
    // Compared by name with the selected object of the decoration item.
    ZorvaEngine::Object* matchObject = nullptr;

    void OnEnable();
    void OnDisable();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ItemMatchedDecoration>& c);
};
