// Textures in serialized files: cubemaps (with their source references) and volume textures written by the
// serialized-file writer and loaded again by the persistent manager, uploaded on load; an unreadable 2D
// texture, whose pixels went after its upload, is read again from its file when the device reloads it.
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Tests/Support/FileRelativeReferences.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/TestDataFolder.h"

#include <cstring>
#include <map>

#include "TextureTestSupport.h"

namespace
{
// Adds a scratch folder and a persistent manager to the base fixture, so a test can write objects
// with WriteFile and get separate loaded copies with Load. The written originals stay alive beside
// the copies, which lets a test compare the two.
class TextureFileTest : public TextureTest
{
  protected:
    // The base SetUp comes first because it builds the object module and installs the recording
    // device that the later steps and the tests work on. The 3D texture capability is saved here
    // since a test may switch it on.
    void SetUp() override
    {
        TextureTest::SetUp();
        savedHas3D = GetGraphicsCaps().has3DTextures;
        folder = MakeTestDataFolder("zorva-texture-files");
        ASSERT_FALSE(folder.empty());
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        // The list is emptied before the objects are destroyed, so the loop in the base TearDown
        // finds no pointers to objects that are already gone. Loaded copies were not in that list
        // anyway: Load does not add them. The base TearDown runs last because it closes the object
        // module.
        textures.clear();
        DestroyLiveObjects();
        DestroyPersistentManager();
        RemoveTestDataFolder(folder);
        GetGraphicsCaps().has3DTextures = savedHas3D;
        TextureTest::TearDown();
    }

    // Writes the objects under path IDs 1, 2, ... into the file, references between them file-relative.
    void WriteFile(const char* pathName, const std::vector<Object*>& objects)
    {
        // The map is filled for the whole list before anything is written, so an object may refer
        // to one that comes later in the list. For {face, cube, volume} the path IDs are 1, 2 and
        // 3, and a reference to the face is looked up by its instance ID and becomes {0, 1}.
        std::map<int, FileObjectRef> refs;
        for (size_t i = 0; i < objects.size(); ++i)
            refs[objects[i]->GetInstanceID()] = FileObjectRef{0, static_cast<int32_t>(i + 1)};
        ScopedFileRelativeReferences scope(refs);
        SerializedFileWriter writer;
        // Must use the same i + 1 numbering as the map above, or references would point at the
        // wrong object. The scope has to be alive while the objects are added.
        for (size_t i = 0; i < objects.size(); ++i)
            AddObjectToWriter(writer, *objects[i], static_cast<int32_t>(i + 1));
        ASSERT_TRUE(writer.WriteToFile((folder + "/" + pathName).c_str()));
    }
    // Turns the file name and path ID into an instance ID and loads that object. The result is
    // null when the object is not a T, so callers assert on it before use. The name is passed bare
    // here, while WriteFile puts the folder in front.
    template <class T> T* Load(const char* pathName, int32_t pathID)
    {
        PersistentManager& manager = *GetPersistentManager();
        return dynamic_cast<T*>(manager.LoadObject(manager.GetInstanceIDFromPath(pathName, pathID)));
    }

    std::string folder;
    bool savedHas3D = false;
};

TEST_F(TextureFileTest, CubemapsAndVolumesComeBackFromTheirFileAndUploadOnLoad)
{
    Texture2D* face = MakeTexture();
    ASSERT_TRUE(face->InitTexture(4, 4, kTexFormatRGB24, 0, 1));
    Cubemap* cube = Make<Cubemap>();
    cube->SetName("sky");
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGB24, kTexture2DMipMap, 1));
    // Fills all six faces. The value is cut to a byte, so i = 20 gives 260 and stores 4; as 13 is
    // odd the pattern repeats only after 256 bytes, and shifted or swapped data fails the
    // comparison.
    for (int i = 0; i < 6 * cube->GetCompleteImageSize(); ++i)
        cube->GetRawImageData()[i] = static_cast<uint8_t>(i * 13);
    // Just slots 0 and 5 are set, the first and last of the six. Slot 1 is checked after loading
    // to show that an unset reference comes back null.
    cube->GetSourceTextures()[0].SetInstanceID(face->GetInstanceID());
    cube->GetSourceTextures()[5].SetInstanceID(face->GetInstanceID());
    // The depth of 8 differs from the width and height, so the later depth check cannot pass on a
    // mixed-up dimension.
    Texture3D* volume = Make<Texture3D>();
    volume->SetName("fog");
    ASSERT_TRUE(volume->InitTexture(4, 2, 8, kTexFormatRGBA32, true));
    for (uint32_t i = 0; i < volume->GetDataSize(); ++i)
        volume->GetImageData()[i] = static_cast<uint8_t>(i * 7);
    volume->SetFilterMode(kTexFilterTrilinear);
    WriteFile("sharedassets9.assets", {face, cube, volume});

    // Set before loading because the volume is expected to upload during the load. TearDown
    // restores the old value.
    GetGraphicsCaps().has3DTextures = true;
    // Dropped so that the single cube record expected below can come only from loading.
    device.cubes.clear();
    Cubemap* cubeBack = Load<Cubemap>("sharedassets9.assets", 2);
    Texture3D* volumeBack = Load<Texture3D>("sharedassets9.assets", 3);
    ASSERT_NE(cubeBack, nullptr);
    ASSERT_NE(volumeBack, nullptr);

    EXPECT_STREQ(cubeBack->GetName(), "sky");
    EXPECT_EQ(cubeBack->GetImageCount(), 6);
    EXPECT_EQ(cubeBack->GetDataWidth(), 4);
    EXPECT_TRUE(cubeBack->HasMipMap());
    // The sizes must match before memcmp reads that many bytes from both buffers.
    ASSERT_EQ(cubeBack->GetCompleteImageSize(), cube->GetCompleteImageSize());
    EXPECT_EQ(std::memcmp(cubeBack->GetRawImageData(), cube->GetRawImageData(),
                          static_cast<size_t>(6 * cube->GetCompleteImageSize())),
              0);
    // The face is fetched after the cube that refers to it. The references are compared with this
    // loaded face and not with the original, which shows that they were mapped to the objects of
    // the file.
    Texture2D* faceBack = Load<Texture2D>("sharedassets9.assets", 1);
    ASSERT_NE(faceBack, nullptr);
    EXPECT_EQ(cubeBack->GetSourceTextures()[0].GetInstanceID(), faceBack->GetInstanceID());
    EXPECT_EQ(cubeBack->GetSourceTextures()[5].GetInstanceID(), faceBack->GetInstanceID());
    EXPECT_TRUE(cubeBack->GetSourceTextures()[1].IsNull());
    ASSERT_EQ(device.cubes.size(), 1u);
    EXPECT_EQ(device.cubes[0].texture, cubeBack->GetTextureID());
    EXPECT_TRUE(cubeBack->IsUploaded());

    EXPECT_STREQ(volumeBack->GetName(), "fog");
    EXPECT_EQ(volumeBack->GetDepth(), 8);
    EXPECT_EQ(volumeBack->GetFilterMode(), kTexFilterTrilinear);
    ASSERT_EQ(volumeBack->GetDataSize(), volume->GetDataSize());
    EXPECT_EQ(std::memcmp(volumeBack->GetImageData(), volume->GetImageData(), volume->GetDataSize()), 0);
    EXPECT_TRUE(volumeBack->IsUploaded());
    ASSERT_FALSE(device.volumes.empty());
    EXPECT_EQ(device.volumes.back().texture, volumeBack->GetTextureID());
}

// Follows one texture through write, load, loss of its pixels and reload. The reload has to take
// pixels from the file yet keep settings changed in memory.
TEST_F(TextureFileTest, AnUnreadableTextureIsReadAgainFromItsFileWhenReloaded)
{
    Texture2D* texture = MakeTexture();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
    std::memset(texture->GetRawImageData(), 0x42, 64);
    texture->SetIsReadable(false);
    WriteFile("level3", {texture});

    Texture2D* loaded = Load<Texture2D>("level3", 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->HasImageData()); // uploaded on load, then dropped
    ASSERT_EQ(device.UploadsOf(loaded->GetTextureID()), 1);
    loaded->SetFilterMode(kTexFilterNearest); // made after loading: survives the reload

    // Earlier records go, so the counts below cover the reload alone.
    device.uploads.clear();
    device.params.clear();
    Texture::ReloadAll(true, true);
    ASSERT_EQ(device.UploadsOf(loaded->GetTextureID()), 1);
    // The original texture is still alive and can be reloaded as well, so uploads are filtered by
    // ID. The size is asserted before byte 63 is read: the device leaves firstLevel empty when it
    // is handed no pixels.
    for (const TextureRecordingDevice::UploadCall& call : device.uploads)
        if (call.texture == loaded->GetTextureID())
        {
            ASSERT_EQ(call.firstLevel.size(), 64u);
            EXPECT_EQ(call.firstLevel[63], 0x42);
        }
    EXPECT_FALSE(loaded->HasImageData());
    EXPECT_EQ(loaded->GetFilterMode(), kTexFilterNearest);
    // The last settings sent belong to the loaded texture and carry the nearest filter, so the
    // reload did not bring back the filter stored in the file.
    ASSERT_FALSE(device.params.empty());
    EXPECT_EQ(device.params.back().texture, loaded->GetTextureID());
    EXPECT_EQ(device.params.back().filter, kTexFilterNearest);
}
} // namespace
