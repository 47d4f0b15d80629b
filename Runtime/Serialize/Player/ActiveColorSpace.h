#pragma once
// The active colour space that rendering uses: -1 while no player settings manager exists; else the
// settings' m_ActiveColorSpace (0 gamma, 1 linear) when the graphics device reads and writes sRGB, else 0.
// The player publishes it to the graphics code (Runtime/Graphics/ColorSpaceSetting.h) when the graphics half of the
// engine has started and again when the engine is torn down.
int ComputeActiveColorSpace();
// Computes it and hands it to the texture code.
void PublishActiveColorSpace();
