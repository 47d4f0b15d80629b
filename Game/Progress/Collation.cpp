/*
 * Orders and upper-cases text by bytes alone, without any locale, in a single pass over the common
 * length.
 */
#include "Game/Progress/Collation.h"

namespace Tumblecrest
{
namespace
{
unsigned char FoldAsciiLetter(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}
} // namespace

int CompareCultureText(std::string_view a, std::string_view b)
{
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    // Remembers the first case difference without deciding yet, since a later letter or the length
    // outranks it: "A" sorts before "ab" although its capital alone would put it after "a".
    int caseOrder = 0;
    for (size_t i = 0; i < common; ++i)
    {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[i]);
        const unsigned char fa = FoldAsciiLetter(ca);
        const unsigned char fb = FoldAsciiLetter(cb);
        if (fa != fb)
            return fa < fb ? -1 : 1;
        // Same letter in another case: a lower-case letter has the larger byte and sorts first.
        if (caseOrder == 0 && ca != cb)
            caseOrder = ca > cb ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return caseOrder;
}

std::string ToUpperCulture(std::string_view text)
{
    // Working on bytes leaves multi-byte UTF-8 characters intact, as their bytes all lie above the
    // ASCII letters.
    std::string upper(text);
    for (char& c : upper)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}
} // namespace Tumblecrest
