#pragma once
// The errors and warnings of the shader language, each with its line. Kept as an ordered set so that a
// message reported twice at the same place (a parse retried, a pass converted per platform) shows once, and
// errors list before warnings.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"

#include <cstdint>

namespace Lumaquill
{
struct ShaderDiagnostic
{
    core::string message;
    int32_t line = -1; // -1 when the message belongs to no line
    uint8_t warning = 0;
    uint8_t keep = 0; // survives ClearNonPersistent

    // Errors first, then by line, then by message; the keep flag takes no part.
    bool operator<(const ShaderDiagnostic& o) const;
};

class ShaderDiagnostics
{
  public:
    using Set = core::set<ShaderDiagnostic, std::less<ShaderDiagnostic>, kMemShader>;

    // Stores a diagnostic unless one with the same warning flag, line and message is stored already.
    void AddError(const core::string& message, int32_t line, bool warning, bool keep);
    void ClearNonPersistent();
    bool HasErrors() const;

    const Set& GetAll() const { return m_Diagnostics; }
    size_t Size() const { return m_Diagnostics.size(); }
    void Clear() { m_Diagnostics.clear(); }

  private:
    Set m_Diagnostics;
};
} // namespace Lumaquill
