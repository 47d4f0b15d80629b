/*
 * Prints a ray by turning both vectors into text first, then joining them.
 */
#include "Runtime/ScriptInterface/Math/Ray.h"

#include "Runtime/ScriptInterface/Math/TextFormat.h"

namespace ZorvaEngine
{
core::string Ray::ToString() const
{
    return TextFormat::Format("Origin: {0}, Dir: {1}", {m_Origin.ToString(), m_Direction.ToString()});
}
} // namespace ZorvaEngine
