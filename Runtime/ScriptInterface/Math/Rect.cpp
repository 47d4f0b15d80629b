/*
 * Prints a rectangle as position and size, two decimals each, not as its edges.
 */
#include "Runtime/ScriptInterface/Math/Rect.h"

#include "Runtime/ScriptInterface/Math/TextFormat.h"

namespace ZorvaEngine
{
core::string Rect::ToString() const
{
    return TextFormat::Format("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", {m_X, m_Y, m_Width, m_Height});
}
} // namespace ZorvaEngine
