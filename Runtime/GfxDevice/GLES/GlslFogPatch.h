#pragma once
// Fog variants of GLSL programs: shader authors write no fog, so the program object inserts fog code into its
// vertex and fragment texts for each fog mode (1 linear, 2 exponential, 3 exponential squared) on first use.
// The vertex stage computes a fog factor from the clip-space depth and the fragment stage blends the final
// colour with the fog colour. Two forms: per-vertex (factor and premultiplied fog colour as two vec4
// varyings) and compact (one float varying) for GPUs with too few varying vectors left.

#include "Runtime/Core/Containers/CoreString.h"

#include <cstddef>

// Whether two more varying vectors fit: maxVaryingVectors >= 2 + occurrences of "varying " in the text.
// True selects the per-vertex form.
bool FogVaryingsFit(const core::string& vertexText);

// Inserts the fog code of the mode into both texts. False when a text lacks what the patch hooks onto (the
// texts are then partly edited and must be discarded).
bool PatchFogIntoShader(core::string& vertexText, core::string& fragmentText, int fogMode, bool perVertexForm);

// Position after the leading white space and whole lines that begin with "#", from start.
size_t SkipPreprocessorHeader(const core::string& text, size_t start);
// The number after a leading "#version" directive, else 0.
int GetGlslVersion(const core::string& text);
// Moves position past the next ";" and the line ends after it; true when text still follows.
bool FindStatementEnd(const core::string& text, size_t& position);
// Replaces every occurrence of needle from start on (continuing after each replacement).
void ReplaceAll(core::string& text, const char* needle, const char* replacement, size_t start);

// Yes-or-no preferences in the standard user defaults, stored as the strings "yes" and "no": GetPrefBool
// answers the default for an absent key or any other text (case counts: "YES" is not "yes").
bool GetPrefBool(const char* key, bool defaultValue);
void SetPrefBool(const char* key, bool value);
