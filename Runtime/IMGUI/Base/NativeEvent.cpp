/*
 * Gives the event record its value semantics. CopyCommandName and FreeCommandName are the pair
 * behind construction, assignment, Init, SetCommandName and destruction, so a name is allocated
 * and freed under the same memory label and no two records point at one buffer.
 */
#include "Runtime/IMGUI/Base/NativeEvent.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstring>

namespace
{
char* CopyCommandName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // The terminator is part of the copy: "Copy" has length 4 and takes 5 bytes.
    const size_t size = std::strlen(name) + 1;
    char* copy = static_cast<char*>(AllocateWithLabel(size, kMemUtility, 1, "", 0));
    std::memcpy(copy, name, size);
    return copy;
}

void FreeCommandName(char*& name)
{
    if (name != nullptr)
        FreeWithLabel(name, kMemUtility);
    name = nullptr;
}
} // namespace

void NativeEvent::Init()
{
    // The pointer must be null or owned at this point, which is why the default constructor nulls
    // it before it calls Init.
    FreeCommandName(commandName);
    type = kGUIEventIgnore;
    mousePosition = Vector2f(0.0f, 0.0f);
    mouseDelta = Vector2f(0.0f, 0.0f);
    button = 0;
    modifiers = 0;
    pressure = 0.0f;
    clickCount = 0;
    character = 0;
    keyCode = 0;
}

NativeEvent::NativeEvent(const NativeEvent& other)
    : type(other.type), mousePosition(other.mousePosition), mouseDelta(other.mouseDelta), button(other.button),
      modifiers(other.modifiers), pressure(other.pressure), clickCount(other.clickCount), character(other.character),
      keyCode(other.keyCode), commandName(CopyCommandName(other.commandName))
{
}

NativeEvent& NativeEvent::operator=(const NativeEvent& other)
{
    // Self-assignment has to stop here, because the free further down would destroy the very name
    // that is copied next.
    if (&other == this)
        return *this;
    type = other.type;
    mousePosition = other.mousePosition;
    mouseDelta = other.mouseDelta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    FreeCommandName(commandName);
    commandName = CopyCommandName(other.commandName);
    return *this;
}

NativeEvent::~NativeEvent()
{
    FreeCommandName(commandName);
}

void NativeEvent::SetCommandName(const char* name)
{
    FreeCommandName(commandName);
    commandName = CopyCommandName(name);
}
