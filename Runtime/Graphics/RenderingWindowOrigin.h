#pragma once
// The origin of the current rendering window (pixels), which reads from the screen add to their source
// rectangle. The render manager keeps it; its start-up installs the query. Without one the origin is (0, 0).

using RenderingWindowOriginQuery = void (*)(int& x, int& y);

void SetRenderingWindowOriginQuery(RenderingWindowOriginQuery query);
void GetRenderingWindowOrigin(int& x, int& y);
