/*
 * Hands the box's point test to the engine native by address and formats the box as text, showing
 * the stored extents, not the full size.
 */
#include "Runtime/ScriptInterface/Math/Bounds.h"

#include "Runtime/ScriptInterface/Math/BoundsBindings.h"
#include "Runtime/ScriptInterface/Math/TextFormat.h"

namespace ZorvaEngine
{
bool Bounds::Internal_Contains(const Bounds& bounds, const Vector3& point)
{
    return Bounds_INTERNAL_CALL_Internal_Contains(&bounds, &point);
}

core::string Bounds::ToString() const
{
    return TextFormat::Format("Center: {0}, Extents: {1}", {m_Center.ToString(), m_Extents.ToString()});
}
} // namespace ZorvaEngine
