/*
 * Resizes, copies, reorders and merges the parallel particle arrays so that an index keeps naming
 * one particle across all arrays in use. Resizing, copying and swapping share one walker that
 * passes over an optional array while its flag is off. Merging goes array by array instead,
 * because source and destination may keep different optional arrays. Collision events stand apart
 * from the particles in two buffers: one takes new events and is sorted, the other holds the
 * earlier ones until the next flip.
 */
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

#include <algorithm>
#include <utility>

namespace
{
// Walks every array in use with the same operation (the rotation axis and angular velocity only while kept,
// the first numEmitAccumulators accumulators).
template <class Store, class Function> void ForEachArray(Store& store, Function&& function)
{
    function(store.position);
    function(store.velocity);
    function(store.animatedVelocity);
    if (store.usesRotationAxis)
        function(store.rotationAxis);
    function(store.rotation);
    if (store.usesAngularVelocity)
        function(store.angularVelocity);
    function(store.size);
    function(store.color);
    function(store.randomSeed);
    function(store.lifetime);
    function(store.startLifetime);
    for (int i = 0; i < store.numEmitAccumulators; ++i)
        function(store.emitAccumulator[i]);
}
} // namespace

void ParticleSystemParticles::SetCount(size_t n)
{
    ForEachArray(*this, [n](auto& array) { array.resize(n); });
}

void ParticleSystemParticles::CopyParticle(size_t dst, size_t src)
{
    ForEachArray(*this, [dst, src](auto& array) { array[dst] = array[src]; });
}

void ParticleSystemParticles::SwapParticles(size_t a, size_t b)
{
    ForEachArray(*this, [a, b](auto& array) { std::swap(array[a], array[b]); });
}

void ParticleSystemParticles::KillParticle(size_t i)
{
    // The store must hold at least one particle, since 0 - 1 wraps to the largest size_t. Killing
    // particle 1 of 4 copies particle 3 into slot 1 and leaves 3, so a loop that kills while
    // walking upward has to visit index 1 again.
    const size_t last = GetCount() - 1;
    if (i != last)
        CopyParticle(i, last);
    SetCount(last);
}

void ParticleSystemParticles::AppendAll(const ParticleSystemParticles& source, size_t fromIndex, bool copyRotationAxis,
                                        bool copyAccumulators)
{
    const size_t count = source.GetCount();
    auto copy = [&](auto& to, const auto& from) { std::copy_n(from.begin(), count, to.begin() + fromIndex); };
    copy(position, source.position);
    copy(velocity, source.velocity);
    copy(animatedVelocity, source.animatedVelocity);
    if (copyRotationAxis && usesRotationAxis)
    {
        if (source.usesRotationAxis)
            copy(rotationAxis, source.rotationAxis);
        else
            std::fill_n(rotationAxis.begin() + fromIndex, count, Vector3f(0.0f, 0.0f, 1.0f));
    }
    copy(rotation, source.rotation);
    if (usesAngularVelocity)
    {
        if (source.usesAngularVelocity)
            copy(angularVelocity, source.angularVelocity);
        else
            std::fill_n(angularVelocity.begin() + fromIndex, count, 0.0f);
    }
    copy(size, source.size);
    copy(color, source.color);
    copy(randomSeed, source.randomSeed);
    copy(lifetime, source.lifetime);
    copy(startLifetime, source.startLifetime);
    for (int i = 0; i < numEmitAccumulators; ++i)
    {
        // The destination decides how many accumulators are written. With two here and one in the
        // source, the first is copied and the second is zeroed over the new range.
        if (copyAccumulators && i < source.numEmitAccumulators)
            copy(emitAccumulator[i], source.emitAccumulator[i]);
        else
            std::fill_n(emitAccumulator[i].begin() + fromIndex, count, 0.0f);
    }
}

void ParticleSystemParticles::AppendStore(const ParticleSystemParticles& source)
{
    const size_t count = source.GetCount();
    if (count == 0)
        return;
    // The old count has to be read before growing, as it is the first index of the appended range.
    const size_t from = GetCount();
    SetCount(from + count);
    AppendAll(source, from, usesRotationAxis, numEmitAccumulators > 0);
}

void ParticleSystemParticles::EnsureEmitAccumulators(int n)
{
    // The number kept never falls: asking for 1 when 2 exist leaves both with their values, and
    // only newly added accumulators are zeroed.
    n = std::min(n, kMaxEmitAccumulators);
    for (int i = numEmitAccumulators; i < n; ++i)
        emitAccumulator[i].assign(GetCount(), 0.0f);
    numEmitAccumulators = std::max(numEmitAccumulators, n);
}

void ParticleSystemParticles::SetUsesRotationAxis(bool uses)
{
    // A repeated switch-on returns here, because the assign below would overwrite the axes the
    // particles already have.
    if (!uses || usesRotationAxis)
        return;
    usesRotationAxis = true;
    rotationAxis.assign(GetCount(), Vector3f(0.0f, 1.0f, 0.0f));
}

void ParticleSystemParticles::SetUsesAngularVelocity(bool uses)
{
    if (!uses || usesAngularVelocity)
        return;
    usesAngularVelocity = true;
    angularVelocity.assign(GetCount(), 0.0f);
}

void ParticleSystemParticles::SetUsesCollisionEvents(bool uses)
{
    if (uses == usesCollisionEvents)
        return;
    usesCollisionEvents = uses;
    if (!uses)
        for (auto& buffer : collisionEvents)
            ParticleArray<ParticleCollisionEvent>().swap(buffer);
}

void ParticleSystemParticles::AddCollisionEvent(const ParticleCollisionEvent& event)
{
    collisionEvents[currentCollisionEvents].push_back(event);
}

void ParticleSystemParticles::SortCollisionEvents()
{
    auto& events = collisionEvents[currentCollisionEvents];
    std::sort(events.begin(), events.end(),
              [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b) { return a.sortKey < b.sortKey; });
}

void ParticleSystemParticles::FlipCollisionEvents()
{
    // XOR with 1 turns 0 into 1 and 1 into 0. Clearing comes after the flip, so the events just
    // gathered survive and the older ones go.
    currentCollisionEvents ^= 1;
    collisionEvents[currentCollisionEvents].clear();
}
