#pragma once
// Compiled human and generic clips built from curves given per muscle-curve slot: streamed cubics, dense
// curves sampled from a function and constants, numbered as the runtime numbers them (streamed, then dense,
// then constant) and entered in the clip's 134-entry m_IndexArray. The clip owns a sampling cache made for
// all of its curves, and samples them all at a time the way the layer pass does before evaluating a human
// clip.

#include "Runtime/Animation/Velarin/ClipMuscleSampling.h"
#include "Runtime/Animation/Velarin/ClipSampling.h"
#include "Tests/Animation/Velarin/ClipFixture.h"

#include <cmath>
#include <functional>
#include <vector>

namespace velarin_test
{
// A transform over clip time (seconds), for the seven curves of a transform's slots.
using TransformOverTime = std::function<velarin::math::xform(float)>;

class MuscleClipBuilder
{
  public:
    // A clip from start to stop seconds; dense curves get sampleRate frames per second over that range.
    explicit MuscleClipBuilder(float start = 0.0f, float stop = 1.0f, float sampleRate = 30.0f)
        : m_Start(start), m_Stop(stop), m_SampleRate(sampleRate)
    {
    }

    // value(t) = a t³ + b t² + c t + d for t from 0 (one segment from time 0 on).
    MuscleClipBuilder& Streamed(int slot, float a, float b, float c, float d)
    {
        m_Streamed.push_back({slot, a, b, c, d});
        return *this;
    }
    MuscleClipBuilder& Dense(int slot, std::function<float(float)> value)
    {
        m_Dense.push_back({slot, std::move(value)});
        return *this;
    }
    MuscleClipBuilder& Constant(int slot, float value)
    {
        m_Constants.push_back({slot, value});
        return *this;
    }
    // Dense curves for the seven slots from firstSlot (T.x .. Q.w) of a transform over time.
    MuscleClipBuilder& DenseTransform(int firstSlot, const TransformOverTime& x)
    {
        for (int i = 0; i < velarin::kClipTransformSlotCount; ++i)
            Dense(firstSlot + i, [x, i](float t) { return TransformComponent(x(t), i); });
        return *this;
    }
    // Constant curves for the seven slots of a fixed transform.
    MuscleClipBuilder& ConstantTransform(int firstSlot, const velarin::math::xform& x)
    {
        for (int i = 0; i < velarin::kClipTransformSlotCount; ++i)
            Constant(firstSlot + i, TransformComponent(x, i));
        return *this;
    }

    // The clip constant, its curve data, index table and value deltas (each curve's value at start and stop)
    // in block; loop and root-motion settings are the caller's to set.
    velarin::ClipMuscleConstant* Build(velarin::memory::Allocator& block) const
    {
        ClipParts parts;
        StreamFrame frame{0.0f, {}};
        for (size_t i = 0; i < m_Streamed.size(); ++i)
        {
            const StreamedCurve& s = m_Streamed[i];
            frame.keys.push_back({static_cast<uint32_t>(i), s.a, s.b, s.c, s.d});
        }
        if (!m_Streamed.empty())
            parts.stream = StreamWords({frame});
        parts.streamedCurves = static_cast<uint32_t>(m_Streamed.size());

        const int frames = static_cast<int>(std::lround((m_Stop - m_Start) * m_SampleRate)) + 1;
        if (!m_Dense.empty())
        {
            parts.denseFrames = frames;
            parts.denseCurves = static_cast<uint32_t>(m_Dense.size());
            parts.sampleRate = m_SampleRate;
            parts.beginTime = m_Start;
            for (int f = 0; f < frames; ++f)
                for (const DenseCurve& d : m_Dense)
                    parts.samples.push_back(d.value(m_Start + static_cast<float>(f) / m_SampleRate));
        }
        for (const ConstantCurve& c : m_Constants)
            parts.constants.push_back(c.value);

        velarin::ClipMuscleConstant* constant = MakeClipConstant(block, m_Stop - m_Start, MakeClip(block, parts));
        constant->m_StartTime = m_Start;
        constant->m_StopTime = m_Stop;
        int32_t curve = 0;
        for (const StreamedCurve& s : m_Streamed)
            constant->m_IndexArray[s.slot] = curve++;
        for (const DenseCurve& d : m_Dense)
            constant->m_IndexArray[d.slot] = curve++;
        for (const ConstantCurve& c : m_Constants)
            constant->m_IndexArray[c.slot] = curve++;

        std::vector<velarin::ValueDelta> deltas;
        for (const StreamedCurve& s : m_Streamed)
            deltas.push_back({s.Value(m_Start), s.Value(m_Stop)});
        for (const DenseCurve& d : m_Dense)
            deltas.push_back({d.value(m_Start), d.value(m_Start + static_cast<float>(frames - 1) / m_SampleRate)});
        for (const ConstantCurve& c : m_Constants)
            deltas.push_back({c.value, c.value});
        FillArray(block, constant->m_ValueArrayDeltaCount, constant->m_ValueArrayDelta, deltas);
        return constant;
    }

    static float TransformComponent(const velarin::math::xform& x, int i)
    {
        const float components[velarin::kClipTransformSlotCount] = {x.t.x, x.t.y, x.t.z, x.q.x, x.q.y, x.q.z, x.q.w};
        return components[i];
    }

  private:
    struct StreamedCurve
    {
        int slot;
        float a, b, c, d;
        float Value(float t) const { return d + t * (c + t * (b + t * a)); }
    };
    struct DenseCurve
    {
        int slot;
        std::function<float(float)> value;
    };
    struct ConstantCurve
    {
        int slot;
        float value;
    };

    float m_Start;
    float m_Stop;
    float m_SampleRate;
    std::vector<StreamedCurve> m_Streamed;
    std::vector<DenseCurve> m_Dense;
    std::vector<ConstantCurve> m_Constants;
};

// A built clip with a sampling cache for all its curves and a buffer for their values.
struct BuiltMuscleClip
{
    velarin::memory::ChainedAllocator block{64 * 1024};
    velarin::memory::VelarinAllocator heap{kMemAnimation};
    velarin::ClipMuscleConstant* constant = nullptr;
    velarin::ClipSampleCache* cache = nullptr;
    std::vector<float> values;

    explicit BuiltMuscleClip(const MuscleClipBuilder& builder)
    {
        constant = builder.Build(block);
        const uint32_t curves = velarin::ClipCurveCount(*constant);
        cache = velarin::CreateClipSampleCache(*constant->m_Clip.Get(), curves, heap);
        values.assign(curves + 1, 0.0f);
    }
    ~BuiltMuscleClip() { velarin::DestroyClipSampleCache(cache, heap); }
    BuiltMuscleClip(const BuiltMuscleClip&) = delete;
    BuiltMuscleClip& operator=(const BuiltMuscleClip&) = delete;

    // Every curve's value at clipTime (seconds) into values.
    const float* SampleAt(float clipTime)
    {
        velarin::SampleClip(*constant->m_Clip.Get(), *cache, clipTime, values.data());
        return values.data();
    }
};
} // namespace velarin_test
