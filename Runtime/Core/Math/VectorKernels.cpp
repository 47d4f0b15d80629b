/*
 * Transforms packed vertex data held as raw bytes: skinning by blended bone matrices, rewriting
 * strided streams into a tight layout, and expanding sprite vertices with a colour. Each family
 * has one templated loop whose channel set, and bone count or tail size, is fixed at compile time,
 * so those choices cost nothing per vertex. Thin wrappers instantiate the loops, and GetSkinKernel
 * and GetStreamKernelTable hand out pointers to them. A caller picks a kernel once and runs it
 * over a whole range of vertices. The matrix routines at the end of the helpers prepare the bone
 * matrices that skinning consumes.
 */
#include "Runtime/Core/Math/VectorKernels.h"

#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Loads and stores go through memcpy: the vertex streams carry no alignment guarantee for their floats
// beyond 4 bytes, and memcpy of a fixed size compiles to plain moves.
inline void LoadFloats(float* out, const uint8_t* source, size_t count)
{
    std::memcpy(out, source, count * sizeof(float));
}

inline void StoreFloats(uint8_t* destination, const float* values, size_t count)
{
    std::memcpy(destination, values, count * sizeof(float));
}

// M.col0 x x + M.col1 x y + M.col2 x z (+ M.col3), rows 0 to 2, summed left to right.
inline void TransformPoint(const float* m, const float* p, float* out)
{
    // Elements are column-major, m[4 * column + row], with the translation in m[12] to m[14]. The
    // bottom row is ignored, so there is no perspective divide. out must not overlap p, because
    // out[0] is written before p[0] is read again for out[1].
    out[0] = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
    out[1] = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
    out[2] = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
}

// Leaves out column 3, since translation must not move a direction. The result is not
// renormalised, so any scale in the matrix carries over into normals and tangents.
inline void TransformDirection(const float* m, const float* d, float* out)
{
    out[0] = m[0] * d[0] + m[4] * d[1] + m[8] * d[2];
    out[1] = m[1] * d[0] + m[5] * d[1] + m[9] * d[2];
    out[2] = m[2] * d[0] + m[6] * d[1] + m[10] * d[2];
}

// The number of whole vertices of the size in [source, end).
inline size_t WholeVertices(const uint8_t* source, const uint8_t* end, size_t size)
{
    // The comparison comes first because a negative difference cast to size_t would turn into a
    // huge count. 100 bytes of 24-byte vertices give 4, and the 4 trailing bytes are ignored.
    return source < end ? static_cast<size_t>(end - source) / size : 0;
}

// Channel sets of the skinning and stream kernels.
enum KernelChannels
{
    // The numeric order is relied upon: the loops test "has normals" as kChannels >= kChannelsPN,
    // so a new set has to keep that true.
    kChannelsP = 1,
    kChannelsPN = 2,
    kChannelsPNT = 3,
};

// Position takes 12 bytes, a normal adds 12 and a four-float tangent adds 16, hence 12, 24 and 40.
constexpr size_t VertexStride(int channels)
{
    return channels == kChannelsP ? 12 : channels == kChannelsPN ? 24 : 40;
}

// A single influence is just a 4-byte index with an implied weight of 1. Otherwise all weights
// come first and then all indices: 2 x 4 + 2 x 4 = 16 bytes, or 4 x 4 + 4 x 4 = 32.
constexpr size_t InfluenceSize(int bones)
{
    return bones == 1 ? 4 : bones == 2 ? 16 : 32;
}

// The blended matrix of one vertex's influences, all 16 elements.
template <int kBones> inline void BlendMatrix(const Matrix4x4f* bones, const uint8_t* influence, float* m)
{
    if constexpr (kBones == 1)
    {
        int32_t index;
        std::memcpy(&index, influence, 4);
        std::memcpy(m, bones[index].m_Data, 64);
    }
    else
    {
        // Weights are used as stored, without normalising, so they should sum to 1 for the blend
        // to keep its scale. Every index must be valid for bones, even one with weight 0, because
        // its matrix is still read.
        float weight[kBones];
        int32_t index[kBones];
        std::memcpy(weight, influence, sizeof(weight));
        std::memcpy(index, influence + sizeof(weight), sizeof(index));
        const float* b0 = bones[index[0]].m_Data;
        const float* b1 = bones[index[1]].m_Data;
        if constexpr (kBones == 2)
        {
            for (int j = 0; j < 16; ++j)
                m[j] = weight[0] * b0[j] + weight[1] * b1[j];
        }
        else
        {
            const float* b2 = bones[index[2]].m_Data;
            const float* b3 = bones[index[3]].m_Data;
            for (int j = 0; j < 16; ++j)
                m[j] = weight[0] * b0[j] + weight[1] * b1[j] + weight[2] * b2[j] + weight[3] * b3[j];
        }
    }
}

#if defined(__SSE2__)
// Four-wide skinning: the blended matrix stays in four column registers, each output channel is one
// column sum. The sums run in the scalar formulas' order ((c0 x + c1 y) + c2 z) + c3, so both paths give
// the same floats. Loads and stores of a 12-byte channel are an 8-byte and a 4-byte move, so nothing outside
// a vertex is touched.
inline __m128 Load3(const uint8_t* p)
{
    // Gives the lanes (x, y, z, 0): the 8-byte load clears the upper half, and movelh then places
    // z and a zero there.
    const __m128 xy = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    float z;
    std::memcpy(&z, p + 8, 4);
    return _mm_movelh_ps(xy, _mm_set_ss(z));
}

inline void Store3(uint8_t* p, __m128 v)
{
    // Writes lanes 0 and 1 together, then moves lane 2 down to lane 0 to store it alone. Lane 3 is
    // dropped, so its content never matters to callers.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(v));
    const float z = _mm_cvtss_f32(_mm_movehl_ps(v, v));
    std::memcpy(p + 8, &z, 4);
}

template <int kLane> inline __m128 Splat(__m128 v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(kLane, kLane, kLane, kLane));
}

// Reads only lanes 0 to 2 of d. Points use it too: SkinLoop adds the translation column m[3] to
// the result.
inline __m128 Direction(const __m128* m, __m128 d)
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(m[0], Splat<0>(d)), _mm_mul_ps(m[1], Splat<1>(d))),
                      _mm_mul_ps(m[2], Splat<2>(d)));
}

template <int kBones> inline void BlendColumns(const Matrix4x4f* bones, const uint8_t* influence, __m128* m)
{
    if constexpr (kBones == 1)
    {
        int32_t index;
        std::memcpy(&index, influence, 4);
        const float* b = bones[index].m_Data;
        // Unaligned loads, so the bone array needs no 16-byte alignment.
        for (int c = 0; c < 4; ++c)
            m[c] = _mm_loadu_ps(b + 4 * c);
    }
    else
    {
        // Same record layout as in the scalar blend: weights first, indices straight after them.
        float weight[kBones];
        int32_t index[kBones];
        std::memcpy(weight, influence, sizeof(weight));
        std::memcpy(index, influence + sizeof(weight), sizeof(index));
        const __m128 w0 = _mm_set1_ps(weight[0]);
        const __m128 w1 = _mm_set1_ps(weight[1]);
        const float* b0 = bones[index[0]].m_Data;
        const float* b1 = bones[index[1]].m_Data;
        if constexpr (kBones == 2)
        {
            for (int c = 0; c < 4; ++c)
                m[c] = _mm_add_ps(_mm_mul_ps(w0, _mm_loadu_ps(b0 + 4 * c)), _mm_mul_ps(w1, _mm_loadu_ps(b1 + 4 * c)));
        }
        else
        {
            const __m128 w2 = _mm_set1_ps(weight[2]);
            const __m128 w3 = _mm_set1_ps(weight[3]);
            const float* b2 = bones[index[2]].m_Data;
            const float* b3 = bones[index[3]].m_Data;
            // The additions nest from the left, ((b0 + b1) + b2) + b3, to match the rounding of
            // the scalar blend; regrouping them could change the last bits.
            for (int c = 0; c < 4; ++c)
                m[c] = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(w0, _mm_loadu_ps(b0 + 4 * c)),
                                                        _mm_mul_ps(w1, _mm_loadu_ps(b1 + 4 * c))),
                                             _mm_mul_ps(w2, _mm_loadu_ps(b2 + 4 * c))),
                                  _mm_mul_ps(w3, _mm_loadu_ps(b3 + 4 * c)));
        }
    }
}

// The source range alone sets the vertex count, so influences needs one record and destination one
// full vertex for each whole source vertex. Input and output share the same stride, while the
// influence pointer advances by its own record size.
template <int kBones, int kChannels>
void SkinLoop(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const void* influences,
              uint8_t* destination)
{
    constexpr size_t kStride = VertexStride(kChannels);
    constexpr size_t kInfluence = InfluenceSize(kBones);
    const uint8_t* influence = static_cast<const uint8_t*>(influences);
    for (size_t n = WholeVertices(source, sourceEnd, kStride); n > 0; --n)
    {
        __m128 m[4];
        BlendColumns<kBones>(bones, influence, m);
        const __m128 p = Load3(source);
        Store3(destination, _mm_add_ps(Direction(m, p), m[3]));
        if constexpr (kChannels >= kChannelsPN)
            Store3(destination + 12, Direction(m, Load3(source + 12)));
        if constexpr (kChannels == kChannelsPNT)
        {
            Store3(destination + 24, Direction(m, Load3(source + 24)));
            // The tangent's fourth float is copied as bytes, not transformed; Store3 has written
            // only the first three.
            std::memcpy(destination + 36, source + 36, 4);
        }
        source += kStride;
        destination += kStride;
        influence += kInfluence;
    }
}
#else
// Scalar counterpart with the same layout and vertex count. It reads a whole vertex into a local
// array before writing anything back.
template <int kBones, int kChannels>
void SkinLoop(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const void* influences,
              uint8_t* destination)
{
    constexpr size_t kStride = VertexStride(kChannels);
    constexpr size_t kInfluence = InfluenceSize(kBones);
    const uint8_t* influence = static_cast<const uint8_t*>(influences);
    for (size_t n = WholeVertices(source, sourceEnd, kStride); n > 0; --n)
    {
        float m[16];
        BlendMatrix<kBones>(bones, influence, m);
        // Ten floats hold the largest vertex, 40 bytes; kStride / 4 is 3, 6 or 10.
        float in[10];
        LoadFloats(in, source, kStride / 4);
        float out[10];
        TransformPoint(m, in, out);
        if constexpr (kChannels >= kChannelsPN)
            TransformDirection(m, in + 3, out + 3);
        if constexpr (kChannels == kChannelsPNT)
        {
            TransformDirection(m, in + 6, out + 6);
            out[9] = in[9];
        }
        StoreFloats(destination, out, kStride / 4);
        source += kStride;
        destination += kStride;
        influence += kInfluence;
    }
}
#endif

template <int kChannels, uint32_t kTail>
void StreamLoop(const uint8_t* position, const uint8_t* end, const uint8_t* tail, const Matrix4x4f& matrix,
                uint8_t* destination, uint32_t stride, const uint8_t* tangent)
{
    // Whole vertices only: the last one must end inside the source (its position and normal).
    constexpr size_t kRead = kChannels == kChannelsP ? 12 : 24;
    // The stride is the divisor in the vertex count below, so zero has to leave before it.
    if (stride == 0)
        return;
    float m[16];
    // The local copy keeps the matrix fixed for the whole run, even if destination overlaps it.
    std::memcpy(m, matrix.m_Data, sizeof(m));
    // Every vertex whose position (and normal) lies inside the source: with end = begin + count x stride
    // that is all count vertices.
    const size_t length = position < end ? static_cast<size_t>(end - position) : 0;
    // Counts by where the last read ends, so the final vertex need not have its full stride. With
    // positions and normals at stride 32, 88 bytes give (88 - 24) / 32 + 1 = 3 vertices, while 87
    // bytes give 2. Testing length >= kRead first keeps the unsigned subtraction from wrapping.
    for (size_t n = length >= kRead ? (length - kRead) / stride + 1 : 0; n > 0; --n)
    {
        float in[6];
        LoadFloats(in, position, kRead / 4);
        float out[6];
        TransformPoint(m, in, out);
        if constexpr (kChannels != kChannelsP)
            TransformDirection(m, in + 3, out + 3);
        StoreFloats(destination, out, kRead / 4);
        destination += kRead;
        // The tail is copied unchanged and sits between the normal and the tangent. Only position
        // is measured against end, so tail and tangent must hold data for every counted vertex at
        // the same stride.
        if constexpr (kTail > 0)
        {
            std::memcpy(destination, tail, kTail);
            tail += stride;
            destination += kTail;
        }
        // Output is packed without gaps: with a 12-byte tail, a vertex with a tangent takes 24 +
        // 12 + 16 = 52 bytes, whatever the source stride.
        if constexpr (kChannels == kChannelsPNT)
        {
            float t[4];
            LoadFloats(t, tangent, 4);
            float tOut[4];
            TransformDirection(m, t, tOut);
            tOut[3] = t[3];
            StoreFloats(destination, tOut, 4);
            tangent += stride;
            destination += 16;
        }
        position += stride;
    }
}

// Meant for the sets without a tangent. The null tangent is never read there, because that branch
// is compiled only for kChannelsPNT.
template <int kChannels, uint32_t kTail>
void PlainStreamKernel(const uint8_t* position, const uint8_t* end, const uint8_t* tail, const Matrix4x4f& matrix,
                       uint8_t* destination, uint32_t stride)
{
    StreamLoop<kChannels, kTail>(position, end, tail, matrix, destination, stride, nullptr);
}

// Takes one more parameter than the plain kernels, so its pointers have a different type and fill
// a separate array in the table.
template <uint32_t kTail>
void TangentStreamKernel(const uint8_t* position, const uint8_t* end, const uint8_t* tail, const Matrix4x4f& matrix,
                         uint8_t* destination, uint32_t stride, const uint8_t* tangent)
{
    StreamLoop<kChannelsPNT, kTail>(position, end, tail, matrix, destination, stride, tangent);
}

// Expands to one kernel per tail size in each of three arrays. The index is the tail size in
// 4-byte units: entry 3 copies 12 bytes per vertex, entry 0 none.
template <size_t... Column> StreamKernelTable MakeStreamKernelTable(std::index_sequence<Column...>)
{
    return StreamKernelTable{{&PlainStreamKernel<kChannelsP, Column * 4>...},
                             {&PlainStreamKernel<kChannelsPN, Column * 4>...},
                             {&TangentStreamKernel<Column * 4>...}};
}

template <int kChannels>
void SpriteLoop(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix, uint8_t* destination,
                uint32_t color)
{
    float m[16];
    std::memcpy(m, matrix.m_Data, sizeof(m));
    // One normal and one tangent serve every vertex, since a sprite is flat: the normal is the
    // negated third matrix column, the tangent the first column with -1 as its fourth value.
    // Neither is normalised, so matrix scale stays in them.
    const float normal[3] = {-m[8], -m[9], -m[10]};
    const float tangent[4] = {m[0], m[1], m[2], -1.0f};
    for (size_t n = WholeVertices(source, sourceEnd, kSpriteSourceVertexSize); n > 0; --n)
    {
        float in[5];
        LoadFloats(in, source, 5);
        float position[3];
        TransformPoint(m, in, position);
        StoreFloats(destination, position, 3);
        destination += 12;
        if constexpr (kChannels >= kChannelsPN)
        {
            StoreFloats(destination, normal, 3);
            destination += 12;
        }
        // The colour goes out as the same four raw bytes for every vertex, followed by the two
        // floats that come after the position in the source.
        std::memcpy(destination, &color, 4);
        StoreFloats(destination + 4, in + 3, 2);
        destination += 12;
        if constexpr (kChannels == kChannelsPNT)
        {
            StoreFloats(destination, tangent, 4);
            destination += 16;
        }
        source += kSpriteSourceVertexSize;
    }
}
} // namespace

// ---- Matrix routines -----------------------------------------------------------------------------------

void CopyMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination)
{
    // memmove allows source and destination to overlap or be the same matrix.
    std::memmove(destination.m_Data, source.m_Data, sizeof(source.m_Data));
}

void MatrixProduct4x4Wide(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // Both operands are copied first, so out may be the same object as a or b.
    const Matrix4x4f lhs = a;
    const Matrix4x4f rhs = b;
    MultiplyMatrices4x4Kernel(lhs, rhs, out);
}

void BuildSkinMatricesWide(const Matrix4x4f& root, const Matrix4x4f* bones, const Matrix4x4f* bindPoses,
                           Matrix4x4f* out, int count)
{
    // out may contain root itself; without this copy, writing that element would change the root
    // used for the bones after it.
    const Matrix4x4f rootCopy = root;
    for (int i = 0; i < count; ++i)
    {
        // The product goes through a temporary, and out[i] is written only after bones[i] and
        // bindPoses[i] have been read, so out may be either of those arrays. A count of zero or
        // less writes nothing.
        Matrix4x4f boneTimesBindPose;
        MultiplyMatrices4x4Kernel(bones[i], bindPoses[i], boneTimesBindPose);
        MultiplyMatrices4x4Kernel(rootCopy, boneTimesBindPose, out[i]);
    }
}

// ---- Skinning kernels ----------------------------------------------------------------------------------

void SkinKernelP1(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const void* influences,
                  uint8_t* destination)
{
    // These nine entry points share one signature, so they fit a single pointer type; the digit in
    // the name is the number of influences per vertex.
    SkinLoop<1, kChannelsP>(bones, source, sourceEnd, influences, destination);
}
void SkinKernelPN1(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const void* influences,
                   uint8_t* destination)
{
    SkinLoop<1, kChannelsPN>(bones, source, sourceEnd, influences, destination);
}
void SkinKernelPNT1(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const void* influences,
                    uint8_t* destination)
{
    SkinLoop<1, kChannelsPNT>(bones, source, sourceEnd, influences, destination);
}
void SkinKernelP2(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const void* influences,
                  uint8_t* destination)
{
    SkinLoop<2, kChannelsP>(bones, source, sourceEnd, influences, destination);
}
void SkinKernelPN2(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const void* influences,
                   uint8_t* destination)
{
    SkinLoop<2, kChannelsPN>(bones, source, sourceEnd, influences, destination);
}
void SkinKernelPNT2(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const void* influences,
                    uint8_t* destination)
{
    SkinLoop<2, kChannelsPNT>(bones, source, sourceEnd, influences, destination);
}
void SkinKernelP4(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const void* influences,
                  uint8_t* destination)
{
    SkinLoop<4, kChannelsP>(bones, source, sourceEnd, influences, destination);
}
void SkinKernelPN4(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const void* influences,
                   uint8_t* destination)
{
    SkinLoop<4, kChannelsPN>(bones, source, sourceEnd, influences, destination);
}
void SkinKernelPNT4(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const void* influences,
                    uint8_t* destination)
{
    SkinLoop<4, kChannelsPNT>(bones, source, sourceEnd, influences, destination);
}

// Returns null for any bone count other than 1, 2 or 4, so the result needs a check before the
// call. Tangents count only together with normals: (4, true, true) gives SkinKernelPNT4, but (2,
// false, true) gives SkinKernelP2.
SkinKernel GetSkinKernel(int bonesPerVertex, bool normals, bool tangents)
{
    static constexpr SkinKernel kKernels[3][3] = {{&SkinKernelP1, &SkinKernelPN1, &SkinKernelPNT1},
                                                  {&SkinKernelP2, &SkinKernelPN2, &SkinKernelPNT2},
                                                  {&SkinKernelP4, &SkinKernelPN4, &SkinKernelPNT4}};
    const int row = bonesPerVertex == 1 ? 0 : bonesPerVertex == 2 ? 1 : bonesPerVertex == 4 ? 2 : -1;
    if (row < 0)
        return nullptr;
    const int column = !normals ? 0 : tangents ? 2 : 1;
    return kKernels[row][column];
}

// ---- Stream kernels ------------------------------------------------------------------------------------

const StreamKernelTable& GetStreamKernelTable()
{
    // Built on the first call, with initialisation that is thread-safe by the language rules, and
    // constant afterwards. The returned reference can be kept.
    static const StreamKernelTable s_Table =
        MakeStreamKernelTable(std::make_index_sequence<StreamKernelTable::kTailCount>());
    return s_Table;
}

// ---- Sprite kernels ------------------------------------------------------------------------------------

void SpriteKernelP(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix, uint8_t* destination,
                   uint32_t color)
{
    // Bytes written per vertex are 24 for this kernel, 36 with a normal and 52 with a tangent as
    // well; destination must have room for that many times the whole source vertices.
    SpriteLoop<kChannelsP>(source, sourceEnd, matrix, destination, color);
}
void SpriteKernelPN(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix, uint8_t* destination,
                    uint32_t color)
{
    SpriteLoop<kChannelsPN>(source, sourceEnd, matrix, destination, color);
}
void SpriteKernelPNT(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix, uint8_t* destination,
                     uint32_t color)
{
    SpriteLoop<kChannelsPNT>(source, sourceEnd, matrix, destination, color);
}
