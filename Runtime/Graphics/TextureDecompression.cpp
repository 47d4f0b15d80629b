/*
 * Decodes ETC2 and PVRTC textures on the CPU into tightly packed 8-bit RGBA rows.
 * DecompressNativeTextureFormat picks the decoder by format. ETC2 blocks stand alone: each is read
 * as a big-endian 64-bit word, decoded into a 4 x 4 BlockPixels and copied out, clipped to the
 * destination. PVRTC pixels depend on several blocks, so PvrtcDecoder works pixel by pixel,
 * blending two colours interpolated from four neighbouring blocks by a weight from the pixel's own
 * block.
 */
#include "Runtime/Graphics/TextureDecompression.h"

#include <algorithm>
#include <cstring>

// Index:
//   ETC2 colour blocks (individual, differential, T, H, planar; punch-through alpha)
//   EAC alpha blocks
//   PVRTC 2 and 4 bits per pixel

namespace
{
// ---------------------------------------------------------------------------------------------------------
// ETC2

// Intensity modifiers of the individual and differential modes, by table codeword; a pixel index
// (msb, lsb) selects column msb * 2 + lsb.
constexpr int kEtcModifiers[8][4] = {
    {2, 8, -2, -8},     {5, 17, -5, -17},   {9, 29, -9, -29},     {13, 42, -13, -42},
    {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183},
};

// Distances of the T and H modes.
constexpr int kEtcDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};

// Rows are selected by bits 51 to 48 of the alpha block, columns by a pixel's 3-bit index; the
// entry is multiplied by the block's multiplier before it is added to the base.
constexpr int kEacModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8},
};

inline uint8_t Clamp255(int v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}
// The Extend functions widen a channel to 8 bits by repeating its top bits below, so zero stays 0
// and the largest value becomes exactly 255. Here 10 becomes 170.
inline int Extend4(int v)
{
    return (v << 4) | v;
}
// 16 becomes 128 + 4 = 132, and 31 becomes 255.
inline int Extend5(int v)
{
    return (v << 3) | (v >> 2);
}
inline int Extend6(int v)
{
    return (v << 2) | (v >> 4);
}
inline int Extend7(int v)
{
    return (v << 1) | (v >> 6);
}
// Both ends are inclusive, with bit 0 the lowest: Bits(v, 63, 60) is the top four bits. The field
// must fit an int.
inline int Bits(uint64_t v, int high, int low)
{
    return static_cast<int>((v >> low) & ((1ull << (high - low + 1)) - 1));
}

// Puts the first byte in bits 63 to 56, which the bit positions used by the ETC2 and EAC decoders
// rely on.
uint64_t ReadBigEndian64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

struct Rgb
{
    int r, g, b;
};

// Pixels of one decoded block, indexed by x * 4 + y (the formats' column-first order).
struct BlockPixels
{
    uint8_t rgba[16][4];
};

// The two halves of an index lie 16 bits apart: pixel 5 takes its high bit from bit 21 and its low
// bit from bit 5.
inline int PixelIndex(uint64_t bits, int i)
{
    return static_cast<int>(((bits >> (16 + i)) & 1) << 1 | ((bits >> i) & 1));
}

// Colours may arrive out of range after a modifier or distance is added and are clamped here.
// Alpha is not clamped; callers pass 0 or 255.
void StorePixel(BlockPixels& out, int i, int r, int g, int b, int a)
{
    out.rgba[i][0] = Clamp255(r);
    out.rgba[i][1] = Clamp255(g);
    out.rgba[i][2] = Clamp255(b);
    out.rgba[i][3] = static_cast<uint8_t>(a);
}

// Four paint colours selected directly by the pixel index (T and H modes).
void DecodePaintColours(uint64_t bits, const Rgb paint[4], bool punchThrough, BlockPixels& out)
{
    for (int i = 0; i < 16; ++i)
    {
        int index = PixelIndex(bits, i);
        if (punchThrough && index == 2)
            StorePixel(out, i, 0, 0, 0, 0);
        else
            StorePixel(out, i, paint[index].r, paint[index].g, paint[index].b, 255);
    }
}

// Entered when the red sum overflows, so the first colour's red is split around bit 58; that bit
// and bits 63 to 61 are skipped here because they serve to force the overflow.
void DecodeTMode(uint64_t bits, bool punchThrough, BlockPixels& out)
{
    Rgb c1 = {Extend4((Bits(bits, 60, 59) << 2) | Bits(bits, 57, 56)), Extend4(Bits(bits, 55, 52)),
              Extend4(Bits(bits, 51, 48))};
    Rgb c2 = {Extend4(Bits(bits, 47, 44)), Extend4(Bits(bits, 43, 40)), Extend4(Bits(bits, 39, 36))};
    // Bit 33 is left out, being the differential or punch-through flag: bits 35 and 34 holding 2
    // with bit 32 set give index 5, a distance of 32.
    int d = kEtcDistances[(Bits(bits, 35, 34) << 1) | Bits(bits, 32, 32)];
    // The first colour is used as it is, the second also brighter and darker by d: a channel of
    // 136 with d = 32 gives 168, 136 and 104.
    Rgb paint[4] = {c1, {c2.r + d, c2.g + d, c2.b + d}, c2, {c2.r - d, c2.g - d, c2.b - d}};
    DecodePaintColours(bits, paint, punchThrough, out);
}

// Entered when green overflows and red does not. The first colour's green and blue are pieced
// together around the bits that hold that condition; both colours are then used brighter and
// darker by the distance.
void DecodeHMode(uint64_t bits, bool punchThrough, BlockPixels& out)
{
    Rgb c1 = {Extend4(Bits(bits, 62, 59)), Extend4((Bits(bits, 58, 56) << 1) | Bits(bits, 52, 52)),
              Extend4((Bits(bits, 51, 51) << 3) | Bits(bits, 49, 47))};
    Rgb c2 = {Extend4(Bits(bits, 46, 43)), Extend4(Bits(bits, 42, 39)), Extend4(Bits(bits, 38, 35))};
    int key1 = (c1.r << 16) | (c1.g << 8) | c1.b;
    int key2 = (c2.r << 16) | (c2.g << 8) | c2.b;
    // The lowest index bit is not stored but follows from the order of the two colours. With bit
    // 34 set, bit 32 clear and the first colour not smaller, the index is 4 + 0 + 1 = 5.
    int index = (Bits(bits, 34, 34) << 2) | (Bits(bits, 32, 32) << 1) | (key1 >= key2 ? 1 : 0);
    int d = kEtcDistances[index];
    Rgb paint[4] = {{c1.r + d, c1.g + d, c1.b + d},
                    {c1.r - d, c1.g - d, c1.b - d},
                    {c2.r + d, c2.g + d, c2.b + d},
                    {c2.r - d, c2.g - d, c2.b - d}};
    DecodePaintColours(bits, paint, punchThrough, out);
}

// Reads three colours: the origin, one for x = 4 and one for y = 4. They take up the bits that
// hold pixel indices in the other modes, so this mode has no punch-through and is opaque
// throughout.
void DecodePlanarMode(uint64_t bits, BlockPixels& out)
{
    int ro = Extend6(Bits(bits, 62, 57));
    int go = Extend7((Bits(bits, 56, 56) << 6) | Bits(bits, 54, 49));
    int bo = Extend6((Bits(bits, 48, 48) << 5) | (Bits(bits, 44, 43) << 3) | Bits(bits, 41, 39));
    int rh = Extend6((Bits(bits, 38, 34) << 1) | Bits(bits, 32, 32));
    int gh = Extend7(Bits(bits, 31, 25));
    int bh = Extend6(Bits(bits, 24, 19));
    int rv = Extend6(Bits(bits, 18, 13));
    int gv = Extend7(Bits(bits, 12, 6));
    int bv = Extend6(Bits(bits, 5, 0));
    // Adds 2 before the shift to round. Origin 0 and horizontal 255 give (765 + 2) >> 2 = 191 at x
    // = 3, y = 0. The far corner can leave the range: with vertical 255 as well it reaches 383,
    // which StorePixel clamps to 255.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            StorePixel(out, x * 4 + y, (x * (rh - ro) + y * (rv - ro) + 4 * ro + 2) >> 2,
                       (x * (gh - go) + y * (gv - go) + 4 * go + 2) >> 2,
                       (x * (bh - bo) + y * (bv - bo) + 4 * bo + 2) >> 2, 255);
}

// Individual and differential modes: two sub-blocks, each a base colour plus a modifier row.
void DecodeSubBlocks(uint64_t bits, const Rgb base[2], bool punchThrough, BlockPixels& out)
{
    // Without flip the sub-blocks are the left and right halves, with flip the top and bottom
    // ones.
    bool flip = Bits(bits, 32, 32) != 0;
    int table[2] = {Bits(bits, 39, 37), Bits(bits, 36, 34)};
    for (int x = 0; x < 4; ++x)
    {
        for (int y = 0; y < 4; ++y)
        {
            int i = x * 4 + y;
            int sub = flip ? (y >= 2) : (x >= 2);
            int index = PixelIndex(bits, i);
            if (punchThrough && index == 2)
            {
                StorePixel(out, i, 0, 0, 0, 0);
                continue;
            }
            // In a punch-through block index 2 is transparent and index 0 gives the plain base
            // colour. Otherwise table 1 with index 3 gives -17, turning a base of 132 into 115.
            int modifier = (punchThrough && index == 0) ? 0 : kEtcModifiers[table[sub]][index];
            StorePixel(out, i, base[sub].r + modifier, base[sub].g + modifier, base[sub].b + modifier, 255);
        }
    }
}

// Decodes the 8-byte colour part. `punchThroughFormat` selects the RGB8A1 reading of the differential bit.
void DecodeEtc2ColourBlock(const uint8_t* block, bool punchThroughFormat, BlockPixels& out)
{
    uint64_t bits = ReadBigEndian64(block);
    // The punch-through format has no individual mode, so bit 33 is free to mean opaque when set
    // and punch-through when clear.
    bool differential = punchThroughFormat || Bits(bits, 33, 33) != 0;
    bool punchThrough = punchThroughFormat && Bits(bits, 33, 33) == 0;

    if (!differential)
    {
        Rgb base[2] = {{Extend4(Bits(bits, 63, 60)), Extend4(Bits(bits, 55, 52)), Extend4(Bits(bits, 47, 44))},
                       {Extend4(Bits(bits, 59, 56)), Extend4(Bits(bits, 51, 48)), Extend4(Bits(bits, 43, 40))}};
        DecodeSubBlocks(bits, base, false, out);
        return;
    }

    // Three-bit two's complement: 0 to 3 stay as they are, 4 to 7 become -4 to -1.
    auto signed3 = [](int v) { return v >= 4 ? v - 8 : v; };
    int r = Bits(bits, 63, 59), g = Bits(bits, 55, 51), b = Bits(bits, 47, 43);
    int r2 = r + signed3(Bits(bits, 58, 56));
    int g2 = g + signed3(Bits(bits, 50, 48));
    int b2 = b + signed3(Bits(bits, 42, 40));
    // A sum outside 5 bits is no valid base colour and signals another mode instead. Red is tested
    // first, then green, then blue, and the order matters as several may overflow. Red 2 with a
    // stored delta of 5, meaning -3, gives -1 and selects the T mode.
    if (r2 < 0 || r2 > 31)
        DecodeTMode(bits, punchThrough, out);
    else if (g2 < 0 || g2 > 31)
        DecodeHMode(bits, punchThrough, out);
    else if (b2 < 0 || b2 > 31)
        DecodePlanarMode(bits, out);
    else
    {
        Rgb base[2] = {{Extend5(r), Extend5(g), Extend5(b)}, {Extend5(r2), Extend5(g2), Extend5(b2)}};
        DecodeSubBlocks(bits, base, punchThrough, out);
    }
}

// Writes the alpha channel only, so it has to run after the colour decoder, which sets alpha to
// 255. Base 128, multiplier 2 and modifier 14 give 156.
void DecodeEacAlphaBlock(const uint8_t* block, BlockPixels& out)
{
    uint64_t bits = ReadBigEndian64(block);
    int base = Bits(bits, 63, 56);
    int multiplier = Bits(bits, 55, 52);
    const int* modifiers = kEacModifiers[Bits(bits, 51, 48)];
    for (int i = 0; i < 16; ++i)
    {
        // Pixel 0 is in bits 47 to 45 and pixel 15 in bits 2 to 0, in the same column-first order
        // as the colours.
        int index = static_cast<int>((bits >> (45 - 3 * i)) & 7);
        out.rgba[i][3] = Clamp255(base + multiplier * modifiers[index]);
    }
}

// Source sizes round up to whole blocks, so a width of 5 reads two per row. The source must hold
// all those blocks, including ones that fall outside the destination.
void DecompressEtc2(TextureFormat format, int width, int height, const uint8_t* source, int destinationWidth,
                    int destinationHeight, uint8_t* destination)
{
    const int blockColumns = (width + 3) / 4;
    const int blockRows = (height + 3) / 4;
    const int blockBytes = format == kTexFormatETC2_RGBA8 ? 16 : 8;
    BlockPixels pixels;
    for (int by = 0; by < blockRows; ++by)
    {
        for (int bx = 0; bx < blockColumns; ++bx, source += blockBytes)
        {
            if (format == kTexFormatETC2_RGBA8)
            {
                // The alpha half comes first in the 16 bytes, the colour half second.
                DecodeEtc2ColourBlock(source + 8, false, pixels);
                DecodeEacAlphaBlock(source, pixels);
            }
            else
                DecodeEtc2ColourBlock(source, format == kTexFormatETC2_RGB8A1, pixels);

            // Clips to the destination: with a width of 6 the second block writes 2 columns. Zero
            // or less writes nothing, while the source pointer still moves on.
            const int columns = std::min(4, destinationWidth - 4 * bx);
            const int rows = std::min(4, destinationHeight - 4 * by);
            for (int y = 0; y < rows; ++y)
            {
                uint8_t* row = destination + (static_cast<size_t>(4 * by + y) * destinationWidth + 4 * bx) * 4;
                // Turns the column-first block into rows.
                for (int x = 0; x < columns; ++x)
                    std::memcpy(row + x * 4, pixels.rgba[x * 4 + y], 4);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// PVRTC

struct PvrtcColour
{
    int r = 0, g = 0, b = 0, a = 0; // 5-bit colour channels, 4-bit alpha
};

struct PvrtcBlock
{
    uint32_t modulation = 0;
    PvrtcColour a, b;
    bool mode = false;
};

// Widens by bit repetition, so 15 becomes 31 and 8 becomes 17.
inline int Repeat4To5(int v)
{
    return (v << 1) | (v >> 3);
}
inline int Repeat3To5(int v)
{
    return (v << 2) | (v >> 1);
}

// The top bit selects an opaque layout with wider colour channels or a translucent one with 3 bits
// of alpha. Colour A has one blue bit less than colour B in both, because its lowest bit is the
// block's mode flag.
PvrtcColour UnpackPvrtcColour(uint32_t c, bool isColourB)
{
    PvrtcColour out;
    if (c & 0x8000)
    {
        out.r = (c >> 10) & 31;
        out.g = (c >> 5) & 31;
        out.b = isColourB ? (c & 31) : Repeat4To5((c >> 1) & 15);
        out.a = 15;
    }
    else
    {
        // Doubling yields even values from 0 to 14, so full alpha of 15 comes from the opaque
        // layout alone.
        out.a = ((c >> 12) & 7) * 2;
        out.r = Repeat4To5((c >> 8) & 15);
        out.g = Repeat4To5((c >> 4) & 15);
        out.b = isColourB ? Repeat4To5(c & 15) : Repeat3To5((c >> 1) & 7);
    }
    return out;
}

// Smallest n for which 2^n reaches v: 8 gives 3 and 1 gives 0.
int CountBits(int v)
{
    int n = 0;
    while ((1 << n) < v)
        ++n;
    return n;
}

// Decodes one PVRTC image. The source is borrowed and must outlive the decoder, unchanged, since
// UpdateQuad caches unpacked blocks between pixels.
class PvrtcDecoder
{
  public:
    PvrtcDecoder(const uint8_t* source, int width, int height, bool twoBitsPerPixel)
        : m_Source(source), m_Width(width), m_Height(height), m_TwoBpp(twoBitsPerPixel),
          m_BlockWidth(twoBitsPerPixel ? 8 : 4)
    {
        // At least two blocks are assumed per axis, so even a tiny image needs data for 2 x 2
        // blocks, 32 bytes.
        m_BlocksX = std::max(2, width / m_BlockWidth);
        m_BlocksY = std::max(2, height / 4);
        m_SharedBits = CountBits(std::min(m_BlocksX, m_BlocksY));
    }

    // Writes the area shared by image and destination; rows are destinationWidth apart, and pixels
    // beyond the image are left as they were.
    void Decode(int destinationWidth, int destinationHeight, uint8_t* destination)
    {
        const int width = std::min(m_Width, destinationWidth);
        const int height = std::min(m_Height, destinationHeight);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                DecodePixel(x, y, destination + (static_cast<size_t>(y) * destinationWidth + x) * 4);
    }

  private:
    // Morton order: y's low bits on even positions, x's on odd, the longer side's high bits above them.
    int BlockAddress(int x, int y) const
    {
        int index = 0;
        for (int bit = 0; bit < m_SharedBits; ++bit)
        {
            index |= ((y >> bit) & 1) << (2 * bit);
            index |= ((x >> bit) & 1) << (2 * bit + 1);
        }
        // For 16 x 8 blocks there are 3 shared bits: x = 10 and y = 3 interleave to 13, and the
        // remaining high bit of x adds 64, giving block 77. In a square image nothing remains
        // above the shared bits.
        int high = m_BlocksX > m_BlocksY ? (x >> m_SharedBits) : (y >> m_SharedBits);
        return index | (high << (2 * m_SharedBits));
    }

    PvrtcBlock ReadBlock(int x, int y) const
    {
        const uint8_t* p = m_Source + 8 * static_cast<size_t>(BlockAddress(x, y));
        // Both words are little-endian: the first holds the modulation bits, the second colour B
        // in its upper half and colour A in its lower half.
        uint32_t w0 = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
        uint32_t w1 = p[4] | (p[5] << 8) | (p[6] << 16) | (static_cast<uint32_t>(p[7]) << 24);
        PvrtcBlock block;
        block.modulation = w0;
        block.b = UnpackPvrtcColour(w1 >> 16, true);
        block.a = UnpackPvrtcColour(w1 & 0xFFFE, false);
        block.mode = (w1 & 1) != 0;
        return block;
    }

    // The remainder of a negative number is negative in C++, so n is added: -1 with n = 8 gives 7.
    static int Wrap(int v, int n) { return ((v % n) + n) % n; }

    // The weight (in eighths) stored for pixel (x, y), whose own block is `block`; for the interpolated
    // pixels of a 2-bit block in mode 1, the rounded average of the four neighbours.
    int Weight(int x, int y, const PvrtcBlock& block) const
    {
        static constexpr int kStandard[4] = {0, 3, 5, 8};
        static constexpr int kPunchThrough[4] = {0, 4, 4, 8};
        const int lx = x % m_BlockWidth, ly = y % 4;
        if (!m_TwoBpp)
        {
            // At 4 bits per pixel each pixel has its own 2-bit value. In mode 1 values 1 and 2
            // both mean an even blend, and DecodePixel also clears alpha for 2.
            int value = (block.modulation >> (2 * (ly * 4 + lx))) & 3;
            return block.mode ? kPunchThrough[value] : kStandard[value];
        }
        if (!block.mode)
            return ((block.modulation >> (ly * 8 + lx)) & 1) ? 8 : 0;
        // Half of the pixels, in a checkerboard, store 2 bits each: lx = 3, ly = 1 is slot 11 / 2
        // = 5, in bits 10 and 11.
        if (((lx + ly) & 1) == 0)
        {
            int slot = (ly * 8 + lx) / 2;
            return kStandard[(block.modulation >> (2 * slot)) & 3];
        }
        const int fullWidth = m_BlocksX * m_BlockWidth, fullHeight = m_BlocksY * 4;
        auto neighbour = [&](int nx, int ny)
        {
            nx = Wrap(nx, fullWidth);
            ny = Wrap(ny, fullHeight);
            PvrtcBlock nb = ReadBlock(nx / m_BlockWidth, ny / 4);
            return StoredWeight(nx, ny, nb);
        };
        // Weights 3, 5, 8 and 0 give (16 + 2) / 4 = 4. Neighbours may lie in other blocks or wrap
        // around the image edge, which is why each reads its own block.
        return (neighbour(x, y - 1) + neighbour(x, y + 1) + neighbour(x - 1, y) + neighbour(x + 1, y) + 2) / 4;
    }

    // A neighbour of an interpolated pixel always carries its own value: even parity in a mode-1 block, or
    // any pixel of a mode-0 block.
    int StoredWeight(int x, int y, const PvrtcBlock& block) const
    {
        static constexpr int kStandard[4] = {0, 3, 5, 8};
        // One step flips the parity of lx + ly, across block borders too because both block sides
        // are even, so no further averaging is needed here.
        const int lx = x % m_BlockWidth, ly = y % 4;
        if (!block.mode)
            return ((block.modulation >> (ly * 8 + lx)) & 1) ? 8 : 0;
        return kStandard[(block.modulation >> (2 * ((ly * 8 + lx) / 2))) & 3];
    }

    // Loads the four blocks around a pixel: top left, top right, bottom left, bottom right,
    // wrapping at the edges. Neighbouring pixels in a row mostly share them, so the last set is
    // kept.
    void UpdateQuad(int x0, int y0)
    {
        if (m_HaveQuad && x0 == m_QuadX && y0 == m_QuadY)
            return;
        const int x1 = (x0 + 1) % m_BlocksX, y1 = (y0 + 1) % m_BlocksY;
        m_Quad[0] = ReadBlock(x0, y0);
        m_Quad[1] = ReadBlock(x1, y0);
        m_Quad[2] = ReadBlock(x0, y1);
        m_Quad[3] = ReadBlock(x1, y1);
        m_QuadX = x0;
        m_QuadY = y0;
        m_HaveQuad = true;
    }

    // Bilinear blend without division: the result is 16 times the channel at 4 bits per pixel and
    // 32 times at 2, which InterpolateColour shifts back.
    int Interpolate(int p, int q, int r, int s, int dx, int dy) const
    {
        const int scale = m_TwoBpp ? 8 : 4;
        const int top = p * scale + (q - p) * dx;
        const int bottom = r * scale + (s - r) * dx;
        return top * 4 + (bottom - top) * dy;
    }

    void InterpolateColour(bool colourB, int dx, int dy, int out[4]) const
    {
        const PvrtcColour* c[4];
        for (int i = 0; i < 4; ++i)
            c[i] = colourB ? &m_Quad[i].b : &m_Quad[i].a;
        // The shifts bring both scales to the same range: a colour of 31 gives 496 >> 1 or 992 >>
        // 2, both 248, and an alpha of 15 gives 240 either way.
        const int colourShift = m_TwoBpp ? 2 : 1;
        const int alphaShift = m_TwoBpp ? 1 : 0;
        int r = Interpolate(c[0]->r, c[1]->r, c[2]->r, c[3]->r, dx, dy) >> colourShift;
        int g = Interpolate(c[0]->g, c[1]->g, c[2]->g, c[3]->g, dx, dy) >> colourShift;
        int b = Interpolate(c[0]->b, c[1]->b, c[2]->b, c[3]->b, dx, dy) >> colourShift;
        int a = Interpolate(c[0]->a, c[1]->a, c[2]->a, c[3]->a, dx, dy) >> alphaShift;
        // Repeating the top bits stretches the range to 255: 248 + 7 for colours, 240 + 15 for
        // alpha.
        out[0] = r + (r >> 5);
        out[1] = g + (g >> 5);
        out[2] = b + (b >> 5);
        out[3] = a + (a >> 4);
    }

    void DecodePixel(int x, int y, uint8_t* out)
    {
        // Block colours apply at block centres, so the position moves back by half a block. At 4
        // bits per pixel and width 64, x = 0 becomes 62: block 15 is on the left, block 0 on the
        // right, and dx is 2.
        const int px = Wrap(x - m_BlockWidth / 2, m_Width);
        const int py = Wrap(y - 2, m_Height);
        UpdateQuad(px / m_BlockWidth, py / 4);
        const int dx = Wrap(x - m_BlockWidth / 2, m_BlockWidth);
        const int dy = Wrap(y - 2, 4);

        int a[4], b[4];
        InterpolateColour(false, dx, dy, a);
        InterpolateColour(true, dx, dy, b);

        // The weight comes from the block that contains the pixel, without the half-block shift
        // used for the colours.
        const PvrtcBlock own = ReadBlock((x / m_BlockWidth) % m_BlocksX, (y / 4) % m_BlocksY);
        const int w = Weight(x, y, own);
        // Weight 0 gives colour A and 8 gives colour B; channels of 100 and 200 with weight 3 give
        // 1100 >> 3 = 137.
        for (int i = 0; i < 4; ++i)
            out[i] = static_cast<uint8_t>((a[i] * 8 + (b[i] - a[i]) * w) >> 3);
        // Punch-through clears alpha but keeps the blended colour.
        if (!m_TwoBpp && own.mode && ((own.modulation >> (2 * ((y % 4) * 4 + x % 4))) & 3) == 2)
            out[3] = 0;
    }

    const uint8_t* m_Source;
    int m_Width, m_Height;
    bool m_TwoBpp;
    int m_BlockWidth;
    int m_BlocksX, m_BlocksY, m_SharedBits;
    PvrtcBlock m_Quad[4];
    int m_QuadX = -1, m_QuadY = -1;
    bool m_HaveQuad = false;
};
} // namespace

// The caller supplies a source with all blocks and a destination of destinationWidth *
// destinationHeight * 4 bytes; neither size is checked. Other formats return false with the
// destination untouched.
bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, const uint8_t* source,
                                   int destinationWidth, int destinationHeight, uint8_t* destination)
{
    switch (format)
    {
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
    {
        // The RGB and RGBA variants decode alike, so alpha comes from the blocks in both cases.
        const bool twoBpp = format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2;
        PvrtcDecoder decoder(source, width, height, twoBpp);
        decoder.Decode(destinationWidth, destinationHeight, destination);
        return true;
    }
    case kTexFormatETC2_RGB8:
    case kTexFormatETC2_RGB8A1:
    case kTexFormatETC2_RGBA8:
        DecompressEtc2(format, width, height, source, destinationWidth, destinationHeight, destination);
        return true;
    default:
        return false;
    }
}
