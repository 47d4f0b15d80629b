/*
 * Links the packages of a list of procedural materials into one program and hands the materials a
 * shared, counted record of it. PackSubstances drives the run: it prepares UIDs, pushes packages
 * and adds shuffled outputs per material, then links once and looks up the inputs in the result.
 * The linker reports renumbered UIDs through OnLinkerUIDChange, which finds its target in
 * g_CurrentMaterial, so runs must not overlap. A material that fails on its own is marked broken
 * and dropped, while a failure of a shared step breaks the whole batch. LinkRun releases whatever
 * was not handed over.
 */
#include "Runtime/Graphics/Procedural/SubstanceLinker.h"

#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Procedural/SubstanceArchive.h"
#include "Runtime/Graphics/Procedural/SubstanceWorkQueue.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// The material the linker callback renumbers for; one run at a time (under the input mutex).
ProceduralMaterial* g_CurrentMaterial = nullptr;

void Report(const char* message, const ProceduralMaterial* material)
{
    ErrorStringObject(message, material != nullptr ? material->GetInstanceID() : 0);
}

void ReportCode(const char* format, int code, const ProceduralMaterial* material)
{
    char message[160];
    std::snprintf(message, sizeof(message), format, code);
    Report(message, material);
}

void BreakAll(const core::vector<ProceduralMaterial*>& materials)
{
    for (ProceduralMaterial* material : materials)
        material->SetFlag(kProceduralBroken);
}

bool IsSizeOrSeed(const core::string& name)
{
    return name == "$outputsize" || name == "$randomseed";
}

// Returns a block the caller must free under kMemSubstance, or null when the allocation fails.
// Size 0 still allocates one byte, so null can only mean failure.
uint8_t* CopyAligned(const uint8_t* bytes, size_t size)
{
    auto* copy = static_cast<uint8_t*>(ZORVA_MALLOC_ALIGNED(kMemSubstance, size != 0 ? size : 1, 32));
    if (copy != nullptr && size != 0)
        std::memcpy(copy, bytes, size);
    return copy;
}

SubstanceEngineContext* EngineContext()
{
    SubstanceWorkQueue* queue = GetSubstanceWorkQueue();
    return queue != nullptr ? queue->GetEngineContext() : nullptr;
}

// Step 3c: an input list whose identifiers are not known yet learns them from a link of the package alone.
bool DiscoverIdentifiers(ProceduralMaterial& material, const SubstanceArchive& archive)
{
    // This link uses a context and handle of its own and installs no UID callback, so it neither
    // adds to the main run's linker nor renumbers the material.
    ProceduralKit& kit = GetProceduralKit();
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* handle = nullptr;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    bool ok =
        kit.CreateLinkerContext(&context, kSubstanceLinkerAPIVersion, kSubstanceLinkerPlatform) == 0 &&
        kit.CreateLinkerHandle(&handle, context) == 0 &&
        kit.substanceLinkerHandlePushAssemblyMemory(handle, archive.GetPackageBytes(), archive.GetPackageSize()) == 0;
    ok = ok && kit.substanceLinkerHandleLink(handle, &bytes, &size) == 0;
    if (!ok)
    {
        Report("Failed to initialize substance linker", &material);
        material.SetFlag(kProceduralBroken);
    }
    else
    {
        SubstanceHandle* engine = nullptr;
        if (kit.substanceHandleInit(&engine, EngineContext(), bytes, size, nullptr) == 0)
        {
            for (SubstanceInput& input : material.m_Inputs)
            {
                // internalIndex must already hold the input's position in the package's own
                // program; PackSubstances later overwrites it with the position in the combined
                // one.
                SubstanceInputDesc desc;
                if (kit.GetInputDesc(engine, input.internalIndex, &desc) == 0)
                    input.internalIdentifier = desc.uid;
            }
            // The engine handle was built on bytes that came from the linker handle, so it is
            // released before the linker.
            kit.ReleaseHandle(engine);
        }
    }
    // Creation may have stopped halfway, so each object is released only if it exists, the handle
    // before its context.
    if (handle != nullptr)
        kit.ReleaseLinkerHandle(handle);
    if (context != nullptr)
        kit.ReleaseLinkerContext(context);
    return ok;
}

// The record and linker of one run, released however the run ends.
struct LinkRun
{
    ProceduralKit& kit = GetProceduralKit();
    const core::vector<ProceduralMaterial*>& materials;
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* handle = nullptr;
    SubstanceLinkedData* record = nullptr;
    SubstanceArchive* cacheOwner = nullptr; // the archive whose cached copy the bytes are

    explicit LinkRun(const core::vector<ProceduralMaterial*>& list) : materials(list) {}
    ~LinkRun()
    {
        ReleaseLinker();
        // A count of 0 means that no material took the record, so the run still owns it. Once one
        // has, the record stays alive after the run.
        if (record != nullptr && record->count == 0)
        {
            // The engine handle goes before the bytes it was initialized with. Cached bytes belong
            // to the archive and are left alone.
            if (record->handle != nullptr)
                kit.ReleaseHandle(record->handle);
            if (!record->cachedBytes)
                ZORVA_FREE(kMemSubstance, record->bytes);
            // The record was built with placement new in aligned memory, so its destructor is
            // called by hand before the block is freed.
            record->~SubstanceLinkedData();
            ZORVA_FREE(kMemSubstance, record);
        }
        // Covers the early returns: a pushed mark left behind would make the next run skip a push
        // that its new linker needs.
        for (ProceduralMaterial* material : materials)
            if (SubstanceArchive* archive = material->GetPackage())
            {
                archive->m_Pushed = false;
                archive->m_PushedPrototypes.clear();
            }
        g_CurrentMaterial = nullptr;
    }
    // Nulling both pointers lets PackSubstances call this early and the destructor call it again
    // without a second release.
    void ReleaseLinker()
    {
        if (handle != nullptr)
            kit.ReleaseLinkerHandle(handle);
        if (context != nullptr)
            kit.ReleaseLinkerContext(context);
        handle = nullptr;
        context = nullptr;
    }
};
} // namespace

// Maps a texture format to the code CreateShuffledOutput expects. The formats that
// UpdateTextureFormat chooses give 7 for both PVRTC variants and 0, the default, for RGBA32.
int GetSubstanceFormatCode(int textureFormat)
{
    switch (textureFormat)
    {
    case kTexFormatDXT1:
        return 1;
    case kTexFormatDXT5:
        return 17;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return 7;
    case kTexFormatETC1_RGB4:
        return 11;
    default:
        return 0;
    }
}

// Called by the linker when a UID changes, with kind 0 for outputs and 1 for inputs. The package
// UIDs serve as keys and are never altered; only the linked ones are. If output 100 becomes 205, a
// texture with package UID 100 keeps that in its high word and gets 205 in the low word.
void OnLinkerUIDChange(void*, uint32_t kind, uint32_t previousUID, uint32_t newUID)
{
    ProceduralMaterial* material = g_CurrentMaterial;
    if (material == nullptr)
        return;
    if (kind == 0)
    {
        for (ProceduralTexture* texture : material->GetResolvedTextures())
        {
            if (texture == nullptr)
                continue;
            if (texture->GetPackageOutputUID() == previousUID)
                texture->SetLinkedOutputUID(newUID);
            // Checked separately from the output UID, and without leaving the loop, because one
            // output can be the alpha source of several textures.
            if (texture->GetAlphaSourcePackageUID() == previousUID)
                texture->SetAlphaSourceLinkedUID(newUID);
        }
    }
    else if (kind == 1)
    {
        for (SubstanceInput& input : material->m_Inputs)
            if (input.internalIdentifier == previousUID)
            {
                input.linkedUID = newUID;
                break;
            }
    }
}

// Replaces each texture's output by a new one whose four channels are picked from existing
// outputs. It stops at the first kit error and returns its code; textures handled before that keep
// their new UIDs, and the caller marks the material broken.
int ShuffleOutputs(SubstanceLinkerHandle* handle, const core::vector<ProceduralTexture*>& textures,
                   core::vector<SubstanceInput>& inputs)
{
    for (ProceduralTexture* texture : textures)
    {
        if (texture == nullptr)
            continue;
        const uint32_t u = texture->GetLinkedOutputUID();
        // The linked UID is overwritten below, while PackSubstances still needs the old one to
        // select outputs.
        texture->m_PreShuffleUID = u;
        proceduralkit::ShuffleRecord record;
        const auto channel = [](uint32_t source, uint32_t index, float a, float b) {
            return proceduralkit::ShuffleChannel{source, index, a, b};
        };
        switch (texture->GetLightmapFormat())
        {
        // The first three channels all read channel 1 of the output and the fourth reads channel
        // 0.
        case 3:
            record.channels[0] = channel(u, 1, 1.0f, 0.0f);
            record.channels[1] = channel(u, 1, 1.0f, 0.0f);
            record.channels[2] = channel(u, 1, 1.0f, 0.0f);
            record.channels[3] = channel(u, 0, 0.0f, 1.0f);
            record.useLevels = 1;
            break;
        // Each channel reads its own index; channel 1 alone has its two factors swapped.
        case 4:
            record.channels[0] = channel(u, 0, 0.0f, 1.0f);
            record.channels[1] = channel(u, 1, 1.0f, 0.0f);
            record.channels[2] = channel(u, 2, 0.0f, 1.0f);
            record.channels[3] = channel(u, 3, 0.0f, 1.0f);
            record.useLevels = 1;
            break;
        default:
        {
            // The fourth channel may come from another output. With u = 20 and a grayscale alpha
            // source linked as 31, it reads channel 0 of output 31; if that source is not
            // grayscale, it reads channel 3. An alpha source whose linked UID is 0 falls back to
            // u.
            const uint32_t s = texture->m_AlphaSource != 0 && texture->GetAlphaSourceLinkedUID() != 0
                                   ? texture->GetAlphaSourceLinkedUID()
                                   : u;
            const uint32_t c = texture->m_AlphaSourceIsGrayscale ? 0 : 3;
            record.channels[0] = channel(u, 0, 0.0f, 1.0f);
            record.channels[1] = channel(u, 1, 0.0f, 1.0f);
            record.channels[2] = channel(u, 2, 0.0f, 1.0f);
            record.channels[3] = channel(s, c, 0.0f, 1.0f);
            record.useLevels = 0;
            break;
        }
        }
        uint32_t made = 0;
        const int result =
            GetProceduralKit().CreateShuffledOutput(handle, &made, GetSubstanceFormatCode(texture->GetTextureFormat()),
                                                    texture->m_Mipmaps, kSubstanceShuffleConstant, &record);
        if (result != 0)
            return result;
        // Only this texture's own UID moves to the new output. Textures that use it as alpha
        // source keep the unshuffled UID in their own field, so the order of the textures does not
        // matter.
        texture->SetLinkedOutputUID(made);
        // An input that alters the alpha source now alters this texture as well. The sets hold
        // package UIDs, which stay the same across links.
        if (texture->m_AlphaSource != 0)
            for (SubstanceInput& input : inputs)
                if (input.alteredTexturesUID.count(texture->GetAlphaSourcePackageUID()) != 0)
                    input.alteredTexturesUID.insert(texture->GetPackageOutputUID());
    }
    return 0;
}

// Does nothing for an empty list. Materials already marked broken are skipped, and those that come
// through share one record, whose count is the number of materials holding it.
void PackSubstances(const core::vector<ProceduralMaterial*>& materials)
{
    if (materials.empty())
        return;
    LinkRun run(materials);
    ProceduralKit& kit = run.kit;
    if (kit.CreateLinkerContext(&run.context, kSubstanceLinkerAPIVersion, kSubstanceLinkerPlatform) != 0 ||
        kit.SetLinkerCallback(run.context, kSubstanceLinkerCallbackUIDCollision, &OnLinkerUIDChange) != 0 ||
        kit.CreateLinkerHandle(&run.handle, run.context) != 0)
    {
        Report("Failed to initialize substance linker", nullptr);
        BreakAll(materials);
        return;
    }

    core::vector<ProceduralMaterial*> packed;
    for (ProceduralMaterial* m : materials)
    {
        if (m->HasFlag(kProceduralBroken))
            continue;
        SubstanceArchive* archive = m->GetPackage();
        if (archive == nullptr)
        {
            m->SetFlag(kProceduralBroken);
            continue;
        }
        // Must be set before the push, during which the linker may report renumbered UIDs for this
        // material.
        g_CurrentMaterial = m;
        // The linked UIDs start from the package's values, here and for inputs and alpha sources
        // below. This has to come before the push, or it would wipe out what the callback wrote,
        // and a UID without a collision would keep its value from an earlier run.
        for (ProceduralTexture* texture : m->GetResolvedTextures())
            if (texture != nullptr)
                texture->SetLinkedOutputUID(texture->GetPackageOutputUID());
        // The first input stands for the whole list: an identifier of 0 there means that none have
        // been learned yet.
        if (!m->m_Inputs.empty() && m->m_Inputs.front().internalIdentifier == 0 && !DiscoverIdentifiers(*m, *archive))
            continue;
        for (SubstanceInput& input : m->m_Inputs)
            input.linkedUID = input.internalIdentifier;
        for (ProceduralTexture* texture : m->GetResolvedTextures())
            if (texture != nullptr)
                texture->SetAlphaSourceLinkedUID(texture->GetAlphaSourcePackageUID());
        // A package is pushed once and shared by materials of different prototypes, but pushed
        // again when a prototype repeats. With prototypes P, Q and P from one package, the first
        // material pushes, the second reuses that push and the third pushes a second copy, whose
        // colliding UIDs are renumbered.
        if (!archive->m_Pushed || archive->m_PushedPrototypes.count(m->m_PrototypeName) != 0)
        {
            if (kit.substanceLinkerHandlePushAssemblyMemory(run.handle, archive->GetPackageBytes(),
                                                            archive->GetPackageSize()) != 0)
            {
                Report("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", m);
                m->SetFlag(kProceduralBroken);
                continue;
            }
            archive->m_Pushed = true;
        }
        archive->m_PushedPrototypes.insert(m->m_PrototypeName);
        if (const int result = ShuffleOutputs(run.handle, m->GetResolvedTextures(), m->m_Inputs))
        {
            ReportCode("Failed to pack substance (ShuffleOutputs, %d)", result, m);
            m->SetFlag(kProceduralBroken);
            continue;
        }
        if (m->HasFlag(kProceduralConstantSizeAndSeed))
            for (const SubstanceInput& input : m->m_Inputs)
            {
                if (!IsSizeOrSeed(input.name))
                    continue;
                int32_t values[4];
                for (int i = 0; i < 4; ++i)
                {
                    const float v = input.value.scalar[i];
                    // Converting a float outside the int32_t range is undefined, so NaN,
                    // infinities and magnitudes from 2.0e9 up become 0. A value of 9.7 becomes 9.
                    values[i] = std::isfinite(v) && std::fabs(v) < 2.0e9f ? static_cast<int32_t>(v) : 0;
                }
                if (kit.SetConstantInput(run.handle, input.linkedUID, values) != 0)
                    break;
            }
        packed.push_back(m);
    }
    // From here on the callback ignores reports, since no single material is current any more.
    g_CurrentMaterial = nullptr;
    if (packed.empty())
        return;

    if (kit.substanceLinkerHandleSelectOutputs(run.handle, kSubstanceLinkerSelectClear, 0) != 0)
    {
        Report("Failed to pack substances (substanceLinkerHandleSelectOutputs)", nullptr);
        BreakAll(packed);
        return;
    }
    // Walking backwards lets a failed material be erased without shifting the entries still to be
    // visited.
    for (size_t i = packed.size(); i-- > 0;)
        for (ProceduralTexture* texture : packed[i]->GetResolvedTextures())
        {
            if (texture == nullptr)
                continue;
            const int result = kit.substanceLinkerHandleSelectOutputs(run.handle, Substance_Linker_Select_Select,
                                                                      texture->m_PreShuffleUID);
            if (result != 0)
            {
                ReportCode("Failed to pack substance (Substance_Linker_Select_Select, %d)", result, packed[i]);
                packed[i]->SetFlag(kProceduralBroken);
                packed.erase(packed.begin() + static_cast<std::ptrdiff_t>(i));
                // After the erase, index i no longer names this material, so its remaining
                // textures must not be visited.
                break;
            }
        }
    if (packed.empty())
        return;

    void* memory = ZORVA_MALLOC_ALIGNED(kMemSubstance, sizeof(SubstanceLinkedData), 32);
    if (memory == nullptr)
    {
        Report("Could not allocate memory for Substance data (PackSubstances)", nullptr);
        BreakAll(packed);
        return;
    }
    // The run owns the record until the count rises, so the returns below need no cleanup of their
    // own.
    run.record = new (memory) SubstanceLinkedData();

    // The per-prototype cache is used only when one material is packed alone, as a link of several
    // would also contain the others' outputs.
    ProceduralMaterial* single = packed.size() == 1 ? packed.front() : nullptr;
    SubstanceArchive* singleArchive = single != nullptr ? single->GetPackage() : nullptr;
    const bool shared = single != nullptr && single->HasFlag(kProceduralSharedLinkedData);
    size_t byteCount = 0;
    if (shared && singleArchive->HasLinkedData(single->m_PrototypeName))
    {
        // The cast only fits the field's type; cachedBytes keeps LinkRun from freeing the
        // archive's copy.
        run.record->bytes = const_cast<uint8_t*>(singleArchive->GetLinkedData(single->m_PrototypeName));
        run.record->cachedBytes = true;
    }
    else
    {
        const uint8_t* linked = nullptr;
        if (kit.substanceLinkerHandleLink(run.handle, &linked, &byteCount) != 0)
        {
            Report("Failed to pack substances (substanceLinkerHandleLink)", packed.front());
            BreakAll(packed);
            return;
        }
        bool saved = false;
        if (shared)
        {
            saved = singleArchive->SaveLinkedData(single->m_PrototypeName, linked, byteCount);
            if (saved)
            {
                run.record->bytes = const_cast<uint8_t*>(singleArchive->GetLinkedData(single->m_PrototypeName));
                run.record->cachedBytes = true;
            }
            else
            {
                char message[256];
                std::snprintf(message, sizeof(message), "Failed to save SBSBIN data for material %s",
                              single->GetName());
                WarningStringObject(message, single->GetInstanceID());
            }
        }
        if (!saved)
        {
            // The linked bytes come from the linker handle, which is released before the engine
            // handle is made, so the record needs its own copy when the cache did not take one.
            run.record->bytes = CopyAligned(linked, byteCount);
            if (run.record->bytes == nullptr)
            {
                Report("Could not allocate memory for Substance linked data", nullptr);
                BreakAll(packed);
                return;
            }
        }
    }
    // Goes through all the materials passed in, not just the packed ones, because a material
    // dropped later may have pushed its package too.
    for (ProceduralMaterial* material : materials)
        if (SubstanceArchive* archive = material->GetPackage())
        {
            archive->m_Pushed = false;
            archive->m_PushedPrototypes.clear();
        }
    run.ReleaseLinker();

    if (kit.substanceHandleInit(&run.record->handle, EngineContext(), run.record->bytes, byteCount, nullptr) != 0)
    {
        // Cleared so that LinkRun does not release a handle that was never initialized.
        run.record->handle = nullptr;
        Report("Failed to pack substances (substanceHandleInit)", packed.front());
        BreakAll(packed);
        return;
    }
    for (ProceduralMaterial* g : packed)
    {
        bool failed = false;
        for (SubstanceInput& input : g->m_Inputs)
        {
            // All bits set means not found, and it also removes the index from an earlier link.
            input.internalIndex = 0xFFFFFFFFu;
            SubstanceInputDesc desc;
            // The search ends at the first index the kit refuses. With linkedUID 205 and described
            // UIDs 100, 150 and 205, the input gets index 2.
            for (uint32_t index = 0; kit.GetInputDesc(run.record->handle, index, &desc) == 0; ++index)
                if (desc.uid == input.linkedUID)
                {
                    input.internalIndex = index;
                    break;
                }
            // Size and seed inputs that were made constant may be absent from the linked program,
            // so for them a missing index is no failure.
            if (input.internalIndex == 0xFFFFFFFFu &&
                !(g->HasFlag(kProceduralConstantSizeAndSeed) && IsSizeOrSeed(input.name)))
                failed = true;
        }
        if (failed)
        {
            Report("Failed to pack substances (SubstanceInputDesc)", g);
            g->SetFlag(kProceduralBroken);
            continue;
        }
        // Materials that passed share the record even if others in the batch failed. If none pass,
        // the count stays 0 and LinkRun frees it.
        g->SetLinkedData(run.record);
        ++run.record->count;
    }
}
