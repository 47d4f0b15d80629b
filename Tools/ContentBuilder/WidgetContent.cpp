/*
 * Builds a small widget hierarchy in memory, a root with a panel holding a label and two buttons,
 * and writes it to the level in one go at the end. AddWidgetContent drives a HierarchyBuilder,
 * which links and records objects and components in the order they are made; Label and Button are
 * layered on it. Scripts reach the shared file at the first use of their class, while the level
 * gets nothing until Finish, so a step that fails leaves the level as it was but may leave scripts
 * in the shared file. The root must be the first object made, since Finish knows it by its index.
 */
#include "Tools/ContentBuilder/WidgetContent.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Widgets/LocalizedWidgetText.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/FontContent.h"

#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The languages the selector steps through, in display order.
const char* const kSelectorLanguages[] = {GameConstants::kDefaultLanguage, "French", GameConstants::kShapedLanguage};

// Objects of one hierarchy, written into the level when finished; scripts go to the shared assets once.
class HierarchyBuilder
{
  public:
    HierarchyBuilder(ContentSession& session, ContentScripts& scripts, ContentFile& shared)
        : m_Session(session), m_Scripts(scripts), m_Shared(shared)
    {
    }

    // A parent must have been made by this same builder, because its transform is looked up in
    // m_Transforms; a null parent makes a root.
    GameObject* Object(const char* name, GameObject* parent, Vector3f position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        Transform* transform = nullptr;
        GameObject* gameObject = m_Session.CreateGameObject(name, position, &transform);
        if (gameObject == nullptr)
            return nullptr;
        if (parent != nullptr)
        {
            Transform* parentTransform = m_Transforms[parent];
            // The hierarchy is stored at both ends, the parent's child list and the child's parent
            // reference, so the two are written together.
            parentTransform->GetChildrenForAssembly().push_back(transform);
            transform->SetParentReferenceForAssembly(parentTransform);
        }
        m_Objects.push_back(gameObject);
        // The transform is recorded before anything else the object gets, so Finish writes it
        // directly after its object.
        m_Components.push_back({gameObject, transform});
        m_Transforms[gameObject] = transform;
        return gameObject;
    }

    // Makes a component of a scripted class and returns its native instance, so callers can set
    // its fields. The result is null when the script or component cannot be made, and also when
    // the instance is not a T.
    template <class T> T* Behaviour(GameObject& gameObject, const char* className, const char* nameSpace = "")
    {
        // The reference points into the map, so the assignment below also stores the script for
        // the next use. The key joins namespace and class with a dot, such as "Toolkit.UIPanel",
        // or ".LanguageSelector" without a namespace.
        MonoScript*& script = m_ScriptsByName[std::string(nameSpace) + "." + className];
        if (script == nullptr)
        {
            script = m_Scripts.CreateScript(m_Session, className, nameSpace);
            if (script == nullptr)
                return nullptr;
            // Reached once per class: the second button finds the UIClickButton script in the map
            // and adds nothing to the shared file.
            m_Shared.Add(*script);
        }
        MonoBehaviour* behaviour = m_Scripts.CreateBehaviour(m_Session, *script);
        if (behaviour == nullptr)
            return nullptr;
        gameObject.AppendComponentNoNotify(behaviour);
        m_Components.push_back({&gameObject, behaviour});
        return dynamic_cast<T*>(behaviour->GetInstance());
    }

    // The collider is a trigger, so it marks an area to hit without pushing bodies away.
    bool BoxColliderOn(GameObject& gameObject, Vector3f size)
    {
        BoxCollider* box = m_Session.Create<BoxCollider>();
        if (box == nullptr)
            return false;
        box->SetSize(size);
        box->SetIsTrigger(true);
        gameObject.AppendComponentNoNotify(box);
        m_Components.push_back({&gameObject, box});
        return true;
    }

    // Each object followed by its components, in the order they were made; every object but the root is
    // switched on (the root keeps its stored switch: off).
    void Finish(ContentFile& level)
    {
        // Index 0 is the root, which is left as CreateGameObject made it.
        for (size_t i = 0; i < m_Objects.size(); ++i)
        {
            GameObject* gameObject = m_Objects[i];
            if (i > 0)
                gameObject->Activate();
            level.Add(*gameObject);
            // The whole component list is scanned for each object, so components made late, after
            // other objects, still end up behind their owner and in the order they were made.
            for (const auto& [owner, component] : m_Components)
                if (owner == gameObject)
                    level.Add(*component);
        }
    }

  private:
    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    ContentFile& m_Shared;
    std::vector<GameObject*> m_Objects;
    // The type is written ::Object because the class's own Object method hides the plain name.
    std::vector<std::pair<GameObject*, ::Object*>> m_Components;
    std::map<GameObject*, Transform*> m_Transforms;
    std::map<std::string, MonoScript*> m_ScriptsByName;
};

// The name alone is not enough: a behaviour of that name whose instance is another type is passed
// over. Returns null when nothing fits.
Toolkit::UIFontAsset* FindFontAsset(ContentFile& shared, const char* name)
{
    for (const ContentFile::Entry& entry : shared.GetObjects())
        if (auto* behaviour = dynamic_cast<MonoBehaviour*>(entry.object);
            behaviour != nullptr && behaviour->GetName() == core::string(name))
            if (auto* asset = dynamic_cast<Toolkit::UIFontAsset*>(behaviour->GetInstance()))
                return asset;
    return nullptr;
}

// The font is stored as a pointer to the asset already in the shared file. The height is fixed at
// 40, which the buttons' colliders match.
Toolkit::UITextWidget* Label(HierarchyBuilder& b, GameObject& gameObject, Toolkit::UIFontAsset* font, const char* text,
                             int32_t width)
{
    auto* label = b.Behaviour<Toolkit::UITextWidget>(gameObject, "UITextWidget", "Toolkit");
    if (label == nullptr)
        return nullptr;
    label->fontAsset = font;
    label->text = flowtext::Str(text);
    label->width = width;
    label->height = 40;
    return label;
}

// The call order gives the written order: object, transform, label, collider, click behaviour. Any
// failure returns null, which the caller checks for both buttons together.
Toolkit::UIClickButton* Button(HierarchyBuilder& b, GameObject* panel, Toolkit::UIFontAsset* font, const char* name,
                               const char* face, float x)
{
    GameObject* object = b.Object(name, panel, Vector3f(x, 0.0f, 0.0f));
    if (object == nullptr || Label(b, *object, font, face, 40) == nullptr ||
        !b.BoxColliderOn(*object, Vector3f(40.0f, 40.0f, 0.0f)))
        return nullptr;
    return b.Behaviour<Toolkit::UIClickButton>(*object, "UIClickButton", "Toolkit");
}
} // namespace

bool AddWidgetContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
{
    // Looked up before anything is created, so a missing font fails with both files untouched.
    Toolkit::UIFontAsset* font = FindFontAsset(shared0, kBitmapFontName);
    if (font == nullptr)
        return false;
    HierarchyBuilder b(session, scripts, shared0);
    GameObject* root = b.Object(kLanguageSettingsName, nullptr);
    if (root == nullptr || b.Behaviour<Toolkit::UIRootScaler>(*root, "UIRootScaler", "Toolkit") == nullptr)
        return false;
    auto* selector = b.Behaviour<LanguageSelector>(*root, "LanguageSelector");
    GameObject* panel = b.Object("Language Panel", root);
    if (selector == nullptr || panel == nullptr ||
        b.Behaviour<Toolkit::UIPanel>(*panel, "UIPanel", "Toolkit") == nullptr)
        return false;

    GameObject* name = b.Object("Language Name", panel);
    if (name == nullptr || Label(b, *name, font, kLanguageNameKey, 240) == nullptr ||
        b.Behaviour<LocalizedWidgetText>(*name, "LocalizedWidgetText") == nullptr)
        return false;
    // The colliders are 40 wide and centred on their objects, so this button is hit from -180 to
    // -140 and the other from 140 to 180.
    selector->previousButton = Button(b, panel, font, "Previous Language", "<", -160.0f);
    selector->nextButton = Button(b, panel, font, "Next Language", ">", 160.0f);
    if (selector->previousButton == nullptr || selector->nextButton == nullptr)
        return false;
    const int32_t count = static_cast<int32_t>(std::size(kSelectorLanguages));
    // The length comes from the table, so a language added there needs no change here.
    selector->languages =
        scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(), count);
    for (int32_t i = 0; i < count; ++i)
        (*selector->languages)[i] = flowtext::Str(kSelectorLanguages[i]);
    // Runs only after the checks above have passed, so a half-built hierarchy is not written.
    b.Finish(level0);
    return true;
}
