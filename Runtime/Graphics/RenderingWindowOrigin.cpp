/*
 * Holds one installed callback and answers origin requests through it; both outputs are zeroed
 * before the call, so a callback that sets just one leaves the other 0.
 */
#include "Runtime/Graphics/RenderingWindowOrigin.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

namespace
{
const SeamDeclaration kRenderingWindowOriginQuerySeam("SetRenderingWindowOriginQuery", "Graphics");
RenderingWindowOriginQuery g_RenderingWindowOriginQuery = nullptr;
} // namespace

void SetRenderingWindowOriginQuery(RenderingWindowOriginQuery query)
{
    g_RenderingWindowOriginQuery = query;
}

void GetRenderingWindowOrigin(int& x, int& y)
{
    x = 0;
    y = 0;
    if (g_RenderingWindowOriginQuery != nullptr)
        g_RenderingWindowOriginQuery(x, y);
}
