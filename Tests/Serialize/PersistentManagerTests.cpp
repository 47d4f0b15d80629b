// The persistent manager over files written by SerializedFileWriter: path names and file indices, instance
// IDs, references within and across files, loading on demand, reloading, detaching destroyed objects,
// external and memory files, unloading, and the services the object model reaches through its interfaces.

#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/InstanceIDMap.h"
#include "Runtime/Core/Objects/PersistentManagerServices.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>

#include "PersistentManagerTestSupport.h"

namespace
{
// The console hook is a plain function without state of its own, so it finds its destination here;
// while this is null the text is dropped.
std::vector<std::string>* s_ConsoleLines = nullptr;

int CaptureConsole(int, const char* format, va_list args)
{
    if (s_ConsoleLines != nullptr)
    {
        // Text beyond 511 characters is cut off, since the buffer also holds the terminator.
        char buffer[512];
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        s_ConsoleLines->push_back(buffer);
    }
    return 1;
}

// Collects console output for the length of a scope. Only one may exist at a time: a nested one
// would take over the destination, and its destructor would clear the hook and pointer for both.
class ConsoleCapture
{
  public:
    ConsoleCapture()
    {
        // The destination is set before the hook is installed and cleared after the hook is
        // removed, so the hook never runs with a dangling pointer.
        s_ConsoleLines = &lines;
        SetConsoleHook(&CaptureConsole);
    }
    ~ConsoleCapture()
    {
        SetConsoleHook(nullptr);
        s_ConsoleLines = nullptr;
    }
    std::vector<std::string> lines;
};

// Three meshes: 1 -> 7 in the same file, 3 -> path 2 of the first external, 7 without a reference.
std::vector<FixtureObject> LevelObjects()
{
    // Each value is ten times the path ID, so an object loaded from the wrong entry shows up by
    // its value.
    return {
        FixtureObject{1, TestMesh::kClassID, 10, 0, 7},
        FixtureObject{3, TestMesh::kClassID, 30, 1, 2},
        FixtureObject{7, TestMesh::kClassID, 70},
    };
}
} // namespace

// IDs are handed out per pair of path name and path ID, in steps of two, and asking again for a
// known pair returns the ID it already has.
TEST_F(PersistentManagerTest, NewKeysTakeEvenIDsInTheOrderFirstSeenAndLowIDsCanBeReserved)
{
    EXPECT_EQ(IDOf("level0", 5), 2);
    EXPECT_EQ(IDOf("sharedassets0.assets", 1), 4);
    EXPECT_EQ(IDOf("level0", 9), 6);
    EXPECT_EQ(IDOf("level0", 5), 2);

    Manager().ReserveLowInstanceIDs();
    // Without the reservation this fourth new key would have received 8; it now continues above
    // the reserved range.
    EXPECT_EQ(IDOf("level0", 11), 10002);
    EXPECT_EQ(GetRuntimeInstanceIDCounter(), kRuntimeInstanceIDFloor);

    Manager().GetRemapper().SetHighestID(12000);
    Manager().ReserveLowInstanceIDs();
    // Reserving again must not lower a highest ID that already lies above the range, or new keys
    // could collide with IDs in use. From 12000 the next key takes 12002.
    EXPECT_EQ(IDOf("level0", 12), 12002);
}

TEST_F(PersistentManagerTest, PathNamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    const int32_t mixed = IDOf("Assets/SharedAssets0.Assets", 5);
    EXPECT_EQ(IDOf("assets/sharedassets0.assets", 5), mixed);
    // With false as second argument an unknown name is answered with -1 instead of being entered,
    // as the check on level9 below shows.
    const int index = Manager().IndexForPathName("ASSETS/SHAREDASSETS0.ASSETS", false);
    ASSERT_NE(index, -1);
    EXPECT_EQ(Manager().PathNameForIndex(index), "Assets/SharedAssets0.Assets");
    EXPECT_EQ(Manager().IndexForPathName("level9", false), -1);
    EXPECT_EQ(Manager().ExternalReferenceForIndex(index).pathName, "Assets/SharedAssets0.Assets");
}

// Follows a chain of references to show that mapping an ID, opening a file and loading an object
// are separate steps, each taken only when needed.
TEST_F(PersistentManagerTest, ObjectsLoadOnDemandWithTheirReferencesAsInstanceIDs)
{
    WriteFile("level0", LevelObjects(), {"sharedassets0.assets"});
    WriteFile("sharedassets0.assets", {FixtureObject{2, TestMesh::kClassID, 200}});

    const int32_t first = IDOf("level0", 1);
    // Asking for an ID only enters the key in the mapping; the file is not touched until an object
    // is resolved.
    EXPECT_FALSE(Manager().IsFileOpen("level0"));
    Object* object = PPtr<Object>(first).Resolve();
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(Manager().IsFileOpen("level0"));
    EXPECT_EQ(object->GetInstanceID(), first);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(Live(first), object);
    EXPECT_EQ(FieldsOf(object)->m_Value, 10);

    // The reference got its ID when it was read, before its target was loaded.
    const int32_t target = FieldsOf(object)->m_Link.GetInstanceID();
    EXPECT_EQ(target, IDOf("level0", 7));
    EXPECT_EQ(Live(target), nullptr);
    Object* linked = FieldsOf(object)->m_Link.Resolve();
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(FieldsOf(linked)->m_Value, 70);

    // Across files through the externals table; the shared file opens only when its object is needed.
    Object* third = Manager().LoadObject(IDOf("level0", 3));
    ASSERT_NE(third, nullptr);
    // Reading object 3 maps its external reference by file name alone, which is why the shared
    // file is still closed on the next line.
    EXPECT_EQ(FieldsOf(third)->m_Link.GetInstanceID(), IDOf("sharedassets0.assets", 2));
    EXPECT_FALSE(Manager().IsFileOpen("sharedassets0.assets"));
    Object* shared = FieldsOf(third)->m_Link.Resolve();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(FieldsOf(shared)->m_Value, 200);

    const std::vector<LoadEvent> events = LoadEventLog::Events();
    // One awake for each of the objects valued 10, 70, 30 and 200; a higher count would mean that
    // something was loaded twice or ahead of demand.
    ASSERT_EQ(events.size(), 4u);
    for (const LoadEvent& event : events)
    {
        EXPECT_EQ(event.what, "awake");
        EXPECT_EQ(event.mode, 1);
    }
    EXPECT_TRUE(m_Reports.Messages().empty());
}

TEST_F(PersistentManagerTest, LoadingALiveIDAnswersTheLiveObject)
{
    WriteFile("level0", LevelObjects());
    Object* object = Manager().LoadObject(IDOf("level0", 7));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Manager().LoadObject(IDOf("level0", 7)), object);
    // A single 70 proves that the second call neither read the object again nor woke it again.
    EXPECT_EQ(LoadEventLog::AwakeValues(), std::vector<int32_t>({70}));
}

TEST_F(PersistentManagerTest, ReferencesReadAsNullForPathIDZeroAndUnknownFileIDs)
{
    // With two externals the valid file IDs are 0 to 2, so 3 and 4 point past the table. The first
    // object also has path ID 0, the second a usable path ID.
    WriteFile("level0", {FixtureObject{1, TestMesh::kClassID, 1, 3, 0}, FixtureObject{2, TestMesh::kClassID, 2, 4, 9}},
              {"a", "b"});
    Object* zeroPath = Manager().LoadObject(IDOf("level0", 1));
    Object* beyond = Manager().LoadObject(IDOf("level0", 2));
    ASSERT_NE(zeroPath, nullptr);
    ASSERT_NE(beyond, nullptr);
    EXPECT_EQ(FieldsOf(zeroPath)->m_Link.GetInstanceID(), 0);
    EXPECT_EQ(FieldsOf(beyond)->m_Link.GetInstanceID(), 0);

    // Directly, relative to the file on top of the active-file stack.
    const int index = Manager().IndexForPathName("level0", false);
    // Local references have no meaning without a file to start from: file ID 0 is the file on top
    // of the stack and n its n-th external. The push must be matched by the pop below.
    Manager().PushActiveFile(index);
    // File ID 1 is valid here, so the null comes from path ID 0 alone.
    EXPECT_EQ(Manager().LocalRefToInstanceID(1, 0), 0);
    EXPECT_EQ(Manager().LocalRefToInstanceID(3, 4), 0);
    EXPECT_EQ(Manager().LocalRefToInstanceID(2, 4), IDOf("b", 4));
    EXPECT_EQ(Manager().LocalRefToInstanceID(0, 4), IDOf("level0", 4));
    Manager().PopActiveFile();
}

// Each object refers to a different external: an absolute path, a path that starts by climbing
// out, one that climbs out after first descending, and an archive path. Only the last may become
// an ID.
TEST_F(PersistentManagerTest, ReferencesToFilesOutsideTheDataFolderReadAsNull)
{
    WriteFile("level0",
              {FixtureObject{1, TestMesh::kClassID, 1, 1, 2}, FixtureObject{2, TestMesh::kClassID, 2, 2, 2},
               FixtureObject{3, TestMesh::kClassID, 3, 3, 2}, FixtureObject{4, TestMesh::kClassID, 4, 4, 2}},
              {"/etc/passwd", "../outside.assets", "Data/../../x", "archive:/CAB-1/CAB-1"});
    // Indexed by path ID minus one. In the third name the first step up only cancels Data, and the
    // second leaves the folder.
    const int32_t expected[4] = {0, 0, 0, IDOf("archive:/CAB-1/CAB-1", 2)};
    for (int32_t pathID = 1; pathID <= 4; ++pathID)
    {
        Object* object = Manager().LoadObject(IDOf("level0", pathID));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(FieldsOf(object)->m_Link.GetInstanceID(), expected[pathID - 1]) << pathID;
    }
    // Refused names must not have been entered in the path table either, or they could be reached
    // later through their index.
    EXPECT_EQ(Manager().IndexForPathName("/etc/passwd", false), -1);
    EXPECT_EQ(Manager().IndexForPathName("../outside.assets", false), -1);
}

// Covers the writing direction, where an instance ID becomes a file ID and path ID relative to the
// active file, and a target file not yet among the externals is added.
TEST_F(PersistentManagerTest, WritingAReferenceToAnUnreferencedFileAppendsOneExternal)
{
    WriteFile("level0", LevelObjects(), {"sharedassets0.assets"});
    ASSERT_NE(Manager().LoadObject(IDOf("level0", 1)), nullptr);
    const int index = Manager().IndexForPathName("level0", false);
    SerializedFile* file = Manager().GetFileForIndex(index);
    ASSERT_NE(file, nullptr);

    Manager().PushActiveFile(index);
    const FileObjectRef own = InstanceIDToFileObjectRef(IDOf("level0", 7));
    const FileObjectRef shared = InstanceIDToFileObjectRef(IDOf("sharedassets0.assets", 2));
    // The file has one external so far, so resources.assets becomes file ID 2; the next line
    // refers to the same file and must reuse that entry.
    const FileObjectRef first = InstanceIDToFileObjectRef(IDOf("resources.assets", 8));
    const FileObjectRef second = InstanceIDToFileObjectRef(IDOf("resources.assets", 9));
    // No key is mapped to this ID, so it is written as the null reference (0, 0).
    const FileObjectRef none = InstanceIDToFileObjectRef(-44);
    Manager().PopActiveFile();

    EXPECT_EQ(own.fileID, 0);
    EXPECT_EQ(own.pathID, 7);
    EXPECT_EQ(shared.fileID, 1);
    EXPECT_EQ(shared.pathID, 2);
    EXPECT_EQ(first.fileID, 2);
    EXPECT_EQ(first.pathID, 8);
    EXPECT_EQ(second.fileID, 2);
    EXPECT_EQ(second.pathID, 9);
    EXPECT_EQ(none.fileID, 0);
    EXPECT_EQ(none.pathID, 0);
    ASSERT_EQ(file->GetExternalRefs().size(), 2u);
    // File IDs of externals count from 1 and the table from 0, so file ID 2 is entry 1.
    EXPECT_EQ(file->GetExternalRefs()[1].pathName, "resources.assets");
}

TEST_F(PersistentManagerTest, AMissingFileLoadsNullSilentlyAndIsTriedAgainLater)
{
    // The ID stays valid although nothing could be opened. The failure is not remembered, so the
    // same ID loads once the file exists.
    const int32_t id = IDOf("level1", 1);
    EXPECT_EQ(Manager().LoadObject(id), nullptr);
    EXPECT_FALSE(Manager().IsObjectAvailable(id));
    EXPECT_TRUE(m_Reports.Messages().empty());

    WriteFile("level1", {FixtureObject{1, TestMesh::kClassID, 11}});
    Object* object = Manager().LoadObject(id);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(FieldsOf(object)->m_Value, 11);
}

TEST_F(PersistentManagerTest, ReloadFromDiskRereadsStoredFieldsAndRefusesObjectsWithoutAFile)
{
    WriteFile("level0", LevelObjects());
    Object* object = Manager().LoadObject(IDOf("level0", 7));
    ASSERT_NE(object, nullptr);
    // The changed value makes the reread visible: it must go back to the stored 70 in the same
    // object.
    FieldsOf(object)->m_Value = 5;
    EXPECT_TRUE(Manager().ReloadFromDisk(object));
    EXPECT_EQ(FieldsOf(object)->m_Value, 70);
    // Reloading wakes the object a second time, hence two entries for one object.
    EXPECT_EQ(LoadEventLog::AwakeValues(), std::vector<int32_t>({70, 70}));

    // Two refusals with different reasons: this object has no key at all, while the orphan below
    // has one whose file does not exist. The reports are compared in that order.
    Object* runtime = Object::Produce(TestMesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    EXPECT_FALSE(Manager().ReloadFromDisk(runtime));
    Object* orphan = Object::Produce(TestMesh::kClassID, IDOf("missing", 1), kMemBaseObject, kCreateObjectDefault);
    EXPECT_FALSE(Manager().ReloadFromDisk(orphan));
    EXPECT_EQ(m_Reports.Messages(), std::vector<std::string>({"Trying to reload asset from disk that is not stored on "
                                                              "disk",
                                                              "Trying to reload asset but can't find object on disk"}));
}

TEST_F(PersistentManagerTest, DestroyingAPersistentObjectForgetsItAndMarksItDestroyedInItsOpenFile)
{
    WriteFile("level0", LevelObjects());
    const int32_t id = IDOf("level0", 7);
    Object* object = Manager().LoadObject(id);
    ASSERT_NE(object, nullptr);
    // Destroying the object itself does two things: the mapping of its ID is removed, and its
    // entry in the open file is marked destroyed.
    DestroySingleObject(object);

    SerializedObjectKey key;
    EXPECT_FALSE(Manager().GetRemapper().FindKey(id, key));
    EXPECT_EQ(Manager().LoadObject(id), nullptr);
    EXPECT_FALSE(Manager().IsObjectAvailable(id));
    // The old mapping is gone, so the same name and path ID get a fresh ID. It still loads
    // nothing, because the open file counts the entry as destroyed.
    const int32_t again = IDOf("level0", 7);
    EXPECT_NE(again, id);
    EXPECT_EQ(Manager().LoadObject(again), nullptr);
    EXPECT_TRUE(Manager().GetFileForPath("level0")->IsModified());

    // Closed and reopened, the file holds the object again.
    Manager().UnloadFile("level0");
    EXPECT_NE(Manager().LoadObject(again), nullptr);
}

// Counterpart to the previous test: the object and its mapping go, but the file stays unmodified,
// so the object can be loaded again at once under a newly requested ID.
TEST_F(PersistentManagerTest, DestroyingByInstanceIDDetachesWithoutMarkingTheFile)
{
    WriteFile("level0", LevelObjects());
    const int32_t id = IDOf("level0", 7);
    Object* object = Manager().LoadObject(id);
    ASSERT_NE(object, nullptr);
    DestroyObjectByInstanceID(id);
    EXPECT_EQ(Live(id), nullptr);
    EXPECT_FALSE(Manager().GetRemapper().IsMapped(id));
    EXPECT_FALSE(Manager().GetFileForPath("level0")->IsModified());
    EXPECT_NE(Manager().LoadObject(IDOf("level0", 7)), nullptr);

    // A run-time object is never looked up in the manager's tables.
    Object* runtime = Object::Produce(TestMesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    // Counted after the run-time object was created, so that only its destruction could change the
    // number.
    const size_t mappings = Manager().GetRemapper().GetMappingCount();
    DestroySingleObject(runtime);
    EXPECT_EQ(Manager().GetRemapper().GetMappingCount(), mappings);
}

// An object is available only if its file holds an entry for it, the entry is not destroyed, and
// its class is registered and not abstract. Path ID 3 is never written, and 4 is written as
// destroyed.
TEST_F(PersistentManagerTest, AvailabilityAndStoredClassFollowTheFileAndTheClassRegistry)
{
    WriteFile("level0", {FixtureObject{1, TestMesh::kClassID, 1}, FixtureObject{2, TestRenderSettings::kClassID, 2},
                         FixtureObject{4, TestMesh::kClassID, 4, 0, 0, 0, true}});
    // An abstract class and an unregistered one, stored by hand.
    SerializedFileWriter writer;
    // The content does not matter, because the checks on these two entries end at the class ID and
    // never load them.
    const uint8_t nothing[4] = {0, 0, 0, 0};
    writer.AddObjectData(5, TestManager::kClassID, nothing, 4);
    writer.AddObjectData(6, 999, nothing, 4);
    ASSERT_TRUE(writer.WriteToFile(PathOf("odd.assets").c_str()));

    EXPECT_TRUE(Manager().IsObjectAvailable(IDOf("level0", 1)));
    EXPECT_TRUE(Manager().IsObjectAvailable(IDOf("level0", 2)));
    EXPECT_FALSE(Manager().IsObjectAvailable(IDOf("level0", 3)));
    EXPECT_FALSE(Manager().IsObjectAvailable(IDOf("level0", 4)));
    EXPECT_FALSE(Manager().IsObjectAvailable(IDOf("odd.assets", 5)));
    EXPECT_FALSE(Manager().IsObjectAvailable(IDOf("odd.assets", 6)));
    EXPECT_FALSE(Manager().IsObjectAvailable(-12));
    // The static query of the object model must reach the manager and give the same answer.
    EXPECT_TRUE(Object::IsObjectAvailable(IDOf("level0", 1)));

    EXPECT_EQ(Manager().GetClassIDFromPath("level0", 2), TestRenderSettings::kClassID);
    // A destroyed entry, a missing entry and a missing file all answer -1, so callers cannot tell
    // them apart.
    EXPECT_EQ(Manager().GetClassIDFromPath("level0", 4), -1);
    EXPECT_EQ(Manager().GetClassIDFromPath("level0", 3), -1);
    EXPECT_EQ(Manager().GetClassIDFromPath("nowhere", 1), -1);
}

TEST_F(PersistentManagerTest, ForgettingAFileDropsItsMappingsAndLoadedIDsAreCollected)
{
    WriteFile("level0", LevelObjects());
    const int32_t loaded = IDOf("level0", 1);
    const int32_t notLoaded = IDOf("level0", 3);
    ASSERT_NE(Manager().LoadObject(loaded), nullptr);

    core::set<int32_t> ids;
    Manager().GetLoadedInstanceIDsOfFile("level0", ids);
    // Reading object 1 mapped its reference to 7 as well; only the live one is collected.
    EXPECT_EQ(ids, (core::set<int32_t>{loaded}));

    EXPECT_FALSE(Manager().ForgetFileInstanceIDs("never seen"));
    // Names are matched without regard to case here too; a name that was never seen answers false
    // above.
    EXPECT_TRUE(Manager().ForgetFileInstanceIDs("LEVEL0"));
    EXPECT_FALSE(Manager().GetRemapper().IsMapped(loaded));
    EXPECT_FALSE(Manager().GetRemapper().IsMapped(notLoaded));
    // The pair is mapped anew and must not get its former ID back, since the object loaded under
    // that ID is still alive.
    EXPECT_NE(IDOf("level0", 1), loaded);
}

TEST_F(PersistentManagerTest, PathRedirectsKeepTheFirstTargetAndAnEmptyTargetRemovesThem)
{
    Manager().SetPathRedirect("library/zorva default resources", "/data/first");
    // The same name in another spelling counts as already redirected, so this call changes
    // nothing.
    Manager().SetPathRedirect("Library/Zorva Default Resources", "/data/second");
    EXPECT_EQ(Manager().ResolvePathName("LIBRARY/zorva default resources"), "/data/first");
    Manager().SetPathRedirect("library/zorva default resources", "");
    // With the redirect gone, a relative name resolves below the data folder again, while the
    // absolute path checked next is passed through unchanged.
    EXPECT_EQ(Manager().ResolvePathName("library/zorva default resources"),
              (m_Folder + "/library/zorva default resources").c_str());
    EXPECT_EQ(Manager().ResolvePathName("/absolute/file"), "/absolute/file");

    // A redirected name opens the target file.
    WriteFile("elsewhere.bin", {FixtureObject{1, TestMesh::kClassID, 5}});
    // The redirect is set under one spelling and used under another, so the lookup has to ignore
    // case when opening files as well.
    Manager().SetPathRedirect("Resources/zorva_builtin_extra", PathOf("elsewhere.bin").c_str());
    Object* object = Manager().LoadObject(IDOf("resources/zorva_builtin_extra", 1));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(FieldsOf(object)->m_Value, 5);
}

TEST_F(PersistentManagerTest, BuiltinResourceFilesAreRecognisedIgnoringCaseAndHideTheirObjects)
{
    EXPECT_TRUE(IsBuiltinResourceFile("Library/Zorva Default Resources"));
    EXPECT_TRUE(IsBuiltinResourceFile("library/zorva_web_old"));
    EXPECT_TRUE(IsBuiltinResourceFile("LIBRARY/ZORVA EDITOR RESOURCES"));
    // The whole name must match; a known name with something appended is an ordinary file.
    EXPECT_FALSE(IsBuiltinResourceFile("library/zorva default resources2"));

    // Opening a file for writing does not create its directory, so the directory has to exist
    // first.
    std::filesystem::create_directories(PathOf("library"));
    // The version check is skipped for built-in files.
    SerializedFileWriteSettings settings;
    settings.versionText = "4.5.5f2";
    // WriteFile takes no write settings, so the bytes are built and stored by hand with the
    // changed version text.
    const SerializationBuffer bytes = WriteFixtureBytes({FixtureObject{3, TestMesh::kClassID, 3}}, {}, settings);
    FILE* file = std::fopen(PathOf("library/zorva default resources").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);

    Object* object = Manager().LoadObject(IDOf("library/zorva default resources", 3));
    ASSERT_NE(object, nullptr) << (m_Reports.Messages().empty() ? "" : m_Reports.Messages()[0]);
    // The fixture stores no hide flags; the four low bits are set because of the file the object
    // came from.
    EXPECT_EQ(object->GetHideFlags(), 0xFu);
}

TEST_F(PersistentManagerTest, UnloadingUnusedFilesKeepsMemoryAndExternalFilesAndPrintsTheCounts)
{
    WriteFile("level0", LevelObjects());
    std::filesystem::create_directories(PathOf("cache"));
    WriteFile("cache/member.bin", {FixtureObject{4, TestMesh::kClassID, 44}});
    // A memory file lies in whole 102400-byte blocks.
    SerializationBuffer memory = WriteFixtureBytes({FixtureObject{2, TestMesh::kClassID, 22}});
    // The real length is taken before the buffer is padded to a whole block, because the file is
    // opened with that length and not with the block size.
    const size_t memoryLength = memory.size();
    memory.resize(kSerializedFileMemoryBlockSize);
    // Taken after the resize, which may move the bytes.
    uint8_t* block = memory.data();

    ASSERT_NE(Manager().LoadObject(IDOf("level0", 7)), nullptr);
    ASSERT_TRUE(Manager().OpenExternalFile("CAB-member", PathOf("cache/member.bin").c_str()));
    ASSERT_TRUE(Manager().OpenMemoryFile("CAB-memory", &block, 0, memoryLength));
    EXPECT_TRUE(Manager().IsExternalPath("CAB-member"));
    EXPECT_TRUE(Manager().IsExternalPath("CAB-memory"));
    EXPECT_FALSE(Manager().IsExternalPath("level0"));

    // Created only after the three files are open, so the text compared below comes from the
    // unloading alone.
    ConsoleCapture console;
    Manager().UnloadUnusedSerializedFiles();
    // Of three open files only level0 can be reopened by its path name, so one is closed and two
    // remain; none was modified.
    EXPECT_EQ(console.lines, std::vector<std::string>({"Unloading 1 Unused Serialized files (Serialized files now "
                                                       "loaded: 2 / Dirty serialized files: 0)\n"}));
    EXPECT_FALSE(Manager().IsFileOpen("level0"));
    EXPECT_TRUE(Manager().IsFileOpen("CAB-member"));
    EXPECT_TRUE(Manager().IsFileOpen("CAB-memory"));

    Object* member = Manager().LoadObject(IDOf("CAB-member", 4));
    Object* inMemory = Manager().LoadObject(IDOf("CAB-memory", 2));
    ASSERT_NE(member, nullptr);
    ASSERT_NE(inMemory, nullptr);
    EXPECT_EQ(FieldsOf(member)->m_Value, 44);
    EXPECT_EQ(FieldsOf(inMemory)->m_Value, 22);
    // Mappings stay, so the closed file reopens on the next demand.
    EXPECT_NE(Manager().LoadObject(IDOf("level0", 1)), nullptr);

    // Unloading by name also ends the external registration, so the name is an ordinary path name
    // again.
    Manager().UnloadFile("CAB-member");
    EXPECT_FALSE(Manager().IsFileOpen("CAB-member"));
    EXPECT_FALSE(Manager().IsExternalPath("CAB-member"));
}

TEST_F(PersistentManagerTest, OpeningAnExternalFileOverAnOpenOneReportsAndReplacesIt)
{
    std::filesystem::create_directories(PathOf("cache"));
    // Both files store path ID 1 with different values, so the value loaded at the end tells which
    // file is behind the name.
    WriteFile("cache/one.bin", {FixtureObject{1, TestMesh::kClassID, 1}});
    WriteFile("cache/two.bin", {FixtureObject{1, TestMesh::kClassID, 2}});
    ASSERT_TRUE(Manager().OpenExternalFile("CAB-x", PathOf("cache/one.bin").c_str()));
    EXPECT_TRUE(Manager().OpenExternalFile("CAB-x", PathOf("cache/two.bin").c_str()));
    // The text is compared letter for letter, including its spelling. Despite the report the
    // second open succeeds.
    EXPECT_EQ(m_Reports.Messages(), std::vector<std::string>({"Tryng to load a stream which is already loaded."}));
    Object* object = Manager().LoadObject(IDOf("CAB-x", 1));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(FieldsOf(object)->m_Value, 2);

    // A failed open, whether the file is missing or its content is not a serialized file, must not
    // leave the name registered as open.
    EXPECT_FALSE(Manager().OpenExternalFile("CAB-y", PathOf("cache/none.bin").c_str()));
    EXPECT_FALSE(Manager().IsFileOpen("CAB-y"));
    // A full block of one repeated byte has no readable header, so opening it must fail even
    // though the memory itself is valid.
    std::vector<uint8_t> block(kSerializedFileMemoryBlockSize, 0xEE);
    uint8_t* blocks[1] = {block.data()};
    EXPECT_FALSE(Manager().OpenMemoryFile("CAB-z", blocks, 0, 64));
    EXPECT_FALSE(Manager().IsFileOpen("CAB-z"));
}

TEST_F(PersistentManagerTest, TheManagerLoadersListAFilesObjectsThroughTheInstalledListing)
{
    WriteFile("mainData", {FixtureObject{1, TestRenderSettings::kClassID, 1}, FixtureObject{2, TestMesh::kClassID, 2},
                           FixtureObject{3, TestMesh::kClassID, 3, 0, 0, 0, true}});
    // The listing is reached through the interface that the manager installed, not through the
    // manager itself.
    IManagerFileListing* listing = GetManagerFileListing();
    ASSERT_NE(listing, nullptr);
    core::vector<std::pair<int, int>> objects;
    EXPECT_TRUE(listing->ListFileObjects("mainData", objects));
    // Each pair is class ID and instance ID, in file order; object 3 is missing because it is
    // stored as destroyed.
    EXPECT_EQ(objects, (core::vector<std::pair<int, int>>{{TestRenderSettings::kClassID, IDOf("mainData", 1)},
                                                          {TestMesh::kClassID, IDOf("mainData", 2)}}));
    EXPECT_FALSE(listing->ListFileObjects("absent", objects));
    listing->ReserveLowFileIDs();
    // Reserving through the interface has the same effect as on the manager: the next new key is
    // numbered above the reserved range.
    EXPECT_EQ(Manager().GetRemapper().GetHighestID(), kReservedLowInstanceIDs);
    EXPECT_NE(GetPersistentManagerServices(), nullptr);
}

TEST_F(PersistentManagerTest, DestroyingTheManagerRemovesItsInstalledServices)
{
    DestroyPersistentManager();
    EXPECT_EQ(GetPersistentManager(), nullptr);
    EXPECT_EQ(GetPersistentManagerServices(), nullptr);
    EXPECT_EQ(GetManagerFileListing(), nullptr);
    // The conversion can still be called without a manager and then answers the null reference.
    EXPECT_EQ(ConvertFileObjectRefToInstanceID(1, 2), 0);
    // A new manager installs its services again, and TearDown has a manager to destroy as in the
    // other tests.
    CreatePathNamePersistentManager();
    EXPECT_NE(GetPersistentManagerServices(), nullptr);
}
