#pragma once
// Shared pieces of the settings tests: a fixture with a fresh object module, the settings classes registered
// through their area's registration function, the player preferences in an in-memory store, the texture
// policy at its start-up values and a capture of the console lines and report messages; helpers that write
// an object's stored record and load one back the way the loader does.

#include "Platform/Device/UserDefaults.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Serialize/Transfer/SerializationBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class SettingsTest : public ::testing::Test
{
  public:
    void SetUp() override;
    void TearDown() override;

    template <class T> T* Make()
    {
        return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    // The object's stored record (its transfer-write operation).
    static SerializationBuffer Write(Object& object);
    // What the loader does with a stored record: produce the class, read the record, check consistency,
    // awake with mode 0.
    template <class T> T* Load(const SerializationBuffer& record)
    {
        T* object = Make<T>();
        LoadInto(*object, record);
        return object;
    }
    static void LoadInto(Object& object, const SerializationBuffer& record);

    static int32_t IntAt(const SerializationBuffer& bytes, size_t offset)
    {
        int32_t value;
        std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    }
    static void PutInt(SerializationBuffer& bytes, size_t offset, int32_t value)
    {
        std::memcpy(bytes.data() + offset, &value, 4);
    }

    // Report messages, and the full console lines, since the fixture started.
    std::vector<std::string> messages;
    std::vector<std::string> consoleLines;

    UserDefaults preferences{std::string()};
};
