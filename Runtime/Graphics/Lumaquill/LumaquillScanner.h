#pragma once
// The Lumaquill scanner: turns one shader text held in memory into tokens for the parser. Longest match with
// the first listed rule winning ties; keywords ignore letter case and are only recognised in the scanner
// state that gives them meaning (blend factors after Blend, fog modes inside Fog, channels after Bind...).
// All state is process-wide: one text is scanned at a time, on one thread.

#include "Runtime/Graphics/Lumaquill/LumaquillTokens.h"

#include <cstddef>
#include <cstdint>

namespace Lumaquill
{
class ShaderDiagnostics;

enum class ScannerState : int32_t
{
    kNormal = 0,
    kTextureBlock,
    kFogBlock,
    kColorMaterial,
    kStencilBlock,
    kTexGen,
    kChannel,
    kComparison,
    kColorMask,
};

// The shared value slot of the last token: an integer for value-carrying keywords, a float for numbers, a
// NUL-terminated text for identifiers, strings and bracketed names (valid until the next BeginText/EndText).
union LumaquillTokenValue
{
    int32_t integer;
    float number;
    const char* text;
};

class LumaquillScanner
{
  public:
    using ErrorReporter = void (*)(const char* message);
    using FatalHandler = void (*)(const char* message);

    // Copies the bytes, sets the line counter to 1 and the state to normal.
    static void BeginText(const char* text, size_t length);
    // The next token kind (the value goes to Value()); 0 at the end of the text and after a fatal text error.
    static int32_t NextToken();
    // The next raw byte of the text, advancing past it, or -1 at the end.
    static int ReadChar();
    static void EndText();

    static LumaquillTokenValue& Value();
    static int32_t GetLine();
    static ScannerState GetState();

    // Where "#warning"/"#error" messages and, through the default reporter, text errors are stored.
    static void SetDiagnostics(ShaderDiagnostics* diagnostics);
    static ShaderDiagnostics* GetDiagnostics();
    // The parser installs its own reporter; the default adds "Parse error: <message>" as an error at the
    // current line to the diagnostics. Passing null restores the default.
    static void SetErrorReporter(ErrorReporter reporter);
    static void ReportError(const char* message);

    // Internal failures (exhausted memory) are fatal: by default the message and a line end go to standard
    // error and the process exits with status 2. Tests and the fuzzer install a handler that returns; the
    // scanner then ends the input. Passing null restores the default.
    static void SetFatalHandler(FatalHandler handler);
    static void Fatal(const char* message);
};
} // namespace Lumaquill
