// The capture side's use of the shared generation-2 preview library: the depth map of the last
// preview frame at capture start, and the render of one reference frame with that map.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZAlgoBase_V2.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZNodeUtils.h"
#include "DIZParamsHolder.h"
#include "rtb/v2/APSRTBNodeV2.h"

namespace android {

namespace {

// Lends the shared preview adapter to the capture side in two steps. rtbGetPreviewDepth copies the
// library's depth map into a new buffer and stores its scalar values as key and text pairs.
// rtbQuickProcess turns such a record back into the library's form and renders one image with it.
// Both hold m_Mutex while they use gBokehPreivew, so neither may be called by a thread that
// already holds it.
constexpr const char* kDepthFile = "APSRTBNodeV2";
// Size of the caller's refocus record; the blur strength follows at offset 52, which makes 56
// bytes in all.
constexpr size_t kRefocusBytes = 52;

std::string floatText(float v) {
    char b[64];
    std::snprintf(b, sizeof(b), "%f", double(v));
    return b;
}

}  // namespace

void APSRTBNodeV2::debugRtbDepthMap(rtb::rtb_depth_info_t& map, const char* name, int quick) {
    // Needs the global property switch as well as the value 13 or 8, so the property is not read
    // while the switch is off.
    if (!g_PropEnableFlag) return;
    const int debug = nodeProperty("persist.camera.bokeh.debugcap", 0);
    if (debug != 13 && debug != 8) return;
    char path[256];
    std::snprintf(path, sizeof(path), "%sbokehdump/IMG%s_%s_depth_%dx%d_len_%d.gray", DIZDump::getDumpPath().c_str(),
                  name, quick != 0 ? "quick_process" : "get_preview", map.width, map.height, map.length);
    // The render dumps before it checks the map: a missing map writes no file.
    if (map.buffer != nullptr && map.length > 0) DIZDump::dumpImage(path, map.buffer, size_t(map.length));
}

int APSRTBNodeV2::rtbGetPreviewDepth(depth_map_data* depth) {
    DIZ_LOGI(ALGO_RTB, "rtbGetPreviewDepth E");
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Without an adapter the answer is still 0 and depth stays untouched, so 0 alone does not
    // prove that a map was delivered.
    if (gBokehPreivew == nullptr) {
        DIZ_LOGE(ALGO_RTB, "rtbGetPreviewDepth gBokehPreivew is null !");
        DIZ_LOGI(ALGO_RTB, "rtbGetPreviewDepth X");
        return 0;
    }
    DIZTraceScope trace("rtbGetPreviewDepth");
    char timeText[128] = {};
    getFormatTime(timeText, sizeof(timeText));
    rtb::rtb_depth_info_t info{};
    rtb::rtb_depth_request_t request{};
    // Mode 0 asks for the map's size, mode 1 below for its content. The result of this first call
    // is not looked at: info starts zeroed, so a query that fills in nothing ends as length 0 and
    // is refused.
    request.mode = 0;
    request.info = &info;
    gBokehPreivew->getParameters(&request);
    // In 64 bits: a size whose 32-bit product wraps is refused like an empty one.
    const int64_t length = int64_t(info.width) * info.height;
    uint8_t* buffer = nullptr;
    bool ok = false;
    // The order matters: the range test comes first, so malloc never sees a zero, negative or
    // oversized length. 65536 x 65536, for example, would wrap to 0 in 32 bits.
    if (length <= 0 || length > INT32_MAX ||
        (buffer = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(size_t(length), kDepthFile, __LINE__))) == nullptr) {
        DIZ_LOGE(ALGO_RTB, "depth map buffer is NULL");
    } else {
        info.buffer = buffer;
        info.length = int32_t(length);
        request.mode = 1;
        if (gBokehPreivew->getParameters(&request) != 0) {
            DIZ_LOGE(ALGO_RTB, "rtbGetPreviewDepth failed");
        } else {
            ok = true;
        }
    }
    // Common exit for a bad size, a failed allocation and a failed fetch. The buffer is released
    // here and depth has not been written yet.
    if (!ok) {
        if (buffer != nullptr) DIZMemTrace::Native::free(buffer, kDepthFile, __LINE__);
        DIZ_LOGE(ALGO_RTB, "rtbGetPreviewDepth failed");
        return -1;
    }
    DIZ_LOGI(ALGO_RTB,
             "preview depth buffer, width:%d height:%d bufferLen:%d depthbuffer:%p, rtbGetPreviewDepth "
             "depthQuantScale:%f depthQuantOffset:%f focal_length:%f",
             info.width, info.height, info.length, static_cast<void*>(info.buffer), double(info.quantScale),
             double(info.quantOffset), double(info.focalLength));
    debugRtbDepthMap(info, timeText, 0);
    depth->width = info.width;
    depth->height = info.height;
    depth->length = int32_t(length);
    // Ownership passes to the caller here, as nothing in this function frees the buffer after a
    // successful fetch.
    depth->buffer = buffer;
    // The keys must match those rtbQuickProcess compares with. "%f" keeps six decimals, so
    // 0.00012345 travels as 0.000123. The pairs are appended: in a record used twice, the later
    // pair wins when read back.
    depth->params.push_back({"depth_quant_scale", floatText(info.quantScale)});
    depth->params.push_back({"depth_quant_offset", floatText(info.quantOffset)});
    depth->params.push_back({"depth_base_line", floatText(info.baseLine)});
    depth->params.push_back({"depth_focal_length", floatText(info.focalLength)});
    depth->params.push_back({"depth_rectify_scale_x", floatText(info.rectifyScaleX)});
    depth->params.push_back({"depth_zoom_type", std::to_string(info.zoomType)});
    DIZ_LOGI(ALGO_RTB, "rtbGetPreviewDepth X");
    return 0;
}

int APSRTBNodeV2::rtbQuickProcess(quickProcessInputParam& input) {
    DIZ_LOGI(ALGO_RTB, "rtbQuickProcess E");
    DIZTraceScope trace("rtbQuickProcess");
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (input.master == nullptr || input.output == nullptr || input.refocus == nullptr || input.params == nullptr ||
        input.image == nullptr || input.depth == nullptr) {
        DIZ_LOGE(ALGO_RTB, "rtbQuickProcess failed, invalid input buffer");
        return -1;
    }
    // The refocus record, then the blur strength the library reads right after it.
    std::array<uint8_t, kRefocusBytes + sizeof(float)> focus{};
    std::memcpy(focus.data(), input.refocus, kRefocusBytes);
    // A missing "blur_show" counts as 16.0.
    const float blurShow = float(input.params->get<double>("blur_show", 16.0));
    std::memcpy(&focus[kRefocusBytes], &blurShow, sizeof(blurShow));
    rtb::rtb_depth_info_t info{};
    info.width = input.depth->width;
    info.height = input.depth->height;
    info.length = input.depth->length;
    info.buffer = input.depth->buffer;
    // Unknown keys are skipped, a missing one leaves its field 0, and text that is no number also
    // reads as 0.
    for (const params_key_value_t& kv : input.depth->params) {
        const float f = std::strtof(kv.value.c_str(), nullptr);
        if (kv.key == "depth_quant_scale") info.quantScale = f;
        else if (kv.key == "depth_quant_offset") info.quantOffset = f;
        else if (kv.key == "depth_base_line") info.baseLine = f;
        else if (kv.key == "depth_focal_length") info.focalLength = f;
        else if (kv.key == "depth_rectify_scale_x") info.rectifyScaleX = f;
        else if (kv.key == "depth_zoom_type") info.zoomType = int32_t(std::strtol(kv.value.c_str(), nullptr, 10));
    }
    const std::string stamp = std::to_string(static_cast<long long>(input.timestamp));
    debugRtbDepthMap(info, stamp.c_str(), 1);
    // Tested only after the dump, so the map can be written out even when no adapter exists. A
    // record that rtbGetPreviewDepth left empty ends here.
    if (gBokehPreivew == nullptr || info.buffer == nullptr) {
        DIZ_LOGE(ALGO_RTB, "handle is null");
        return -1;
    }
    // The call record points at locals (focus, info) and at the caller's input, so its pointers
    // hold only until this function returns.
    rtb::rtb_call_params_t call{};
    call.type = rtb::RTB_CALL_REFERENCE;
    call.master = input.image;
    call.focus = focus.data();
    call.timestamp = &input.timestamp;
    call.depthInfo = &info;
    Image master, output;
    // Only a null argument fails here; planes of an unknown format pass with nothing but the
    // header words set.
    if (rtbV2PrepareImage(input.master, &master) != 0 || rtbV2PrepareImage(input.output, &output) != 0) {
        DIZ_LOGE(ALGO_RTB, "rtbQuickProcess prepare input/output err");
        return -1;
    }
    InputImage in{&master, 0, 0};
    if (gBokehPreivew->processImage(&in, &output, &call, nullptr, nullptr) != 0) {
        DIZ_LOGE(ALGO_RTB, "rtbQuickProcess failed");
        return -1;
    }
    DIZ_LOGI(ALGO_RTB, "rtbQuickProcess X");
    return 0;
}

}  // namespace android
