#pragma once
// The start of a menu level for the toolkit's level tests: the camera (object 0) with the input camera 10
// units before a panel (object 1, "Menu"), both on the menu's layer, the camera showing the fixture's square
// screen one view unit per pixel, and one material of the toolkit's unlit shader.

#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"
#include "Tools/ContentBuilder/InterfaceContent.h"

#include <cstdint>
#include <string>

constexpr uint32_t kToolkitMenuLayer = 9;
constexpr int kToolkitMenuHalf = ToolkitTestFixture::kScreenSize / 2;
constexpr int kToolkitMenuPanel = 1;

inline InterfaceLevelDescription ToolkitMenuLevel(const std::string& scenePath)
{
    InterfaceLevelDescription level;
    level.scenePath = scenePath;
    level.materials = {{"Menu", "Toolkit/Unlit Colored"}};
    InterfaceObjectDescription camera;
    camera.name = "MenuCamera";
    camera.hasCamera = true;
    camera.camera.orthographicSize = static_cast<float>(kToolkitMenuHalf);
    camera.camera.nearClip = 0.1f;
    camera.camera.farClip = 100.0f;
    camera.camera.cullingMask = 1u << kToolkitMenuLayer;
    camera.localPosition = Vector3f(0.0f, 0.0f, -10.0f);
    camera.behaviours.push_back(InputCameraBehaviour());
    level.objects.push_back(camera);

    InterfaceObjectDescription root;
    root.name = "Menu";
    root.localPosition = Vector3f(0.0f, 0.0f, 10.0f);
    root.layer = kToolkitMenuLayer;
    root.behaviours.push_back(PanelBehaviour(InterfacePanelSettings()));
    level.objects.push_back(root); // kToolkitMenuPanel
    return level;
}
