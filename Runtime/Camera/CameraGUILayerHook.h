#pragma once
// The camera render's GUI-layer step: after a camera drew its scene (and was not asked to skip it) the GUI layer
// on its game object draws. The GUI layer lives with the text code above this area, which installs the step;
// without one nothing is drawn.

class Camera;

using CameraGUILayerDraw = void (*)(Camera& camera);
void SetCameraGUILayerDraw(CameraGUILayerDraw draw);
// Runs the installed step (nothing without one).
void DrawCameraGUILayer(Camera& camera);
