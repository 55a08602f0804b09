// The frame-rate conversion node: the library and its engine, the camera-status and motion
// checks on the motion-check thread, the conversion thread's start, cancel and uninit.
#include "APSFRCNode.h"

#include <cutils/properties.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>

#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeCreate.h"
#include "DIZNodeUtils.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "DIZTunelo.h"
#include "FrcNodeParams.h"

namespace android {

namespace {

// Loads the interpolation library, brings its engine up when a first buffer shows the picture's
// geometry, and runs the thread that watches for motion. The frame step hands that thread one
// record at a time through m_detectFrame; m_nodeLock and the record's "intelligent_detected" flag
// keep the record from being returned while it is examined. Finding motion sets m_isMovingObj,
// which ends the thread and makes the frame step fill its queues towards a conversion. doCancel
// starts that conversion on a second thread. Both threads call into the library, so both must be
// joined before the engine is ended and the library closed.
constexpr const char* kFrcFile = "APSFRCNode.cpp";
constexpr const char* kFrcLibrary = "/odm/lib64/libarcsoft_frc.so";
constexpr const char* kFrcParamsKey = "com.tavro.diz.params.frc";
constexpr uint32_t kFrcFrameNum = 4;
constexpr uint32_t kFourccYv12 = 0x32315659;
// Shared by every node in the process; atomic because a setter may run while a motion thread reads
// it. motionWait loads it afresh, so a new value counts from the next wait.
std::atomic<int> gMotionIntervalMs{30};

template <typename T>
void frcTrack(T* object, int line) {
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(object, sizeof(T), kFrcFile, line));
}

// Takes the pointer by reference so the caller's copy becomes null and a second call does nothing.
// The trace entry goes before the delete, since the allocator may reuse the address as soon as it
// is free.
template <typename T>
void frcUntrackDelete(T*& object, int line) {
    if (object == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(object, kFrcFile, line));
    delete object;
    object = nullptr;
}

}  // namespace

// ---- Frame parameters ----

int frcParamInt(AlgoPreviewProcessData* frame, const char* key, int fallback) {
    // A missing frame or parameter holder gives the fallback too, so callers need no null check:
    // the conversion passes a null first record and gets 240 as its rate.
    if (frame == nullptr || frame->pParamsHolder == nullptr) return fallback;
    return frame->pParamsHolder->get<int>(key, fallback);
}

void frcParamSet(AlgoPreviewProcessData* frame, const char* key, const char* value) {
    // Flags are written as text and read back as numbers through frcParamInt; without a holder the
    // call does nothing.
    if (frame != nullptr && frame->pParamsHolder != nullptr) frame->pParamsHolder->setValue(key, value);
}

void* frcFirstBuffer(const std::vector<image_info_t>& images) {
    return images.empty() ? nullptr : images[0].imageBuffer;
}

// Any format but YV12 counts as the NV kind, so 17 and 35, which doFRCAllocateFrame accepts
// quietly, both give kFrcFormatNv.
uint32_t frcFormatOf(uint32_t bufferFormat) { return bufferFormat == kFourccYv12 ? kFrcFormatYv12 : kFrcFormatNv; }

// A negative interval becomes 0: -5 makes motionWait test its condition and return without
// sleeping.
void APSFRCNode::setMotionCheckIntervalMs(int ms) { gMotionIntervalMs = ms < 0 ? 0 : ms; }

// ---- Life ----

APSFRCNode* APSFRCNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<APSFRCNode>(
        info, kFrcFile, __LINE__, [](APSFRCNode* node, DIZNodeCreateInfo* record) { return node->initialize(record); });
}

APSFRCNode::APSFRCNode() {
    m_tunelo = new DIZTunelo("APSFRCNode");
    frcTrack(m_tunelo, __LINE__);
}

// Beyond the hint client: threads still running end, and an engine or library that no uninit
// released goes, before the node (a running thread would outlive it).
APSFRCNode::~APSFRCNode() {
    // Clearing m_running first makes the conversion loops stop at their next test, so the join is
    // short. The conversion thread itself calls requestDetectThreadExit, so it has to be gone
    // before this thread does the same; otherwise two threads could join m_motionThread at once.
    m_running = false;
    if (m_frcThread.joinable()) m_frcThread.join();
    requestDetectThreadExit();
    // After doUninit both conditions are false and nothing is released twice.
    if (m_library != nullptr || m_engineInit) doFRCDeInit();
    frcUntrackDelete(m_tunelo, __LINE__);
}

int APSFRCNode::initialize(DIZNodeCreateInfo* info) {
    // A null record counts as preview. m_video decides in doProcess whether frames reach the
    // queues at all.
    if (info != nullptr && info->streamKind == 2) {
        m_video = true;
        DIZ_LOGI(ALGO_FRC, "APSFRCNode initialize video ");
    } else {
        m_video = false;
        DIZ_LOGI(ALGO_FRC, "APSFRCNode initialize preivew");
    }
    return DIZAlgoNode::init(info);
}

bool APSFRCNode::mayHoldInput() { return !m_running.load(); }

int APSFRCNode::doInit(AlgoPreviewProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_FRC, "input param is NULL");
        return -22;
    }
    AutoMemCalculator memory("frcNode");
    // A failed load does not cut the method short: the queue length and action level are still
    // set, and the load result is returned at the end. The engine is not started here because no
    // buffer has shown its size and format yet.
    const int rc = doFRCInit();
    setProcessQueueMaxLength(8);
    const void* value = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata(kFrcParamsKey, &value, &count, "") == 0 && value != nullptr && count > 0) {
        // Copied as bytes, so the metadata pointer needs no particular alignment. A nonzero level
        // makes doFRCVideoStop ask for hint action 4, zero for action 0.
        std::memcpy(&m_actionLevel, value, sizeof(m_actionLevel));
        DIZ_LOGI(ALGO_FRC, "count: %lu, actionLevel = %d", static_cast<unsigned long>(count), m_actionLevel);
    } else {
        DIZ_LOGE(ALGO_FRC, "get %s failed", kFrcParamsKey);
        m_actionLevel = 0;
    }
    DIZ_LOGD(ALGO_FRC, "init result is %d", rc);
    return rc;
}

// ---- Library ----

int APSFRCNode::doFRCInit() {
    DIZTraceScope trace("DIZ FRC doInit");
    DIZ_LOGI(ALGO_FRC, "E");
    // A second init keeps the library already loaded; after doUninit the pointer is null and it is
    // loaded again.
    if (m_library == nullptr) {
        const int rc = doLoadLibrary();
        if (rc != 0) {
            DIZ_LOGE(ALGO_FRC, "LoadLibrary failed, rc = %d", rc);
            return rc;
        }
    }
    DIZ_LOGI(ALGO_FRC, "Loadlibrary succeed");
    return 0;
}

int APSFRCNode::doLoadLibrary() {
    DIZTraceScope trace("doLoadLibrary");
    // The braces null every entry. The table stays local until all symbols are bound, because the
    // other methods test m_library alone and then call its entries unchecked.
    auto* table = new FrcLibrary{};
    frcTrack(table, __LINE__);
    table->handle = dizfs::dlopen(kFrcLibrary, RTLD_LAZY);
    if (table->handle == nullptr) {
        // dlerror may return null, which must not reach a %s.
        const char* error = dlerror();
        DIZ_LOGE(ALGO_FRC, "dlopen %s failed! dlerror:%s", kFrcLibrary, error != nullptr ? error : "");
        frcUntrackDelete(table, __LINE__);
        return -22;
    }
    // The generic parameter lets one lambda serve entries of different function types; the
    // reference has to be stripped from decltype before the cast. A false result stops the &&
    // chains below, so the log names the first missing symbol.
    const auto bind = [&](const char* name, auto& entry) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dizfs::dlsym(table->handle, name));
        if (entry != nullptr) return true;
        DIZ_LOGE(ALGO_FRC, "loadlibrary: find %s error", name);
        return false;
    };
    // The version entry is bound ahead of the rest so that a library lacking a later symbol still
    // gets its version into the log.
    bool ok = bind("AFRC_Init", table->init) && bind("AFRC_GetVersion", table->getVersion);
    if (ok) {
        m_version = table->getVersion();
        DIZ_LOGI(ALGO_FRC, "FRC version:%s BuildDate:%s", m_version.version != nullptr ? m_version.version : "",
                 m_version.buildDate != nullptr ? m_version.buildDate : "");
        ok = bind("AFRC_FeedSensorData", table->feedSensorData) &&
             bind("AFRC_GetSensorStatus", table->getSensorStatus) &&
             bind("AFRC_DetectMovingObject", table->detectMovingObject) &&
             bind("AFRC_Deflicker", table->deflicker) && bind("AFRC_Interpolation", table->interpolation) &&
             bind("AFRC_UnInit", table->unInit) && bind("AFRC_Reset", table->reset) &&
             bind("AFRC_SetThresholdForSensor", table->setThresholdForSensor);
    }
    if (!ok) {
        // The handle lives inside the table, so the library is closed before the table is deleted.
        dizfs::dlclose(table->handle);
        frcUntrackDelete(table, __LINE__);
        return -22;
    }
    m_library = table;
    DIZ_LOGI(ALGO_FRC, "X");
    return 0;
}

void APSFRCNode::doUnloadLibrary() {
    DIZTraceScope trace("doUnloadLibrary");
    DIZ_LOGI(ALGO_FRC, "dounloadlibrary E");
    if (m_library != nullptr && m_library->handle != nullptr) {
        // The engine has to be ended before this point, because its unInit entry is code inside
        // the library being closed. A repeated call finds m_library null and does nothing.
        dizfs::dlclose(m_library->handle);
        m_library->handle = nullptr;
        frcUntrackDelete(m_library, __LINE__);
    }
    DIZ_LOGI(ALGO_FRC, "dounloadlibrary X");
}

void APSFRCNode::endEngine() {
    // The exchange lets just one caller see true, so each successful init is matched by at most
    // one unInit even when the motion thread and another thread come here together.
    if (m_engineInit.exchange(false) && m_library != nullptr) m_library->unInit(m_algoHandle);
}

void APSFRCNode::doFRCDeInit() {
    DIZTraceScope trace("FRC DeInit");
    DIZ_LOGI(ALGO_FRC, "DIZ FRC DeInit E");
    endEngine();
    doUnloadLibrary();
    DIZ_LOGI(ALGO_FRC, "DIZ FRC DeInit X");
}

void APSFRCNode::initEngine(AlgoPreviewProcessData* frame, bool fromMotionCheck) {
    if (m_library == nullptr || frame == nullptr) return;
    // The motion check examines the input image and the conversion starts from the extra image, so
    // each describes its own buffer to the engine. The two may differ in size, which is why the
    // engine is ended between the two uses.
    void* buffer = fromMotionCheck ? frcFirstBuffer(frame->inputImages) : frcFirstBuffer(frame->extraImages);
    DizBufferDesc desc;
    if (buffer == nullptr || camDizBufferDesc(buffer, &desc) != 0) {
        DIZ_LOGE(ALGO_FRC, "frame %d has no buffer to describe: engine not initialised", frame->frameNumber);
        return;
    }
    m_initRecord.pixelFormat = frcFormatOf(desc.format);
    m_initRecord.width = desc.width;
    m_initRecord.height = desc.height;
    m_initRecord.fpsRange = static_cast<uint32_t>(frcParamInt(frame, "intelligent_fps_range", 240));
    m_initRecord.frameNum = kFrcFrameNum;
    const int res = m_library->init(&m_initRecord, &m_algoHandle);
    if (res == 0) {
        // Set on success alone; after a failure the next motion pass tries again with its own
        // frame.
        m_engineInit = true;
        DIZ_LOGD(ALGO_FRC, "algo init succeed, m_algoHandle: %p, res = %d", m_algoHandle, res);
    } else if (fromMotionCheck) {
        DIZ_LOGE(ALGO_FRC, "algo init failed, m_algoHandle: %p, res = %d m_afrcFrameNum is %d", m_algoHandle, res,
                 kFrcFrameNum);
    } else {
        DIZ_LOGE(ALGO_FRC, "algo init failed, m_algoHandle: %p, res = %d", m_algoHandle, res);
    }
}

// ---- Motion check ----

int APSFRCNode::checkCameraStatus(int32_t* status, AlgoPreviewProcessData* frame) {
    if (frame == nullptr || status == nullptr) {
        DIZ_LOGE(ALGO_FRC, "checkCameraStatus input error");
        return 0;
    }
    // The first watched frame brings the engine up, and later passes reuse it until endEngine.
    if (!m_engineInit) initEngine(frame, true);
    // Without the library (its load failed) there is nothing to ask: the pass ends undetected.
    if (m_library == nullptr) return -1;
    // Without a holder the readings of the previous pass stay in place.
    if (frame->pParamsHolder != nullptr) frame->pParamsHolder->getArray<float>("accelerometer_data", m_accelerometer, 3);
    char value[PROPERTY_VALUE_MAX] = {};
    // Read on each pass, so a changed property counts from the next one. An unset property has
    // length 0 and gives 0.8; text that is no number gives 0 through atof.
    const float delay = property_get("persist.camera.frc.sensorDelay", value, "") > 0
                            ? static_cast<float>(std::atof(value))
                            : 0.8f;
    DIZ_LOGI(ALGO_FRC, "sensor data [%f], [%f], [%f]", m_accelerometer[0], m_accelerometer[1], m_accelerometer[2]);
    m_library->setThresholdForSensor(m_algoHandle, 1, delay);
    int rc = m_library->feedSensorData(m_algoHandle, 1, m_accelerometer, nullptr);
    if (rc != 0) {
        DIZ_LOGE(ALGO_FRC, "sensor data feed error");
        return rc;
    }
    rc = m_library->getSensorStatus(m_algoHandle, status);
    if (rc != 0) {
        DIZ_LOGE(ALGO_FRC, "sensor status get error");
        return rc;
    }
    DIZ_LOGI(ALGO_FRC, "sensor status get succeed cameraStatus %d", *status);
    return 0;
}

void APSFRCNode::fillDetectParams(AlgoPreviewProcessData* frame, int sensitivity) {
    int32_t crop[4] = {};
    // The array runs left, top, right, bottom, while the log line prints right before top. Without
    // a holder all four stay 0.
    if (frame->pParamsHolder != nullptr) frame->pParamsHolder->getArray<int>("intelligent_crop_region", crop, 4);
    m_detectParams.sensitivity = static_cast<float>(sensitivity);
    m_detectParams.left = crop[0];
    m_detectParams.top = crop[1];
    m_detectParams.right = crop[2];
    m_detectParams.bottom = crop[3];
    DIZ_LOGI(ALGO_FRC, "crop left is %d, right is %d, top is %d, bottom is %d", crop[0], crop[2], crop[1], crop[3]);
}

void APSFRCNode::createFrcFrame(const DizBufferPlanes& planes, FrcOffscreen* image, int index) {
    if (image == nullptr) {
        DIZ_LOGE(ALGO_FRC, "inputFrame is NULL");
        return;
    }
    // Zeroing first leaves unused planes null with pitch 0; fillEncodeBuffer relies on that to
    // recognise a frame without planes.
    std::memset(image, 0, sizeof(*image));
    image->width = static_cast<int32_t>(planes.width);
    image->height = static_cast<int32_t>(planes.height);
    image->pixelFormat = frcFormatOf(planes.format);
    constexpr int kFrames = DizBufferPlanes::kExtraPlaneNum / DizBufferPlanes::kPlaneNum;
    if (index < 0 || index >= kFrames) return;  // no such frame: no planes
    // The cap of 4 matches the spacing of frames in extraPlanes. Frame 2, plane 1 is entry 2 * 4 +
    // 1 = 9; a fifth plane would run into the next frame's entries.
    const uint32_t count = planes.planeCount < 4 ? planes.planeCount : 4;
    for (uint32_t p = 0; p < count; ++p) {
        const DizBufferPlane& plane = index == 0 ? planes.planes[p] : planes.extraPlanes[index * 4 + int(p)];
        image->planes[p] = static_cast<uint8_t*>(plane.data);
        image->pitch[p] = static_cast<int32_t>(plane.rowStride);
    }
}

int APSFRCNode::detectMovingObject(AlgoPreviewProcessData* frame, int32_t* result) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_FRC, "detectMoving Frame is NULL!!");
        return -1;
    }
    fillDetectParams(frame, 6);
    // The image built below points into the locked buffer, so the lock must last until the library
    // call returns; it ends with this scope. The caller gets here after checkCameraStatus returned
    // 0, which guarantees that m_library is set.
    NodeBufferLock lock(frcFirstBuffer(frame->inputImages), 0x33);
    if (!lock.ok()) {
        DIZ_LOGE(ALGO_FRC, "lock mem error");
        return -1;
    }
    FrcOffscreen image;
    createFrcFrame(lock.planes(), &image, 0);
    const int rc = m_library->detectMovingObject(m_algoHandle, &image, &m_detectParams, result);
    if (*result == kFrcMovingObject) {
        DIZ_LOGI(ALGO_FRC, "detect moving succeed");
    } else {
        DIZ_LOGI(ALGO_FRC, "no moving object");
    }
    return rc;
}

void APSFRCNode::motionDetectThreadCreate() {
    // A thread that has ended but was not joined still counts as joinable and blocks a new one.
    // State 2, left by requestDetectThreadExit, blocks it as well until processRing starts a new
    // ring and sets 0.
    if (m_motionThread.joinable() || m_motionState != 0) return;
    // Both values must be in place before the thread starts: doFRCMotionCheck leaves at once if
    // the state is not 1 or the flag is set.
    m_motionState = 1;
    m_isMovingObj = false;
    try {
        m_motionThread = std::thread(&APSFRCNode::doFRCMotionCheck, this);
    } catch (const std::system_error&) {
        DIZ_LOGE(ALGO_FRC, "create motion thread fail");
    }
}

// The wait between passes; a stop request ends it early. True when the check goes on.
bool APSFRCNode::motionWait() {
    std::unique_lock<std::mutex> lock(m_nodeLock);
    // The flag in the predicate is both "motion found" and the stop request.
    // requestDetectThreadExit sets it under this lock, so a request cannot slip in between the
    // test and the sleep and be missed.
    m_motionWake.wait_for(lock, std::chrono::milliseconds(gMotionIntervalMs.load()),
                          [this] { return m_isMovingObj.load(); });
    return !m_isMovingObj;
}

void APSFRCNode::doFRCMotionCheck() {
    DIZ_LOGI(ALGO_FRC, "Motion Check E");
    bool leave = m_motionState != 1 || m_isMovingObj;
    while (!leave && motionWait()) {
        // The inner loop runs again without waiting after a pass in which the device was still,
        // and takes a newer frame if one has arrived. In the other cases it falls back to the wait
        // outside.
        for (;;) {
            AlgoPreviewProcessData* frame = nullptr;
            {
                // Taking the frame and marking it happen under one lock. The library then works on
                // it unlocked for as long as it needs, while processRing sees the mark and leaves
                // the frame alone.
                std::lock_guard<std::mutex> lock(m_nodeLock);
                if (m_isMovingObj) {
                    leave = true;
                    break;
                }
                if (m_detectFrame == nullptr) {
                    DIZ_LOGI(ALGO_FRC, "Detect Frame is NULL");
                    m_cameraStatus = -1;
                    leave = m_motionState != 1;
                    break;
                }
                frame = m_detectFrame;
                frcParamSet(frame, "intelligent_detected", "1");
            }
            bool detected = false;
            // Frames without accelerometer use are not examined, just let go below.
            if (frcParamInt(frame, "accelerometer_use", 0) != 0) {
                int32_t status = m_cameraStatus;
                if (checkCameraStatus(&status, frame) == 0) {
                    m_cameraStatus = status;
                    if (status == 0) {
                        detected = true;
                        int32_t result = 0;
                        // The local result starts at 0, so a call that writes nothing reads as no
                        // motion; m_motionResult changes on success alone.
                        if (detectMovingObject(frame, &result) == 0) m_motionResult = result;
                        if (result == kFrcMovingObject) {
                            DIZ_LOGI(ALGO_FRC, "detected moving obj");
                            {
                                std::lock_guard<std::mutex> lock(m_nodeLock);
                                m_isMovingObj = true;
                            }
                            // The conversion needs an engine set up from another buffer, so this
                            // one has done its work.
                            endEngine();
                        }
                    } else if (status == -1) {
                        DIZ_LOGI(ALGO_FRC, "device is moving");
                        m_motionResult = 1;
                    }
                }
            }
            // Runs on each pass, whether or not the frame was examined, so that the frame step can
            // offer a newer one.
            checkToDropDetectFrame();
            if (m_motionState != 1) {
                leave = true;
                break;
            }
            if (detected) continue;
            if (m_isMovingObj) leave = true;
            break;
        }
    }
    // Covers leaving through the stop test above, when a frame may have been offered but not
    // taken.
    checkToDropDetectFrame();
    DIZ_LOGI(ALGO_FRC, "Motion check X, m_isMovingObj:%d", m_isMovingObj ? 1 : 0);
}

void APSFRCNode::checkToDropDetectFrame() {
    AlgoPreviewProcessData* drop = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_nodeLock);
        // With "intelligent_delay_drop" at 1, processRing has already removed the record from the
        // queue and left its return to this thread. Otherwise the record is still queued, so
        // clearing the mark and the pointer is enough.
        if (m_detectFrame != nullptr && frcParamInt(m_detectFrame, "intelligent_delay_drop", 0) == 1) {
            frcParamSet(m_detectFrame, "intelligent_delay_drop", "0");
            m_detectFrame->carryWord = 0;
            drop = m_detectFrame;
            m_detectFrame = nullptr;
            DIZ_LOGI(ALGO_FRC, "delay to drop");
        } else if (m_detectFrame != nullptr) {
            frcParamSet(m_detectFrame, "intelligent_detected", "0");
            m_detectFrame = nullptr;
        }
    }
    // Called after the lock is released, so the pipeline does not run while the frame step waits
    // for m_nodeLock.
    if (drop != nullptr && mPipeline != nullptr) mPipeline->dropParams(drop);
}

void APSFRCNode::requestDetectThreadExit() {
    // Must not be called with m_nodeLock held: the motion thread takes that lock on its way out,
    // and the join would wait forever.
    if (!m_motionThread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_nodeLock);
        m_isMovingObj = true;
    }
    m_motionWake.notify_all();
    m_motionThread.join();
    // Cleared after the join so the stop request is not taken for found motion.
    m_isMovingObj = false;
    m_motionState = 2;
}

// ---- Conversion thread, cancel, uninit ----

void APSFRCNode::frcThreadCreate() {
    // Assigning to a std::thread that is still joinable terminates the process, so an earlier one
    // is joined first.
    if (m_frcThread.joinable()) {
        DIZ_LOGI(ALGO_FRC, "thread already run");
        m_frcThread.join();
    }
    // Set before the thread exists, because doFRCVideoStop tests it in its loops and would
    // otherwise skip them.
    m_running = true;
    try {
        m_frcThread = std::thread([this] { doFRCVideoStop(); });
        DIZ_LOGI(ALGO_FRC, "create thread succeed");
    } catch (const std::system_error&) {
        m_running = false;  // nothing runs: the node may hold its input again
        DIZ_LOGE(ALGO_FRC, "create thread fail");
    }
}

void APSFRCNode::waitConversion() {
    if (m_frcThread.joinable()) m_frcThread.join();
}

int APSFRCNode::doCancel(AlgoPreviewProcessData* data) {
    // A null record with no conversion thread starts the conversion, provided either queue holds
    // something. A null record while that thread is still attached takes the path below, where
    // clearing m_running tells the conversion to stop.
    if (data == nullptr && !m_frcThread.joinable()) {
        DIZ_LOGI(ALGO_FRC, "do null cancel!!");
        if (!m_afrcVideoFrontDataQueue.empty() || !m_backQueue.empty()) frcThreadCreate();
        return 0;
    }
    m_running = false;
    DIZ_LOGI(ALGO_FRC, "do not null cancel!!");
    if (!m_frcThread.joinable()) frcThreadCreate();
    return 0;
}

int APSFRCNode::doUninit(AlgoPreviewProcessData* data) {
    DIZAlgoNode::doUninit(data);
    DIZ_LOGI(ALGO_FRC, "doUnit E");
    if (data == nullptr) DIZ_LOGE(ALGO_FRC, "input param is NULL");
    DIZTraceScope trace("DIZ FRC doUninit");
    // Both threads end before the queues are emptied. The queues have no lock of their own, and a
    // conversion cut short leaves its remaining records in them.
    if (m_frcThread.joinable()) {
        m_running = false;
        m_frcThread.join();
    }
    requestDetectThreadExit();
    const auto empty = [this](std::deque<AlgoPreviewProcessData*>& queue, const char* line) {
        while (!queue.empty()) {
            AlgoPreviewProcessData* record = queue.front();
            queue.pop_front();
            DIZ_LOGE(ALGO_FRC, "%s", line);
            if (record == nullptr) continue;
            // The records go back with the latest carry value, since doProcess zeroed their own
            // when it took them.
            record->carryWord = m_carry;
            if (mPipeline != nullptr) mPipeline->dropParams(record);
        }
    };
    empty(m_afrcVideoFrontDataQueue, "front buff Q is not empty");
    empty(m_backQueue, "back buff Q is not empty");
    doFRCDeInit();
    m_emitted = 0;
    m_frameCounter = 0;
    {
        std::lock_guard<std::mutex> lock(m_nodeLock);
        // The record it pointed to may just have been returned to the pipeline.
        m_detectFrame = nullptr;
    }
    DIZ_LOGI(ALGO_FRC, "doUnit X");
    return 0;
}

}  // namespace android
