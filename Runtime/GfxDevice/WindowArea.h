#pragma once
// Where the drawable's size goes. The device set-up (when the device is made) and the screen manager (when
// the rendering size changes) report the screen window in pixels; the render manager, which sits above this
// area, installs itself as the receiver at start-up (its StoreWindowArea). Without a receiver a report goes
// nowhere.
//
// The same goes for the current camera's view: the mesh-drawing helpers draw from the world-to-camera matrix
// of the camera being rendered, which the render manager answers once it installs its query.

#include "Runtime/Core/Math/Matrix4x4.h"

using WindowAreaReceiver = void (*)(int x, int y, int width, int height);
void SetWindowAreaReceiver(WindowAreaReceiver receiver);
void ReportWindowArea(int x, int y, int width, int height);

// The current camera's world-to-camera matrix, or null when no camera is being rendered (and by default).
using CurrentCameraViewQuery = const Matrix4x4f* (*)();
void SetCurrentCameraViewQuery(CurrentCameraViewQuery query);
const Matrix4x4f* GetCurrentCameraView();
