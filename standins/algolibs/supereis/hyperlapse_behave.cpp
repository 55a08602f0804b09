// Behaviour of libhyperlapse.so: the engine keeps every speed-th frame (the frame itself); at
// video stop (no frame) it selects ("stop_selected", default 1). The version record follows
// "version_text" (default "2.0.1.10"). Control keys: "create_status", "process_status" (the
// process call's answer, default 0).
#include <cstdio>
#include <cstring>
#include <new>

#include "SuperEISEngine.h"
#include "standin_rt.h"

namespace {

// Each engine is one heap object whose base member is what the caller holds; the operations cast
// that pointer back to the whole object, which works only while base stays the first member.
// Creation fills in the operations table and the speed, processing counts frames to decide which
// to select, reset restarts that count and destroy deletes the object. Callers reach creation and
// the version record through the library table returned at the end. Calls leave a line in the
// journal, and control values steer the statuses and the answer at stop.
struct StandinHyperlapse {
    android::hyperlapse_engine_t_ base;
    uint32_t speed = 1;
    uint32_t frames = 0;
};

int hlImu(android::hyperlapse_engine_t_*, uint32_t count, const float*, const uint64_t* ts, uint32_t exposure) {
    standin_journal(standin_self(), "imu(count=%u ts0=%llu exposure=%u)", count,
                    count > 0 && ts != nullptr ? (unsigned long long)ts[0] : 0ULL, exposure);
    return 0;
}
int hlProcess(android::hyperlapse_engine_t_* e, android::hyperlapse_image_frame_t_* frame,
              android::hyperlapse_to_eis_t_* result) {
    auto* s = reinterpret_cast<StandinHyperlapse*>(e);
    if (result == nullptr) return -1;
    std::memset(result, 0, sizeof(*result));
    if (frame != nullptr) {
        // The count is tested before it is advanced, so the first frame after creation or reset is
        // selected: speed 3 selects frames 0, 3 and 6. Speeds 0 and 1 select every frame, and
        // testing them first keeps zero out of the modulo.
        const bool selected = s->speed <= 1 || s->frames % s->speed == 0;
        ++s->frames;
        result->is_selected = selected ? 1 : 0;
        if (selected) {
            result->ids[0] = frame->frameId;
            result->id_num = 1;
        }
    } else {
        // A stop leaves the frame count alone and id_num at 0, even when it reports a selection.
        result->is_selected = uint8_t(standin_control_int(standin_self(), "stop_selected", 1));
    }
    standin_journal(standin_self(), "process(frame=%lld ts=%llu exposure=%u readout=%u zoom=%.2f selected=%u)",
                    frame != nullptr ? (long long)frame->frameId : -1LL,
                    frame != nullptr ? (unsigned long long)frame->timeStamp : 0ULL, frame != nullptr ? frame->exposureTime : 0u,
                    frame != nullptr ? frame->readout : 0u, frame != nullptr ? double(frame->zoom) : 0.0,
                    result->is_selected);
    // The result is already filled in here, so a scripted failure status still comes with a
    // complete record.
    return int(standin_control_int(standin_self(), "process_status", 0));
}
int hlDestroy(android::hyperlapse_engine_t_* e) {
    standin_journal(standin_self(), "destroy()");
    delete reinterpret_cast<StandinHyperlapse*>(e);
    return 0;
}
int hlReset(android::hyperlapse_engine_t_* e) {
    reinterpret_cast<StandinHyperlapse*>(e)->frames = 0;
    standin_journal(standin_self(), "reset()");
    return 0;
}

const android::HyperlapseEngineOps kHlOps = {hlImu, nullptr, hlProcess, hlDestroy, hlReset};
android::EisLibInfo gHlVersion = {};

const android::EisLibInfo* hlVersion() {
    char text[64] = "2.0.1.10";
    standin_control_string(standin_self(), "version_text", text, sizeof(text));
    // Parts that the text lacks stay 0, so "3.1" gives 3, 1, 0, 0.
    unsigned v[4] = {0, 0, 0, 0};
    std::sscanf(text, "%u.%u.%u.%u", &v[0], &v[1], &v[2], &v[3]);
    for (int i = 0; i < 4; ++i) gHlVersion.version[i] = v[i];
    return &gHlVersion;
}

int hlCreate(const android::HyperlapseCfg* cfg, android::hyperlapse_engine_t_** engine) {
    standin_journal(standin_self(), "create_engine(speed=%u)", cfg != nullptr ? cfg->speed : 0u);
    if (cfg == nullptr || engine == nullptr) return -1;
    const int status = int(standin_control_int(standin_self(), "create_status", 0));
    // A scripted failure returns before allocation, so *engine is not written.
    if (status != 0) return status;
    auto* e = new (std::nothrow) StandinHyperlapse();
    if (e == nullptr) return -1;
    e->base.ops = &kHlOps;
    e->speed = cfg->speed;
    *engine = &e->base;
    return 0;
}

const android::HyperlapseLibTable kHlTable = {hlVersion, hlCreate};

}  // namespace

const android::HyperlapseLibTable* behave_lib_hyperlapse_get(void) { return &kHlTable; }
