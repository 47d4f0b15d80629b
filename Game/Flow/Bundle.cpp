/*
 * Builds the managed objects that describe optional content and finds the descriptor for this
 * device. A bundle starts with empty contents; textures, clips and platforms are then appended one
 * at a time, each append replacing the managed array with one that is a slot longer. Where filling
 * a fresh object takes further allocations, the object is rooted first. The declaration methods
 * register the fields and classes with the script host.
 */
#include "Game/Flow/Bundle.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SerializableClass.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"

namespace
{
// Managed arrays have a fixed length, so this copies the elements into a new array and puts the
// value last; a null array counts as empty. The old array is left as it was, so the caller must
// store the result. Each append copies everything before it: building four entries copies 0 + 1 +
// 2 + 3 = 6.
template <class T> scripthost::ArrayOf<T>* BundleAppended(scripthost::ArrayOf<T>* array, T value)
{
    const int32_t length = array != nullptr ? array->GetLength() : 0;
    auto* grown = scripthost::NewArrayOf<T>(&scripthost::ClassOf<std::remove_pointer_t<T>>(), length + 1);
    for (int32_t i = 0; i < length; ++i)
        (*grown)[i] = (*array)[i];
    (*grown)[length] = value;
    return grown;
}

// Keeps the order of the list. An empty list gives an array of length 0, not null.
template <class T> scripthost::ArrayOf<T*>* BundleArrayFrom(std::initializer_list<T*> values)
{
    auto* array = scripthost::NewArrayOf<T*>(&scripthost::ClassOf<T>(), static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (T* value : values)
        (*array)[i++] = value;
    return array;
}
} // namespace

BundleSource* BundleSource::Create(int32_t kind, const std::string& fileName, const std::string& url, int32_t version,
                                   int32_t size)
{
    auto* source = scripthost::Heap::New<BundleSource>(&scripthost::ClassOf<BundleSource>());
    // Until the return only this local refers to the source, while the two strings below are still
    // to be allocated.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&source));
    source->kind = kind;
    source->fileName = flowtext::Str(fileName);
    source->url = flowtext::Str(url);
    source->version = version;
    source->size = size;
    return source;
}

bool BundleSource::IsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The colon rules out drive prefixes such as "C:", and an embedded zero would cut the name
    // short in C file functions. Dots within a name are accepted: "a..b" passes, while "../a"
    // fails at the slash.
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '\0')
            return false;
    return true;
}

void BundleSource::DeclareScriptMembers(scripthost::ClassBuilder<BundleSource>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&BundleSource::fileName>("fileName")
        .Field<&BundleSource::url>("url")
        .Field<&BundleSource::kind>("kind")
        .Field<&BundleSource::version>("version")
        .Field<&BundleSource::size>("size");
}

BundlePlatformDescriptor* BundlePlatformDescriptor::Create(BundleSource* standard, BundleSource* highQuality,
                                                           int32_t platform)
{
    auto* descriptor =
        scripthost::Heap::New<BundlePlatformDescriptor>(&scripthost::ClassOf<BundlePlatformDescriptor>());
    // Both sources are stored as given, without a null check, so readers must be ready for either
    // to be null.
    descriptor->standard = standard;
    descriptor->highQuality = highQuality;
    descriptor->platform = platform;
    return descriptor;
}

void BundlePlatformDescriptor::DeclareScriptMembers(scripthost::ClassBuilder<BundlePlatformDescriptor>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&BundlePlatformDescriptor::standard>("standard")
        .Field<&BundlePlatformDescriptor::highQuality>("highQuality")
        .Field<&BundlePlatformDescriptor::platform>("platform");
}

void BundleTextureEntry::DeclareScriptMembers(scripthost::ClassBuilder<BundleTextureEntry>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&BundleTextureEntry::assetName>("assetName")
        .Field<&BundleTextureEntry::materials>("materials");
}

void BundleClipEntry::DeclareScriptMembers(scripthost::ClassBuilder<BundleClipEntry>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&BundleClipEntry::assetName>("assetName")
        .Field<&BundleClipEntry::sounds>("sounds");
}

void BundleContents::DeclareScriptMembers(scripthost::ClassBuilder<BundleContents>& c)
{
    c.Flags(kSerializableClassFlag).Field<&BundleContents::textures>("textures").Field<&BundleContents::clips>("clips");
}

Bundle* Bundle::Create(const std::string& name)
{
    auto* bundle = scripthost::Heap::New<Bundle>(&scripthost::ClassOf<Bundle>());
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&bundle));
    bundle->Construct();
    bundle->set_name(flowtext::Str(name));
    // Created here because AddTexture and AddClip write through contents without a null check. The
    // platforms array stays null, which FindDescriptor and AddPlatform treat as empty.
    bundle->contents = scripthost::Heap::New<BundleContents>(&scripthost::ClassOf<BundleContents>());
    return bundle;
}

// Null slots are skipped and the lowest matching index wins: for descriptors with platforms 0, 1,
// 1 the answer is the one at index 1.
BundlePlatformDescriptor* Bundle::FindDescriptor()
{
    const int32_t count = platforms != nullptr ? platforms->GetLength() : 0;
    for (int32_t i = 0; i < count; ++i)
        if (BundlePlatformDescriptor* descriptor = (*platforms)[i];
            descriptor != nullptr && descriptor->platform == kDevicePlatform)
            return descriptor;
    return nullptr;
}

void Bundle::AddTexture(const std::string& assetName, std::initializer_list<ZorvaEngine::Material*> materials)
{
    auto* entry = scripthost::Heap::New<BundleTextureEntry>(&scripthost::ClassOf<BundleTextureEntry>());
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&entry));
    entry->assetName = flowtext::Str(assetName);
    entry->materials = BundleArrayFrom(materials);
    // The entry is linked last, when its name and materials are in place. Nothing merges entries,
    // so adding the same asset name twice leaves two of them.
    contents->textures = BundleAppended(contents->textures, entry);
}

void Bundle::AddClip(const std::string& assetName, std::initializer_list<Sound*> sounds)
{
    auto* entry = scripthost::Heap::New<BundleClipEntry>(&scripthost::ClassOf<BundleClipEntry>());
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&entry));
    entry->assetName = flowtext::Str(assetName);
    entry->sounds = BundleArrayFrom(sounds);
    contents->clips = BundleAppended(contents->clips, entry);
}

// Order matters: a second descriptor for the same platform is stored, but FindDescriptor keeps
// answering the first.
void Bundle::AddPlatform(BundlePlatformDescriptor* descriptor)
{
    platforms = BundleAppended(platforms, descriptor);
}

void Bundle::DeclareScriptMembers(scripthost::ClassBuilder<Bundle>& c)
{
    c.Field<&Bundle::contents>("contents")
        .Field<&Bundle::platforms>("platforms")
        .Field<&Bundle::loadAtStart>("loadAtStart")
        .Field<&Bundle::followsQuality>("followsQuality");
}

// Each class follows those of this group that its fields point to, such as BundleContents after
// both entry classes.
void DeclareBundleScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<BundleSource>();
    m.Class<BundlePlatformDescriptor>();
    m.Class<BundleTextureEntry>();
    m.Class<BundleClipEntry>();
    m.Class<BundleContents>();
    m.Class<Bundle>();
}
