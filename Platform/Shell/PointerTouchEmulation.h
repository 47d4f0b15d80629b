#pragma once
// The mouse as a finger: turns the pointer events of a view into touch events, so a desktop drives the
// engine's touch path. Each held mouse button is one finger (button 0 the first); moving while buttons are
// held moves all of their fingers; a move without a held button makes no touch. Touch identities are
// kPointerTouchIdBase + button, far from what the back ends give real fingers.

#include "Platform/Shell/InputEvents.h"

#include <vector>

namespace shell
{
constexpr intptr_t kPointerTouchIdBase = 0x7F000000;

class PointerTouchEmulation
{
  public:
    // The touch event the pointer event makes; false when it makes none (a move without a held button, a
    // press of a held button, a release of a button that is not held).
    bool Translate(const PointerEvent& pointer, TouchEvent& outEvent);
    // The fingers held now.
    const std::vector<TouchPoint>& GetHeldTouches() const { return m_Held; }
    void Reset() { m_Held.clear(); }

  private:
    std::vector<TouchPoint> m_Held;
};
} // namespace shell
