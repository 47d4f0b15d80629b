#pragma once
// The shader language's start-up and shut-down: the global property sheet, the six per-dimension default
// texture environments and the maximum LOD (ShaderPropertyLookup.h), and the registries of property names,
// tags and keywords. Run by the engine's graphics start and clean-up (and by the first shader made).

namespace Lumaquill
{
namespace ShaderLanguage
{
// Once per process until Shutdown (later calls do nothing): maximum LOD, global sheet, default environments.
void Initialize();
// Releases the global sheet, frees the default environments, tears down the name, tag and keyword registries
// and forgets the current shader name. Initialize may run again afterwards (a restarted engine, tests).
void Shutdown();
bool IsInitialized();
void CleanupRegistries();
} // namespace ShaderLanguage
} // namespace Lumaquill
