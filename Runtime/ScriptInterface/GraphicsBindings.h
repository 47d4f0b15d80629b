#pragma once
// The native of ZorvaEngine.Graphics::DrawTexture: the record's texture and material resolve without raising
// (null, destroyed or of another class count as none), then DrawGUITexture draws at once; a missing texture
// is its error report "DrawGUITexture: texture is null", a missing material the built-in one.

namespace ZorvaEngine
{
void RegisterGraphicsInternalCalls();
} // namespace ZorvaEngine
