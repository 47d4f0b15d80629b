#pragma once
// How a stand-in of the game reaches the engine's wiring report (the game sees the engine only through its
// script interface): one declaration at namespace scope beside the stand-in, named after it, so the report
// lists the stand-in as open for as long as its file is part of the program.

#include "Runtime/Core/Modules/SeamRegistry.h"

namespace ZorvaEngine
{
using StandInDeclaration = ::SeamDeclaration;
} // namespace ZorvaEngine
