#include "Game/Plugins/Pellucet/PellucetDemoScreenTwo.h"

#include "Game/Plugins/DemoScreenControls.h"
#include "Game/Plugins/Pellucet/PellucetBinding.h"
#include "Game/Tween/Json/JsonValue.h"
#include "Game/Tween/Json/KitLog.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/GUILayoutControls.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <string>

void PellucetDemoScreenTwo::OnGUI()
{
    BeginColumn();
    if (democontrols::Button(kShowWebViewText))
    {
        PellucetBinding::InlineWebViewShow(50, 10, 260, 300);
        PellucetBinding::InlineWebViewSetUrl(scripthost::NewStringFromUtf8(kFirstAddress));
    }
    if (democontrols::Button(kCloseWebViewText))
        PellucetBinding::InlineWebViewClose();
    if (democontrols::Button(kSetAddressText))
        PellucetBinding::InlineWebViewSetUrl(scripthost::NewStringFromUtf8(kSecondAddress));
    if (democontrols::Button(kMoveWebViewText))
        PellucetBinding::InlineWebViewSetFrame(80, 50, 300, 250);
    EndColumn(true);
    if (democontrols::Button(kLogBadgeText))
        ZorvaEngine::Debug::Log("Pellucet demo: badge count " + std::to_string(PellucetBinding::GetBadgeCount()));
    if (democontrols::Button(kSetBadgeText))
        PellucetBinding::SetBadgeCount(kSampleBadgeCount);
    if (democontrols::Button(kOrientationText))
        ZorvaEngine::Debug::Log("Pellucet demo: status bar orientation " +
                                std::to_string(PellucetBinding::GetStatusBarOrientation()));
    if (democontrols::Button(kContactsText))
        for (PellucetContact* contact : PellucetBinding::GetContacts(0, 100))
            KitLog::LogObject(JsonValue(static_cast<scripthost::ManagedObject*>(contact)));
    EndColumn();
    if (BottomRightButton(kNextSceneText, 340.0f))
        ZorvaEngine::Application::LoadLevelAsync(scripthost::NewStringFromUtf8(kNextSceneName));
}

void PellucetDemoScreenTwo::DeclareScriptMembers(scripthost::ClassBuilder<PellucetDemoScreenTwo>& c)
{
    c.Method<&PellucetDemoScreenTwo::OnGUI>("OnGUI");
}

void DemoSpinner::Start()
{
    cachedTransform = get_transform();
}

void DemoSpinner::Update()
{
    if (spinning && cachedTransform != nullptr)
        cachedTransform->Rotate(ZorvaEngine::Vector3(0.0f, 0.0f, speed * ZorvaEngine::Time::get_deltaTime()));
}

void DemoSpinner::toggleSpinning()
{
    ZorvaEngine::Debug::Log(std::string(kToggleLine));
    spinning = !spinning;
}

void DemoSpinner::DeclareScriptMembers(scripthost::ClassBuilder<DemoSpinner>& c)
{
    c.Field<&DemoSpinner::cachedTransform>("cachedTransform")
        .Field<&DemoSpinner::speed>("speed")
        .Field<&DemoSpinner::spinning>("spinning")
        .Method<&DemoSpinner::Start>("Start")
        .Method<&DemoSpinner::Update>("Update")
        .Method<&DemoSpinner::toggleSpinning>("toggleSpinning");
}
