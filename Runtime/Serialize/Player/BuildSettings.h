#pragma once
// BuildSettings: what the build holds (global manager, slot 10, stored in "mainData"): the ordered level
// list and each level's data file, a few player switches, the engine version the data was built with and
// the serialization hash of every engine class in the build. Level loading takes data file names from it,
// the player loop reads usesOnMouseEvents, asset bundles are checked against the class hashes.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <cstdint>

// One entry of the class-hash list, stored as a "pair" of "first" "int" and "second" "unsigned int".
struct ClassHashPair
{
    int32_t first = 0;
    uint32_t second = 0;
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// The class hashes, sorted by class ID; stored as a "map" (a count and the pairs, in their stored order).
struct ClassHashList
{
    core::vector<ClassHashPair> pairs;
    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(pairs, 0);
    }
};

class BuildSettings : public GlobalGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(BuildSettings, GlobalGameManager, 141, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit BuildSettings(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    // Builds the level files from the levels and the version number from the version text.
    void AwakeAfterLoad(int awakeMode) override;

    // The data file of a level; empty when out of range.
    core::string GetLevelPathName(int index) const;
    // The level's path without folders and extension; empty when out of range.
    core::string GetLevelName(int index) const;
    // The first level whose name equals the given one ignoring ASCII case; -1 when none.
    int GetLevelIndexByName(const core::string& name) const;
    // The stored hash of a class; 0 when the class is not listed.
    uint32_t GetClassHash(int classID) const;
    int GetLevelCount() const { return static_cast<int>(levels.size()); }
    uint32_t GetVersionNumber() const { return m_VersionNumber; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    static void RegisterClass() { RegisterObjectClass<BuildSettings>(); }

    core::vector<core::string> levels;
    ClassHashList runtimeClassHashes;
    bool isEmbedded = false;
    bool enableDynamicBatching = true;
    bool isDebugBuild = true;
    bool usesOnMouseEvents = true;
    // Read, written and kept; nothing depends on them.
    bool m_ReservedSwitches[10] = {true, true, false, false, false, true, true, true, true, true};
    core::string m_ReservedText;
    core::string m_Version = "1.6.0";

  private:
    core::vector<core::string> m_LevelFiles;
    uint32_t m_VersionNumber = 0;
};

// The manager in slot 10; null before it is loaded.
BuildSettings* GetBuildSettings();

template <class TransferFunction> void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(levels, "levels");
    transfer.Transfer(m_ReservedSwitches[0], "m_ReservedSwitch1");
    transfer.Transfer(m_ReservedSwitches[1], "m_ReservedSwitch2");
    transfer.Transfer(m_ReservedSwitches[2], "m_ReservedSwitch3");
    transfer.Transfer(m_ReservedSwitches[3], "m_ReservedSwitch4");
    transfer.Transfer(m_ReservedSwitches[4], "m_ReservedSwitch5");
    transfer.Transfer(isEmbedded, "isEmbedded");
    transfer.Transfer(m_ReservedSwitches[5], "m_ReservedSwitch6");
    transfer.Transfer(m_ReservedSwitches[6], "m_ReservedSwitch7");
    transfer.Transfer(m_ReservedSwitches[7], "m_ReservedSwitch8");
    transfer.Transfer(m_ReservedSwitches[8], "m_ReservedSwitch9");
    transfer.Transfer(m_ReservedSwitches[9], "m_ReservedSwitch10");
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Transfer(m_ReservedText, "m_ReservedText");
    transfer.Transfer(runtimeClassHashes, "runtimeClassHashes");
}
