/*
 * Runs the rendering sample's behaviours on the engine's own objects. The script host calls them
 * by the names given in DeclareScriptMembers: those that animate recompute their state from the
 * game time each Update, so they keep no fields between frames, while those that build a texture
 * or a mesh do it once in Start. The image effect works per rendered image and holds its temporary
 * texture only for that call. When an object or component they need is missing, they return
 * without changing the scene.
 */
#include "Tools/Samples/RenderingSampleBehaviours.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Camera/ImageEffects.h"
#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Core/Utilities/ApplicationPaths.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshCombiner.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Particles/LineRenderer.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Tools/Samples/SampleBehaviourSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr float kPi = 3.14159265358979f;
// The awake mode of objects made from code.
constexpr int kCreatedFromCodeAwakeMode = 4;

// The cast relies on the lookup by T::kClassID yielding a T or a class derived from it. A null
// result stays null, so callers test it before use.
template <class T> T* ComponentOf(GameObject& gameObject)
{
    return static_cast<T*>(gameObject.FindComponentDerivedFrom(T::kClassID));
}

// Builds a turn about y from half the angle, as a unit quaternion needs: degrees * pi / 360 is
// half the angle in radians. For 90 degrees, half is pi / 4 and the result is about (0, 0.707, 0,
// 0.707).
Quaternionf YawQuaternion(float degrees)
{
    const float half = degrees * kPi / 360.0f;
    return Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half));
}

// Appends the file to bytes without clearing them first, so the caller passes an empty vector. On
// false after a read error, bytes may already hold the part read so far.
bool ReadWholeFile(const core::string& path, std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    uint8_t buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    // A count of 0 from fread ends the loop both at the end of the file and on an error; ferror
    // tells them apart, and must be asked before fclose ends the stream's life.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}
} // namespace

// ---- SampleSpin ----

void SampleSpin::Update()
{
    GameObject* gameObject = GameObjectOf(this);
    if (gameObject == nullptr)
        return;
    // The angle comes from the total time and not from a per-frame step, so it does not depend on
    // the frame rate. At 10 seconds it is 400 degrees, which fmod brings to 40; a full turn takes
    // 9 seconds.
    const float degrees = static_cast<float>(GetTimeManager().GetCurTime()) * kDegreesPerSecond;
    gameObject->GetTransformPtr()->SetLocalRotation(YawQuaternion(std::fmod(degrees, 360.0f)));
}

void SampleSpin::DeclareScriptMembers(scripthost::ClassBuilder<SampleSpin>& c)
{
    c.Method<&SampleSpin::Update>("Update");
}

// ---- SampleRayProbe ----

void SampleRayProbe::Update()
{
    GameObject* gameObject = GameObjectOf(this);
    PhysicsManager* physics = GetPhysicsManagerPtr();
    if (gameObject == nullptr || physics == nullptr)
        return;
    Transform& transform = *gameObject->GetTransformPtr();
    // The probe swings about where the scene put it: the sweep's centre is its parent's origin.
    const float phase = static_cast<float>(GetTimeManager().GetCurTime()) * 2.0f * kPi / kPeriod;
    // x follows a sine of the game time: 0 at 0 seconds, 1.2 at 1 second, -1.2 at 3 seconds. The
    // height set in the scene is kept, while z is forced to 0.
    transform.SetLocalPosition(Vector3f(kHalfWidth * std::sin(phase), transform.GetLocalPosition().y, 0.0f));

    // Read after the move, so the ray starts where the probe stands in this frame, in world space
    // as the raycast needs.
    const Vector3f origin = transform.GetPosition();
    RaycastHit hit;
    const bool met = physics->Raycast(Ray(origin, Vector3f(0.0f, -1.0f, 0.0f)), kRayLength, hit);
    // Without a hit the ray ends at its full length, 10 units below the origin, so the line is
    // still drawn.
    const Vector3f end = met ? hit.point : origin + Vector3f(0.0f, -kRayLength, 0.0f);
    // The first child serves as the marker, whatever its name. Being a child it has already moved
    // with the probe, so its world position is set afresh each frame; on a miss it is switched
    // off.
    if (transform.GetChildrenCount() > 0)
    {
        Transform* marker = transform.GetChild(0);
        marker->GetGameObject().SetActive(met);
        marker->SetPosition(end);
    }
    if (auto* line = ComponentOf<LineRenderer>(*gameObject))
    {
        // The count comes first so that both indices exist when the positions are written.
        line->SetVertexCount(2);
        line->SetPosition(0, origin);
        line->SetPosition(1, end);
    }
}

void SampleRayProbe::DeclareScriptMembers(scripthost::ClassBuilder<SampleRayProbe>& c)
{
    c.Method<&SampleRayProbe::Update>("Update");
}

// ---- SamplePixelate ----

void SamplePixelate::OnRenderImage(ZorvaEngine::RenderTexture* source, ZorvaEngine::RenderTexture* destination)
{
    ::RenderTexture* from = ScriptingObjectToObject<::RenderTexture>(source);
    // A null destination is the screen.
    ::RenderTexture* to = ScriptingObjectToObject<::RenderTexture>(destination);
    if (from == nullptr)
        return;
    // Whole blocks per side, rounded down: a 1920 by 1080 source gives 240 by 135. The lower bound
    // of 1 keeps a source under 8 pixels wide or high from asking for a size of 0.
    const int width = std::max(1, from->GetWidth() / kBlockSize);
    const int height = std::max(1, from->GetHeight() / kBlockSize);
    ::RenderTexture* small = ::GetTemporary(width, height, 0, from->GetColorFormat());
    if (small == nullptr)
    {
        // With no temporary texture the image is passed on unpixelated, so the destination still
        // receives this frame's picture.
        BlitCopy(from, to);
        return;
    }
    // Point sampling on the way up keeps the blocks' edges hard.
    small->SetFilterMode(kTexFilterNearest);
    // The first copy shrinks the image and the second enlarges it. The filter of small matters
    // only in the second, where it is the source, and small may be released only after that.
    BlitCopy(from, small);
    BlitCopy(small, to);
    ::ReleaseTemporary(small);
}

void SamplePixelate::DeclareScriptMembers(scripthost::ClassBuilder<SamplePixelate>& c)
{
    c.Method<&SamplePixelate::OnRenderImage>("OnRenderImage");
}

// ---- SampleImageLoader ----

void SampleImageLoader::Start()
{
    GameObject* gameObject = GameObjectOf(this);
    Renderer* renderer = gameObject != nullptr ? ComponentOf<Renderer>(*gameObject) : nullptr;
    if (renderer == nullptr)
        return;
    const core::string path = GetStreamingAssetsPath() + "/" + kFileName;
    std::vector<uint8_t> bytes;
    // An empty file is treated like an unreadable one, so the decoder below gets at least one
    // byte.
    if (!ReadWholeFile(path, bytes) || bytes.empty())
    {
        ErrorString((core::string("SampleImageLoader: cannot read ") + path).c_str());
        return;
    }
    auto* texture =
        static_cast<::Texture2D*>(::Object::Produce(::Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return;
    texture->Reset();
    // The 2 by 2 size is fixed before the file is decoded and says nothing about the image's own
    // size.
    texture->InitTexture(2, 2, kTexFormatARGB32, 0, 1);
    texture->AwakeAfterLoad(kCreatedFromCodeAwakeMode);
    if (!texture->LoadImage(bytes.data(), bytes.size(), false))
    {
        ErrorString((core::string("SampleImageLoader: ") + path + " is no PNG or JPEG image").c_str());
        return;
    }
    // Big flat pixels, as the file draws them.
    texture->SetFilterMode(kTexFilterNearest);
    // Reached only after a successful decode, so a missing or broken file leaves the renderer's
    // material as the scene set it.
    if (Material* material = renderer->GetInstantiatedMaterial(0, false))
        material->SetTexture(Lumaquill::FastPropertyName::Make("_MainTex"), texture);
}

void SampleImageLoader::DeclareScriptMembers(scripthost::ClassBuilder<SampleImageLoader>& c)
{
    c.Method<&SampleImageLoader::Start>("Start");
}

// ---- SampleMeshCombiner ----

void SampleMeshCombiner::Start()
{
    GameObject* gameObject = GameObjectOf(this);
    MeshFilter* filter = gameObject != nullptr ? ComponentOf<MeshFilter>(*gameObject) : nullptr;
    if (filter == nullptr)
        return;
    Transform& transform = *gameObject->GetTransformPtr();
    // Taken once before the loop, since this object does not move while its children are gathered.
    const Matrix4x4f toLocal = transform.GetWorldToLocalMatrix();
    CombineInstances instances;
    std::vector<GameObject*> parts;
    // Visits direct children only. A child without a mesh filter or a mesh is skipped and also
    // stays switched on, because parts lists just those whose meshes are combined.
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        GameObject& child = transform.GetChild(i)->GetGameObject();
        MeshFilter* part = ComponentOf<MeshFilter>(child);
        Mesh* mesh = part != nullptr ? part->GetSharedMesh().Resolve() : nullptr;
        if (mesh == nullptr)
            continue;
        CombineInstance instance;
        instance.mesh = mesh;
        // Read from right to left: the child's space to world space, then to this object's space.
        // With this object at x = 3 and a child at x = 5, both unrotated and unscaled, the child's
        // origin lands at x = 2.
        instance.transform = toLocal * child.GetTransformPtr()->GetLocalToWorldMatrix();
        instances.push_back(instance);
        parts.push_back(&child);
    }
    Mesh* combined = CreateMeshFromCode(kCreatedFromCodeAwakeMode, kMemBaseObject);
    if (combined == nullptr || instances.empty())
        return;
    combined->SetName("Combined Parts");
    CombineMeshes(instances, *combined, true, true);
    filter->SetSharedMesh(PPtr<Mesh>(combined));
    // The children go off only after the filter has the combined mesh, which now stands in for
    // them; left on, they would be drawn a second time in the same places.
    for (GameObject* part : parts)
        part->SetActive(false);
}

void SampleMeshCombiner::DeclareScriptMembers(scripthost::ClassBuilder<SampleMeshCombiner>& c)
{
    c.Method<&SampleMeshCombiner::Start>("Start");
}

void DeclareRenderingSampleClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SampleSpin>();
    m.Class<SampleRayProbe>();
    m.Class<SamplePixelate>();
    m.Class<SampleImageLoader>();
    m.Class<SampleMeshCombiner>();
}
