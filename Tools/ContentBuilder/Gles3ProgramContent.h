#pragma once
// OpenGL ES 3.0 programs for the shaders the builder writes. Every shader text carries its programs as
// OpenGL ES 2.0 GLSL ("gles " subprograms, "!!GLES" texts); the OpenGL ES 3.0 device runs only "!!GLES3"
// texts. So that one shader serves both devices, each "gles " subprogram gets a "gles3" twin right after it,
// its program text translated to GLSL ES 3.00: "#version 300 es" opens each stage, attributes and varyings
// become ins and outs, gl_FragColor an output of the fragment stage, and the texture look-ups the built-in
// texture functions. An OpenGL ES 2.0 player skips the twins (their platform text names another platform);
// an OpenGL ES 3.0 player skips the originals (their texts are not supported there).

#include <string>

// The "!!GLES" program text translated to a "!!GLES3" text; other texts come back unchanged.
std::string TranslateGlesProgramToGles3(const std::string& programText);
// The shader text with a "gles3" subprogram after each "gles " one.
std::string AddGles3SubPrograms(const std::string& shaderText);
