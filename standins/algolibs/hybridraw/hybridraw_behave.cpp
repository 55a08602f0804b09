// Behaviour of libTZAlgoCamHybridRaw.so. The handle keeps a copy of the 440-byte init record;
// each init also writes that copy to "standin/libTZAlgoCamHybridRaw.init" under the device root
// and journals the algorithm type and the two callbacks. Every processImage call first saves
// byte copies of what it is handed (hybridraw_saved.cpp). Processing copies the first input
// image's planes into the output image, as far as both hold. A call without images whose record
// (extra1) has process type 0 is the second version's pre-process: the 16-byte information its
// record points to at offset 192 is journalled and written to "standin/libTZAlgoCamHybridRaw.pre";
// it answers control "fail_preprocess" (default 0).
#include <atomic>
#include <climits>
#include <cstring>
#include <string>

#include "hybridraw_fusion.h"
#include "standin_algobase.h"
#include "standin_rt.h"

using hybridraw_standin::kRecordV1;
using hybridraw_standin::kRecordV2;
using hybridraw_standin::saveBytes;

namespace {

constexpr size_t kInitBytes = 440;
// A staged main instance was initialised last (its init names a camera mode); the staged post (4)
// and sharpening (7) instances keep it.
std::atomic<bool> gStaged{false};

}  // namespace

const char* behave_statusToString(int status) { return status == 0 ? "HYBRIDRAW_OK" : "HYBRIDRAW_FAILED"; }

int behave_algoInitHandle(void** handle, void* param) {
    if (handle == nullptr || param == nullptr) return STANDIN_ALGO_BAD_PARAM;
    standin_lib* lib = standin_self();
    auto* copy = static_cast<uint8_t*>(standin_handle_new(lib, kInitBytes));
    if (copy == nullptr) return -1;
    std::memcpy(copy, param, kInitBytes);
    int32_t type = 0;
    void* events = nullptr;
    void* process = nullptr;
    std::memcpy(&type, copy + 168, sizeof(type));
    std::memcpy(&events, copy + 176, sizeof(events));
    std::memcpy(&process, copy + 184, sizeof(process));
    standin_journal(lib, "init type=%d event=%s process=%s", type, standin_ptr(events), standin_ptr(process));
    int32_t cameraMode = 0;
    std::memcpy(&cameraMode, copy + 192, sizeof(cameraMode));
    if (cameraMode != 0)
        gStaged = true;
    else if (type != 4 && type != 7)
        gStaged = false;
    // Control "fail_init_type": an init of that algorithm type fails.
    if (standin_control_int(lib, "fail_init_type", -1) == type) {
        standin_handle_free(lib, copy);
        return -3;
    }
    saveBytes("libTZAlgoCamHybridRaw.init", copy, kInitBytes);
    *handle = copy;
    return 0;
}

int behave_processImage(void* h, InputImage* in, Image* out, void* extra1, void* extra2) {
    const auto* init = static_cast<const uint8_t*>(h);
    void* poll = nullptr;
    std::memcpy(&poll, init + 184, sizeof(poll));
    int32_t algoType = 0;
    std::memcpy(&algoType, init + 168, sizeof(algoType));
    // The staged sharpening instance (algorithm type 7) gets the staged record without a poll.
    if (algoType == 7) {
        hybridraw_standin::saveCall(in, out, extra1, gStaged ? hybridraw_standin::kRecordV3 : kRecordV2, nullptr);
        return hybridraw_standin::sharpenV3(standin_self(), in, out);
    }
    const bool v1 = poll == nullptr;
    hybridraw_standin::saveCall(in, out, extra1, v1 ? kRecordV1 : (gStaged ? hybridraw_standin::kRecordV3 : kRecordV2),
                                v1 ? nullptr : extra2);
    if (in != nullptr && in->imageNum == 0 && extra1 != nullptr) {
        int32_t processType = -1;
        const void* info = nullptr;
        std::memcpy(&processType, static_cast<const uint8_t*>(extra1) + 12, sizeof(processType));
        std::memcpy(&info, static_cast<const uint8_t*>(extra1) + 192, sizeof(info));
        if (processType == 0 && info != nullptr) {
            int32_t modes[3];
            float zoom = 0.0f;
            std::memcpy(modes, info, sizeof(modes));
            std::memcpy(&zoom, static_cast<const uint8_t*>(info) + 12, sizeof(zoom));
            standin_journal(standin_self(), "preprocess sensor=%d pipeline=%d input=%d zoom=%.2f", modes[0], modes[1],
                            modes[2], static_cast<double>(zoom));
            // The staged pre-process record whole (416 bytes), the second version's first 16 bytes.
            saveBytes("libTZAlgoCamHybridRaw.pre", info, gStaged ? 416 : 16);
            // Control "fail_preprocess": the pre-process answers this status.
            return static_cast<int>(standin_control_int(standin_self(), "fail_preprocess", 0));
        }
    }
    int32_t initCameraMode = 0;
    std::memcpy(&initCameraMode, init + 192, sizeof(initCameraMode));
    if (initCameraMode != 0 && extra1 != nullptr && in != nullptr && in->imageNum > 0) {
        int32_t processType = 0;
        std::memcpy(&processType, static_cast<const uint8_t*>(extra1) + 12, sizeof(processType));
        if (processType == 4) {
            // "align output handle set|none": the output image's hardware-buffer field.
            void* outHandle = nullptr;
            if (out != nullptr) std::memcpy(&outHandle, out->reserved160, sizeof(outHandle));
            standin_journal(standin_self(), "align output handle %s", outHandle != nullptr ? "set" : "none");
            return hybridraw_standin::alignV3(standin_self(), in, extra1, extra2);
        }
    }
    if (in == nullptr || in->image == nullptr || in->imageNum < 1 || out == nullptr) return STANDIN_ALGO_BAD_PARAM;
    int32_t type = 0;
    std::memcpy(&type, init + 168, sizeof(type));
    if (v1 && extra1 != nullptr && static_cast<const uint8_t*>(extra1)[58316] == 1)
        return hybridraw_standin::secondPass(standin_self(), in, out, extra1, kRecordV1);
    if (!v1 && type == 4) {
        // The staged post pass reports the AI tele tag of control "ai_tele_algo_tag" in its output record.
        const long long tag = standin_control_int(standin_self(), "ai_tele_algo_tag", LLONG_MIN);
        if (gStaged && extra2 != nullptr && tag != LLONG_MIN) {
            const auto value = static_cast<int32_t>(tag);
            std::memcpy(static_cast<uint8_t*>(extra2) + 444, &value, sizeof(value));
        }
        return hybridraw_standin::secondPass(standin_self(), in, out, extra1, kRecordV2);
    }
    if (in->image[0].format >= 11 && in->image[0].format <= 38)
        return hybridraw_standin::fusion(standin_self(), init, in, out, extra1, extra2);
    const Image& src = in->image[0];
    const int32_t planes = src.numPlane < out->numPlane ? src.numPlane : out->numPlane;
    for (int32_t p = 0; p < planes && p < 4; ++p) {
        const StandinAlgoPlane& s = src.planes[p];
        StandinAlgoPlane& d = out->planes[p];
        if (s.data == nullptr || d.data == nullptr) continue;
        const int32_t rowBytes = s.stride < d.stride ? s.stride : d.stride;
        const int32_t rows = s.height < d.height ? s.height : d.height;
        if (rowBytes > 0 && rows > 0) standin_px_copy(s.data, s.stride, d.data, d.stride, rowBytes, rows);
    }
    return 0;
}
