/*
 * Builds a filled record whose fields hold recognisable values, with IDs 42, -10 and 12 in its
 * three pointers, for tests to compare against.
 */
#include "SerializeTestTypes.h"

TestRecord MakeSampleRecord()
{
    TestRecord record;
    record.m_Int = -7;
    record.m_Float = 1.5f;
    record.m_Flag = true;
    record.m_Short = 0xBEEF;
    record.m_Name = "hello";
    record.m_Weights = {0.25f, -2.0f, 3.0f};
    record.m_Bytes = {1, 2, 3, 4, 5};
    record.m_Points = {{1.0f, 2.0f}, {3.0f, 4.0f}};
    record.m_Tags = {"a", "bcd"};
    record.m_Target.m_InstanceID = 42;
    record.m_Children = {{-10}, {12}};
    return record;
}
