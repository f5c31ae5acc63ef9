#include "platform/camera/CameraFraming.h"

#include <algorithm>
#include <cmath>

namespace dw {
namespace {

// Points nearer than this to the camera's plane count as not in the picture
constexpr float kNearest = 0.5f;
constexpr float kEffortStep = 0.025f;
constexpr int kRefineSteps = 12;

/// One point's place in view space as a linear function of the pan share t and the back-off k:
/// view = base - k * perPull - t * perLead.
struct Track {
  Vec3 base{0.0f};
  Vec3 perPull{0.0f};
  Vec3 perLead{0.0f};
  ScreenBox box;
};

struct Interval {
  float low = 0.0f;
  float high = 1.0f;
  bool Empty() const { return low > high; }
};

/// Narrows `range` to the shares t where a + t * b <= 0 holds.
void Keep(float a, float b, Interval& range) {
  if (std::abs(b) < 1e-7f) {
    if (a > 0.0f) range.high = -1.0f;
    return;
  }
  const float edge = -a / b;
  if (b > 0.0f) {
    range.high = std::min(range.high, edge);
  } else {
    range.low = std::max(range.low, edge);
  }
}

/// The shares of the full pan that keep every tracked point in its box at back-off `pull`.
Interval Shares(const std::vector<Track>& tracks, float pull, float slopeX, float slopeY) {
  Interval range;
  for (const Track& track : tracks) {
    const Vec3 at = track.base - track.perPull * pull;
    const Vec3 lead = -track.perLead;
    // Each edge of the box is a plane through the camera: x <= max.x * slopeX * z and so on
    const auto edge = [&](Vec3 normal, float constant) {
      Keep(glm::dot(normal, at) + constant, glm::dot(normal, lead), range);
    };
    edge(Vec3(1.0f, 0.0f, -track.box.max.x * slopeX), 0.0f);
    edge(Vec3(-1.0f, 0.0f, track.box.min.x * slopeX), 0.0f);
    edge(Vec3(0.0f, 1.0f, -track.box.max.y * slopeY), 0.0f);
    edge(Vec3(0.0f, -1.0f, track.box.min.y * slopeY), 0.0f);
    edge(Vec3(0.0f, 0.0f, -1.0f), kNearest);
  }
  return range;
}

}  // namespace

FramingAnswer SolveFraming(const FramingProblem& problem) {
  FramingAnswer answer;
  if (problem.frame.empty() || glm::length(problem.backOff) < 1e-5f) return answer;
  const Quat toView = glm::inverse(math::LookRotation(-problem.backOff));
  const float slopeY = std::tan(glm::radians(problem.fieldOfView) * 0.5f);
  const float slopeX = slopeY * problem.aspect;

  // The pan runs along the ground from the followed points towards the framed ones
  Vec3 followMiddle(0.0f);
  for (const Vec3& point : problem.follow) followMiddle += point / static_cast<float>(problem.follow.size());
  if (problem.follow.empty()) followMiddle = problem.lookPoint;
  Vec3 frameMiddle(0.0f);
  for (const Vec3& point : problem.frame) frameMiddle += point / static_cast<float>(problem.frame.size());
  Vec3 pan(frameMiddle.x - followMiddle.x, 0.0f, frameMiddle.z - followMiddle.z);
  const float panLength = glm::length(pan);
  pan = panLength > 1e-3f ? pan * (std::min(panLength, std::max(problem.maxLead, 0.0f)) / panLength) : Vec3(0.0f);

  std::vector<Track> followTracks;
  std::vector<Track> tracks;
  const Vec3 perPull = toView * problem.backOff;
  const Vec3 perLead = toView * pan;
  for (const Vec3& point : problem.follow) {
    followTracks.push_back(Track{toView * (point - problem.lookPoint), perPull, perLead, problem.followBox});
  }
  tracks = followTracks;
  for (const Vec3& point : problem.frame) {
    tracks.push_back(Track{toView * (point - problem.lookPoint), perPull, perLead, problem.frameBox});
  }

  const float maxPull = std::max(problem.maxPullBack, 1.0f);
  // Backing off and panning share the work, in step: an effort e backs off 1 + e * (maxPull - 1) and
  // pans e of the full pan, so the player neither shrinks nor slides much on its own. The efforts that
  // fit form one interval (a line through the convex set of fitting pans and back-offs); the least is
  // closed in on between the last miss and the first fit.
  const auto pullAt = [maxPull](float effort) { return 1.0f + effort * (maxPull - 1.0f); };
  const auto fitsAt = [&](float effort) {
    const Interval range = Shares(tracks, pullAt(effort), slopeX, slopeY);
    return !range.Empty() && range.low <= effort + 1e-6f && range.high >= effort - 1e-6f;
  };
  float previous = 0.0f;
  for (float effort = 0.0f; effort <= 1.0f + 1e-4f; effort += kEffortStep) {
    effort = std::min(effort, 1.0f);
    if (!fitsAt(effort)) {
      previous = effort;
      continue;
    }
    float fit = effort;
    if (effort > 0.0f) {
      float miss = previous;
      for (int i = 0; i < kRefineSteps; ++i) {
        const float middle = (miss + fit) * 0.5f;
        (fitsAt(middle) ? fit : miss) = middle;
      }
    }
    answer.pullBack = pullAt(fit);
    answer.lead = pan * fit;
    return answer;
  }
  // Backed off all the way, the least pan that fits
  const Interval panned = Shares(tracks, maxPull, slopeX, slopeY);
  if (!panned.Empty()) {
    answer.pullBack = maxPull;
    answer.lead = pan * panned.low;
    return answer;
  }
  // Too far to fit: back off all the way and lead as far as the followed target allows
  answer.fits = false;
  answer.pullBack = maxPull;
  const Interval range = Shares(followTracks, maxPull, slopeX, slopeY);
  answer.lead = range.Empty() ? Vec3(0.0f) : pan * range.high;
  return answer;
}

}  // namespace dw
