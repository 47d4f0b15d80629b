#pragma once
// The text mesh cache: every text that GUIText, TextMesh and the immediate-mode GUI draw each frame is laid
// out once and kept as a CachedTextMesh (a mesh of the glyph quads, the text rectangle and the cursor position
// of every character), looked up again by its text and settings. Entries that nobody asked for or drew during
// the last 5 frames of the time manager are freed by the player loop; a rebuilt font texture (stale uvs) and
// the engine's clean-up empty the cache. Callers keep no entry across frames: they ask again each time.
// Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Utilities/UTF16String.h"
#include "Runtime/Text/TextLayout.h"

#include <cstdint>

class Font;
class Mesh;
struct VertexChannelMap;

// Anchor 9 looks up an entry of any placement; alignment 3 takes the anchor column's alignment.
constexpr int kTextAnchorAny = 9;
constexpr int kTextAlignmentOfAnchor = 3;
// Entries unused for more than this many frames are freed.
constexpr int kTextMeshCacheMaxAge = 5;

class CachedTextMesh
{
  public:
    CachedTextMesh() = default;
    ~CachedTextMesh();
    CachedTextMesh(const CachedTextMesh&) = delete;
    CachedTextMesh& operator=(const CachedTextMesh&) = delete;

    // Where the generated text's origin goes inside the rectangle (by anchor; rounded when pixel-correct).
    Vector2f GetTextOffset(const Rectf& rect) const;
    // The cursor before character index (clamped to the text) placed in the rectangle.
    Vector2f GetCursorPosition(const Rectf& rect, int index) const;
    // The character index nearest the point (the rectangle placed as for GetTextOffset).
    int GetCursorIndexAtPosition(const Rectf& rect, Vector2f point) const;
    // The entry's font, or the built-in font when it is gone.
    Font* GetFont() const;
    // Draws the mesh through the device's dynamic buffer with the pass's channel binding; marks the entry used.
    void Render(const VertexChannelMap& channels);

    // Lays the text out again and rebuilds the mesh.
    void Generate();

    const Rectf& GetTextRect() const { return textRect; }
    // The entry's mesh (null once it was destroyed from outside, as when every object goes at once).
    Mesh* GetMesh() const;
    // Total 16-bit index count over every submesh.
    uint32_t GetIndexCount() const;

    // --- Key -----------------------------------------------------------------------------------------------
    float wrapWidth = 0.0f;
    int anchor = 0;
    int alignment = 0;
    float lineSpacing = 1.0f;
    float tabSize = 4.0f;
    bool richText = false;
    int font = 0; // instance ID
    int fontSize = 0;
    int fontStyle = 0;
    ColorRGBA32 color;
    bool pixelCorrect = false;
    // --- Generated -----------------------------------------------------------------------------------------
    Rectf textRect;
    UTF16String text;
    int meshID = 0; // the owned mesh, by instance ID
    core::vector<Vector2f, kMemFont> positions;
    int lastUsedFrame = 0;

  private:
    void BuildMesh(const TextLayout& layout, const TextVertexArray& vertices);
};

// The entry for the text and settings, generated on a miss. A null font is the built-in "Arial.ttf"; null
// only when that font is missing too.
CachedTextMesh* GetCachedTextMesh(const UTF16String& text, Font* font, int anchor, int alignment, float wrapWidth,
                                  float tabSize, float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color,
                                  int fontSize, int fontStyle);

// The built-in font "Arial.ttf", looked up through the built-in resource manager once and remembered (a failed
// lookup is retried at the next call).
Font* GetBuiltinTextFont();

class TextMeshCache
{
  public:
    // Frees the entries whose last use lies more than maxAgeFrames frames of the time manager back; a negative
    // age frees every entry (the player's clean-up passes).
    static void Cleanup(int maxAgeFrames = kTextMeshCacheMaxAge);
    // Frees every entry: a rebuilt font texture (the font code calls it through its hook, FontHooks.h), the
    // engine's clean-up.
    static void Clear();
    // What Clear's hook runs: frees every entry.
    static void FreeAllEntries();

    static size_t GetEntryCount();
    static const core::vector<CachedTextMesh*, kMemFont>& GetEntries();
};
