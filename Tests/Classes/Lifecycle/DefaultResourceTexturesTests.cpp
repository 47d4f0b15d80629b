// The program's textures on the real OpenGL ES 3.0 device (Mesa, in this process): every texture of the
// "zorva default resources" file, loaded while the program runs, is uploaded and holds a GL texture name.

#include "Classes/ZorvaAppController.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/BuiltinResourceManager.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Collects facts about the built-in textures while the engine runs and judges them once the run is
// over. The callback handed to the headless run fills one entry per listed texture, since the
// device and its GL context are at hand there; the test body then needs only these plain values.
// An entry's defaults all count as failure, so a step that was not reached shows up as a failed
// expectation.
struct LoadedTexture
{
    // A standard string, so the name can still be printed after the engine's shut-down, which
    // stops the memory manager behind its own strings.
    std::string name;
    bool isTexture2D = false;
    bool uploaded = false;
    uint32_t glName = 0;
    bool glKnowsIt = false;
};

TEST(DefaultResourceTexturesTest, EveryTextureOfTheDefaultResourcesHoldsAGLName)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartShellProcess(bundle);
    ZorvaAppController controller;
    std::vector<LoadedTexture> loaded;
    bool realDevice = false;
    RunHeadlessFrames(controller, "320x240", 4, "",
                      [&](long long tick)
                      {
                          // Collects on tick 2 only, and not again once entries exist, so no
                          // texture is listed twice.
                          if (tick != 2 || !loaded.empty())
                              return;
                          // Stays false if tick 2 never comes, so the first assertion after the
                          // run also catches a run that ended early.
                          realDevice = IsGfxDeviceCreated() && GetGfxDevice().GetRenderer() == kGfxRendererOpenGLES30;
                          BuiltinResourceManager& resources = GetBuiltinResourceManager();
                          for (const BuiltinResourceManager::Resource& resource : resources.GetResources())
                          {
                              if (resource.classID != Texture2D::kClassID)
                                  continue;
                              LoadedTexture entry;
                              entry.name = resource.name.c_str();
                              Texture2D* texture =
                                  dynamic_cast<Texture2D*>(resources.GetResource(Texture2D::kClassID, resource.name));
                              // A null result still gets an entry: all four expectations then fail
                              // under the resource's name, and the remaining textures are still
                              // examined.
                              entry.isTexture2D = texture != nullptr;
                              if (texture != nullptr)
                              {
                                  entry.uploaded = texture->IsUploaded();
                                  entry.glName = GetTextureIdMap().FindName(texture->GetTextureID());
                                  // Zero is never a texture's name in GL. glIsTexture is also
                                  // false for a name that was generated but never bound, so this
                                  // asks for more than a reserved number.
                                  entry.glKnowsIt = entry.glName != 0 && GetGL().glIsTexture(entry.glName) == GL_TRUE;
                              }
                              loaded.push_back(entry);
                          }
                      });
    ASSERT_TRUE(realDevice) << "the OpenGL ES 3.0 device did not run";
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(loaded.empty()) << "the default resources list no texture";
    for (const LoadedTexture& texture : loaded)
    {
        EXPECT_TRUE(texture.isTexture2D) << texture.name;
        EXPECT_TRUE(texture.uploaded) << texture.name;
        EXPECT_NE(texture.glName, 0u) << texture.name;
        EXPECT_TRUE(texture.glKnowsIt) << texture.name;
    }
}
} // namespace
