// Automatic correction, generation 2, portrait path: person mask from the segmentation SDK,
// PerfectColor's portrait set weighted by the smoothed mask, then skin softening.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <system/camera_metadata_tags.h>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZFormatConverter.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "facewhiten/TzFaceLibrary.h"
#include "dizcommon/DIZSaturate.h"
#include "faceinfo/v0/skindetect/PortraitMaskFilter.h"
#include "hybridraw/HybridRawMeta.h"
#include "pfv2/PfV2Common.h"
#include "dizcommon/DIZFaceCount.h"

namespace android {

namespace {

using pfv2::kMaxFaces;

// The allocations of one call, freed at its end.
struct PortraitBuffers {
    uint8_t* nv21 = nullptr;
    uint8_t* mask = nullptr;
    float* floatMask = nullptr;
    int32_t (*faces)[4] = nullptr;

    void* alloc(size_t bytes, int line) {
        return DIZMemTrace::Native::malloc(bytes, dizBaseName(__FILE__), line);
    }
    // Runs when the block in pfPortraitProcess ends, so portraitSteps can return at any point
    // without freeing anything itself. Buffers that were never needed are still null and are
    // skipped.
    ~PortraitBuffers() {
        for (void* p : {static_cast<void*>(nv21), static_cast<void*>(mask), static_cast<void*>(floatMask),
                        static_cast<void*>(faces)})
            if (p != nullptr) DIZMemTrace::Native::free(p, dizBaseName(__FILE__), __LINE__);
    }
};

// Re-initialises the face-beauty engine when the geometry or pixel format changed; 0 or -1.
int prepareFaceBeauty(const DizBufferPlanes& planes, int32_t pixelFormat) {
    PfV2Context& c = *gCamPf;
    const int32_t w = int32_t(planes.width), h = int32_t(planes.height);
    // The engine outlives a single call, so a run of equal frames initialises it once; width,
    // height and format together form the key.
    if (c.fbWidth == w && c.fbHeight == h && c.fbFormat == pixelFormat) return 0;
    if (c.fbFormat != 0) {
        const int rc = c.faceBeauty->uninitAlog(nullptr);
        if (rc != 0) DIZ_LOGE(ALGO_PF, "VimoFaceBeautyV2 uninitAlgo failed! rc: %d", rc);
        // Cleared before the new init, even when the uninit failed. If initAlgo then fails, format
        // 0 makes the next call initialise again without a second uninit.
        c.fbFormat = 0;
    }
    FaceBeautyInit init;
    init.width = w;
    init.height = h;
    init.stride = int32_t(planes.planes[0].rowStride);
    init.scanline = int32_t(planes.planes[0].scanline);
    init.wideInput = pixelFormat == 10 ? 1 : 0;
    init.narrowInput = pixelFormat == 10 ? 0 : 1;
    const int rc = c.faceBeauty->initAlgo(&init, 1);
    if (rc != 0) {
        DIZ_LOGE(ALGO_PF, "VimoFaceBeautyV2 initAlgo failed! rc: %d", rc);
        return -1;
    }
    c.fbWidth = w;
    c.fbHeight = h;
    c.fbFormat = pixelFormat;
    return 0;
}

// Brings the face-beauty engine to the frame's geometry, then runs it on the locked planes with
// the float mask. The mask must have been built for these same planes, since cols and rows come
// from their stride.
int softenSkin(AlgoProcessData* data, DizBufferPlanes& planes, const pfv2::PortraitInputs& in, int32_t pixelFormat,
               float* floatMask, uint32_t cols, uint32_t rows) {
    PfV2Context& c = *gCamPf;
    if (prepareFaceBeauty(planes, pixelFormat) != 0) return -1;
    FaceBeautyParams params;
    // The caller admits levels 1 to 100 only, and the slope scales them: level 40 with a slope of
    // 0.5 gives 20. The saturating conversion keeps a large slope from overflowing the int.
    params.strength = dizcommon::saturatedInt32(double(pfv2::slopeFor(c, in.masterPipeline) * float(in.level)));
    params.imageBuffer = data->dizInputBuff[0].imageBuffer;
    DIZ_LOGI(ALGO_PF, "fbParamData: [%d, %d, %d]", params.strength, params.reserved4, params.radius);
    const int32_t w = int32_t(planes.width), h = int32_t(planes.height);
    // One float per mask pixel: 2048 columns make 8192 bytes a row, and 1536 rows make 12582912
    // bytes. The product is formed in 64 bits before it is narrowed.
    const int32_t rowBytes = int32_t(cols * 4), maskBytes = int32_t(int64_t(rowBytes) * rows);
    DIZAlgoBase::Image image;
    c.faceBeauty->prepareImage(&planes, &image, 0);
    DIZAlgoBase::Image maskImage;
    maskImage.imageWidth = w;
    maskImage.imageHeight = h;
    maskImage.numPlane = 1;
    maskImage.imageSize = w * h;
    maskImage.imageBufferSize = maskBytes;
    maskImage.bufferType = 1;
    maskImage.orientation = in.orientation;
    maskImage.format = 26;
    // Width and height are those of the visible picture, while the row length and row count
    // include padding.
    maskImage.planes[0] = {w, h, rowBytes, int32_t(rows), maskBytes, 0, reinterpret_cast<uint8_t*>(floatMask)};
    const int rc = c.faceBeauty->processImage(&image, &maskImage, &params, nullptr, TIME_PROCESS_NONE);
    if (rc != 0) {
        DIZ_LOGE(ALGO_PF, "VimoFaceBeautyV2 process failed! rc: %d", rc);
        return -1;
    }
    return 0;
}

// Each stage feeds the next: face rectangles and an 8-bit image go to the segmentation, its byte
// mask becomes a float mask, and both grading and softening take that float mask. A failing stage
// returns -1 at once, and stages already run are not rolled back.
int portraitSteps(AlgoProcessData* data, DizBufferPlanes& planes, PortraitBuffers& b) {
    char stamp[128] = {};
    getFormatTime(stamp, sizeof(stamp));
    pfv2::PortraitInputs in;
    pfv2::readPortraitInputs(data, in);

    const int count = dizcommon::heldFaceCount(in.faces.ROICount, kMaxFaces);
    DIZ_LOGI(ALGO_LAO, "face num: %d", count);
    // A record without faces ends the run before any buffer is allocated or any pixel is
    // processed.
    if (count == 0) {
        DIZ_LOGE(ALGO_PF, "rect is NULL!");
        return -1;
    }
    b.faces = static_cast<int32_t(*)[4]>(b.alloc(sizeof(int32_t[kMaxFaces][4]), __LINE__));
    if (b.faces == nullptr) {
        DIZ_LOGE(ALGO_PF, "rect is NULL!");
        return -1;
    }
    pfv2::faceList(in.faces, b.faces);
    for (int i = 0; i < count; ++i)
        DIZ_LOGI(ALGO_PF, "face[%d]: [%d, %d, %d, %d]", i, b.faces[i][0], b.faces[i][1], b.faces[i][2],
                 b.faces[i][3]);

    const bool wide = pfv2::isWide(planes.format);
    const uint32_t stride = planes.planes[0].rowStride, scanline = planes.planes[0].scanline;
    IxoSegImage input{};
    // The stride counts bytes and a wide sample takes two, so a 4096-byte row holds 2048 columns;
    // an 8-bit row holds one sample per byte. Padding columns are included, so mask and image
    // share one row layout.
    input.cols = int32_t(wide ? stride / 2 : stride);
    input.rows = int32_t(scanline);
    const uint32_t cols = uint32_t(input.cols), rows = uint32_t(input.rows);
    const uint64_t pixels = uint64_t(cols) * rows;
    const int32_t pixelFormat = wide ? 10 : 8;
    if (wide) {
        // The 8-bit copy needs a luma plane plus half as much chroma: 2048 x 1536 is 3145728
        // pixels, hence 4718592 bytes.
        if (pixels < 1 ||
            (b.nv21 = static_cast<uint8_t*>(b.alloc(size_t(pixels * 3 / 2), __LINE__))) == nullptr) {
            DIZ_LOGE(ALGO_PF, "tempBuffer is NULL!");
            return -1;
        }
        DIZFormatConverter::p010LSB2NV21(planes.planes[0].data, b.nv21, int(planes.width), int(planes.height),
                                         int(stride), int(scanline), int(input.cols), int(input.rows));
        input.data = b.nv21;
        input.chromaOrder = 0;
    } else {
        if (pixels < 1) {
            DIZ_LOGE(ALGO_PF, "maskBuffer is NULL!");
            return -1;
        }
        // Eight-bit input is segmented in place, without a copy, so the frame must stay locked
        // until segment returns.
        input.data = static_cast<uint8_t*>(planes.planes[0].data);
        input.chromaOrder = planes.format == 35 ? 1 : 0;
    }
    input.size = pixels * 3 / 2;
    b.mask = static_cast<uint8_t*>(b.alloc(size_t(pixels), __LINE__));
    if (b.mask == nullptr) {
        DIZ_LOGE(ALGO_PF, "maskBuffer is NULL!");
        return -1;
    }
    std::memset(b.mask, 0, std::min<size_t>(4, size_t(pixels)));
    pfv2::dumpPlanes(data, planes, "pfInput");

    IxoSegImage output{};
    output.rows = input.rows;
    output.cols = input.cols;
    output.data = b.mask;
    output.size = pixels;
    PfV2Context& c = *gCamPf;
    // The rectangles go in as one flat run of four ints per face, and count tells how many are
    // valid. The table and the handle come from the registration context, which must be bound by
    // now.
    const int seg = c.seg.segment(c.segHandle, &input, &b.faces[0][0], count, &output, 0);
    if (seg != 0) {
        DIZ_LOGE(ALGO_PF, "ixo segment image failed! rc: %d", seg);
        return -1;
    }
    if (pfv2::dumpOn() != 0) {
        char path[512];
        std::snprintf(path, sizeof(path), "%sIMG%s_%ux%u_idx_%d_pfMask", DIZDump::getDumpPath().c_str(), stamp,
                      cols, rows, data->frameIndex);
        pfDumpMaskV2(b.mask, int(cols), int(rows), path);
    }

    const uint64_t rowBytes = uint64_t(cols) * 4, maskBytes = rowBytes * rows;
    // Zeroed: the filter leaves the output untouched on masks too small for its radius.
    if (maskBytes < 1 || (b.floatMask = static_cast<float*>(b.alloc(size_t(maskBytes), __LINE__))) == nullptr) {
        DIZ_LOGE(ALGO_PF, "pfPortraitMaskPointer is NULL!");
        return -1;
    }
    std::memset(b.floatMask, 0, size_t(maskBytes));
    const int32_t w = int32_t(planes.width), h = int32_t(planes.height);
    // Both records cover the same w x h picture; only the row length differs, cols bytes in the
    // byte mask and cols * 4 in the float mask.
    portraitMaskTrans(b.mask, RoiInfo{w, h, int32_t(input.cols), int32_t(input.rows)}, b.floatMask,
                      RoiInfo{w, h, int32_t(rowBytes), int32_t(input.rows)});

    PerfectColorInit record;
    record.scene = data->processDataResult.asdPipelineResult.sceneOut.clsOut[0].cls;
    record.pixelFormat = pixelFormat;
    record.mode = 1;
    record.lutSet = c.portraitSet;
    pfv2::fillGeometry(record, planes);
    record.maskWidth = w;
    record.maskHeight = h;
    record.maskRowBytes = int32_t(rowBytes);
    record.maskRows = int32_t(input.rows);
    // A bare pointer: the float mask has to live through runPerfectColor and the softening after
    // it, which PortraitBuffers ensures.
    record.mask = b.floatMask;
    if (pfv2::runPerfectColor(data, planes, record, false) != 0) return -1;
    pfv2::dumpPlanes(data, planes, "pfAfter");

    // A level outside 1 to 100 is a normal case: 0 or 101 leaves the graded frame as the result
    // and still returns 0.
    if (in.level < 1 || in.level > 100) {
        DIZ_LOGI(ALGO_PF, "skin soften level is %d, skip face beauty", in.level);
    } else if (softenSkin(data, planes, in, pixelFormat, b.floatMask, cols, rows) != 0) {
        return -1;
    }
    pfv2::dumpPlanes(data, planes, "pfOutput");
    return 0;
}

}  // namespace

namespace pfv2 {

// A value that cannot be read leaves its field as the caller passed it, so the defaults of
// PortraitInputs apply; the caller gets no status.
void readPortraitInputs(AlgoProcessData* data, PortraitInputs& in) {
    camera_metadata* meta = tzface::requestMeta(data);
    const hybridraw::TagValue faces = hybridraw::vendorTag(data, meta, "com.tavro.PlatformFaceROIInfoDIZ");
    // A short entry fills only the leading bytes of the record, and a long one is cut at the
    // record's size.
    if (faces)
        std::memcpy(&in.faces, faces.data, std::min(faces.bytes, sizeof(in.faces)));
    else
        DIZ_LOGE(ALGO_PF, "get meta data com.tavro.PlatformFaceROIInfoDIZ fail");
    if (hybridraw::firstValue(hybridraw::standardTag(meta, ANDROID_JPEG_ORIENTATION), &in.orientation))
        DIZ_LOGI(ALGO_PF, "orientation: %d", in.orientation);
    else
        DIZ_LOGE(ALGO_PF, "get meta data ANDROID_JPEG_ORIENTATION fail");
    int32_t beauty[8] = {};
    if (data->pParamsHolder != nullptr && data->pParamsHolder->getArray<int>("custom_beauty_param", beauty, 8) > 0)
        in.level = beauty[0];
    if (hybridraw::firstValue(hybridraw::vendorTag(data, meta, "com.tavro.diz.sat.snapshot.master.pipeline"),
                              &in.masterPipeline))
        DIZ_LOGI(ALGO_PF, "get master pipeline: %d", in.masterPipeline);
    else
        DIZ_LOGE(ALGO_PF, "get master pipeline null");
}

}  // namespace pfv2

int pfDumpMaskV2(const uint8_t* mask, int width, int height, const char* path) {
    const int fd = path != nullptr ? dizfs::open(path, O_RDWR | O_CREAT, 0777) : -1;
    if (fd < 0) {
        DIZ_LOGE(ALGO_PF, "failed to write dump, rc: %d ", 0);
        return 0;
    }
    // Widened before multiplying, so large sizes do not overflow int. A null mask or a
    // non-positive side gives 0 bytes: nothing is written and the result is 0.
    const size_t bytes = mask != nullptr && width > 0 && height > 0 ? size_t(width) * size_t(height) : 0;
    const ssize_t written = bytes != 0 ? ::write(fd, mask, bytes) : 0;
    ::close(fd);
    const int rc = written > 0 ? int(written) : 0;
    DIZ_LOGI(ALGO_PF, "write dump fileName: %s, rc: %d ", path, rc);
    return rc;
}

// Returns 0 on success, 22 for an unsupported format and -1 for other failures. Once the lock is
// held there is a single way out, so the unlock below is reached whatever the steps return.
int pfPortraitProcess(AlgoProcessData* data) {
    if (data == nullptr || gCamPf == nullptr) return -1;
    DizBufferPlanes planes;
    if (!pfv2::lockImage(data, planes)) {
        DIZ_LOGE(ALGO_PF, "lock input buffer failed");
        return -1;
    }
    DIZ_LOGI(ALGO_PF, "format is 0x%x", planes.format);
    int result;
    if (!pfv2::supportedFormat(planes.format)) {
        DIZ_LOGE(ALGO_PF, "format not support");
        result = 22;
    } else {
        PortraitBuffers buffers;
        result = portraitSteps(data, planes, buffers);
    }
    pfv2::unlockImage(data);
    // PerfectColor is torn down after each run, also a failed or unsupported one, unlike the
    // face-beauty engine, which is kept for the next frame.
    gCamPf->perfectColor->uninitAlog(nullptr);
    return result;
}

}  // namespace android
