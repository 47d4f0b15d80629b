// UIToolkitTools: interface sound, files, finding and creating objects, activity and layers.

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Toolkit
{
// Kept between calls to spare a scene search. The engine may destroy the listener in the meantime,
// so PlayClip tests it again before each use.
ZorvaEngine::AudioListener* UIToolkitTools::cachedListener = nullptr;
// Set by the first read of the preference or by a stored change; from then on soundLevel is used
// without reading the preference again.
bool UIToolkitTools::volumeFetched = false;
float UIToolkitTools::soundLevel = 1.0f;

namespace
{
using ZorvaEngine::GameObject;
using ZorvaEngine::Transform;

scripthost::ManagedString* Text(const char* text)
{
    return scripthost::NewStringFromUtf8(text);
}

// A plain file name: not empty, no folder separators, not a folder reference, no NUL. Anything else could
// name a file outside the persistent data path.
bool IsPlainFileName(const scripthost::ManagedString* name)
{
    if (name == nullptr || name->text.empty())
        return false;
    // Both kinds of separator are refused on every platform. A NUL would cut the path short where
    // the C file functions receive it through c_str.
    for (char16_t c : name->text)
        if (c == u'/' || c == u'\\' || c == u'\0')
            return false;
    return name->text != u"." && name->text != u"..";
}

// The file's path under the persistent data path; empty (with a warning) for a refused name.
std::string DataFilePath(scripthost::ManagedString* fileName)
{
    if (!IsPlainFileName(fileName))
    {
        ZorvaEngine::Debug::LogWarning(std::string(InvalidDataFileNameWarning) + "\"" +
                                       scripthost::StringToUtf8(fileName) + "\"");
        // An accepted name never gives an empty path, so the callers can take empty to mean
        // refused.
        return std::string();
    }
    return scripthost::StringToUtf8(ZorvaEngine::Application::get_persistentDataPath()) + FileSeparatorText +
           scripthost::StringToUtf8(fileName);
}

// The parent is set first because the position, rotation and scale that follow are relative to it.
// Only the child itself takes the parent's layer; objects below a cloned prefab are not visited.
void PlaceUnder(GameObject* child, GameObject* parent)
{
    Transform* t = child->get_transform();
    t->set_parent(parent->get_transform());
    t->set_localPosition(ZorvaEngine::Vector3::get_zero());
    t->set_localRotation(ZorvaEngine::Quaternion::get_identity());
    t->set_localScale(ZorvaEngine::Vector3::get_one());
    child->set_layer(parent->get_layer());
}
} // namespace

float UIToolkitTools::GetSoundLevel()
{
    if (!volumeFetched)
    {
        volumeFetched = true;
        soundLevel = ZorvaEngine::PlayerPrefs::GetFloat(Text(SoundLevelKey), 1.0f);
    }
    return soundLevel;
}

void UIToolkitTools::SetSoundLevel(float value)
{
    if (value == soundLevel)
        return;
    // Marks the level as known, so a later GetSoundLevel returns this value instead of reading the
    // preference.
    volumeFetched = true;
    soundLevel = value;
    ZorvaEngine::PlayerPrefs::SetFloat(Text(SoundLevelKey), value);
}

bool UIToolkitTools::CanUseFiles()
{
    const int32_t platform = ZorvaEngine::Application::get_platform();
    return platform != 3 && platform != 5;
}

ZorvaEngine::AudioSource* UIToolkitTools::PlayClip(ZorvaEngine::AudioClip* clip, float volume, float pitch)
{
    volume *= GetSoundLevel();
    // Tested after scaling: a volume of 0.5 at level 0.5 plays at 0.25, but at level 0.01 it falls
    // to 0.005 and nothing plays. Writing the test as "not greater" also turns away a NaN volume.
    if (!IsPresent(clip) || !(volume > 0.01f))
        return nullptr;
    // The search goes from the cached listener to one in the scene, and then to a new one added to
    // the main camera or, failing that, to another camera that is found. Without a camera the
    // listener stays missing and the call gives null below.
    if (!IsPresent(cachedListener))
    {
        cachedListener = dynamic_cast<ZorvaEngine::AudioListener*>(
            ZorvaEngine::Object::FindObjectOfType(ZorvaEngine::TypeOf<ZorvaEngine::AudioListener>()));
        if (!IsPresent(cachedListener))
        {
            ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
            if (!IsPresent(camera))
                camera = dynamic_cast<ZorvaEngine::Camera*>(
                    ZorvaEngine::Object::FindObjectOfType(ZorvaEngine::TypeOf<ZorvaEngine::Camera>()));
            if (IsPresent(camera))
                cachedListener = camera->get_gameObject()->AddComponent<ZorvaEngine::AudioListener>();
        }
    }
    // A disabled or inactive listener stays cached, so sound returns once it is active again
    // without a new search.
    if (!IsPresent(cachedListener) || !cachedListener->get_enabled() ||
        !IsObjectActive(cachedListener->get_gameObject()))
        return nullptr;
    auto* source = dynamic_cast<ZorvaEngine::AudioSource*>(cachedListener->get_audio());
    if (!IsPresent(source))
        source = cachedListener->get_gameObject()->AddComponent<ZorvaEngine::AudioSource>();
    if (!IsPresent(source))
        return nullptr;
    // The source is reused by later calls and keeps its pitch, so the pitch is set each time;
    // otherwise a clip would inherit the one before.
    source->set_pitch(pitch);
    source->PlayOneShot(clip, volume);
    return source;
}

ZorvaEngine::WWW* UIToolkitTools::StartDownload(scripthost::ManagedString* url, ZorvaEngine::WWWPostForm* form)
{
    std::string address = scripthost::StringToUtf8(url);
    // The lower-case copy serves the comparison only, so HTTP and http are both accepted while the
    // download receives the address as it was given.
    std::string lowered = address;
    for (char& c : lowered)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // rfind with position 0 can match only at the very start, so a scheme appearing later in the
    // address does not count.
    const bool allowed =
        lowered.rfind("http://", 0) == 0 || lowered.rfind("https://", 0) == 0 || lowered.rfind("file://", 0) == 0;
    if (url == nullptr || !allowed)
    {
        // The scheme alone is logged: an address may carry credentials.
        const size_t colon = address.find(':');
        ZorvaEngine::Debug::LogWarning(std::string(RefusedDownloadSchemeWarning) + (colon == std::string::npos
                                                                                        ? std::string("(no scheme)")
                                                                                        : address.substr(0, colon)));
        return nullptr;
    }
    // Only script exceptions become a log entry and a null result; other C++ exceptions pass on to
    // the caller.
    try
    {
        return ZorvaEngine::WWW::Create(url, form);
    }
    catch (const scripthost::ScriptExceptionThrow& raised)
    {
        ZorvaEngine::Debug::LogError(raised.exception != nullptr ? raised.exception->m_Message : nullptr);
        return nullptr;
    }
}

int32_t UIToolkitTools::RandomInclusive(int32_t min, int32_t max)
{
    if (min == max)
        return min;
    // The engine's whole-number range leaves out its upper end, hence the + 1: a call with 1 and 6
    // asks for Range(1, 7) and can return 1 to 6.
    return ZorvaEngine::Random::Range(min, max + 1);
}

scripthost::ManagedString* UIToolkitTools::HierarchyPath(GameObject* object)
{
    std::string path = scripthost::StringToUtf8(object->get_name());
    // Walks from the object up to the root and puts each ancestor's name in front, so the root's
    // name ends up first. The object itself must be present, as its name is read without a test.
    for (Transform* t = object->get_transform()->get_parent(); IsPresent(t); t = t->get_parent())
        path = scripthost::StringToUtf8(t->get_gameObject()->get_name()) + HierarchySeparatorText + path;
    return scripthost::NewStringFromUtf8(path);
}

ZorvaEngine::Vector3 UIToolkitTools::RoundVector(ZorvaEngine::Vector3 v)
{
    using ZorvaEngine::Mathf;
    return ZorvaEngine::Vector3(Mathf::Round(v.x), Mathf::Round(v.y), Mathf::Round(v.z));
}

ZorvaEngine::Color UIToolkitTools::PremultiplyAlpha(ZorvaEngine::Color c)
{
    if (c.a == 1.0f)
        return c;
    // Half-transparent (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5). Alpha is kept, so a second
    // call would darken the colour again; apply it once per colour.
    return ZorvaEngine::Color(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
}

bool UIToolkitTools::WriteDataFile(scripthost::ManagedString* fileName, scripthost::ArrayOf<uint8_t>* bytes)
{
    // Asked before the name is checked, so on the web players a bad name gives false without a
    // warning.
    if (!CanUseFiles())
        return false;
    const std::string path = DataFilePath(fileName);
    if (path.empty())
        return false;
    // Null and empty differ: null removes the file, and the result is true even if there was none,
    // while an empty array writes a file of zero bytes.
    if (bytes == nullptr)
    {
        std::remove(path.c_str());
        return true;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A file that cannot be opened or fully written raises an exception; false is kept for a
    // refused name or platform.
    if (file == nullptr)
        scripthost::RaiseCore("System.IO", "IOException", "Could not write " + path);
    const size_t size = static_cast<size_t>(bytes->GetLength());
    const bool written = size == 0 || std::fwrite(bytes->GetData(), 1, size, file) == size;
    // Closing flushes buffered bytes, so a full disk may show only here. The file is closed before
    // either failure is raised, which keeps the handle from leaking.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        scripthost::RaiseCore("System.IO", "IOException", "Could not write " + path);
    return true;
}

scripthost::ArrayOf<uint8_t>* UIToolkitTools::ReadDataFile(scripthost::ManagedString* fileName)
{
    if (!CanUseFiles())
        return nullptr;
    const std::string path = DataFilePath(fileName);
    if (path.empty())
        return nullptr;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // A missing file gives null without a warning, whereas an existing empty file gives an array
    // of length 0.
    if (file == nullptr)
        return nullptr;
    std::vector<uint8_t> data;
    uint8_t chunk[4096];
    // Reads until fread returns 0: a file of 10000 bytes arrives as 4096, 4096 and 1808. The total
    // is known only afterwards, so the script array is made after the loop.
    for (size_t n; (n = std::fread(chunk, 1, sizeof(chunk), file)) > 0;)
        data.insert(data.end(), chunk, chunk + n);
    std::fclose(file);
    auto* bytes = scripthost::NewArrayOf<uint8_t>(&scripthost::ClassOf<uint8_t>(), static_cast<int32_t>(data.size()));
    // An empty vector may hand out a null pointer, which memcpy must not receive even for zero
    // bytes.
    if (!data.empty())
        std::memcpy(bytes->GetData(), data.data(), data.size());
    return bytes;
}

GameObject* UIToolkitTools::TopmostObject(GameObject* object)
{
    Transform* t = object->get_transform();
    while (IsPresent(t->get_parent()))
        t = t->get_parent();
    return t->get_gameObject();
}

bool UIToolkitTools::IsDescendant(Transform* parent, Transform* child)
{
    if (!IsPresent(parent) || !IsPresent(child))
        return false;
    // The walk starts at the child itself, so an object counts as its own descendant.
    for (Transform* t = child; IsPresent(t); t = t->get_parent())
        if (ZorvaEngine::Object::op_Equality(t, parent))
            return true;
    return false;
}

GameObject* UIToolkitTools::CreateChildObject(GameObject* parent)
{
    GameObject* child = GameObject::Create();
    if (IsPresent(parent))
        PlaceUnder(child, parent);
    return child;
}

GameObject* UIToolkitTools::InstantiateChild(GameObject* parent, GameObject* prefab)
{
    auto* clone = dynamic_cast<GameObject*>(ZorvaEngine::Object::Instantiate(prefab));
    // Without a parent the clone is returned as Instantiate placed it, with no reset of its
    // transform or layer.
    if (IsPresent(clone) && IsPresent(parent))
        PlaceUnder(clone, parent);
    return clone;
}

void UIToolkitTools::MessageAllObjects(scripthost::ManagedString* message, scripthost::ManagedObject* argument)
{
    scripthost::ManagedArray* objects = FindAllOfType<GameObject>();
    // Presence is tested at each turn because a receiver of an earlier message may have destroyed
    // an object later in the array.
    for (int32_t i = 0; objects != nullptr && i < objects->GetLength(); ++i)
        if (GameObject* object = ElementOf<GameObject>(objects, i); IsPresent(object))
            object->SendMessage(message, argument, ZorvaEngine::DontRequireReceiver);
}

void UIToolkitTools::SetSelfActive(GameObject* object, bool state)
{
    object->SetActive(state);
}

void UIToolkitTools::SetTreeActive(GameObject* object, bool state)
{
    if (state)
        ActivateTree(object->get_transform());
    else
        DeactivateTree(object->get_transform());
}

void UIToolkitTools::SetChildrenActive(GameObject* object, bool state)
{
    Transform* t = object->get_transform();
    for (int32_t i = 0; i < t->get_childCount(); ++i)
    {
        if (state)
            ActivateTree(t->GetChild(i));
        else
            DeactivateTree(t->GetChild(i));
    }
}

// Switches the object on, then looks at its direct children. If at least one has its own active
// flag set, the children's states are taken as intended and left alone; if none has, each child is
// activated in the same way. With children A on and B off, B stays off; with both off, both come
// on.
void UIToolkitTools::ActivateTree(Transform* transform)
{
    transform->get_gameObject()->SetActive(true);
    const int32_t children = transform->get_childCount();
    for (int32_t i = 0; i < children; ++i)
        if (transform->GetChild(i)->get_gameObject()->get_activeSelf())
            return; // the children keep their states
    for (int32_t i = 0; i < children; ++i)
        ActivateTree(transform->GetChild(i));
}

void UIToolkitTools::DeactivateTree(Transform* transform)
{
    // The children's own flags are not touched, so ActivateTree can later find which of them were
    // on and bring the tree back as it was.
    transform->get_gameObject()->SetActive(false);
}

void UIToolkitTools::SetLayerRecursively(GameObject* object, int32_t layer)
{
    object->set_layer(layer);
    Transform* t = object->get_transform();
    // Goes through the child list rather than a component query, so inactive children get the
    // layer too.
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        SetLayerRecursively(t->GetChild(i)->get_gameObject(), layer);
}
} // namespace Toolkit
