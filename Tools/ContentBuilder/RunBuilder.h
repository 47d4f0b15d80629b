#pragma once
// RunBuilder: makes game objects with transforms and behaviours of the game's module into the content files
// of level 0 (the scene's objects, or prefabs in the shared assets), one pending list of components per
// object; and the small helpers that the game run's and the panels' content share (labels, pictures, plain
// parts, buttons, switched groups, screens on panels of their own).

#include "Game/Flow/FlowText.h"
#include "Game/Flow/Sound.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Game/UI/Widgets/LocalizedWidgetText.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Tools/ContentBuilder/AnimationContent.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace runcontent
{
template <class T> T* ScriptObjectOf(Object* object)
{
    return object != nullptr ? dynamic_cast<T*>(GetOrCreateScriptingObject(object)) : nullptr;
}

// Makes game objects with transforms and behaviours of the game's module into one file: the scene (objects
// of the level) or the shared assets (prefabs).
class RunBuilder
{
  public:
    // A builder that reuses the script assets in the file (made by earlier steps) makes none twice.
    RunBuilder(ContentSession& session, ContentScripts& scripts, bool reuseFileScripts = false)
        : m_Session(session), m_Scripts(scripts), m_ReuseFileScripts(reuseFileScripts)
    {
    }

    MonoScript* Script(const char* className, ContentFile& shared, const char* nameSpace = "")
    {
        const std::string key = std::string(nameSpace) + "." + className;
        auto found = m_ScriptsByName.find(key);
        if (found != m_ScriptsByName.end())
            return found->second;
        // A script asset an earlier step put into the file serves a builder that reuses them.
        for (const ContentFile::Entry& entry : m_ReuseFileScripts ? shared.GetObjects() : kNoEntries)
            if (auto* existing = dynamic_cast<MonoScript*>(entry.object);
                existing != nullptr && existing->GetClassName() == core::string(className) &&
                existing->GetNameSpace() == core::string(nameSpace))
                return m_ScriptsByName[key] = existing;
        MonoScript* script = m_Scripts.CreateScript(m_Session, className, nameSpace);
        if (script != nullptr)
            shared.Add(*script);
        m_ScriptsByName[key] = script;
        return script;
    }

    // A new object with its transform at the position; its components go into `file` with it when
    // Finish is called.
    GameObject* NewObject(const char* name, Vector3f position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        Transform* transform = nullptr;
        GameObject* gameObject = m_Session.CreateGameObject(name, position, &transform);
        if (gameObject != nullptr)
            m_Pending.push_back({gameObject, transform});
        return gameObject;
    }

    template <class T>
    T* AddBehaviour(GameObject& gameObject, const char* className, ContentFile& shared, const char* nameSpace = "",
                    bool enabled = true)
    {
        MonoScript* script = Script(className, shared, nameSpace);
        MonoBehaviour* behaviour = script != nullptr ? m_Scripts.CreateBehaviour(m_Session, *script) : nullptr;
        if (behaviour == nullptr)
            return nullptr;
        if (!enabled)
            behaviour->SetEnabled(false);
        gameObject.AppendComponentNoNotify(behaviour);
        m_Pending.push_back({&gameObject, behaviour});
        return dynamic_cast<T*>(behaviour->GetInstance());
    }

    AudioSource* AddSource(GameObject& gameObject)
    {
        AudioSource* source = m_Session.Create<AudioSource>();
        if (source == nullptr)
            return nullptr;
        source->SetPlayOnAwake(false);
        gameObject.AppendComponentNoNotify(source);
        m_Pending.push_back({&gameObject, source});
        return source;
    }

    // A legacy Animation component holding the clips (AnimationContent.h's MakeLegacyAnimation).
    Animation* AddAnimation(GameObject& gameObject, const std::vector<AnimationClip*>& clips)
    {
        Animation* animation = content::MakeLegacyAnimation(m_Session, clips);
        if (animation == nullptr)
            return nullptr;
        gameObject.AppendComponentNoNotify(animation);
        m_Pending.push_back({&gameObject, animation});
        return animation;
    }

    // A new object under the parent, assembled as data (the children list and the parent reference).
    GameObject* NewChild(const char* name, GameObject& parent, Vector3f position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        GameObject* child = NewObject(name, position);
        if (child != nullptr)
            AssembleChild(parent, *child);
        return child;
    }

    // A trigger box the size of a button, so the toolkit's input camera can hit it and the button is
    // clickable.
    BoxCollider* AddButtonBox(GameObject& gameObject, Vector3f size)
    {
        BoxCollider* box = m_Session.Create<BoxCollider>();
        if (box == nullptr)
            return nullptr;
        box->SetSize(size);
        box->SetIsTrigger(true);
        gameObject.AppendComponentNoNotify(box);
        m_Pending.push_back({&gameObject, box});
        return box;
    }

    // A component a content helper has appended to the object itself (a particle system); it goes into the
    // file with the object.
    void AddAppended(GameObject& gameObject, Component& component) { m_Pending.push_back({&gameObject, &component}); }
    ContentSession& Session() { return m_Session; }

    // The components made for an object that is in a file already.
    void FinishComponentsOnly(GameObject& gameObject, ContentFile& file) { AddComponentsOf(gameObject, file); }

    // Activates the object and puts it with the components made for it into the file.
    void Finish(GameObject& gameObject, ContentFile& file)
    {
        gameObject.Activate();
        file.Add(gameObject);
        AddComponentsOf(gameObject, file);
    }

    // A prefab of one object (with an optional behaviour) in the shared assets.
    template <class T = ZorvaEngine::MonoBehaviour>
    GameObject* Prefab(const char* name, ContentFile& shared, const char* className = nullptr, T** behaviour = nullptr)
    {
        GameObject* gameObject = NewObject(name);
        if (gameObject == nullptr)
            return nullptr;
        if (className != nullptr)
        {
            T* added = AddBehaviour<T>(*gameObject, className, shared);
            if (added == nullptr)
                return nullptr;
            if (behaviour != nullptr)
                *behaviour = added;
        }
        Finish(*gameObject, shared);
        return gameObject;
    }

  private:
    void AddComponentsOf(GameObject& gameObject, ContentFile& file)
    {
        std::vector<std::pair<GameObject*, Component*>> rest;
        for (const auto& [owner, component] : m_Pending)
            if (owner == &gameObject)
                file.Add(*component);
            else
                rest.push_back({owner, component});
        m_Pending.swap(rest);
    }

    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    // Components made and not yet in a file, with their objects.
    std::vector<std::pair<GameObject*, Component*>> m_Pending;
    std::map<std::string, MonoScript*> m_ScriptsByName;
    bool m_ReuseFileScripts = false;
    static inline const core::vector<ContentFile::Entry> kNoEntries{};
};

template <class T> T* FindBehaviour(ContentFile& file)
{
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (auto* behaviour = dynamic_cast<MonoBehaviour*>(entry.object))
            if (auto* instance = dynamic_cast<T*>(behaviour->GetInstance()))
                return instance;
    return nullptr;
}

inline Sound* FindSoundNamed(ContentFile& file, const char* name)
{
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (auto* behaviour = dynamic_cast<MonoBehaviour*>(entry.object);
            behaviour != nullptr && behaviour->GetName() == core::string(name))
            if (auto* sound = dynamic_cast<Sound*>(behaviour->GetInstance()))
                return sound;
    return nullptr;
}

inline ZorvaEngine::GameObject* Wrap(GameObject* gameObject)
{
    return ScriptObjectOf<ZorvaEngine::GameObject>(gameObject);
}

// A child with a text label of the width given.
inline Toolkit::UITextWidget* AddLabel(RunBuilder& b, ContentFile& file, ContentFile& shared0, GameObject& parent,
                                       const char* name, int32_t width, Vector3f position = Vector3f(0.0f, 0.0f, 0.0f))
{
    GameObject* object = b.NewChild(name, parent, position);
    auto* label = object != nullptr ? b.AddBehaviour<Toolkit::UITextWidget>(*object, "UITextWidget", shared0, "Toolkit")
                                    : nullptr;
    if (label == nullptr)
        return nullptr;
    label->width = width;
    label->height = 40;
    b.Finish(*object, file);
    return label;
}

// The label with the dark outline that keeps white text readable over snow and sky alike (null stays null).
inline Toolkit::UITextWidget* Outlined(Toolkit::UITextWidget* label)
{
    if (label != nullptr)
    {
        label->effect = Toolkit::TextEffect::Outline;
        label->effectTint = ZorvaEngine::Color(0.08f, 0.12f, 0.26f, 0.9f);
    }
    return label;
}

// A child with a label whose text is the string-table text of the key (the label's height fits its text size).
inline Toolkit::UITextWidget* AddLocalizedLabel(RunBuilder& b, ContentFile& file, ContentFile& shared0,
                                                GameObject& parent, const char* name, const char* key, int32_t width,
                                                Vector3f position = Vector3f(0.0f, 0.0f, 0.0f))
{
    GameObject* object = b.NewChild(name, parent, position);
    auto* label = object != nullptr ? b.AddBehaviour<Toolkit::UITextWidget>(*object, "UITextWidget", shared0, "Toolkit")
                                    : nullptr;
    auto* text =
        object != nullptr ? b.AddBehaviour<LocalizedWidgetText>(*object, "LocalizedWidgetText", shared0) : nullptr;
    if (label == nullptr || text == nullptr)
        return nullptr;
    label->width = width;
    label->height = 40;
    text->key = flowtext::Str(key);
    b.Finish(*object, file);
    return label;
}

// A child with a sprite widget of the width given, of the height given (else the widget's own) and showing the
// sprite named (else none); `made` answers the object.
inline Toolkit::UISpriteWidget* AddSizedSprite(RunBuilder& b, ContentFile& file, ContentFile& shared0,
                                               GameObject& parent, const char* name, int32_t width,
                                               std::optional<int32_t> height, const char* spriteName, Vector3f position,
                                               GameObject** made)
{
    GameObject* object = b.NewChild(name, parent, position);
    auto* sprite = object != nullptr
                       ? b.AddBehaviour<Toolkit::UISpriteWidget>(*object, "UISpriteWidget", shared0, "Toolkit")
                       : nullptr;
    if (sprite == nullptr)
        return nullptr;
    sprite->width = width;
    if (height.has_value())
        sprite->height = *height;
    if (spriteName != nullptr)
        sprite->spriteName = flowtext::Str(spriteName);
    b.Finish(*object, file);
    if (made != nullptr)
        *made = object;
    return sprite;
}

// A child with a sprite widget of the width given.
inline Toolkit::UISpriteWidget* AddSprite(RunBuilder& b, ContentFile& file, ContentFile& shared0, GameObject& parent,
                                          const char* name, int32_t width,
                                          Vector3f position = Vector3f(0.0f, 0.0f, 0.0f))
{
    return AddSizedSprite(b, file, shared0, parent, name, width, std::nullopt, nullptr, position, nullptr);
}

// A child with a square sprite widget of the size given (showing the sprite named, unless null).
inline Toolkit::UISpriteWidget* AddSquareSprite(RunBuilder& b, ContentFile& file, ContentFile& shared0,
                                                GameObject& parent, const char* name, int32_t size,
                                                Vector3f position = Vector3f(0.0f, 0.0f, 0.0f),
                                                GameObject** made = nullptr, const char* spriteName = nullptr)
{
    return AddSizedSprite(b, file, shared0, parent, name, size, size, spriteName, position, made);
}

// A behaviour added to an object that is in a file already.
template <class T>
T* AddToExisting(RunBuilder& b, ContentFile& file, ContentFile& shared0, GameObject* object, const char* className)
{
    T* behaviour = object != nullptr ? b.AddBehaviour<T>(*object, className, shared0) : nullptr;
    if (behaviour != nullptr)
        b.FinishComponentsOnly(*object, file);
    return behaviour;
}

// A plain child (a parent of a row, a marker, a panel).
inline GameObject* AddPart(RunBuilder& b, ContentFile& file, GameObject& parent, const char* name,
                           Vector3f position = Vector3f(0.0f, 0.0f, 0.0f))
{
    GameObject* object = b.NewChild(name, parent, position);
    if (object != nullptr)
        b.Finish(*object, file);
    return object;
}

inline ZorvaEngine::Transform* TransformOf(GameObject* gameObject)
{
    return gameObject != nullptr ? ScriptObjectOf<ZorvaEngine::Transform>(gameObject->GetTransformPtr()) : nullptr;
}

// A clickable child: its trigger box, its background sprite and the behaviour that answers the click.
template <class T>
T* AddButton(RunBuilder& b, ContentFile& file, ContentFile& shared0, GameObject& parent, const char* name,
             const char* className, Vector3f position, const char* nameSpace = "", GameObject** made = nullptr)
{
    GameObject* object = b.NewChild(name, parent, position);
    T* behaviour = object != nullptr ? b.AddBehaviour<T>(*object, className, shared0, nameSpace) : nullptr;
    if (behaviour == nullptr || b.AddButtonBox(*object, Vector3f(160.0f, 60.0f, 0.0f)) == nullptr ||
        b.AddBehaviour<Toolkit::UISpriteWidget>(*object, "UISpriteWidget", shared0, "Toolkit") == nullptr)
        return nullptr;
    b.Finish(*object, file);
    if (made != nullptr)
        *made = object;
    return behaviour;
}

// A toolkit button whose click calls the target behaviour's handler of that name.
inline Toolkit::UIClickButton* AddHandlerButton(RunBuilder& b, ContentFile& file, ContentFile& shared0,
                                                GameObject& parent, const char* name, Vector3f position,
                                                ZorvaEngine::MonoBehaviour* target, const char* handler)
{
    auto* button =
        AddButton<Toolkit::UIClickButton>(b, file, shared0, parent, name, "UIClickButton", position, "Toolkit");
    if (button == nullptr)
        return nullptr;
    if (target != nullptr && handler != nullptr)
        Toolkit::UICallback::AddCopy(button->GetClickCallbacks(),
                                     Toolkit::UICallback::Create(target, flowtext::Str(handler)));
    return button;
}

// A group on its own object that switches the object on when it shows and off when it hides, at once (it
// has no transitions to play): hidden until shown.
inline TransitionGroup* AddSwitchedGroup(RunBuilder& b, ContentFile& file, ContentFile& shared0, GameObject& parent,
                                         const char* name, GameObject** object, Vector3f position)
{
    *object = b.NewChild(name, parent, position);
    auto* group = *object != nullptr ? b.AddBehaviour<TransitionGroup>(**object, "TransitionGroup", shared0) : nullptr;
    if (group == nullptr)
        return nullptr;
    group->shown = false;
    group->deactivateWhenHidden = true;
    b.Finish(**object, file);
    return group;
}

// A child with a texture widget (a picture the screen fills from the item store).
inline Toolkit::UITextureWidget* AddPicture(RunBuilder& b, ContentFile& file, ContentFile& shared0, GameObject& parent,
                                            const char* name, Vector3f position)
{
    GameObject* object = b.NewChild(name, parent, position);
    auto* picture = object != nullptr
                        ? b.AddBehaviour<Toolkit::UITextureWidget>(*object, "UITextureWidget", shared0, "Toolkit")
                        : nullptr;
    if (picture == nullptr)
        return nullptr;
    b.Finish(*object, file);
    return picture;
}

// A screen under the interface root on a panel of its own.
template <class T>
T* AddPanelScreen(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& uiRoot, const char* name,
                  const char* className, int32_t drawOrder, GameObject** object)
{
    *object = b.NewChild(name, uiRoot);
    T* screen = *object != nullptr ? b.AddBehaviour<T>(**object, className, shared0) : nullptr;
    auto* panel =
        *object != nullptr ? b.AddBehaviour<Toolkit::UIPanel>(**object, "UIPanel", shared0, "Toolkit") : nullptr;
    if (screen == nullptr || panel == nullptr)
        return nullptr;
    panel->drawOrder = drawOrder;
    b.Finish(**object, level0);
    return screen;
}
// The classes of the objects a content step has added to level 0 and to its shared assets, in the order
// written.
struct StepClasses
{
    std::vector<int> objects;
    std::vector<int> assets;
};

// Runs a content step on a builder that reuses the files' script assets, and keeps the classes of the objects
// it adds to each file (whether it finishes or not).
template <class Step>
bool RunContentStep(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0,
                    StepClasses& classes, Step&& step)
{
    const size_t levelBefore = level0.GetObjects().size();
    const size_t sharedBefore = shared0.GetObjects().size();
    RunBuilder builder(session, scripts, true);
    const bool built = step(builder);
    classes.objects = ClassesFrom(level0, levelBefore);
    classes.assets = ClassesFrom(shared0, sharedBefore);
    return built;
}
} // namespace runcontent
