// Settable answers of the host: memory figures and capture predicates.
#include <algorithm>
#include <cstring>
#include <cmath>
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "DIZCodecs.h"
#include "dizcommon/AlgoPreviewProcessData.h"
#include "dizcommon/AlgoProcessData.h"
#include "DIZHostEvStep.h"
#include "DIZHostUtils.h"
#include "DIZParamsHolder.h"

namespace {

// Keeps settable host answers in process-wide state and hands them to the query functions in the
// android namespace. The DizHostAnswers setters write the memory figures into a map under gLock,
// and the high-resolution flag and EV step into atomics that need no lock. The bokeh and portrait
// predicates keep no state here, since they read the text of a request's or frame's parameter
// holder again on each call. The two multi-object functions address the record by byte offsets:
// one scales its rectangles in place, the other draws them as pixel coordinates.
std::mutex gLock;
// The map is built on first use. This accessor takes no lock itself, so callers must already hold
// gLock and keep it while they use the reference.
std::map<std::string, long>& memInfo() {
    static std::map<std::string, long> values;
    return values;
}
std::atomic<bool> gMasterHighResolution{false};
std::atomic<int> gEvStep{6};

}  // namespace

namespace android {

long getSystemMemInfo(std::string field) {
    std::lock_guard<std::mutex> lock(gLock);
    const auto it = memInfo().find(field);
    // A field that was never set, or was dropped by reset, reads as -1.
    return it == memInfo().end() ? -1 : it->second;
}

bool DIZUtils::isMasterModeHighResolution(AlgoProcessData* /*request*/) { return gMasterHighResolution.load(); }

namespace {

// A switch of a holder: "true" or a non-zero number (the typed getters are the library's).
bool holderSwitch(DIZParamsHolder* params, const char* key) {
    // A null holder counts as a switch that is off, so callers may pass a holder pointer
    // unchecked.
    if (params == nullptr) return false;
    const std::string v = params->getValue(key);
    if (v == "true") return true;
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    // When no number can be read, end stays at the start of the text and the switch is off. So "2"
    // and "-1" are on, while "0", "" and "yes" are off.
    return end != v.c_str() && n != 0;
}

bool requestSwitch(AlgoProcessData* request, const char* key) {
    return request != nullptr && holderSwitch(request->pParamsHolder, key);
}

}  // namespace

int DIZUtils::compareFloat(float a, float b) { return std::fabs(a - b) > 1e-6f ? 1 : 0; }

// The frame's holder is asked only when there is no request. A request without the key gives false
// even if the frame has it set.
bool DIZUtils::isRearBokeh_1_5X(AlgoProcessData* request, AlgoPreviewProcessData* frame) {
    return request != nullptr ? requestSwitch(request, "rear_bokeh_1_5x")
                              : frame != nullptr && holderSwitch(frame->pParamsHolder, "rear_bokeh_1_5x");
}
bool DIZUtils::isRearBokeh_3_7X(AlgoProcessData* request, AlgoPreviewProcessData* frame) {
    return request != nullptr ? requestSwitch(request, "rear_bokeh_3_7x")
                              : frame != nullptr && holderSwitch(frame->pParamsHolder, "rear_bokeh_3_7x");
}
// The outputs are touched only when the switch is on, and each one separately, so the caller
// should set its defaults before the call.
bool DIZUtils::isRearBokeh_2X_OIS(AlgoProcessData* request, float* x, float* y, float* z, void* /*reserved*/) {
    if (!requestSwitch(request, "rear_bokeh_2x_ois")) return false;
    const std::pair<const char*, float*> coeffs[] = {
        {"rear_bokeh_2x_ois_xcoeff", x}, {"rear_bokeh_2x_ois_ycoeff", y}, {"rear_bokeh_2x_ois_zcoeff", z}};
    for (const auto& [key, out] : coeffs) {
        // The holder can be used without a null check because requestSwitch has already returned
        // true for it.
        if (out == nullptr || !request->pParamsHolder->hasValue(key)) continue;
        const std::string v = request->pParamsHolder->getValue(key);
        char* end = nullptr;
        const float f = std::strtof(v.c_str(), &end);
        // Text that does not start with a number leaves the caller's value as it was.
        if (end != v.c_str()) *out = f;
    }
    return true;
}
bool DIZUtils::isBokehNeedCrop(AlgoProcessData* request, int /*baseIndex*/) {
    return requestSwitch(request, "bokeh_need_crop");
}

bool isPortrait3xFallback(DIZParamsHolder* params) {
    return holderSwitch(params, "portrait_3x_fallback");
}
bool isPortrait3xFallback(AlgoProcessData* request) {
    return request != nullptr && isPortrait3xFallback(request->pParamsHolder);
}
bool isPortrait6xFallback(DIZParamsHolder* params) { return holderSwitch(params, "portrait_6x_fallback"); }

// Turns rectangles given in thousandths of the image into pixels, in place. A second call on the
// same record would scale them again.
void convertMultiObjInfo(CommonMultiObjects* objects, AlgoPreviewProcessData*, AlgoProcessData*, int width,
                         int height) {
    if (objects == nullptr || width < 1 || height < 1) return;
    // As read here, byte 8 holds the entry count and 32-byte entries start at byte 16, with four
    // 32-bit values in the last 16 bytes of each. Entry 0's rectangle is therefore at byte 32 and
    // entry 1's at byte 64.
    auto* bytes = reinterpret_cast<uint8_t*>(objects);
    // The limit is written back, so later readers of the record also see at most 10 entries.
    if (bytes[8] > 10) bytes[8] = 10;
    for (int i = 0; i < bytes[8]; ++i) {
        int32_t rect[4];
        std::memcpy(rect, bytes + 16 + 32 * i + 16, sizeof(rect));
        // Values 0 and 2 scale with the width, 1 and 3 with the height: 250 at width 4000 becomes
        // 1000. The product is taken in 64 bits because it can exceed 32 before the division.
        for (int k = 0; k < 4; ++k) rect[k] = int32_t(int64_t(rect[k]) * (k % 2 == 0 ? width : height) / 1000);
        std::memcpy(bytes + 16 + 32 * i + 16, rect, sizeof(rect));
    }
}

void drawMultiObjInfo(CommonMultiObjects* objects, void* luma, int width, int height, int stride, int /*format*/) {
    if (objects == nullptr || luma == nullptr || width < 1 || height < 1 || stride < width) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(objects);
    auto* rows = static_cast<uint8_t*>(luma);
    // Points outside the image are dropped here, so a rectangle that is partly outside shows just
    // its visible edges.
    auto mark = [&](int64_t x, int64_t y) {
        if (x >= 0 && x < width && y >= 0 && y < height) rows[y * stride + x] = 255;
    };
    for (int i = 0; i < std::min<int>(bytes[8], 10); ++i) {
        int32_t rect[4];
        std::memcpy(rect, bytes + 16 + 32 * i + 16, sizeof(rect));
        if (rect[2] < 1 || rect[3] < 1) continue;
        // The far edges are inclusive: a left of 10 with a width of 5 ends at 14. The 64-bit sum
        // cannot overflow for large coordinates.
        const int64_t right = int64_t(rect[0]) + rect[2] - 1, bottom = int64_t(rect[1]) + rect[3] - 1;
        // The range is cut to the image first, so a huge rectangle costs no more than one pass
        // over the width.
        for (int64_t x = std::max<int64_t>(rect[0], 0); x <= std::min<int64_t>(right, width - 1); ++x) {
            mark(x, rect[1]);
            mark(x, bottom);
        }
        for (int64_t y = std::max<int64_t>(rect[1], 0); y <= std::min<int64_t>(bottom, height - 1); ++y) {
            mark(rect[0], y);
            mark(right, y);
        }
    }
}

// Finds the slot whose logical metadata is this very pointer, then reads that slot's entry from
// the holder's list. The contents of the metadata are not compared.
bool isPslFrame(AlgoProcessData* request, camera_metadata* meta) {
    if (request == nullptr || request->pParamsHolder == nullptr || meta == nullptr) return false;
    int slot = -1;
    for (int i = 0; i < AlgoProcessData::kMaxBuffers && slot < 0; ++i) {
        if (request->logicMeta[i] == meta) slot = i;
    }
    if (slot < 0) return false;
    // "[a, b, ...]": entry slot of the list.
    const std::string text = request->pParamsHolder->getValue(kPslFramesKey);
    const char* p = text.c_str();
    // For "[0, 1, 0]" and slot 1, the first round reads 0 and moves past it, and the second skips
    // the comma and space, reads 1 and returns true.
    for (int i = 0; *p != '\0'; ++i) {
        while (*p == '[' || *p == ' ' || *p == ',') ++p;
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        // Nothing numeric is left, for instance at the closing bracket. Leaving here gives false
        // for a list shorter than the slot and keeps the loop from standing still.
        if (end == p) return false;
        if (i == slot) return v != 0;
        p = end;
    }
    return false;
}

int getEvStep(void*) { return gEvStep.load(); }

}  // namespace android

namespace DizHostAnswers {

void setSystemMemInfo(const std::string& field, long value) {
    std::lock_guard<std::mutex> lock(gLock);
    memInfo()[field] = value;
}

void setMasterModeHighResolution(bool yes) { gMasterHighResolution.store(yes); }

void setEvStep(int step) { gEvStep.store(step); }

// The map is cleared under its lock and the atomics follow one by one, so a reader on another
// thread may see a mix of old and reset answers.
void reset() {
    {
        std::lock_guard<std::mutex> lock(gLock);
        memInfo().clear();
    }
    gMasterHighResolution.store(false);
    // Keep this equal to the initial value of gEvStep, or a reset would not restore the starting
    // state.
    gEvStep.store(6);
}

}  // namespace DizHostAnswers
