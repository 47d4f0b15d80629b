#pragma once
// Raising script exceptions from engine code. None of these returns: the raise throws the host exception
// object through the internal call that script code entered, so engine code on that path must hold its
// locks and buffers by RAII. Messages are formatted printf-style into a 5120-byte buffer; longer text is
// cut at 5119 characters.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdarg>

constexpr int kScriptExceptionMessageBufferSize = 5120;

[[noreturn]] void RaiseScriptingException(const char* nameSpace, const char* className, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
[[noreturn]] void RaiseSystemException(const char* className, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
[[noreturn]] void RaiseZorvaException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseIndexOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullReferenceException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullReferenceExceptionNoMessage();
// The missing-receiver error of the natives: NullReferenceException with an empty message ("(null)" when
// that exception cannot be created).
[[noreturn]] void RaiseNullReferenceForScriptingObject(ScriptingObjectPtr object);

// The argument itself when it is non-null; else NullReferenceException "(null)".
template <class T> T* ScriptingNullCheck(T* argument)
{
    if (argument == nullptr)
        RaiseNullReferenceException("(null)");
    return argument;
}
template <class T> T* RaiseNullReferenceIfNull(T* argument)
{
    return ScriptingNullCheck(argument);
}

// The text a raise would carry for this format and these arguments (cut to the buffer); tests use it.
core::string FormatScriptExceptionMessage(const char* format, va_list arguments);
