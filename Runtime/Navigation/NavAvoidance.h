#pragma once
// Velocity-obstacle sampling for crowd agents: candidate velocities on rings around the biased desired
// velocity are scored against the moving circles of the neighbours and the nearby wall segments, and the
// search refines around the best candidate. A circle's weight is the share of the avoidance this agent takes
// on (0.5 between equals, reciprocal avoidance). The sampler is a plain record; each steering job uses its
// own, so it holds no pointers into the crowd.

#include <cstdint>

struct dtAvoidanceParams
{
    float velocityBias = 0.7f;          // fraction of the desired velocity at the sampling centre
    float desiredVelocityWeight = 0.2f; // per unit of distance to the desired velocity, over the speed limit
    float currentVelocityWeight = 0.1f; // per unit of distance to the current velocity, over the speed limit
    float sideWeight = 0.8f;            // passing on the wrong side
    float impactWeight = 1.0f;          // an early time of impact
    float spare = 0.0f;
    float horizonTime = 2.0f; // seconds looked ahead
    uint8_t gridSize = 0;
    uint8_t divisions = 7; // samples per ring, 1..32
    uint8_t rings = 3;     // 1..4
    uint8_t depth = 3;     // refinement rounds
};

class dtAvoidanceSampler
{
  public:
    static constexpr int kMaxCircles = 8;
    static constexpr int kMaxSegments = 8;
    static constexpr int kMaxPatternPoints = 1 + 4 * 32;

    struct Circle
    {
        float position[3];
        float velocity[3];
        float radius;
        float weight;
        float desiredVelocity[3];
        float direction[3];  // unit, towards the circle
        float sideNormal[3]; // the side this agent passes on
    };
    struct Segment
    {
        float p[3];
        float q[3];
        bool touching;
    };

    void reset()
    {
        m_circleCount = 0;
        m_segmentCount = 0;
    }
    void addCircle(const float* position, float radius, float weight, const float* velocity,
                   const float* desiredVelocity);
    void addSegment(const float* p, const float* q);
    // The new velocity (y 0) for an agent at position; the number of candidates scored.
    int sampleAdaptive(const float* position, float radius, float maxSpeed, const float* velocity,
                       const float* desiredVelocity, float* outVelocity, const dtAvoidanceParams& params);

    int circleCount() const { return m_circleCount; }
    int segmentCount() const { return m_segmentCount; }
    const Circle& circle(int i) const { return m_circles[i]; }

    // Exposed for tests: prepare, then score one candidate (x and z of c used).
    void prepare(const float* position, const float* desiredVelocity, float maxSpeed, const dtAvoidanceParams& params);
    float scoreSample(const float* candidate, const float* position, float radius, float maxSpeed,
                      const float* velocity, const float* desiredVelocity, float* outTimeOfImpact = nullptr) const;

  private:
    dtAvoidanceParams m_params;
    float m_invHorizonTime = 0.0f;
    float m_invMaxSpeed = 0.0f;
    Circle m_circles[kMaxCircles];
    Segment m_segments[kMaxSegments];
    int32_t m_circleCount = 0;
    int32_t m_segmentCount = 0;
};
