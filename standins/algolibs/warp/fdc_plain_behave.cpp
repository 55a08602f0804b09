// Behaviour of the correction stand-in for the older face-rectify generations. Both pull the
// outer fifth of each side of the luma plane in towards the middle (a column at distance d
// inside the band is taken from distance d + (band - d) / 2 farther out), so a corrected frame
// differs in the bands and keeps its middle three fifths byte-equal. The first-generation
// algorithm table corrects in place through processImage; the plain entries do the same
// through FDC_APIProcess. Every call journals its records.
#include <cstring>
#include <vector>

#include "facerectify/v1/FdcApiRecords.h"
#include "facerectify/v3/FaceRectifyV3Records.h"
#include "standin_algobase.h"
#include "standin_rt.h"

namespace {

// Pulls the outer fifths of an 8-bit (or 16-bit) luma plane in; rows of width samples.
void pullInBands(uint8_t* plane, int width, int height, int stride, int bytes) {
    if (plane == nullptr || width < 5 || height < 1 || stride < width * bytes) return;
    const int band = width / 5;
    std::vector<uint8_t> row(static_cast<size_t>(width) * bytes);
    for (int y = 0; y < height; ++y) {
        uint8_t* line = plane + static_cast<size_t>(y) * stride;
        std::memcpy(row.data(), line, row.size());
        for (int d = 0; d < band; ++d) {
            const int from = d - (band - d) / 2 < 0 ? 0 : d - (band - d) / 2;
            std::memcpy(line + static_cast<size_t>(d) * bytes, row.data() + static_cast<size_t>(from) * bytes, bytes);
            const int right = width - 1 - d, rightFrom = width - 1 - from;
            std::memcpy(line + static_cast<size_t>(right) * bytes, row.data() + static_cast<size_t>(rightFrom) * bytes,
                        bytes);
        }
    }
}

}  // namespace

// First-generation algorithm table: processImage(h, image, image, &FDCProcessParams, null).
int behave_fdcV2ProcessImage(void* h, algov1::Image* in, algov1::Image* out, void* extra1, void* extra2) {
    (void)h;
    (void)extra2;
    if (in == nullptr || out == nullptr || extra1 == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const auto* p = static_cast<const android::FDCProcessParams*>(extra1);
    android::FDCProcessParams seen;
    std::memcpy(static_cast<void*>(&seen), p, sizeof(seen));
    seen.pSceneInfo = nullptr;
    standin_journal_record(standin_self(), "FdcV2Process", &seen, sizeof(seen));
    standin_journal(standin_self(),
                    "v2 mode=%d micro=%d faces=%d lux=%.1f zoomcrop=%u,%u,%u,%u microrect=%u,%u,%u,%u same=%d "
                    "orientation=%d format=%d",
                    p->nMode, p->isMicroMode, p->faceCnt, static_cast<double>(p->envLux), p->stZoomCropRegion.left,
                    p->stZoomCropRegion.top, p->stZoomCropRegion.right, p->stZoomCropRegion.bottom,
                    p->microModeRect.left, p->microModeRect.top, p->microModeRect.right, p->microModeRect.bottom,
                    in == out ? 1 : 0, in->orientation, in->format);
    if (in != out) return STANDIN_ALGO_BAD_PARAM;
    pullInBands(in->planes[0].data, in->planes[0].width, in->planes[0].height, in->planes[0].stride,
                in->format == 9 ? 2 : 1);
    return 0;
}

// Plain entries: FDC_APIInit makes the engine (an init status and a gate from the control file:
// while "init_gate" is 1 it waits, at most 5 s).
int32_t behave_FDC_APIInit(void** handle, android::fdcapi::FdcInit* init, int32_t flag) {
    if (handle == nullptr || init == nullptr) return -1;
    const auto* extra = static_cast<const android::fdcapi::FdcLiteExtra*>(init->extra);
    standin_journal(standin_self(), "init settings=%s extra=%llu format=%d flag=%d", standin_str(init->settingsPath),
                    static_cast<unsigned long long>(init->extraSize), extra != nullptr ? static_cast<int>(extra->imageFormat) : -1,
                    flag);
    for (int waited = 0; waited < 5000 && standin_control_int(standin_self(), "init_gate", 0) != 0; ++waited) {
        standin_sleep_ms(standin_self(), 1, 0);
        standin_control_reload(standin_lib_name(standin_self()));
    }
    const long long status = standin_control_int(standin_self(), "init_status", 0);
    if (status != 0) return static_cast<int32_t>(status);
    *handle = standin_handle_new(standin_self(), 0);
    return 0;
}

int32_t behave_FDC_APIProcess(void* handle, android::fdcapi::FdcImage* in, android::fdcapi::FdcImage* out,
                              android::fdcapi::FdcMetadata* meta) {
    if (!standin_handle_valid(standin_self(), handle) || in == nullptr || out == nullptr || meta == nullptr) return -1;
    const android::fdcapi::FdcSceneInfo* scene = meta->scene;
    const android::fdcapi::FdcReservedData* reserved = scene != nullptr ? scene->reserved : nullptr;
    float zoom = 0;
    if (reserved != nullptr && reserved->reseverdData[0] != nullptr)
        std::memcpy(&zoom, reserved->reseverdData[0], sizeof(zoom));
    const android::fdcapi::FdcRect crop = meta->cropRegion != nullptr ? *meta->cropRegion : android::fdcapi::FdcRect{};
    standin_journal(standin_self(),
                    "process mode=%d micro=%d faces=%d crop=%d,%d,%d,%d sensor=%d,%d,%d,%d %s=%.2f faceinfo=%.0f "
                    "format=%u orientation=%d same=%d",
                    meta->mode, meta->microMode, meta->faceCount, crop.x, crop.y, crop.width, crop.height,
                    meta->sensorCrop[0], meta->sensorCrop[1], meta->sensorCrop[2], meta->sensorCrop[3],
                    reserved != nullptr ? standin_str(reserved->reseverdDataTag[0]) : "null", static_cast<double>(zoom),
                    scene != nullptr && scene->faceInfo != nullptr ? static_cast<double>(scene->faceInfo->faceCount) : -1.0,
                    in->format, in->orientation, in == out ? 1 : 0);
    pullInBands(in->planes[0], static_cast<int>(in->width), static_cast<int>(in->height),
                static_cast<int>(in->strides[0]), in->format == android::fdcapi::kFormatP010 ? 2 : 1);
    return 0;
}

void behave_FDC_APIUninit(void** handle) {
    if (handle == nullptr) return;
    standin_handle_free(standin_self(), *handle);
    *handle = nullptr;
}
