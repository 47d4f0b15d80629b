#pragma once
// A curve through a list of points for the path properties: a straight line, a quadratic or cubic Bezier
// or a Catmull-Rom spline by the number of points, with an arc-length table so that equal fractions cover
// equal distances, reversal and closing.

#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class GoPathType : int32_t
{
    StraightLine = 0,
    QuadraticBezier = 1,
    CubicBezier = 2,
    CatmullRom = 3,
};

class GoPath
{
  public:
    // Straight lines when forced or for exactly two points; else three points a quadratic Bezier, four a
    // cubic Bezier (start, end, first control, second control), any other count a Catmull-Rom spline
    // whose first and last points only shape the curve.
    GoPath(std::vector<ZorvaEngine::Vector3> points, bool forceStraightLines);
    // A path through the points of a path file (LoadNodes).
    static GoPath FromFile(const std::string& pathFileName, bool forceStraightLines);

    // Must run before constant-speed sampling; every build starts from a zero length.
    void BuildPath();
    // The constant-speed point at the fraction: a closed path wraps a fraction outside 0..1 once, an open
    // one clamps it.
    ZorvaEngine::Vector3 GetPointOnPath(float t) const;
    // The raw curve point at the parameter.
    ZorvaEngine::Vector3 GetPoint(float u) const;
    // The last node, or the origin for an empty path.
    ZorvaEngine::Vector3 LastNode() const;
    std::vector<ZorvaEngine::Vector3>& Nodes() { return m_Nodes; }
    void ReverseNodes();
    void UnreverseNodes();
    // Closes the path on the first call.
    void ClosePath();

    // Debug lines through the raw curve, `resolution` segments per node, plus the solver's control lines.
    void DrawGizmos(float resolution) const;
    // Builds a path (straight lines not forced) and draws it.
    static void DrawGizmos(const std::vector<ZorvaEngine::Vector3>& points, float resolution);

    // The nodes of a path file: ".asset" is appended unless the name ends with it; the file lies under the
    // application data path in the platform's folder (iOS "Raw", Android the archive's "assets" through a
    // download, elsewhere "StreamingAssets"). Unsupported on the web players (an error is logged). Empty
    // when the file cannot be read.
    static std::vector<ZorvaEngine::Vector3> LoadNodes(const std::string& pathFileName);
    // Reads consecutive nodes of three little-endian 32-bit floats. A partial last node is left out and
    // answers false (the whole nodes are still read).
    static bool ReadNodes(const uint8_t* bytes, size_t size, std::vector<ZorvaEngine::Vector3>& nodes);
    static constexpr const char* kPathFileExtension = ".asset";

    // The closed-form length of the quadratic Bezier through start, control and end.
    static float QuadraticBezierLength(const ZorvaEngine::Vector3& start, const ZorvaEngine::Vector3& control,
                                       const ZorvaEngine::Vector3& end);

    GoPathType GetPathType() const { return m_Type; }
    float GetPathLength() const { return m_PathLength; }
    bool IsReversed() const { return m_Reversed; }
    bool IsClosed() const { return m_Closed; }

    static constexpr int32_t kSubdivisionsPerNode = 5;

  private:
    ZorvaEngine::Vector3 StraightLinePoint(float t) const;
    ZorvaEngine::Vector3 CurvePointOnPath(float t) const;

    GoPathType m_Type = GoPathType::StraightLine;
    std::vector<ZorvaEngine::Vector3> m_Nodes;
    // (curve parameter, distance along the curve) in parameter order.
    std::vector<std::pair<float, float>> m_TimeForDistance;
    std::vector<float> m_SegmentStart;
    std::vector<float> m_SegmentLength;
    float m_PathLength = 0.0f;
    bool m_Reversed = false;
    bool m_Closed = false;
};
