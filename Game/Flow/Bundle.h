#pragma once
// Bundle: the definition of one piece of optional content. The scenes reference Materials and Sounds whose
// texture or clip is empty; a Bundle says which texture (by asset name) belongs to which Materials and which
// clip belongs to which Sounds, and where the data come from per platform: the built-in resources, a bundle
// file shipped in the streaming-assets folder, or one downloaded once into the temporary-cache folder.

#include "Game/Flow/Sound.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cstdint>
#include <string>

// Where one variant of a Bundle comes from.
class BundleSource : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(BundleSource, scripthost::ManagedObject, "", "BundleSource")
  public:
    enum Kind : int32_t
    {
        kBuiltIn = 0,
        kBundleFile = 1,
        kNotAvailable = 2,
    };

    scripthost::ManagedString* fileName = nullptr;
    // Empty: the file ships in the streaming-assets folder.
    scripthost::ManagedString* url = nullptr;
    int32_t kind = kBuiltIn;
    int32_t version = 0;
    int32_t size = 0;

    static BundleSource* Create(int32_t kind, const std::string& fileName = {}, const std::string& url = {},
                                int32_t version = 0, int32_t size = 0);
    // A plain file name: not empty, no separators, not "." or "..". Anything else would reach outside the
    // cache and streaming folders.
    static bool IsPlainFileName(const std::string& name);
    static void DeclareScriptMembers(scripthost::ClassBuilder<BundleSource>& c);
};

// Bundle/PlatformDescriptor.
class BundlePlatformDescriptor : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(BundlePlatformDescriptor, scripthost::ManagedObject, "", "Bundle/PlatformDescriptor")
  public:
    BundleSource* standard = nullptr;
    BundleSource* highQuality = nullptr;
    int32_t platform = 0;

    static BundlePlatformDescriptor* Create(BundleSource* standard, BundleSource* highQuality, int32_t platform);
    static void DeclareScriptMembers(scripthost::ClassBuilder<BundlePlatformDescriptor>& c);
};

class BundleTextureEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(BundleTextureEntry, scripthost::ManagedObject, "", "BundleTextureEntry")
  public:
    scripthost::ManagedString* assetName = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Material*>* materials = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<BundleTextureEntry>& c);
};

class BundleClipEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(BundleClipEntry, scripthost::ManagedObject, "", "BundleClipEntry")
  public:
    scripthost::ManagedString* assetName = nullptr;
    scripthost::ArrayOf<Sound*>* sounds = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<BundleClipEntry>& c);
};

class BundleContents : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(BundleContents, scripthost::ManagedObject, "", "BundleContents")
  public:
    scripthost::ArrayOf<BundleTextureEntry*>* textures = nullptr;
    scripthost::ArrayOf<BundleClipEntry*>* clips = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<BundleContents>& c);
};

class Bundle : public ZorvaEngine::ScriptableObject
{
    ZORVA_SCRIPT_CLASS(Bundle, ZorvaEngine::ScriptableObject, "", "Bundle")
  public:
    // The platform value of this device.
    static constexpr int32_t kDevicePlatform = 1;

    BundleContents* contents = nullptr;
    scripthost::ArrayOf<BundlePlatformDescriptor*>* platforms = nullptr;
    bool loadAtStart = false;
    bool followsQuality = false;

    // A new asset named `name` with empty contents and no platforms.
    static Bundle* Create(const std::string& name);
    // The first descriptor of this device's platform, or null.
    BundlePlatformDescriptor* FindDescriptor();
    // Appends to the contents (tests and the content builder).
    void AddTexture(const std::string& assetName, std::initializer_list<ZorvaEngine::Material*> materials);
    void AddClip(const std::string& assetName, std::initializer_list<Sound*> sounds);
    void AddPlatform(BundlePlatformDescriptor* descriptor);

    static void DeclareScriptMembers(scripthost::ClassBuilder<Bundle>& c);
};

void DeclareBundleScriptClasses(scripthost::ModuleBuilder& m);
