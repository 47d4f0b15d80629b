#pragma once
// A readable print of a parse tree and of a diagnostics list, for the parse-dump tool and for tests. One
// node per line, indented by depth; state values print as numbers, or as "[name]" when they refer to a
// property; packed combiners and masks in hexadecimal.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Graphics/Lumaquill/ParseTree.h"

namespace Lumaquill
{
class ShaderDiagnostics;

core::string DumpParseTree(const ParserShader& shader);
// One line per diagnostic: "error (line 3): Parse error: syntax error".
core::string DumpDiagnostics(const ShaderDiagnostics& diagnostics);

// Pieces of the print, also used on their own by tests.
core::string DumpValue(const ParserValue& value);
core::string DumpVector(const ParserVector& vector);
core::string DumpState(const ParserState& state, int indent);
} // namespace Lumaquill
