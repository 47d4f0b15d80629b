#pragma once
// The one way from shader text to parse tree: sets up the globals that scanner and parser share, builds the
// base render state every block inherits (the language defaults), runs scanner and parser, tears everything
// down and hands the finished tree to the caller. Also decides which compiled SubPrograms belong to the
// running platform. Process-wide state, no lock: calls must not overlap.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Graphics/Lumaquill/ParseTree.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Lumaquill
{
class ShaderDiagnostics;

// The platform index of the running renderer. Each named index has a text that a SubProgram's platform text
// must contain for the subprogram to take part; the others (4, 5, 7, 11, above 14) skip nothing. The OpenGL
// ES 2.0 device reports 8, the OpenGL ES 3.0 device 11.
enum SubProgramPlatform : int32_t
{
    kShaderPlatformOpenGL = 0,
    kShaderPlatformD3D9 = 1,
    kShaderPlatformD3D11 = 2,
    kShaderPlatformPS3 = 3,
    kShaderPlatformXbox360 = 6,
    kShaderPlatformGLES20 = 8,
    kShaderPlatformFlash = 9,
    kShaderPlatformGLESDesktop = 10,
    kShaderPlatformGLES30 = 11,
    kShaderPlatformPSP2 = 12,
    kShaderPlatformPS4 = 13,
    kShaderPlatformXboxOne = 14,
};

// Parses one shader text (UTF-8, an optional byte-order mark is skipped). Diagnostics are appended to the
// given list, which is not cleared here. Returns the tree, or null after a syntax error or an exhausted
// parser stack (the reason is in the diagnostics). Errors that do not stop the parser ("Shader program had
// errors", invalid channel bindings) still return the tree: the caller decides from the diagnostics.
std::unique_ptr<ParserShader> ParseLumaquillText(const char* text, size_t length, int32_t platform,
                                                 ShaderDiagnostics* diagnostics);

// True when a SubProgram with that platform text is to be skipped on the platform: the platform has a name
// and the text does not contain it. A null text, or a platform without a name, skips nothing.
bool IsSubProgramForOtherPlatform(int32_t platform, const char* platformText);

// Fills a constructed state with the language defaults: depth test LEqual with writes on, no alpha test,
// back faces culled, blending One Zero, all colour channels written, black constants with alpha 1, stencil
// Always/Keep with full masks, and fog bound to the scene's four fog properties.
void InitParserStateDefaults(ParserState& state);

// The name of the shader most recently parsed; the shader asset reads it after the call.
const core::string& GetLastParsedShaderName();
} // namespace Lumaquill
