#pragma once
// The text operation of script objects (what ToString gives in script code), for the API members that log or
// print an arbitrary object: a string is itself; an engine object's script object its "<name> (<type>)" text
// (through its internal call); an exception "<full type name>: <message>" (the bare type name for an empty
// message) followed by a newline and its stack trace when it has one; a boxed number or bool its invariant
// text ("True", "False", floats with 7 and doubles with 15 significant digits); anything else its full class
// name. Null has no text: callers decide (the host raises its null-reference error).

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Mono/ScriptingTypes.h"

namespace ZorvaEngine
{
core::string ScriptObjectToText(ScriptingObjectPtr object);
// The host's text of the object as a script string; a null object raises NullReferenceException.
ScriptingStringPtr ScriptObjectToString(ScriptingObjectPtr object);
} // namespace ZorvaEngine
