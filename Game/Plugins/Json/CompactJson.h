#pragma once
// CompactJson: the ads plugin's JSON reader and writer, apart from the kit's codecs. It keeps no error state.
// The reader is lenient (commas are optional, an unknown word reads as a missing value, an unclosed string
// ends at the end of the text) and gives the kit's value model: objects as dictionaries in first-insertion
// order (a repeated name keeps its last value), numbers without a decimal point as 64-bit integers, the
// others as doubles. The writer makes compact text: no spaces, printable ASCII as it is ('/' too), every
// other code unit as a lower-case \u escape.
//
// Both directions are bounded: payloads come from native code and the network, and both walk the value
// recursively, so nesting deeper than kMaxDepth decodes to null (and encodes as null) with one log line. A
// \u escape cut short by the end of the text or holding a character that is no hexadecimal digit fails the
// whole decode (null): no partial value comes out. So does a colon inside an array, with a log line of its
// own, however deep the array lies.

#include "Game/Tween/Json/JsonValue.h"

#include <string>
#include <string_view>

class CompactJson
{
  public:
    // Objects and arrays nested deeper than this are refused.
    static constexpr int kMaxDepth = 64;
    // The log lines of the bounds.
    static constexpr const char* kTooDeepToDecode =
        "CompactJson: the text nests deeper than 64 levels; decoded as null";
    static constexpr const char* kTooDeepToEncode =
        "CompactJson: the value nests deeper than 64 levels; written as null";
    static constexpr const char* kColonInArray = "CompactJson: a colon inside an array; the text decoded as null";

    // The first value of the text; what follows it is ignored. Null for malformed text.
    static JsonValue Decode(std::u16string_view text);
    static std::u16string Encode(const JsonValue& value);
};

// The codec's two shortcuts: null text decodes to null.
JsonValue DecodeJsonText(const std::u16string* text);
std::u16string EncodeJsonText(const JsonValue& value);
