#pragma once
// Goals for the tests of the goal tracker's callers: a counting goal whose description is a given text (added
// to the live language's string table under a key of the goal's name), and the prefab root under which goal
// prefabs stay switched off so that only their copies listen.

#include "Game/Flow/FlowText.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/StringTable.h"
#include "Game/Progress/Achievements/Achievement.h"
#include "Game/UI/Screens/GoalList.h"
#include "Game/UI/Screens/Transitions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"

#include <string>
#include <vector>

namespace goaltest
{
// A goal list panel on a new object with its own group (no rows, no transitions): the group's shown switch
// tells whether the panel was last shown or hidden. The group starts as given.
inline GoalListPanel* NewPanel(const char* name, bool shown)
{
    ZorvaEngine::GameObject* object = ZorvaEngine::GameObject::Create(flowtext::Str(name));
    auto* group = object->AddComponent<TransitionGroup>();
    group->shown = shown;
    auto* panel = object->AddComponent<GoalListPanel>();
    panel->group = group;
    return panel;
}

// Adds (or overrides) the key's text in the live language's table; nothing without one.
inline void SetText(const std::string& key, const std::string& text)
{
    LanguageManager* language = LanguageManager::Instance;
    if (!flowtext::IsLive(language) || !flowtext::IsLive(language->table))
        return;
    StringTable* table = language->table;
    std::vector<StringEntry*> entries;
    for (int32_t i = 0; table->entries != nullptr && i < table->entries->GetLength(); ++i)
        entries.push_back((*table->entries)[i]);
    entries.push_back(StringEntry::Create(flowtext::Str(key), flowtext::Str(text)));
    auto* array =
        scripthost::NewArrayOf<StringEntry*>(&scripthost::ClassOf<StringEntry>(), static_cast<int32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = entries[i];
    table->entries = array;
    table->Build();
}

// The goal on a new object of that name, its description key the name plus " text" holding the text.
template <class Goal = CountingGoal> Goal* NewGoal(const std::string& name, const std::string& text)
{
    ZorvaEngine::GameObject* object = ZorvaEngine::GameObject::Create(flowtext::Str(name));
    auto* goal = object->AddComponent<Goal>();
    goal->descriptionKey = flowtext::Str(name + " text");
    SetText(name + " text", text);
    return goal;
}
} // namespace goaltest
