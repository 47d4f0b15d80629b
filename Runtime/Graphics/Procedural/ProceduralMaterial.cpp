/*
 * Drives materials whose textures are generated from named inputs by a shared work queue. Waking
 * turns stored references into pointers; setting an input records its value and marks it, and
 * RequestRebuild hands the material to the queue. A clone uses its source's textures until
 * CreateInstanceTextures gives it its own. One mutex, common to all these materials, guards the
 * inputs and resolved pointers that the worker reads, while object lookups are kept outside it.
 */
#include "Runtime/Graphics/Procedural/ProceduralMaterial.h"

#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Graphics/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Procedural/SubstanceArchive.h"
#include "Runtime/Graphics/Procedural/SubstanceLinker.h"
#include "Runtime/Graphics/Procedural/SubstanceWorkQueue.h"
#include "Runtime/Graphics/Shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

ZORVA_DEFINE_OBJECT_TRANSFERS(ProceduralMaterial)

namespace
{

// Types in this set are rounded to whole numbers by NormaliseInputValue; the others keep their
// fraction.
bool IsIntegerType(int32_t type)
{
    return type == 4 || type == 8 || type == 9 || type == 10;
}

bool IsCachedBehaviour(int32_t behaviour)
{
    return behaviour == ProceduralMaterial::kLoadOnLoadingThreadCached ||
           behaviour == ProceduralMaterial::kLoadNeverCached;
}

bool IsNeverAtLoad(int32_t behaviour)
{
    return behaviour == ProceduralMaterial::kLoadNever || behaviour == ProceduralMaterial::kLoadNeverCached;
}

template <class T> T* ResolveChecked(int instanceID, bool threadSafe, int classID)
{
    if (instanceID == 0)
        return nullptr;
    if (!threadSafe)
        return static_cast<T*>(PPtr<Object>(instanceID).Resolve());
    // This lookup yields a plain Object, so the class is tested before the cast and an object of
    // another class gives null.
    Object* object = InstanceIDToObjectThreadSafe(instanceID);
    return object != nullptr && object->IsDerivedFrom(classID) ? static_cast<T*>(object) : nullptr;
}
} // namespace

// Each material acquires the shared queue once here, and the destructor gives it back as its last
// step.
ProceduralMaterial::ProceduralMaterial(MemLabelIdentifier label, ObjectCreationMode mode)
    : Material(label, mode), m_Epoch(AcquireSubstanceWorkQueue().GetEpoch())
{
}

ProceduralMaterial::~ProceduralMaterial()
{
    // The worker takes no instance-ID map lock, so the removal may wait for it while the destroyer holds it.
    if (SubstanceWorkQueue* queue = GetSubstanceWorkQueue())
        queue->RemoveMaterial(*this);
    // Textures that outlive their owner must not reach it from their own destructor.
    for (const PPtr<ProceduralTexture>& reference : m_Textures)
    {
        // A clone can refer to textures that belong to its source, so the owner is compared first.
        // Destroying such a clone leaves the source's textures attached to the source.
        Object* found = Object::FindLiveObject(reference.GetInstanceID());
        if (found != nullptr && found->GetClassID() == ProceduralTexture::kClassID &&
            static_cast<ProceduralTexture*>(found)->GetOwner() == this)
            static_cast<ProceduralTexture*>(found)->SetOwner(nullptr);
    }
    ReleaseLinkedData();
    FreeImageSlots();
    ReleaseSubstanceWorkQueue();
}

void ProceduralMaterial::ForgetTexture(const ProceduralTexture* texture)
{
    Mutex::AutoLock lock(GetInputMutex());
    // The slot is set to null and not erased, because m_ResolvedTextures matches m_Textures index
    // by index.
    for (ProceduralTexture*& resolved : m_ResolvedTextures)
        if (resolved == texture)
            resolved = nullptr;
}

Mutex& ProceduralMaterial::GetInputMutex()
{
    // SetInputValue holds this mutex while it calls ReleaseLinkedData, which takes it again, so
    // one thread must be able to lock it more than once.
    static Mutex s_InputMutex;
    return s_InputMutex;
}

void ProceduralMaterial::FixAfterTransfer(bool reading, uint32_t flags)
{
    // Bit 0x1 and the stale mark are masked out, so neither is brought in from stored data.
    // Writing clears the stale mark on the live object.
    if (reading)
        SetFlags(flags & ~(0x1u | kProceduralCacheStale));
    else
        ClearFlag(kProceduralCacheStale);
    // Clone copies this name, so an instance still carries the name of the material it came from
    // after being renamed.
    if (m_PrototypeName.empty())
        m_PrototypeName = GetName();
}

void ProceduralMaterial::FreeImageSlots()
{
    for (SubstanceImageInputSlot& slot : m_ImageSlots)
    {
        if (slot.state != nullptr)
        {
            // The first bytes of the state block hold a pointer to a separate allocation. It has
            // to be read out and freed before the block itself goes.
            uint8_t* owned = nullptr;
            std::memcpy(&owned, slot.state, sizeof(owned));
            ZORVA_FREE(kMemSubstance, owned);
        }
        ZORVA_FREE(kMemSubstance, slot.state);
        ZORVA_FREE(kMemSubstance, slot.second);
        ZORVA_FREE(kMemSubstance, slot.pixels);
        slot = SubstanceImageInputSlot();
    }
    m_ImageSlots.clear();
}

// The loading-thread half of waking. AwakeAfterLoad must then receive
// kProceduralAwakeResolvedOffThread, or it resolves the references again and may request another
// generation.
void ProceduralMaterial::AwakeAfterLoadOffThread()
{
    ResolveReferences(true);
    ResolveAlphaSources();
    if (m_LoadingBehavior == kLoadOnLoadingThread || m_LoadingBehavior == kLoadOnLoadingThreadCached)
        if (SubstanceWorkQueue* queue = GetSubstanceWorkQueue())
            queue->QueueForFirstGeneration(*this);
}

void ProceduralMaterial::AwakeAfterLoad(int awakeMode)
{
    Material::AwakeAfterLoad(awakeMode);
    SubstanceWorkQueue* queue = GetSubstanceWorkQueue();
    if ((awakeMode & kProceduralAwakeResolvedOffThread) == 0)
    {
        ResolveReferences(false);
        ResolveAlphaSources();
        if (!IsNeverAtLoad(m_LoadingBehavior) && queue != nullptr)
            queue->RequestGeneration(*this);
    }
    // Done in both cases, since the loading-thread half does not register the material for
    // animation.
    if (queue != nullptr)
        queue->AddAnimated(*this);
}

// The result points into m_Inputs and is valid only until that vector changes, so callers hold the
// input mutex while they use it. Names must match exactly.
SubstanceInput* ProceduralMaterial::FindInput(const core::string& name)
{
    for (SubstanceInput& input : m_Inputs)
        if (input.name == name)
            return &input;
    return nullptr;
}

void ProceduralMaterial::NormaliseInputValue(const SubstanceInput& input, SubstanceValue& value)
{
    if (input.type == kSubstancePropertyEnum && !input.enumValues.empty())
    {
        // A listed value is accepted and anything else becomes the first item: with items 2, 5 and
        // 9, 5 stays and 7 becomes 2. An enum without items is treated as a plain number below.
        const auto wanted = static_cast<int32_t>(std::trunc(value.scalar[0]));
        for (const SubstanceEnumItem& item : input.enumValues)
            if (item.value == wanted)
                return;
        value.scalar[0] = static_cast<float>(input.enumValues.front().value);
        return;
    }
    const int count = proceduralkit::ValueTypeComponentCount(static_cast<uint32_t>(input.internalType));
    const bool integer = IsIntegerType(input.internalType);
    for (int i = 0; i < count && i < 4; ++i)
    {
        float v = value.scalar[i];
        if ((input.flags & kSubstanceInputClamp) != 0)
        {
            if (integer)
            {
                // Rounding comes before the limits, and the limits are truncated too, so the
                // result stays whole. With limits 1 and 7.9, 2.6 becomes 3, while 9.2 rounds to 9
                // and is cut to 7.
                v = std::trunc(v + 0.5f);
                if (v < std::trunc(input.minimum))
                    v = std::trunc(input.minimum);
                else
                    v = std::min(v, std::trunc(input.maximum));
            }
            else if (v < input.minimum)
                v = input.minimum;
            else if (v > input.maximum)
                v = input.maximum;
        }
        else if (integer)
            v = std::trunc(v + 0.5f);
        value.scalar[i] = v;
    }
}

// Unknown names are ignored. No generation is requested here, so several inputs can be set before
// one RequestRebuild.
void ProceduralMaterial::SetInputValue(const core::string& name, const SubstanceValue& given)
{
    Mutex::AutoLock lock(GetInputMutex());
    SubstanceInput* input = FindInput(name);
    if (input == nullptr)
        return;
    SubstanceValue value = given;
    NormaliseInputValue(*input, value);
    // The comparison uses the normalised value: setting 2.6 on a whole-number input that holds 3
    // changes nothing. Scalars are compared bit by bit, so 0.0 and -0.0 count as different.
    bool differs = false;
    const int count = proceduralkit::ValueTypeComponentCount(static_cast<uint32_t>(input->internalType));
    if (input->type == kSubstancePropertyTexture)
        differs = value.texture != input->value.texture;
    else if (count > 0)
        differs = std::memcmp(value.scalar, input->value.scalar, sizeof(float) * count) != 0;
    if (differs)
    {
        if (input->type == kSubstancePropertyTexture)
            input->value.texture = value.texture;
        else
            std::memcpy(input->value.scalar, value.scalar, sizeof(float) * count);
        input->flags |= kSubstanceInputChanged;
        if (IsCachedBehaviour(m_LoadingBehavior))
            SetFlag(kProceduralCacheStale);
    }
    // This runs even when the value did not differ. The first write to either input clears the
    // flag, drops the linked data and packs this material again; later writes skip it while the
    // flag stays clear.
    if (HasFlag(kProceduralConstantSizeAndSeed) && (name == "$outputsize" || name == "$randomseed"))
    {
        ClearFlag(kProceduralConstantSizeAndSeed);
        ReleaseLinkedData();
        PackSubstances(core::vector<ProceduralMaterial*>{this});
    }
}

void ProceduralMaterial::SetInputValueDeferred(const core::string& name, const float value[4])
{
    Mutex::AutoLock lock(GetInputMutex());
    if (FindInput(name) == nullptr)
        return;
    SubstanceValue deferred;
    std::copy(value, value + 4, deferred.scalar);
    // The value goes to the queue as given, and the stored input is not touched here. The input
    // mutex is held during the call, so SetInputDeferred must not wait for a thread that needs it.
    if (SubstanceWorkQueue* queue = GetSubstanceWorkQueue())
        queue->SetInputDeferred(*this, name, deferred);
}

void ProceduralMaterial::UpdateTime(float time)
{
    if (m_AnimationUpdateRate <= 0)
        return;
    // The rate is in milliseconds and the time in seconds. With a rate of 40 and a last update at
    // 2.0, 2.03 is skipped and 2.05 passes. Time that runs backwards updates at once.
    if (!(time < m_LastTime || time > m_LastTime + static_cast<float>(m_AnimationUpdateRate) / 1000.0f))
        return;
    m_LastTime = time;
    const float value[4] = {time, 0.0f, 0.0f, 0.0f};
    SetInputValueDeferred("$time", value);
    RequestRebuild();
}

void ProceduralMaterial::RequestRebuild()
{
    if (HasFlag(kProceduralInstanceTextures))
    {
        // This queues the material itself, so no further request follows.
        CreateInstanceTextures();
        return;
    }
    if (IsPlayMode() && m_LoadingBehavior == kLoadBakedOnly)
        return;
    if (SubstanceWorkQueue* queue = GetSubstanceWorkQueue())
        queue->RequestGeneration(*this);
}

void ProceduralMaterial::CreateInstanceTextures()
{
    // Cleared before the early return, so a baked-only material in play mode keeps the textures it
    // has and does not come back here.
    ClearFlag(kProceduralInstanceTextures);
    if (IsPlayMode() && m_LoadingBehavior == kLoadBakedOnly)
        return;
    for (PPtr<ProceduralTexture>& reference : m_Textures)
    {
        ProceduralTexture* source = reference.Resolve();
        reference = source != nullptr ? ProceduralTexture::Clone(*source, *this) : nullptr;
    }
    {
        // The lock covers only this loop, because ResolveReferences does its lookups before taking
        // the mutex.
        Mutex::AutoLock lock(GetInputMutex());
        for (SubstanceInput& input : m_Inputs)
            input.flags |= kSubstanceInputReapply;
    }
    // Until this runs, m_ResolvedTextures still points at the old textures, so it must come before
    // the material is queued.
    ResolveReferences(false);
    if (IsNeverAtLoad(m_LoadingBehavior))
        SetFlag(kProceduralGenerateRequested);
    if (SubstanceWorkQueue* queue = GetSubstanceWorkQueue())
        queue->QueueForFirstGeneration(*this);
}

Material* ProceduralMaterial::Clone(Material& sourceMaterial)
{
    if (sourceMaterial.GetClassID() != kClassID)
        return nullptr;
    auto& source = static_cast<ProceduralMaterial&>(sourceMaterial);
    auto* copy = static_cast<ProceduralMaterial*>(Object::Produce(kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (copy == nullptr)
        return nullptr;
    // Waking runs while the copy is still empty, so its references are resolved explicitly at the
    // end. Shader, saved properties and linked data are not copied here.
    copy->Reset();
    copy->AwakeAfterLoad(kProceduralCloneAwakeMode);
    copy->m_SubstancePackage = source.m_SubstancePackage;
    copy->m_PrototypeName = source.m_PrototypeName;
    copy->m_Width = source.m_Width;
    copy->m_Height = source.m_Height;
    copy->m_Textures = source.m_Textures;
    copy->m_AnimationUpdateRate = source.m_AnimationUpdateRate;
    {
        Mutex::AutoLock lock(GetInputMutex());
        copy->m_Inputs = source.m_Inputs;
    }
    // Bits 0x80 and 0x08 end up set, 0x20 is cleared and the rest come from the source: 0x21
    // becomes 0x89.
    copy->SetFlags((source.GetFlags() & ~0xA8u) | 0x88u);
    copy->m_LoadingBehavior = source.m_LoadingBehavior;
    copy->ResolveReferences(false);
    return copy;
}

void ProceduralMaterial::ResolveReferences(bool threadSafe)
{
    if (m_Textures.empty())
    {
        SetFlag(kProceduralBroken);
        return;
    }
    // The lookups may load objects, so they run before the input mutex is taken: holding it while the
    // persistent manager works would order the two locks against the main thread's integration. The results
    // go in under the mutex, since the worker reads them under it.
    SubstanceArchive* package =
        ResolveChecked<SubstanceArchive>(m_SubstancePackage.GetInstanceID(), threadSafe, SubstanceArchive::kClassID);
    core::vector<Texture2D*> images;
    for (const SubstanceInput& input : m_Inputs)
        if (input.internalType == kSubstanceValueImage)
            images.push_back(
                ResolveChecked<Texture2D>(input.value.texture.GetInstanceID(), threadSafe, Texture2D::kClassID));
    core::vector<ProceduralTexture*> textures;
    for (const PPtr<ProceduralTexture>& reference : m_Textures)
    {
        textures.push_back(
            ResolveChecked<ProceduralTexture>(reference.GetInstanceID(), threadSafe, ProceduralTexture::kClassID));
        // The list may end early. The loop below returns at the same null entry, so it never reads
        // past the end.
        if (textures.back() == nullptr)
            break;
    }

    Mutex::AutoLock lock(GetInputMutex());
    m_Package = package;
    if (m_Package == nullptr)
    {
        m_SubstancePackage = nullptr;
        // Only baked-only materials can go on without the archive; for others the textures stay
        // unresolved.
        if (m_LoadingBehavior != kLoadBakedOnly)
        {
            SetFlag(kProceduralBroken);
            return;
        }
    }
    // Counts image inputs only, in the same order as the lookup loop above, so images and slots
    // line up. Existing slots keep their buffers.
    size_t imageIndex = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        if (input.internalType != kSubstanceValueImage)
            continue;
        if (m_ImageSlots.size() <= imageIndex)
            m_ImageSlots.resize(imageIndex + 1);
        Texture2D* texture = images[imageIndex];
        if (texture == nullptr)
            input.value.texture = nullptr;
        m_ImageSlots[imageIndex].texture = texture;
        ++imageIndex;
    }
    m_ResolvedTextures.resize(m_Textures.size(), nullptr);
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = textures[i];
        m_ResolvedTextures[i] = texture;
        if (texture == nullptr)
        {
            m_Textures[i] = nullptr;
            SetFlag(kProceduralBroken);
            return;
        }
        // The first material to resolve a texture becomes its owner, and a clone sharing it does
        // not take it over.
        if (texture->GetOwner() == nullptr)
            texture->SetOwner(this);
    }
}

void ProceduralMaterial::ResolveAlphaSources()
{
    for (ProceduralTexture* texture : m_ResolvedTextures)
    {
        // Zero means no alpha source is wanted, and a UID already set is kept. Otherwise the first
        // texture of the wanted type supplies its output UID: a source of 3 looks for m_Type 3.
        // Without a match the UID stays zero.
        if (texture == nullptr || texture->m_AlphaSource == 0 || texture->GetAlphaSourcePackageUID() != 0)
            continue;
        for (ProceduralTexture* other : m_ResolvedTextures)
            if (other != nullptr && other->m_Type == texture->m_AlphaSource)
            {
                texture->SetAlphaSourcePackageUID(other->GetPackageOutputUID());
                break;
            }
    }
}

void ProceduralMaterial::ReleaseLinkedData()
{
    SubstanceLinkedData* data = GetLinkedData();
    if (data == nullptr)
        return;
    // Linked data is shared and counted. The last holder frees the handle and the block; the
    // others only lower the count and drop their pointer.
    if (data->count == 1)
    {
        if (data->handle != nullptr)
            GetProceduralKit().ReleaseHandle(data->handle);
        // Bytes from a package's cache belong to the package; a copy of their own is freed even for materials
        // with SharedLinkedData, which otherwise leak the copy made when the cache could not take the bytes.
        if (!data->cachedBytes)
            ZORVA_FREE(kMemSubstance, data->bytes);
        data->~SubstanceLinkedData();
        ZORVA_FREE(kMemSubstance, data);
    }
    else
        --data->count;
    SetLinkedData(nullptr);
    // Every input is marked, so the data linked next receives all values and not just those
    // changed later.
    Mutex::AutoLock lock(GetInputMutex());
    for (SubstanceInput& input : m_Inputs)
        input.flags |= kSubstanceInputReapply;
}

void ProceduralMaterial::ReloadAll(bool unload, bool upload)
{
    core::vector<int> ids;
    Object::FindInstanceIDsOfClass(kClassID, &ids, true);
    if (ids.empty())
        return;
    SubstanceWorkQueue* queue = GetSubstanceWorkQueue();
    // Pending work is finished first, since the loop resets and unloads textures that generation
    // may be using.
    if (queue != nullptr)
        queue->WaitForAll(nullptr);
    for (int id : ids)
    {
        auto* material = static_cast<ProceduralMaterial*>(Object::FindLiveObject(id));
        if (material == nullptr)
            continue;
        bool reset = false;
        for (const PPtr<ProceduralTexture>& reference : material->m_Textures)
        {
            ProceduralTexture* texture = reference.Resolve();
            if (texture == nullptr)
                continue;
            if (texture->GetUploadState() == ProceduralTexture::kBakedDataUploaded ||
                texture->GetUploadState() == ProceduralTexture::kGeneratedUploaded)
            {
                texture->ResetUploadedImage();
                reset = true;
            }
        }
        // Baked-only materials follow both switches. The others are only unloaded when unload
        // comes without upload; in the remaining cases they are rebuilt if a texture was reset.
        if (material->m_LoadingBehavior == kLoadBakedOnly || (unload && !upload))
        {
            for (const PPtr<ProceduralTexture>& reference : material->m_Textures)
                if (ProceduralTexture* texture = reference.Resolve())
                {
                    if (unload)
                        texture->UnloadFromGfxDevice(false);
                    if (upload)
                        texture->UploadToGfxDevice();
                }
        }
        else if (reset)
        {
            // Every output is generated again, whether or not an input changed since the last generation.
            {
                Mutex::AutoLock lock(GetInputMutex());
                for (SubstanceInput& input : material->m_Inputs)
                    input.flags |= kSubstanceInputReapply;
            }
            material->RequestRebuild();
        }
    }
    // Waits for the rebuilds requested in the loop before returning.
    if (queue != nullptr)
        queue->WaitForAll(nullptr);
}
