// The tonemap PF node: the scene tables, the init thread that loads the library, the per-frame
// tonemap in place and the pass-through until the library is ready.
#include "DIZPfNode.h"

#include <dlfcn.h>

#include <cstring>
#include <new>
#include <utility>

#include "DIZAlgoPipeline.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeCreate.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"
#include "pf/DIZPfShared.h"

namespace android {

namespace {

// Runs preview frames through a tonemap library that is loaded off the frame path. doInit stores
// the preview size and skip count, and the first doProcess starts the init thread, which reads the
// parameters, opens the library and makes its context before it sets m_init. Until doProcess sees
// m_init true it swaps images; afterwards tonemapProcess works on the first input image and
// delivers the frame. doUninit and the destructor join the thread before they release what it
// built.
constexpr const char* kPfFile = "DIZPfNode.cpp";
constexpr const char* kPfLibrary = "/odm/lib64/libCRuvLceTonemapAPI.so";

// Tonemap id by AI scene id 0 to 31.
constexpr int8_t kPfSceneTonemap[32] = {1,  2,  2,  4,  -1, 4,  10, 6,  2,  7,  -1, 1,  -1, 9,  -1, 5,
                                        -1, -1, -1, -1, 0,  -1, 8,  3,  -1, -1, -1, -1, -1, -1, -1, -1};
// Strength by tonemap id 0 to 10.
constexpr int32_t kPfTonemapStrength[11] = {80, 75, 70, 75, 60, 60, 60, 80, 75, 60, 60};
constexpr int32_t kPfSceneZeroStrength = 35;

// The unsigned cast turns a negative scene into a huge number, which the below-32 test in
// isDoSceneTonemap then refuses.
uint32_t pfSceneId(const AlgoPreviewProcessData* frame) {
    return uint32_t(frame->processDataResult.asdPipelineResult.sceneOut.outScene);
}

const char* pfLoaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

}  // namespace

bool DIZPfNode::isDoSceneTonemap(uint32_t aiSceneId) {
    if (aiSceneId < 32) return true;
    DIZ_LOGE(ALGO_PF, "isDoSceneTonemap() unkown the aiSceneID=%d", int(aiSceneId));
    return false;
}

int32_t DIZPfNode::getTonemapID(uint32_t aiSceneId) {
    return isDoSceneTonemap(aiSceneId) ? kPfSceneTonemap[aiSceneId] : -1;
}

// Scene 0 maps to id 1 but gets 35, not that id's 75. Scene 6 has id 10 and gets 60, and an id
// outside the table, such as -1, gives 0.
int32_t DIZPfNode::tonemapStrength(int32_t tonemapId, uint32_t aiSceneId) {
    if (aiSceneId == 0) return kPfSceneZeroStrength;
    return tonemapId >= 0 && tonemapId <= 10 ? kPfTonemapStrength[tonemapId] : 0;
}

DIZPfNode* DIZPfNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<DIZPfNode>(info, kPfFile, __LINE__);
}

DIZPfNode::~DIZPfNode() {
    // The thread writes m_pLibHandle, so it must end before the release; destroying a joinable
    // std::thread would also terminate the process.
    if (m_initThread.joinable()) m_initThread.join();
    tonemapRelease();
}

bool DIZPfNode::getEnable(AlgoPreviewProcessData* frame) {
    if (frame == nullptr || frame->pParamsHolder == nullptr) return false;
    const bool enabled = param<bool>(frame, "pi_enable", false);
    return enabled && DIZAlgoNode::getEnable(frame) && (frame->streamKind == 0 || frame->streamKind == 13);
}

bool DIZPfNode::tryProcess(AlgoPreviewProcessData* frame) {
    // With work running or queued, the frame is accepted before its scene or the skip count is
    // looked at, so tonemapProcess has to cope with a scene that has no tonemap.
    if (isProcessing() || getProcessQueueLength() != 0) return true;
    if (frame == nullptr) return false;
    const int32_t id = getTonemapID(pfSceneId(frame));
    // The test includes the limit: a value of 3 refuses the calls at counts 0, 1, 2 and 3, and 0
    // turns skipping off.
    if (gFrameNeedToSkip != 0 && m_skipCount <= gFrameNeedToSkip) {
        ++m_skipCount;
        return false;
    }
    return id != -1;
}

int DIZPfNode::doInit(AlgoPreviewProcessData* frame) {
    if (pfNullRecord(frame)) return -22;
    DIZAlgoNode::doInit(frame);
    m_width = frame->streamGeometry[0];
    m_height = frame->streamGeometry[1];
    // Read here, on the command thread that reads it in tryProcess.
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.pf.skipFrameNum", &data, &count, "");
    // Cleared first so that a missing key means no skipping, not the value of an earlier init.
    gFrameNeedToSkip = 0;
    if (data != nullptr && count == 1) std::memcpy(&gFrameNeedToSkip, data, sizeof(gFrameNeedToSkip));
    DIZ_LOGI(ALGO_PF, "preview %dx%d, skip frames %d", m_width, m_height, gFrameNeedToSkip);
    return 0;
}

void DIZPfNode::getPfMetaData() {
    const char* key = "com.tavro.diz.params.pf.preview";
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &data, &count, "");
    // The copy below takes nine 32-bit values, so another count keeps the values already in
    // m_pfParams.
    if (data == nullptr || count != 9) {
        DIZ_LOGW(ALGO_PF, "get %s failed", key);
        return;
    }
    std::memcpy(m_pfParams, data, sizeof(m_pfParams));
}

bool DIZPfNode::tonemapLoadLib() {
    DIZPfLibHandle& h = *m_pLibHandle;
    dlerror();
    h.libHandle = dizfs::dlopen(kPfLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (h.libHandle == nullptr) {
        DIZ_LOGE(ALGO_PF, "tonemapLoadLib dlopen failed %s", pfLoaderError());
        return false;
    }
    auto bind = [&h](const char* name, auto& fn) {
        dlerror();
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(h.libHandle, name));
        if (fn == nullptr) DIZ_LOGE(ALGO_PF, "tonemapLoadLib dlsym %s failed %s", name, pfLoaderError());
        return fn != nullptr;
    };
    if (bind("PF_Preview_Init", h.PF_Preview_Init) && bind("PF_Preview_Process", h.PF_Preview_Process) &&
        bind("PF_Preview_Release", h.PF_Preview_Release))
        return true;
    // One missing entry point undoes the load; the handle is then nulled so that tonemapRelease
    // does not close it a second time.
    dizfs::dlclose(h.libHandle);
    h.libHandle = nullptr;
    return false;
}

bool DIZPfNode::tonemapRegister() {
    if (m_pLibHandle == nullptr) {
        // calloc leaves the context and the library handle null, which is how tonemapRelease knows
        // what a partly failed setup still has to undo.
        m_pLibHandle = static_cast<DIZPfLibHandle*>(DIZMemTrace::Native::calloc(1, sizeof(DIZPfLibHandle), kPfFile, __LINE__));
        if (m_pLibHandle == nullptr) {
            DIZ_LOGE(ALGO_PF, "tonemapRegister malloc DizPfLibHandle failed!");
            return false;
        }
    }
    if (!tonemapLoadLib()) {
        DIZ_LOGE(ALGO_PF, "tonemapLoadlib failed!");
        return false;
    }
    if (m_width < 1 || m_height < 1) {
        DIZ_LOGE(ALGO_PF, "initTonemap fail, width = %d, height = %d", m_width, m_height);
        return false;
    }
    m_pLibHandle->context = m_pLibHandle->PF_Preview_Init(m_width, m_height);
    if (m_pLibHandle->context == nullptr) {
        DIZ_LOGE(ALGO_PF, "initTonemap fail, width = %d, height = %d", m_width, m_height);
        return false;
    }
    return true;
}

void DIZPfNode::initThread() {
    AutoMemCalculator memory("pfV1Node");
    getPfMetaData();
    // Set last, since a true value lets doProcess use the parameters and the context. After a
    // failure it stays false, and the ended but still joinable thread keeps doProcess from
    // starting another until doUninit joins it.
    if (tonemapRegister()) m_init.store(true);
}

void DIZPfNode::tonemapRelease() {
    if (m_pLibHandle == nullptr) return;
    // The context goes before dlclose because its release function lives in the library.
    if (m_pLibHandle->context != nullptr) {
        const int rc = m_pLibHandle->PF_Preview_Release(m_pLibHandle->context);
        DIZ_LOGI(ALGO_PF, "PF_Preview_Release ret = %d", rc);
        m_pLibHandle->context = nullptr;
    }
    if (m_pLibHandle->libHandle != nullptr) dizfs::dlclose(m_pLibHandle->libHandle);
    DIZMemTrace::Native::free(m_pLibHandle, kPfFile, __LINE__);
    m_pLibHandle = nullptr;
}

int DIZPfNode::tonemapProcess(AlgoPreviewProcessData* frame) {
    AutoTimeCalculater timing("DIZPfNode::tonemapProcess");
    DIZTraceScope trace("DIZ PFV1 doProcess");
    const uint32_t scene = pfSceneId(frame);
    const int32_t id = getTonemapID(scene);
    // Can be reached when tryProcess accepted the frame because the node was busy.
    if (id == -1) {
        DIZ_LOGI(ALGO_PF, "skip process frame: %d, tonemapID: %d", frame->frameNumber, id);
        if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
        return 0;
    }
    // Slots 0 and 6 are rewritten for each tonemapped frame, over whatever the tuning key put
    // there; scene 6 writes 10 and 60.
    m_pfParams[0] = id;
    m_pfParams[6] = tonemapStrength(id, scene);
    DIZ_LOGI(ALGO_PF, "aiSceneID: %u, tonemapID: %d, tonemap_strength: %d", scene, id, m_pfParams[6]);
    if (!frame->inputImages.empty()) {
        NodeBufferLock lock(frame->inputImages[0].imageBuffer, 0x33);
        if (lock.ok()) {
            DizBufferPlane& y = lock.planes().planes[0];
            const DIZPfSize size{int32_t(lock.planes().width), int32_t(lock.planes().height)};
            const DIZPfSize pitch{int32_t(y.rowStride), int32_t(y.scanline)};
            const int rc = m_pLibHandle->PF_Preview_Process(m_pLibHandle->context, y.data, size, pitch, y.data, size,
                                                            pitch, 1, 0, m_pfParams);
            DIZ_LOGI(ALGO_PF, "ret = %d", rc);
        } else {
            DIZ_LOGE(ALGO_PF, "lock of frame %d failed: not processed", frame->frameNumber);
        }
    }
    // Also runs after a failed lock or with no input image, so the pipeline still gets the frame.
    if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
    return 0;
}

int DIZPfNode::doProcess(AlgoPreviewProcessData* frame) {
    if (pfNullRecord(frame)) return -22;
    const bool ready = m_init.load();
    // The thread stays joinable until doUninit joins it, so a second one is not started. ready was
    // read earlier, so the frame that starts the thread is itself bypassed.
    if (!ready && !m_initThread.joinable()) m_initThread = std::thread([this] { initThread(); });
    if (ready) return tonemapProcess(frame);
    if (!frame->inputImages.empty() && !frame->outputImages.empty())
        std::swap(frame->inputImages[0], frame->outputImages[0]);
    DIZ_LOGI(ALGO_PF, "DIZPfNode is not inited, bypass");
    return 0;
}

int DIZPfNode::doUninit(AlgoPreviewProcessData* frame) {
    if (pfNullRecord(frame)) return -22;
    DIZAlgoNode::doUninit(frame);
    // The thread reads the size and fills the library handle, so both are cleared only after it
    // ends. The join also lets a later doProcess start a new thread.
    if (m_initThread.joinable()) m_initThread.join();
    m_width = 0;
    m_height = 0;
    tonemapRelease();
    m_init.store(false);
    return 0;
}

int DIZPfNode::doCancel(AlgoPreviewProcessData* frame) { return pfCancel(frame); }

}  // namespace android
