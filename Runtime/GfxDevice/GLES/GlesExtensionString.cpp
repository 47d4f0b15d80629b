/*
 * Answers whether a GL extension is present by a whole-word search in a copy of the driver's
 * extension string. The copy is fetched on the first request and shared by later ones until it is
 * reset. That first request therefore needs a current GL context.
 */
#include "Runtime/GfxDevice/GLES/GlesExtensionString.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Containers/CoreString.h"

#include <cstring>

namespace
{
struct KeptExtensionString
{
    // Separate from isNull so that a null answer is remembered too and glGetString is not asked
    // again.
    bool fetched = false;
    bool isNull = true;
    core::string text;
};

KeptExtensionString& Kept()
{
    static KeptExtensionString s_Kept;
    return s_Kept;
}
} // namespace

bool ExtensionStringHas(const char* extensions, const char* name)
{
    if (extensions == nullptr || name == nullptr || name[0] == '\0' || std::strchr(name, ' ') != nullptr)
        return false;
    const size_t length = std::strlen(name);
    // A hit inside a longer name does not end the search: for "GL_A" in "GL_AB GL_A" the hit at 0
    // fails on the 'B' after it, and the one at 6 succeeds.
    for (const char* at = std::strstr(extensions, name); at != nullptr; at = std::strstr(at + 1, name))
    {
        const bool startsWord = at == extensions || at[-1] == ' ';
        const bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

const char* GetGLExtensionString()
{
    KeptExtensionString& kept = Kept();
    if (!kept.fetched)
    {
        kept.fetched = true;
        const GLDispatchTable& gl = GetGL();
        const GLubyte* text = gl.glGetString != nullptr ? gl.glGetString(GL_EXTENSIONS) : nullptr;
        kept.isNull = text == nullptr;
        kept.text = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    return kept.isNull ? nullptr : kept.text.c_str();
}

bool QueryGLExtension(const char* name)
{
    return ExtensionStringHas(GetGLExtensionString(), name);
}

void ResetGLExtensionString()
{
    Kept() = KeptExtensionString{};
}
