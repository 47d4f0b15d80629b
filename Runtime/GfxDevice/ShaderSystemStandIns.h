#pragma once
// Seams through which the device's program and parameter code reaches the shader system (property names,
// property sheets and shader error lists), which is not built yet. Each is a small named stand-in with only
// the operations the device needs; the shader system replaces it when it lands (property names by taking
// over the registry, sheet look-ups by installing its own PropertySheetLookupStandIn, error lists by taking
// over the type).
//
//   FastPropertyNameStandIn     property name text <-> property index, with the built-in kind bits
//   PropertySheetLookupStandIn  float / vector / value-array / texture / buffer look-ups of a sheet
//   ShaderErrorsStandIn         the error list of a shader
//   LoadingShaderNameStandIn    the name of the shader being loaded, for program warnings

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>

class PropertySheet;
struct TexEnvBinding;

// ---- Property names ----------------------------------------------------------------------------------------

// Top two bits of a property index of a built-in name: the kind of built-in value it reads; the rest is its
// index in that table. Ordinary names are 0..0x3FFFFFFF, -1 is "no name".
constexpr uint32_t kShaderPropBuiltinMask = 0xC0000000u;
constexpr uint32_t kShaderPropBuiltinVector = 0x40000000u;
constexpr uint32_t kShaderPropBuiltinMatrix = 0x80000000u;
constexpr uint32_t kShaderPropBuiltinTexEnv = 0xC0000000u;
constexpr int kShaderPropMaxOrdinary = 0x3FFFFFFF;

class FastPropertyNameStandIn
{
  public:
    // The property index of a name: a known name keeps its index, a built-in vector, matrix or texture
    // environment name gets its table index with the kind bits, anything else the next ordinary index.
    // The first call builds the built-in name lists. Null or empty text gives -1.
    static int Init(const char* name);
    // The text of an index (built-in ones from their tables); null when the index names nothing.
    static const char* GetName(int index);
    // Forgets every ordinary name and frees the built-in lists (property-name shutdown).
    static void Cleanup();
    // The property-name system's start-up: builds the built-in name lists when they are not built yet.
    static void StartUp();

    // The shader system installs its own registry here so that programs and property sheets hand out the
    // same indices; null restores the stand-in's own names.
    struct RegistryHooks
    {
        int (*init)(const char* name);
        const char* (*getName)(int index);
        void (*cleanup)();
    };
    static void SetRegistryHooks(const RegistryHooks* hooks);

    static bool IsBuiltin(int index) { return index != -1 && (static_cast<uint32_t>(index) & kShaderPropBuiltinMask); }
    static bool IsOrdinary(int index) { return index >= 0 && index <= kShaderPropMaxOrdinary; }
    static uint32_t BuiltinKind(int index) { return static_cast<uint32_t>(index) & kShaderPropBuiltinMask; }
    static int BuiltinIndex(int index)
    {
        return static_cast<int>(static_cast<uint32_t>(index) & ~kShaderPropBuiltinMask);
    }
};

// ---- Property sheet look-ups -------------------------------------------------------------------------------

// Where a looked-up value came from.
enum PropertySource : int
{
    kPropertySourceSheet = 0,
    kPropertySourceGlobal = 1,
    kPropertySourceBuiltinVector = 2,
    kPropertySourceBuiltinMatrix = 3,
    kPropertySourceDefault = 4,
};

// The sheet side of parameter preparation: the sheet's own value, else the global sheet's, else the
// device's built-in value for built-in names, else a default. The default implementation knows no sheets:
// it answers built-in names from the current device's built-in values (a matrix read as a vector gives its
// first column, a vector read as values its four floats) and zero otherwise.
class PropertySheetLookupStandIn
{
  public:
    virtual ~PropertySheetLookupStandIn() = default;

    virtual float GetFloat(const PropertySheet* sheet, int name, int& outSource);
    virtual Vector4f GetVector(const PropertySheet* sheet, int name, int& outSource);
    // Writes count floats (a matrix or an array of values) into out.
    virtual void GetValues(const PropertySheet* sheet, int name, int count, float* out, int& outSource);
    // Fills the binding of the sheet's texture property; false (binding of texture 0) when it cannot be
    // resolved.
    virtual bool GetTexEnvBinding(const PropertySheet* sheet, int name, int dimension, TexEnvBinding& out);
    virtual int32_t GetBuffer(const PropertySheet* sheet, int name);
};

PropertySheetLookupStandIn& GetPropertySheetLookupStandIn();
// Installs the shader system's (or a test's) look-ups; null restores the default.
void SetPropertySheetLookupStandIn(PropertySheetLookupStandIn* lookup);

// ---- Shader error lists ------------------------------------------------------------------------------------

class ShaderErrorsStandIn
{
  public:
    struct Error
    {
        core::string message;
        int line = 0;
        bool warning = false;
    };

    void AddShaderError(const core::string& message, int line, bool warning)
    {
        m_Errors.push_back({message, line, warning});
    }
    const core::vector<Error, kMemShader>& GetErrors() const { return m_Errors; }
    bool HasErrors() const { return !m_Errors.empty(); }

  private:
    core::vector<Error, kMemShader> m_Errors;
};

// ---- The shader being loaded -------------------------------------------------------------------------------

// The name of the shader whose programs are being made, printed in program warnings; empty until the shader
// loader sets it around its program creation.
class LoadingShaderNameStandIn
{
  public:
    static const char* Get();
    // Null clears it.
    static void Set(const char* name);
};
