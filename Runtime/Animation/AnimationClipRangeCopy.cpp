/*
 * Builds each destination record from one source record: the key piece is cut first, and a curve
 * that gives none is skipped whole. The identity fields follow, then the optional loop key, and
 * the finished record is moved into the destination's list. Source and destination must be
 * different clips, since the source's lists are walked while the destination's grow.
 */
#include "Runtime/Animation/AnimationClipRangeCopy.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationCurveOperations.h"

#include <algorithm>

namespace
{
// The copied piece of one record's curve, or false when the source curve gives none. The record takes the
// source's identity (path, and for float curves attribute, class and script) from the caller.
template <class Curve> bool CopyPiece(const Curve& source, Curve& piece, float start, float end)
{
    if (!CopyCurveRange(source, piece, start, end))
        return false;
    // Set after the copy, so the piece ends with these modes whatever the source curve used.
    piece.SetPreWrapMode(WrapClampOnce);
    piece.SetPostWrapMode(WrapClampOnce);
    return true;
}
} // namespace

void CopyClipRange(const AnimationClip& source, AnimationClip& destination, float a, float b, bool addLoopFrame)
{
    const float start = std::min(a, b);
    const float end = std::max(a, b);
    // Counted on the piece's own time axis, which begins at 0. With a = 1.5, b = 0.5 and 10
    // samples per second, start is 0.5, end is 1.5 and the loop key lands at 1.0 + 0.1 = 1.1.
    const float loopTime = (end - start) + 1.0f / source.GetSampleRate();

    for (const QuaternionCurve& from : source.GetRotationCurves())
    {
        QuaternionCurve record;
        if (!CopyPiece(from.curve, record.curve, start, end))
            continue;
        record.path = from.path;
        if (addLoopFrame)
        {
            // The loop key goes in first, so that CloseQuaternionLoop works on the curve with its
            // last key in place.
            AppendLoopKey(record.curve, loopTime);
            CloseQuaternionLoop(record.curve);
        }
        destination.GetRotationCurves().push_back(std::move(record));
    }

    const auto copyVector3Curves = [&](const AnimationClip::Vector3Curves& from, AnimationClip::Vector3Curves& to)
    {
        for (const Vector3Curve& curve : from)
        {
            Vector3Curve record;
            if (!CopyPiece(curve.curve, record.curve, start, end))
                continue;
            record.path = curve.path;
            if (addLoopFrame)
                AppendLoopKey(record.curve, loopTime);
            to.push_back(std::move(record));
        }
    };
    copyVector3Curves(source.GetPositionCurves(), destination.GetPositionCurves());
    copyVector3Curves(source.GetScaleCurves(), destination.GetScaleCurves());

    for (const FloatCurve& from : source.GetFloatCurves())
    {
        FloatCurve record;
        if (!CopyPiece(from.curve, record.curve, start, end))
            continue;
        record.path = from.path;
        record.attribute = from.attribute;
        record.classID = from.classID;
        record.script = from.script;
        if (addLoopFrame)
            AppendLoopKey(record.curve, loopTime);
        destination.GetFloatCurves().push_back(std::move(record));
    }
}
