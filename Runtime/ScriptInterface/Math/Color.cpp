/*
 * Formats both colour types as RGBA text: float channels with three decimals, byte channels as
 * whole numbers from 0 to 255.
 */
#include "Runtime/ScriptInterface/Math/Color.h"

#include "Runtime/ScriptInterface/Math/TextFormat.h"

namespace ZorvaEngine
{
core::string Color::ToString() const
{
    return TextFormat::Format("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", {r, g, b, a});
}

core::string Color32::ToString() const
{
    return TextFormat::Format("RGBA({0}, {1}, {2}, {3})", {r, g, b, a});
}
} // namespace ZorvaEngine
