#include "Runtime/Serialize/FrameCounter.h"

uint32_t FrameCounter::s_Value = 0;
