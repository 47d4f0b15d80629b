#pragma once
// The natives of ZorvaEngine.Gradient over the engine's gradient (Runtime/Core/Math/Gradient.h). A null
// receiver or a missing native gradient raises NullReferenceException "GetRef"; key arrays are checked
// before the receiver: null or longer than 8 is an error report and no change.

namespace ZorvaEngine
{
void RegisterGradientInternalCalls();
} // namespace ZorvaEngine
