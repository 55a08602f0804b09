// Behaviour of the correction stand-in for the older face-rectify generations. Both pull the
// outer fifth of each side of the luma plane in towards the middle (a column at distance d
// inside the band is taken from distance d + (band - d) / 2 farther out), so a corrected frame
// differs in the bands and keeps its middle three fifths byte-equal. The first-generation
// algorithm table corrects in place through processImage; the plain entries do the same
// through FDC_APIProcess. Every call journals its records.
#include <cstring>
#include <vector>

#include "FdcApiRecords.h"
#include "FaceRectifyV3Records.h"
#include "standin_algobase.h"
#include "standin_image_journal.h"
#include "standin_rt.h"

namespace {

// Applies simple, checkable warps to the luma plane in place and leaves chroma as it is. The
// first-generation table and the plain entries share pullInBands, while the light build runs its
// own loop over the face boxes. Plain and light processing need a live handle, so init comes first
// and uninit last; the first-generation process call ignores its handle. Each process call
// journals its records before it touches a pixel.
void journalFdcImage(const android::fdcapi::FdcImage* in) {
    standin_journal_image_fields(standin_self(), "process", in->width, in->height, in->planes[1] != nullptr ? 2 : 1,
                                 in->format, in->width, in->height, in->strides[0], in->scanlines[0]);
}

// Pulls the outer fifths of an 8-bit (or 16-bit) luma plane in; rows of width samples.
void pullInBands(uint8_t* plane, int width, int height, int stride, int bytes) {
    // Below five columns the band would be empty. An unusable plane is skipped silently, so
    // callers still report success.
    if (plane == nullptr || width < 5 || height < 1 || stride < width * bytes) return;
    const int band = width / 5;
    // One untouched row is kept aside: the source column lies at or outside the target, so an
    // in-place copy would read columns already overwritten.
    std::vector<uint8_t> row(static_cast<size_t>(width) * bytes);
    for (int y = 0; y < height; ++y) {
        uint8_t* line = plane + static_cast<size_t>(y) * stride;
        std::memcpy(row.data(), line, row.size());
        for (int d = 0; d < band; ++d) {
            // With width 100 the band is 20 columns. Column 10 takes column 5, column 19 takes
            // itself, and columns 0 to 6 all take column 0. The shift shrinks to nothing at the
            // inner edge, so the bands join the untouched middle without a jump.
            const int from = d - (band - d) / 2 < 0 ? 0 : d - (band - d) / 2;
            std::memcpy(line + static_cast<size_t>(d) * bytes, row.data() + static_cast<size_t>(from) * bytes, bytes);
            // The right side mirrors the left: at width 100, column 89 takes column 94.
            const int right = width - 1 - d, rightFrom = width - 1 - from;
            std::memcpy(line + static_cast<size_t>(right) * bytes, row.data() + static_cast<size_t>(rightFrom) * bytes,
                        bytes);
        }
    }
}

}  // namespace

// First-generation algorithm table: algoInitHandle(&h, &FDCInitParams) journals the record.
int behave_fdcV2InitHandle(void** handle, void* param) {
    if (handle == nullptr || param == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const auto* init = static_cast<const android::FDCInitParams*>(param);
    standin_journal(standin_self(), "v2 init mode=%d format=%d settings=%s", init->nMode, init->imageformat,
                    standin_str(init->settingsPath));
    *handle = standin_handle_new(standin_self(), 16);
    // A handle that could not be made is reported as -1, with null already stored for the caller.
    return *handle != nullptr ? 0 : -1;
}

// First-generation algorithm table: processImage(h, image, image, &FDCProcessParams, null).
int behave_fdcV2ProcessImage(void* h, algov1::Image* in, algov1::Image* out, void* extra1, void* extra2) {
    (void)h;
    (void)extra2;
    if (in == nullptr || out == nullptr || extra1 == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const auto* p = static_cast<const android::FDCProcessParams*>(extra1);
    // A private copy lets the scene address be cleared for the journal without changing the
    // caller's record.
    android::FDCProcessParams seen;
    std::memcpy(static_cast<void*>(&seen), p, sizeof(seen));
    seen.pSceneInfo = nullptr;
    standin_journal_record(standin_self(), "FdcV2Process", &seen, sizeof(seen));
    standin_journal_image(standin_self(), "process", in);
    standin_journal(standin_self(),
                    "v2 mode=%d micro=%d faces=%d lux=%.1f zoomcrop=%u,%u,%u,%u microrect=%u,%u,%u,%u same=%d "
                    "orientation=%d format=%d fd=%d",
                    p->nMode, p->isMicroMode, p->faceCnt, static_cast<double>(p->envLux), p->stZoomCropRegion.left,
                    p->stZoomCropRegion.top, p->stZoomCropRegion.right, p->stZoomCropRegion.bottom,
                    p->microModeRect.left, p->microModeRect.top, p->microModeRect.right, p->microModeRect.bottom,
                    in == out ? 1 : 0, in->orientation, in->format, in->planes[0].fd);
    // Only in-place correction is accepted. The test follows the journalling, so a refused call
    // still shows up with same=0.
    if (in != out) return STANDIN_ALGO_BAD_PARAM;
    // Format 9 has two bytes per sample; the plane width counts samples and the stride bytes.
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
    // Each turn sleeps and reloads the control values, and without the reload a gate opened
    // meanwhile would go unseen. Any value but 0 holds the gate. After 5000 turns init carries on
    // as if it had opened.
    for (int waited = 0; waited < 5000 && standin_control_int(standin_self(), "init_gate", 0) != 0; ++waited) {
        standin_sleep_ms(standin_self(), 1, 0);
        standin_control_reload(standin_lib_name(standin_self()));
    }
    const long long status = standin_control_int(standin_self(), "init_status", 0);
    // A nonzero status is returned before a handle is made, so the caller's handle variable keeps
    // its old value.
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
    // The entry is untyped, so its bytes are copied out with no need for alignment. It must hold
    // at least the four bytes of a float; without it the zoom is journalled as 0.
    if (reserved != nullptr && reserved->reseverdData[0] != nullptr)
        std::memcpy(&zoom, reserved->reseverdData[0], sizeof(zoom));
    // A missing crop is journalled as four zeros.
    const android::fdcapi::FdcRect crop = meta->cropRegion != nullptr ? *meta->cropRegion : android::fdcapi::FdcRect{};
    journalFdcImage(in);
    // Absent blocks stay recognisable in the journal: the tag reads null, and the face count and
    // entry size read -1.
    standin_journal(standin_self(),
                    "process mode=%d micro=%d faces=%d crop=%d,%d,%d,%d sensor=%d,%d,%d,%d %s=%.2f faceinfo=%.0f "
                    "format=%u orientation=%d same=%d zoomsize=%d",
                    meta->mode, meta->microMode, meta->faceCount, crop.x, crop.y, crop.width, crop.height,
                    meta->sensorCrop[0], meta->sensorCrop[1], meta->sensorCrop[2], meta->sensorCrop[3],
                    reserved != nullptr ? standin_str(reserved->reseverdDataTag[0]) : "null", static_cast<double>(zoom),
                    scene != nullptr && scene->faceInfo != nullptr ? static_cast<double>(scene->faceInfo->faceCount) : -1.0,
                    in->format, in->orientation, in == out ? 1 : 0,
                    reserved != nullptr ? static_cast<int>(reserved->reseverdDataSize[0]) : -1);
    // P010 has two bytes per sample. A plane that pullInBands skips does not alter the return
    // value.
    pullInBands(in->planes[0], static_cast<int>(in->width), static_cast<int>(in->height),
                static_cast<int>(in->strides[0]), in->format == android::fdcapi::kFormatP010 ? 2 : 1);
    return 0;
}

// Takes the address of the caller's handle so that it can be nulled after the release, leaving no
// stale value behind.
void behave_FDC_APIUninit(void** handle) {
    if (handle == nullptr) return;
    standin_handle_free(standin_self(), *handle);
    *handle = nullptr;
}

// The light build: luma inside each box of the face block (left, top, width, height) is taken
// from 5/4 farther from the box's vertical middle line; the block, the format and the reserved
// entries are journalled (the landmark text as its length and a hash).
int32_t behave_liteProcess(void* handle, android::fdcapi::FdcImage* in, android::fdcapi::FdcImage* out,
                           android::fdcapi::FdcMetadata* meta) {
    // The face block is mandatory and the output must be the input image itself. These tests come
    // before any journalling, so a refused call leaves no trace.
    if (!standin_handle_valid(standin_self(), handle) || in == nullptr || out != in || meta == nullptr ||
        meta->scene == nullptr || meta->scene->faceInfo == nullptr)
        return -1;
    const android::fdcapi::FdcFaceInfo& info = *meta->scene->faceInfo;
    journalFdcImage(in);
    const android::fdcapi::FdcReservedData* reserved = meta->scene->reserved;
    unsigned long long hash = 1469598103934665603ull;
    uint32_t textBytes = 0;
    float zoom = 0;
    // Stays -1 when reserved entry 1 is absent, just as the zoom stays 0 without entry 0.
    int32_t mtk = -1;
    if (reserved != nullptr) {
        if (reserved->reseverdData[0] != nullptr) std::memcpy(&zoom, reserved->reseverdData[0], sizeof(zoom));
        if (reserved->reseverdData[1] != nullptr) std::memcpy(&mtk, reserved->reseverdData[1], sizeof(mtk));
        textBytes = reserved->reseverdDataSize[2];
        const auto* text = static_cast<const uint8_t*>(reserved->reseverdData[2]);
        // The multiplication wraps in 64 bits, and since it follows each xor, the order of the
        // bytes matters as well as their values. A null text leaves the starting value, though its
        // stated size is still journalled.
        for (uint32_t i = 0; text != nullptr && i < textBytes; ++i) hash = (hash ^ text[i]) * 1099511628211ull;
    }
    standin_journal(standin_self(), "lite mode=%d faces=%d block=%.0f orientation=%d format=%u image=%ux%u rot=%d "
                    "zoom=%.2f mtk=%d lux=%.1f landmarks=%u:%016llx tags=%s,%s,%s sizes=%u,%u",
                    meta->mode, meta->faceCount, static_cast<double>(info.faceCount), info.orientation, in->format,
                    in->width, in->height, in->orientation, static_cast<double>(zoom), mtk,
                    static_cast<double>(meta->scene->lux), textBytes, hash,
                    reserved != nullptr ? standin_str(reserved->reseverdDataTag[0]) : "null",
                    reserved != nullptr ? standin_str(reserved->reseverdDataTag[1]) : "null",
                    reserved != nullptr ? standin_str(reserved->reseverdDataTag[2]) : "null",
                    reserved != nullptr ? reserved->reseverdDataSize[0] : 0u,
                    reserved != nullptr ? reserved->reseverdDataSize[1] : 0u);
    const int bytes = in->format == android::fdcapi::kFormatP010 ? 2 : 1;
    // Limited by both the reported count and the size of the box array.
    for (int f = 0; f < android::fdcapi::kMaxFaces && f < static_cast<int>(info.faceCount); ++f) {
        const uint32_t* r = info.rects[f];
        standin_journal(standin_self(), "lite face %d %u %u %u %u", f, r[0], r[1], r[2], r[3]);
        // Widened before adding, so that where long has 64 bits, left + width cannot wrap as a
        // 32-bit sum could.
        const long left = r[0], top = r[1], right = static_cast<long>(r[0]) + r[2], bottom = static_cast<long>(r[1]) + r[3];
        const long middle = (left + right) / 2;
        std::vector<uint8_t> row(static_cast<size_t>(in->width) * bytes);
        for (long y = top; y < bottom && y < static_cast<long>(in->height); ++y) {
            uint8_t* line = in->planes[0] + static_cast<size_t>(y) * in->strides[0];
            // The row is saved because the source pixel lies farther out and may already be
            // overwritten. It is read again for each face, so where boxes overlap, a later face
            // warps the result of the earlier one.
            std::memcpy(row.data(), line, row.size());
            for (long x = left; x < right && x < static_cast<long>(in->width); ++x) {
                // A box at left 100 with width 80 has its middle at 140. Column 100 takes column
                // 90 and column 179 takes column 188, so surroundings are drawn into the box and
                // its content looks narrower.
                long sx = middle + (x - middle) * 5 / 4;
                // Near the image border the outward step can leave the row, so the edge column is
                // repeated.
                sx = sx < 0 ? 0 : sx >= static_cast<long>(in->width) ? in->width - 1 : sx;
                std::memcpy(line + x * bytes, row.data() + sx * bytes, bytes);
            }
        }
    }
    return 0;
}
