// The video watermark node: the library through the second-generation adapter, the path by
// buffer format, the surface buffer the host may attach, and the hand-over of the frame.
#include "DIZWaterMarkNode.h"

#include <cutils/properties.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <string>

#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeCreate.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZQmv.h"
#include "DIZSurfaceBuffer.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace {

// Goes with __LINE__ into the memory trace calls, so the adapter and the input record are entered
// and removed under this file's name.
constexpr const char* kWaterMarkFile = "DIZWaterMarkNode.cpp";
constexpr const char* kWaterMarkLibrary = "/odm/lib64/libWaterMark.so";
// The characters Y, V, 1, 2 as a little-endian word. chooseFormat maps it to library format 2, the
// one format for which prepareWaterMarkImage sets up three planes.
constexpr uint32_t kYv12 = 0x32315659;
constexpr int32_t kQmvEvent = 302;

// The values of a JSON key, or null.
const void* waterMarkJson(const char* key, size_t* count) {
    // Pointer and count are cleared first, so a lookup that writes nothing reads as a missing key.
    const void* data = nullptr;
    *count = 0;
    DIZJsonParser::getJsonMetadata(key, &data, count, "");
    // A key with no values counts as missing too. Callers copy the value out with memcpy, which
    // needs no alignment, and keep their default on null.
    return *count > 0 ? data : nullptr;
}

// Copies rows of two plane views, each side advancing by its own stride.
void copyRows(const uint8_t* src, uint32_t srcStride, uint8_t* dst, uint32_t dstStride, uint32_t rows) {
    // The smaller stride bounds each row, so neither side runs into its next row. With strides
    // 1920 and 2048, 1920 bytes are copied and the last 128 of each destination row keep their
    // content.
    const uint32_t bytes = std::min(srcStride, dstStride);
    for (uint32_t y = 0; y < rows; ++y) std::memcpy(dst + size_t(y) * dstStride, src + size_t(y) * srcStride, bytes);
}

}  // namespace

// The path chosen here decides where the mark is drawn and how doProcess hands the frame over. On
// an unknown format choice is left as it was, so the caller must test the result. The platform
// matters only for 0x11 and for Dolby frames: 0x11 gives code 5 on platform 2 or a sun board, and
// 6 elsewhere.
bool DIZWaterMarkNode::chooseFormat(uint32_t bufferFormat, bool dolby, int platform, bool sunBoard,
                                    FormatChoice* choice) {
    switch (bufferFormat) {
        case 0x11: *choice = {platform == 2 || sunBoard ? 5 : 6, kWaterMarkCpu}; return true;
        case 0x23: *choice = {6, kWaterMarkCpu}; return true;
        case 0x36:
        case 0x7FA30C0A:
            // Dolby moves these two formats off the CPU. Platform 2 gets code 10 with OpenGL;
            // other platforms keep code 9 and change only the path, to OpenCL.
            if (!dolby) *choice = {9, kWaterMarkCpu};
            else if (platform == 2) *choice = {10, kWaterMarkOpenGl};
            else *choice = {9, kWaterMarkOpenCl};
            return true;
        case 0x250B: *choice = {46, kWaterMarkOpenGl}; return true;
        case 0x250C: *choice = {45, kWaterMarkOpenGl}; return true;
        case 0x250F: *choice = {44, kWaterMarkOpenGl}; return true;
        case kYv12: *choice = {2, kWaterMarkCpu}; return true;
        case 0x7FA30C09: *choice = {42, kWaterMarkOpenCl}; return true;
        case 0x7FA30C06: *choice = {43, kWaterMarkOpenCl}; return true;
        default: return false;
    }
}

int DIZWaterMarkNode::imageOrientationTranslate(int orientation) {
    // 360, -90 or 45 become 0 as well. m_orientation takes its values from here, so a step from 0
    // to 360 is no change and does not restart the library.
    const int out = orientation == 90 || orientation == 180 || orientation == 270 ? orientation : 0;
    DIZ_LOGI(ALGO_WATERMARK, "src orientation %d, dst orientation %d", orientation, out);
    return out;
}

void DIZWaterMarkNode::swapUV(DizBufferPlanes* src, DizBufferPlanes* dst) {
    const auto* s = static_cast<const uint8_t*>(src->planes[1].data);
    auto* d = static_cast<uint8_t*>(dst->planes[1].data);
    if (s == nullptr || d == nullptr) return;
    // The width and both strides bound the pairs, so no row is overrun on either side. Width 1920
    // with strides 1920 and 2048 gives 960 pairs; an odd last byte is left out.
    const uint32_t pairs = std::min({src->width, src->planes[1].rowStride, dst->planes[1].rowStride}) / 2;
    const uint32_t rows = std::min(src->height / 2, std::max(dst->height / 2, 0u));
    for (uint32_t y = 0; y < rows; ++y) {
        const uint8_t* sr = s + size_t(y) * src->planes[1].rowStride;
        uint8_t* dr = d + size_t(y) * dst->planes[1].rowStride;
        for (uint32_t i = 0; i < pairs; ++i) {
            // The two buffers must not overlap: in place, this store would overwrite the byte that
            // the next line reads.
            dr[2 * i] = sr[2 * i + 1];
            dr[2 * i + 1] = sr[2 * i];
        }
    }
}

DIZWaterMarkNode* DIZWaterMarkNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<DIZWaterMarkNode>(
        info, kWaterMarkFile, __LINE__, [](DIZWaterMarkNode* node, DIZNodeCreateInfo* record) { return node->initialize(record); });
}

int DIZWaterMarkNode::initialize(DIZNodeCreateInfo* info) {
    // The result is kept and returned at the end, so the position and the queue length are set
    // even when the base reports an error.
    const int rc = DIZAlgoNode::init(info);
    if (info != nullptr) {
        m_pipeline = info->pipeline;
        m_position = info->watermarkPosition;
    }
    size_t count = 0;
    const void* v = waterMarkJson("com.tavro.diz.waterwark.pq.length", &count);
    // The queue length stays 8 when the key is missing.
    int32_t length = 8;
    if (v != nullptr) std::memcpy(&length, v, sizeof(length));
    setProcessQueueMaxLength(length);
    return rc;
}

DIZWaterMarkNode::~DIZWaterMarkNode() {
    // Both releases do nothing when doUninit has already run, because each one leaves its pointer
    // null.
    releaseAlgo();
    releaseInputImage();
    // A hint still held when the node goes would never end.
    if (m_qmvHandle != -1) DIZQmv::getInstance()->releaseQMV(m_qmvHandle);
}

void DIZWaterMarkNode::releaseAlgo() {
    if (m_pAlgo == nullptr) return;
    // The library is shut down only if its initialisation succeeded, and before it is unloaded,
    // since the call needs its code still mapped.
    if (m_initHandle) m_pAlgo->uninitAlgo(nullptr);
    m_pAlgo->unLoadAlgoAPI();
    // The trace entry goes while the object still exists. After the delete, the same address could
    // already belong to a new allocation.
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(m_pAlgo, kWaterMarkFile, __LINE__));
    delete m_pAlgo;
    m_pAlgo = nullptr;
    m_initHandle = false;
}

void DIZWaterMarkNode::releaseInputImage() {
    if (m_inputImage.image == nullptr) return;
    // The record came from the trace's own calloc in initLibrary, so it goes back through the
    // matching free. The null pointer then lets a later initLibrary allocate again.
    DIZMemTrace::Native::free(m_inputImage.image, kWaterMarkFile, __LINE__);
    m_inputImage.image = nullptr;
}

bool DIZWaterMarkNode::getEnable(AlgoPreviewProcessData* frame) {
    // The frame's flag is read only when the base agrees, and a frame without the flag counts as
    // disabled.
    return DIZAlgoNode::getEnable(frame) && param<bool>(frame, "video_watermark_enable", false);
}

void DIZWaterMarkNode::readJsonValues() {
    size_t count = 0;
    // Both values are replaced together or not at all: a list with one entry leaves the defaults 1
    // and 35. The second value steers the chroma copy in copyIntoSurface, where only 0x11 asks for
    // swapped pairs.
    if (const void* v = waterMarkJson("com.tavro.diz.params.video.watermark", &count); v != nullptr && count >= 2)
        std::memcpy(m_videoWaterMarkParams, v, sizeof(m_videoWaterMarkParams));
    if (const void* v = waterMarkJson("com.tavro.diz.params.video.watermark.often", &count); v != nullptr) {
        // Read as a full integer and then compared, so that any value other than 0 switches the
        // flag on.
        int32_t first = 0;
        std::memcpy(&first, v, sizeof(first));
        oftenEnable = first != 0;
    }
    DIZ_LOGI(ALGO_WATERMARK, "watermark oftenEnable %s", oftenEnable ? "true" : "false");
    // The bytes are taken as a float without conversion, so the stored value must be a float
    // already.
    if (const void* v = waterMarkJson("com.tavro.diz.params.video.watermark.luminance.factor", &count); v != nullptr)
        std::memcpy(&m_luminanceFactor, v, sizeof(m_luminanceFactor));
    DIZ_LOGI(ALGO_WATERMARK, "watermark dolby luminance Factor %f", double(m_luminanceFactor));
}

int DIZWaterMarkNode::doInit(AlgoPreviewProcessData* frame) {
    AutoMemCalculator memory("watermarkNode");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_WATERMARK, "input param is NULL");
        return -22;
    }
    m_isFront = frame->cameraId == 1;
    DIZ_LOGI(ALGO_WATERMARK, "pParams->cameraId %d", frame->cameraId);
    // An adapter left from an earlier init is reused. If memory runs out, nothrow leaves the
    // pointer null, which the load check below and doProcess both test for.
    if (m_pAlgo == nullptr) {
        m_pAlgo = new (std::nothrow) DIZAlgoBase_V2();
        if (m_pAlgo != nullptr)
            DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(m_pAlgo, sizeof(DIZAlgoBase_V2), kWaterMarkFile, __LINE__));
    }
    if (m_pAlgo != nullptr && m_pAlgo->loadAlgoAPI(kWaterMarkLibrary, "gVideoWaterMark") == 0) {
        DIZ_LOGI(ALGO_WATERMARK, "do Load Lib sucessfully!");
    } else {
        // dlerror may return null when no loader error is pending, and reading it clears the
        // error. So it is called once, and null is replaced before it reaches %s.
        const char* why = dlerror();
        DIZ_LOGE(ALGO_WATERMARK, "watermark dlopen libWaterMark.so failed %s", why != nullptr ? why : "");
    }
    readJsonValues();
    return 0;
}

void DIZWaterMarkNode::prepareWaterMarkImage(Image* image, ImageFormatType format, DizBufferPlanes* planes) {
    *image = Image{};
    const int32_t w = int32_t(planes->width), h = int32_t(planes->height);
    image->imageWidth = w;
    image->imageHeight = h;
    // The size of a 4:2:0 picture without padding: 1920x1080 gives 3110400. imageBufferSize,
    // summed at the end, counts strides and scanlines instead, so a 2048x1088 luma plane alone
    // adds 2228224.
    image->imageSize = w * h * 3 / 2;
    image->format = format;
    // Width and height describe the visible picture and come from the caller, while stride and
    // scanline come from the locked buffer and include its padding.
    auto fill = [planes](Image::Plane& p, int plane, int32_t width, int32_t height) {
        p.width = width;
        p.height = height;
        p.stride = int32_t(planes->planes[plane].rowStride);
        p.scanline = int32_t(planes->planes[plane].scanline);
        p.plane_size = p.stride * p.scanline;
        p.data = static_cast<uint8_t*>(planes->planes[plane].data);
    };
    fill(image->planes[0], 0, w, h);
    // Format 2 has two separate chroma planes of half width. Every other format is described with
    // one interleaved plane, as wide as the luma and half as high.
    if (format == 2) {
        image->numPlane = 3;
        fill(image->planes[1], 1, w / 2, h / 2);
        fill(image->planes[2], 2, w / 2, h / 2);
    } else {
        image->numPlane = 2;
        fill(image->planes[1], 1, w, h / 2);
    }
    // With two planes the third was never filled, so its size adds nothing to the sum.
    for (int i = 0; i < 3; ++i) image->imageBufferSize += image->planes[i].plane_size;
}

// The caller must have checked m_pAlgo and set m_orientation. The hint, the configuration and the
// bitmap record are prepared first, because initAlgo receives all of them through m_initParam.
void DIZWaterMarkNode::initLibrary(AlgoPreviewProcessData* frame, const FormatChoice& choice, bool dolby,
                                   DizBufferPlanes& in) {
    // Without a parameter holder the rate stays empty, so the condition below fails and no hint is
    // taken.
    const std::string fps = frame->pParamsHolder != nullptr ? frame->pParamsHolder->getValue("video_fps") : "";
    if (dolby && getPlatform() == 2 && fps == "video_60fps" &&
        in.width == 3840 && in.height == 2160) {
        // A hint of an earlier initialisation ends first: its handle would be lost.
        if (m_qmvHandle != -1) DIZQmv::getInstance()->releaseQMV(m_qmvHandle);
        // The handle outlives this call; doCancel or the destructor ends the hint.
        m_qmvHandle = int32_t(DIZQmv::getInstance()->acquireQMVEvent(kQmvEvent, m_qmvValue));
    }
    // The configuration is rebuilt only when the library is initialised. Later frames refresh just
    // the orientation and the luminance factor, so a new border or mirror setting waits for the
    // next initialisation.
    std::memset(&m_config, 0, sizeof(m_config));
    // A first JSON value of 0 switches mirroring off, whatever the frame asks for.
    if (m_videoWaterMarkParams[0] != 0) m_config.mirrored = param<int>(frame, "video_is_mirrored", 0) == 1 ? 1 : 0;
    m_config.isFront = m_isFront ? 1 : 0;
    m_config.borderX = param<int>(frame, "watermark_border_x", 0);
    m_config.borderY = param<int>(frame, "watermark_border_Y", 0);
    m_config.width = in.width;
    m_config.height = in.height;
    m_config.orientation = uint32_t(m_orientation);
    m_config.luminanceFactor = m_luminanceFactor;

    Image& wm = m_waterMarkImage;
    wm = Image{};
    const int32_t ww = frame->watermarkWidth, wh = frame->watermarkHeight;
    auto* pixels = static_cast<uint8_t*>(frame->sloganBuffer);
    wm.imageWidth = ww;
    wm.imageHeight = wh;
    wm.numPlane = 2;
    wm.imageSize = ww * wh * 3 / 2;
    wm.format = choice.libFormat;
    // The bitmap is tightly packed, with stride equal to width and chroma directly after luma. For
    // 400x100, luma takes 40000 bytes and chroma the next 20000. The pixels remain the frame's;
    // the node keeps pointers and frees nothing.
    wm.planes[0] = {ww, wh, ww, wh, ww * wh, 0, pixels};
    // Without the null test, a missing bitmap would give the chroma plane a bogus address instead
    // of null.
    wm.planes[1] = {ww, wh / 2, ww, wh / 2, ww * (wh / 2), 0, pixels != nullptr ? pixels + size_t(ww) * wh : nullptr};

    std::memset(&m_initParam, 0, sizeof(m_initParam));
    // The record points at members, not locals, so these addresses remain valid after this method
    // returns.
    m_initParam.config = &m_config;
    m_initParam.watermark = &wm;
    m_initParam.bitmapWord = frame->watermarkWord;
    m_initParam.path = choice.path;
    m_initParam.word24 = 3;
    m_initParam.word28 = 2;
    m_initParam.dolby = dolby ? 1 : 0;
    // On failure m_initHandle stays false, so the next frame tries again.
    if (m_pAlgo->initAlgo(&m_initParam, 1) != 0) return;
    m_initHandle = true;
    m_inputImage.imageNum = 1;
    // The record is allocated once and reused when the library starts again after a change of
    // orientation. If the allocation fails, drawWaterMark finds null and returns -1.
    if (m_inputImage.image == nullptr) {
        m_inputImage.image = static_cast<Image*>(DIZMemTrace::Native::calloc(1, sizeof(Image), kWaterMarkFile, __LINE__));
        if (m_inputImage.image == nullptr) DIZ_LOGE(ALGO_WATERMARK, "input image allocation failed!");
    }
}

int DIZWaterMarkNode::drawWaterMark(AlgoPreviewProcessData* frame, const FormatChoice& choice, DizBufferPlanes& in) {
    image_info_t& input = frame->inputImages[0];
    if (m_inputImage.image == nullptr || m_pAlgo == nullptr) {
        DIZ_LOGE(ALGO_WATERMARK, "input process water mark image failed!");
        return -1;
    }
    Image* image = m_inputImage.image;
    prepareWaterMarkImage(image, ImageFormatType(choice.libFormat), &in);
    DIZ_LOGI(ALGO_WATERMARK, "input image format: %d, plane count:%d", image->format, image->numPlane);
    DIZ_LOGI(ALGO_WATERMARK, "input image %dx%d stride %d scanline %d", image->imageWidth, image->imageHeight,
             image->planes[0].stride, image->planes[0].scanline);
    // Descriptor and handle are set after prepareWaterMarkImage, which resets the whole record and
    // would wipe them.
    image->planes[0].fd = camDizBufferGetFd(input.imageBuffer);
    void* handle = camDizBufferGetHandle(input.imageBuffer);
    // The pointer value itself is stored in the reserved bytes, not what it points to.
    std::memcpy(image->reserved160, &handle, sizeof(handle));
    m_orientation = imageOrientationTranslate(param<int>(frame, "video_orientation", 0));
    m_config.orientation = uint32_t(m_orientation);
    m_config.luminanceFactor = m_luminanceFactor;
    int rc = 0;
    // The GPU paths draw into a second buffer, so the output must be locked as well. If that
    // fails, the library is not called and the frame ends with -1.
    if (choice.path != kWaterMarkCpu) {
        void* outBuffer = frame->outputImages.empty() ? nullptr : frame->outputImages[0].imageBuffer;
        NodeBufferLock outLock(outBuffer, 0x33);
        if (!outLock.ok()) {
            DIZ_LOGE(ALGO_WATERMARK, "process water mark failed!");
            return -1;
        }
        Image out{};
        prepareWaterMarkImage(&out, ImageFormatType(choice.libFormat), &outLock.planes());
        out.planes[0].fd = camDizBufferGetFd(outBuffer);
        void* outHandle = camDizBufferGetHandle(outBuffer);
        std::memcpy(out.reserved160, &outHandle, sizeof(outHandle));
        rc = m_pAlgo->processImage(&m_inputImage, &out, &m_config, nullptr, nullptr, TIME_PROCESS_NONE);
    } else {
        // With no output image the CPU path draws straight into the input planes; doProcess then
        // moves the result on.
        rc = m_pAlgo->processImage(&m_inputImage, nullptr, &m_config, nullptr, nullptr, TIME_PROCESS_NONE);
    }
    if (rc != 0) {
        DIZ_LOGE(ALGO_WATERMARK, "process water mark failed!");
        return -1;
    }
    DIZ_LOGI(ALGO_WATERMARK, "watermark process framerId:%lld, result:%d", static_cast<long long>(input.frameId), rc);
    return 0;
}

void DIZWaterMarkNode::copyIntoSurface(AlgoPreviewProcessData* frame, DizBufferPlanes& in) {
    NodeBufferLock outLock(frame->outputImages.empty() ? nullptr : frame->outputImages[0].imageBuffer, 0x33);
    if (!outLock.ok()) return;
    DizBufferPlanes& out = outLock.planes();
    const DizBufferPlane &si = in.planes[0], &so = out.planes[0];
    // With equal stride and scanline the luma goes over in one block, padding included. Otherwise
    // it goes row by row, limited by what the output can hold.
    const bool sameGeometry = si.rowStride == so.rowStride && si.scanline == so.scanline;
    const uint32_t rows = std::min(in.height, so.scanline);
    if (sameGeometry)
        std::memcpy(so.data, si.data, size_t(si.rowStride) * si.scanline);
    else
        copyRows(static_cast<const uint8_t*>(si.data), si.rowStride, static_cast<uint8_t*>(so.data), so.rowStride, rows);
    const auto* chroma = static_cast<const uint8_t*>(in.planes[1].data);
    if (chroma == nullptr || out.planes[1].data == nullptr) return;
    const uint32_t chromaRows = std::min(in.height / 2, out.planes[1].scanline);
    // Splits interleaved chroma into two planes: even bytes go to plane 1 and odd bytes to plane
    // 2. A row of 10, 20, 30, 40 becomes 10, 30 and 20, 40.
    if (out.format == kYv12 && in.format == 0x11) {
        auto* v = static_cast<uint8_t*>(out.planes[1].data);
        auto* u = static_cast<uint8_t*>(out.planes[2].data);
        if (u == nullptr) return;
        const uint32_t pairs = std::min(in.width / 2, out.planes[1].rowStride);
        for (uint32_t y = 0; y < chromaRows; ++y) {
            const uint8_t* row = chroma + size_t(y) * in.planes[1].rowStride;
            for (uint32_t i = 0; i < pairs; ++i) {
                v[size_t(y) * out.planes[1].rowStride + i] = row[2 * i];
                u[size_t(y) * out.planes[2].rowStride + i] = row[2 * i + 1];
            }
        }
    } else if (m_videoWaterMarkParams[1] == 0x11 && in.format != 0x36) {
        swapUV(&in, &out);
    } else if (sameGeometry) {
        std::memcpy(out.planes[1].data, chroma, size_t(si.rowStride) * (si.scanline / 2));
    } else {
        copyRows(chroma, in.planes[1].rowStride, static_cast<uint8_t*>(out.planes[1].data), out.planes[1].rowStride,
                 chromaRows);
    }
}

// Order matters here. The surface is attached first, since a GPU path draws into the output it
// brings; then format and orientation are settled, the library is started if needed, the mark is
// drawn, and a CPU result is handed over last.
int DIZWaterMarkNode::doProcess(AlgoPreviewProcessData* frame) {
    const auto start = std::chrono::steady_clock::now();
    if (frame == nullptr || frame->inputImages.empty()) {
        DIZ_LOGE(ALGO_WATERMARK, "input param is NULL");
        return -22;
    }
    const std::string section = "DIZ WaterMark doProcess_" + std::to_string(frame->identity);
    DIZTraceScope trace(section.c_str());
    const bool dolby = param<bool>(frame, "dolby_enable", false);
    NodeBufferLock inLock(frame->inputImages[0].imageBuffer, 0x33);
    DizBufferPlanes& in = inLock.planes();

    bool holdsSurface = false;
    // The supplier is asked only when the frame has no window buffer yet. Its answer decides at
    // the end between copying into the surface and exchanging the list entries.
    if (frame->windowBuff == nullptr && frame->outputBufferSupplier != nullptr && frame->pParamsHolder != nullptr) {
        DIZ_LOGI(ALGO_WATERMARK, "[video DIZWaterMarkNode] get buffer");
        auto supply = reinterpret_cast<DIZSurfaceBufFunc>(frame->outputBufferSupplier);
        holdsSurface = supply(m_pipeline, this, frame, oftenEnable ? 1 : 0,
                              param<int>(frame, "video_3hdr_10bit", 0) == 1 ? 1 : 0);
        if (!frame->outputImages.empty() && frame->outputImages[0].imageBuffer != nullptr)
            frame->outputTimeStamp = frame->identity;
        else
            DIZ_LOGE(ALGO_WATERMARK, "[video DIZWaterMarkNode] get buffer fail");
    }

    char board[PROPERTY_VALUE_MAX] = {};
    property_get("ro.board.platform", board, "");
    // Only logged: an empty name does not match the sun board, and the choice goes on with the
    // platform number.
    if (board[0] == '\0') DIZ_LOGE(ALGO_WATERMARK, "Failed to obtain platform info");
    FormatChoice choice{};
    if (!chooseFormat(in.format, dolby, getPlatform(), std::strcmp(board, "sun") == 0, &choice)) {
        DIZ_LOGE(ALGO_WATERMARK, "format(%d) is not supported!", int(in.format));
        return -22;
    }
    DIZ_LOGI(ALGO_WATERMARK, "isOpenCL:%d, isOpneGL:%d, inputBuffer.format:%d", choice.path == kWaterMarkOpenCl ? 1 : 0,
             choice.path == kWaterMarkOpenGl ? 1 : 0, int(in.format));

    const int orientation = imageOrientationTranslate(param<int>(frame, "video_orientation", 0));
    DIZ_LOGI(ALGO_WATERMARK, "curOrientation:%d m_orientation:%d", orientation, m_orientation);
    // The orientation is fixed at initialisation, so a change from 0 to 90 shuts the library down
    // here and starts it again below, within the same frame. The adapter stays loaded. A set
    // m_initHandle implies a valid m_pAlgo, as releaseAlgo clears both.
    if (orientation != m_orientation && m_initHandle) {
        m_pAlgo->uninitAlgo(nullptr);
        m_initHandle = false;
        DIZ_LOGI(ALGO_WATERMARK, "m_initHandle released due to changed orientation");
    }
    if (!m_initHandle && m_pAlgo != nullptr) {
        // Taken before the initialisation, so the library starts at the orientation it will draw at.
        m_orientation = orientation;
        initLibrary(frame, choice, dolby, in);
    }
    int result = 0;
    // If the library did not start, the result stays 0 and the frame moves on without a mark.
    if (m_initHandle) result = drawWaterMark(frame, choice, in);

    // A CPU path has drawn into the input, so the picture must still reach the output side. The
    // GPU paths wrote the output directly and need no step here. This also runs after a failed
    // draw, so the frame is not held back.
    if (choice.path == kWaterMarkCpu) {
        if (holdsSurface)
            copyIntoSurface(frame, in);
        else
            exchangeFirstEntries(frame);
    }
    // The input stays locked until here because copyIntoSurface reads its planes.
    inLock.unlock();
    m_processTime = int32_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    DIZ_LOGI(ALGO_WATERMARK, "watermark process time:%d ms param:%p windowBuff: %p", m_processTime,
             static_cast<void*>(frame), frame->windowBuff);
    DIZ_LOGI(ALGO_WATERMARK, "waterMark doProcess X");
    return result;
}

int DIZWaterMarkNode::doCancel(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) DIZ_LOGE(ALGO_WATERMARK, "input param is NULL");
    // The handle is reset after the release, so the destructor does not release the same hint
    // twice.
    if (m_qmvHandle != -1) {
        DIZQmv::getInstance()->releaseQMV(m_qmvHandle);
        m_qmvHandle = -1;
    }
    return 0;
}

int DIZWaterMarkNode::doUninit(AlgoPreviewProcessData* frame) {
    // A null frame is only logged, so the library and the input record are still released.
    if (frame == nullptr) DIZ_LOGE(ALGO_WATERMARK, "input param is NULL");
    DIZAlgoNode::doUninit(frame);
    releaseAlgo();
    releaseInputImage();
    return 0;
}

}  // namespace android
