#pragma once
// Presence of an extension in the GL extension string. The string is fetched once with
// glGetString(GL_EXTENSIONS) and kept; ResetGLExtensionString forgets it when the GL itself changes (a new
// context from another driver, a test switching between a recorded GL and a real one).

// Whole-word presence: the name occurs preceded by the start of the string or a blank and followed by a
// blank or the end. An empty name, or one that contains a blank, is never present.
bool QueryGLExtension(const char* name);
// The same rule over a given extension text.
bool ExtensionStringHas(const char* extensions, const char* name);
// The kept extension string (null when glGetString gave null).
const char* GetGLExtensionString();
void ResetGLExtensionString();
