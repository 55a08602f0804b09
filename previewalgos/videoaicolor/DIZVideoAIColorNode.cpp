// The video colour-retention node: the enable decision, the library's table and instance owned by
// the node, the faces of the frame and one render per frame, with the faces outlined in debug.
#include "videoaicolor/DIZVideoAIColorNode.h"

#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZNodeCreate.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"
#include "rtb/v0/APSRTBLibTable.h"

namespace android {

namespace {

constexpr const char* kVacFile = "DIZVideoAIColorNode";
constexpr const char* kVacLib = "/odm/lib64/libarcsoft_singlecam_aicolor_video.so";
constexpr const char* kVacEntries[] = {"ARC_SCPLV_GetVersion", "ARC_SCPLV_Init", "ARC_SCPLV_Process", "ARC_SCPLV_Reset",
                                       "ARC_SCPLV_Uninit"};

}  // namespace

DIZVideoAIColorNode::DIZVideoAIColorNode() {
    m_debugDraw = nodeProperty("vendor.tavro.camera.videoaicolor.debug", 0);
}

DIZVideoAIColorNode::~DIZVideoAIColorNode() {
    // A node ended without doUninit would otherwise leave the library's instance and the library.
    if (m_algoHandle != nullptr && m_funcTable != nullptr && m_funcTable->uninit != nullptr)
        m_funcTable->uninit(&m_algoHandle);
    doUnloadLibrary();
}

DIZAlgoNode* DIZVideoAIColorNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<DIZVideoAIColorNode>(info, kVacFile, __LINE__);
}

bool DIZVideoAIColorNode::getEnable(AlgoPreviewProcessData* frame) {
    if (!DIZAlgoNode::getEnable(frame) || frame == nullptr || frame->inputImages.empty()) return false;
    size_t count = 0;
    return getMetaData(frame->inputImages[0].metadata, frame->vendorTagMap, "com.tavro.PlatformFaceROIInfoDIZ",
                       &count) != nullptr;
}

bool DIZVideoAIColorNode::tryProcess(AlgoPreviewProcessData* frame) {
    const int v = param<int>(frame, "video_aicolor_enable", 1);
    m_enableChanged = v != m_aicolorSign ? 1 : 0;
    m_aicolorSign = v;
    DIZ_LOGI(ALGO_VIDEOAICOLOR, "m_aicolorSign:%d", m_aicolorSign);
    return m_aicolorSign != 0;
}

int DIZVideoAIColorNode::doCancel(AlgoPreviewProcessData* frame) {
    (void)frame;
    DIZ_LOGD(ALGO_VIDEOAICOLOR, "aicolor docancel");
    return 0;
}

int DIZVideoAIColorNode::doLoadLibrary() {
    DIZTraceScope trace("VideoAIColo:doLoadLibrary");
    DIZ_LOGI(ALGO_VIDEOAICOLOR, "videoaicolorRegister E");
    doUnloadLibrary();
    if (!rtbOpenTable(m_funcTable, kVacLib, kVacFile, __LINE__)) return -1;
    if (m_funcTable->libHandle == nullptr) {
        const char* err = dlerror();
        DIZ_LOGE(ALGO_VIDEOAICOLOR, "dlopen %s failed!!! dlerror:%s", kVacLib, err != nullptr ? err : "");
        // The table goes with the failed load.
        doUnloadLibrary();
        return -1;
    }
    void** slots = reinterpret_cast<void**>(m_funcTable);
    for (size_t i = 0; i < 5; ++i) {
        slots[i + 1] = dizfs::dlsym(m_funcTable->libHandle, kVacEntries[i]);
        if (slots[i + 1] != nullptr) continue;
        const char* err = dlerror();
        DIZ_LOGE(ALGO_VIDEOAICOLOR, "videoaicolorLoadLib dlsym %s failed %s", kVacEntries[i], err != nullptr ? err : "");
        // The table goes too: one left without its library would never be released.
        doUnloadLibrary();
        return -1;
    }
    DIZ_LOGI(ALGO_VIDEOAICOLOR, "videoaicolorRegister X");
    return 0;
}

int DIZVideoAIColorNode::doUnloadLibrary() {
    DIZTraceScope trace("VideoAIColo:doUnloadLibrary");
    rtbCloseTable(m_funcTable, kVacFile, __LINE__);
    return 0;
}

int DIZVideoAIColorNode::doLibInit() {
    if (void* version = m_funcTable->getVersion(); version != nullptr) {
        const char* text = static_cast<const char* const*>(version)[4];
        DIZ_LOGI(ALGO_VIDEOAICOLOR, "video aicolor version:%s ", text != nullptr ? text : "");
    }
    const int rc = m_funcTable->init(&m_algoHandle, 0);
    if (m_algoHandle == nullptr) {
        DIZ_LOGE(ALGO_VIDEOAICOLOR, "algo init failed, m_algoHandle: %p", m_algoHandle);
        return -1;
    }
    return rc;
}

int DIZVideoAIColorNode::doInit(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_VIDEOAICOLOR, "input param is NULL");
        return -22;
    }
    m_effect.mode = nodeProperty("vendor.tavro.camera.videoaicolor.debug.effectmode", 37);
    m_effect.intensity = nodeProperty("vendor.tavro.camera.videoaicolor.debug.intensity", 100);
    const int rc = doLoadLibrary() != 0 ? -1 : doLibInit();
    if (rc == 0) m_state = 1;
    DIZ_LOGI(ALGO_VIDEOAICOLOR, "videoaicolor init rc = %d", rc);
    return rc;
}

int DIZVideoAIColorNode::doUninit(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_VIDEOAICOLOR, "E");
    DIZAlgoNode::doUninit(frame);
    int rc = 0;
    if (m_algoHandle != nullptr && m_funcTable != nullptr) {
        rc = m_funcTable->uninit(&m_algoHandle);
        m_algoHandle = nullptr;
    }
    doUnloadLibrary();
    m_state = 0;
    DIZ_LOGI(ALGO_VIDEOAICOLOR, "ret:%d X", rc);
    return rc;
}

int DIZVideoAIColorNode::getFaceInfo(AlgoPreviewProcessData* frame) {
    camera_metadata* meta = frame->inputImages.empty() ? nullptr : frame->inputImages[0].metadata;
    if (meta == nullptr) {
        m_facenumber = 0;
        DIZ_LOGI(ALGO_VIDEOAICOLOR, "getMetadataFaceInfo faceInfoNum null");
        return -1;
    }
    std::memset(&m_faces, 0, sizeof(m_faces));
    size_t count = 0;
    if (const void* d = getMetaData(meta, frame->vendorTagMap, "com.tavro.PlatformFaceROIInfoDIZ", &count);
        d != nullptr && count >= sizeof(m_faces)) {
        std::memcpy(&m_faces, d, sizeof(m_faces));
        DIZ_LOGD(ALGO_VIDEOAICOLOR, "face_num:%d", int(m_faces.faceNum));
    } else {
        DIZ_LOGE(ALGO_VIDEOAICOLOR, "com.tavro.PlatformFaceROIInfoDIZ is null");
    }
    m_facenumber = m_faces.faceNum < 10 ? m_faces.faceNum : 10;
    DizBufferDesc desc;
    uint32_t w = 0, h = 0;
    if (camDizBufferDesc(frame->inputImages[0].imageBuffer, &desc) == 0) {
        w = desc.width;
        h = desc.height;
    }
    DIZ_LOGI(ALGO_VIDEOAICOLOR, "bufferPlanes.width[%d] height:%d ", int(w), int(h));
    // No face space to scale from: no faces this frame.
    if (m_faces.fdDimensionW == 0 || m_faces.fdDimensionH == 0) m_facenumber = 0;
    if (m_facenumber == 0) return 0;
    const float sx = float(w) / float(m_faces.fdDimensionW), sy = float(h) / float(m_faces.fdDimensionH);
    for (uint32_t j = 0; j < m_facenumber; ++j) {
        const auto& f = m_faces.faces[j];
        m_faceOris[j] = APSAIColorNode::getAIColorOri(m_faces.roll[j]);
        int32_t* r = m_faceRects[j];
        r[0] = rtbToInt(sx * float(f.left));
        r[1] = rtbToInt(sy * float(f.top));
        r[2] = rtbToInt(sx * float(uint64_t(f.left) + f.width));
        r[3] = rtbToInt(sy * float(uint64_t(f.top) + f.height));
        DIZ_LOGI(ALGO_VIDEOAICOLOR, "face[%d] faceAngles:%d left:%d top:%d right:%d bottom:%d", int(j), m_faceOris[j],
                 r[0], r[1], r[2], r[3]);
    }
    return 0;
}

void DIZVideoAIColorNode::getInputMetaData(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_VIDEOAICOLOR, "E");
    m_param = {-1, -1, 2, 0, nullptr, nullptr, 0, 0};
    if (getFaceInfo(frame) == 0) {
        DIZ_LOGI(ALGO_VIDEOAICOLOR, "m_facenumber:%d", int(m_facenumber));
        if (m_facenumber > 0) {
            m_param.faceCount = int32_t(m_facenumber);
            m_param.faceOri = m_faceOris[0];
            m_param.faceRects = &m_faceRects[0][0];
            m_param.faceOris = m_faceOris;
            m_param.focusX = int32_t((int64_t(m_faceRects[0][0]) + m_faceRects[0][2]) / 2);
            m_param.focusY = int32_t((int64_t(m_faceRects[0][1]) + m_faceRects[0][3]) / 2);
        }
    }
    DIZ_LOGI(ALGO_VIDEOAICOLOR, "X");
}

int DIZVideoAIColorNode::debugdrawface(DizBufferPlanes& planes) {
    auto* y = static_cast<uint8_t*>(planes.planes[0].data);
    const int64_t stride = planes.planes[0].rowStride, w = planes.width, h = planes.height;
    auto put = [&](int64_t px, int64_t py) {
        if (y != nullptr && px >= 0 && py >= 0 && px < w && py < h) y[py * stride + px] = 0;
    };
    for (uint32_t j = 0; j < m_facenumber; ++j) {
        const int32_t* r = m_faceRects[j];
        for (int64_t x = r[0]; x <= r[2]; ++x) {
            put(x, r[1]);
            put(x, r[3]);
        }
        for (int64_t v = r[1]; v <= r[3]; ++v) {
            put(r[0], v);
            put(r[2], v);
        }
    }
    return 0;
}

int DIZVideoAIColorNode::doVideoAIColorProcess(AlgoPreviewProcessData* frame) {
    DIZTraceScope trace("doVideoAIColorProcess");
    if (frame == nullptr || frame->inputImages.empty() || frame->outputImages.empty()) {
        DIZ_LOGE(ALGO_VIDEOAICOLOR, "input param is NULL");
        return -1;
    }
    getInputMetaData(frame);
    DizBufferPlanes in, out;
    void* inBuffer = frame->inputImages[0].imageBuffer;
    void* outBuffer = frame->outputImages[0].imageBuffer;
    const bool inLocked = camDizBufferLockPlanes(inBuffer, &in, 51, -1) == 0;
    const bool outLocked = camDizBufferLockPlanes(outBuffer, &out, 51, -1) == 0;
    int rc = -1;
    if (inLocked && outLocked) {
        const bool outOk = APSAIColorNode::prepareAlgoImage(out, &m_output);
        const bool inOk = APSAIColorNode::prepareAlgoImage(in, &m_input);
        if (outOk && inOk) {
            rc = m_funcTable->process(m_algoHandle, &m_input, &m_param, &m_effect, &m_output);
        } else {
            // A buffer the library cannot take: the input stands for the output.
            rtbCopyNv(static_cast<uint8_t*>(out.planes[0].data), int32_t(out.planes[0].rowStride),
                      int32_t(out.planes[0].scanline), static_cast<const uint8_t*>(in.planes[0].data),
                      int32_t(in.planes[0].rowStride), int32_t(in.planes[0].scanline));
        }
        if (m_debugDraw != 0) debugdrawface(out);
    }
    if (inLocked) camDizBufferUnlock(inBuffer, nullptr);
    if (outLocked) camDizBufferUnlock(outBuffer, nullptr);
    return rc;
}

int DIZVideoAIColorNode::doProcess(AlgoPreviewProcessData* frame) {
    DIZTraceScope trace("DIZ VideoAIColor doProcess");
    if (frame == nullptr || m_state != 1) {
        DIZ_LOGE(ALGO_VIDEOAICOLOR, "input param is NULL");
        return -1;
    }
    const int start = rtbClockMs();
    const int rc = doVideoAIColorProcess(frame);
    DIZ_LOGI(ALGO_VIDEOAICOLOR, "process time:%dms,frame number:%d ret=%d", rtbClockMs() - start, frame->frameNumber, rc);
    return rc;
}

}  // namespace android
