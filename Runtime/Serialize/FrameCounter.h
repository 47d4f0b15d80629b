#pragma once
// FrameCounter: the player's frame number, raised by one at the end of every player-loop frame (after the
// frame is presented). The dynamic font texture stamps each glyph with it, so a full texture can be rebuilt
// with only the glyphs of the current frame. It is not the time manager's frame count, which the time update
// raises at the start of a frame and which the text mesh cache ages its entries by. Main thread only.

#include <cstdint>

class FrameCounter
{
  public:
    // The current value: 0 at start, wrapping after 2^32 frames.
    static uint32_t Get() { return s_Value; }
    static void Increment() { ++s_Value; }
    // Player start-up and tests.
    static void Reset(uint32_t value = 0) { s_Value = value; }

  private:
    static uint32_t s_Value;
};
