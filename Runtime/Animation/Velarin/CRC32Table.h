#pragma once
// The animation runtime's CRC-32 table initialiser. Every name hash of the runtime (paths, attributes,
// parameter and state names) is the engine's one CRC-32 (Runtime/Core/Utilities/CRC32.h), whose table is a
// constant made at build time; this call stays so that the runtime's users keep their start-up contract
// (call it before the first hash), and it fills nothing. Safe to call any number of times, from any thread.

namespace velarin
{
void InitializeCRC32Table();
} // namespace velarin
