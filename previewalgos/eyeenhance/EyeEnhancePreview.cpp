// The preview eye enhancement wrapper over the first-generation adapter.
#include "EyeEnhancePreview.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "DIZAlgoBase.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZNodeUtils.h"
#include "EyeTuneRecords.h"

namespace android {

namespace {

// Adapts the node's parameters to the library adapter DIZAlgoBase. The constructor loads the
// library, the first process call initialises it, since frame size and faces are known only then,
// and uninit undoes both. process packs the face slots into one tight landmark array, describes
// the frame as an image whose input and output share the same planes, and runs the library on it.
// The adapter pointer and the initialised flag carry over from frame to frame, while the landmark
// array lasts for one call.
constexpr int kEyePreviewPoints = 296;
constexpr const char* kEyePreviewFile = "EyeEnhancePreview.cpp";

}  // namespace

EyeEnhancePreview::EyeEnhancePreview() {
    DIZ_LOGI(ALGO_EYEENHANCE, "new EyeEnhancePreview");
    init();
}

EyeEnhancePreview::~EyeEnhancePreview() { uninit(); }

// May be called again: an existing adapter is kept and just the library load is repeated. After
// uninit it creates a new adapter.
int EyeEnhancePreview::init() {
    if (m_pAlgo == nullptr) {
        m_pAlgo = new (std::nothrow) DIZAlgoBase();
        if (m_pAlgo == nullptr) return -1;
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(m_pAlgo, sizeof(DIZAlgoBase), kEyePreviewFile, __LINE__));
    }
    const int rc = m_pAlgo->loadAlgoAPI("/odm/lib64/lib_tavro_eye_enhance_pre.so", "EyeTunePreview");
    if (rc != 0) {
        DIZ_LOGE(ALGO_EYEENHANCE, "loadAlgoAPI failed! ret = %d", rc);
        return -1;
    }
    return 0;
}

// The order matters: the library must be shut down while its code is still loaded, then unloaded,
// and only then may the adapter go. Clearing m_isInited makes a later init and process initialise
// the library afresh. A second call finds a null adapter and does nothing but log.
void EyeEnhancePreview::uninit() {
    DIZ_LOGI(ALGO_EYEENHANCE, "EyeEnhancePreview::uninit E");
    if (m_pAlgo != nullptr) {
        m_pAlgo->uninitAlog(nullptr);
        m_pAlgo->unLoadAlgoApi();
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(m_pAlgo, kEyePreviewFile, __LINE__));
        delete m_pAlgo;
        m_pAlgo = nullptr;
    }
    m_isInited = false;
    DIZ_LOGI(ALGO_EYEENHANCE, "EyeEnhancePreview::uninit X");
}

int EyeEnhancePreview::process(uint8_t* luma, eyeTunePreviewParams* params) {
    DIZ_LOGI(ALGO_EYEENHANCE, "EyeEnhancePreview::process E");
    if (params == nullptr || params->faces == nullptr || m_pAlgo == nullptr) {
        DIZ_LOGE(ALGO_EYEENHANCE, "ffdResult is NULL!!!");
        return -1;
    }
    m_faceNum = params->faceNum;
    DIZ_LOGI(ALGO_EYEENHANCE, "faceNum %d", m_faceNum);
    // At least one block is requested, because calloc of zero bytes may return null and would look
    // like a failed allocation. Zero faces thus give 296 * 3 = 888 ints, four faces 3552.
    const size_t faceBlocks = m_faceNum > 0 ? size_t(m_faceNum) : 1;
    auto* points = static_cast<int32_t*>(std::calloc(faceBlocks * kEyePreviewPoints * 3, sizeof(int32_t)));
    if (points == nullptr) {
        DIZ_LOGE(ALGO_EYEENHANCE, "ffdPoints malloc failed!!!");
        return -1;
    }
    for (int f = 0; f < m_faceNum; ++f)
        for (int p = 0; p < kEyePreviewPoints; ++p) {
            const int32_t* src = params->faces[f].points[p];
            // Faces lie back to back without the slots' headers and spare entries: point 2 of face
            // 1 starts at int (296 + 2) * 3 = 894.
            int32_t* dst = points + (size_t(f) * kEyePreviewPoints + p) * 3;
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2] != 0 ? 1 : 0;
        }
    const int logLevel = nodeDebugProperty("vendor.camera.EyeTunePreviw.loglevel", 4);
    static const char kModel[] = "/odm/etc/camera/fb_model/";
    static const char kPfb[] = "/odm/etc/camera/pfb_bin/";
    // The record keeps a pointer to points, and both initAlgo and processImage receive it, so the
    // array may be freed only after the library calls.
    EyeTuneInitRecord record{params->width, params->height, params->stride, params->scanline, kModel,
                             params->nv21,  kPfb,           m_faceNum,      points};
    // Runs until it succeeds once: a failure leaves the flag false and the next frame tries again.
    // The log level read above takes effect only here.
    if (!m_isInited) {
        const int rc = m_pAlgo->initAlgo(&record, logLevel);
        if (rc == 0)
            m_isInited = true;
        else
            DIZ_LOGE(ALGO_EYEENHANCE, "initAlgo failed! ret = %d", rc);
    }
    DIZAlgoBase::Image image{};
    image.imageWidth = params->width;
    image.imageHeight = params->height;
    // One and a half bytes per pixel for 4:2:0 data, padding included: stride 1920 and scanline
    // 1088 give 3133440.
    image.imageBufferSize = params->stride * params->scanline * 3 / 2;
    image.format = DIZAlgoBase::IMAGE_FORMAT_TYPE(params->nv21);
    image.planes[0].stride = params->stride;
    image.planes[0].scanline = params->scanline;
    image.planes[0].data = luma;
    image.planes[1].data = luma + size_t(params->width) * params->height;
    // The copy holds the same plane pointers, so the library writes its result over the input.
    DIZAlgoBase::Image output = image;
    const int status = m_pAlgo->processImage(&image, &output, &record, nullptr, TIME_PROCESS_NONE);
    if (status != 0) DIZ_LOGE(ALGO_EYEENHANCE, "processImage failed! ret = %d", status);
    // The flag is tested first, so the property is not read per frame unless debugging is enabled.
    // Frame indices 0, 10, 20 and so on are dumped.
    if (g_PropEnableFlag && nodeDebugProperty("vendor.camera.eyeenhance.dumpPre", 0) != 0 &&
        params->frameIndex % 10 == 0) {
        const std::string dir = DIZDump::getDumpPath() + "eedumpPre/";
        m_pAlgo->dumpAlgoImage(dir.c_str(), &image, 0, params->frameIndex);
        m_pAlgo->dumpAlgoImage(dir.c_str(), &output, 1, params->frameIndex);
    }
    std::free(points);
    DIZ_LOGI(ALGO_EYEENHANCE, "EyeEnhancePreview::process X");
    return status;
}

}  // namespace android
