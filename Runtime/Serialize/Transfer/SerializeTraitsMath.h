#pragma once
// Transfer functions of the engine's math and geometry value types, kept here so the value types stay free of
// the serialization layer. Each is stored under its type name with its components as "float" fields:
//   "Vector2f" x y, "Vector3f" x y z, "Vector4f" x y z w, "Quaternionf" x y z w, "Rectf" x y width height,
//   "ColorRGBA" r g b a (ColorRGBA32: one "unsigned int" "rgba", lowest byte r),
//   "Matrix4x4f" e00 e01 e02 e03 e10 ... e33 (element row r, column c as "e<r><c>", visited row by row),
//   "AABB" m_Center m_Extent ("Vector3f").
// Their stream form is their bytes in memory, except Matrix4x4f (stored row by row, held column-major).

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

template <class T, bool BlockCopyable> struct SerializeTraitsValueBase
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kIsBlockCopyable = BlockCopyable;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumSerializedSize = sizeof(T);
};

template <> struct SerializeTraits<Vector2f> : SerializeTraitsValueBase<Vector2f, true>
{
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction> static void Transfer(Vector2f& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
    }
};

template <> struct SerializeTraits<Vector3f> : SerializeTraitsValueBase<Vector3f, true>
{
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction> static void Transfer(Vector3f& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
    }
};

template <> struct SerializeTraits<Vector4f> : SerializeTraitsValueBase<Vector4f, true>
{
    static const char* GetTypeString() { return "Vector4f"; }
    template <class TransferFunction> static void Transfer(Vector4f& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

template <> struct SerializeTraits<Quaternionf> : SerializeTraitsValueBase<Quaternionf, true>
{
    static const char* GetTypeString() { return "Quaternionf"; }
    template <class TransferFunction> static void Transfer(Quaternionf& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

template <> struct SerializeTraits<Rectf> : SerializeTraitsValueBase<Rectf, true>
{
    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction> static void Transfer(Rectf& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.height, "height");
    }
};

template <> struct SerializeTraits<ColorRGBAf> : SerializeTraitsValueBase<ColorRGBAf, true>
{
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> static void Transfer(ColorRGBAf& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.r, "r");
        transfer.Transfer(data.g, "g");
        transfer.Transfer(data.b, "b");
        transfer.Transfer(data.a, "a");
    }
};

template <> struct SerializeTraits<ColorRGBA32> : SerializeTraitsValueBase<ColorRGBA32, true>
{
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> static void Transfer(ColorRGBA32& data, TransferFunction& transfer)
    {
        uint32_t packed = static_cast<uint32_t>(data.r) | (static_cast<uint32_t>(data.g) << 8) |
                          (static_cast<uint32_t>(data.b) << 16) | (static_cast<uint32_t>(data.a) << 24);
        transfer.Transfer(packed, "rgba");
        data = ColorRGBA32(packed);
    }
};

template <> struct SerializeTraits<Matrix4x4f> : SerializeTraitsValueBase<Matrix4x4f, false>
{
    static const char* GetTypeString() { return "Matrix4x4f"; }
    template <class TransferFunction> static void Transfer(Matrix4x4f& data, TransferFunction& transfer)
    {
        static constexpr const char* kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                                   "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(data.m_Data[row + 4 * column], kNames[row * 4 + column]);
        }
    }
};

template <> struct SerializeTraits<AABB> : SerializeTraitsValueBase<AABB, true>
{
    static const char* GetTypeString() { return "AABB"; }
    template <class TransferFunction> static void Transfer(AABB& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_Center, "m_Center");
        transfer.Transfer(data.m_Extent, "m_Extent");
    }
};

static_assert(sizeof(Vector3f) == 12 && sizeof(Quaternionf) == 16 && sizeof(AABB) == 24,
              "block-copied value types must have no padding");
