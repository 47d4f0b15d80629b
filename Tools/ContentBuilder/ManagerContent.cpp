/*
 * Makes the game managers slot by slot and adds them to a content file. AddGlobalManagers and
 * AddLevelManagers run the same loop over two slot ranges that meet at kFirstLevelManagerSlot, so
 * no slot is skipped or made twice. Only the global call passes settings, which the loop hands to
 * the player, build and script managers; the others keep their defaults.
 */
#include "Tools/ContentBuilder/ManagerContent.h"

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/Player/BuildSettings.h"
#include "Runtime/Serialize/Player/PlayerSettings.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentSession.h"

namespace
{
// Auto rotation between the two landscape orientations: the slope runs left to right.
constexpr int32_t kAutoRotation = 4;

void ConfigurePlayerSettings(PlayerSettings& settings, const ManagerContentSettings& content)
{
    settings.companyName = "Zorva";
    settings.productName = "Tumblecrest";
    settings.iPhoneBundleIdentifier = "com.zorva.tumblecrest";
    settings.defaultScreenOrientation = kAutoRotation;
    // Auto rotation turns only to orientations allowed here, so these four flags are what keeps
    // the game in landscape.
    settings.allowedAutorotateToPortrait = false;
    settings.allowedAutorotateToPortraitUpsideDown = false;
    settings.allowedAutorotateToLandscapeRight = true;
    settings.allowedAutorotateToLandscapeLeft = true;
    settings.targetGlesGraphics = content.targetGlesGraphics;
    // The hardware statistics report posts device details to the engine maker; this game's data keeps it off.
    settings.enableHWStatistics = false;
}

void ConfigureBuildSettings(BuildSettings& settings, const ManagerContentSettings& content)
{
    settings.levels = content.levelPaths;
    settings.m_Version = content.engineVersion;
}

void ConfigureMonoManager(MonoManager& manager, const ManagerContentSettings& content)
{
    // Replaces the whole list. The order must stay as given, since modules are known by their
    // index and index 1 is reserved.
    manager.GetAssemblyNames() = content.assemblyNames;
}

// The slot's manager, made with its defaults, or null when its class is not built.
Object* CreateSlotManager(ContentSession& session, int slot)
{
    // A negative ID means that no class of that name is registered, and nothing is created.
    const int classID = FindClassIDByName(GetManagerSlotClassName(slot));
    return classID >= 0 ? session.Create(classID) : nullptr;
}

// Covers firstSlot up to but not including endSlot. A null content leaves each manager with its
// defaults.
void AddSlotManagers(ContentSession& session, int firstSlot, int endSlot, const ManagerContentSettings* content,
                     ContentFile& file)
{
    for (int slot = firstSlot; slot < endSlot; ++slot)
    {
        Object* manager = CreateSlotManager(session, slot);
        // No placeholder is added, so a manager's place in the file need not equal its slot
        // number.
        if (manager == nullptr)
            continue;
        manager->SetName(GetManagerSlotClassName(slot));
        if (content != nullptr)
        {
            // The class ID decides the type, which is what makes the static casts below valid.
            switch (manager->GetClassID())
            {
            case PlayerSettings::kClassID:
                ConfigurePlayerSettings(static_cast<PlayerSettings&>(*manager), *content);
                break;
            case BuildSettings::kClassID:
                ConfigureBuildSettings(static_cast<BuildSettings&>(*manager), *content);
                break;
            case MonoManager::kClassID:
                ConfigureMonoManager(static_cast<MonoManager&>(*manager), *content);
                break;
            default:
                break;
            }
        }
        file.Add(*manager);
    }
}
} // namespace

void AddGlobalManagers(ContentSession& session, const ManagerContentSettings& settings, ContentFile& file)
{
    AddSlotManagers(session, 0, kFirstLevelManagerSlot, &settings, file);
}

// Makes new managers on each call, so it is called once for every level's file.
void AddLevelManagers(ContentSession& session, ContentFile& file)
{
    AddSlotManagers(session, kFirstLevelManagerSlot, kManagerCount, nullptr, file);
}
