#pragma once
// The shell's lower-resolution present: a frame rendered into the lower-resolution target is drawn onto the
// screen's back buffer at the system size through the screen manager's LowerResBlitTexture.

#include <cstdint>

// While it runs the render manager's window is the screen's size; the blit texture takes the target's size
// and is registered to its GL texture; the back buffer is the target, its colour cleared, depth testing and
// writing off; then the texture is drawn (a framebuffer blit, see BlitTextureIntoBackBufferFramebuffer) and the
// window rectangle restored.
void ShellBlitToSystemFramebuffer(uint32_t texture, uint32_t width, uint32_t height, uint32_t systemWidth,
                                  uint32_t systemHeight);
