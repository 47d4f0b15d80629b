// Clips and avatars made in code go into a file through the serialized-file writer, load back through the
// persistent manager, and written into a file again give the same bytes.

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/TestDataFolder.h"
#include "Tools/ContentBuilder/AnimationContent.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/Samples/SyntheticHumanoid.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The relative name serves both as the name in the catalog and as the path for loading, so the two
// sides must keep using the same constant.
constexpr const char* kFileName = "sharedassets1.assets";

// Two keys with flat slopes at times 0 and 1. The checks evaluate at time 1, on the second key, so
// they expect the end value itself and no interpolated one.
AnimationCurve Ramp(float from, float to)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, from, 0.0f, 0.0f));
    curve.AddKey(Keyframe(1.0f, to, 0.0f, 0.0f));
    return curve;
}

class AnimationContentTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Folder = MakeTestDataFolder("zorva-animation-content");
        ASSERT_FALSE(m_Folder.empty());
    }
    // A test that stops at a failed assertion leaves its objects, manager and session behind, so
    // they are released here in the same order as at the end of a pass. The manager may already be
    // gone, or not yet created, hence the null check.
    void TearDown() override
    {
        DestroyLiveObjects();
        if (GetPersistentManager() != nullptr)
            DestroyPersistentManager();
        m_Classes.reset();
        RemoveTestDataFolder(m_Folder);
    }

    // Loads one object from the test file through the persistent manager. The result is null if
    // the file is not found, if nothing was read or if the object has another type, so callers
    // must check it before use.
    template <class T> T* Read(int32_t pathID)
    {
        PersistentManager& manager = *GetPersistentManager();
        manager.Lock();
        Object* object = nullptr;
        if (SerializedFile* file = manager.GetFileForPath(kFileName))
        {
            manager.PushActiveFile(manager.IndexForPathName(kFileName, false));
            // The instance ID comes from the manager's mapping of file and path ID. The pointer
            // checks in the test rely on it: a stored reference must resolve to the ID that the
            // object was loaded under.
            file->ReadObject(pathID, manager.GetInstanceIDFromPath(kFileName, pathID), kCreateObjectDefault, true,
                             object);
            manager.PopActiveFile();
        }
        manager.Unlock();
        return dynamic_cast<T*>(object);
    }

    std::string m_Folder;
    // The session for the loading half is a member so that TearDown can still release it, after
    // the objects and the manager, when an assertion leaves the test early.
    std::unique_ptr<ContentSession> m_Classes;
};

TEST_F(AnimationContentTest, AClipAndTheHumanoidAvatarWriteReadAndWriteTheSameFile)
{
    SerializationBuffer written;
    for (const bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed);
        {
            // The session and the catalog live only in this block. They are gone before the
            // loading half starts its own session, so what is checked there comes from the file.
            ContentSession session;
            ContentCatalog catalog;
            ContentFile& file = catalog.AddFile(kFileName, kFileName);
            Avatar* avatar = content::MakeSyntheticHumanoidAvatar(session, "Humanoid");
            ASSERT_NE(avatar, nullptr);
            ASSERT_TRUE(avatar->IsHuman());
            content::ClipDescription description;
            description.name = "Wave";
            description.compressed = compressed;
            description.wrapMode = 2;
            description.curves.push_back({"Hips", 4, "m_LocalPosition.y", Ramp(0.0f, 0.5f)});
            // The w and y components are given separately but must end up as one rotation curve.
            // The values form unit quaternions at both keys: 1 and 0 at the start, 0.8 and 0.6 at
            // the end (0.64 + 0.36 = 1).
            description.curves.push_back({"Hips/Spine", 4, "m_LocalRotation.w", Ramp(1.0f, 0.8f)});
            description.curves.push_back({"Hips/Spine", 4, "m_LocalRotation.y", Ramp(0.0f, 0.6f)});
            description.curves.push_back({"Hips", 4, "m_LocalScale.x", Ramp(1.0f, 2.0f)});
            description.curves.push_back({"Board", 23, "m_Color.a", Ramp(1.0f, 0.0f)});
            AnimationEvent event;
            event.time = 0.5f;
            event.functionName = "OnWave";
            // The event, like the object curve below, points to the avatar in the same file, which
            // tests references between two objects written together.
            event.objectReferenceParameter = PPtr<Object>(avatar->GetInstanceID());
            description.events.push_back(event);
            AnimationClip* clip = content::MakeAnimationClip(session, description);
            ASSERT_NE(clip, nullptr);
            PPtrCurve references;
            references.path = "Board";
            references.attribute = "m_Avatar";
            references.classID = 95;
            references.curve.push_back({0.25f, PPtr<Object>(avatar->GetInstanceID())});
            clip->GetPPtrCurves().push_back(references);
            // Path IDs follow the order of adding. The avatar must be 1 and the clip 2, because
            // both are read back and added again under these numbers.
            ASSERT_EQ(file.Add(*avatar), 1);
            ASSERT_EQ(file.Add(*clip), 2);
            core::string error;
            // The same content is written twice: into the buffer kept for the final comparison,
            // and to disk for loading.
            ASSERT_TRUE(catalog.WriteFileToBuffer(file, written, &error)) << error.c_str();
            ASSERT_TRUE(catalog.WriteFile(file, m_Folder.c_str(), &error)) << error.c_str();
        }

        m_Classes = std::make_unique<ContentSession>();
        CreatePathNamePersistentManager();
        // The file name is relative, so the test folder has to be the current directory before the
        // first read.
        SetCurrentDirectory(m_Folder.c_str());
        Avatar* avatar = Read<Avatar>(1);
        AnimationClip* clip = Read<AnimationClip>(2);
        ASSERT_NE(avatar, nullptr);
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(avatar->IsHuman());
        EXPECT_EQ(avatar->GetTOS().size(), static_cast<size_t>(content::kSyntheticHumanoidAvatarNodeCount));
        EXPECT_EQ(clip->GetCompressed(), compressed);
        ASSERT_EQ(clip->GetRotationCurves().size(), 1u);
        // Compressed rotations lose some precision and get a tolerance of 0.01. Uncompressed ones
        // get 0, which demands the exact value. The position curve below must be exact in both
        // passes.
        EXPECT_NEAR(clip->GetRotationCurves()[0].curve.Evaluate(1.0f).y, 0.6f, compressed ? 0.01f : 0.0f);
        EXPECT_EQ(clip->GetPositionCurves()[0].curve.Evaluate(1.0f).y, 0.5f);
        EXPECT_EQ(clip->GetFloatCurves()[0].attribute, "m_Color.a");
        ASSERT_EQ(clip->GetPPtrCurves().size(), 1u);
        EXPECT_EQ(clip->GetPPtrCurves()[0].curve[0].value.GetInstanceID(), avatar->GetInstanceID());
        ASSERT_EQ(clip->GetEvents().size(), 1u);
        EXPECT_EQ(clip->GetEvents()[0].objectReferenceParameter.GetInstanceID(), avatar->GetInstanceID());

        ContentCatalog again;
        ContentFile& file = again.AddFile(kFileName, kFileName);
        // The original path IDs are given explicitly, since a different number would change the
        // bytes.
        ASSERT_TRUE(file.AddWithPathID(1, *avatar));
        ASSERT_TRUE(file.AddWithPathID(2, *clip));
        SerializationBuffer rewritten;
        core::string error;
        ASSERT_TRUE(again.WriteFileToBuffer(file, rewritten, &error)) << error.c_str();
        // This also holds for the compressed pass: the rotations as loaded, with their precision
        // already reduced, must be written as the same bytes again.
        EXPECT_EQ(rewritten, written);

        // The next pass creates a new session and a new manager, so this pass has to clear away
        // its own first: the objects, then the manager, then the session.
        DestroyLiveObjects();
        DestroyPersistentManager();
        m_Classes.reset();
    }
}
} // namespace
