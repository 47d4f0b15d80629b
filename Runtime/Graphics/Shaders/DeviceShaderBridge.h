#pragma once
// Connects the graphics device's program and parameter code to the shader system: the device's property
// names come from the shader system's registry (so program parameters and property sheets agree on every
// index) and its sheet look-ups go through the drawing-time property lookup. Installed by the shader
// language's start-up and removed by its shut-down.

namespace Lumaquill
{
void InstallDeviceShaderBridge();
void RemoveDeviceShaderBridge();
} // namespace Lumaquill
