/*
 * Maps source texts to numbers and keeps a table from shader input target to mesh source, with two
 * bit masks that summarise it. Bind and Merge set a slot and its target bit together, so code that
 * writes a slot directly must update the mask too.
 */
#include "Runtime/Graphics/Lumaquill/ParserBindChannels.h"

#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"

namespace Lumaquill
{
int32_t BindSourceFromText(const char* text)
{
    static const char* const kSources[] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT"};
    if (!text)
        return -1;
    for (int32_t s = 0; s < 6; ++s)
    {
        const char* a = text;
        const char* b = kSources[s];
        while (*a && *b)
        {
            const char up = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - 'a' + 'A') : *a;
            if (up != *b)
                break;
            ++a;
            ++b;
        }
        // Both texts must end together. "texcoord1" uses up entry 3 with a '1' left over, so it
        // goes on and matches entry 4.
        if (*a == 0 && *b == 0)
            return s;
    }
    return -1;
}

void ParserBindChannels::Reset()
{
    for (int32_t& s : sources)
        s = -1;
    targetMask = 0;
    sourceMask = 0;
}

bool ParserBindChannels::IsValidBinding(int32_t source, int32_t target, ShaderDiagnostics* diagnostics)
{
    // Target 0 and the attribute targets 13 to 28 accept any source, even -1; the switch can only
    // widen this. Source 1 may go to target 3, but not to target 2.
    bool valid = target == 0 || (target >= 13 && target <= 28);
    switch (source)
    {
    case 0:
        valid = valid || target == 1;
        break;
    case 1:
        valid = valid || target == 3;
        break;
    case 2:
        valid = valid || target == 2;
        break;
    case 3:
    case 4:
    case 5:
        valid = valid || (target >= 4 && target <= 12);
        break;
    default:
        break;
    }
    if (!valid && diagnostics)
        diagnostics->AddError(FormatString("Invalid channel binding (%d to %d)", source, target), 0, false, false);
    return valid;
}

void ParserBindChannels::Bind(int32_t source, int32_t target, bool check, ShaderDiagnostics* diagnostics)
{
    if (check && !IsValidBinding(source, target, diagnostics))
        return;
    // A target outside the table cannot come from the scanner; it is ignored rather than written past the slots.
    if (target > 0 && target < kBindTargetCount)
    {
        sources[target] = source;
        targetMask |= 1u << target;
    }
    // Done for target 0 too, which has no slot of its own. The range test keeps -1 out of the
    // shift.
    if (source >= 0 && source <= 31)
        sourceMask |= 1u << source;
}

// Where both records bind a target, other wins. The masks are extended from the slots and not from
// other's masks, so a source that other bound just to target 0 is not carried over.
void ParserBindChannels::Merge(const ParserBindChannels& other)
{
    for (int t = 0; t < kBindTargetCount; ++t)
    {
        const int32_t s = other.sources[t];
        if (s == -1)
            continue;
        if (t >= 1)
        {
            sources[t] = s;
            targetMask |= 1u << t;
        }
        if (s >= 0 && s <= 31)
            sourceMask |= 1u << s;
    }
}
} // namespace Lumaquill
