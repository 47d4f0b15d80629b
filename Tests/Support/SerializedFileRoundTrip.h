#pragma once
// One object through a serialized file and back: written alone at the path ID by our serialized-file writer,
// the bytes opened as a file held in memory and the object read back from them as a new object. A failed
// write or open is a (non-fatal) test failure and answers null, as does an object the file cannot produce.

#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"

#include <gtest/gtest.h>

inline Object* ReadBackThroughSerializedFile(Object& object, int32_t pathID = 1)
{
    SerializedFileWriter writer;
    writer.AddObject(pathID, object);
    SerializationBuffer bytes;
    EXPECT_TRUE(writer.WriteToBuffer(bytes));
    uint8_t* block = bytes.data();
    SerializedFile file;
    if (!file.OpenFromMemory(&block, bytes.size(), 0, 0))
    {
        ADD_FAILURE() << "the written bytes do not open as a serialized file";
        return nullptr;
    }
    Object* back = nullptr;
    file.ReadObject(pathID, 0, kCreateObjectDefault, true, back);
    return back;
}
