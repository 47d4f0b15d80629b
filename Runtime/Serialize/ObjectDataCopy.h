#pragma once
// Copying an object's serialized data: the object's fields are written into a byte array through the binary
// write transfer and read back into another object of the same class. This is how an asset gets a private
// instance copy (a mesh or clip that a script modifies).

#include "Runtime/Serialize/Transfer/SerializationBuffer.h"

#include <cstddef>
#include <cstdint>

class Object;

// Empties data and writes object into it (transfer-write operation, target platform -2). Reports
// "Error while writing serialized data." when completing fails or the final position differs from the
// array's size, and then answers false.
bool WriteObjectToVector(Object& object, SerializationBuffer& data, int32_t flags);
// Reads object from data, range [0, data size) (transfer-read operation), and answers the reader's end
// position. Reports "Error while reading serialized data." when the reader ended beyond the array; reading
// fewer bytes is not an error.
size_t ReadObjectFromVector(Object& object, const SerializationBuffer& data, int32_t flags);
// Copies source's serialized fields into destination with transfer flag kCopyObjectData (components keep
// their own game object; pointers are copied as instance IDs) and awakens destination with mode 4. Objects of
// different classes, and script components whose layouts differ, are refused with "Source and Destination
// Types do not match".
void CopySerialized(Object& source, Object& destination);

// Awake mode of an object whose data was just copied into it.
constexpr int kDidCopySerializedData = 4;
