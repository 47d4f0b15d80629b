/*
 * Answers lookups by index into a fixed list of names, giving either the name itself or its
 * CRC-32. Names come straight from the constant list, while hashes come from a second table that
 * is computed from that list on the first valid hash request and then kept. Both tables share one
 * index, so a name and its hash always belong together. The two lookups check the index
 * themselves, so callers may pass any int.
 */
#include "Runtime/Animation/Velarin/NamedValueIds.h"

#include "Runtime/Core/Utilities/CRC32.h"

#include <cstring>

namespace velarin
{
namespace
{
// An entry's position is its index: "T" is 0, "GravityWeight" is 43 and "DynamicCurve" is 102.
// Inserting, removing or moving an entry shifts the ones after it, so
// kGravityWeightNamedValueIndex and any other stored index would then mean a different name. The
// count must change together with the list: one name too many does not compile, while one too few
// leaves a null pointer at the end, which the hash table's constructor would hand to strlen.
// Spelling matters to the byte, including case and the dot in "LeftFoot.WeightT", since the hash
// covers exactly these characters.
const char* const kNames[kNamedValueIdCount] = {"T",
                                                "Q",
                                                "S",
                                                "A",
                                                "B",
                                                "C",
                                                "D",
                                                "E",
                                                "X",
                                                "Y",
                                                "Z",
                                                "W",
                                                "Result",
                                                "Min",
                                                "Max",
                                                "Value",
                                                "MinMin",
                                                "MinMax",
                                                "MaxMin",
                                                "MaxMax",
                                                "In",
                                                "Out",
                                                "RangeA",
                                                "RangeB",
                                                "RangeC",
                                                "RangeD",
                                                "RangeE",
                                                "WeightA",
                                                "WeightB",
                                                "WeightC",
                                                "WeightD",
                                                "WeightE",
                                                "OutA",
                                                "OutB",
                                                "OutC",
                                                "OutD",
                                                "OutE",
                                                "Num",
                                                "Den",
                                                "Rem",
                                                "DampTime",
                                                "DeltaTime",
                                                "PreviousValue",
                                                "GravityWeight",
                                                "SrcRefX",
                                                "DstRefX",
                                                "SrcPivotX",
                                                "DstPivotX",
                                                "RefWeight",
                                                "PivotWeight",
                                                "XI",
                                                "XO",
                                                "Condition",
                                                "StateTime",
                                                "StateSpeed",
                                                "StateExitTime",
                                                "DoTransition",
                                                "NextStateStartTime",
                                                "TransitionDuration",
                                                "TransitionOffset",
                                                "TransitionStartTime",
                                                "StateMachineWeight",
                                                "TransitionTime",
                                                "BlendWeight",
                                                "StateWeight",
                                                "StabilizeFeet",
                                                "RootX",
                                                "LeftFoot.WeightT",
                                                "LeftFoot.WeightR",
                                                "RightFoot.WeightT",
                                                "RightFoot.WeightR",
                                                "ComputeSource",
                                                "LookAt",
                                                "LeftFootX",
                                                "RightFootX",
                                                "LeftFootSpeedT",
                                                "LeftFootSpeedQ",
                                                "RightFootSpeedT",
                                                "RightFootSpeedQ",
                                                "LeftFootStableT",
                                                "LeftFootStableQ",
                                                "RightFootStableT",
                                                "RightFootStableQ",
                                                "RootSpeedT",
                                                "RootSpeedQ",
                                                "RootStableT",
                                                "RootStableQ",
                                                "LeftFootProjX",
                                                "RightFootProjX",
                                                "PlantFeet",
                                                "LeftFootSafeX",
                                                "RightFootSafeX",
                                                "PositionX",
                                                "PositionY",
                                                "PositionZ",
                                                "QuaternionX",
                                                "QuaternionY",
                                                "QuaternionZ",
                                                "QuaternionW",
                                                "ScaleX",
                                                "ScaleY",
                                                "ScaleZ",
                                                "DynamicCurve"};

// Holds the hashes in the order of kNames, so ids[i] is always the hash of kNames[i]. The
// constructor does all the work; an object of this type is complete as soon as it exists and is
// never written again through GetTable's const reference.
struct NamedValueIdTable
{
    uint32_t ids[kNamedValueIdCount] = {};
    NamedValueIdTable()
    {
        // strlen leaves out the terminating zero, so "T" is hashed as 1 byte and "GravityWeight"
        // as 13. Hashing the terminator as well would give ids that no longer match the CRC-32 of
        // the bare name.
        for (int i = 0; i < kNamedValueIdCount; ++i)
            ids[i] = ComputeCRC32(kNames[i], std::strlen(kNames[i]));
    }
};

// The table is built by the first call and not at program start, so code that runs during static
// initialisation can already use it. Later calls only return the same object. It has no destructor
// to run, so the reference stays usable until the program ends, and reading it needs no lock
// because nothing changes it after construction.
const NamedValueIdTable& GetTable()
{
    // The function-local static's guard makes the first fill safe when two jobs ask at once.
    static const NamedValueIdTable table;
    return table;
}
} // namespace

// The range is tested before GetTable is called, so an index outside the list neither reads past
// the array nor causes the table to be built. Index 43 gives the hash of "GravityWeight", while -1
// and 103 both give 0.
uint32_t NamedValueIdByIndex(int index)
{
    if (index < 0 || index >= kNamedValueIdCount)
        return 0;
    return GetTable().ids[index];
}

// Reads the name list directly and never triggers the hashing. The returned pointer refers to a
// string literal, which lives as long as the program, so the caller may keep it but must not free
// it. Null has to be checked for before the result is used as a string.
const char* NamedValueNameByIndex(int index)
{
    // The index is signed, so both ends need a test: -1 would read before the first name and 103
    // just past the last one.
    if (index < 0 || index >= kNamedValueIdCount)
        return nullptr;
    return kNames[index];
}
} // namespace velarin
