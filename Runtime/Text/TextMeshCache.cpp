/*
 * Keeps laid-out texts in one global list, so that asking again for the same text, font and
 * settings returns the finished mesh instead of running the layout. GetCachedTextMesh searches the
 * list and, on a miss, fills a new entry, whose Generate runs the TextLayout and stores the mesh,
 * the text rectangle and the character positions. Render and the cursor queries then work from
 * those stored results. A cache hit and a draw stamp the entry with the frame number, by which
 * Cleanup picks the entries to free. The list owns its entries, so a returned pointer is good only
 * until a cleanup frees it.
 */
#include "Runtime/Text/TextMeshCache.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/BuiltinResourceManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextReferences.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Searched from front to back on each request; an entry leaves it only through Cleanup or
// FreeAllEntries.
core::vector<CachedTextMesh*, kMemFont> g_TextMeshCache;
// Instance ID of the built-in font, 0 while none has been found.
int g_BuiltinTextFont = 0;

// Position, colour and uv0: the text vertex.
constexpr uint32_t kTextChannelMask =
    (1u << kVertexChannelVertex) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);
static_assert(kTextChannelMask == 13, "text vertices are channel mask 13");
constexpr uint32_t kTextMeshHideFlags = 13;
// The largest index a cursor query reaches (the layout's character limit).
constexpr int kCursorIndexLimit = 16383;

int CurrentTextFrame()
{
    // Without a time manager the frame is 0, so entries stamped in that state have age 0 and
    // Cleanup with a limit of 0 or more keeps them.
    const TimeManager* time = GetTimeManagerIfExists();
    return time != nullptr ? time->GetFrameCount() : 0;
}

float SnapIf(bool snap, float v)
{
    // Halves round upwards, for negative values too: 2.5 gives 3 and -2.5 gives -2.
    return snap ? std::floor(v + 0.5f) : v;
}

int AlignmentOfAnchorColumn(int anchor)
{
    // Anchor 9 has no column: it stands for any placement, whose entries are left-aligned when made.
    return anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;
}

bool SameText(const UTF16String& a, const UTF16String& b)
{
    if (a.length != b.length)
        return false;
    // Two empty texts are equal without a look at their pointers, which memcmp may not be given
    // when null.
    return a.length == 0 || std::memcmp(a.text, b.text, static_cast<size_t>(a.length) * sizeof(uint16_t)) == 0;
}

// Position, colour and uv0 interleaved in stream 0 at the offsets of UIVertex.
bool IsTextVertexLayout(const VertexData& data)
{
    // A true result lets Render copy the whole block at once, so each offset and format has to
    // agree with UIVertex: position in bytes 0 to 11, colour in 12 to 15, uv in 16 to 23.
    if (data.GetChannelMask() != kTextChannelMask || data.GetDataPtr() == nullptr)
        return false;
    const ChannelInfo& position = data.GetChannel(kVertexChannelVertex);
    const ChannelInfo& color = data.GetChannel(kVertexChannelColor);
    const ChannelInfo& uv = data.GetChannel(kVertexChannelTexCoord0);
    return data.GetStream(0).stride == sizeof(UIVertex) && position.stream == 0 && position.offset == 0 &&
           position.format == kChannelFormatFloat && position.dimension == 3 && color.stream == 0 &&
           color.offset == 12 && color.format == kChannelFormatColor && color.dimension == 1 && uv.stream == 0 &&
           uv.offset == 16 && uv.format == kChannelFormatFloat && uv.dimension == 2;
}

void DestroyEntry(CachedTextMesh* entry)
{
    delete entry;
}
} // namespace

Font* GetBuiltinTextFont()
{
    if (Font* font = ResolveStoredReference(PPtr<Font>(g_BuiltinTextFont)))
        return font;
    // A failed lookup gives null and stores ID 0, so the next call asks the resource manager
    // again.
    Font* font = dynamic_cast<Font*>(GetBuiltinResourceManager().GetResource(Font::kClassID, "Arial.ttf"));
    g_BuiltinTextFont = font != nullptr ? font->GetInstanceID() : 0;
    return font;
}

CachedTextMesh::~CachedTextMesh()
{
    // The entry owns its mesh but knows it by ID, so a mesh that was destroyed earlier resolves to
    // null and is not destroyed twice.
    if (Mesh* mesh = GetMesh())
        DestroySingleObject(mesh);
}

Mesh* CachedTextMesh::GetMesh() const
{
    Object* object = meshID != 0 ? Object::FindLiveObject(meshID) : nullptr;
    // The class check comes before the cast: an ID that belongs to some other kind of object
    // counts as no mesh.
    return object != nullptr && object->IsDerivedFrom(Mesh::kClassID) ? static_cast<Mesh*>(object) : nullptr;
}

Font* CachedTextMesh::GetFont() const
{
    // An entry whose font has been destroyed goes on with the built-in font, for cursor queries as
    // well as for Generate.
    if (Font* resolved = ResolveStoredReference(PPtr<Font>(font)))
        return resolved;
    return GetBuiltinTextFont();
}

uint32_t CachedTextMesh::GetIndexCount() const
{
    const Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return 0;
    uint32_t total = 0;
    for (uint32_t s = 0; s < mesh->GetSubMeshCount(); ++s)
        total += mesh->GetSubMeshFast(s).indexCount;
    return total;
}

// Finds where the layout's origin goes inside the rectangle. The text height is subtracted for the
// middle and lower rows, but no text width for the columns, because lines are laid out around x =
// 0. With rect (10, 20, 200, 100), text height 40 and anchor 4, x is 10 + 100 = 110 and y is (40 +
// 100 - 40) / 2 = 50; anchor 8 gives (210, 80).
Vector2f CachedTextMesh::GetTextOffset(const Rectf& rect) const
{
    const float th = textRect.height;
    float x = rect.x;
    float y = rect.y;
    switch (anchor % 3)
    {
    case 1:
        // The lower centre anchor writes its centre as (2x + w) / 2: the same number.
        x = anchor == 7 ? (2.0f * rect.x + rect.width) / 2.0f : rect.x + rect.width / 2.0f;
        break;
    case 2:
        x = rect.x + rect.width;
        break;
    default:
        break;
    }
    switch (anchor / 3)
    {
    case 1:
        y = (2.0f * rect.y + rect.height - th) / 2.0f;
        break;
    case 2:
        y = rect.y + rect.height - th;
        break;
    default:
        break;
    }
    // An anchor outside 0 to 8 can still hit a case above, as 10 % 3 is 1, so both values are put
    // back to the rectangle's corner.
    if (anchor < 0 || anchor > 8)
    {
        x = rect.x;
        y = rect.y;
    }
    return Vector2f(SnapIf(pixelCorrect, x), SnapIf(pixelCorrect, y));
}

Vector2f CachedTextMesh::GetCursorPosition(const Rectf& rect, int index) const
{
    if (index < 0)
        index = 0;
    else
    {
        // An index equal to the text length is valid and means the place after the last character.
        index = std::min(index, text.length);
        if (index >= kCursorIndexLimit)
            index = kCursorIndexLimit - 1;
    }
    const Vector2f offset = GetTextOffset(rect);
    if (positions.empty())
        return offset;
    // The layout may have stored fewer positions than the text has characters, so the index is
    // held to the array as well.
    index = std::min(index, static_cast<int>(positions.size()) - 1);
    return Vector2f(offset.x + positions[static_cast<size_t>(index)].x,
                    offset.y + positions[static_cast<size_t>(index)].y);
}

// Binary search over the character positions, which run line by line downwards and from left to
// right within a line. The line is settled first, then the nearest character on it.
int CachedTextMesh::GetCursorIndexAtPosition(const Rectf& rect, Vector2f point) const
{
    const Vector2f offset = GetTextOffset(rect);
    const Vector2f p(point.x - offset.x, point.y - offset.y);
    Font* entryFont = GetFont();
    // With no font the height is 0 and no line can contain the point; the search then ends on the
    // last position that is not below it.
    float lineHeight = entryFont != nullptr ? entryFont->GetLineSpacing(fontSize) : 0.0f;
    lineHeight = SnapIf(pixelCorrect, lineHeight);

    const int count = static_cast<int>(positions.size());
    int lo = 0;
    int hi = count - 1;
    while (lo <= hi)
    {
        const int mid = (lo + hi) / 2;
        const Vector2f& at = positions[static_cast<size_t>(mid)];
        // A line covers y from its top up to, but not including, top + lineHeight. With lineHeight
        // 16 and p.y 20, a line at 0 is passed over (0 <= 4), one at 32 lies too low (32 > 20) and
        // the one at 16 is taken.
        if (at.y <= p.y - lineHeight)
        {
            lo = mid + 1;
            continue;
        }
        if (at.y > p.y)
        {
            hi = mid - 1;
            continue;
        }
        // At the ends of the range the character is its own neighbour, so the midpoint is its own
        // x; a point beyond it ends the loop and the return below answers with this index.
        const int right = mid == hi ? mid : mid + 1;
        const int left = mid == 0 ? mid : mid - 1;
        const Vector2f& r = positions[static_cast<size_t>(right)];
        const Vector2f& l = positions[static_cast<size_t>(left)];
        // A neighbour on another line is replaced by a far-off x, so a point past either end of a
        // line stays with that line's first or last character. For neighbours at x 10, 20 and 30,
        // the middle one answers for 15 to 25.
        const float rightX = r.y == at.y ? r.x : 10000.0f;
        const float leftX = l.y == at.y ? l.x : -10000.0f;
        const float rightMid = (at.x + rightX) / 2.0f;
        const float leftMid = (at.x + leftX) / 2.0f;
        if (p.x > rightMid)
            lo = mid + 1;
        else if (p.x < leftMid)
            hi = mid - 1;
        else
            return mid;
    }
    // When the ranges cross, hi is the last position before the point. It is -1 for a point above
    // the first line or an empty array, which becomes 0.
    return std::max(hi, 0);
}

void CachedTextMesh::Render(const VertexChannelMap& channels)
{
    // Stamped before any early return, so an entry that is asked to draw counts as used even when
    // nothing is drawn.
    lastUsedFrame = CurrentTextFrame();
    const Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return;
    const uint32_t vertexCount = mesh->GetVertexCount();
    const uint32_t indexCount = GetIndexCount();
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    if (!vbo.GetChunk(kTextChannelMask, vertexCount, indexCount, kPrimitiveTriangles, &vertexMemory, &indexMemory))
        return;

    const VertexData& data = mesh->GetVertexData();
    auto* out = static_cast<UIVertex*>(vertexMemory);
    if (IsTextVertexLayout(data))
    {
        // The mesh holds the vertices as the chunk wants them: one copy.
        std::memcpy(out, data.GetDataPtr() + data.GetStream(0).offset, static_cast<size_t>(vertexCount) * 24);
    }
    else
    {
        // Any other layout is gathered channel by channel, and a channel the mesh lacks is filled
        // with default values.
        const StrideIterator<const Vector3f> position = data.GetChannelIterator<Vector3f>(kVertexChannelVertex);
        const StrideIterator<const ColorRGBA32> color = data.GetChannelIterator<ColorRGBA32>(kVertexChannelColor);
        const StrideIterator<const Vector2f> uv = data.GetChannelIterator<Vector2f>(kVertexChannelTexCoord0);
        for (uint32_t i = 0; i < vertexCount; ++i)
        {
            out[i].position = position.IsNull() ? Vector3f() : position[i];
            out[i].color = color.IsNull() ? ColorRGBA32() : color[i];
            out[i].uv = uv.IsNull() ? Vector2f() : uv[i];
        }
    }
    auto* outIndices = static_cast<uint16_t*>(indexMemory);
    // The index lists of all materials are packed one after another and drawn as one chunk. They
    // need no rebasing, since the sub-meshes share one vertex block.
    for (uint32_t s = 0; s < mesh->GetSubMeshCount(); ++s)
    {
        const uint32_t n = mesh->GetSubMeshFast(s).indexCount;
        const uint16_t* start = mesh->GetSubMeshIndexStart(s);
        if (start == nullptr || n == 0)
            continue;
        std::memcpy(outIndices, start, n * sizeof(uint16_t));
        outIndices += n;
    }
    vbo.ReleaseChunk(vertexCount, indexCount);
    vbo.DrawChunk(channels);
}

void CachedTextMesh::Generate()
{
    Font* resolved = GetFont();
    // Without a font the entry stays without a mesh, which Render and ApplyToMesh both check for.
    if (resolved == nullptr)
        return;
    // The layout writes into this array by reference, so it is declared first and outlives the
    // layout.
    TextVertexArray vertices;
    // Truncated to an int; a stored value outside the int range (or not a number) must not make that undefined.
    const int tabWidth = std::isnan(tabSize) ? 0 : static_cast<int>(std::clamp(tabSize, -1.0e9f, 1.0e9f));
    TextLayout layout(text, *resolved, color, fontSize, Vector2f(wrapWidth, std::numeric_limits<float>::max()),
                      richText, fontStyle, lineSpacing, alignment, tabWidth, pixelCorrect, 1.0f, vertices);
    // There is no height limit: the run goes on whatever Prepare says.
    layout.Prepare();
    layout.Run();
    // Has to be set before BuildMesh, which takes the mesh bounds from it.
    textRect = layout.GetTextRect();
    BuildMesh(layout, vertices);
}

void CachedTextMesh::BuildMesh(const TextLayout& layout, const TextVertexArray& vertices)
{
    Mesh* mesh = GetMesh();
    if (mesh != nullptr)
    {
        // Reusing the mesh keeps its instance ID.
        mesh->Clear(true);
    }
    else
    {
        mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemFont, kCreateObjectDefault));
        mesh->Reset();
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        mesh->SetHideFlags(kTextMeshHideFlags);
        meshID = mesh->GetInstanceID();
    }

    // One quad per character plus one for the virtual line break at the end: 3 characters make 16
    // vertices. At the limit of 16382 characters that is 65532, which 16-bit indices still reach.
    const uint32_t vertexCount = static_cast<uint32_t>(layout.GetCharacterCount()) * 4 + 4;
    mesh->ResizeVertices(vertexCount, kTextChannelMask);
    VertexData& data = mesh->GetVertexDataForWriting();
    StrideIterator<Vector3f> position = data.GetChannelIterator<Vector3f>(kVertexChannelVertex);
    StrideIterator<ColorRGBA32> color = data.GetChannelIterator<ColorRGBA32>(kVertexChannelColor);
    StrideIterator<Vector2f> uv = data.GetChannelIterator<Vector2f>(kVertexChannelTexCoord0);
    const uint32_t available = std::min<uint32_t>(vertexCount, static_cast<uint32_t>(vertices.size()));
    for (uint32_t i = 0; i < vertexCount && !position.IsNull(); ++i)
    {
        // Vertices the layout did not supply are written as defaults, so no part of the resized
        // mesh is left unset.
        const UIVertex v = i < available ? vertices[i] : UIVertex();
        position[i] = v.position;
        if (!color.IsNull())
            color[i] = v.color;
        if (!uv.IsNull())
            uv[i] = v.uv;
    }

    // A text without materials still gets one sub-mesh, with no indices.
    const int materials = std::max(layout.GetMaterialCount(), 1);
    mesh->SetSubMeshCount(static_cast<uint32_t>(materials));
    for (int m = 0; m < materials; ++m)
    {
        const TextIndexList& indices = layout.GetIndices(m);
        // An empty list is skipped but keeps its sub-mesh, so the sub-mesh number stays equal to
        // the material number.
        if (!indices.empty())
            mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(m),
                             kMeshTopologyTriangles, kMeshIndices16Bit);
    }

    // The box starts as the point at the origin, so the bounds include the origin even when the
    // text lies away from it: a rectangle from x 5 to 25 gives bounds from 0 to 25.
    MinMaxAABB box(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    box.Encapsulate(Vector3f(textRect.x, textRect.y, 0.0f));
    box.Encapsulate(Vector3f(textRect.x + textRect.width, textRect.y + textRect.height, 0.0f));
    mesh->SetBounds(AABB(box));
    mesh->SetChannelsDirty(mesh->GetAvailableChannels(), true);

    // Copied because the layout is gone when Generate returns, while cursor queries need the
    // positions later.
    positions.assign(layout.GetPositions().begin(), layout.GetPositions().end());
}

// Returns the entry that matches the request, made on a miss. The cache keeps ownership, and null
// comes back only when not even the built-in font is found.
CachedTextMesh* GetCachedTextMesh(const UTF16String& text, Font* font, int anchor, int alignment, float wrapWidth,
                                  float tabSize, float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color,
                                  int fontSize, int fontStyle)
{
    if (font == nullptr)
        font = GetBuiltinTextFont();
    if (font == nullptr)
        return nullptr;

    bool overridden = false;
    if (!font->IsDynamic())
    {
        // Size and style are zeroed before the search, so requests that differ only in these share
        // one entry for such a font.
        overridden = fontSize != 0 || fontStyle != 0;
        fontSize = 0;
        fontStyle = 0;
    }
    // Resolved before the search, so that entries hold a real alignment and match requests that
    // name the same one outright.
    if (alignment == kTextAlignmentOfAnchor)
        alignment = AlignmentOfAnchorColumn(anchor);

    const int fontID = font->GetInstanceID();
    for (CachedTextMesh* entry : g_TextMeshCache)
    {
        // Floats are compared exactly: a wrap width of 100 and one of 100.5 make two entries.
        if (entry->font != fontID || entry->wrapWidth != wrapWidth || entry->tabSize != tabSize ||
            entry->lineSpacing != lineSpacing || entry->fontSize != fontSize || entry->fontStyle != fontStyle ||
            entry->richText != richText || entry->pixelCorrect != pixelCorrect || entry->color != color)
            continue;
        // A request for any anchor accepts an entry of whatever anchor and alignment; a named
        // anchor needs both to match.
        if (anchor != kTextAnchorAny && (entry->anchor != anchor || entry->alignment != alignment))
            continue;
        // The text comes last, as it is the costliest comparison.
        if (!SameText(entry->text, text))
            continue;
        entry->lastUsedFrame = CurrentTextFrame();
        return entry;
    }

    // Reached only on a miss, so a text drawn from the cache each frame does not repeat the
    // warning.
    if (overridden)
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    CachedTextMesh* entry = new CachedTextMesh();
    entry->wrapWidth = wrapWidth;
    entry->anchor = anchor == kTextAnchorAny ? 0 : anchor;
    entry->alignment = alignment;
    entry->lineSpacing = lineSpacing;
    entry->tabSize = tabSize;
    entry->richText = richText;
    entry->font = fontID;
    entry->fontSize = fontSize;
    entry->fontStyle = fontStyle;
    entry->color = color;
    entry->pixelCorrect = pixelCorrect;
    entry->text = text;
    // Generate reads its input from the entry's fields, so they all have to be filled in before
    // this call.
    entry->Generate();
    g_TextMeshCache.push_back(entry);
    return entry;
}

// Frees entries whose last stamp is more than maxAgeFrames old; a negative limit frees them all.
// At frame 100 with a limit of 10, an entry stamped 90 stays and one stamped 89 goes.
void TextMeshCache::Cleanup(int maxAgeFrames)
{
    if (g_TextMeshCache.empty())
        return;
    if (maxAgeFrames < 0)
    {
        FreeAllEntries();
        return;
    }
    const int frame = CurrentTextFrame();
    // Runs from the back, so that erasing an entry does not shift those still to be visited.
    for (size_t i = g_TextMeshCache.size(); i-- > 0;)
    {
        CachedTextMesh* entry = g_TextMeshCache[i];
        if (frame - entry->lastUsedFrame > maxAgeFrames)
        {
            // Taken off the list before it is deleted, so the list holds no dangling pointer while
            // the mesh is destroyed.
            g_TextMeshCache.erase(g_TextMeshCache.begin() + static_cast<std::ptrdiff_t>(i));
            DestroyEntry(entry);
        }
    }
}

void TextMeshCache::FreeAllEntries()
{
    // Taken out first: destroying a mesh must not find the list half emptied.
    core::vector<CachedTextMesh*, kMemFont> entries;
    entries.swap(g_TextMeshCache);
    for (CachedTextMesh* entry : entries)
        DestroyEntry(entry);
}

size_t TextMeshCache::GetEntryCount()
{
    return g_TextMeshCache.size();
}

const core::vector<CachedTextMesh*, kMemFont>& TextMeshCache::GetEntries()
{
    // This is the live list, not a copy: a cache miss or a cleanup during iteration invalidates
    // the caller's iterators.
    return g_TextMeshCache;
}
