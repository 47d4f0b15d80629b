/*
 * Each struct lists its fields once in a Transfer template, and the transfer passed in decides
 * whether they are written, read, remapped or described as a type tree. TestRecord contains the
 * other two types, so one pass over it reaches scalars, text, arrays and pointers. The order of
 * the calls fixes both the stream layout and the node indices, so a reordered field changes
 * results that tests spell out.
 */
#pragma once
// Small serializable classes used by the transfer tests (they stand for engine classes: a persistent pointer,
// a nested value type and a record with every kind of field).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <cstdint>

struct TestPPtr
{
    int32_t m_InstanceID = 0;
    static const char* GetTypeString() { return "PPtr<Transform>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(m_InstanceID); }
    bool operator==(const TestPPtr&) const = default;
};

struct TestPoint
{
    float x = 0.0f;
    float y = 0.0f;
    static const char* GetTypeString() { return "TestPoint"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(x);
        TRANSFER(y);
    }
    bool operator==(const TestPoint&) const = default;
};

struct TestRecord
{
    int32_t m_Int = 0;
    float m_Float = 0.0f;
    bool m_Flag = false;
    uint16_t m_Short = 0;
    core::string m_Name;
    core::vector<float> m_Weights;
    core::vector<uint8_t> m_Bytes;
    core::vector<TestPoint> m_Points;
    core::vector<core::string> m_Tags;
    TestPPtr m_Target;
    core::vector<TestPPtr> m_Children;

    static const char* GetTypeString() { return "TestRecord"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Int);
        TRANSFER(m_Float);
        TRANSFER(m_Flag);
        // Pads after the one-byte flag, so m_Short starts on a 4-byte boundary; the next call does
        // the same after the two bytes of m_Short.
        transfer.Align();
        TRANSFER(m_Short);
        transfer.Align();
        TRANSFER(m_Name);
        TRANSFER(m_Weights);
        TRANSFER(m_Bytes);
        TRANSFER(m_Points);
        TRANSFER(m_Tags);
        transfer.Transfer(m_Target, "m_Target", 0x40);
        TRANSFER(m_Children);
    }
    // Floats are compared by value here, so a record that holds a NaN is not equal even to itself.
    bool operator==(const TestRecord&) const = default;
};

TestRecord MakeSampleRecord();
