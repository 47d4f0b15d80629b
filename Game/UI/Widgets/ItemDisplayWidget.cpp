/*
 * Turns an item's description into a filled widget and keeps hold of the texture loaded for it.
 * Create clones the prefab, resets its transform and hands the display to Setup, which can also
 * refill a widget that already exists. The widget and the named texture each keep their texture in
 * a WidgetPicture member, so that what was loaded can be released later, on destruction or on
 * disabling. Widget parts that are not configured are skipped one by one.
 */
#include "Game/UI/Widgets/ItemDisplayWidget.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/SerializableClass.h"
#include "Game/Flow/Sound.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"

#include <string>

using Toolkit::UIToolkitTools;

// Both strings start as objects rather than null, because Setup passes them on without checking
// them.
ItemDisplay::ItemDisplay() : pictureName(flowtext::Str(kDefaultPictureName)), nameKey(scripthost::NewEmptyString()) {}

ItemDisplay* ItemDisplay::Create()
{
    return scripthost::Heap::New<ItemDisplay>(&scripthost::ClassOf<ItemDisplay>());
}

void ItemDisplay::DeclareScriptMembers(scripthost::ClassBuilder<ItemDisplay>& c)
{
    // The fields are declared in the order of the header, which marks them as serialized in order,
    // so keep the two lists in step.
    c.Flags(kSerializableClassFlag)
        .Field<&ItemDisplay::widgetPrefab>("widgetPrefab")
        .Field<&ItemDisplay::pictureName>("pictureName")
        .Field<&ItemDisplay::nameKey>("nameKey")
        .Field<&ItemDisplay::soundEntry>("soundEntry")
        .Field<&ItemDisplay::count>("count");
}

ItemDisplayWidget* ItemDisplayWidget::Create(ItemDisplay* display, ZorvaEngine::Transform* parent)
{
    // The engine's instantiation raises an argument error for a missing original; a display without a prefab
    // simply shows nothing.
    if (display == nullptr || !UIToolkitTools::IsPresent(display->widgetPrefab))
        return nullptr;
    auto* clone = dynamic_cast<ItemDisplayWidget*>(ZorvaEngine::Object::Instantiate(display->widgetPrefab));
    if (clone == nullptr)
        return nullptr;
    ZorvaEngine::Transform* t = clone->get_transform();
    // The parent is set before the local position, rotation and scale, since these are measured
    // relative to it.
    t->set_parent(parent);
    t->set_localPosition(ZorvaEngine::Vector3(0.0f, 0.0f, 0.0f));
    t->set_localRotation(ZorvaEngine::Quaternion::get_identity());
    t->set_localScale(ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f));
    clone->Setup(display);
    return clone;
}

void ItemDisplayWidget::Setup(ItemDisplay* display)
{
    if (display == nullptr)
        return;
    // The texture picture has precedence: when both parts are configured, the icon keeps the
    // sprite the prefab gave it.
    if (UIToolkitTools::IsPresent(picture))
        loadedPicture.Load(picture, display->pictureName);
    else if (UIToolkitTools::IsPresent(icon))
        icon->SetSpriteName(display->pictureName);
    if (UIToolkitTools::IsPresent(countLabel))
    {
        // Appended in place: GCC 12 at -O3 misreads the insert of a literal before a temporary string as an
        // overlapping copy (-Wrestrict).
        std::string count = kCountPrefix;
        count += std::to_string(display->count);
        countLabel->SetText(flowtext::Str(count));
    }
    if (UIToolkitTools::IsPresent(nameLabel))
        nameLabel->SetText(flowtext::Str(LanguageManager::Text(flowtext::Utf8(display->nameKey))));
    // The display's sounds are stored in the field, not just used for this fill. A widget refilled
    // by a display without sounds therefore plays those of the display before it, not the
    // prefab's.
    if (display->soundEntry != nullptr && display->soundEntry->GetLength() > 0)
        soundSet = display->soundEntry;
    if (SoundManager* sound = SoundManager::Live())
        sound->PlayRandom(soundSet);
    // The text was written above for any count, so only visibility is decided here. Refilling from
    // 1 to 3 shows the label with "x3", and refilling from 3 to 1 hides it.
    if (UIToolkitTools::IsPresent(countLabel))
        countLabel->set_enabled(display->count > 1);
}

void ItemDisplayWidget::ReleasePicture()
{
    // True also clears the texture on the picture, whereas NamedTexture::Unload passes false and
    // leaves the reference on its widget.
    loadedPicture.Release(picture, true);
}

void ItemDisplayWidget::OnDestroy()
{
    ReleasePicture();
}

void ItemDisplayWidget::DeclareScriptMembers(scripthost::ClassBuilder<ItemDisplayWidget>& c)
{
    c.Field<&ItemDisplayWidget::picture>("picture")
        .Field<&ItemDisplayWidget::icon>("icon")
        .Field<&ItemDisplayWidget::countLabel>("countLabel")
        .Field<&ItemDisplayWidget::nameLabel>("nameLabel")
        .Field<&ItemDisplayWidget::soundSet>("soundSet")
        .Method<&ItemDisplayWidget::Create>("Create")
        .Method<&ItemDisplayWidget::Setup>("Setup")
        .Method<&ItemDisplayWidget::ReleasePicture>("ReleasePicture")
        .Method<&ItemDisplayWidget::OnDestroy>("OnDestroy");
}

void NamedTexture::Load()
{
    // The widget found is kept in the field, so later enables skip the search unless it has gone
    // in the meantime. Unload uses the same field and relies on this lookup having been made.
    if (!UIToolkitTools::IsPresent(textureWidget))
        textureWidget = get_gameObject()->GetComponent<Toolkit::UITextureWidget>();
    loadedTexture.Load(textureWidget, textureName);
}

void NamedTexture::Unload()
{
    loadedTexture.Release(textureWidget, false);
}

void NamedTexture::DeclareScriptMembers(scripthost::ClassBuilder<NamedTexture>& c)
{
    c.Field<&NamedTexture::textureName>("textureName")
        .Field<&NamedTexture::textureWidget>("textureWidget")
        .Method<&NamedTexture::Load>("Load")
        .Method<&NamedTexture::Unload>("Unload")
        .Method<&NamedTexture::OnEnable>("OnEnable")
        .Method<&NamedTexture::OnDisable>("OnDisable");
}

void DeclareItemDisplayScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<ItemDisplay>();
    m.Class<ItemDisplayWidget>();
    m.Class<NamedTexture>();
}
