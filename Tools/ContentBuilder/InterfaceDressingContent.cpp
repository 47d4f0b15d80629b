#include "Tools/ContentBuilder/InterfaceDressingContent.h"

#include "Game/UI/Panels/Leaderboard.h"
#include "Game/UI/Panels/RunHud.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Tools/ContentBuilder/AtlasContent.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/FontContent.h"
#include "Tools/ContentBuilder/InterfaceAtlasContent.h"
#include "Tools/ContentBuilder/InterfaceRootContent.h"
#include "Tools/ContentBuilder/RunBuilder.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace
{
// The smallest text size in interface units: with 720 units filling the 640 pixels of the 1136x640 window, its
// capital letters stand about 16 pixels high.
constexpr int32_t kSmallestTextSize = 26;

bool DressFail(std::string* error, const std::string& reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

GameObject* RootOf(GameObject& gameObject)
{
    Transform* transform = gameObject.GetTransformPtr();
    if (transform == nullptr)
        return &gameObject;
    while (transform->GetParent() != nullptr)
        transform = transform->GetParent();
    GameObject* root = transform->GetGameObjectPtr();
    return root != nullptr ? root : &gameObject;
}

// The file's game objects grouped by the root of their hierarchy.
std::map<GameObject*, std::vector<GameObject*>> Hierarchies(ContentFile& file)
{
    std::map<GameObject*, std::vector<GameObject*>> hierarchies;
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (auto* gameObject = dynamic_cast<GameObject*>(entry.object))
            hierarchies[RootOf(*gameObject)].push_back(gameObject);
    return hierarchies;
}

template <class T> std::vector<T*> BehavioursOn(GameObject& gameObject)
{
    std::vector<T*> found;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<MonoBehaviour*>(gameObject.GetComponentPtrAtIndex(i)))
            if (auto* instance = dynamic_cast<T*>(behaviour->GetInstance()))
                found.push_back(instance);
    return found;
}

bool HoldsWidget(const std::vector<GameObject*>& objects)
{
    for (GameObject* gameObject : objects)
        if (!BehavioursOn<Toolkit::UIWidget>(*gameObject).empty())
            return true;
    return false;
}

template <class T> T* FindPrefabBehaviour(ContentFile& file, const char* prefabName)
{
    if (GameObject* prefab = FindObjectNamed(file, prefabName))
        for (T* behaviour : BehavioursOn<T>(*prefab))
            return behaviour;
    return nullptr;
}

// The interface camera under the root: orthographic, two world units high (the root scales the interface to
// that), drawing the interface layer only, clearing depth over the scene's cameras, with the input camera.
bool AddInterfaceCamera(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0,
                        GameObject& root, int layer)
{
    runcontent::RunBuilder b(session, scripts, true);
    GameObject* object = b.NewChild(kInterfaceCameraName, root);
    Camera* camera = session.Create<Camera>();
    if (object == nullptr || camera == nullptr)
        return false;
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    camera->SetNearClipPlane(-10.0f);
    camera->SetFarClipPlane(10.0f);
    camera->SetDepth(kInterfaceCameraDepth);
    camera->StoreClearMode(kClearDepthOnly);
    camera->StoreLayerMask(1u << layer);
    object->AppendComponentNoNotify(camera);
    b.AddAppended(*object, *camera);
    if (b.AddBehaviour<Toolkit::UICamera>(*object, "UICamera", shared0, "Toolkit") == nullptr)
        return false;
    b.Finish(*object, level0);
    return true;
}
} // namespace

std::vector<std::string> RuntimeInterfaceSpriteNames()
{
    std::vector<std::string> names;
    for (int kind = 0; kind < 8; ++kind)
        names.push_back(HintPanel::IconSpriteName(kind));
    for (const char* name : ItemTile::kCurrencySprites)
        names.push_back(name);
    for (const char* name : ItemTile::kBadgeSprites)
        names.push_back(name);
    names.push_back(LeaderboardPanel::kTabSpriteName);
    return names;
}

bool DressInterface(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0,
                    const std::vector<const ContentFile*>& shaderFiles, std::string* error)
{
    const int layer = NameToLayer(kInterfaceLayerName);
    if (layer < 0)
        return DressFail(error, std::string("The tag manager names no layer \"") + kInterfaceLayerName + "\"");
    GameObject* uiRoot = FindObjectNamed(level0, kInterfaceRootName);
    auto* engineFont = FindPrefabBehaviour<Toolkit::UIFontAsset>(shared0, kEngineFontAssetName);
    if (uiRoot == nullptr || engineFont == nullptr)
        return DressFail(error, "Level 0 has no interface root or engine font to dress");

    // The scene's cameras leave the interface layer to the interface camera.
    for (const ContentFile::Entry& entry : level0.GetObjects())
        if (auto* camera = dynamic_cast<Camera*>(entry.object))
            camera->StoreLayerMask(camera->GetCullingMask() & ~(1u << layer));
    if (!AddInterfaceCamera(session, scripts, level0, shared0, *uiRoot, layer))
        return DressFail(error, "Cannot make the interface camera of level 0");

    // Screens written as scene roots go under the interface root, so its scaler sizes them like the others.
    for (auto& [root, objects] : Hierarchies(level0))
        if (root != uiRoot && HoldsWidget(objects))
            AssembleChild(*uiRoot, *root);

    std::vector<std::string> spriteNames = RuntimeInterfaceSpriteNames();
    std::set<std::string> named(spriteNames.begin(), spriteNames.end());
    std::vector<Toolkit::UISpriteWidget*> withoutAtlas;
    for (ContentFile* file : {&level0, &shared0})
        for (auto& [root, objects] : Hierarchies(*file))
        {
            if (root != uiRoot && !HoldsWidget(objects))
                continue;
            for (GameObject* gameObject : objects)
            {
                gameObject->SetLayer(static_cast<uint32_t>(layer));
                for (Toolkit::UISpriteWidget* sprite : BehavioursOn<Toolkit::UISpriteWidget>(*gameObject))
                {
                    if (sprite->atlas != nullptr)
                        continue;
                    withoutAtlas.push_back(sprite);
                    // A sprite left unnamed shows the generated sprite of its object's name.
                    if (sprite->spriteName == nullptr || sprite->spriteName->GetLength() == 0)
                        sprite->spriteName = scripthost::NewStringFromUtf8(gameObject->GetName());
                    const std::string name = scripthost::StringToUtf8(sprite->spriteName);
                    if (named.insert(name).second)
                        spriteNames.push_back(name);
                    // A button's touch box covers the picture the player sees, however the picture was sized.
                    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
                        if (auto* box = dynamic_cast<BoxCollider*>(gameObject->GetComponentPtrAtIndex(i)))
                            box->SetSize(Vector3f(static_cast<float>(sprite->width), static_cast<float>(sprite->height),
                                                  box->GetSize().z));
                    // A generated box stretched past its own size keeps its corners.
                    const AtlasImage art = GeneratedInterfaceSprite(name);
                    if (sprite->mode == Toolkit::SpriteMode::Plain && art.sliceLeft > 0 &&
                        (sprite->width > art.width || sprite->height > art.height))
                        sprite->mode = Toolkit::SpriteMode::NineSlice;
                }
                for (Toolkit::UITextWidget* text : BehavioursOn<Toolkit::UITextWidget>(*gameObject))
                    if (text->fontAsset == nullptr && text->engineFont == nullptr)
                    {
                        // The engine's dynamic font at the label's own size, never below the smallest size
                        // that reads on a phone, and a box tall enough for its line.
                        text->engineFont = engineFont->engineFont;
                        text->engineFontSize = std::max(text->engineFontSize, kSmallestTextSize);
                        text->height = std::max(text->height, text->engineFontSize + text->engineFontSize / 4);
                    }
            }
        }

    // The game's own atlas: the interface's white and frame sprites and a generated sprite of every name.
    AtlasDescription description = InterfaceAtlasDescription(false, spriteNames);
    description.name = kGameInterfaceAtlasName;
    // The game's art is drawn at the size it is shown with smooth edges: bilinear sampling keeps them smooth
    // where a widget is a little larger or smaller than its sprite.
    description.pointFiltering = false;
    description.resourcePath.clear();
    BuiltAtlas built;
    core::string reason;
    if (!AddAtlas(session, scripts, description, shared0, shaderFiles, nullptr, &built, &reason))
        return DressFail(error, std::string("Cannot make the game's interface atlas: ") + reason.c_str());
    auto* atlas = static_cast<Toolkit::UISpriteAtlas*>(built.atlas->GetInstance());
    for (Toolkit::UISpriteWidget* sprite : withoutAtlas)
        sprite->atlas = atlas;
    return true;
}
