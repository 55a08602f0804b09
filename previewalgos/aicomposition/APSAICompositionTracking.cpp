// Following subjects across frames: pairing the frame's subjects with the kept ones, holding the
// followed subject against short switches, and the motion detector of its leading rectangle.
#include <sys/time.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "APSAICompositionNode.h"
#include "DIZInterfaceLog.h"

namespace android {

namespace {

// A subject that holds only its id (or nothing): orientation 90, stamped now.
SingleSubject freshSubject(const std::string& id, const struct timeval& now) {
    SingleSubject s;
    s.id = id;
    s.orientation = 90;
    s.createTime = now;
    return s;
}

double secondsBetween(const struct timeval& later, const struct timeval& earlier) {
    const double dt = double(later.tv_usec - earlier.tv_usec) / 1000000.0 + double(later.tv_sec - earlier.tv_sec);
    return dt > 1.0 || dt < 0.001 ? 0.033 : dt;
}

struct PointF {
    float x, y;
};
// Each term becomes a float before the sum, so large unsigned edges do not wrap and half pixels
// survive: left 100 and width 51 give 125.5.
PointF centreF(const RectCoordinate_t& r) {
    return {float(r.left) + float(r.width) * 0.5f, float(r.top) + float(r.height) * 0.5f};
}

// From 100 to 115 gives 0.15. A previous size of 0 counts as no change, which also avoids dividing
// by zero.
float relativeChange(uint32_t now, uint32_t before) {
    return before == 0 ? 0.0f : std::fabs(float(now) - float(before)) / float(before);
}

const RectCoordinate_t& leadingRect(const SingleSubject& s) {
    // Static, because the function returns a reference that must outlive the call.
    static const RectCoordinate_t none;
    return s.objects.empty() ? none : s.objects[0].rect;
}

}  // namespace

struct timeval APSAICompositionNode::now() const {
    struct timeval t = {};
    // A clock set in mClock takes the place of the system time for the callers of this method.
    if (mClock != nullptr) {
        mClock(&t);
    } else {
        gettimeofday(&t, nullptr);
    }
    return t;
}

// Pairs the frame's subjects with the kept ones by id, smooths each pair and rebuilds both lists.
// They come out in the map's text order of ids, so "10" stands before "9"; the caller ranks the
// list afterwards.
void APSAICompositionNode::smoothMultiSubject(std::vector<SingleSubject>& subjects) {
    // Under each id: this frame's subject and the kept one, or either alone.
    struct Pairing {
        const SingleSubject* current = nullptr;
        const SingleSubject* cached = nullptr;
    };
    std::map<std::string, Pairing> pairs;
    // The longer list is walked and the shorter one answers lookups, so the pairs carry the ids of
    // the longer list. At equal length the frame's own list is walked.
    const bool cacheOuter = m_CacheSubjects.size() > subjects.size();
    const std::vector<SingleSubject>& outer = cacheOuter ? m_CacheSubjects : subjects;
    const std::vector<SingleSubject>& inner = cacheOuter ? subjects : m_CacheSubjects;
    for (const SingleSubject& o : outer) {
        // Of several subjects with one id, the first is taken.
        if (pairs.count(o.id) != 0) continue;
        const auto partner =
            std::find_if(inner.begin(), inner.end(), [&o](const SingleSubject& s) { return s.id == o.id; });
        Pairing p;
        if (partner != inner.end()) {
            p.current = cacheOuter ? &*partner : &o;
            p.cached = cacheOuter ? &o : &*partner;
        } else {
            (cacheOuter ? p.cached : p.current) = &o;
        }
        pairs.emplace(o.id, p);
    }
    // Moving a vector hands over its storage, so the pointers in pairs stay valid. A copy here
    // would leave them pointing at elements that the clear calls below destroy.
    std::vector<SingleSubject> frameSubjects = std::move(subjects);
    const std::vector<SingleSubject> old = std::move(m_CacheSubjects);
    subjects.clear();
    m_CacheSubjects.clear();
    const struct timeval stamp = now();
    // The pointers above point into frameSubjects and old, which stay put below.
    for (auto& [id, p] : pairs) {
        SingleSubject a = freshSubject("", stamp);
        SingleSubject b = freshSubject("", stamp);
        // A missing side becomes a fresh subject under the same id, so smoothSingleSubject is
        // given two subjects of one id in each case.
        if (p.current != nullptr && p.cached != nullptr) {
            a = *p.current;
            b = *p.cached;
        } else if (p.cached != nullptr) {
            b = *p.cached;
            a.id = id;
        } else {
            a = *p.current;
            b.id = id;
        }
        smoothSingleSubject(a, b);
        m_CacheSubjects.push_back(std::move(b));
        // The kept side is stored without a condition, but a subject without objects stays out of
        // the frame's list, whose users read objects[0].
        if (!a.objects.empty()) subjects.push_back(std::move(a));
    }
}

// Holds the kept subject against short switches. While the new one differs, up to 15 updates in a
// row get the kept subject back, and the 16th accepts the new one. One matching update in between
// starts the count again.
void APSAICompositionNode::updateSingleSubject(SingleSubject& subject) {
    SingleSubject& cache = m_CacheSubject;
    if (subject.objects.empty() && cache.objects.empty()) return;
    if (cache.objects.empty()) cache = subject;
    // Different ids still count as the same if either subject is not valid; the merge flag, the
    // whole-body flag and the object type must match regardless.
    const bool same = subject.mergedSubject == cache.mergedSubject &&
                      (subject.id == cache.id || subject.isValidSubject == 0 || cache.isValidSubject == 0) &&
                      subject.wholeBodyComposition == cache.wholeBodyComposition &&
                      subject.objectType == cache.objectType;
    if (same) {
        cache = subject;
        cache.fluctuationCount = 0;
        return;
    }
    ++cache.fluctuationCount;
    if (cache.fluctuationCount >= 1 && cache.fluctuationCount <= 15) {
        subject = cache;
    } else {
        cache = subject;
        // The assignment above copied the new subject's count, so it has to be cleared afterwards.
        cache.fluctuationCount = 0;
    }
}

// The kept rectangle is merely logged; the verdict comes from the detector's own history. Motion
// also clears faceDirection, and a still subject is left as it was.
bool APSAICompositionNode::detectingSubjectMotion(SingleSubject& subject) {
    const RectCoordinate_t& r = leadingRect(subject);
    const RectCoordinate_t& c = leadingRect(m_CacheSubject);
    DIZ_LOGE(ALGO_AI_COMPOSITION, "singleSubject rect[%u, %u, %u, %u], m_CacheSubject rect[%u, %u, %u, %u]", r.left,
             r.top, r.width, r.height, c.left, c.top, c.width, c.height);
    const bool moving = isMovingResultRect(r);
    if (moving) {
        subject.isMoving = 1;
        subject.faceDirection = 0;
    }
    return moving;
}

bool APSAICompositionNode::isMovingResultRect(RectCoordinate_t rect) {
    RectCoordinateData record;
    record.time = now();
    record.rect = rect;
    // The list fills from the oldest to the newest. From the sixth record on, the oldest drops
    // out: 1 to 5 becomes 2 to 6. The detector below keeps a separate ring.
    if (m_ResultRectCount < 5) {
        m_ResultRectHistory[std::max(m_ResultRectCount, 0)] = record;
        m_ResultRectCount = std::max(m_ResultRectCount, 0) + 1;
    } else {
        for (int i = 0; i < 4; ++i) m_ResultRectHistory[i] = m_ResultRectHistory[i + 1];
        m_ResultRectHistory[4] = record;
    }
    DIZ_LOGE(ALGO_AI_COMPOSITION, "m_RequestId: %llu, count: %d, rect[%u, %u, %u, %u]",
             static_cast<unsigned long long>(m_RequestId), m_ResultRectCount, rect.left, rect.top, rect.width,
             rect.height);
    return detectMotion(&m_MotionDetector, record);
}

bool APSAICompositionNode::detectMotion(MotionDetector* d, RectCoordinateData r) {
    if (d == nullptr) return false;
    if (d->index < 0 || d->index > 4) d->index = 0;
    const int index = d->index;
    // The slot before index, wrapping round: for index 0 it is 4. It holds the record and the
    // smoothed shift of the last call.
    const int p = (index + 4) % 5;
    const RectCoordinateData& prev = d->history[p];
    d->sizeScale = 1.0f;
    DIZ_LOGD(ALGO_AI_COMPOSITION,
             "prevIndex: %d, pPrevRectData rect: [%u, %u, %u, %u], index: %d, rectData rect: [%u, %u, %u, %u]", p,
             prev.rect.left, prev.rect.top, prev.rect.width, prev.rect.height, index, r.rect.left, r.rect.top,
             r.rect.width, r.rect.height);
    const PointF q = centreF(r.rect);
    const PointF q0 = centreF(prev.rect);
    const float dt = float(secondsBetween(r.time, prev.time));
    const float rawX = q.x - q0.x;
    const float rawY = q.y - q0.y;
    // The smoothing feeds on its own last output: from rest, two raw shifts of 20 give 3 and then
    // 0.85 * 3 + 3 = 5.55.
    const float sx = 0.85f * d->dx[p] + 0.15f * rawX;
    const float sy = 0.85f * d->dy[p] + 0.15f * rawY;
    d->dx[index] = sx;
    d->dy[index] = sy;
    DIZ_LOGD(ALGO_AI_COMPOSITION, "dx_raw: %f, dy_raw: %f, dx: %f, dy: %f, dt: %f", double(rawX), double(rawY),
             double(sx), double(sy), double(dt));
    float* k = d->kalmanState;
    // A one-dimensional Kalman step on the horizontal shift: predict, weigh, correct. From k[2] =
    // 0, P is 0.1, K is 0.5 and k[2] becomes 0.05. The prediction x must use k[1] before its
    // correction. The state is logged and kept, but the verdict below does not use it.
    const float P = k[2] + 0.1f;
    const float x = k[0] + dt * k[1];
    const float K = P / (P + 0.1f);
    k[1] = k[1] + K * (sy / dt - k[1]);
    k[0] = x + K * (sx - x);
    k[2] = P * (1 - K);
    const float velocity = std::sqrt((sx / dt) * (sx / dt) + (sy / dt) * (sy / dt));
    // The limit drops as motion is confirmed, so a moving subject stays moving more easily: 30 at
    // counter 0, then 27, 24 and 21 at 3.
    const float threshold = (1.0f - float(std::min(d->motionCounter, 5)) * 0.1f) * 30.0f;
    const float widthChange = relativeChange(r.rect.width, prev.rect.width);
    const float heightChange = relativeChange(r.rect.height, prev.rect.height);
    float sumX = 0;
    float sumY = 0;
    // Sums the shifts of this call and the two before it, so the current one must already be
    // stored.
    for (int back = 0; back < 3; ++back) {
        const int slot = (index - back + 5) % 5;
        sumX += d->dx[slot];
        sumY += d->dy[slot];
    }
    // The cosine between the current shift and that sum: near 1 for a steady direction, negative
    // for a reversal. The small constant makes a zero shift give 0, so a size change without any
    // shift does not pass the 0.7 test.
    const float consistency =
        (sx * sumX + sy * sumY) / (std::hypot(sx, sy) * std::hypot(sumX, sumY) + 0.000001f);
    DIZ_LOGD(ALGO_AI_COMPOSITION,
             "velocity: %f, kalmanState->v: %f, dynamicThreshold: %f, widthChange: %f, heightChange: %f, "
             "consistency: %f",
             double(velocity), double(k[1]), double(threshold), double(widthChange), double(heightChange),
             double(consistency));
    bool motion = (velocity > threshold || widthChange > 0.1f / d->sizeScale || heightChange > 0.1f / d->sizeScale) &&
                  consistency > 0.7f;
    if (motion) d->motionCounter = std::min(d->motionCounter + 1, 3);
    DIZ_LOGD(ALGO_AI_COMPOSITION, "motionCounter: %d", d->motionCounter);
    float ddx = sx;
    float ddy = sy;
    // After a long gap the test uses the distance from where the last shift would have led. With
    // sx 3 and dt 0.165 the expected move is 15, so a real move of 20 leaves 5.
    if (dt > 0.1f) {
        ddx = q.x - (q0.x + sx * dt / 0.033f);
        ddy = q.y - (q0.y + sy * dt / 0.033f);
    }
    DIZ_LOGD(ALGO_AI_COMPOSITION, "dx: %f, dy: %f", double(ddx), double(ddy));
    if (std::fabs(ddx) < 30 && std::fabs(ddy) < 30) {
        // Read before the increment, so the first two small shifts leave the verdict alone and the
        // third in a row clears it.
        const bool wasStill = d->stillCounter >= 2;
        ++d->stillCounter;
        if (wasStill) {
            motion = false;
            d->motionCounter = 0;
        }
    } else {
        d->stillCounter = 0;
    }
    d->history[index] = r;
    d->index = (index + 1) % 5;
    DIZ_LOGD(ALGO_AI_COMPOSITION, "motionFlag :%d, motionCounter: %d", motion, d->motionCounter);
    return motion && d->motionCounter > 0;
}

// Compares two subjects directly and keeps its state in previous, so smoothing continues only if
// the caller passes that same object again. The time comes from the system, not from mClock.
bool APSAICompositionNode::detectMotion(SingleSubject* current, SingleSubject* previous) {
    if (current == nullptr || previous == nullptr) return false;
    struct timeval stamp = {};
    gettimeofday(&stamp, nullptr);
    // Must come before both stamps are overwritten, since it needs the old createTime.
    const float dt = float(secondsBetween(stamp, previous->createTime));
    current->createTime = stamp;
    previous->createTime = stamp;
    const RectCoordinate_t& rc = leadingRect(*current);
    const RectCoordinate_t& rp = leadingRect(*previous);
    const PointF q = centreF(rc);
    const PointF q0 = centreF(rp);
    DIZ_LOGD(ALGO_AI_COMPOSITION,
             "preRectData rect: [%u, %u, %u, %u], rectData rect: [%u, %u, %u, %u], prevCoordinate[%f, %f], "
             "currentCoordinate[%f, %f], dx: %f, dy: %f, dt: %f",
             rp.left, rp.top, rp.width, rp.height, rc.left, rc.top, rc.width, rc.height, double(q0.x), double(q0.y),
             double(q.x), double(q.y), double(q.x - q0.x), double(q.y - q0.y), double(dt));
    // From rest, two shifts of 50 give 10 and then 18.
    const float sx = 0.2f * (q.x - q0.x) + 0.8f * previous->smoothedShift[0];
    const float sy = 0.2f * (q.y - q0.y) + 0.8f * previous->smoothedShift[1];
    previous->smoothedShift[0] = sx;
    previous->smoothedShift[1] = sy;
    const float velocity = std::hypot(sx, sy) / dt;
    const float widthChange = relativeChange(rc.width, rp.width);
    const float heightChange = relativeChange(rc.height, rp.height);
    float ddx = sx;
    float ddy = sy;
    if (dt > 0.1f) {
        ddx = q.x - (q0.x + sx * dt / 0.033f);
        ddy = q.y - (q0.y + sy * dt / 0.033f);
    }
    DIZ_LOGD(ALGO_AI_COMPOSITION, "velocity: %f, widthChange: %f, heightChange: %f, dx: %f, dy: %f",
             double(velocity), double(widthChange), double(heightChange), double(ddx), double(ddy));
    bool motion = false;
    if (velocity > 30 || widthChange > 0.1f || heightChange > 0.1f) {
        // Speed or growth alone is not motion: a shift of 3 in 0.033 seconds is about 91 per
        // second, yet it is under 5 and counts as still.
        if (std::fabs(ddx) < 5 && std::fabs(ddy) < 5) {
            ++previous->stillCount;
        } else {
            previous->stillCount = 0;
            motion = true;
        }
    }
    DIZ_LOGD(ALGO_AI_COMPOSITION, "motionFlag: %d", motion);
    return motion;
}

}  // namespace android
