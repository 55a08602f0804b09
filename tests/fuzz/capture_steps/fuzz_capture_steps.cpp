// The copy and burst steps over host buffers and parameters: a small burst with the host's
// output (and another frame of the host) beyond it, parameters and enabled algorithms from the
// input, then a sequence of steps. The request and the copy record are destroyed through their
// destructors, the host releases its own frames, and then nothing may be outstanding, and no
// block may have been released twice or by the wrong owner.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCaptureModeManager.h"
#include "DIZCaptureSteps.h"
#include "DIZCommon.h"
#include "DIZFrameCopy.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "FuzzSupport.h"

using namespace android;

namespace {

// Keys the host and earlier steps write, each set from the input when its bit is on. The keys
// in which the library keeps its own slot bookkeeping (the copied slots, the group range) are
// written by its steps only.
const char* const kIntKeys[] = {
    "ref_frame_index", "depth_base_frame_index", "slave_base_index", "copied_base_frame_index",
    "capture_mfnr_num", "capture_feature_type", "specific_diz_process_algo", "operation_mode",
};
const char* const kListKeys[] = {"thdr_ev_list", "hr_ev_list", "input_ev_list:"};
const AlgoType kAlgos[] = {DIZ_ALGO_BOKEH, DIZ_ALGO_MFLL, DIZ_ALGO_AINR, DIZ_ALGO_MERGE_HDR};

uint64_t serialOf(const void* block) {
    if (block == nullptr) return 0;
    for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList()) {
        if (a.ptr == block) return a.serial;
    }
    return 0;
}

void* hostBuffer(uint8_t seed) {
    DizHostBufferSpec spec;
    spec.format = DIZ_FMT_NV21;
    spec.width = 8;
    spec.height = 4;
    void* b = DizHostBuffers::create(spec, "fuzz_capture_steps.cpp", __LINE__);
    if (b != nullptr) DizHostBuffers::data(b)[0] = seed;
    return b;
}

camera_metadata* hostMeta() {
    camera_metadata_t* plain = allocate_camera_metadata(2, 8);
    camera_metadata* tracked = DIZMetadata::copyMetadata(plain);
    free_camera_metadata(plain);
    return tracked;
}

DIZParamsHolder* newHolder() {
    auto* h = new DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(h, sizeof(*h), "fuzz_capture_steps.cpp", __LINE__));
    return h;
}

struct HostBlock {
    void* block;
    uint64_t serial;
    bool hardware;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const DIZMemTrace::Usage before = DIZMemTrace::outstanding();
    const size_t errorsBefore = DIZMemTrace::errorCount();
    DIZJsonParser::clearJsonValues();

    DIZCaptureModeManager manager;
    auto request = std::make_unique<AlgoProcessData>();
    auto copy = std::make_unique<AlgoProcessData>();
    request->pParamsHolder = newHolder();
    copy->pParamsHolder = newHolder();
    AlgoCaptureProcessDataInfo* info = manager.addCapture(request.get());
    info->paralParamMgr->setCopyProcData(copy.get());
    info->paralParamMgr->setUseNewCopyMethod(in.flag());
    DIZParamsHolder& params = *request->pParamsHolder;
    params.set<long long>("apsmodemanager_ptr", static_cast<long long>(reinterpret_cast<uintptr_t>(&manager)));

    // Inputs 0..frameNum-1 (the record's), the host's output at frameNum and one more frame
    // of the host further on.
    const int frameNum = in.range(0, 8);
    request->frameNum = frameNum;
    std::vector<HostBlock> hostKept;
    for (int i = 0; i < frameNum + 2 && i < AlgoProcessData::kMaxBuffers; ++i) {
        const int slot = i <= frameNum ? i : frameNum + 2 + in.range(0, 6);
        if (slot >= AlgoProcessData::kMaxBuffers || request->dizInputBuff[slot].imageBuffer != nullptr) continue;
        request->dizInputBuff[slot].imageBuffer = hostBuffer(static_cast<uint8_t>(slot));
        request->dizInputBuff[slot].frameId = slot;
        request->dizInputBuff[slot].hdrType = in.byte() % 3;
        request->dizInputBuff[slot].qbcMode = in.byte() % 8;
        if (in.flag()) request->dizInputBuff[slot].tdataBuffer = hostBuffer(0);
        request->logicMeta[slot] = hostMeta();
        if (slot >= frameNum) {
            const DIZBufferInfo& s = request->dizInputBuff[slot];
            hostKept.push_back({s.imageBuffer, serialOf(s.imageBuffer), true});
            if (s.tdataBuffer != nullptr) hostKept.push_back({s.tdataBuffer, serialOf(s.tdataBuffer), true});
            hostKept.push_back({request->logicMeta[slot], serialOf(request->logicMeta[slot]), false});
        }
    }

    const uint8_t algoBits = in.byte();
    for (size_t k = 0; k < sizeof(kAlgos) / sizeof(kAlgos[0]); ++k) {
        if (algoBits & (1u << k)) request->enabledAlgoList.push_back(kAlgos[k]);
    }
    request->captureMfnrNum = in.range(-2, 10);
    const uint16_t keyBits = in.take<uint16_t>();
    for (size_t k = 0; k < sizeof(kIntKeys) / sizeof(kIntKeys[0]); ++k) {
        if (keyBits & (1u << k)) params.set<int>(kIntKeys[k], in.range(-3, 30));
    }
    for (const char* key : kListKeys) {
        if (in.flag()) params.setValue(key, in.text(48));
    }
    params.set<bool>("group_photo_on_off", in.flag());
    if (in.flag()) DIZJsonParser::setJsonInts("com.tavro.diz.group.photo.maxsize", {in.range(-1, 30)});

    // Up to eight steps, in the order the input gives.
    const int steps = in.range(0, 8);
    for (int k = 0; k < steps; ++k) {
        switch (in.byte() % 7) {
            case 0: doCopyFrameItf(request.get()); break;
            case 1: doCopyGroupItf(request.get()); break;
            case 2: doReleaseCopyFrameItf(request.get()); break;
            case 3: doReleaseCopyFrameItf(copy.get()); break;
            case 4: doGetBaseFrameItf(request.get()); break;
            case 5: sortFrame(request.get()); break;
            default: adjustFrame(request.get()); break;
        }
    }

    // The host's teardown: records first, then its own frames through its own handles.
    manager.removeCapture(request.get());
    request.reset();
    copy.reset();
    for (const HostBlock& b : hostKept) {
        if (serialOf(b.block) != b.serial) std::abort();  // released by the library
        if (b.hardware) {
            DIZMemTrace::HardwareBuff::release(b.block);
        } else {
            DIZMemTrace::Native::free(b.block);
        }
    }
    const DIZMemTrace::Usage after = DIZMemTrace::outstanding();
    if (after.count != before.count || after.bytes != before.bytes) std::abort();  // a copy left behind
    if (DIZMemTrace::errorCount() != errorsBefore) std::abort();                 // a bad or second release
    DIZJsonParser::clearJsonValues();
    return 0;
}
