#pragma once
// The name of the shader being loaded, for program warnings: a seam the shader loader fills around its program
// creation until the shader asset exists. (Property names, sheets and their look-ups are the shader system's
// own: Runtime/Graphics/Shaders, built into this library.)
//
//   LoadingShaderNameStandIn    the name of the shader being loaded, for program warnings

// The name of the shader whose programs are being made, printed in program warnings; empty until the shader
// loader sets it around its program creation.
class LoadingShaderNameStandIn
{
  public:
    static const char* Get();
    // Null clears it.
    static void Set(const char* name);
};
