// Subject geometry of the composition: which objects may be composed, ranking weights, overlap,
// likeness of subjects, the frame orientation, and the hold of a followed subject.
#include <system/camera_metadata.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "APSAICompositionNode.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "dizcommon/AlgoPreviewProcessData.h"

namespace android {

namespace {

struct CentreF {
    double x, y;
};
CentreF centreOf(const RectCoordinate_t& r) { return {r.left + r.width * 0.5, r.top + r.height * 0.5}; }

double cornerLength(const RectCoordinate_t& r) { return std::hypot(double(r.left), double(r.top)); }

// The subject record without its leading object for the log.
void logSubjectPair(const SingleSubject& a, const SingleSubject& b) {
    static const ROIData none;
    const ROIData& oa = a.objects.empty() ? none : a.objects[0];
    const ROIData& ob = b.objects.empty() ? none : b.objects[0];
    DIZ_LOGD(ALGO_AI_COMPOSITION,
             "currentSubject id: %s, firstType: %u, secondType: %u, mergedSubject: %d, object, id: %u, type: %u, "
             "rect[%u, %u, %u, %u], cacheSubject id: %s, firstType: %u, secondType: %u, mergedSubject: %d, object, "
             "id: %u, type: %u, rect[%u, %u, %u, %u], fluctuationCount: %d",
             a.id.c_str(), a.firstType, a.secondType, a.mergedSubject, oa.id, oa.type, oa.rect.left, oa.rect.top,
             oa.rect.width, oa.rect.height, b.id.c_str(), b.firstType, b.secondType, b.mergedSubject, ob.id, ob.type,
             ob.rect.left, ob.rect.top, ob.rect.width, ob.rect.height, b.fluctuationCount);
}

}  // namespace

bool APSAICompositionNode::validMultiObject(AlgoPreviewProcessData* data, ROIData object) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return false;
    }
    int imgW = 0;
    int imgH = 0;
    imageSize(data, &imgW, &imgH);
    const RectCoordinate_t& r = object.rect;
    if (int32_t(r.left) < 1 || int32_t(r.top) < 1 || int32_t(r.width) < 1 || int32_t(r.height) < 1) return false;
    if (int64_t(r.width) >= imgW && int64_t(r.height) >= imgH) return false;
    const int64_t bx = int64_t(imgW * 0.1);
    const int64_t by = int64_t(imgH * 0.1);
    const int64_t cx = int64_t(r.left) + r.width / 2;
    const int64_t cy = int64_t(r.top) + r.height / 2;
    if (cx < bx || cx > imgW - bx || cy < by || cy > imgH - by) return false;
    if ((object.type == 5 || object.type == 8 || object.type == 9) && int64_t(r.left) <= bx && int64_t(r.top) <= by)
        return false;
    return true;
}

double APSAICompositionNode::calculateRectArea(AlgoPreviewProcessData* data, RectCoordinate_t rect) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return 0.0;
    }
    int imgW = 0;
    int imgH = 0;
    imageSize(data, &imgW, &imgH);
    const double area = double(uint32_t(rect.width * rect.height));
    const int64_t cx = int64_t(rect.left) + rect.width / 2;
    const int64_t cy = int64_t(rect.top) + rect.height / 2;
    const int64_t ix = int64_t(imgW * 0.35);
    const int64_t iy = int64_t(imgH * 0.35);
    if (ix < cx && cx < imgW - ix && iy < cy && cy < imgH - iy) return area * 1.2;
    const int64_t bx = int64_t(imgW * 0.1);
    const int64_t by = int64_t(imgH * 0.1);
    if (cx <= bx || cx >= imgW - bx || cy <= by || cy >= imgH - by) return area * 0.5;
    return area;
}

bool APSAICompositionNode::areCirclesIntersecting(ROIData a, ROIData b) {
    const CentreF ca = centreOf(a.rect);
    const CentreF cb = centreOf(b.rect);
    const double dx = ca.x - cb.x;
    const double dy = ca.y - cb.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    const double sumOfRad = std::hypot(double(a.rect.width), double(a.rect.height)) / 2 +
                            std::hypot(double(b.rect.width), double(b.rect.height)) / 2;
    DIZ_LOGD(ALGO_AI_COMPOSITION, "x1: %f, x2: %f, dx: %f, y1: %f, y2: %f, dy: %f, distance: %f, sumOfRad: %f", ca.x,
             cb.x, dx, ca.y, cb.y, dy, distance, sumOfRad);
    if (a.type == 4 && b.type == 4) return distance <= 2 * sumOfRad;
    return distance <= sumOfRad;
}

uint32_t APSAICompositionNode::distanceRects(RectCoordinate_t a, RectCoordinate_t b) {
    const CentreF ca = centreOf(a);
    const CentreF cb = centreOf(b);
    const double distance = std::hypot(ca.x - cb.x, ca.y - cb.y);
    DIZ_LOGD(ALGO_AI_COMPOSITION, "x1: %f, x2: %f, dx: %f, y1: %f, y2: %f, dy: %f, distance: %f", ca.x, cb.x,
             ca.x - cb.x, ca.y, cb.y, ca.y - cb.y, distance);
    return uint32_t(distance);
}

uint32_t APSAICompositionNode::distanceToCenter(ROIData object, int width, int height) {
    const CentreF c = centreOf(object.rect);
    const double mx = width * 0.5;
    const double my = height * 0.5;
    const double distance = std::hypot(c.x - mx, c.y - my);
    DIZ_LOGD(ALGO_AI_COMPOSITION, "x1: %f, x2: %f, dx: %f, y1: %f, y2: %f, dy: %f, distance: %f", c.x, mx, c.x - mx,
             c.y, my, c.y - my, distance);
    return uint32_t(std::min(distance, 4294967295.0));
}

void APSAICompositionNode::stitchingSubjectRect(RectCoordinate_t a, RectCoordinate_t* b) {
    if (b == nullptr) return;
    const uint64_t right = std::max(uint64_t(a.left) + a.width, uint64_t(b->left) + b->width);
    const uint64_t bottom = std::max(uint64_t(a.top) + a.height, uint64_t(b->top) + b->height);
    b->left = std::min(a.left, b->left);
    b->top = std::min(a.top, b->top);
    b->width = uint32_t(std::min<uint64_t>(right - b->left, UINT32_MAX));
    b->height = uint32_t(std::min<uint64_t>(bottom - b->top, UINT32_MAX));
}

double APSAICompositionNode::diagonalGap(RectCoordinate_t a, RectCoordinate_t b) {
    return std::fabs(cornerLength(a) - cornerLength(b));
}

bool APSAICompositionNode::similarSubject(RectCoordinate_t a, RectCoordinate_t b) {
    return std::llabs(int64_t(a.left) - int64_t(b.left)) < 50 && diagonalGap(a, b) < 50.0;
}

bool APSAICompositionNode::sameSubject(SingleSubject* a, SingleSubject* b) {
    if (a == nullptr || b == nullptr || a->id != b->id) return false;
    if (a->objects.empty() || b->objects.empty()) return false;
    if (a->firstType == b->firstType) return similarSubject(a->objects[0].rect, b->objects[0].rect);
    const bool aLeads = a->objects.size() <= b->objects.size();
    const SingleSubject& lead = aLeads ? *a : *b;
    const SingleSubject& other = aLeads ? *b : *a;
    for (const ROIData& o : other.objects)
        if (o.type == lead.objects[0].type) return similarSubject(o.rect, lead.objects[0].rect);
    return false;
}

bool APSAICompositionNode::smallerSubject(RectCoordinate_t a, RectCoordinate_t b) {
    return double(uint32_t(a.width * a.height)) * 0.2 > double(uint32_t(b.width * b.height));
}

bool APSAICompositionNode::isPointInsideRect(int x, int y, int left, int top, int right, int bottom) {
    return left < x && x < right && top < y && y < bottom;
}

void APSAICompositionNode::getJpegOrientation(AlgoPreviewProcessData* data, SingleSubject* subject) {
    if (data == nullptr || subject == nullptr) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return;
    }
    camera_metadata* meta = data->inputImages.empty() ? nullptr : data->inputImages[0].metadata;
    void* value = nullptr;
    int32_t orientation = 0;
    if (meta != nullptr && DIZMetadata::getMetadata(meta, ANDROID_JPEG_ORIENTATION, &value) == 0 && value != nullptr)
        std::memcpy(&orientation, value, sizeof(orientation));
    else
        DIZ_LOGE(ALGO_AI_COMPOSITION, "ANDROID_JPEG_ORIENTATION is NULL!");
    subject->orientation = orientation;
}

void APSAICompositionNode::smoothSingleSubject(SingleSubject& current, SingleSubject& cache) {
    logSubjectPair(current, cache);
    const bool bothHave = !current.objects.empty() && !cache.objects.empty();
    const bool sameId = current.id == cache.id;
    if (bothHave && sameId) {
        if (current.firstType == cache.firstType) {
            cache = current;
            cache.fluctuationCount = 0;
        } else {
            ++cache.fluctuationCount;
        }
    } else if (current.objects.empty() != cache.objects.empty()) {
        ++cache.fluctuationCount;
    }
    const int limit = current.objects.empty() ? 7 : 15;
    const int n = cache.fluctuationCount;
    if (n >= 1 && n <= limit) {
        if (!(sameId && current.firstType == cache.firstType)) {
            current = cache;
            const ROIData none;
            const ROIData& o = current.objects.empty() ? none : current.objects[0];
            DIZ_LOGD(ALGO_AI_COMPOSITION,
                     "compositionSubject id: %s, firstType: %u, secondType: %u, mergedSubject: %d, object, id: %u, "
                     "type: %u, rect[%u, %u, %u, %u]",
                     current.id.c_str(), current.firstType, current.secondType, current.mergedSubject, o.id, o.type,
                     o.rect.left, o.rect.top, o.rect.width, o.rect.height);
        }
    } else if (n > limit) {
        cache = current;
        cache.fluctuationCount = 0;
    }
}

}  // namespace android
