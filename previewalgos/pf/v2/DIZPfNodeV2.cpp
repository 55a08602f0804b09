// The PerfectColor PF node: scene and portrait state, the enable and skip rules, the parameter
// block, the init thread and the per-frame grading through the adapter.
#include "DIZPfNodeV2.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeCreate.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"
#include "pf/DIZPfShared.h"
#include "pfv2/VimoPfV2.h"

namespace android {

namespace {

// Grades frames through an adapter that is set up on a thread, and set up again when the picture
// changes. doInit reads the forced color map and the nine parameters that steer the later choices.
// doProcess compares portrait state, width and height with the last setup; on a difference it
// fills m_block and starts initThread, and frames are swapped through until m_init is true.
// m_initRunning keeps doProcess from refilling m_block while the thread uses it.
constexpr const char* kPfV2File = "DIZPfNodeV2.cpp";
constexpr const char* kPfV2Library = "/odm/lib64/libPerfectColor.so";
constexpr const char* kPfV2Folder = "/odm/etc/camera/pf/PerfectColorSet";

bool pfV2PortraitScene(int32_t scene) { return scene == 10 || scene == 16 || scene == 17; }

// The portrait sub-scene: the fifth word of the scene result.
int32_t pfV2SubScene(const AlgoPreviewProcessData* frame) {
    int32_t words[5];
    std::memcpy(words, &frame->processDataResult.asdPipelineResult.sceneOut, sizeof(words));
    return words[4];
}

// The unsigned compare also catches negatives: 34 stays 34, while 35 and -1 become 0.
int32_t pfV2Below35(int32_t scene) { return uint32_t(scene) >= 35u ? 0 : scene; }

bool pfV2Format(uint32_t format) {
    return format == 0x11 || format == 0x23 || format == 0x36 || format == 0x7FA30C0A;
}

// Nine or two 32-bit values of a key, only when it holds exactly that many.
bool pfV2Ints(const char* key, int32_t* out, size_t n) {
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &data, &count, "");
    // On false, out is left untouched: doInit then zeroes the color map but keeps the parameters
    // it had.
    if (data == nullptr || count != n) return false;
    std::memcpy(out, data, n * sizeof(int32_t));
    return true;
}

void pfV2Exchange(AlgoPreviewProcessData* frame) {
    if (!frame->inputImages.empty() && !frame->outputImages.empty())
        std::swap(frame->inputImages[0], frame->outputImages[0]);
}

}  // namespace

DIZPfNodeV2* DIZPfNodeV2::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<DIZPfNodeV2>(info, kPfV2File, __LINE__);
}

DIZPfNodeV2::~DIZPfNodeV2() {
    // The thread may still be setting up the adapter, so m_init and m_pAlgo are settled only after
    // the join.
    if (m_initThread.joinable()) m_initThread.join();
    if (m_init.load() && m_pAlgo != nullptr) m_pAlgo->uninitAlog(nullptr);
    releaseAdapter();
}

void DIZPfNodeV2::releaseAdapter() {
    if (m_pAlgo == nullptr) return;
    m_pAlgo->unLoadAlgoApi();
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(m_pAlgo, kPfV2File, __LINE__));
    delete m_pAlgo;
    m_pAlgo = nullptr;
}

int32_t DIZPfNodeV2::frameScene(const AlgoPreviewProcessData* frame, bool* portrait) const {
    // With m_pfParams[8] at 1, scene 16 with sub-scene 5 gives portrait and 5; with another value
    // there it gives 16 and no portrait.
    const int32_t scene = pfV2Below35(frame->processDataResult.asdPipelineResult.sceneOut.outScene);
    *portrait = pfV2PortraitScene(scene) && m_pfParams[8] == 1;
    return *portrait ? pfV2Below35(pfV2SubScene(frame)) : scene;
}

// Refuses 4, 12, 18, 19, 21 and negative scenes; everything above 21 passes.
bool DIZPfNodeV2::sceneOk(int32_t s) {
    if (s > 21) return true;
    return (s >= 0 && s <= 3) || (s >= 5 && s <= 11) || (s >= 13 && s <= 17) || s == 20;
}

bool DIZPfNodeV2::getEnable(AlgoPreviewProcessData* frame) {
    // Stored even when the node is then refused, because doProcess uses it to choose between the
    // portrait or normal set and the color map.
    m_piEnable = frame != nullptr && frame->pParamsHolder != nullptr && param<int>(frame, "pi_enable", 0) != 0;
    if (!DIZAlgoNode::getEnable(frame)) return false;
    if (m_forceColorMap[1] != 0) return true;
    return m_piEnable;
}

bool DIZPfNodeV2::tryProcess(AlgoPreviewProcessData* frame) {
    const bool portraitRules = m_pfParams[8] == 1;
    int32_t s = frame != nullptr ? frame->processDataResult.asdPipelineResult.sceneOut.outScene : 0;
    // A sub-scene of 0 leaves the portrait scene in place, and faceOk below then refuses it.
    if (frame != nullptr && pfV2PortraitScene(s) && portraitRules && pfV2SubScene(frame) != 0) s = pfV2SubScene(frame);
    int32_t faceNum = 0;
    if (frame != nullptr && !frame->inputImages.empty()) {
        const void* faces = readVendorRecord(frame->inputImages[0].metadata, frame->vendorTagMap,
                                             "com.tavro.PlatformFaceROIInfoDIZ", 3 * sizeof(int32_t));
        if (faces != nullptr) std::memcpy(&faceNum, static_cast<const uint8_t*>(faces) + 8, sizeof(faceNum));
    }
    DIZ_LOGD(ALGO_PF, "aiScene: %d, faceNum: %d", s, faceNum);
    // Under the portrait rules just 10, 16 and 17 fail and faces do not matter: scene 16 with
    // sub-scene 5 passes as 5. Without those rules a single face fails the test.
    const bool faceOk = portraitRules ? (s >= 18 || (s < 16 && s != 10)) : faceNum == 0;
    // Comes before the forced color map test, so that path waits too; a value of 3 refuses the
    // calls at counts 0, 1 and 2.
    if (m_skipCount++ < m_pfParams[7]) return false;
    if (m_forceColorMap[1] != 0) return true;
    return sceneOk(s) && faceOk;
}

int DIZPfNodeV2::doInit(AlgoPreviewProcessData* frame) {
    if (pfNullRecord(frame)) return -22;
    DIZAlgoNode::doInit(frame);
    if (!pfV2Ints("com.tavro.diz.params.pf.force.colormap", m_forceColorMap, 2)) {
        m_forceColorMap[0] = 0;
        m_forceColorMap[1] = 0;
    }
    DIZ_LOGI(ALGO_PF, "isForceColorMap: [%d, %d]", m_forceColorMap[0], m_forceColorMap[1]);
    if (!pfV2Ints("com.tavro.diz.params.pf.preview", m_pfParams, 9))
        DIZ_LOGW(ALGO_PF, "get %s failed", "com.tavro.diz.params.pf.preview");
    return 0;
}

void DIZPfNodeV2::initThread() {
    AutoMemCalculator memory("pfV2Node");
    // The adapter is kept across setups and made anew only after releaseAdapter. A failed load is
    // only logged; the result of initAlgo decides m_init.
    if (m_pAlgo == nullptr) {
        m_pAlgo = new (std::nothrow) VimoPerfectColorV2();
        if (m_pAlgo != nullptr) {
            DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(m_pAlgo, sizeof(VimoPerfectColorV2), kPfV2File, __LINE__));
            const int rc = m_pAlgo->loadAlgoAPI(kPfV2Library, "DIZPfNodeV2");
            if (rc != 0) DIZ_LOGE(ALGO_PF, "DIZPfNodeV2 loadAlgoAPI failed! rc: %d", rc);
        }
    }
    const int rc = m_pAlgo != nullptr ? m_pAlgo->initAlgo(&m_block, 1) : -1;
    // Stored before m_initRunning drops, so a doProcess that sees the thread as finished also sees
    // whether there is a setup to undo.
    m_init.store(rc == 0);
    if (rc != 0) DIZ_LOGE(ALGO_PF, "DIZPfNodeV2 initAlgo failed! rc: %d", rc);
    m_initRunning.store(false);
}

int DIZPfNodeV2::doProcess(AlgoPreviewProcessData* frame) {
    if (pfNullRecord(frame)) return -22;
    AutoTimeCalculater timing("DIZPfNodeV2::doProcess");
    bool portrait = false;
    const int32_t scene = frameScene(frame, &portrait);
    DIZ_LOGI(ALGO_PF, "aiScene: %d, isPortrait: %d, lastIsPortrait: %d", scene, portrait, m_lastIsPortrait);
    if (frame->inputImages.empty()) return -22;
    void* buffer = frame->inputImages[0].imageBuffer;
    NodeBufferLock lock(buffer, 0x33);
    if (!lock.ok()) {
        DIZ_LOGE(ALGO_PF, "lock of frame %d failed, bypass", frame->frameNumber);
        pfV2Exchange(frame);
        return 0;
    }
    DizBufferPlanes& planes = lock.planes();
    DIZ_LOGI(ALGO_PF, "format is 0x%x", planes.format);
    if (!pfV2Format(planes.format)) {
        DIZ_LOGE(ALGO_PF, "format not support");
        return -22;
    }
    const int32_t width = int32_t(planes.width), height = int32_t(planes.height);
    // A change that arrives during a running setup is not lost: doProcess updates the last values
    // only in this block, so later frames still differ and enter it once m_initRunning is false.
    if ((portrait != m_lastIsPortrait || width != m_lastWidth || height != m_lastHeight) && !m_initRunning.load()) {
        if (m_init.load()) {
            m_pAlgo->uninitAlog(nullptr);
            m_init.store(false);
        }
        // The ended thread is still joinable, and assigning to a joinable std::thread terminates
        // the process.
        if (m_initThread.joinable()) m_initThread.join();
        DIZ_LOGI(ALGO_PF, "do DIZPfNodeV2 initAlgo");
        std::snprintf(m_folder, sizeof(m_folder), "%s", kPfV2Folder);
        if (m_piEnable) {
            std::snprintf(m_mode, sizeof(m_mode), "%s", portrait ? "portrait" : "normal");
        } else if (m_forceColorMap[1] != 0) {
            std::snprintf(m_mode, sizeof(m_mode), "%s", "colormap");
        } else {
            DIZ_LOGE(ALGO_PF, "something wrong");
        }
        DIZ_LOGI(ALGO_PF, "path is %s", m_folder);
        m_block = PerfectColorInit();
        m_block.scene = scene;
        m_block.pixelFormat = planes.format == 0x36 || planes.format == 0x7FA30C0A ? 10 : 8;
        m_block.mode = 0;
        m_block.lutFolder = m_folder;
        m_block.lutSet = m_mode;
        m_block.width = width;
        m_block.height = height;
        m_block.stride = int32_t(planes.planes[0].rowStride);
        m_block.scanline = int32_t(planes.planes[0].scanline);
        // Set before the thread starts; set afterwards, it could overwrite the thread's own false
        // and block further setups.
        m_initRunning.store(true);
        m_initThread = std::thread([this] { initThread(); });
        // Recorded before the outcome is known, so a failed setup is not tried again while
        // portrait state and size stay the same.
        m_lastIsPortrait = portrait;
        m_lastWidth = width;
        m_lastHeight = height;
    }
    if (!m_init.load()) {
        lock.unlock();
        pfV2Exchange(frame);
        DIZ_LOGI(ALGO_PF, "DIZPfNodeV2 is not inited, bypass");
        return 0;
    }
    algov1::Image image;  // every word zero
    m_pAlgo->prepareImage(&planes, &image, camDizBufferGetFd(buffer));
    // The buffer pointer goes into the last bytes of the image, after prepareImage so that nothing
    // written there replaces it.
    std::memcpy(reinterpret_cast<uint8_t*>(&image) + sizeof(image) - sizeof(buffer), &buffer, sizeof(buffer));
    // A new scene alone needs no new setup; it travels with each frame.
    m_block.scene = scene;
    const int rc = m_pAlgo->singleProcessImage(&image, &m_block, nullptr);
    if (rc != 0) DIZ_LOGE(ALGO_PF, "DIZPfNodeV2 process failed! rc: %d", rc);
    // Unlocked before delivery, so the frame is not handed on while this node still holds its
    // buffer.
    lock.unlock();
    if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
    DIZ_LOGI(ALGO_PF, "X frameIdx: %d, processTime: %d ms", frame->frameNumber, int(timing.getAlgoProcTime()));
    return 0;
}

int DIZPfNodeV2::doUninit(AlgoPreviewProcessData* frame) {
    if (pfNullRecord(frame)) return -22;
    DIZAlgoNode::doUninit(frame);
    if (m_initThread.joinable()) m_initThread.join();
    // Zero sizes make the next frame differ and so start a new setup. The algorithm is wound up
    // here, before releaseAdapter unloads its library.
    if (m_lastWidth != 0 && m_lastHeight != 0 && m_init.load()) {
        if (m_pAlgo != nullptr) m_pAlgo->uninitAlog(nullptr);
        m_lastWidth = 0;
        m_lastHeight = 0;
        m_init.store(false);
    }
    releaseAdapter();
    return 0;
}

int DIZPfNodeV2::doCancel(AlgoPreviewProcessData* frame) { return pfCancel(frame); }

}  // namespace android
