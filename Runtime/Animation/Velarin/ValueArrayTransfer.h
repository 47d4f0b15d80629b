#pragma once
// Stored forms of the value-array records (see ConstantTransfer.h for the visitors).

#include "Runtime/Animation/Velarin/ValueArray.h"

namespace velarin
{
template <class V> void Visit(ValueConstant& r, V& v)
{
    v.Value(r.m_ID, "m_ID");
    v.Value(r.m_TypeID, "m_TypeID");
    v.Value(r.m_Type, "m_Type");
    v.Value(r.m_Index, "m_Index");
}

template <class V> void Visit(ValueArrayConstant& r, V& v)
{
    v.Array(r.m_Count, r.m_ValueArray, "m_ValueArray");
}

template <class V> void Visit(ValueArray& r, V& v)
{
    // The bool vector closes its array and its field with an alignment each.
    v.Array(r.m_BoolCount, r.m_BoolValues, "m_BoolValues", true);
    v.Align();
    v.Array(r.m_IntCount, r.m_IntValues, "m_IntValues");
    v.Array(r.m_FloatCount, r.m_FloatValues, "m_FloatValues");
    v.Array(r.m_PositionCount, r.m_PositionValues, "m_PositionValues");
    v.Array(r.m_QuaternionCount, r.m_QuaternionValues, "m_QuaternionValues");
    v.Array(r.m_ScaleCount, r.m_ScaleValues, "m_ScaleValues");
}
} // namespace velarin
