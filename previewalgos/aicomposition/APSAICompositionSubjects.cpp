// The frame's composition subjects: built from the object groups, thinned, merged where they
// overlap, ranked so the followed subject stays first, composed, and published for the
// application in "ai_composition_app_rect".
#include <cutils/properties.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "APSAICompositionMath.h"
#include "APSAICompositionNode.h"
#include "DIZInterfaceLog.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZRectUtils.h"
#include "dizcommon/AlgoPreviewProcessData.h"

namespace android {

namespace {

// Turns the frame's grouped objects into one composition rectangle. processMultiObject makes a
// subject from each group and hands the list to multiObjectComposition, which smooths it against
// the kept subjects, drops small ones, merges overlapping ones and composes the first that is
// left. composeByType tries that subject's leading object type and then its second type, and
// publish writes the outcome to the frame's params176. m_CacheSubjects and m_CacheSubject carry
// state from frame to frame, so the order of smoothing, ranking and updating matters.
constexpr const char* kAppRectKey = "ai_composition_app_rect";

// Gives the field that holds the size of one object type, or null for a type that has none, which
// the caller skips. The pointer leads into s, so it is good only while s stays where it is.
int32_t* sizeFieldOf(SingleSubject& s, uint32_t type) {
    switch (type) {
        case 2: return &s.bodyWidth;
        case 3: return &s.headWidth;
        case 4: return &s.faceWidth;
        case 5: return &s.type5Width;
        case 8: return &s.type8Width;
        case 9: return &s.type9Width;
        case 10: return &s.topHalfWidth;
        default: return nullptr;
    }
}

// At 0 and 180 the caller takes object heights and the image height as its sizes; at other angles
// it takes the widths.
bool uprightLandscape(int orientation) { return orientation == 0 || orientation == 180; }

float directionRatio() {
    char value[PROPERTY_VALUE_MAX] = {};
    property_get("persist.vendor.camera.fd.direction.ratio", value, "0.06");
    float ratio = 0.06f;
    // sscanf answers 1 only when a number was read. Other text falls back to 0.06, the same value
    // that an unset property gives.
    if (std::sscanf(value, "%f", &ratio) == 1) {
        DIZ_LOGD(ALGO_AI_COMPOSITION, "faceDirectionRatio = %f", double(ratio));
    } else {
        ratio = 0.06f;
    }
    return ratio;
}

void logSubjectLine(const char* what, int index, const SingleSubject& s) {
    // A subject without objects is logged with a default object, so objects[0] is not read from an
    // empty list.
    const ROIData none;
    const ROIData& o = s.objects.empty() ? none : s.objects[0];
    if (index >= 0) {
        DIZ_LOGD(ALGO_AI_COMPOSITION,
                 "%s i: %d, id: %s, firstType: %u, secondType: %u, mergedSubject: %d, objects[0] id: %u, type: %u, "
                 "rect[%u, %u, %u, %u]",
                 what, index, s.id.c_str(), s.firstType, s.secondType, s.mergedSubject, o.id, o.type, o.rect.left,
                 o.rect.top, o.rect.width, o.rect.height);
    } else {
        DIZ_LOGD(ALGO_AI_COMPOSITION,
                 "%s, id: %s, firstType: %u, secondType: %u, mergedSubject: %d, objects[0] id: %u, type: %u, "
                 "rect[%u, %u, %u, %u]",
                 what, s.id.c_str(), s.firstType, s.secondType, s.mergedSubject, o.id, o.type, o.rect.left, o.rect.top,
                 o.rect.width, o.rect.height);
    }
}

// The followed subject's id first, then ids above it in increasing order, then those below; and
// nearer corners first. Not every pair is ranked, so the list is ordered by insertion, which
// needs no strict ordering and leaves unranked pairs as they are.
bool rankedBefore(const ROIData& a, const ROIData& b, const ROIData& f) {
    const double lf = std::hypot(double(f.rect.left), double(f.rect.top));
    const double la = std::hypot(double(a.rect.left), double(a.rect.top));
    const double lb = std::hypot(double(b.rect.left), double(b.rect.top));
    // The id difference wraps as unsigned: with followed id 5, ids 5, 7 and 3 give 0, 2 and
    // 4294967294, hence the order 5, 7, 3. All three tests must agree, so a lower id with a
    // farther corner leaves the pair unranked. The left edges are widened to 64 bits so that their
    // difference can go below zero.
    return uint32_t(a.id - f.id) < uint32_t(b.id - f.id) &&
           std::llabs(int64_t(a.rect.left) - int64_t(f.rect.left)) <
               std::llabs(int64_t(b.rect.left) - int64_t(f.rect.left)) &&
           std::fabs(la - lf) < std::fabs(lb - lf);
}

// Moves each subject left past direct neighbours until one does not rank behind it. An unranked
// neighbour therefore stops the move, even if a subject further left would rank behind.
template <typename Before>
void insertionOrder(std::vector<SingleSubject>& list, Before before) {
    for (size_t i = 1; i < list.size(); ++i)
        for (size_t j = i; j > 0 && before(list[j], list[j - 1]); --j) std::swap(list[j], list[j - 1]);
}

}  // namespace

void APSAICompositionNode::processMultiObject(AlgoPreviewProcessData* data, CompositionMultiObject* objects,
                                              int debugMode) {
    if (data == nullptr || objects == nullptr) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return;
    }
    int imgW = 0;
    int imgH = 0;
    imageSize(data, &imgW, &imgH);
    // Read once here, so the groups of one frame are measured with the same ratio.
    const float ratio = directionRatio();
    PersonData person;
    const CompositionGroups groups = groupROIDataById(data, objects, &person, true);
    std::vector<SingleSubject> list;
    const struct timeval stamp = now();
    for (const auto& [key, group] : groups) {
        SingleSubject s;
        s.orientation = 90;
        s.createTime = stamp;
        s.id = key;
        getJpegOrientation(data, &s);
        const bool landscape = uprightLandscape(s.orientation);
        for (const auto& [type, info] : group) {
            // Without a match in the choices below, the last type seen stays as the leading one,
            // as for a group that holds nothing but type 2.
            s.firstType = type;
            if (int32_t* size = sizeFieldOf(s, type))
                *size = int32_t(landscape ? info.roi.rect.height : info.roi.rect.width);
        }
        // The upper half leads if the body is at least half as wide as the head. With topHalfWidth
        // 150, headWidth 200 and bodyWidth 120, 120 >= 100 gives types 10 and 3; with bodyWidth 80
        // the head leads instead, giving 3 and 4.
        if (s.topHalfWidth > 0 && s.bodyWidth >= s.headWidth / 2) {
            s.firstType = 10;
            s.secondType = s.headWidth <= 0 ? 4 : 3;
            s.upperHalfFirst = 1;
        } else if (s.headWidth >= 1) {
            s.firstType = 3;
            s.secondType = 4;
        } else if (s.faceWidth >= 1) {
            s.firstType = 4;
        }
        // Types 5, 8 and 9 are looked at after the person parts and override them, so a group with
        // both a face and type 5 leads with 5. When type 9 alone wins, secondType keeps what the
        // choice above set.
        if (s.type5Width >= 1) {
            s.firstType = 5;
            s.secondType = s.type8Width <= 0 ? 9 : 8;
        } else if (s.type8Width >= 1) {
            s.firstType = 8;
            s.secondType = 9;
        } else if (s.type9Width >= 1) {
            s.firstType = 9;
        }
        s.hasPersonPart = s.headWidth > 0 || s.topHalfWidth > 0 || s.bodyWidth != 0 || s.faceWidth > 0;
        const int dimension = landscape ? imgH : imgW;
        // The face must be strictly larger than the limit: with ratio 0.06 and a dimension of
        // 1000, larger than about 60. The dimension lies along the same axis as the sizes read
        // above.
        s.faceDirection = s.faceWidth >= 1 && s.faceWidth > saturatingInt(ratio * float(dimension));
        // A second pass is needed because firstType is settled only after the sizes are known. The
        // leading type goes to the front and the second type right behind it, or to the front
        // while the leader is still to come. With first 10 and second 3, objects arriving as 2, 3,
        // 10 end as 10, 3, 2.
        for (const auto& [type, info] : group) {
            if (type == s.firstType) {
                s.objects.insert(s.objects.begin(), info.roi);
            } else if (type == s.secondType) {
                const bool led = !s.objects.empty() && s.objects[0].type == s.firstType;
                s.objects.insert(s.objects.begin() + (led ? 1 : 0), info.roi);
            } else {
                s.objects.push_back(info.roi);
            }
        }
        if (s.objects.empty()) continue;
        s.isValidSubject = validMultiObject(data, s.objects[0]);
        const ROIData& o = s.objects[0];
        DIZ_LOGD(ALGO_AI_COMPOSITION,
                 "singleSubject id: %s, firstType: %u, secondType: %u, mergedSubject: %d, faceWidth: %d, headWidth: "
                 "%d, bodyWidth: %d, topHalfWidth :%d, object, id: %u, type: %u, rect[%u, %u, %u, %u], "
                 "isValidSubject: %d",
                 s.id.c_str(), s.firstType, s.secondType, s.mergedSubject, s.faceWidth, s.headWidth, s.bodyWidth,
                 s.topHalfWidth, o.id, o.type, o.rect.left, o.rect.top, o.rect.width, o.rect.height, s.isValidSubject);
        list.push_back(std::move(s));
    }
    // An empty list is passed on too, because the state handling and the kept subjects still need
    // the frame.
    multiObjectComposition(data, list, debugMode);
}

// Tries the objects of cs.objectType in list order. A nonzero result switches to secondType and
// goes on from the next object, which works because processMultiObject puts the leading type
// before the second. With objects 10, 3, 2 and types 10 and 3, a failure on 10 leads to 3, and 2
// is passed over. If no object qualifies, the result passed in comes back unchanged.
uint32_t APSAICompositionNode::composeByType(AlgoPreviewProcessData* data, SingleSubject& cs,
                                             std::vector<std::string>& rects, int debugMode, uint32_t result) {
    for (ROIData& o : cs.objects) {
        if (o.type != cs.objectType || !validMultiObject(data, o)) continue;
        RectCoordinate_t rect;
        result = compositionResultRect(data, &cs, o, &rect, false);
        if (debugMode >= 1 && cs.mergedSubject != 0) drawSingleObjInfo(data, o);
        if (result != 0) {
            cs.objectType = cs.secondType;
            // The kept subject follows the switch, because updateSingleSubject compares object
            // types.
            m_CacheSubject.objectType = cs.secondType;
            continue;
        }
        m_CacheSubject.wholeBodyComposition = 0;
        cacheResultRect(data, o, rect, rects, debugMode);
        break;
    }
    return result;
}

void APSAICompositionNode::multiObjectComposition(AlgoPreviewProcessData* data, std::vector<SingleSubject>& list,
                                                  int debugMode) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return;
    }
    const int state = param<int>(data, "ai_composition_state", 0);
    if (state == 2) return;
    std::vector<std::string> rects;
    // Code 3 makes publish append nothing, unless the frame gap turns it into 4.
    uint32_t result = 3;
    // State 1 composes nothing. It notes the frame number, and moves the last subject's number
    // along only when there are subjects; publish works from the gap between the two.
    if (state == 1) {
        m_StateFrameIndex = data->frameNumber;
        if (!list.empty()) m_LastSubjectFrameIndex = data->frameNumber;
        publish(data, rects, result);
        return;
    }
    if (list.empty() && m_CacheSubjects.empty()) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "No subject identified");
        return;
    }
    // With nothing kept yet, the frame's own subjects are stored first, so smoothing pairs them
    // with their own copies.
    if (!list.empty() && m_CacheSubjects.empty()) m_CacheSubjects = list;
    smoothMultiSubject(list);

    int imgW = 0;
    int imgH = 0;
    imageSize(data, &imgW, &imgH);
    // Taken before the removal, so dropping the upper-half subject itself does not change the rule
    // for those after it.
    const bool anyUpperHalfFirst =
        std::any_of(list.begin(), list.end(), [](const SingleSubject& s) { return s.upperHalfFirst != 0; });
    const bool followedPresent =
        !m_CacheSubject.objects.empty() && std::any_of(list.begin(), list.end(), [this](const SingleSubject& s) {
            return s.id == m_CacheSubject.id;
        });
    for (size_t i = 0; i < list.size();) {
        const SingleSubject& s = list[i];
        bool remove = false;
        if (s.objects.empty()) {
            remove = true;
        } else if (s.hasPersonPart == 0) {
            remove = s.isValidSubject == 0;
        } else {
            const RectCoordinate_t& o0 = s.objects[0].rect;
            bool small = false;
            if (followedPresent) {
                const RectCoordinate_t& f = m_CacheSubject.objects[0].rect;
                // Small means under a fifth of the followed subject's area: against 400x500 the
                // limit is 40000, so 150x200 is small. The followed subject itself is exempt.
                small = s.id != m_CacheSubject.id &&
                        0.2 * double(uint32_t(f.width * f.height)) > double(uint32_t(o0.width * o0.height));
            } else {
                const uint32_t cropW = saturatingUnsigned(double(o0.width) / (1.0 - 0.8));
                // No crop height is given for an image width of 0: 0 is kept (only a zero-width
                // object in a zero-width image one or two rows high could tell it from any other).
                const uint32_t cropH = imgW > 0 ? uint32_t(uint32_t(imgH) * cropW) / uint32_t(imgW) : 0;
                // Without a followed subject, the crop is five times the object's width, in the
                // image's shape. In a 4000x3000 image a width of 200 gives a crop of 1000x750 and
                // zoom 4, which is small; a width of 300 gives 1500x1125 and about 2.67, which is
                // not.
                const float zoom = std::min(float(imgH) / float(cropH), float(imgW) / float(cropW));
                small = zoom > 2.8f;
            }
            // The size is read live, so smallness does not remove the last subject left.
            remove = small && list.size() >= 2 && anyUpperHalfFirst;
            if (remove) logSubjectLine("remove subject", -1, s);
        }
        // Erasing moves the next subject into place i, so the index advances only when nothing was
        // removed.
        if (remove) {
            list.erase(list.begin() + long(i));
        } else {
            ++i;
        }
    }
    // Reads objects[0] unchecked, which relies on the loop above having removed subjects without
    // objects.
    const auto weigh = [&] {
        for (SingleSubject& s : list) s.rectArea = calculateRectArea(data, s.objects[0].rect);
    };
    weigh();
    std::stable_sort(list.begin(), list.end(),
                     [](const SingleSubject& a, const SingleSubject& b) { return a.rectArea > b.rectArea; });
    std::vector<bool> merged(list.size(), false);
    // A subject is stitched into the first later one it meets, which then carries the joined
    // rectangle into its own turn. If A meets B and the grown B meets C, C ends up covering all
    // three. Nothing is erased here, since the flags are tied to the list positions.
    for (size_t i = 0; i < list.size(); ++i) {
        for (size_t j = i + 1; j < list.size(); ++j) {
            SingleSubject& a = list[i];
            SingleSubject& b = list[j];
            if (!areCirclesIntersecting(a.objects[0], b.objects[0])) continue;
            stitchingSubjectRect(a.objects[0].rect, &b.objects[0].rect);
            if (a.objects.size() >= 2 && b.objects.size() >= 2)
                stitchingSubjectRect(a.objects[1].rect, &b.objects[1].rect);
            b.mergedSubject = 1;
            merged[i] = true;
            logSubjectLine("merged subject", int(j), b);
            break;
        }
    }
    // Going backwards keeps the positions of the flags still to be read valid.
    for (size_t i = list.size(); i-- > 0;)
        if (merged[i]) list.erase(list.begin() + long(i));
    weigh();
    if (m_CacheSubject.objects.empty()) {
        // Equal weights have no set order; a stable sort keeps them in list order.
        std::stable_sort(list.begin(), list.end(),
                         [](const SingleSubject& a, const SingleSubject& b) { return a.rectArea > b.rectArea; });
    } else {
        const ROIData f = m_CacheSubject.objects[0];
        insertionOrder(list, [&f](const SingleSubject& a, const SingleSubject& b) {
            return rankedBefore(a.objects[0], b.objects[0], f);
        });
    }
    if (list.empty()) {
        publish(data, rects, 3);
        return;
    }
    SingleSubject cs = list[0];
    // Set before updateSingleSubject, which compares it with the kept type and may replace cs by
    // the kept subject. Motion is then measured on the subject that will really be composed.
    cs.objectType = cs.firstType;
    cs.wholeBodyComposition = cs.firstType == 10 ? wholeBodyComposition(data, &cs, cs.objects[0].rect) : false;
    updateSingleSubject(cs);
    detectingSubjectMotion(cs);
    cs.faceDirection = cs.faceDirection != 0 && cs.mergedSubject == 0;
    if (cs.objects.empty()) {
        publish(data, rects, 3);
        return;
    }
    if (cs.wholeBodyComposition != 0 && validMultiObject(data, cs.objects[0])) {
        RectCoordinate_t rect;
        result = compositionResultRect(data, &cs, cs.objects[0], &rect, true);
        if (debugMode >= 1 && cs.mergedSubject != 0) drawSingleObjInfo(data, cs.objects[0]);
        if (result == 0) {
            m_CacheSubject.wholeBodyComposition = 1;
            cacheResultRect(data, cs.objects[0], rect, rects, debugMode);
            publish(data, rects, result);
            return;
        }
    }
    // Reached also when the whole-body attempt failed; its code is passed on and published if no
    // object qualifies.
    result = composeByType(data, cs, rects, debugMode, result);
    publish(data, rects, result);
}

void APSAICompositionNode::publish(AlgoPreviewProcessData* data, const std::vector<std::string>& rects,
                                   uint32_t result) {
    if (!rects.empty()) {
        const std::string joined = convertVector2String(rects);
        DIZ_LOGD(ALGO_AI_COMPOSITION, "ai compositionRectsStr: %s", joined.c_str());
        appendToVector(data->params176, kAppRectKey, joined);
        return;
    }
    int imgW = 0;
    int imgH = 0;
    imageSize(data, &imgW, &imgH);
    // A gap of more than 14 frames overrides the result: state frame 115 with the last subject at
    // 100 gives 15 and code 4, while 114 does not. Both numbers are widened first, so the
    // difference cannot wrap.
    const uint32_t code = int64_t(m_StateFrameIndex) - int64_t(m_LastSubjectFrameIndex) > 14 ? 4 : result;
    if (code == 4) {
        // With both at 0 the gap is closed, until a frame in state 1 notes a new number.
        m_StateFrameIndex = 0;
        m_LastSubjectFrameIndex = 0;
        appendToVector(data->params176, kAppRectKey, convertVector2String({"-1", "-1", "-1", "-1"}));
    } else if (code == 1) {
        appendToVector(data->params176, kAppRectKey,
                       convertVector2String({"0", "0", std::to_string(imgW), std::to_string(imgH)}));
    }
}

// Composes the first subject of the list as it stands, without smoothing or motion detection. The
// rectangles are left to the caller to publish, and an empty list answers 3.
int APSAICompositionNode::switchToNextSubject(AlgoPreviewProcessData* data, std::vector<SingleSubject>& subjects,
                                              std::vector<std::string>& compositionRects, int debugMode) {
    if (subjects.empty()) return 3;
    SingleSubject cs = subjects[0];
    cs.objectType = cs.firstType;
    return int(composeByType(data, cs, compositionRects, debugMode, 3));
}

}  // namespace android
