// One subject's composition rectangle: margins by object type, the zoom limit, looking room in
// the direction the face turns, the window built by width or by height, and the grade.
#include <cutils/properties.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "APSAICompositionMath.h"
#include "APSAICompositionNode.h"
#include "DIZCodecs.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"

namespace android {

namespace {

constexpr float kZoomLimit = 2.75f;

struct CompositionMargins {
    float t = 0;
    float b = 0;
};

CompositionMargins marginsOf(uint32_t type, bool wholeBody) {
    switch (type) {
        case 4: case 8: case 9: return {0.37f, 0.43f};
        case 3: return {0.27f, 0.43f};
        case 10: case 5: return {0.33f, wholeBody ? 0.37f : 0.12f};
        default: return {0.0f, 0.0f};
    }
}

bool zoomLimited(uint32_t type) {
    return type == 3 || type == 4 || type == 5 || type == 8 || type == 9 || type == 10;
}

bool landscapeOf(const SingleSubject* subject) {
    const int o = subject != nullptr ? subject->orientation : 0;
    return o == 0 || o == 180;
}

// One side of the window: the object's side over its share, the zoom limit against the image's
// side, and half of any growth added to both margins.
struct CompositionSide {
    int64_t size = 0;  // refactored side
    int64_t first = 0;
    int64_t second = 0;
};

CompositionSide fitSide(double wanted, int64_t imageSide, bool limit, double firstShare, double secondShare,
                        bool marginsFromWanted = true) {
    CompositionSide s;
    const int64_t base = saturatingInt(wanted);
    double side = double(base);
    if (marginsFromWanted) {
        s.first = saturatingInt(firstShare * side);
        s.second = saturatingInt(secondShare * side);
    }
    if (limit && (side <= 0 || double(imageSide) / side > kZoomLimit)) side = double(imageSide) / kZoomLimit;
    s.size = saturatingInt(side);
    if (s.size > base) {
        s.first += (s.size - base) / 2;
        s.second += (s.size - base) / 2;
    }
    return s;
}

// The looking-room shift of a window side: a sixth of the side scaled by yaw / 75 for every face
// of the subject's leading object.
template <typename Apply>
void lookingRoom(const GPFaceInfo& faces, bool special, const SingleSubject* subject, int64_t side, Apply apply) {
    if (faces.faceNum <= 0 || special || subject == nullptr || subject->faceDirection == 0 ||
        subject->objects.empty())
        return;
    for (int i = 0; i < faces.faceNum && i < GPFaceInfo::kMaxFaces; ++i) {
        if (uint32_t(faces.faces[i].id) != subject->objects[0].id) continue;
        const double yaw = std::clamp(double(faces.faces[i].yaw), -75.0, 75.0);
        const int64_t s = int64_t(saturatingInt(yaw / 75.0 * double(side))) / 6;
        apply(s, faces.faces[i]);
    }
}

uint32_t toField(int64_t v) { return uint32_t(std::clamp<int64_t>(v, 0, UINT32_MAX)); }

// The window builders' entry: a rectangle to work on, and their first log line.
bool windowEntry(int imgW, int imgH, const RectCoordinate_t* rect, int refactorWidth, int refactorHeight,
                 int topMargin, int bottomMargin, int leftMargin, int rightMargin, const SingleSubject* subject) {
    if (rect == nullptr) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return false;
    }
    DIZ_LOGD(ALGO_AI_COMPOSITION,
             "image: [%d, %d], rect: [%d, %d, %d, %d], leftMargin: %d, rightMargin: %d, topMargin: %d, "
             "bottomMargin: %d, refactorWidth: %d, refactorHeight: %d, mergedSubject: %d, faceDirection: %d",
             imgW, imgH, int(rect->left), int(rect->top), int(rect->width), int(rect->height), leftMargin, rightMargin,
             topMargin, bottomMargin, refactorWidth, refactorHeight, subject != nullptr ? subject->mergedSubject : 0,
             subject != nullptr ? subject->faceDirection : 0);
    return true;
}

}  // namespace

bool APSAICompositionNode::isHorizontalSpecialSubject(AlgoPreviewProcessData* data, SingleSubject* subject,
                                                      ROIData object) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return false;
    }
    if (object.type != 10 || (subject != nullptr && subject->mergedSubject != 0)) return false;
    const double w = object.rect.width;
    const double h = object.rect.height;
    return landscapeOf(subject) ? w >= 1.1 * h : h >= 1.1 * w;
}

uint32_t APSAICompositionNode::compositionResultRect(AlgoPreviewProcessData* data, SingleSubject* subject,
                                                     ROIData object, RectCoordinate_t* rect, bool wholeBody, int) {
    if (data == nullptr || rect == nullptr) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return 3;
    }
    GPFaceInfo faces = {};
    getPreviewFaceInfo(data, faces);
    int imgW = 0;
    int imgH = 0;
    imageSize(data, &imgW, &imgH);
    const CompositionMargins m = marginsOf(object.type, wholeBody);
    const double t = m.t;
    const double b = m.b;
    const double f = 1.0 - double(m.t + m.b);
    const double w = object.rect.width;
    const double h = object.rect.height;
    const int orientation = subject != nullptr ? subject->orientation : 0;
    const bool landscape = landscapeOf(subject);
    const bool special = isHorizontalSpecialSubject(data, subject, object);
    const bool limit = zoomLimited(object.type) || special;
    bool horizontal = false;
    int64_t leftMargin = 0, rightMargin = 0, topMargin = 0, bottomMargin = 0;
    int64_t refactorWidth = 0, refactorHeight = 0;

    // An upright side that must hold the object at 1 / r, with margins of the share mShare.
    const auto narrowSide = [limit](double wanted, int64_t imageSide, double mShare) {
        const int64_t base = saturatingInt(wanted);
        CompositionSide s = fitSide(wanted, imageSide, limit, 0, 0, false);
        s.first = s.second = saturatingInt(double(base) * mShare) + (s.size > base ? (s.size - base) / 2 : 0);
        return s;
    };
    if (landscape) {
        const bool upright = orientation != 180;
        const CompositionSide hs = fitSide(h / f, imgH, limit, upright ? t : b, upright ? b : t);
        topMargin = hs.first;
        bottomMargin = hs.second;
        refactorHeight = hs.size;
        const CompositionSide ws = fitSide(w / f, imgW, limit, upright ? t : b, upright ? b : t);
        leftMargin = ws.first;
        rightMargin = ws.second;
        refactorWidth = ws.size;
        if (!special) {
            const int64_t aspectW = imgH != 0 ? int64_t(imgW) * refactorHeight / imgH : 0;
            if (aspectW < saturatingInt(w / 0.9)) {
                horizontal = true;
                const CompositionSide s = narrowSide(w / 0.9, imgW, 0.05);
                leftMargin = rightMargin = s.first;
                refactorWidth = s.size;
            }
        } else {
            const int64_t aspectH = imgW != 0 ? int64_t(imgH) * refactorWidth / imgW : 0;
            if (aspectH < saturatingInt(h / 0.9)) {
                horizontal = true;
                const CompositionSide s = narrowSide(h / 0.9, imgH, 0.05);
                topMargin = bottomMargin = s.first;
                refactorHeight = s.size;
            } else {
                uint32_t headLeft = 0;
                uint32_t bodyLeft = 0;
                if (subject != nullptr) {
                    for (const ROIData& o : subject->objects) {
                        if (o.type == 3) headLeft = o.rect.left;
                        if (o.type == 2) bodyLeft = o.rect.left;
                    }
                }
                const int64_t tw = saturatingInt(t * double(refactorWidth));
                const int64_t bw = saturatingInt(b * double(refactorWidth));
                leftMargin = bodyLeft > headLeft ? tw : bw;
                rightMargin = bodyLeft > headLeft ? bw : tw;
            }
        }
    } else {
        const bool ninety = orientation != 270;
        const CompositionSide ws = fitSide(w / f, imgW, limit, ninety ? t : b, ninety ? b : t);
        leftMargin = ws.first;
        rightMargin = ws.second;
        refactorWidth = ws.size;
        const CompositionSide hs = fitSide(h / f, imgH, limit, ninety ? b : t, ninety ? t : b);
        topMargin = hs.first;
        bottomMargin = hs.second;
        refactorHeight = hs.size;
        const int64_t aspectH = imgW != 0 ? int64_t(imgH) * refactorWidth / imgW : 0;
        if (aspectH < saturatingInt(h / 0.9)) {
            horizontal = true;
            const bool moving = subject != nullptr && subject->isMoving != 0;
            const CompositionSide s = narrowSide(h / (moving ? 0.8 : 0.9), imgH, moving ? 0.1 : 0.05);
            topMargin = bottomMargin = s.first;
            refactorHeight = s.size;
        }
    }
    const auto i32 = [](int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    DIZ_LOGD(ALGO_AI_COMPOSITION,
             "rect: [%u, %u, %u, %u], leftMargin: %d, rightMargin: %d, topMargin: %d, bottomMargin: %d, "
             "refactorWidth: %d, refactorHeight: %d, horizontalScreen: %d, horizontalSubject: %d, "
             "horizontalSpecialSubject: %d, orientation: %d",
             object.rect.left, object.rect.top, object.rect.width, object.rect.height, i32(leftMargin),
             i32(rightMargin), i32(topMargin), i32(bottomMargin), i32(refactorWidth), i32(refactorHeight), landscape,
             horizontal, special, orientation);
    *rect = object.rect;
    // Whole bodies have neither share: their spare width is not split by them.
    float ratioA = 0;
    float ratioB = 0;
    if (m.t > 0 && m.b > 0) {
        ratioA = orientation == 270 ? m.t / m.b + 1 : m.b / m.t + 1;
        ratioB = orientation == 270 ? m.b / m.t + 1 : m.t / m.b + 1;
    }
    const bool byHeight = special ? horizontal : (landscape ? !horizontal : horizontal);
    if (byHeight) {
        calculateRectByHeight(imgW, imgH, rect, i32(refactorWidth), i32(refactorHeight), i32(topMargin),
                              i32(bottomMargin), i32(leftMargin), i32(rightMargin), ratioA, ratioB, horizontal, special,
                              faces, subject);
    } else {
        calculateRectByWidth(imgW, imgH, rect, i32(refactorWidth), i32(refactorHeight), i32(topMargin),
                             i32(bottomMargin), i32(leftMargin), i32(rightMargin), ratioA, ratioB, false, special,
                             faces, subject);
    }
    char region[PROPERTY_VALUE_MAX] = {};
    if (g_PropEnableFlag) {
        property_get("vendor.camera.ai.region", region, "default");
        RectCoordinate_t fixed = *rect;
        const int parsed = std::sscanf(region, "%u,%u,%u,%u", &fixed.left, &fixed.top, &fixed.width, &fixed.height);
        // Only a complete text replaces the rectangle.
        if (parsed == 4) {
            *rect = fixed;
            DIZ_LOGD(ALGO_AI_COMPOSITION, "ai.region left = %u, top = %u, width = %u, height = %u\n", rect->left,
                     rect->top, rect->width, rect->height);
        }
    }
    if (!DIZUtils::adjustRectByBorder(rect, imgW, imgH)) return 3;
    return getCompositionResult(data, rect, 0, 0);
}

void APSAICompositionNode::calculateRectByWidth(int imgW, int imgH, RectCoordinate_t* rect, int refactorWidth,
                                                int refactorHeight, int topMargin, int bottomMargin, int leftMargin,
                                                int rightMargin, float, float, bool, bool special,
                                                const GPFaceInfo& faces, SingleSubject* subject) {
    if (!windowEntry(imgW, imgH, rect, refactorWidth, refactorHeight, topMargin, bottomMargin, leftMargin,
                     rightMargin, subject))
        return;
    const int64_t x = rect->left;
    const int64_t y = rect->top;
    const int64_t h = rect->height;
    const int64_t start = x < leftMargin ? 0 : x - leftMargin;
    const int64_t end = std::min<int64_t>(start + refactorWidth, imgW);
    const int64_t width = std::min<int64_t>(end, refactorWidth);
    int64_t left = std::max<int64_t>(end - refactorWidth, 0);
    const int64_t H = imgW != 0 ? width * imgH / imgW : 0;
    int64_t topOff = (H - h) / 2;
    int64_t bottomOff = topOff;
    lookingRoom(faces, special, subject, H, [&](int64_t s, const GPFaceEntry& face) {
        topOff = topOff > 0 ? topOff - s : topOff + s;
        bottomOff = bottomOff > 0 ? bottomOff + s : bottomOff - s;
        DIZ_LOGD(ALGO_AI_COMPOSITION, "yaw: %d, pitch: %d, topMargin: %d, bottomMargin: %d", saturatingInt(face.yaw),
                 saturatingInt(face.pitch), int(topOff), int(bottomOff));
    });
    DIZ_LOGD(ALGO_AI_COMPOSITION, "rect: [%d, %d, %d, %d], leftMargin: %d, rightMargin: %d, topMargin: %d, "
             "bottomMargin: %d", int(x), int(y), int(width), int(H), leftMargin, rightMargin, int(topOff),
             int(bottomOff));
    const int64_t W2 = imgH != 0 ? H * imgW / imgH : 0;
    const int64_t startY = y < topOff ? 0 : y - topOff;
    const int64_t endY = std::min<int64_t>(startY + H, imgH);
    if (endY - H >= 0) {
        *rect = {toField(left), toField(endY - H), toField(W2), toField(H)};
        return;
    }
    const int64_t Wb = imgH != 0 ? endY * imgW / imgH : 0;
    if (W2 > Wb) left += (W2 - Wb) / 2;
    *rect = {toField(left), 0, toField(Wb), toField(endY)};
}

void APSAICompositionNode::calculateRectByHeight(int imgW, int imgH, RectCoordinate_t* rect, int refactorWidth,
                                                 int refactorHeight, int topMargin, int bottomMargin, int leftMargin,
                                                 int rightMargin, float ratioA, float ratioB, bool horizontal,
                                                 bool special, const GPFaceInfo& faces, SingleSubject* subject) {
    if (!windowEntry(imgW, imgH, rect, refactorWidth, refactorHeight, topMargin, bottomMargin, leftMargin,
                     rightMargin, subject))
        return;
    const int64_t x = rect->left;
    const int64_t y = rect->top;
    const int64_t w = rect->width;
    const int64_t startY = y < topMargin ? 0 : y - topMargin;
    const int64_t endY = std::min<int64_t>(startY + refactorHeight, imgH);
    const int64_t H = endY - refactorHeight < 0 ? endY : refactorHeight;
    int64_t top = std::max<int64_t>(endY - refactorHeight, 0);
    const int64_t W = imgH != 0 ? H * imgW / imgH : 0;
    int64_t leftOff = (W - w) / 2;
    int64_t rightOff = leftOff;
    if (horizontal && W > w) {
        leftOff = ratioA > 0 ? saturatingInt(float(W - w) / ratioA) : 0;
        rightOff = ratioB > 0 ? saturatingInt(float(W - w) / ratioB) : 0;
    }
    const int orientation = subject != nullptr ? subject->orientation : 0;
    lookingRoom(faces, special, subject, W, [&](int64_t s, const GPFaceEntry& face) {
        leftOff = leftOff > 0 && orientation == 180 ? leftOff - s : leftOff + s;
        rightOff = rightOff > 0 && orientation == 180 ? rightOff + s : rightOff - s;
        DIZ_LOGD(ALGO_AI_COMPOSITION, "yaw: %d, pitch: %d, leftMargin: %d, rightMargin: %d", saturatingInt(face.yaw),
                 saturatingInt(face.pitch), int(leftOff), int(rightOff));
    });
    DIZ_LOGD(ALGO_AI_COMPOSITION, "rect: [%d, %d, %d, %d], leftMargin: %d, rightMargin: %d, topMargin: %d, "
             "bottomMargin: %d", int(x), int(top), int(W), int(H), int(leftOff), int(rightOff), topMargin,
             bottomMargin);
    const int64_t startX = x < leftOff ? 0 : x - leftOff;
    const int64_t endX = std::min<int64_t>(startX + W, imgW);
    if (endX - W >= 0) {
        *rect = {toField(endX - W), toField(top), toField(W), toField(H)};
        return;
    }
    const int64_t Hb = imgW != 0 ? endX * imgH / imgW : 0;
    if (H > Hb) top += (H - Hb) / 2;
    *rect = {0, toField(top), toField(endX), toField(Hb)};
}

uint32_t APSAICompositionNode::getCompositionResult(AlgoPreviewProcessData* data, RectCoordinate_t* rect, int width,
                                                    int height) {
    if (data == nullptr || rect == nullptr) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return 3;
    }
    int imgW = width;
    int imgH = height;
    if (width <= 0 || height <= 0) imageSize(data, &imgW, &imgH);
    const int64_t cx = int64_t(rect->left) + rect->width / 2;
    const int64_t cy = int64_t(rect->top) + rect->height / 2;
    const int64_t bx = int64_t(double(rect->width) * 0.1);
    const int64_t by = int64_t(double(rect->height) * 0.1);
    if (cx < bx || cx > imgW - bx || cy < by || cy > imgH - by) {
        DIZ_LOGD(ALGO_AI_COMPOSITION,
                 "image: [%d, %d], compositionRect: [%u, %u, %u, %u], centerPoint: [%d, %d], border: (%d, %d, %d, %d)",
                 imgW, imgH, rect->left, rect->top, rect->width, rect->height, int(cx), int(cy), int(bx), int(by),
                 int(imgW - bx), int(imgH - by));
        return 3;
    }
    const float sx = float(imgW) / float(rect->width);
    const float sy = float(imgH) / float(rect->height);
    const float s = std::min(sx, sy);
    const float lo = mMeetScale ? 1.26f : 1.45f;
    const float hi = mMeetScale ? 3.7f : 2.8f;
    mMeetScale = s >= lo && s <= hi;
    DIZ_LOGD(ALGO_AI_COMPOSITION,
             "image: [%d, %d], compositionRect: [%u, %u, %u, %u], centerPoint: [%d, %d], border: (%d, %d, %d, %d), "
             "scale: [%f, %f], scaleRatio: %f, scaleThreshold[%f, %f], mMeetScale: %d",
             imgW, imgH, rect->left, rect->top, rect->width, rect->height, int(cx), int(cy), int(bx), int(by),
             int(imgW - bx), int(imgH - by), double(sx), double(sy), double(s), double(lo), double(hi), mMeetScale);
    if (s < lo) return 1;
    if (s > hi) return 2;
    return 0;
}

bool APSAICompositionNode::wholeBodyComposition(AlgoPreviewProcessData* data, SingleSubject* subject,
                                                RectCoordinate_t& rect) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return false;
    }
    int imgW = 0;
    int imgH = 0;
    imageSize(data, &imgW, &imgH);
    const bool landscape = landscapeOf(subject);
    const float share = landscape ? float(rect.height) / float(imgH) : float(rect.width) / float(imgW);
    const float threshold = m_MeetWholeComposition ? 0.3f : 0.22f;
    m_MeetWholeComposition = share <= threshold;
    DIZ_LOGD(ALGO_AI_COMPOSITION,
             "rect: [%u, %u, %u, %u], scale: [%f, %f], scaleRatio: %f, scaleThreshold: %f, m_MeetWholeComposition: %d",
             rect.left, rect.top, rect.width, rect.height, double(rect.width) / imgW, double(rect.height) / imgH,
             double(share), double(threshold), m_MeetWholeComposition);
    return m_MeetWholeComposition;
}

}  // namespace android
