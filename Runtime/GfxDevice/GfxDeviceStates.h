#pragma once
// The four render-state descriptions through which shader passes hand blend, depth, stencil and raster state
// to the device, and the cache by which a device turns each distinct description into one state object.
// Devices compare descriptions byte-wise, so every description starts zero-filled (the constructors below
// clear the whole record, padding included, before setting the shader-pass defaults).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Memory/MemoryLabels.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

enum CompareFunction : int32_t
{
    kFuncDisabled = 0,
    kFuncNever = 1,
    kFuncLess = 2,
    kFuncEqual = 3,
    kFuncLEqual = 4,
    kFuncGreater = 5,
    kFuncNotEqual = 6,
    kFuncGEqual = 7,
    kFuncAlways = 8,
};

enum BlendMode : int32_t
{
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendDstColor = 2,
    kBlendSrcColor = 3,
    kBlendOneMinusDstColor = 4,
    kBlendSrcAlpha = 5,
    kBlendOneMinusSrcColor = 6,
    kBlendDstAlpha = 7,
    kBlendOneMinusDstAlpha = 8,
    kBlendSrcAlphaSaturate = 9,
    kBlendOneMinusSrcAlpha = 10,
};

enum BlendOp : int32_t
{
    kBlendOpAdd = 0,
    kBlendOpSub = 1,
    kBlendOpRevSub = 2,
    kBlendOpMin = 3,
    kBlendOpMax = 4,
};

enum StencilOp : int32_t
{
    kStencilOpKeep = 0,
    kStencilOpZero = 1,
    kStencilOpReplace = 2,
    kStencilOpIncrSat = 3,
    kStencilOpDecrSat = 4,
    kStencilOpInvert = 5,
    kStencilOpIncrWrap = 6,
    kStencilOpDecrWrap = 7,
};

enum CullMode : int32_t
{
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2,
};

// Colour write mask bits.
enum ColorWriteMask : int32_t
{
    kColorWriteA = 1,
    kColorWriteB = 2,
    kColorWriteG = 4,
    kColorWriteR = 8,
    kColorWriteAll = 15,
};

struct GfxBlendState
{
    int32_t srcBlend;
    int32_t dstBlend;
    int32_t srcBlendAlpha;
    int32_t dstBlendAlpha;
    int32_t blendOp;
    int32_t blendOpAlpha;
    int32_t renderTargetWriteMask;
    int32_t alphaTest;
    uint8_t alphaToMask; // carried along; no device of this system reads it

    GfxBlendState()
    {
        std::memset(static_cast<void*>(this), 0, sizeof(*this));
        srcBlend = kBlendOne;
        dstBlend = kBlendZero;
        srcBlendAlpha = kBlendOne;
        dstBlendAlpha = kBlendZero;
        blendOp = kBlendOpAdd;
        blendOpAlpha = kBlendOpAdd;
        renderTargetWriteMask = kColorWriteAll;
        alphaTest = kFuncDisabled;
        alphaToMask = 0;
    }
};

struct GfxDepthState
{
    int32_t depthWrite;
    int32_t depthFunc;

    GfxDepthState()
    {
        std::memset(static_cast<void*>(this), 0, sizeof(*this));
        depthWrite = 1;
        depthFunc = kFuncLess;
    }
};

struct GfxStencilState
{
    uint8_t stencilEnable;
    uint8_t readMask;
    uint8_t writeMask;
    uint8_t padding;
    int32_t stencilFuncFront;
    int32_t stencilPassOpFront;
    int32_t stencilFailOpFront;
    int32_t stencilZFailOpFront;
    int32_t stencilFuncBack;
    int32_t stencilPassOpBack;
    int32_t stencilFailOpBack;
    int32_t stencilZFailOpBack;

    GfxStencilState()
    {
        std::memset(static_cast<void*>(this), 0, sizeof(*this));
        readMask = 255;
        writeMask = 255;
        stencilFuncFront = kFuncAlways;
        stencilFuncBack = kFuncAlways;
    }
};

struct GfxRasterState
{
    int32_t cullMode;
    int32_t depthBias;
    float slopeScaledDepthBias;

    GfxRasterState()
    {
        std::memset(static_cast<void*>(this), 0, sizeof(*this));
        cullMode = kCullBack;
    }
};

static_assert(sizeof(GfxBlendState) == 36, "blend description: eight words and the flag byte, padded");
static_assert(sizeof(GfxDepthState) == 8, "depth description: two words");
static_assert(sizeof(GfxStencilState) == 36, "stencil description: four bytes and eight words");
static_assert(sizeof(GfxRasterState) == 12, "raster description: three words");

// Keeps one state object per distinct description (keyed by the description's bytes) for as long as the
// cache lives; equal descriptions get the same pointer. Object must be constructible from the description.
template <class Desc, class Object> class GfxStateObjectCache
{
    static_assert(std::is_trivially_copyable_v<Desc>, "descriptions are compared as bytes");

  public:
    GfxStateObjectCache() = default;
    GfxStateObjectCache(const GfxStateObjectCache&) = delete;
    GfxStateObjectCache& operator=(const GfxStateObjectCache&) = delete;
    ~GfxStateObjectCache() { Clear(); }

    // The object of this description, made on first sight. isNew tells the caller to fill its device part.
    Object* Get(const Desc& desc, bool* isNew = nullptr)
    {
        Key key;
        std::memcpy(key.bytes, &desc, sizeof(Desc));
        auto it = m_Objects.find(key);
        if (isNew != nullptr)
            *isNew = (it == m_Objects.end());
        if (it != m_Objects.end())
            return it->second;
        Object* object = new Object(desc);
        m_Objects.emplace(key, object);
        return object;
    }

    size_t Size() const { return m_Objects.size(); }

    void Clear()
    {
        for (auto& entry : m_Objects)
            delete entry.second;
        m_Objects.clear();
    }

  private:
    struct Key
    {
        unsigned char bytes[sizeof(Desc)];
        bool operator<(const Key& other) const { return std::memcmp(bytes, other.bytes, sizeof(Desc)) < 0; }
    };
    core::map<Key, Object*, std::less<Key>, kMemGfxDevice> m_Objects;
};
