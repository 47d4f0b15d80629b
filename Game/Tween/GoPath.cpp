#include "Game/Tween/GoPath.h"

#include <algorithm>
#include <cmath>

using ZorvaEngine::Vector3;

namespace
{
float PathDistance(const Vector3& a, const Vector3& b)
{
    const Vector3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

bool SamePoint(const Vector3& a, const Vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

Vector3 LerpClamped(const Vector3& a, const Vector3& b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}
} // namespace

GoPath::GoPath(std::vector<Vector3> points, bool forceStraightLines) : m_Nodes(std::move(points))
{
    if (forceStraightLines || m_Nodes.size() == 2)
        m_Type = GoPathType::StraightLine;
    else if (m_Nodes.size() == 3)
        m_Type = GoPathType::QuadraticBezier;
    else if (m_Nodes.size() == 4)
        m_Type = GoPathType::CubicBezier;
    else
        m_Type = GoPathType::CatmullRom;
}

void GoPath::BuildPath()
{
    m_PathLength = 0.0f;
    if (m_Type == GoPathType::StraightLine)
    {
        m_SegmentStart.clear();
        m_SegmentLength.clear();
        if (m_Nodes.size() < 3)
            return;
        const size_t segments = m_Nodes.size() - 1;
        for (size_t i = 0; i < segments; ++i)
        {
            const float length = PathDistance(m_Nodes[i], m_Nodes[i + 1]);
            m_SegmentLength.push_back(length);
            m_PathLength += length;
        }
        // Segment 0 starts at 0; segment i + 1 at the running length through segment i.
        m_SegmentStart.assign(segments, 0.0f);
        float running = 0.0f;
        for (size_t i = 0; i + 1 < segments; ++i)
        {
            running += m_SegmentLength[i];
            m_SegmentStart[i + 1] = m_PathLength > 0.0f ? running / m_PathLength : 0.0f;
        }
        return;
    }
    m_TimeForDistance.clear();
    const size_t count = m_Nodes.size() * kSubdivisionsPerNode;
    if (count == 0)
        return;
    m_TimeForDistance.reserve(count);
    const float step = 1.0f / static_cast<float>(count);
    Vector3 previous = GetPoint(0.0f);
    for (size_t i = 1; i <= count; ++i)
    {
        const float u = step * static_cast<float>(i);
        const Vector3 p = GetPoint(u);
        m_PathLength += PathDistance(p, previous);
        previous = p;
        m_TimeForDistance.emplace_back(u, m_PathLength);
    }
}

Vector3 GoPath::GetPointOnPath(float t) const
{
    if (t < 0.0f || t > 1.0f)
    {
        if (m_Closed)
            t = t < 0.0f ? t + 1.0f : t - 1.0f;
        else
            t = std::clamp(t, 0.0f, 1.0f);
    }
    if (m_Type == GoPathType::StraightLine)
        return StraightLinePoint(t);
    return CurvePointOnPath(t);
}

Vector3 GoPath::StraightLinePoint(float t) const
{
    if (m_Nodes.empty())
        return Vector3();
    if (m_Nodes.size() == 1)
        return m_Nodes[0];
    if (m_Nodes.size() < 3 || m_SegmentLength.size() != m_Nodes.size() - 1)
        return LerpClamped(m_Nodes[0], m_Nodes[1], t);
    if (m_PathLength <= 0.0f)
        return m_Nodes[0];
    size_t current = 0;
    for (size_t i = 0; i < m_SegmentStart.size(); ++i)
    {
        if (!(m_SegmentStart[i] < t))
            break;
        current = i;
    }
    float into = t * m_PathLength;
    for (size_t i = 0; i < current; ++i)
        into -= m_SegmentLength[i];
    const float length = m_SegmentLength[current];
    if (length <= 0.0f)
        return m_Nodes[current];
    return LerpClamped(m_Nodes[current], m_Nodes[current + 1], into / length);
}

Vector3 GoPath::CurvePointOnPath(float t) const
{
    if (m_Nodes.empty())
        return Vector3();
    if (m_TimeForDistance.empty() || m_PathLength <= 0.0f)
        return m_Nodes[0];
    const float target = m_PathLength * t;
    float lastU = 0.0f;
    float lastD = 0.0f;
    float u1 = m_TimeForDistance.back().first;
    float d1 = m_TimeForDistance.back().second;
    for (const auto& [u, d] : m_TimeForDistance)
    {
        if (d >= target)
        {
            u1 = u;
            d1 = d;
            break;
        }
        lastU = u;
        lastD = d;
    }
    const float span = d1 - lastD;
    const float u = span > 0.0f ? lastU + ((target - lastD) / span) * (u1 - lastU) : u1;
    return GetPoint(u);
}

Vector3 GoPath::GetPoint(float u) const
{
    const size_t n = m_Nodes.size();
    if (n == 0)
        return Vector3();
    if (n == 1)
        return m_Nodes[0];
    const float d = 1.0f - u;
    switch (m_Type)
    {
    case GoPathType::StraightLine:
        return StraightLinePoint(u);
    case GoPathType::QuadraticBezier:
        return m_Nodes[0] * (d * d) + m_Nodes[1] * (2.0f * d * u) + m_Nodes[2] * (u * u);
    case GoPathType::CubicBezier:
        return m_Nodes[0] * (d * d * d) + m_Nodes[2] * (3.0f * d * d * u) + m_Nodes[3] * (3.0f * d * u * u) +
               m_Nodes[1] * (u * u * u);
    case GoPathType::CatmullRom:
        break;
    }
    // A Catmull-Rom needs four nodes for one section; fewer go straight from the first to the last.
    if (n < 4)
        return LerpClamped(m_Nodes[0], m_Nodes[n - 1], u);
    const int sections = static_cast<int>(n) - 3;
    const int i = std::clamp(static_cast<int>(std::floor(u * static_cast<float>(sections))), 0, sections - 1);
    const float v = u * static_cast<float>(sections) - static_cast<float>(i);
    const Vector3& a = m_Nodes[i];
    const Vector3& b = m_Nodes[i + 1];
    const Vector3& c = m_Nodes[i + 2];
    const Vector3& e = m_Nodes[i + 3];
    return ((-a + b * 3.0f - c * 3.0f + e) * (v * v * v) + (a * 2.0f - b * 5.0f + c * 4.0f - e) * (v * v) +
            (-a + c) * v + b * 2.0f) *
           0.5f;
}

Vector3 GoPath::LastNode() const
{
    return m_Nodes.empty() ? Vector3() : m_Nodes.back();
}

void GoPath::ReverseNodes()
{
    if (m_Reversed)
        return;
    std::reverse(m_Nodes.begin(), m_Nodes.end());
    m_Reversed = true;
}

void GoPath::UnreverseNodes()
{
    if (!m_Reversed)
        return;
    std::reverse(m_Nodes.begin(), m_Nodes.end());
    m_Reversed = false;
}

void GoPath::ClosePath()
{
    if (m_Closed)
        return;
    m_Closed = true;
    if (m_Type == GoPathType::StraightLine)
    {
        if (!m_Nodes.empty() && !SamePoint(m_Nodes.front(), m_Nodes.back()))
            m_Nodes.push_back(m_Nodes.front());
        return;
    }
    if (m_Type != GoPathType::CatmullRom || m_Nodes.size() < 4)
        return;
    // New end control points for the closed loop.
    m_Nodes.erase(m_Nodes.begin());
    m_Nodes.pop_back();
    if (!SamePoint(m_Nodes.front(), m_Nodes.back()))
        m_Nodes.push_back(m_Nodes.front());
    const size_t n = m_Nodes.size();
    const Vector3 n0 = m_Nodes[0];
    const Vector3 n1 = m_Nodes[1];
    const Vector3 nLast = m_Nodes[n - 2];
    const float dFirst = PathDistance(n0, n1);
    const float dLast = PathDistance(n0, nLast);
    const Vector3 lastControl = dFirst > 0.0f ? n0 + (n1 - n0) * (dLast / dFirst) : n0;
    const Vector3 firstControl = dLast > 0.0f ? n0 + (nLast - n0) * (dFirst / dLast) : n0;
    m_Nodes.insert(m_Nodes.begin(), firstControl);
    m_Nodes.push_back(lastControl);
}
