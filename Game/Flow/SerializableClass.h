#pragma once
// The serializable-class flag lives with the lowest game area that declares such classes.
#include "Game/Progress/SerializableClass.h"
