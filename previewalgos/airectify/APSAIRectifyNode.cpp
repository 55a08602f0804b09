// The AI horizon rectify node: registration on the init thread, the per-frame gravity feed and
// crop, and the release.
#include "APSAIRectifyNode.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZCmdThread.h"
#include "DIZDataUtils.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeCreate.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZRectUtils.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace {

// Feeds gravity readings and preview images to the horizon correction library and publishes the
// crop corners it returns. doInit starts a thread that loads the library and creates its engine
// through rectifyRegister, while doProcess waits for that thread's signal before rectifyProcess
// analyses a frame and delivers it. m_registered tells whether the function table is ready for
// use, and m_initMutex guards the signalling fields. doUninit joins the thread before it releases
// the engine, the library and the frame copy, after which doInit can start afresh.
constexpr const char* kRectFile = "APSAIRectifyNode.cpp";
constexpr const char* kRectLibrary = "/odm/lib64/libhorizonlinecorrection.arcsoft.so";

// Leaves *out untouched and answers false when the key has no value, so the caller's default
// stands. Otherwise the first four bytes are copied, which needs no particular alignment of the
// source.
bool rectifyJsonInt(const char* key, int32_t* out) {
    const void* v = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata(key, &v, &count, "") != 0 || v == nullptr || count == 0) return false;
    std::memcpy(out, v, sizeof(int32_t));
    return true;
}

}  // namespace

APSAIRectifyNode* APSAIRectifyNode::create(DIZNodeCreateInfo* info) {
    APSAIRectifyNode* node = createTrackedNode<APSAIRectifyNode>(info, kRectFile, __LINE__);
    if (node != nullptr) DIZ_LOGI(ALGO_AI_RECTIFY, "create ai rectify create node successed ");
    return node;
}

APSAIRectifyNode::~APSAIRectifyNode() {
    // The thread works on members of this object, so it must end before they are released;
    // destroying a joinable std::thread would also end the process. After doUninit the thread is
    // no longer joinable and the pointers are null, so nothing is released twice.
    if (m_initThread.joinable()) m_initThread.join();
    rectifyUnregister(nullptr);
    if (m_frameCopy != nullptr) {
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(m_frameCopy, kRectFile, __LINE__));
        delete m_frameCopy;
    }
}

// All three conditions must hold, so the node stays off until registration has succeeded. The base
// class is asked even when the parameter is off.
bool APSAIRectifyNode::getEnable(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) return false;
    const bool enable = param<bool>(frame, "ai_rectify_enable", false);
    const bool base = DIZAlgoNode::getEnable(frame);
    return enable && base && m_registered.load();
}

int APSAIRectifyNode::doInit(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "input param is NULL");
        return -22;
    }
    DIZTraceScope trace("DIZ Rectify doInit");
    DIZAlgoNode::doInit(frame);
    int32_t priority = 0;
    if (rectifyJsonInt("com.tavro.diz.ai.rectify.priority", &priority)) {
        DIZCmdThread::setPriority(priority);
        DIZ_LOGI(ALGO_AI_RECTIFY, "ai rectify thread priority: %d", priority);
    }
    // A thread that has finished but was not joined is still joinable, so repeated calls do not
    // start a second one. After a failed registration, a new attempt therefore needs doUninit
    // first.
    if (!m_registered.load() && !m_initThread.joinable()) {
        if (m_frameCopy == nullptr) {
            // The thread can outlive this call, so it gets its own copy of the frame. If the
            // allocation fails, rectifyRegister is given null and reports failure.
            m_frameCopy = new (std::nothrow) AlgoPreviewProcessData(frame);
            if (m_frameCopy != nullptr)
                DIZMemTrace::nativeMemAdd(
                    DIZMemTrace::mapInsert(m_frameCopy, sizeof(AlgoPreviewProcessData), kRectFile, __LINE__));
        }
        // Started last, because the thread reads m_frameCopy straight away.
        m_initThread = std::thread([this] { initThread(); });
    }
    return 0;
}

// Signals on success and failure alike, since doProcess would otherwise wait forever. Registration
// runs outside the lock, so the mutex is held just for the result.
void APSAIRectifyNode::initThread() {
    AutoMemCalculator memory("aiRectifyNode");
    const int rc = rectifyRegister(m_frameCopy);
    std::lock_guard<std::mutex> lock(m_initMutex);
    m_registerResult = rc;
    m_initSignalled = true;
    ++m_initDoneCount;
    m_initCond.notify_all();
}

// Builds the function table, loads the library and creates the engine, in that order, since each
// step needs the one before. A failure leaves the table in place for rectifyUnregister to release.
int APSAIRectifyNode::rectifyRegister(AlgoPreviewProcessData* frame) {
    DIZTraceScope trace("rectifyRegister");
    DIZ_LOGI(ALGO_BLOCK, "rectifyRegister E");
    int32_t priority = 0;
    if (rectifyJsonInt("com.tavro.diz.params.ai.rectify.registerPriority", &priority)) {
        DIZCmdThread::setPriority(priority);
        DIZ_LOGI(ALGO_AI_RECTIFY, "ai rectify register thread priority: %d", priority);
    }
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "ai ectifyRegister NULL param!");
        return -1;
    }
    // A table left from an earlier attempt blocks a new one until rectifyUnregister has cleared
    // it.
    if (m_pAIRectifyOps != nullptr) return -1;
    // The zeroed memory matters: rectifyUnregister tests library, engine and uninit for null to
    // see how far registration got.
    m_pAIRectifyOps = static_cast<AIRectifyOps*>(DIZMemTrace::Native::calloc(1, sizeof(AIRectifyOps), kRectFile, __LINE__));
    if (m_pAIRectifyOps == nullptr) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "m_pAIRectifyOps is null!");
        return -1;
    }
    if (doLoadLib() != 0) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "ai rectifyRegister Load lib failed!");
        return -1;
    }
    if (rectifyInitArc(frame, m_pAIRectifyOps) != 0) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "ai rectifyRegister rectifyInitArc failed!");
        return -1;
    }
    // Set last, because other methods take it to mean that the entry points and the engine are
    // ready.
    m_registered.store(true);
    DIZ_LOGI(ALGO_BLOCK, "rectifyRegister X");
    return 0;
}

int APSAIRectifyNode::doLoadLib() {
    DIZ_LOGI(ALGO_AI_RECTIFY, "load ai rectify lib E");
    AIRectifyOps* ops = m_pAIRectifyOps;
    if (ops == nullptr) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "ai rectify doLoadLib error");
        return -1;
    }
    // RTLD_NODELETE keeps the library's code mapped even after dlclose.
    ops->library = dizfs::dlopen(kRectLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (ops->library == nullptr) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "dlopen %s failed!!! dlerror:%s", kRectLibrary, dlerror());
        return -1;
    }
    const char* const names[] = {"ARC_HLC_Init",          "ARC_HLC_Uninit",      "ARC_HLC_Process",
                                 "ARC_HLC_SetSensorData", "ARC_HLC_SetCallback", "ARC_HLC_GetVersion"};
    // The names must stand in the order of the table's fields from init onward, because the slots
    // are copied over them as one block. The assertion checks the total size, not the order.
    void* slots[6] = {};
    static_assert(sizeof(slots) == sizeof(AIRectifyOps) - offsetof(AIRectifyOps, init), "the entry points end the table");
    for (int i = 0; i < 6; ++i) {
        slots[i] = dizfs::dlsym(ops->library, names[i]);
        if (slots[i] == nullptr) {
            DIZ_LOGE(ALGO_AI_RECTIFY, "loadlibrary: find %s error", names[i]);
            dizfs::dlclose(ops->library);
            // Cleared so that rectifyUnregister does not close the same handle again.
            ops->library = nullptr;
            return -1;
        }
    }
    // Copied only after all six names were found, so a failed load leaves the entry points null.
    std::memcpy(&ops->init, slots, sizeof(slots));
    const void* version = ops->getVersion();
    const char* text = nullptr;
    // The text pointer is read from behind four pointer-sized fields, which is byte 32 with 8-byte
    // pointers. A missing version is logged but does not fail the load.
    if (version != nullptr) std::memcpy(&text, static_cast<const uint8_t*>(version) + 4 * sizeof(void*), sizeof(text));
    if (version == nullptr) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "aiRectify library version is null");
    } else {
        DIZ_LOGI(ALGO_AI_RECTIFY, "aiRectify library version: %s", text != nullptr ? text : "");
    }
    DIZ_LOGI(ALGO_AI_RECTIFY, "load ai rectify lib X");
    return 0;
}

int APSAIRectifyNode::rectifyInitArc(AlgoPreviewProcessData* frame, AIRectifyOps* ops) {
    DIZTraceScope trace("DIZ AI Rectify doInit");
    DIZ_LOGI(ALGO_BLOCK, "rectifyInitArc E");
    if (frame == nullptr || ops == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "NULL Pointer m_pAIRectifyOps or pParams");
        return -1;
    }
    // The engine handle is written through its address into the table, where later calls pick it
    // up. Any nonzero answer counts as failure.
    const long rc = ops->init(&ops->engine, 1);
    if (rc != 0) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "ARC_HLC_Init error, ret: %ld", rc);
        return -1;
    }
    DIZ_LOGI(ALGO_BLOCK, "rectifyInitArc X");
    return 0;
}

// Waits for registration if needed and then processes the frame. A processing error does not reach
// the caller: apart from a null frame, the answer is 0.
int APSAIRectifyNode::doProcess(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "input param is NULL");
        return -22;
    }
    DIZ_LOGI(ALGO_AI_RECTIFY, "ai rectify doprocess");
    {
        std::unique_lock<std::mutex> lock(m_initMutex);
        // Only until this initialisation's thread has signalled: a failed registration must not
        // hold every later frame.
        if (!m_initSignalled && m_initThread.joinable()) {
            DIZ_LOGI(ALGO_AI_RECTIFY, "wait until ai rectifyRegister done");
            // The wait releases the mutex, which initThread needs in order to signal. The count is
            // tested again after each wake-up, so a spurious one does not let the frame through.
            m_initCond.wait(lock, [this] { return m_initDoneCount != 0; });
            --m_initDoneCount;
        }
    }
    rectifyProcess(frame);
    return 0;
}

int APSAIRectifyNode::rectifyProcess(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_AI_RECTIFY, "aiRectify rectifyProcess E");
    const int64_t t0 = getPresentTime();
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "input param is NULL");
        return -22;
    }
    // A table whose registration failed has no entry points.
    if (m_pAIRectifyOps == nullptr || !m_registered.load()) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "m_pAIRectifyOps is NULL");
        return -22;
    }
    // analyse reads inputImages[0] without checking, so an empty list has to stop here.
    if (frame->inputImages.empty()) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "input images is empty!");
        return -22;
    }
    DIZTraceScope trace("DIZ aiRectify doProcess");
    // The analysis reads the frame's buffer and writes its key list, so it ends before the frame
    // is handed back: later nodes may hold the frame as soon as it is.
    const int rc = analyse(frame);
    // The frame is delivered whether or not the analysis succeeded; after an error it merely lacks
    // the new rectangle.
    if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
    if (rc == 0)
        DIZ_LOGI(ALGO_BLOCK, "aiRectify doProcess X. arc preview rectify cost time:%lld",
                 static_cast<long long>(getPresentTime() - t0));
    return rc;
}

// Feeds the gravity reading, locks the first image, runs the library and appends the corners to
// the frame's params176. Each failure returns before that last step, so no partial result is
// published.
int APSAIRectifyNode::analyse(AlgoPreviewProcessData* frame) {
    const std::string gravity = frame->pParamsHolder != nullptr ? frame->pParamsHolder->getValue("ai_gravity_value") : "";
    DIZ_LOGI(ALGO_AI_RECTIFY, "gravityValueStr:%s", gravity.c_str());
    if (gravity.empty()) return -22;
    archlc::SensorData sensor{};
    // The parser drops the first and last characters and reads numbers between commas, so
    // "[0.1,9.8,0,1]" gives four values. Missing ones stay 0 from the initialisation above.
    parseGravityText(gravity, sensor.fData);
    DIZ_LOGI(ALGO_AI_RECTIFY, "sensor gradient angle data [%f], [%f], [%f], [%f]", sensor.fData[0], sensor.fData[1],
             sensor.fData[2], sensor.fData[3]);
    // Four values within 1e-6 of zero count as no reading. This also catches text from which no
    // number could be read.
    bool allZero = true;
    for (int i = 0; i < 4; ++i) allZero = allZero && DIZDataUtils::isEqual(float(sensor.fData[i]), 0.0f, 1e-6f);
    if (allZero) return -22;
    sensor.type = 9;
    // The reading carries the time stamp of the first image, the same one that is processed below.
    sensor.timestamp = frame->inputImages[0].timeStamp;
    sensor.count = 4;
    DIZ_LOGI(ALGO_AI_RECTIFY, "sensor timeStamp:%lld, sensordata fData[0]:%f, fData[1]:%f, fData[2]:%f, fData[3]:%f",
             static_cast<long long>(sensor.timestamp), sensor.fData[0], sensor.fData[1], sensor.fData[2], sensor.fData[3]);
    if (m_pAIRectifyOps->setSensorData(m_pAIRectifyOps->engine, &sensor) != 0) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "sensor data feed error!");
        return -22;
    }
    // Held until the method returns, because m_srcImg points into the locked planes while the
    // library works on them.
    NodeBufferLock lock(frame->inputImages[0].imageBuffer, 0x33);
    DIZ_LOGE(ALGO_AI_RECTIFY, "input images: %zu, role of the first: %d", frame->inputImages.size(),
             frame->inputImages[0].role);
    if (!lock.ok()) return -22;
    if (prepareAlgoImage(lock.planes(), m_srcImg) != 0) return -22;
    DIZ_LOGI(ALGO_AI_DE_HAZY,
             "m_srcImg.i32Width = %d, m_srcImg.i32Height = %d, m_srcImg.u32PixelArrayFormat = %d, m_srcImg.pi32Pitch[0] = "
             "%d, m_srcImg.pi32Pitch[1] = %d.",
             m_srcImg.i32Width, m_srcImg.i32Height, int(m_srcImg.u32PixelArrayFormat), m_srcImg.pi32Pitch[0],
             m_srcImg.pi32Pitch[1]);
    archlc::Meta meta{};
    meta.i32FrameID = frame->frameNumber;
    meta.i32CameraMode = 0;
    meta.i32DeviceOrientation = param<int>(frame, "orientation", 0);
    // The field of view depends on the physical camera: 71.8 for id 0, 95.9 for id 2 and 40.3 for
    // the rest.
    meta.fFov = frame->physicCameraId == 0 ? 71.8f : frame->physicCameraId == 2 ? 95.9f : 40.3f;
    // Both rectangles cover the whole image, with right and bottom equal to its width and height.
    meta.rectActive = archlc::Rect{0, 0, m_srcImg.i32Width, m_srcImg.i32Height};
    meta.rectSecond = meta.rectActive;
    DIZ_LOGI(ALGO_AI_RECTIFY,
             "meta i32DeviceOrientation:%d, fFov:%f, i32CameraMode:%d, i32FrameID:%d, rectActive left:%d, top:%d, "
             "right:%d, bottom:%d",
             meta.i32DeviceOrientation, double(meta.fFov), meta.i32CameraMode, meta.i32FrameID, meta.rectActive.left,
             meta.rectActive.top, meta.rectActive.right, meta.rectActive.bottom);
    archlc::Result crop{};
    const int64_t t1 = getPresentTime();
    // Of the outputs, only crop is used here; it is read after the return code has been checked.
    const long rc = m_pAIRectifyOps->process(m_pAIRectifyOps->engine, &m_srcImg, &meta, &m_dstImg, &crop);
    DIZ_LOGI(ALGO_AI_RECTIFY, "after process, arc preview rectify cost time:%lld", static_cast<long long>(getPresentTime() - t1));
    if (rc != 0) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "ARC_HLC_Process error, rc:%ld", rc);
        return -22;
    }
    // Four (x, y) points of float32.
    struct {
        float x, y;
    } p[4];
    static_assert(sizeof(p) == sizeof(crop.bytes), "four points");
    // The result arrives as raw bytes, so the points are copied out instead of being read through
    // a cast pointer. The assertion above ties the two sizes together.
    std::memcpy(p, crop.bytes, sizeof(p));
    DIZ_LOGI(ALGO_AI_RECTIFY,
             "ARC_HLC_Process success, CropInfo point[0]:{%f,%f}, point[1]:{%f,%f}, point[2]:{%f,%f}, point[3]:{%f,%f}",
             double(p[0].x), double(p[0].y), double(p[1].x), double(p[1].y), double(p[2].x), double(p[2].y),
             double(p[3].x), double(p[3].y));
    std::vector<std::string> texts;
    const float height = float(m_srcImg.i32Height);
    // Each corner is turned a quarter clockwise, from (x, y) to (height - y, x). With height 3000,
    // the point (100, 200) becomes "2800.000000" and "100.000000". The list holds eight texts, two
    // per corner in the library's order.
    for (int i = 0; i < 4; ++i) {
        texts.push_back(std::to_string(height - p[i].y));
        texts.push_back(std::to_string(p[i].x));
    }
    appendToVector(frame->params176, "ai_rectify_rect", convertVector2String(texts));
    return 0;
}

// Describes the locked buffer to the library without copying pixels, so the image is usable only
// while the buffer stays locked. At most four planes are taken over.
int APSAIRectifyNode::prepareAlgoImage(DizBufferPlanes& planes, archlc::Offscreen& image) {
    DIZ_LOGI(ALGO_AI_RECTIFY, "aiRectify prepareAlgoImage E");
    image.i32Width = int32_t(planes.width);
    image.i32Height = int32_t(planes.height);
    for (uint32_t i = 0; i < planes.planeCount && i < 4; ++i) {
        image.ppu8Plane[i] = static_cast<uint8_t*>(planes.planes[i].data);
        image.pi32Pitch[i] = int32_t(planes.planes[i].rowStride);
    }
    // Maps the buffer format to the library's own code; two of the formats share one. An unknown
    // format answers 1, which makes analyse give up, although the size and planes have been filled
    // in by then.
    switch (planes.format) {
        case 17: image.u32PixelArrayFormat = 0x802; break;
        case 35: image.u32PixelArrayFormat = 0x801; break;
        case 54:
        case 0x7FA30C0A: image.u32PixelArrayFormat = 0xF01; break;
        default:
            DIZ_LOGE(ALGO_AI_RECTIFY, "buffer format (0x%x) is not supported!", planes.format);
            return 1;
    }
    DIZ_LOGI(ALGO_AI_RECTIFY, "aiRectify prepareAlgoImage X");
    return 0;
}

int APSAIRectifyNode::doUninit(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "input param is NULL");
        return -22;
    }
    DIZ_LOGI(ALGO_BLOCK, "aiRectify doUninit E");
    DIZTraceScope trace("DIZ aiRectify doUninit");
    DIZAlgoNode::doUninit(frame);
    // The thread may still be filling the function table, so it has to end before the table is
    // released.
    if (m_initThread.joinable()) m_initThread.join();
    rectifyUnregister(frame);
    if (m_frameCopy != nullptr) {
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(m_frameCopy, kRectFile, __LINE__));
        delete m_frameCopy;
        m_frameCopy = nullptr;
    }
    {
        // Puts the signalling back to its initial state, so that after the next doInit doProcess
        // waits for the new thread instead of trusting the old signal.
        std::lock_guard<std::mutex> lock(m_initMutex);
        m_registerResult = -1;
        m_initDoneCount = 0;
        m_initSignalled = false;
    }
    // Cleared after rectifyUnregister, which reads the flag to decide whether the engine has to be
    // shut down.
    m_registered.store(false);
    DIZ_LOGI(ALGO_BLOCK, "aiRectify doUninit X");
    return 0;
}

int APSAIRectifyNode::rectifyUnregister(AlgoPreviewProcessData* frame) {
    // A null frame releases too and answers 0: the destructor has no frame to pass.
    (void)frame;
    DIZ_LOGI(ALGO_AI_RECTIFY, "rectifyUnregister E");
    if (m_pAIRectifyOps != nullptr) {
        AIRectifyOps* ops = m_pAIRectifyOps;
        // The engine is shut down only after a complete registration, and before the library is
        // closed, since uninit is the library's own code. An error is logged and the release goes
        // on.
        if (m_registered.load() && ops->engine != nullptr && ops->uninit != nullptr) {
            const long rc = ops->uninit(&ops->engine);
            if (rc != 0) DIZ_LOGE(ALGO_AI_RECTIFY, "ARC_HLC_Uninit error, rc: %ld", rc);
        }
        if (ops->library != nullptr) dizfs::dlclose(ops->library);
        DIZMemTrace::Native::free(ops, kRectFile, __LINE__);
        // A null table lets rectifyRegister run again and makes a second release do nothing here.
        m_pAIRectifyOps = nullptr;
    }
    // The plane pointers refer to frame buffers that this node does not own, so they are forgotten
    // rather than freed.
    std::memset(m_srcImg.ppu8Plane, 0, sizeof(m_srcImg.ppu8Plane));
    std::memset(m_dstImg.ppu8Plane, 0, sizeof(m_dstImg.ppu8Plane));
    DIZ_LOGI(ALGO_AI_RECTIFY, "RectifyUnregister X");
    return 0;
}

// There is no work to cancel here; just the argument is checked, and a null frame answers -1
// rather than the -22 used by doProcess.
int APSAIRectifyNode::doCancel(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "input param is NULL");
        return -1;
    }
    return 0;
}

}  // namespace android
