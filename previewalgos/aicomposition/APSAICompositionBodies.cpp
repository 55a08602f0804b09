// Grouping of the detector's objects by detector id, persons with four object slots matched
// against the previous frame, and the steadying of their upper-body rectangles.
#include <cutils/properties.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "APSAICompositionNode.h"
#include "DIZInterfaceLog.h"
#include "dizcommon/AlgoPreviewProcessData.h"

namespace android {

namespace {

// The four slots of a person: 0 face, 1 upper body, 2 whole body, 3 head. Types 4, 8 and 9 reach
// slot 0 through the default, as does an unknown type.
int slotOfType(uint32_t type) {
    switch (type) {
        case 2: return 2;
        case 3: return 3;
        case 5: case 10: return 1;
        default: return 0;
    }
}

// Types whose ids are numbered apart from the others. groupROIDataById adds 20 to them, so id 1 of
// type 5 gets key 21 while id 1 of type 10 gets key 1; the two series stay apart while the other
// ids are below 20.
bool secondFamily(uint32_t type) { return type == 5 || type == 8 || type == 9; }

// Limits the reported count to the array's size, so the loops built on it stay inside objects.
int objectCount(const CompositionMultiObject* objects) {
    return std::min<int>(objects->count, CompositionMultiObject::kMaxObjects);
}

// Same detector id and nearly the same top-left corner.
bool matchingSlot(const ROIData& a, const ROIData& b) {
    if (a.id != b.id) return false;
    // Widened to signed 64 bits first, because an unsigned difference would wrap when the object
    // moved left.
    if (std::llabs(int64_t(a.rect.left) - int64_t(b.rect.left)) >= 50) return false;
    const double la = std::hypot(double(a.rect.left), double(a.rect.top));
    const double lb = std::hypot(double(b.rect.left), double(b.rect.top));
    // Compares the corners' distances from the origin. (300, 400) and (340, 370) lie 500 and about
    // 502.5 away and differ by 40 in left, so they match if the ids agree.
    return std::fabs(la - lb) < 50.0;
}

// Change relative to the previous side: 200 to 215 gives 0.075. A previous side of 0 counts as a
// full change, which avoids the division and lands above smoothBodyInfo's 0.1 limit.
double sideChange(uint32_t now, uint32_t previous) {
    if (previous == 0) return 1.0;
    return std::fabs(double(now) - double(previous)) / double(previous);
}

// Moved by a displacement; held at 0 where unsigned arithmetic would wrap to a huge coordinate.
uint32_t shifted(uint32_t base, uint32_t now, uint32_t before) {
    // With base 100, a move from 150 to 170 gives 120, while a move from 150 to 30 would give -20
    // and is held at 0.
    return uint32_t(std::clamp<int64_t>(int64_t(now) - int64_t(before) + int64_t(base), 0, UINT32_MAX));
}

}  // namespace

// Besides returning the groups it writes the object count, frame index and person count into
// person. Null input gives an empty result and leaves person untouched.
CompositionGroups APSAICompositionNode::groupROIDataById(AlgoPreviewProcessData* data,
                                                         CompositionMultiObject* objects, PersonData* person,
                                                         bool groupAllTypes) {
    CompositionGroups groups;
    if (data == nullptr || objects == nullptr || person == nullptr) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return groups;
    }
    const int count = objectCount(objects);
    person->roiCnt = uint8_t(count);
    person->frameIndex = uint32_t(data->frameNumber);
    int faces = 0, uppers = 0, heads = 0, bodies = 0;
    for (int i = 0; i < count; ++i) {
        const uint32_t type = objects->objects[i].type;
        if (type == 4 || type == 8 || type == 9) ++faces;
        else if (type == 5 || type == 10) ++uppers;
        else if (type == 3) ++heads;
        else if (type == 2) ++bodies;
    }
    // The most frequent kind decides the number of persons: two faces and one upper body make 2.
    // An existing higher count is not lowered.
    person->num = uint8_t(std::max<int>(person->num, std::max({faces, uppers, heads, bodies})));
    for (int i = 0; i < count; ++i) {
        const ROIData& o = objects->objects[i];
        const std::string key = std::to_string(uint64_t(o.id) + (secondFamily(o.type) ? 20 : 0));
        ROIInfo info;
        info.roi = o;
        // The position in the detector's list, which updateRect later uses to write a changed
        // rectangle back.
        info.idx = uint8_t(i);
        info.on = 1;
        // With a single person neither the type filter nor the duplicate check applies.
        if (person->num == 1) {
            groups[key].emplace(o.type, info);
            continue;
        }
        if (!(o.type == 2 || o.type == 3 || o.type == 4 || o.type == 10 || groupAllTypes)) continue;
        auto found = groups.find(key);
        if (found != groups.end() && found->second.count(o.type) != 0) {
            // A second object of the same type cannot belong to the same person, so it opens a
            // group of its own: key 7 becomes 7.7.
            groups[key + "." + key].emplace(o.type, info);
        } else {
            groups[key].emplace(o.type, info);
        }
    }
    // There can be more groups than the kinds suggested. One face of type 4 and one upper body of
    // type 5, both with id 1, count as one person above but give keys 1 and 21, so num becomes 2.
    person->num = uint8_t(std::max<size_t>(person->num, groups.size()));
    return groups;
}

// Puts the groups into person slots and sets similarIndex to the matching person in
// smoothPersonData, or -1. It must run before smoothPersonData is replaced by the current frame.
void APSAICompositionNode::sortBodyInfo(AlgoPreviewProcessData* data, CompositionMultiObject* objects,
                                        PersonData* person) {
    if (data == nullptr || objects == nullptr || person == nullptr) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return;
    }
    const CompositionGroups groups = groupROIDataById(data, objects, person, true);
    int g = 0;
    for (const auto& group : groups) {
        if (g >= PersonData::kMaxPersons) break;
        // Types sharing a slot overwrite one another, so the last one visited stays.
        for (const auto& entry : group.second) person->persons[g].roiInfos[slotOfType(entry.first)] = entry.second;
        ++g;
    }
    const int num = std::min<int>(person->num, PersonData::kMaxPersons);
    const int previous = std::min<int>(smoothPersonData.num, PersonData::kMaxPersons);
    for (int i = 0; i < num; ++i) {
        PersonSlots& p = person->persons[i];
        // Records whether an upper body is present. Persons are compared only when this agrees, by
        // upper body if there is one and otherwise by face.
        p.fd_type = p.roiInfos[1].on;
        p.similarIndex = -1;
        for (int j = 0; j < previous; ++j) {
            const PersonSlots& q = smoothPersonData.persons[j];
            if (q.fd_type != p.fd_type) continue;
            const int s = p.fd_type != 0 ? 1 : 0;
            if (matchingSlot(p.roiInfos[s].roi, q.roiInfos[s].roi)) {
                p.similarIndex = j;
                break;
            }
        }
        // One person now and one before are taken as the same, even if the id changed or the move
        // was too large to match.
        if (p.similarIndex < 0 && num == 1 && previous == 1) p.similarIndex = 0;
    }
}

void APSAICompositionNode::updateRect(AlgoPreviewProcessData* data, CompositionMultiObject* objects, ROIInfo* info) {
    if (data == nullptr || objects == nullptr || info == nullptr) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return;
    }
    if (info->idx >= CompositionMultiObject::kMaxObjects) return;
    ROIData& o = objects->objects[info->idx];
    DIZ_LOGD(ALGO_AI_COMPOSITION,
             "count[%d], requestId: %llu, id: %u, type: %u, confidence: %u, evaluationScore: %u, rect: [%u %u %u %u]",
             int(info->idx), static_cast<unsigned long long>(objects->requestId), o.id, o.type, o.confidence,
             o.evaluationScore, o.rect.left, o.rect.top, o.rect.width, o.rect.height);
    // Only the rectangle is replaced; id, type and scores stay as the detector gave them.
    o.rect = info->roi.rect;
    DIZ_LOGD(ALGO_AI_COMPOSITION,
             "modify count[%d], requestId: %llu, id: %u, type: %u, confidence: %u, evaluationScore: %u, "
             "rect: [%u %u %u %u]",
             int(info->idx), static_cast<unsigned long long>(objects->requestId), o.id, o.type, o.confidence,
             o.evaluationScore, o.rect.left, o.rect.top, o.rect.width, o.rect.height);
}

// Steadies slot 1 in two phases. An upper body seen over enough consecutive frames becomes
// smoothed; from then on its rectangle is blended or moved along with the face. The counters live
// in the previous frame's data and are handed to the current one at the end.
void APSAICompositionNode::smoothBodyInfo(AlgoPreviewProcessData* data, CompositionMultiObject* objects) {
    if (data == nullptr || objects == nullptr) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return;
    }
    char value[PROPERTY_VALUE_MAX] = {};
    property_get("persist.vendor.camera.body.smooth", value, "0");
    if (std::atoi(value) == 0) return;
    const uint32_t frameIndex = uint32_t(data->frameNumber);
    // A repeated index must not advance the counters again, so the cached result is returned and
    // the state stays as it is.
    if (frameIndex == prevBodyFrameIndex) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "frame id is same");
        *objects = multiObjectCache;
        return;
    }
    PersonData current;
    if (objectCount(objects) > 0) sortBodyInfo(data, objects, &current);
    const int64_t frameDelta = std::llabs(int64_t(current.frameIndex) - int64_t(smoothPersonData.frameIndex));
    // True only for a distance of exactly one frame.
    const bool consecutive = current.frameIndex != smoothPersonData.frameIndex && frameDelta < 2;

    const int previous = std::min<int>(smoothPersonData.num, PersonData::kMaxPersons);
    for (int j = 0; j < previous; ++j) {
        ROIInfo& p = smoothPersonData.persons[j].roiInfos[1];
        if (p.isSmoothing != 0) continue;
        if (p.on != 0 && consecutive) {
            const bool wasAbove = p.smoothCnt > 6;
            ++p.smoothCnt;
            // Counting from 0, the seventh consecutive frame makes this true; smoothing starts and
            // the count is reused as the blend step, beginning at 1.
            if (wasAbove || p.smoothCnt >= 7) {
                p.isSmoothing = 1;
                p.smoothCnt = 1;
            }
        } else if (p.on != 0) {
            p.smoothCnt = 0;
        } else if (frameDelta > 14) {
            // While the upper body is absent, a shorter gap leaves the count as it was.
            p.smoothCnt = 0;
        } else if (p.smoothCnt >= 7) {
            // Kept as the rule reads: a slot stored unheld always has a count below 7.
            p.isSmoothing = 1;
            p.smoothCnt = 1;
        }
    }
    const int num = std::min<int>(current.num, PersonData::kMaxPersons);
    for (int i = 0; i < num; ++i) {
        PersonSlots& cp = current.persons[i];
        const int j = cp.similarIndex;
        // A person without a match keeps the detector's rectangle and inherits no counters.
        if (j < 0 || j >= previous) continue;
        PersonSlots& pp = smoothPersonData.persons[j];
        ROIInfo& c = cp.roiInfos[1];
        ROIInfo& p = pp.roiInfos[1];
        if (p.isSmoothing != 0) {
            const double change = std::max(sideChange(c.roi.rect.width, p.roi.rect.width),
                                           sideChange(c.roi.rect.height, p.roi.rect.height));
            if (change > 0.1) {
                if (p.on != 0 && c.on != 0) {
                    // The step runs from 1 to 7 and then starts over; the new rectangle weighs
                    // n/7. With count 1, n is 2, and a side going from 200 to 270 becomes (200 * 5
                    // + 270 * 2) / 7 = 220. The 64-bit products keep large coordinates from
                    // overflowing.
                    const int n = p.smoothCnt > 6 ? 1 : p.smoothCnt + 1;
                    p.smoothCnt = uint8_t(n);
                    const auto blend = [n](uint32_t before, uint32_t now) {
                        return uint32_t((uint64_t(before) * uint64_t(7 - n) + uint64_t(now) * uint64_t(n)) / 7);
                    };
                    RectCoordinate_t& r = c.roi.rect;
                    const RectCoordinate_t& q = p.roi.rect;
                    r = {blend(q.left, r.left), blend(q.top, r.top), blend(q.width, r.width),
                         blend(q.height, r.height)};
                    updateRect(data, objects, &c);
                }
            } else {
                // Follow the face (or the head) with the previous size; an absent slot 1 has no
                // entry of this frame to write back into.
                for (const int s : {0, 3}) {
                    // Face first, then head; the first one present in both frames decides. If the
                    // face moved from 150 to 170, an upper body at 100 moves to 120. With neither,
                    // the detector's rectangle stays.
                    const ROIInfo& cs = cp.roiInfos[s];
                    const ROIInfo& ps = pp.roiInfos[s];
                    if (cs.on == 0 || ps.on == 0) continue;
                    if (c.on != 0) {
                        c.roi.rect.width = p.roi.rect.width;
                        c.roi.rect.height = p.roi.rect.height;
                        c.roi.rect.left = shifted(p.roi.rect.left, cs.roi.rect.left, ps.roi.rect.left);
                        c.roi.rect.top = shifted(p.roi.rect.top, cs.roi.rect.top, ps.roi.rect.top);
                        updateRect(data, objects, &c);
                    }
                    break;
                }
                // Any count above 6 makes the next blend begin at step 1, so the first large
                // change after a steady stretch enters with a weight of 1/7.
                if (p.smoothCnt < 14) ++p.smoothCnt;
            }
            // Smoothing ends after a gap of more than 7 frames or when the previous frame had no
            // upper body, and the counting phase starts again.
            if (frameDelta > 7 || p.on == 0) {
                p.isSmoothing = 0;
                p.smoothCnt = 0;
            }
        }
        // The previous data is replaced below, so without this handover the count would be lost
        // with it.
        c.isSmoothing = p.isSmoothing;
        c.smoothCnt = p.smoothCnt;
    }
    prevBodyFrameIndex = frameIndex;
    // Holds the smoothed rectangles, so the next frame is compared with what was output, not with
    // the raw detection.
    smoothPersonData = current;
    // A repeated frame index gets this frame's smoothed objects again.
    multiObjectCache = *objects;
}

}  // namespace android
