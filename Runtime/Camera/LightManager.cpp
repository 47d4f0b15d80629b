/*
 * Keeps the registered lights in an intrusive circular list and, for one seen renderer, picks and
 * packs the lights that will shade it. Both packing methods first rank the renderer's candidate
 * indices with SortByImportance, then append a variable-sized block to a byte buffer and return
 * its offset. The forward path splits the ranked lights into a main light, additive lights, vertex
 * lights and a spherical harmonics remainder, while the vertex path stores a plain count and
 * pointers. The blocks hold raw pointers into the visible light list, so that list must stay alive
 * and unchanged while they are read. The single manager exists only between MakeLightManager and
 * DisposeLightManager.
 */
#include "Runtime/Camera/LightManager.h"

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Graphics/ColorSpaceSetting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
LightManager* g_LightManager = nullptr;

// This cancels the constant basis factor 0.2820948 used in AddLightToSH: 3.5449078 * 0.2820948 is
// 1, so an ambient colour stored in the first coefficient evaluates back to itself.
constexpr float kSHAmbientScale = 3.5449078f; // 2 sqrt(pi)
constexpr float kSHLightScale = 2.9567930f;   // 16 pi / 17
constexpr int kMaxVertexLights = 4;

float Luminance(const ColorRGBAf& c)
{
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

int DeviceVertexLightLimit()
{
    return std::min(GetGraphicsCaps().maxLights, 8);
}

// Copies the raw bytes, so T must be trivially copyable. Nothing pads the value to its alignment,
// and the resize may move the buffer, so callers keep offsets rather than pointers.
template <class T> void Append(std::vector<uint8_t>& buffer, const T& value)
{
    const size_t at = buffer.size();
    buffer.resize(at + sizeof(T));
    std::memcpy(buffer.data() + at, &value, sizeof(T));
}

// A renderer without a component counts as layer 0. A layer outside 0 to 31 yields no bit, which
// matches no culling mask and avoids an undefined shift.
uint32_t LayerBitOf(const SeenRenderer& renderer)
{
    const int layer = renderer.renderer != nullptr ? renderer.renderer->GetLayer() : 0;
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}
} // namespace

// The bias is added to the brightness score, so for ordinary intensities mode 1 sorts ahead of the
// rest and mode 2 behind: a raw score of 5 becomes 1005, 5 or -995. The fade tests in
// FindForwardLights rely on this gap of 1000 to recognise neighbours of different modes.
float ImportanceBiasOf(int renderMode)
{
    switch (renderMode)
    {
    case 1:
        return 1000.0f;
    case 2:
        return -1000.0f;
    default:
        return 0.0f;
    }
}

// --- The list ------------------------------------------------------------------------------------------------

LightManager::LightManager()
{
    // An empty list is the head linked to itself, so adding and removing need no special case for
    // the ends.
    m_Head.prev = m_Head.next = &m_Head;
}

// Unlinks the lights without deleting them; the manager does not own them. Each removal advances
// m_Head.next, which ends the loop, and leaves no light pointing at the dead head.
LightManager::~LightManager()
{
    while (m_Head.next != &m_Head)
        RemoveLight(*m_Head.next->owner);
}

void LightManager::AddLight(Light& light)
{
    LightListNode& node = light.GetListNode();
    if (node.IsLinked() && node.next == &m_Head)
        return; // already last
    // A light already in the list is taken out first, so adding it again moves it to the end
    // instead of linking it twice.
    RemoveLight(light);
    node.prev = m_Head.prev;
    node.next = &m_Head;
    m_Head.prev->next = &node;
    m_Head.prev = &node;
}

void LightManager::RemoveLight(Light& light)
{
    LightListNode& node = light.GetListNode();
    if (!node.IsLinked())
        return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    // Cleared links mark the node as unlinked, which makes a second removal harmless.
    node.prev = node.next = nullptr;
}

// Returns a snapshot, so the caller may add or remove lights while walking it.
std::vector<Light*> LightManager::GetLights()
{
    std::vector<Light*> lights;
    for (LightListNode* node = First(); node != nullptr; node = Next(node))
        lights.push_back(node->owner);
    return lights;
}

// Replaces the contents of out. A layer outside 0 to 31 gives an empty mask bit, so no light
// matches.
void LightManager::GetLightsOfType(std::vector<Light*>& out, LightKind type, int layer)
{
    out.clear();
    const uint32_t bit = layer >= 0 && layer < 32 ? 1u << layer : 0u;
    for (LightListNode* node = First(); node != nullptr; node = Next(node))
        if (node->owner->GetType() == type && (node->owner->GetCullingMask() & bit) != 0)
            out.push_back(node->owner);
}

// --- Ranking -------------------------------------------------------------------------------------------------

void LightManager::SortByImportance(std::vector<LightImportance>& out, const int* indices, int count,
                                    const VisibleLightList& list, const Vector3f& objectCentre)
{
    out.clear();
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const VisibleLight& record = list.lights[static_cast<size_t>(indices[i])];
        const Light& light = *record.light;
        float s = light.GetIntensity() * Luminance(light.GetColor());
        if (light.GetType() == LightKind::Directional)
        {
            // Shadow casting directional lights are boosted so that they win over equally bright
            // ones without shadows.
            if (light.GetShadows().m_Type != 0)
                s *= 16.0f;
        }
        else
        {
            const Vector3f d = objectCentre - light.GetWorldPosition();
            const float range = light.GetRange();
            // Falls off with squared distance relative to range: the factor is 1 at the light,
            // 1/7.25 at half the range and 1/26 at the range itself.
            s *= 1.0f / (1.0f + Dot(d, d) * 25.0f / (range * range));
        }
        out.push_back(LightImportance{indices[i], s + ImportanceBiasOf(static_cast<int>(light.GetRenderMode()))});
    }
    // Equal scores come out in no particular order, since std::sort is not stable.
    std::sort(out.begin(), out.end(),
              [](const LightImportance& a, const LightImportance& b) { return a.score > b.score; });
}

// --- Spherical harmonics -------------------------------------------------------------------------------------

void AddLightToSH(const SeenRenderer& renderer, const Light& light, float sh[27], float weight)
{
    Vector3f direction(0.0f, 0.0f, 0.0f);
    float intensity = light.GetIntensity();
    if (light.GetType() == LightKind::Directional)
    {
        direction = -light.GetForward();
    }
    else
    {
        const Vector3f& centre = renderer.transformInfo.worldAABB.m_Center;
        const Vector3f v = light.GetWorldPosition() - centre;
        const float length = Magnitude(v);
        // A light practically at the centre has no usable direction; it stays zero rather than
        // dividing by a tiny length.
        if (length > 1e-5f)
            direction = v / length;
        const float inverseScale = renderer.transformInfo.worldScaleFactor;
        const Vector3f halfDiagonal = renderer.transformInfo.localAABB.m_Extent / inverseScale;
        const float e2 = Dot(halfDiagonal, halfDiagonal);
        const float r = light.GetRange();
        const float r2 = r * r;
        // An object larger than the light's range is lit only in part, so the light is dimmed by
        // the ratio of squared sizes: a half diagonal of twice the range leaves a quarter.
        if (e2 > r2)
            intensity *= r2 / e2;
        const float d2 = Dot(v, v);
        // The distance is never taken as less than the half diagonal, so a light inside a large
        // object does not flood all of it with its full strength.
        intensity *= 1.0f / (1.0f + std::max(d2, e2) * 25.0f / r2);
    }
    ColorRGBAf colour = light.GetColor();
    if (GetActiveColorSpace() == 1)
    {
        // The conversion must precede the scaling, because the sRGB curve is not linear.
        colour = SRGBColorToLinear(colour);
    }
    const float scale = intensity * 2.0f * weight * kSHLightScale;
    const float c[3] = {colour.r * scale, colour.g * scale, colour.b * scale};
    const float x = direction.x, y = direction.y, z = direction.z;
    const float basis[9] = {0.2820948f,
                            -0.4886025f * y,
                            0.4886025f * z,
                            -0.4886025f * x,
                            1.0925485f * x * y,
                            -1.0925485f * y * z,
                            0.9461747f * (z * z - 1.0f / 3.0f),
                            -1.0925485f * x * z,
                            0.5462742f * (x * x - y * y)};
    for (int k = 0; k < 9; ++k)
        for (int ch = 0; ch < 3; ++ch)
            sh[k * 3 + ch] += c[ch] * basis[k];
}

// --- Light sets ----------------------------------------------------------------------------------------------

size_t LightManager::FindForwardLights(std::vector<uint8_t>& buffer, const int* indices, int count,
                                       const VisibleLightList& list, const SeenRenderer& renderer, bool lightmapped,
                                       bool dualLightmaps, bool vertexLitFallback, int pixelLightLimit,
                                       bool noAdditivePass, const ColorRGBAf& ambient, const LightProbeData* probeData,
                                       int* probeCache)
{
    // Probes only for renderers that ask for them (never one-frame renderers), with probe data handed in.
    const bool haveProbes = probeData != nullptr && !probeData->tetrahedra.empty();
    const Renderer* component = haveProbes && renderer.renderer != nullptr && renderer.renderer->GetRendererKind() != 9
                                    ? dynamic_cast<const Renderer*>(renderer.renderer)
                                    : nullptr;
    const bool probes = probeData != nullptr && !probeData->tetrahedra.empty() && component != nullptr &&
                        component->m_UseLightProbes != 0;
    int candidates = count;
    if (!vertexLitFallback)
    {
        // Counts up to the first off-screen record, so the indices must list on-screen lights
        // before off-screen ones. Only the vertex lit fallback considers the off-screen ones.
        candidates = 0;
        while (candidates < count && !list.lights[static_cast<size_t>(indices[candidates])].offScreen)
            ++candidates;
    }
    // Scratch kept between calls (main thread only): a set per visible object must not allocate.
    static std::vector<LightImportance> sorted;
    static std::vector<const VisibleLight*> additive;
    static std::vector<const VisibleLight*> vertex;
    additive.clear();
    vertex.clear();
    SortByImportance(sorted, indices, candidates, list, renderer.transformInfo.worldAABB.m_Center);

    ForwardLightSet set;
    const uint32_t layerBit = LayerBitOf(renderer);

    if (vertexLitFallback)
    {
        const int n = std::min({DeviceVertexLightLimit(), 8, candidates});
        for (int i = 0; i < n; ++i)
            vertex.push_back(&list.lights[static_cast<size_t>(sorted[static_cast<size_t>(i)].index)]);
    }
    else
    {
        if (list.hasMainLight && !list.lights.empty())
        {
            const VisibleLight& first = list.lights[0];
            // The list's main light is tested against the renderer's layer here because it is
            // taken directly from the list, without consulting indices.
            if ((first.cullingMask & layerBit) != 0 && !first.hasCookie &&
                !(probes && !dualLightmaps && first.lightmapMode == 1))
                set.mainLight = &first;
        }
        set.sh[0] = ambient.r * kSHAmbientScale;
        set.sh[1] = ambient.g * kSHAmbientScale;
        set.sh[2] = ambient.b * kSHAmbientScale;
        int lastAdditive = -1; // E
        for (int j = 0; j < candidates; ++j)
        {
            const int index = sorted[static_cast<size_t>(j)].index;
            const VisibleLight& record = list.lights[static_cast<size_t>(index)];
            const Light& light = *record.light;
            const bool bakedOnlyHere = lightmapped && record.lightmapMode == 0; // G
            if (index == 0 && list.hasMainLight && set.mainLight != nullptr && !bakedOnlyHere)
                continue;
            const int mode = static_cast<int>(light.GetRenderMode());
            // Without a main light so far, the highest ranked directional light that qualifies
            // takes the place; later ones fall through to the other sets.
            if (set.mainLight == nullptr && light.GetType() == LightKind::Directional && mode != 2 &&
                !record.hasCookie && !bakedOnlyHere)
            {
                set.mainLight = &record;
                continue;
            }
            // Mode 1 lights ignore the limit but still use it up, as they sort first. With a limit
            // of 2, one mode 1 light leaves room for one mode 0 light, and further mode 0 lights
            // go on to the cheaper sets.
            const bool additiveCandidate =
                mode == 1 || (mode == 0 && static_cast<int>(additive.size()) < pixelLightLimit);
            if (additiveCandidate && !noAdditivePass)
            {
                additive.push_back(&record);
                // Remembers the light that filled the last slot, the one that may be swapped out
                // as scores change. A mode 1 light is never dropped, so it needs no fade.
                if (static_cast<int>(additive.size()) == pixelLightLimit && mode != 1)
                    lastAdditive = j;
                continue;
            }
            // Lightmapped renderers get neither vertex lights nor light terms in the harmonics, so
            // whatever is not additive ends here.
            if (lightmapped)
                continue;
            if (light.GetType() == LightKind::Directional)
                AddLightToSH(renderer, light, set.sh, 1.0f);
            else if (static_cast<int>(vertex.size()) < kMaxVertexLights)
                vertex.push_back(&record);
            else
                AddLightToSH(renderer, light, set.sh, 1.0f);
        }

        auto score = [&](int i) { return sorted[static_cast<size_t>(i)].score; };
        const int additiveBefore = static_cast<int>(additive.size());
        const int vertexBefore = static_cast<int>(vertex.size());
        bool cutBack = false;
        const int e = lastAdditive;
        if (e >= 1 && e < candidates - 1 && score(e - 1) - score(e + 1) < 1000.0f)
        {
            // Fades the last additive light by its lead over the next one, so two lights trade
            // places at near zero strength instead of popping. Scores 5, 3 and 1 give 2 / 4.001,
            // about 0.5; the 0.001 prevents division by zero when all three are equal.
            const float fade = (score(e) - score(e + 1)) / (score(e - 1) - score(e + 1) + 0.001f);
            set.lastAdditiveFade = std::clamp(fade, 0.0f, 1.0f);
            if (!lightmapped)
            {
                const VisibleLight& faded = list.lights[static_cast<size_t>(sorted[static_cast<size_t>(e)].index)];
                if (faded.light->GetType() == LightKind::Directional)
                {
                    AddLightToSH(renderer, *faded.light, set.sh, 1.0f - set.lastAdditiveFade);
                }
                else
                {
                    // The same light now appears in both lists, the vertex copy carrying what the
                    // additive fade takes away. It goes to the front so that trimming to four
                    // drops the weakest vertex light and not this one.
                    vertex.insert(vertex.begin(), additive.back());
                    if (static_cast<int>(vertex.size()) > kMaxVertexLights)
                    {
                        vertex.pop_back();
                        cutBack = true;
                    }
                }
            }
        }
        if (!vertex.empty())
        {
            // Uses the counts from before the insertion, so the faded light is not counted twice:
            // 2 additive and 4 vertex lights give 5, or 4 if the insertion pushed one out.
            const int k = additiveBefore + vertexBefore - 1 - (cutBack ? 1 : 0);
            if (k >= 1 && k < candidates - 1 && score(k - 1) - score(k + 1) < 1000.0f)
                set.lastVertexFade =
                    std::clamp((score(k) - score(k + 1)) / (score(k - 1) - score(k + 1) + 0.001f), 0.0f, 1.0f);
        }
        if (probes)
        {
            Vector3f position = renderer.transformInfo.worldAABB.m_Center;
            // An anchor that resolves replaces the bounds centre as the sampling point.
            if (const Transform* anchor = component->m_LightProbeAnchor.Resolve())
                position = anchor->GetPosition();
            LightProbeSample sample;
            GetInterpolatedProbe(*probeData, position, probeCache, sample);
            for (int k = 0; k < 27; ++k)
                set.sh[k] += sample.coefficients[k];
        }
    }

    // The counts must be set before the set is copied, because a reader needs additiveCount to
    // find where the vertex pointers begin.
    set.additiveCount = static_cast<int32_t>(additive.size());
    set.vertexCount = static_cast<int32_t>(vertex.size());
    const size_t offset = buffer.size();
    const size_t pointers = (additive.size() + vertex.size()) * sizeof(const VisibleLight*);
    buffer.resize(offset + sizeof(ForwardLightSet) + pointers);
    uint8_t* out = buffer.data() + offset;
    std::memcpy(out, &set, sizeof(ForwardLightSet));
    out += sizeof(ForwardLightSet);
    if (!additive.empty())
        std::memcpy(out, additive.data(), additive.size() * sizeof(const VisibleLight*));
    out += additive.size() * sizeof(const VisibleLight*);
    if (!vertex.empty())
        std::memcpy(out, vertex.data(), vertex.size() * sizeof(const VisibleLight*));
    return offset;
}

// Writes a 32-bit count directly followed by that many pointers, strongest first. There is no
// padding after the count, so a reader must step by exactly four bytes. Off-screen lights take
// part here too.
size_t LightManager::FindVertexLights(std::vector<uint8_t>& buffer, const int* indices, int count,
                                      const VisibleLightList& list, const SeenRenderer& renderer)
{
    static std::vector<LightImportance> sorted;
    SortByImportance(sorted, indices, count, list, renderer.transformInfo.worldAABB.m_Center);
    const int32_t n = std::min({DeviceVertexLightLimit(), 8, count});
    const size_t offset = buffer.size();
    Append(buffer, n);
    for (int i = 0; i < n; ++i)
        Append(buffer, static_cast<const VisibleLight*>(&list.lights[static_cast<size_t>(sorted[i].index)]));
    return offset;
}

// --- The instance --------------------------------------------------------------------------------------------

LightManager& GetLightManager()
{
    return *g_LightManager;
}

LightManager* GetLightManagerPtr()
{
    return g_LightManager;
}

// A repeated call keeps the existing manager and its lights.
void MakeLightManager()
{
    if (g_LightManager == nullptr)
        g_LightManager = new LightManager;
}

void DisposeLightManager()
{
    delete g_LightManager;
    // Resetting the pointer makes a second disposal harmless and lets MakeLightManager create a
    // new manager.
    g_LightManager = nullptr;
}
