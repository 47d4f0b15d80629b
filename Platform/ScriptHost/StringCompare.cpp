/*
 * Compares and lower-cases UTF-16 text through ICU, with a null-aware ManagedString layer over
 * functions that take plain strings. Culture comparisons, the prefix test included, end in one
 * shared collator that is opened on first use and kept from then on. If it could not be opened,
 * they fall back to plain code unit order. Case-insensitive equality does not use the collator and
 * looks at single code units.
 */
#include "Platform/ScriptHost/StringCompare.h"

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostValues.h"

#include <memory>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/usearch.h>
#include <unicode/ustring.h>

namespace scripthost
{
namespace
{
// The collator is a C handle, so unique_ptr must release it with ucol_close instead of delete.
struct CollatorCloser
{
    void operator()(UCollator* c) const { ucol_close(c); }
};

UCollator* RootCollator()
{
    // The initializer runs once even if several threads make the first call together. A failed
    // open is stored as null and is not tried again.
    static std::unique_ptr<UCollator, CollatorCloser> collator = []
    {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open("", &status);
        return std::unique_ptr<UCollator, CollatorCloser>(U_SUCCESS(status) ? c : nullptr);
    }();
    return collator.get();
}

const UChar* Chars(const std::u16string& s)
{
    return reinterpret_cast<const UChar*>(s.data());
}
} // namespace

int32_t CompareCulture(const std::u16string& a, const std::u16string& b)
{
    UCollator* c = RootCollator();
    // compare may return any negative or positive number, so the result is folded to the same -1,
    // 0 and 1 as below.
    if (c == nullptr)
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    switch (ucol_strcoll(c, Chars(a), static_cast<int32_t>(a.size()), Chars(b), static_cast<int32_t>(b.size())))
    {
    case UCOL_LESS:
        return -1;
    case UCOL_GREATER:
        return 1;
    default:
        return 0;
    }
}

int32_t CompareCulture(const ManagedString* a, const ManagedString* b)
{
    // Two nulls are equal, null against text gives -1 and text against null gives 1, so text is
    // read only when both exist.
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : (a == nullptr ? -1 : 1);
    return CompareCulture(a->text, b->text);
}

bool StartsWithCulture(const ManagedString* text, const ManagedString* prefix)
{
    if (text == nullptr || prefix == nullptr)
        return false;
    if (prefix->text.empty())
        return true;
    // The shortest leading part of the text that collates equal to the prefix (collation elements may span
    // several code units, so every length is tried).
    for (size_t n = 0; n <= text->text.size(); ++n)
        if (CompareCulture(text->text.substr(0, n), prefix->text) == 0)
            return true;
    return false;
}

// Lower-casing can change the length, so the first call gets a buffer of the source's size and
// reports the size it needs. If a one-unit text needs two units, that call overflows with length 2
// and the second call fits.
std::u16string ToLowerCulture(const std::u16string& text)
{
    if (text.empty())
        return text;
    std::u16string out(text.size(), u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_strToLower(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), Chars(text),
                                  static_cast<int32_t>(text.size()), "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR)
    {
        out.assign(static_cast<size_t>(length), u'\0');
        // ICU functions return at once when status already holds a failure, so it must be cleared
        // before the second call.
        status = U_ZERO_ERROR;
        length = u_strToLower(reinterpret_cast<UChar*>(out.data()), length, Chars(text),
                              static_cast<int32_t>(text.size()), "", &status);
    }
    // A result that exactly fills the buffer leaves only a warning about the missing terminator,
    // which is no failure. On a real failure the caller gets its input back unchanged.
    if (U_FAILURE(status))
        return text;
    out.resize(static_cast<size_t>(length));
    return out;
}

ManagedString* ToLowerCulture(const ManagedString* text)
{
    if (text == nullptr)
        return nullptr;
    ManagedString* out = NewStringFromUtf8("");
    out->text = ToLowerCulture(text->text);
    return out;
}

int32_t ManagedString::Compare(ManagedString* a, ManagedString* b)
{
    return CompareCulture(a, b);
}

bool ManagedString::StartsWith(ManagedString* prefix)
{
    // This check must come first, because StartsWithCulture answers false for a null prefix
    // instead of raising.
    if (prefix == nullptr)
        RaiseNew<ArgumentNullException>("Value cannot be null.\nParameter name: value");
    return StartsWithCulture(this, prefix);
}

ManagedString* ManagedString::ToLower()
{
    return ToLowerCulture(this);
}

bool EqualsOrdinalIgnoreCase(const ManagedString* a, const ManagedString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    // Simple case mapping never expands a character, so texts of different length cannot match
    // ("ß" is not "SS") and one index serves both.
    if (a->text.size() != b->text.size())
        return false;
    for (size_t i = 0; i < a->text.size(); ++i)
        if (u_toupper(a->text[i]) != u_toupper(b->text[i]))
            return false;
    return true;
}
} // namespace scripthost
