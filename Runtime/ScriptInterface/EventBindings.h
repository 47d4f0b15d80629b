#pragma once
// The 29 natives of ZorvaEngine.Event over its NativeEvent: construction, copy, wrapping and clean-up, the
// field accessors, the two filtered type reads of the GUI state, Use, making a record the GUI state's current
// event and popping the GUI event queue. A missing Event or record raises NullReferenceException "GetRef".
// The two calls that take a record address from script code accept only records the GUI issued (the master
// event and the records Event constructors allocated) and raise ArgumentException for any other.

namespace ZorvaEngine
{
void RegisterEventInternalCalls();
} // namespace ZorvaEngine
