#pragma once
// Level 0 carries the game's run: its game manager (which restarts the level when it starts, takes the
// toolkit's missed input and sets the time scale) and the main camera's follow camera (which places the
// camera every frame). Tests that use level 0 as a plain scene switch both off right after loading it.

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Support/TestGameObjects.h"

#include <string>

inline void QuietLevelZeroGameRun()
{
    if (GameObject* manager = FindGameObjectNamed("Game Manager"))
        manager->SetActive(false);
    if (GameObject* camera = FindGameObjectNamed("Main Camera"))
        for (int i = 0; i < camera->GetComponentCount(); ++i)
            if (auto* behaviour = dynamic_cast<MonoBehaviour*>(&camera->GetComponentAtIndex(i));
                behaviour != nullptr && behaviour->GetScriptClassNameForMessages() == "FollowCamera")
                behaviour->SetEnabled(false);
}

// Tests of the widget toolkit that use level 0 as a plain scene also switch its interface off (the root with
// its screens, panels and interface camera), so only what the test makes is drawn and touched.
inline void HideLevelZeroInterface()
{
    core::vector<Object*> objects;
    Object::FindObjectsOfClass(GameObject::kClassID, &objects, false);
    // The scene's root, not the interface root prefab of the same name in the shared assets.
    for (Object* object : objects)
        if (auto* root = static_cast<GameObject*>(object);
            std::string("UI Root") == root->GetName() && root->IsActive() && !root->IsPersistent())
            root->SetActive(false);
}
