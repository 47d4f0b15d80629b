#pragma once
// From parse tree to runtime shader: subshaders, passes, pass states and programs, with UsePass references
// resolved against loaded shaders, the compiled subprograms the device can use, and the record of the
// material properties the passes read. The only reader of the parse tree after parsing.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Graphics/Lumaquill/ParseTree.h"
#include "Runtime/Graphics/Lumaquill/ShaderLookup.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Lumaquill
{
class Pass;
class PassState;
class Program;
class RuntimeShader;
class ShaderDiagnostics;
class SubProgram;
class SubShader;
struct PropertyUsage;

using PropertyList = core::vector<int32_t, kMemShader>;

// Parses the text and converts it; the tree is handed back whenever parsing made one. Null when parsing
// failed, any error was reported, or no subshader can run (then "No subshaders can run on this graphics
// card" is added unless the shader turned its fallback off).
RuntimeShader* ParseShaderAndCreateRuntime(const char* text, size_t length, ShaderDependencyList* dependencies,
                                           int lookupMode, std::unique_ptr<ParserShader>& outTree,
                                           ShaderDiagnostics& diagnostics, int32_t platform, const void* shader);
RuntimeShader* CreateRuntimeShader(const ParserShader& tree, ShaderDependencyList* dependencies, int lookupMode,
                                   ShaderDiagnostics& diagnostics, const void* shader);
// Null when a UsePass resolved to no pass (the whole subshader is dropped).
SubShader* CreateRuntimeSubShader(const ParserSubShader& parsed, ShaderDependencyList* dependencies, int lookupMode,
                                  ShaderDiagnostics& diagnostics, const void* shader);
Pass* CreateRuntimePass(const ParserPass& parsed, ShaderDiagnostics& diagnostics, PropertyList& subShaderProperties,
                        const void* shader);
Pass* CreateRuntimeGrabPass(const ParserGrabPass& parsed);
void ConvertPassState(PassState& state, const ParserState& parsed, PropertyList& subShaderProperties,
                      PropertyUsage& usage);
void NotePropertyUsage(PropertyList& subShaderProperties, PropertyUsage& usage, int32_t property, float byteSize);
// Holds one reference for the caller.
Program* CreateRuntimeProgram(const ParserProgram& parsed, int slot, int32_t programIndex,
                              ShaderDiagnostics& diagnostics, PropertyUsage& usage);
SubProgram* CreateRuntimeSubProgram(const ParserSubProgram& parsed, ShaderDiagnostics& diagnostics,
                                    PropertyUsage& usage);
} // namespace Lumaquill
