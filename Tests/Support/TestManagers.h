#pragma once
// A manager made from code for a test, as the player's start-up leaves it: reset, awoken and in its slot.

#include "Runtime/Core/Scene/GameManager.h"

template <class T> T* MakeManager(int slot)
{
    T* manager = new (kMemBaseObject) T(kMemBaseObject);
    Object::AssignNewInstanceID(manager);
    manager->Reset();
    manager->AwakeAfterLoad(0);
    SetManagerInTable(slot, manager);
    return manager;
}
