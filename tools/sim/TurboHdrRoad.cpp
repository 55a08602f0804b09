/*
 * Renders synthetic RAW bursts, drives the library's turbo HDR algorithm on them from overlapping
 * threads and reports the outcome as JSON. The parser fills a spec; the run finds the algorithm's
 * record in the library's table, builds one request per capture and starts a thread for each.
 * Within a thread the order is register, pre-sends, process with an optional cancel from a second
 * thread, reports, optional mask refinement, unregister. The threads share the start time, spec
 * and record table, but each has its own request and result slot. Requests are destroyed before
 * held memory is counted.
 */
#include "TurboHdrRoad.h"

#include <json-c/json.h>
#include <system/camera_metadata.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <random>
#include <thread>

#include "DIZBufferAccess.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZTimer.h"
#include "HostBuffers.h"
#include "HostRequest.h"
#include "HybridRawRoad.h"
#include "Library.h"
#include "ScenarioJson.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"

namespace sim {

namespace {

using namespace sj;
using GetAlgoWrapperListFn = int (*)(void*, size_t);
using Clock = std::chrono::steady_clock;

constexpr int kTurboHdrAlgo = 65;
constexpr int kMaskRefineAlgo = 72;
// Mangled C++ names include the namespace and parameter type, so a change to either in the
// library's function makes the lookup miss.
constexpr const char* kRefineItfSymbol = "_ZN7android16refineProcessitfEPNS_15AlgoProcessDataE";
constexpr int kBlack = 64;     // the levels the record's defaults describe (1024 / 16, 4095 / 4)
constexpr int kWhite = 1023;
constexpr const char* kPreSendSymbol = "_ZN7android20turbohdrPreSendFrameEPNS_15AlgoProcessDataE";

// For integer types only: reals stays empty, so count() goes by ints, and the tag number is left
// for resolveMetaEntries to fill in from the name.
MetaEntry entry(const std::string& tag, MetaType type, std::vector<int64_t> values) {
    MetaEntry e;
    e.tagName = tag;
    e.type = type;
    e.ints = std::move(values);
    return e;
}

// The scene's linear radiance; the brightest corner clips at EV 0. Each capture sees it a little
// brighter, so bursts of overlapping captures differ.
double radiance(const TurboHdrRoadSpec& s, int capture, int x, int y) {
    // Both ramps run from 0 to 1 across the frame. For capture 0 the top left is 0.03 and the
    // bottom right 0.03 + 0.9 + 0.5 = 1.43, which is above full scale in all three channels even
    // after the tint.
    return 0.03 + 0.9 * x / std::max(1, s.width - 1) + 0.5 * y / std::max(1, s.height - 1) + 0.04 * capture;
}

// The mosaic position's channel (0 R, 1 G, 2 B) under the arrangement.
int channelAt(int bayer, int x, int y) {
    // Each row lists a 2x2 cell as top left, top right, bottom left, bottom right. Arrangement 1
    // gives G R over B G. The row order has to match the names in the parser and the values of the
    // arrangement tag, since one number serves all three.
    static const int kOrders[4][4] = {{0, 1, 1, 2}, {1, 0, 2, 1}, {1, 2, 0, 1}, {2, 1, 1, 0}};
    return kOrders[bayer][(y & 1) * 2 + (x & 1)];
}

// Makes a tightly packed frame of 10-bit codes in 16-bit samples. The generator is seeded from the
// spec's seed, the capture and the frame index, so a rerun gives the same noise while frames of a
// burst differ.
Frame render(const TurboHdrRoadSpec& s, int capture, int index) {
    static const double kTint[3] = {0.95, 1.0, 0.85};
    Frame f;
    f.format = PixelFormat::RAW16;
    f.width = s.width;
    f.height = s.height;
    f.stride = s.width * 2;
    f.data.assign(size_t(f.stride) * size_t(s.height), 0);
    std::mt19937 rng(uint32_t(s.seed * 7919 + capture * 131 + index));
    std::normal_distribution<double> gauss(0.0, 1.0);
    // Exposure steps are sixths of a stop: 6 doubles the signal and -12 quarters it.
    const double gain = std::exp2(s.evs[size_t(index)] / 6.0);
    auto* px = reinterpret_cast<uint16_t*>(f.data.data());
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            // Radiance scales the range between black and white, and black is added as an offset.
            // At EV 0 the top left red sample of capture 0 is 64 + 0.03 * 0.95 * 959, about 91.
            double v = kBlack + radiance(s, capture, x, y) * kTint[channelAt(s.bayer, x, y)] * gain * (kWhite - kBlack);
            if (s.noise > 0) v += s.noise * gauss(rng);
            // Clamping comes before the narrowing cast, so highlights stop at white and noise
            // below zero becomes 0 instead of wrapping to a large code.
            px[size_t(y) * size_t(s.width) + size_t(x)] = uint16_t(std::clamp(std::lround(v), 0L, long(kWhite)));
        }
    }
    return f;
}

// Gives {-6, 0, 6} as "[-6, 0, 6]". The last element writes the closing bracket, so the list must
// not be empty; the parser demands at least four steps.
std::string evText(const std::vector<int>& evs) {
    std::string t = "[";
    for (size_t i = 0; i < evs.size(); ++i) t += std::to_string(evs[i]) + (i + 1 < evs.size() ? ", " : "]");
    return t;
}

// One capture's request, as the host fills it for turbo HDR.
class Capture {
public:
    // Renders the whole burst, writes each frame to the output folder as the library will receive
    // it, and puts the same pixels into the input slots with matching metadata.
    Capture(const TurboHdrRoadSpec& s, int k, const std::string& outDir) : index_(k) {
        r_ = new android::AlgoProcessData();
        r_->identity = 1000 + k;
        r_->capMode = static_cast<android::DIZCapMode>(s.captureMode);
        r_->frameNum = int32_t(s.evs.size());
        // The host defines the tag the completion writes into the kept frame's metadata.
        android::DIZVendorTags::registerTag("com.tavro.capture.ref.index", TYPE_INT32);
        // Filled after the registration so that the map can take in the new tag. The request only
        // borrows this member, so the capture must outlive every use of the request.
        android::DIZVendorTags::fillVendorTagMap(tags_);
        r_->vendorTagMap = &tags_;
        std::vector<MetaEntry> st = {entry("android.sensor.info.colorFilterArrangement", MetaType::Byte, {s.bayer})};
        resolveMetaEntries(&st, "turbo_hdr.static");
        r_->staticMetadata = buildMetaBlock({&st[0]}, "turbo_hdr.static");
        r_->pParamsHolder = new android::DIZParamsHolder();
        // The colon is part of the key.
        r_->pParamsHolder->setValue("input_ev_list:", evText(s.evs));
        r_->pParamsHolder->setValue("capture_request_num", std::to_string(s.evs.size()));
        r_->pParamsHolder->setValue("is_from_system_camera", "true");
        r_->pLocalHDRMeta = new android::LocalHDRData();
        // Enters the record in the host's memory trace with its size, so it takes part in the
        // count of held memory.
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r_->pLocalHDRMeta, sizeof(android::LocalHDRData), __FILE__, __LINE__));
        for (size_t i = 0; i < s.evs.size(); ++i) {
            const Frame f = render(s, k, int(i));
            std::ofstream(outDir + "/turbohdr_c" + std::to_string(k) + "_f" + std::to_string(i) + ".raw", std::ios::binary)
                .write(reinterpret_cast<const char*>(f.data.data()), std::streamsize(f.data.size()));
            const std::string where = "turbo_hdr.frames[" + std::to_string(i) + "]";
            r_->dizInputBuff[i].imageBuffer = makeHostBuffer(f, where);
            // Ids stay distinct across captures because a burst has at most 24 frames: frame 3 of
            // capture 2 gets 203.
            r_->dizInputBuff[i].frameId = int64_t(100 * k + int(i));
            r_->dizInputBuff[i].timestamp = int64_t(i) * 33333333;
            // Nanoseconds: 10 ms at EV 0 and 20 ms at step 6. Sensitivity stays at 100, so
            // exposure time alone carries the step, by the same formula as the rendered gain.
            const auto exposure = int64_t(10000000.0 * std::exp2(s.evs[i] / 6.0));
            std::vector<MetaEntry> meta = {
                entry("com.tavro.SensorName", MetaType::Byte, {}),
                entry("com.tavro.ainight.snapshot.size", MetaType::Int32, {s.width, s.height}),
                entry("android.sensor.exposureTime", MetaType::Int64, {exposure}),
                entry("android.sensor.sensitivity", MetaType::Int32, {100}),
            };
            // The name goes in as bytes with a closing zero, so three letters make four values.
            for (char c : s.sensor) meta[0].ints.push_back(uint8_t(c));
            meta[0].ints.push_back(0);
            resolveMetaEntries(&meta, where);
            // The list points into meta, so it is made once meta is complete and used before meta
            // goes out of scope.
            std::vector<const MetaEntry*> list;
            for (const MetaEntry& e : meta) list.push_back(&e);
            r_->logicMeta[i] = buildMetaBlock(list, where);
        }
    }
    ~Capture() {
        // Walks all slots instead of the first frameNum, as the library has had the request in its
        // hands and may have changed the count or moved buffers. Each pointer is cleared once its
        // buffer is released.
        for (int i = 0; i < android::AlgoProcessData::kMaxBuffers; ++i) {
            releaseHostBuffer(r_->dizInputBuff[i].imageBuffer);
            r_->dizInputBuff[i].imageBuffer = nullptr;
            freeMetaBlock(r_->logicMeta[i]);
        }
        freeMetaBlock(r_->staticMetadata);
        delete r_->pParamsHolder;
        r_->pParamsHolder = nullptr;
        // The map is a member of this object and not the request's to free, so it is detached
        // before the request is deleted.
        r_->vendorTagMap = nullptr;
        delete r_;
    }
    // A copy would free the same request twice and leave its tag map pointer aimed at another
    // object. This rules out moves as well, which is why the captures are held through unique_ptr.
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    android::AlgoProcessData* get() { return r_; }
    int index() const { return index_; }

private:
    int index_;
    android::AlgoProcessData* r_ = nullptr;
    android::DIZVendorTagMap tags_;
};

// One timed library call. Times are milliseconds from the start shared by all captures, so their
// calls can be compared on one time line; frame is -1 for calls not tied to a frame.
struct Call {
    std::string call;
    int frame = -1;
    int status = 0;
    int64_t startMs = 0;
    int64_t endMs = 0;
};

int64_t since(Clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}

// Slot 0's image rows (plane 0, then plane 1 for two-plane formats) into a file.
void writeSlot(void* buffer, const std::string& path) {
    DizBufferPlanes p;
    // The file is opened only after the lock succeeds, so a missing or unlockable buffer creates
    // none.
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, &p, 3, -1) != 0) return;
    DizBufferDesc d;
    camDizBufferDesc(buffer, &d);
    std::ofstream out(path, std::ios::binary);
    // Two bytes per sample. The same length fits a half-height chroma plane of 16-bit pairs, where
    // width / 2 pairs of four bytes again make width * 2.
    const size_t rowBytes = size_t(d.width) * 2;
    for (int k = 0; k < 2; ++k) {
        const DizBufferPlane& pl = p.planes[k];
        if (pl.data == nullptr) continue;
        const size_t rows = k == 0 ? d.height : d.height / 2;
        // Stops at the plane's scanline and copies no more than a row's stride. At width 100 and
        // stride 256 each row gives 200 bytes and the padding is dropped.
        for (size_t y = 0; y < rows && y < pl.scanline; ++y)
            out.write(static_cast<const char*>(pl.data) + y * pl.rowStride, std::streamsize(std::min<size_t>(rowBytes, pl.rowStride)));
    }
    camDizBufferUnlock(buffer);
}

// Rows of an 8-bit single-plane buffer into a file.
void writeMask(void* buffer, const std::string& path) {
    DizBufferPlanes p;
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, &p, 3, -1) != 0) return;
    DizBufferDesc d;
    camDizBufferDesc(buffer, &d);
    std::ofstream out(path, std::ios::binary);
    // One byte per sample, without row padding, so a 100-wide mask with stride 128 adds 100 bytes
    // per row.
    for (size_t y = 0; y < d.height && y < p.planes[0].scanline; ++y)
        out.write(static_cast<const char*>(p.planes[0].data) + y * p.planes[0].rowStride,
                  std::streamsize(std::min<size_t>(d.width, p.planes[0].rowStride)));
    camDizBufferUnlock(buffer);
}

// The mask refinement on the capture's local-HDR record: register, one process per type through
// the sub-algorithm entry (0 whole, 43 and 44 the bokeh split), the refined record and gain map,
// unregister.
json_object* runRefine(const AlgoWrapper* w, AlgoEntryFunc itf, const RefineSpec& s, android::AlgoProcessData* r,
                       int capture, int width, int height, const std::string& outDir) {
    json_object* o = json_object_new_object();
    if (w == nullptr || r->pLocalHDRMeta == nullptr) {
        json_object_object_add(o, "error", json_object_new_string(w == nullptr ? "no refinement record"
                                                                              : "no local-HDR record"));
        return o;
    }
    android::LocalHDRData& h = *r->pLocalHDRMeta;
    h.rotation = s.rotation;
    h.mirror = uint8_t(s.mirror);
    // Without a crop in the spec the rectangle covers the whole frame.
    const std::vector<int> crop = s.ispCrop.empty() ? std::vector<int>{0, 0, width, height} : s.ispCrop;
    h.ispCropLeft = crop[0], h.ispCropTop = crop[1], h.ispCropRight = crop[2], h.ispCropBottom = crop[3];
    // A negative mode keeps the one the request was built with. This and the parameters below stay
    // on the request, which has only its unregister calls ahead.
    if (s.captureMode >= 0) r->capMode = static_cast<android::DIZCapMode>(s.captureMode);
    for (const auto& kv : s.params) r->pParamsHolder->setValue(kv.first, kv.second);
    json_object* calls = json_object_new_array();
    // Type -1 marks calls without a process type and leaves the field out.
    auto call = [&](const char* name, int type, int status) {
        json_object* e = json_object_new_object();
        json_object_object_add(e, "call", json_object_new_string(name));
        if (type >= 0) json_object_object_add(e, "process_type", json_object_new_int(type));
        json_object_object_add(e, "status", json_object_new_int(status));
        json_object_array_add(calls, e);
    };
    // A missing function is reported as -1. The steps that follow run whatever the status, so the
    // report shows how each of them answered.
    call("register", -1, w->registerFunc != nullptr ? w->registerFunc(r) : -1);
    // The key ends in the calling thread's id, so it has to be made on the thread that makes the
    // calls. Each pass overwrites the value just before its process call.
    const std::string key = "process_type" + std::to_string(gettid());
    for (int type : s.processTypes) {
        r->pParamsHolder->setValue(key, std::to_string(type));
        call("process", type, itf != nullptr ? itf(r) : -1);
    }
    // Record and gain map are read before unregister, which may release them.
    json_object_object_add(o, "local_hdr", localHdrReport(&h));
    json_object_object_add(o, "version", json_object_new_double(h.version));
    json_object_object_add(o, "max_ratio", json_object_new_double(h.maxRatio));
    json_object_object_add(o, "gain_map", h.gainMapBuffer != nullptr ? describeHostBuffer(h.gainMapBuffer) : nullptr);
    if (h.gainMapBuffer != nullptr) {
        const std::string file = "refine_c" + std::to_string(capture) + "_gainmap.gray";
        writeMask(h.gainMapBuffer, outDir + "/" + file);
        json_object_object_add(o, "gain_map_file", json_object_new_string(file.c_str()));
    }
    call("unregister", -1, w->unregister != nullptr ? w->unregister(r) : -1);
    json_object_object_add(o, "calls", calls);
    return o;
}

// Takes one request through its whole life on the calling thread and returns its report. Failing
// statuses are recorded and do not end the sequence, so unregister is reached even when process
// fails.
json_object* runCapture(const AlgoWrapper& w, AlgoEntryFunc preSend, const TurboHdrRoadSpec& s, Capture& c,
                        Clock::time_point t0, const std::string& outDir, const AlgoWrapper* refine,
                        AlgoEntryFunc refineItf) {
    std::vector<Call> calls;
    android::AlgoProcessData* r = c.get();
    // The start time is taken before the call, and the entry is added after it returns.
    auto timed = [&](const char* name, int frame, const std::function<int()>& f) {
        Call call{name, frame, 0, since(t0), 0};
        call.status = f();
        call.endMs = since(t0);
        calls.push_back(call);
    };
    timed("register", -1, [&] { return w.registerFunc != nullptr ? w.registerFunc(r) : -1; });
    for (size_t i = 0; i < s.evs.size(); ++i) {
        // The wait applies to frames that are not pre-sent too, so process starts only after the
        // whole burst would have arrived: ten frames at 33 ms take at least 330 ms.
        if (s.frameIntervalMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(s.frameIntervalMs));
        if (int(i) >= s.preSend) continue;
        android::PreSendFrameInfo rec;
        rec.imagePtr = r->dizInputBuff[i].imageBuffer;
        rec.logicMetadata = r->logicMeta[i];
        rec.frameId = r->dizInputBuff[i].frameId;
        rec.slotIndex = int32_t(i);
        r->preSendFrameInfos.push_back(rec);
        // Counts from 1 and is taken after the push, so the first frame's call gets "1" and the
        // number matches the records present.
        const int number = int(r->preSendFrameInfos.size());
        timed("pre_send", int(i), [&] {
            int status = -1;
            // The parameter key carries the id of the thread that calls the library, so it is set
            // inside the worker. The join makes pre-sends of one capture run one after another and
            // keeps the captured locals alive.
            std::thread worker([&] {
                r->pParamsHolder->setValue("process_type" + std::to_string(gettid()), std::to_string(number));
                status = preSend != nullptr ? preSend(r) : -1;
            });
            worker.join();
            return status;
        });
    }
    std::thread canceller;
    std::atomic<bool> processing{false};
    // Only the chosen capture gets a cancelling thread; a negative delay turns cancelling off.
    if (s.cancelMs >= 0 && s.cancelCapture == c.index() && w.cancel != nullptr) {
        canceller = std::thread([&] {
            while (!processing.load()) std::this_thread::yield();
            // The delay counts from the moment process is about to start, not from registration.
            // If process is quicker, the cancel still goes out, and the join below holds the
            // request until it returns.
            std::this_thread::sleep_for(std::chrono::milliseconds(s.cancelMs));
            Call call{"cancel", -1, 0, since(t0), 0};
            // The status parameter is set before the cancel call, so it is already in place when
            // the library is told.
            r->pParamsHolder->setValue("algo_cancel_status", "true");
            call.status = w.cancel(r);
            call.endMs = since(t0);
            calls.push_back(call);  // joined before the list is read again
        });
    }
    Call proc{"process", -1, 0, since(t0), 0};
    processing = true;
    proc.status = w.process != nullptr ? w.process(r) : -1;
    proc.endMs = since(t0);
    // Ends the other thread's use of the request and the call list before this thread adds to the
    // list, reads results or unregisters.
    if (canceller.joinable()) canceller.join();
    calls.push_back(proc);
    json_object* o = json_object_new_object();
    json_object_object_add(o, "capture", json_object_new_int(c.index()));
    json_object_object_add(o, "frame_num", json_object_new_int(r->frameNum));
    json_object_object_add(o, "base_frame", json_object_new_int(r->baseFrameIndex));
    json_object_object_add(o, "slot0", describeHostBuffer(r->dizInputBuff[0].imageBuffer));
    const std::string slot = "turbohdr_c" + std::to_string(c.index()) + "_slot0.raw";
    writeSlot(r->dizInputBuff[0].imageBuffer, outDir + "/" + slot);
    json_object_object_add(o, "slot0_file", json_object_new_string(slot.c_str()));
    json_object_object_add(o, "local_hdr", localHdrReport(r->pLocalHDRMeta));
    // The reference index the capture wrote into the frame it keeps.
    void* ref = nullptr;
    // The pointer is read while the metadata block still exists. Slot 0 is used because it holds
    // the frame that is kept; without a value there the field is left out.
    size_t refCount = 0;
    if (r->logicMeta[0] != nullptr &&
        android::DIZMetadata::getMetadata(r->logicMeta[0], r->vendorTagMap, "com.tavro.capture.ref.index", &ref, &refCount) == 0 &&
        ref != nullptr && refCount >= 1) {
        json_object_object_add(o, "slot0_ref_index", json_object_new_int(*static_cast<const int32_t*>(ref)));
    }
    json_object* params = json_object_new_object();
    for (const char* k : {"crop_type", "crop_stage", "ipe_output_buffer_format", "ipe_crop", "turboraw_enable",
                          "force_canceled_deferjob", "is_preSendAlgo", "ref_frame_index", "capture_master_pipeline"}) {
        // Keys that nobody set are left out, which tells them from keys set to empty text. The
        // JSON string copies the characters, so the temporary may go.
        if (r->pParamsHolder->hasValue(k))
            json_object_object_add(params, k, json_object_new_string(r->pParamsHolder->getValue(k).c_str()));
    }
    json_object_object_add(o, "params", params);
    // Runs while the capture is still registered, because refinement works on the local-HDR record
    // that the turbo HDR process has filled.
    if (s.refine.present) json_object_object_add(o, "refine", runRefine(refine, refineItf, s.refine, r, c.index(), s.width, s.height, outDir));
    timed("unregister", -1, [&] { return w.unregister != nullptr ? w.unregister(r) : -1; });
    // A cancel is added before process although it starts later, so the list is put in order of
    // start. Entries of the same millisecond may come in either order.
    std::sort(calls.begin(), calls.end(), [](const Call& a, const Call& b) { return a.startMs < b.startMs; });
    json_object* list = json_object_new_array();
    for (const Call& k : calls) {
        json_object* e = json_object_new_object();
        json_object_object_add(e, "call", json_object_new_string(k.call.c_str()));
        if (k.frame >= 0) json_object_object_add(e, "frame", json_object_new_int(k.frame));
        json_object_object_add(e, "status", json_object_new_int(k.status));
        json_object_object_add(e, "start_ms", json_object_new_int64(k.startMs));
        json_object_object_add(e, "end_ms", json_object_new_int64(k.endMs));
        json_object_array_add(list, e);
    }
    json_object_object_add(o, "calls", list);
    return o;
}

}  // namespace

namespace {

// Reads the optional refinement settings. Absent fields keep the spec's defaults, and present is
// set last, after every check has passed.
void parseRefine(json_object* v, RefineSpec* s) {
    const std::string where = "turbo_hdr.refine";
    expectType(v, json_type_object, where);
    checkKeys(v, {"process_types", "params", "rotation", "mirror", "capture_mode", "isp_crop"}, where);
    if (json_object* c = field(v, "isp_crop")) {
        const std::string w = sub(where, "isp_crop");
        expectType(c, json_type_array, w);
        if (json_object_array_length(c) != 4) fail(w, "left, top, right, bottom");
        for (size_t i = 0; i < 4; ++i) s->ispCrop.push_back(int(getInt(json_object_array_get_idx(c, i), idx(w, i), 0, 65535)));
        // Right must exceed left and bottom must exceed top, so {10, 10, 10, 50} is refused.
        if (s->ispCrop[2] <= s->ispCrop[0] || s->ispCrop[3] <= s->ispCrop[1]) fail(w, "an empty rectangle");
    }
    if (json_object* t = field(v, "process_types")) {
        expectType(t, json_type_array, sub(where, "process_types"));
        // A given list replaces the default instead of adding to it. Order and repeats are kept,
        // since each entry becomes one process call.
        s->processTypes.clear();
        const size_t n = json_object_array_length(t);
        if (n < 1 || n > 4) fail(sub(where, "process_types"), "1 to 4 process types");
        for (size_t i = 0; i < n; ++i)
            s->processTypes.push_back(int(getInt(json_object_array_get_idx(t, i), sub(where, "process_types"), 0, 99)));
    }
    if (json_object* p = field(v, "params")) {
        expectType(p, json_type_object, sub(where, "params"));
        json_object_object_foreach(p, key, val) {
            expectType(val, json_type_string, sub(sub(where, "params"), key));
            s->params.emplace_back(key, json_object_get_string(val));
        }
    }
    if (json_object* f = field(v, "rotation")) {
        s->rotation = int(getInt(f, sub(where, "rotation"), 0, 270));
        // The range check alone would let 45 through.
        if (s->rotation % 90 != 0) fail(sub(where, "rotation"), "0, 90, 180 or 270");
    }
    if (json_object* f = field(v, "mirror")) s->mirror = int(getInt(f, sub(where, "mirror"), 0, 1));
    if (json_object* f = field(v, "capture_mode")) s->captureMode = int(getInt(f, sub(where, "capture_mode"), 0, 99));
    s->present = true;
}

}  // namespace

// Fills the spec from the "turbo_hdr" object, where only "evs" is required. A bad value throws
// with the field's name, so the caller should use the spec only after a normal return.
void parseTurboHdrRoad(json_object* v, TurboHdrRoadSpec* s) {
    const std::string where = "turbo_hdr";
    expectType(v, json_type_object, where);
    checkKeys(v, {"width", "height", "evs", "bayer", "noise", "seed", "pre_send", "frame_interval_ms", "capture_mode",
                  "sensor", "captures", "stagger_ms", "cancel_ms", "cancel_capture", "timeout_ms", "journals", "refine"},
              where);
    if (json_object* rf = field(v, "refine")) parseRefine(rf, &s->refine);
    // An absent key leaves the default untouched; only given values are range checked.
    auto integer = [&](const char* key, int* out, int lo, int hi) {
        if (json_object* f = field(v, key)) *out = int(getInt(f, sub(where, key), lo, hi));
    };
    integer("width", &s->width, 2, 8192);
    integer("height", &s->height, 2, 8192);
    // The Bayer pattern repeats in 2x2 cells, so odd sizes would cut a cell. Defaults are checked
    // here as well.
    if (s->width % 2 != 0 || s->height % 2 != 0) fail(where, "width and height must be even");
    json_object* evs = requireField(v, "evs", where);
    expectType(evs, json_type_array, sub(where, "evs"));
    const size_t n = json_object_array_length(evs);
    if (n < 4 || n > 24) fail(sub(where, "evs"), std::to_string(n) + " frames; a burst holds 4 to 24");
    // Steps of -48 to 48 in sixths of a stop allow 8 stops either way.
    for (size_t i = 0; i < n; ++i)
        s->evs.push_back(int(getInt(json_object_array_get_idx(evs, i), idx(sub(where, "evs"), i), -48, 48)));
    if (json_object* b = field(v, "bayer")) {
        const std::string name = getString(b, sub(where, "bayer"));
        const char* kNames[4] = {"RGGB", "GRBG", "GBRG", "BGGR"};
        // Marks the name as not found yet; it must not remain, because the value later indexes the
        // channel table.
        s->bayer = -1;
        for (int k = 0; k < 4; ++k)
            if (name == kNames[k]) s->bayer = k;
        if (s->bayer < 0) fail(sub(where, "bayer"), "unknown order \"" + name + "\" (known: RGGB, GRBG, GBRG, BGGR)");
    }
    integer("noise", &s->noise, 0, 256);
    integer("seed", &s->seed, 0, 1 << 30);
    // The upper limit is the burst length, so this has to come after "evs" has been read.
    integer("pre_send", &s->preSend, 0, int(n));
    integer("frame_interval_ms", &s->frameIntervalMs, 0, 10000);
    integer("capture_mode", &s->captureMode, 0, 63);
    if (json_object* f = field(v, "sensor")) s->sensor = getNonEmptyString(f, sub(where, "sensor"));
    if (s->sensor.size() > 127) fail(sub(where, "sensor"), "longer than 127 characters");
    integer("captures", &s->captures, 1, 16);
    integer("stagger_ms", &s->staggerMs, 0, 10000);
    // Zero is a real delay here. A negative value, which the run takes as off, cannot be given in
    // the scenario.
    integer("cancel_ms", &s->cancelMs, 0, 60000);
    integer("cancel_capture", &s->cancelCapture, 0, 15);
    integer("timeout_ms", &s->timeoutMs, 0, 600000);
    if (json_object* names = field(v, "journals")) {
        expectType(names, json_type_array, sub(where, "journals"));
        for (size_t i = 0; i < json_object_array_length(names); ++i)
            s->journals.push_back(getNonEmptyString(json_object_array_get_idx(names, i), idx(sub(where, "journals"), i)));
    }
    s->present = true;
}

// Returns null when the section is absent; otherwise the caller owns the object. Without the turbo
// HDR record or pre-send entry it holds just an error.
json_object* runTurboHdrRoad(const Library& lib, const TurboHdrRoadSpec& s, const std::string& deviceRoot,
                             const std::string& outDir, std::vector<std::string>* lines) {
    if (!s.present) return nullptr;
    json_object* o = json_object_new_object();
    auto* list = reinterpret_cast<GetAlgoWrapperListFn>(lib.symbol("getAlgoWrapperList"));
    std::vector<AlgoWrapper> table(DIZ_ALGO_MAX);
    // The capacity is passed in bytes, not in records.
    const int count = list != nullptr ? list(table.data(), table.size() * sizeof(AlgoWrapper)) : -1;
    const AlgoWrapper* w = nullptr;
    const AlgoWrapper* refine = nullptr;
    // Bounded by the table as well as the count, and a count of -1 skips the loop. The pointers
    // kept refer into the table, so it must stay unchanged until the threads have ended.
    for (int i = 0; i < count && i < int(table.size()); ++i) {
        if (int(table[size_t(i)].algoType) == kTurboHdrAlgo) w = &table[size_t(i)];
        if (int(table[size_t(i)].algoType) == kMaskRefineAlgo) refine = &table[size_t(i)];
    }
    auto preSend = reinterpret_cast<AlgoEntryFunc>(lib.symbol(kPreSendSymbol));
    auto refineItf = reinterpret_cast<AlgoEntryFunc>(lib.symbol(kRefineItfSymbol));
    // A missing refinement record does not stop the run; it is reported in each capture that asks
    // for refinement.
    if (w == nullptr || preSend == nullptr) {
        json_object_object_add(o, "error", json_object_new_string("no turbo HDR record or pre-send entry"));
        lines->push_back("turbo_hdr: no record");
        return o;
    }
    // The arrangement tag decides the Bayer order; a shortened time-out replaces the tuning's.
    DIZJsonParser::setJsonValue("USE_ANDROID_SENSOR_COLOR_FILTER", "1", s.sensor);
    if (s.timeoutMs >= 0)
        DIZJsonParser::setJsonValue("com.tavro.diz.turbohdr.process.canceltime", std::to_string(s.timeoutMs));
    // Taken before the requests are built, so their own allocations and releases both fall inside
    // the measured span.
    const DIZMemTrace::Usage before = DIZMemTrace::outstanding();
    const size_t timerLines = android::DIZTimer::journal().size();
    std::vector<std::unique_ptr<Capture>> captures;
    // All bursts are rendered and written before the clock starts, which keeps that work out of
    // the call times.
    for (int k = 0; k < s.captures; ++k) captures.push_back(std::make_unique<Capture>(s, k, outDir));
    // Sized up front so that each thread writes only its own element without a lock, and the
    // report keeps capture order however they finish.
    std::vector<json_object*> results(size_t(s.captures), nullptr);
    const Clock::time_point t0 = Clock::now();
    std::vector<std::thread> threads;
    for (int k = 0; k < s.captures; ++k) {
        threads.emplace_back([&, k] {
            // Waits for a fixed point in time, so delays in creating threads do not add up: with a
            // 50 ms stagger capture 2 is due at 100 ms.
            std::this_thread::sleep_until(t0 + std::chrono::milliseconds(int64_t(k) * s.staggerMs));
            results[size_t(k)] = runCapture(*w, preSend, s, *captures[size_t(k)], t0, outDir, refine, refineItf);
        });
    }
    for (std::thread& t : threads) t.join();
    json_object* arr = json_object_new_array();
    for (json_object* r : results) json_object_array_add(arr, r);
    json_object_object_add(o, "captures", arr);
    // Destroys the requests now, so the second reading shows only what outlives them.
    captures.clear();
    // What the captures left allocated once their requests are gone, and the host timer's journal.
    const DIZMemTrace::Usage after = DIZMemTrace::outstanding();
    json_object* held = json_object_new_object();
    // Converted to signed before subtracting, so a drop below the first reading gives a negative
    // number instead of wrapping.
    json_object_object_add(held, "count", json_object_new_int64(int64_t(after.count) - int64_t(before.count)));
    json_object_object_add(held, "bytes", json_object_new_int64(int64_t(after.bytes) - int64_t(before.bytes)));
    json_object_object_add(o, "memory_held", held);
    json_object* timer = json_object_new_array();
    const std::vector<std::string> timerJournal = android::DIZTimer::journal();
    // Starts at the length noted before the captures, which leaves out lines from earlier work.
    for (size_t i = timerLines; i < timerJournal.size(); ++i)
        json_object_array_add(timer, json_object_new_string(timerJournal[i].c_str()));
    json_object_object_add(o, "timer", timer);
    json_object* journals = json_object_new_object();
    for (const std::string& name : s.journals) {
        json_object* jl = json_object_new_array();
        // The whole log is listed, and a file that cannot be opened gives an empty list under its
        // name.
        std::ifstream in(deviceRoot + "/standin/journal/" + name + ".log");
        for (std::string line; std::getline(in, line);) json_object_array_add(jl, json_object_new_string(line.c_str()));
        json_object_object_add(journals, name.c_str(), jl);
    }
    json_object_object_add(o, "journals", journals);
    lines->push_back("turbo_hdr: " + std::to_string(s.captures) + " captures");
    return o;
}

}  // namespace sim
