#pragma once
// The smallest controller constant the animator controller tests and fuzz targets play: one layer over one
// state machine of one state playing the clip hashed 0x5678 (state name hash 11), with the float parameter
// 0x1234 defaulting to 0.75.

#include "Runtime/Animation/Velarin/BlendTree.h"
#include "Runtime/Animation/Velarin/ControllerConstant.h"
#include "Runtime/Animation/Velarin/EvaluationRecords.h"
#include "Runtime/Animation/Velarin/StateMachine.h"
#include "Runtime/Animation/Velarin/ValueArray.h"

inline velarin::ControllerConstant* BuildOneStateConstant(velarin::memory::Allocator& a)
{
    using namespace velarin;
    ValueArrayConstant* parameters = MakeValueArrayConstant(1, kFloatType, a);
    parameters->m_ValueArray[0].m_ID = 0x1234;
    ValueArray* defaults = MakeValueArray(*parameters, a);
    defaults->m_FloatValues[0] = 0.75f;
    BlendTreeConstant* tree = CreateSingleClipBlendTree(0x5678, a);
    StateConstant* state = CreateStateConstant(nullptr, 0, 1.0f, true, false, 0.0f, &tree, 1, 11, 12, 13, true, a);
    StateMachineConstant* machine = CreateStateMachineConstant(&state, 1, 0, nullptr, 0, 1, a);
    LayerConstant* layer = CreateLayerConstant(0, 0, a);
    return BuildControllerConstant(1, &layer, 1, &machine, parameters, defaults, a);
}
