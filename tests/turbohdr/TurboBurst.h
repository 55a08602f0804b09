// A turbo HDR burst for the run suites: RAW16 frames rendered from one scene at EV steps, the
// tuning of its sensor, the host's pre-send of the first frames and what the SDK received.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <android/log.h>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "TurboRequest.h"
#include "TurboTest.h"
#include "turbo_raw_merge.h"
#include "TurboHdrRecords.h"
#include "turbohdr/VimoTurboHdrInterface.h"

namespace trburst {

constexpr int kW = 16, kH = 12;

// The scene's linear radiance at a pixel; the brightest part clips at EV 0.
// lift brightens the whole scene (captures of one test differ by it).
inline double radiance(int x, int y, double lift = 0.0) { return 0.03 + lift + 0.9 * x / (kW - 1) + 0.5 * y / (kH - 1); }

inline uint16_t sample(int x, int y, int ev, double lift = 0.0) {
    return static_cast<uint16_t>(std::min(1023.0, std::round(64 + radiance(x, y, lift) * std::exp2(ev / 6.0) * 959)));
}

inline void render(void* buffer, int ev, double lift = 0.0) {
    DizBufferPlanes p;
    camDizBufferLockPlanes(buffer, &p, 3, -1);
    for (int y = 0; y < kH; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(p.planes[0].data) + y * p.planes[0].rowStride);
        for (int x = 0; x < kW; ++x) row[x] = sample(x, y, ev, lift);
    }
    camDizBufferUnlock(buffer);
}

inline std::string evText(const std::vector<int>& evs) {
    std::string s = "[";
    for (size_t i = 0; i < evs.size(); ++i) s += std::to_string(evs[i]) + (i + 1 < evs.size() ? ", " : "]");
    return s;
}

inline void tuning() {
    g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] = kDizLogAllBits;
    g_dizInterfaceLogInfo.mask[1][DIZ_LOG_INFO] = kDizLogAllBits;
    trtest::sensorJson("imx766", {{"TURBO_HDR_RAW_WIDTH", std::to_string(kW)},
                                  {"TURBO_HDR_RAW_HEIGHT", std::to_string(kH)},
                                  {"NIGHT_SCENE_CAMERA_MODE_V7", "3"}});
    DIZJsonParser::setJsonValue("com.tavro.diz.preinitMode", "[0]");
    DIZJsonParser::setJsonValue("com.tavro.diz.localhdr.enable", "[1]");
}

// A burst of the given EVs with a local-HDR record, rendered from the scene; every frame also
// carries the extra entries, and the snapshot size unless snapshot is false.
inline std::unique_ptr<trtest::Request> burst(const std::vector<int>& evs, double lift = 0.0,
                                              const std::vector<trtest::Entry>& extra = {}, bool snapshot = true) {
    std::vector<trtest::Entry> entries{trtest::text("com.tavro.SensorName", "imx766")};
    if (snapshot) entries.push_back(trtest::ints("com.tavro.ainight.snapshot.size", {kW, kH}));
    entries.insert(entries.end(), extra.begin(), extra.end());
    auto r = std::make_unique<trtest::Request>(static_cast<int>(evs.size()), kW, kH, entries, std::vector<trtest::Entry>{});
    for (size_t i = 0; i < evs.size(); ++i) render(r->get()->dizInputBuff[i].imageBuffer, evs[i], lift);
    r->params().setValue("input_ev_list:", evText(evs));
    auto* hdr = new android::LocalHDRData();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(hdr, sizeof(android::LocalHDRData), __FILE__, __LINE__));
    r->get()->pLocalHDRMeta = hdr;
    return r;
}

// Pre-sends frames 0 to n - 1 as the host does: one record each, its number under the thread's key.
inline std::string preSend(trtest::Request& r, int n, int (*entry)(android::AlgoProcessData*) = android::turbohdrPreSendFrameV1) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        trtest::preSendRecord(r, i);
        out += (out.empty() ? "" : ",") + std::to_string(entry(r.get()));
    }
    return out;
}

// Replaces slot i with a RAW16 buffer of w x h at the given row stride (0: packed), filled with
// its EV 0 samples within its own size.
inline void replaceFrame(android::AlgoProcessData* d, int i, uint32_t w, uint32_t h, uint32_t stride) {
    DIZMemTrace::HardwareBuff::release(d->dizInputBuff[i].imageBuffer, __FILE__, __LINE__);
    DizHostBufferSpec spec;
    spec.format = 32;
    spec.width = w;
    spec.height = h;
    spec.rowStride = stride;
    void* b = DizHostBuffers::create(spec, __FILE__, __LINE__);
    DizBufferPlanes p;
    camDizBufferLockPlanes(b, &p, 3, -1);
    for (uint32_t y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(p.planes[0].data) + y * p.planes[0].rowStride);
        for (uint32_t x = 0; x < w; ++x) row[x] = sample(static_cast<int>(x), static_cast<int>(y), 0);
    }
    camDizBufferUnlock(b);
    d->dizInputBuff[i].imageBuffer = b;
}

// Indexes of the frames the SDK received, in order.
inline std::string added() {
    std::string out;
    for (const std::string& l : trtest::journal(trtest::kSdk, "input state="))
        out += (out.empty() ? "" : ",") + l.substr(l.find("index=") + 6, l.find(' ', l.find("index=")) - l.find("index=") - 6);
    return out;
}

inline size_t clipped(void* buffer, int limit) {
    DizBufferPlanes p;
    camDizBufferLockPlanes(buffer, &p, 3, -1);
    size_t n = 0;
    for (uint32_t y = 0; y < p.height; ++y) {
        const auto* row = reinterpret_cast<const uint16_t*>(static_cast<uint8_t*>(p.planes[0].data) + y * p.planes[0].rowStride);
        for (uint32_t x = 0; x < p.width; ++x) n += row[x] >= limit ? 1 : 0;
    }
    camDizBufferUnlock(buffer);
    return n;
}

// Slot 0 against the stand-in's merge of the burst rendered afresh, each frame with the record
// meta(i) fills, through the colour record: rows that differ, and clipped samples of the merge.
struct MergeCheck {
    int differingRows = 0;
    size_t clipped = 0;
};
inline MergeCheck compareWithReference(void* slot0, const std::vector<int>& evs,
                                       const std::function<void(int, android::_tag_ARC_Turbo_RAW_MetaInfo&)>& meta,
                                       const void* colour) {
    trstandin::Merger m;
    for (size_t i = 0; i < evs.size(); ++i) {
        android::_tag_ARC_Turbo_RAW_MetaInfo record{};
        meta(static_cast<int>(i), record);
        trstandin::Frame f;
        std::memcpy(&f.meta, &record, sizeof(f.meta));
        f.index = static_cast<int32_t>(i);
        f.width = kW;
        f.height = kH;
        f.ev = static_cast<float>(evs[i]);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) f.samples.push_back(sample(x, y, evs[i]));
        m.add(f);
    }
    std::vector<uint16_t> y(kW * kH), uv(kW * kH / 2);
    trstandin::ImgInputInfo out{};
    out.imgNum = 1;
    out.images[0] = {trstandin::kFormatP010, kW, kH, 0, {y.data(), uv.data()}, {2 * kW, 2 * kW}};
    m.write(static_cast<const trstandin::ColourParam*>(colour), out);
    MergeCheck c;
    DizBufferPlanes p;
    camDizBufferLockPlanes(slot0, &p, 3, -1);
    for (int row = 0; row < kH; ++row)
        c.differingRows += std::memcmp(static_cast<uint8_t*>(p.planes[0].data) + row * p.planes[0].rowStride, &y[row * kW],
                                       kW * 2) != 0;
    camDizBufferUnlock(slot0);
    for (uint16_t v : y) c.clipped += v >= 0xFFC0 ? 1 : 0;
    return c;
}

inline size_t outstandingBuffers() { return DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count; }

// Frame 3 of a six-frame burst replaced by one of these sizes: the cases both generations' size
// checks share. `notes` are the first lines a row notes (pre-send answers, process, frames added,
// refusal lines, SDK process calls); `corrected` is how often the corrected base frame is logged.
struct FrameSizeCase {
    const char* what;
    uint32_t w, h, stride;  // frame 3's size and row stride (0: packed)
    bool padded;            // every frame at a 64-byte row stride, the snapshot from frame 0
    int preSent;            // frames pre-sent before the step
    const char* line;       // the refusal's log line
    std::vector<std::string> notes;
    int corrected;
};

inline std::vector<FrameSizeCase> frameSizeCases() {
    const char* kNarrower = "input frame 3 12x12 stride 24 smaller than the snapshot 16x12 stride 32: not added";
    const char* kShorter = "input frame 3 16x8 stride 32 smaller than the snapshot 16x12 stride 32: not added";
    const char* kStride = "input frame 3 16x12 stride 32 smaller than the snapshot 16x12 stride 64: not added";
    const std::vector<std::string> refused = {"pre-send ", "process 0", "added 0,1,2", "refused 1", "sdk process calls 0"};
    return {
        {"snapshot's size", kW, kH, 0, false, 0, kNarrower,
         {"pre-send ", "process 0", "added 0,1,2,3,4,5", "refused 0", "sdk process calls 1"}, 0},
        {"narrower", kW - 4, kH, 0, false, 0, kNarrower, refused, 1},
        {"shorter", kW, kH - 4, 0, false, 0, kShorter, refused, 1},
        {"smaller row stride", kW, kH, 2 * kW, true, 0, kStride, refused, 1},
        {"pre-sent narrower: refused there and by the step", kW - 4, kH, 0, false, 4, kNarrower,
         {"pre-send 0,0,0,-1", "process 0", "added 0,1,2", "refused 2", "sdk process calls 0"}, 1},
    };
}

// One generation's entries, for the frame-size rows; `prepare` runs after the register.
struct FrameSizeEntries {
    int (*reg)(android::AlgoProcessData*);
    std::function<void(android::AlgoProcessData*)> prepare;
    int (*preSend)(android::AlgoProcessData*);
    int (*process)(android::AlgoProcessData*);
    int (*unreg)(android::AlgoProcessData*);
};

// The rows of frameSizeCases for one generation. A row registers the burst (frame 3 at the
// case's size), pre-sends and processes it, and notes the answers, the frames the SDK received,
// the refusals and the SDK's process calls; `more` then notes what the generation adds (given
// slot 0's buffer before the step) and `tail` gives the lines expected of it. After the
// unregister the row notes what stays allocated.
inline std::vector<gluetest::Row> frameSizeRows(
    const FrameSizeEntries& g, std::function<void(gluetest::Session&, android::AlgoProcessData*, void*)> more,
    std::function<std::vector<std::string>(const FrameSizeCase&)> tail) {
    std::vector<gluetest::Row> rows;
    for (const FrameSizeCase& c : frameSizeCases()) {
        std::vector<std::string> expected = c.notes;
        const std::vector<std::string> extra = tail(c);
        expected.insert(expected.end(), extra.begin(), extra.end());
        expected.push_back("0 hardware buffers, 0 native blocks outstanding");
        rows.push_back({c.what, gluetest::Fixture{}, [c, g, more](gluetest::Session& s) {
            android::setPlatform(2);
            tuning();
            if (c.padded) {
                DizHostLayoutConfig layout;
                layout.strideAlign = 64;
                DizHostBuffers::setDefaultLayout(layout);
            }
            const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
            {
                auto r = burst({0, 0, -6, -12, 6, 0}, 0.0, {}, !c.padded);
                replaceFrame(r->get(), 3, c.w, c.h, c.stride);
                g.reg(r->get());
                if (g.prepare) g.prepare(r->get());
                s.note("pre-send " + preSend(*r, c.preSent, g.preSend));
                const size_t sdkRuns = trtest::journal(trtest::kSdk, "ARC_Turbo_RAW_Process(").size();
                void* slot0 = r->get()->dizInputBuff[0].imageBuffer;
                s.note("process " + std::to_string(g.process(r->get())));
                s.note("added " + added());
                s.note("refused " + std::to_string(s.logged(c.line, ANDROID_LOG_ERROR)));
                s.note("sdk process calls " +
                       std::to_string(trtest::journal(trtest::kSdk, "ARC_Turbo_RAW_Process(").size() - sdkRuns));
                more(s, r->get(), slot0);
            }
            g.unreg(&s.request());
            s.note(std::to_string(outstandingBuffers()) + " hardware buffers, " +
                   std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count - native) +
                   " native blocks outstanding");
        }, expected});
    }
    return rows;
}

}  // namespace trburst
