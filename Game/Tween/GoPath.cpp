/*
 * Turns a list of nodes into a path that can be sampled by fraction of its length, so that equal
 * steps of t cover roughly equal distances. The constructor fixes the curve kind, BuildPath
 * measures the length and fills the lookup tables, and GetPointOnPath uses them to turn t into a
 * position. BuildPath works on the nodes as they are when it runs, so closing or reversing them
 * has to come before it or be followed by another call. The remaining code reads nodes from path
 * files, draws the path with gizmos and computes the length of a quadratic Bezier.
 */
#include "Game/Tween/GoPath.h"

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/GizmosAPI.h"
#include "Runtime/ScriptInterface/WWWAPI.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

using ZorvaEngine::Vector3;

namespace
{
float PathDistance(const Vector3& a, const Vector3& b)
{
    const Vector3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Exact comparison, no tolerance: ClosePath treats a last point that is only nearly equal to the
// first as a different one and adds a closing node.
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

// A failed load gives a path without nodes; sampling it returns a default vector rather than
// failing.
GoPath GoPath::FromFile(const std::string& pathFileName, bool forceStraightLines)
{
    return GoPath(LoadNodes(pathFileName), forceStraightLines);
}

GoPath::GoPath(std::vector<Vector3> points, bool forceStraightLines) : m_Nodes(std::move(points))
{
    // The kind is chosen once from the node count and stays, even when ClosePath later adds nodes.
    // Counts 0, 1 and 5 or more end up as Catmull-Rom, and GetPoint handles the ones too short for
    // a section.
    if (forceStraightLines || m_Nodes.size() == 2)
        m_Type = GoPathType::StraightLine;
    else if (m_Nodes.size() == 3)
        m_Type = GoPathType::QuadraticBezier;
    else if (m_Nodes.size() == 4)
        m_Type = GoPathType::CubicBezier;
    else
        m_Type = GoPathType::CatmullRom;
}

// Safe to repeat after a node change, since the table in use is cleared before it is refilled. Two
// straight nodes need no table: the length stays 0 and StraightLinePoint interpolates between them
// directly.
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
            // Starts are fractions of the whole length: nodes at x = 0, 3 and 4 have lengths 3 and
            // 1, so the starts are 0 and 0.75. If all nodes coincide the length is 0 and the
            // division is skipped.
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
    // Each entry pairs a curve parameter with the distance covered up to it, summed over short
    // chords. The pair (0, 0) is not stored; CurvePointOnPath starts from it implicitly.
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
        // A closed path wraps by one lap only: 1.25 becomes 0.25 and -0.25 becomes 0.75. An open
        // path stops at its ends.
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
    // Also taken when the table does not match the node count, for example before BuildPath has
    // run, which keeps the indexing below within m_SegmentLength.
    if (m_Nodes.size() < 3 || m_SegmentLength.size() != m_Nodes.size() - 1)
        return LerpClamped(m_Nodes[0], m_Nodes[1], t);
    if (m_PathLength <= 0.0f)
        return m_Nodes[0];
    // Finds the last segment that starts before t. The comparison is strict, so t = 0 stays in
    // segment 0 and a t exactly on a joint gives the end of the earlier segment, which is the same
    // point.
    size_t current = 0;
    for (size_t i = 0; i < m_SegmentStart.size(); ++i)
    {
        if (!(m_SegmentStart[i] < t))
            break;
        current = i;
    }
    // Distance left inside the current segment. With nodes at x = 0, 3 and 4 and t = 0.875, 3.5
    // minus the first length 3 leaves 0.5 of a segment of length 1, so the point is x = 3.5.
    float into = t * m_PathLength;
    for (size_t i = 0; i < current; ++i)
        into -= m_SegmentLength[i];
    const float length = m_SegmentLength[current];
    // Two equal neighbouring nodes make a segment of length 0, which must not be divided by.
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
    // Finds the two samples around the wanted distance and interpolates the parameter between
    // them. With samples (0.5, 2) and (1, 10) and t = 0.6, the target 6 lies halfway between the
    // distances, so u is 0.75. If no sample reaches the target, the span is 0 and the last
    // parameter is used.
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
        // The node order is start, end, first control, second control: at u = 1 only node 1 keeps
        // a weight. DrawGizmos joins 0 to 2 and 3 to 1 for the same reason.
        return m_Nodes[0] * (d * d * d) + m_Nodes[2] * (3.0f * d * d * u) + m_Nodes[3] * (3.0f * d * u * u) +
               m_Nodes[1] * (u * u * u);
    case GoPathType::CatmullRom:
        break;
    }
    // A Catmull-Rom needs four nodes for one section; fewer go straight from the first to the last.
    if (n < 4)
        return LerpClamped(m_Nodes[0], m_Nodes[n - 1], u);
    // Each section runs from its second node to its third, so the first and last nodes only shape
    // the curve. Five nodes give two sections; u = 0.75 scales to 1.5, which is section 1 at v =
    // 0.5.
    const int sections = static_cast<int>(n) - 3;
    // Clamped as a float first, so that a parameter out of range (or not a number) never converts.
    float section = std::floor(u * static_cast<float>(sections));
    // Negated on purpose: a NaN fails the comparison and so becomes section 0, where "section < 0"
    // would let it through.
    if (!(section >= 0.0f))
        section = 0.0f;
    // At u = 1 the floor equals the section count, so the last section is used with v = 1, which
    // gives its end point.
    const int i = section > static_cast<float>(sections - 1) ? sections - 1 : static_cast<int>(section);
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

// The flag makes a second call do nothing, so repeated calls cannot flip the order back;
// UnreverseNodes undoes it just once.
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
    // Bezier paths, and Catmull-Rom paths too short for a section, keep their nodes; for them
    // closing only turns on the wrapping of t.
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
    // The last node now repeats the first, so the neighbour before the seam is the one at n - 2.
    const Vector3 nLast = m_Nodes[n - 2];
    const float dFirst = PathDistance(n0, n1);
    const float dLast = PathDistance(n0, nLast);
    // Each new control lies on the line from the seam to the neighbour on the other side, at the
    // distance of its own side's neighbour. With neighbours 2 and 4 away, the last control is 4
    // from the seam towards n1 and the first is 2 towards nLast. The curve then leaves and reaches
    // the seam in the same direction, without a corner. A distance of 0 puts the control on the
    // seam instead of dividing by it.
    const Vector3 lastControl = dFirst > 0.0f ? n0 + (n1 - n0) * (dLast / dFirst) : n0;
    const Vector3 firstControl = dLast > 0.0f ? n0 + (nLast - n0) * (dFirst / dLast) : n0;
    m_Nodes.insert(m_Nodes.begin(), firstControl);
    m_Nodes.push_back(lastControl);
}

// ---- debug drawing

void GoPath::DrawGizmos(float resolution) const
{
    using ZorvaEngine::Gizmos;
    const size_t n = m_Nodes.size();
    if (m_Type == GoPathType::CatmullRom && n >= 2)
    {
        const ZorvaEngine::Color previous = Gizmos::get_color();
        Gizmos::set_color(ZorvaEngine::Color(1.0f, 1.0f, 1.0f, 0.3f));
        Gizmos::DrawLine(m_Nodes[0], m_Nodes[1]);
        Gizmos::DrawLine(m_Nodes[n - 1], m_Nodes[n - 2]);
        Gizmos::set_color(previous);
    }
    else if (m_Type == GoPathType::CubicBezier && n >= 4)
    {
        const ZorvaEngine::Color previous = Gizmos::get_color();
        Gizmos::set_color(ZorvaEngine::Color::get_red());
        Gizmos::DrawLine(m_Nodes[0], m_Nodes[2]);
        Gizmos::DrawLine(m_Nodes[3], m_Nodes[1]);
        Gizmos::set_color(previous);
    }
    else if (m_Type == GoPathType::QuadraticBezier && n >= 3)
    {
        const ZorvaEngine::Color previous = Gizmos::get_color();
        Gizmos::set_color(ZorvaEngine::Color::get_red());
        Gizmos::DrawLine(m_Nodes[0], m_Nodes[1]);
        Gizmos::DrawLine(m_Nodes[1], m_Nodes[2]);
        Gizmos::set_color(previous);
    }
    // Raw parameter steps, not constant speed.
    const float steps = resolution * static_cast<float>(n);
    Vector3 previous = GetPoint(0.0f);
    for (float i = 1.0f; i <= steps; i += 1.0f)
    {
        const Vector3 p = GetPoint(i / steps);
        Gizmos::DrawLine(p, previous);
        previous = p;
    }
}

void GoPath::DrawGizmos(const std::vector<Vector3>& points, float resolution)
{
    // Needs no BuildPath: without forced straight lines only two points give the straight kind,
    // and the other kinds are drawn from the nodes alone.
    GoPath(points, false).DrawGizmos(resolution);
}

// ---- path files

bool GoPath::ReadNodes(const uint8_t* bytes, size_t size, std::vector<Vector3>& nodes)
{
    constexpr size_t kNodeSize = 12;
    // Three 4-byte floats per node. Whole nodes are appended even when bytes are left over: 30
    // bytes add two nodes and return false. Null input adds nothing and counts as complete.
    const size_t whole = bytes != nullptr ? size / kNodeSize : 0;
    nodes.reserve(nodes.size() + whole);
    auto readFloat = [](const uint8_t* at)
    {
        // Built byte by byte as little-endian, so neither the host's byte order nor the alignment
        // of the buffer matters.
        const uint32_t bits = static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
                              (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    };
    for (size_t i = 0; i < whole; ++i)
    {
        const uint8_t* node = bytes + i * kNodeSize;
        nodes.emplace_back(readFloat(node), readFloat(node + 4), readFloat(node + 8));
    }
    return bytes == nullptr || size % kNodeSize == 0;
}

namespace
{
constexpr int32_t kPlatformIPhone = 8;
constexpr int32_t kPlatformAndroid = 11;
constexpr int32_t kPlatformWebPlayerOSX = 3;
constexpr int32_t kPlatformWebPlayerWindows = 5;
// The longest a path file download on Android may take before the file counts as unreadable.
constexpr auto kPathDownloadLimit = std::chrono::seconds(10);

bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    // The size check comes first because the unsigned subtraction would wrap for a text shorter
    // than the suffix.
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Android: the file lies in the application archive, reached through a download.
bool DownloadFile(const std::string& url, std::vector<uint8_t>& bytes)
{
    ZorvaEngine::WWW* download = ZorvaEngine::WWW::Create(scripthost::NewStringFromUtf8(url));
    if (download == nullptr)
        return false;
    // Only a local pointer refers to the download, so it is rooted while the loop waits and the
    // bytes are copied.
    scripthost::ManagedObject* keep[] = {download};
    scripthost::RootScope scope(keep, 1);
    const auto deadline = std::chrono::steady_clock::now() + kPathDownloadLimit;
    // Blocks the calling thread, polling every millisecond until the download is done or the limit
    // has passed.
    while (!download->get_isDone())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    scripthost::ManagedArray* data = download->get_bytes();
    if (data == nullptr)
        return false;
    const auto* begin = static_cast<const uint8_t*>(data->GetData());
    bytes.assign(begin, begin + data->GetLength() * data->GetElementSize());
    return true;
}
} // namespace

// Every failure is logged and returns an empty list; a file with a partial last node still yields
// its whole nodes.
std::vector<Vector3> GoPath::LoadNodes(const std::string& pathFileName)
{
    std::vector<Vector3> nodes;
    const int32_t platform = ZorvaEngine::Application::get_platform();
    if (platform == kPlatformWebPlayerOSX || platform == kPlatformWebPlayerWindows)
    {
        ZorvaEngine::Debug::LogError("path files are not supported on the web player");
        return nodes;
    }
    std::string name = pathFileName;
    if (!EndsWith(name, kPathFileExtension))
        name += kPathFileExtension;
    const std::string dataPath = scripthost::StringToUtf8(ZorvaEngine::Application::get_dataPath());
    std::vector<uint8_t> bytes;
    bool read = false;
    if (platform == kPlatformAndroid)
        read = DownloadFile("jar:file://" + dataPath + "!/assets/" + name, bytes);
    else if (platform == kPlatformIPhone)
        read = ReadWholeFile(dataPath + "/Raw/" + name, bytes);
    else
        read = ReadWholeFile(dataPath + "/StreamingAssets/" + name, bytes);
    if (!read)
    {
        ZorvaEngine::Debug::LogError("could not read the path file " + name);
        return nodes;
    }
    if (!ReadNodes(bytes.data(), bytes.size(), nodes))
        ZorvaEngine::Debug::LogError("the path file " + name + " ends in a partial node; the rest is ignored");
    return nodes;
}

float GoPath::QuadraticBezierLength(const Vector3& start, const Vector3& control, const Vector3& end)
{
    const Vector3 a0 = control - start;
    const Vector3 a1 = start - control * 2.0f + end;
    const auto dot = [](const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    // The control lies exactly midway between the ends, so the speed is constant and c below would
    // be 0. Points at 0, 1 and 2 give the length 2.
    if (a1.x == 0.0f && a1.y == 0.0f && a1.z == 0.0f)
        return 2.0f * std::sqrt(dot(a0, a0));
    // The squared speed along the curve is c * u * u + b * u + a; the length is the integral of
    // its root from 0 to 1.
    const float c = 4.0f * dot(a1, a1);
    const float b = 8.0f * dot(a0, a1);
    const float a = 4.0f * dot(a0, a0);
    const float q = 4.0f * a * c - b * b;
    const float twoCpB = 2.0f * c + b;
    const float sumCBA = c + b + a;
    // The antiderivative at u = 1 (terms with sumCBA) minus its value at u = 0 (terms with a).
    // Start (0, 0), control (1, 0) and end (1, 1) give c = 8, b = -8, a = 4 and a length of about
    // 1.62.
    return (0.25f / c) * (twoCpB * std::sqrt(sumCBA) - b * std::sqrt(a)) +
           (q / (8.0f * std::pow(c, 1.5f))) *
               (std::log(2.0f * std::sqrt(c * sumCBA) + twoCpB) - std::log(2.0f * std::sqrt(c * a) + b));
}
