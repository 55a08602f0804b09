// The frames a process step adds after the pre-sends, over arbitrary request parameters: the
// "is_preSendAlgo" marks, the override arrays ("thdr_sensor_gain" and the others, any text), the
// frame count against the locked buffers and the SDK's answers. Every record handed over stays
// inside the burst's tables.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "FuzzSupport.h"
#include "turbohdr/TurboHdrInputInfo.h"

using namespace android;

namespace {

int gAnswer = 0;
int gAdded = 0;

int fakeAdd(void*, void* meta, void* input) {
    const auto* r = static_cast<const TRMetaInfo*>(meta);
    const auto* in = static_cast<const TRImgInputInfo*>(input);
    if (in->index < 0 || in->index >= kEvEntries || r->i32LSChannelLength[0] < 0 || r->i32LSChannelLength[0] > 1024)
        std::abort();
    ++gAdded;
    return gAnswer;
}

int fakeSetParam(void*, int, void*) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    AlgoProcessData request;
    request.frameNum = in.range(-2, 26);
    request.baseFrameIndex = in.range(-2, 24);
    request.pParamsHolder = new DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request.pParamsHolder, sizeof(DIZParamsHolder)));
    for (const char* key : {"is_preSendAlgo", "thdr_sensor_gain", "thdr_isp_gain", "thdr_adrc_gain", "thdr_total_gain",
                            "thdr_shutter", "thdr_ev_list", "decision_bracket_mode"}) {
        if (in.flag()) request.pParamsHolder->setValue(key, in.text(200));
    }
    // Some frames locked, fewer or more than the count says.
    const int buffers = in.range(0, 24);
    std::vector<DizBufferPlanes> planes(static_cast<size_t>(buffers));
    for (int i = 0; i < buffers; ++i) {
        if (!in.flag()) continue;
        DIZMemTrace::HardwareBuff::allocate(8, 4, 32, &request.dizInputBuff[i].imageBuffer, 0x20003, __FILE__, __LINE__);
        camDizBufferLockPlanes(request.dizInputBuff[i].imageBuffer, &planes[static_cast<size_t>(i)], 3, -1);
        request.dizInputBuff[i].qbcMode = in.range(0, 7);
    }
    int32_t ev[kEvEntries], metaEv[kEvEntries] = {};
    float largest[kEvEntries] = {};
    int32_t boost = 0;
    for (int32_t& e : ev) e = in.flag() ? in.range(-60, 30) : in.take<int32_t>();
    for (float& l : largest) l = in.take<float>();
    turbohdr::InputInfoSource s;
    s.raw.generation = in.range(1, 2);
    s.raw.rawType = in.range(3336, 3349);
    s.raw.evList = ev;
    s.raw.metaEv = metaEv;
    s.raw.largestEv = largest;
    s.raw.postRawBoost = &boost;
    s.raw.is2Dol = in.flag();
    s.cameraState = in.range(0, 3);
    s.width = in.range(0, 16);
    s.height = in.range(0, 16);
    s.refFrame = in.range(-3, 30);
    s.adrcForced = in.flag();
    s.inputMode = in.range(0, 9);
    int handle = 0;
    s.handle = in.flag() ? &handle : nullptr;
    s.add = in.flag() ? fakeAdd : nullptr;
    s.setParam = fakeSetParam;
    gAnswer = in.flag() ? 0 : in.range(-1, 5);
    gAdded = 0;
    auto record = std::make_unique<TRMetaInfo>();
    TRImgInputInfo info{};
    turbohdr::prepareInputInfo(s, &request, planes, *record, info);
    if (gAdded > kEvEntries) std::abort();
    for (int i = 0; i < buffers; ++i) {
        void*& b = request.dizInputBuff[i].imageBuffer;
        if (b == nullptr) continue;
        camDizBufferUnlock(b);
        DIZMemTrace::HardwareBuff::release(b, __FILE__, __LINE__);
        b = nullptr;
    }
    return 0;
}
