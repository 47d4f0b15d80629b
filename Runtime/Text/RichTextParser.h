#pragma once
// The rich-text markup parser: finds the tags of a UTF-16 text (<b>, <i>, <color=...>, <size=...>,
// <material=...>, <quad ...>) and turns them into tag records in text order. Invalid nesting drops all markup,
// so the text is laid out verbatim. The parser never reads outside [text, text + length).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Math/Color.h"

#include <cstdint>

enum RichTextTagFlags : uint16_t
{
    kRichTextBold = 0x1,
    kRichTextItalic = 0x2,
    kRichTextColor = 0x4,
    kRichTextSize = 0x8,
    kRichTextMaterial = 0x10,
    kRichTextImage = 0x20,
    kRichTextClosing = 0x8000,
};

struct RichTextTag
{
    int start = 0;  // index of the '<'
    int length = 0; // characters covered, '<' to '>' inclusive
    int unused = 0;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int size = 0;
    int material = 0;
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
    uint16_t flags = 0;
};

class RichTextParser
{
  public:
    // The tag records of the text; empty when the markup is invalid. Size tags are multiplied by scale.
    static core::vector<RichTextTag> Parse(const uint16_t* text, int length, float scale = 1.0f);

    // Internal steps, public for their tests.
    // The tag kind (0..9) at p, or -1. Sets closing and the position where reading continues.
    static int MatchTag(const uint16_t* text, int length, int p, bool& closing, int& readPosition);
    // The value after '=' at q, up to '>' (or also a space in image attributes) or the end; stop is where
    // reading stopped.
    static core::string ReadValue(const uint16_t* text, int length, int q, bool imageAttribute, int& stop);
    static ColorRGBA32 ParseColor(const core::string& value);
    // Reads the attributes of an image tag from p; answers the position of its '>' (or the end of the text).
    static int ParseImageAttributes(const uint16_t* text, int length, int p, RichTextTag& tag);
    // The attribute kind (0..9) whose name followed by '=' starts at p, or -1; nameEnd is the '='.
    static int MatchAttribute(const uint16_t* text, int length, int p, int& nameEnd);
    static bool ValidateNesting(const core::vector<RichTextTag>& tags);
};
