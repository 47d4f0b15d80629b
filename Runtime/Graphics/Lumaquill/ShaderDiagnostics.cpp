/*
 * Fills, prunes and queries the ordered set of diagnostics; operator< decides both the order and
 * what counts as a duplicate.
 */
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"

namespace Lumaquill
{
bool ShaderDiagnostic::operator<(const ShaderDiagnostic& o) const
{
    if (warning != o.warning)
        return warning < o.warning;
    if (line != o.line)
        return line < o.line;
    return message < o.message;
}

void ShaderDiagnostics::AddError(const core::string& message, int32_t line, bool warning, bool keep)
{
    ShaderDiagnostic d;
    d.message = message;
    d.line = line;
    d.warning = warning ? 1 : 0;
    d.keep = keep ? 1 : 0;
    // On a duplicate, insert leaves the stored entry and its keep flag as they are, so repeating a
    // message with keep set does not make it persistent.
    m_Diagnostics.insert(d);
}

void ShaderDiagnostics::ClearNonPersistent()
{
    for (auto it = m_Diagnostics.begin(); it != m_Diagnostics.end();)
    {
        if (!it->keep)
            it = m_Diagnostics.erase(it);
        else
            ++it;
    }
}

bool ShaderDiagnostics::HasErrors() const
{
    for (const ShaderDiagnostic& d : m_Diagnostics)
        if (!d.warning)
            return true;
    return false;
}
} // namespace Lumaquill
