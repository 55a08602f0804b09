// The second version's captures through the glue on the stand-in library: a 4-frame RAW16 burst
// fused, handed over to slot 0, put through the host's IPE pass and the second pass; the
// professional run's RAW image; the library failing, never calling back, calling back late or
// twice; the fallback in their place. Ownership is checked after the request's destructor.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "DIZAlgoEntries.h"
#include "DIZBayerToYuv.h"
#include "DIZBufferPool.h"
#include "DIZBufferAccess.h"
#include "DIZCmdThread.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZQmv.h"
#include "GlueScenario.h"
#include "HybridRawRequest.h"
#include "RowCases.h"
#include "HybridRawSlots.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "hybridraw/HybridRawPass.h"
#include "hybridraw/v2/HybridRawV2RunKeys.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "standin_rt.h"

namespace {

// Frame 0 without its sensor name: the process parameters cannot be filled.
void dropSensorName(hrtest::Request& r) {
    uint32_t tag = 0;
    ASSERT_EQ(android::DIZVendorTags::findTag("com.tavro.SensorName", &tag), 0);
    camera_metadata_entry_t entry;
    ASSERT_EQ(find_camera_metadata_entry(r->logicMeta[0], tag, &entry), 0);
    ASSERT_EQ(delete_camera_metadata_entry(r->logicMeta[0], entry.index), 0);
}

// The RAW image slot as "kind <k> <w>x<h> stride <s> all=<v>" (all samples equal) or "mixed".
std::string rawText(android::RawImage* raw) {
    if (raw == nullptr) return "no raw";
    auto* p = static_cast<const uint8_t*>(raw->getAddr());
    if (p == nullptr) return "raw without buffer";
    uint16_t first = 0;
    std::memcpy(&first, p, 2);
    bool same = true;
    for (int y = 0; y < raw->height; ++y)
        for (int x = 0; x < raw->width; ++x) {
            uint16_t v;
            std::memcpy(&v, p + static_cast<size_t>(y) * raw->stride + 2 * x, 2);
            same = same && v == first;
        }
    return "kind " + std::to_string(raw->kind) + " " + std::to_string(raw->width) + "x" + std::to_string(raw->height) +
           " stride " + std::to_string(raw->stride) + (same ? " all=" + std::to_string(first) : " mixed");
}

struct Case {
    const char* what;
    int capMode;
    const char* control;
    int timeoutMs;
    int lateWaitMs;
    hrtest::Json params;
    std::vector<std::string> expected;
    hrtest::Json json = {};  // more JSON values
    const char* qmv = "";    // the scheduling-hint journal, joined by "; "
    gluetest::Pairs properties = {};  // system properties (the property switch on when given)
    int frames = 4;
    std::function<void(hrtest::Request&)> before = nullptr;  // faults and held outputs, just before the run
    bool localHdr = true;  // the request has a local-HDR record
};

// Cancels from another request, with these "algo_cancel_status" values in turn.
std::function<void(hrtest::Request&)> cancels(std::vector<const char*> statuses) {
    return [statuses](hrtest::Request&) {
        for (const char* status : statuses) {
            hrtest::Request other(0);
            other.params().setValue("algo_cancel_status", status);
            android::hybridRawCancelV2(other.get());
        }
    };
}

// The request's RAW image slot already holding an image of its own.
void heldRawImage(hrtest::Request& r) {
    r->pOutputRawImage = new android::RawImage(8, 8, 1);
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pOutputRawImage, sizeof(android::RawImage), __FILE__, __LINE__));
}

// Frames of 400, 420, 440 and 460: the fused 10-bit grey is the mean 430 (no black level, no
// gains), which the IPE pass's NV21 keeps as 107 and the second pass resamples to the crop size;
// the linear mask holds the merged cells' mean 430 at half the crop. The fallback converts the
// base frame (ref_frame_index 1: 420 gives 105). The type-1 completion gives back the three
// frames besides the base one (6144 bytes each) from "capture_mem_size".
TEST(HybridRawCaptureV2, FusedBurstProfessionalRawOrFallback) {
    const std::vector<std::string> fused = {
        "ret 0", "slot0 17 32x24 uniform Y=107", "frames 1 ref 0", "frame0 meta of frame 2",
        "ipe crop_width=0 crop_height=0 hr_shift_face_num=0", "crop 32x24", "faces 0", "lhdr valid 16x12 depth 16",
        "no raw", "mem 9999981568", "aigc -", "locks 0", "buffers 0", "native 0", "trace errors 0",
        "lock errors 0"};
    auto with = [](std::vector<std::string> v, size_t i, const std::string& line) {
        v[i] = line;
        return v;
    };
    const std::vector<std::string> fallback = {"ret -1", "slot0 17 128x96 uniform Y=105", "frames 4 ref 1",
                                               "frame0 meta own", "no ipe", "crop 32x24", "faces -",
                                               "lhdr none", "no raw", "mem 10000000000", "aigc -", "locks 0",
                                               "buffers 0", "native 0", "trace errors 0", "lock errors 0"};
    // The wait's bound ran out: the fallback, after the error line.
    std::vector<std::string> expired = fallback;
    expired.insert(expired.begin() + 1, "1 x no callback from the library in 100 ms: pass failed");
    // The bypass leaves the RAW16 frames as they were (low byte of 400 first).
    std::vector<std::string> bypassed = with(with(fallback, 1, "slot0 32 64x48 Y=144"), 9, "mem 10000000000");
    std::vector<std::string> prof = with(fused, 0, "ret 0");
    prof[2] = "frames 4 ref 1";
    prof[3] = "frame0 meta own";
    prof[4] = "ipe crop_width=0 crop_height=0";
    prof[6] = "faces -";
    prof[8] = "kind 1 32x24 stride 64 all=430";
    // Stopped before the pass: the frames as they came, nothing held.
    const std::vector<std::string> refused = with(bypassed, 0, "ret -1");
    // Stopped before the pass with the inputs locked: the second pass still runs on frame 0 as it came.
    const std::vector<std::string> secondPassOnly = with(refused, 1, "slot0 17 32x24 uniform Y=144");
    std::vector<std::string> noFrame = with(with(refused, 1, "slot0 empty"), 2, "frames 0 ref 1");
    noFrame[3] = "frame0 meta of frame 2";  // both absent
    auto failing = [](const char* name) {
        return [name](hrtest::Request&) { DIZMemTrace::failAllocationsNamed(name); };
    };
    const Case cases[] = {
        // Five sharpness values for four frames: the fifth is not read. The library's motion crop is
        // logged. A stopped clock: 0 ms.
        {"fusion", 0, "{\"motion_crop\": [2, 4, 30, 22]}", 2000, 0,
         {{"picture_title", "IMG_fused"}, {"capture_thermal_level", "3"},
          {"sharpness_value", "[0.5, 1.25, 2, 3.75, 9]"}},
         fused, {}, "", {}, 4, [](hrtest::Request&) { android::setPresentTimeClock([] { return int64_t{5000}; }); }},
        {"two completions", 0, "{\"callback\": \"twice\"}", 2000, 0, {}, fused},
        {"faces held to five", 0, "{\"shift_face_num\": 9}", 2000, 0, {},
         with(with(fused, 4, "ipe crop_width=0 crop_height=0 hr_shift_face_num=5"), 6, "faces 0")},
        {"aigc reported", 0, "{\"aigc_flag\": 1}", 2000, 0, {}, with(fused, 10, "aigc 2")},
        {"library fails", 0, "{\"fail_status\": -5}", 2000, 0, {}, fallback},
        {"never calls back", 0, "{\"callback\": \"never\"}", 100, 0, {}, expired},
        {"calls back late", 0, "{\"callback\": \"late\", \"callback_delay_ms\": 300}", 100, 500, {}, expired},
        {"professional raw", 33, "{\"dng_baseline_exposure\": 0.125}", 2000, 0, {}, prof},
        {"professional without raw", 33, "{}", 2000, 0, {{"raw_value", "jpg_max"}}, with(prof, 8, "no raw")},
        {"mode 29", 29, "{}", 2000, 0, {}, with(prof, 8, "no raw")},
        {"professional fails", 33, "{\"fail_status\": -5}", 2000, 0, {}, with(fallback, 0, "ret 0")},
        // The master capture's re-initialisation fails without a handle: the adapter's 1, nothing else.
        {"professional init fails", 33, "{\"fail_init_type\": 2}", 2000, 0, {}, with(refused, 0, "ret 1")},
        {"hints during the pass", 0, "{\"hints\": [205, 207]}", 2000, 0, {}, fused,
         {{"com.tavro.diz.inner.hybridraw.vrms.params", "[1, 100]"}},
         "acquire 205 100 -> 1; release 1; acquire 207 100 -> 2; release 2"},
        {"process bypass", 0, "{}", 2000, 0, {}, bypassed, {}, "", {{"vendor.camera.hybridraw.process.bypass", "1"}}},
        {"second pass instance fails", 0, "{\"fail_init_type\": 4}", 2000, 0, {},
         with(fused, 1, "slot0 17 64x48 uniform Y=107")},
        {"no input frame", 0, "{}", 2000, 0, {}, noFrame, {}, "", {}, 0},
        // 19 frames fused (mean 580, Y 145), all 20 locked and handed back.
        {"twenty frames", 0, "{}", 2000, 0, {}, with(with(fused, 1, "slot0 17 32x24 uniform Y=145"), 9, "mem 9999883264"),
         {}, "", {}, 20},
        {"linear mask not allocated", 0, "{}", 2000, 0, {}, refused, {}, "", {}, 4, failing("hybridRawLinearMask")},
        {"crop below two pixels", 0, "{}", 2000, 0, {{"crop_width", "1"}}, with(refused, 5, "crop 1x24")},
        {"face mask not allocated", 0, "{}", 2000, 0, {}, refused, {}, "", {}, 4, failing("hybridRawFaceMask")},
        {"no sensor name", 0, "{}", 2000, 0, {}, refused, {}, "", {}, 4, dropSensorName},
        {"P010 not allocated", 0, "{}", 2000, 0, {}, refused, {}, "", {}, 4, failing("hybridRawP010")},
        // Locks: mask, P010, face mask, then the inputs; the third input's lock fails.
        {"input lock fails", 0, "{}", 2000, 0, {}, secondPassOnly, {}, "", {}, 4,
         [](hrtest::Request&) { DizHostBuffers::failNthLock(6); }},
        // The mask's view (its first lock) names no format the adapter knows: its preparation's 1
        // ends the run before the pass, the inputs locked.
        {"mask not prepared", 0, "{}", 2000, 0, {}, with(secondPassOnly, 0, "ret 1"), {}, "", {}, 4,
         [](hrtest::Request&) { DizHostBuffers::misreportFormatOnNthLock(1, 0x7777); }},
        {"mask already held", 0, "{}", 2000, 0, {}, fused, {}, "", {}, 4,
         [](hrtest::Request& r) {
             DIZMemTrace::HardwareBuff::allocate(8, 8, DIZ_FMT_RAW16, &r->pLocalHDRMeta->hwBuffer72, 0, __FILE__,
                                                 __LINE__);
         }},
        // The cancel flag lasts: the library stops at its first poll, until a cancel with false.
        {"run after a cancel", 0, "{\"stall_ms\": 100}", 2000, 0, {}, fallback, {}, "", {}, 4, cancels({"1"})},
        {"run after a cancel withdrawn", 0, "{\"stall_ms\": 100}", 2000, 0, {}, fused, {}, "", {}, 4,
         cancels({"1", "0"})},
        // The mask goes back to the host.
        {"no local-HDR record", 0, "{}", 2000, 0, {}, with(fused, 7, "no lhdr record"), {}, "", {}, 4, nullptr, false},
        {"professional raw already held", 33, "{\"dng_baseline_exposure\": 0.125}", 2000, 0, {}, prof, {}, "", {}, 4,
         heldRawImage},
        {"professional no input frame", 33, "{}", 2000, 0, {}, with(noFrame, 0, "ret 0"), {}, "", {}, 0},
        {"professional raw_value none", 33, "{}", 2000, 0, {{"raw_value", "none"}}, with(prof, 8, "no raw")},
        {"professional never calls back", 33, "{\"callback\": \"never\"}", 100, 0, {}, with(expired, 0, "ret 0")},
        {"professional mask not allocated", 33, "{}", 2000, 0, {}, with(refused, 0, "ret 0"), {}, "", {}, 4,
         failing("hybridRawLinearMask")},
        {"professional P010 not allocated", 33, "{}", 2000, 0, {}, with(refused, 0, "ret 0"), {}, "", {}, 4,
         failing("hybridRawP010")},
        // Hardware allocations: mask, P010, then the RAW image's buffer.
        {"professional raw image not allocated", 33, "{}", 2000, 0, {}, with(secondPassOnly, 0, "ret 0"), {}, "", {}, 4,
         [](hrtest::Request&) { DIZMemTrace::failNthAllocation(3, DIZMemTrace::Kind::HardwareBuff); }},
    };
    // Lines of the callbacks and the run hints, with the times they are logged ("~": a whole-line pattern).
    const std::map<std::string, std::vector<std::pair<std::string, int>>> logs = {
        // Base frame 1 is not the last: frame 2's metadata goes to frame 0. The crop line of the
        // first pass is also part of the second pass's.
        {"fusion",
         {{"call back type:1", 1},
          {"HRAlgoCallbackV2 releaseMemSize: 18432 B", 1},
          {"Release input imageBuffer in callback!", 1},
          {"pictureTitle:IMG_fused", 1},
          {"inputBuffers: 0x", 4},
          {"base frame:1, thermal level: 3, isOpenSD: 0 switchSDToGanEnable:0", 1},
          {"basicToneEnable:0, capMode:0", 1},
          {"frameNum:4, Sharpness:[0.500000], [1.250000], [2.000000], [3.750000], [0.000000], [0.000000], "
           "[0.000000], [0.000000], [0.000000], [0.000000], [0.000000], [0.000000]",
           1},
          {"process cropWidth 32, cropHeight: 24", 2},
          {" post process cropWidth 32, cropHeight: 24", 1},
          {"swap frame[2] metadata to frame[0]", 1},
          {"in frame [3]: format: ", 1},
          {"~in frame \\[0\\]: format: \\d+, ptr: 0x[0-9a-f]+", 1},  // the image's first plane
          {"hybridRawPostProcess E", 1},
          {"hybridRaw post processImage 0", 1},
          {"hybridRawPostProcess X", 1},
          {"~all steps process_time: 0", 1},  // a stopped clock
          {"hybridRawProcess X", 1},
          // Registered above 10^10 bytes: initialised for the rear normal type already.
          {"algoType:1, gLastInitAlgoType:1, capMode:0", 1},
          {"process img frame num:4  w h:64 48, processType:1, idx:1 bypass:0!", 1},
          {"hybridRaw processImage 0 rect: left:2, top:4, right:30,bottom:22", 1},
          {"outputParams grayImage data: ", 1},  // the mask's address, then its 16 x 12 size
          {",  wxh:16x12", 1},
          {"prepare output error, bufferPlanes: ", 0}}},
        // A failed pass goes to the fallback; a run stopped before the pass gives back its mask.
        {"library fails", {{"process img failed, raw to yuv!", 1}, {"hybridRawProcess X", 1}}},
        {"input lock fails", {{"release linearMaskBuffer, ret = ", 1}, {"hybridRawProcess X", 1}}},
        {"process bypass", {{"hybridRawProcess bypass", 1}}},
        // Registered for rear normal (type 1): the master capture re-initialises for type 2.
        {"professional raw",
         {{"algoType:2, gLastInitAlgoType:1, capMode:33", 1},
          {"hybridRawUninitV2!", 1},
          {"hybridRawProcess prof E", 1},
          {"inputMode: 2, thermal level: -1", 1},
          {" prof process cropWidth 32, cropHeight: 24", 1},
          {"outputParams gray img:", 1},
          {"getParameters dngBaselineExposure: 0.125000", 1},
          {"process img frame num:4  w h:64 48, processType:1, idx:1 bypass:0!", 1},
          {"all steps process_time: ", 1},
          {"hybridRawProcess X", 1}}},
        {"professional fails", {{"process img failed, raw to yuv!", 1}, {"hybridRawProcess X", 1}}},
        {"no sensor name",
         {{"getSensorName failed!", 1}, {"hybridRawSetProcessParamV2 failed!", 1}, {"process cropWidth", 0}}},
        {"professional init fails", {{"hybridRawInitV2 failed!", 1}, {"hybridRawProcess prof E", 0}}},
        {"professional raw image not allocated", {{"release linearMaskBuffer, ret = ", 1}}},
        {"professional mask not allocated", {{"release linearMaskBuffer, ret = ", 0}}},
        {"P010 not allocated", {{"outputBuffer error, camDizBufferAllocate failed", 1}}},
        {"professional P010 not allocated", {{"outputBuffer error, camDizBufferAllocate failed", 1}}},
        {"hints during the pass",
         {{"isInnerTuneloEnable:1", 2},
          {"addHybridRawVrms OK!", 2},
          {"releaseHybridRawVrms OK!", 2},
          {"call back type:205", 1},
          {"call back type:207", 1}}},
        {"run after a cancel", {{"processCallback report CANCEL", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto caseLogs = logs.count(c.what) != 0 ? logs.at(c.what) : std::vector<std::pair<std::string, int>>{};
        // A failed pass gives back its own buffers before the fallback converts the base frame.
        const bool fallbackAfterPass = std::string(c.what) == "library fails" || std::string(c.what) == "professional fails";
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "2"}};
        f.json.insert(f.json.end(), c.json.begin(), c.json.end());
        f.controls = {{"libTZAlgoCamHybridRaw", c.control}};
        f.properties = c.properties;
        f.propEnable = !c.properties.empty();
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            const size_t lockErrors = DizHostBuffers::errorCount();
            const hrtest::BufferCalls calls;
            android::hybridraw::setPassTimeoutMs(c.timeoutMs);
            android::DIZQmv::getInstance()->clearJournal();
            android::DIZQmv::getInstance()->setNextHandle(1);
            s.params().setValue("total_memory", "10000000001");
            android::hybridRawRegisterItf(&s.request());
            const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
            const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
            std::string dng;
            std::string geometry;
            {
                hrtest::Request r(c.frames, 64, 48);
                r->capMode = static_cast<android::DIZCapMode>(c.capMode);
                for (int i = 0; i < c.frames; ++i) {
                    void* b = r->dizInputBuff[i].imageBuffer;
                    for (uint32_t y = 0; y < 48; ++y) {
                        auto* row = reinterpret_cast<uint16_t*>(DizHostBuffers::planeRow(b, 0, y));
                        for (int x = 0; x < 64; ++x) row[x] = static_cast<uint16_t>(400 + 20 * i);
                    }
                }
                r.trackMetadata();
                camera_metadata* meta2 = r->logicMeta[2];
                camera_metadata* meta0 = r->logicMeta[0];
                if (c.localHdr) {
                    r->pLocalHDRMeta = new android::LocalHDRData();
                    DIZMemTrace::nativeMemAdd(
                        DIZMemTrace::mapInsert(r->pLocalHDRMeta, sizeof(android::LocalHDRData), __FILE__, __LINE__));
                }
                r.params().set<int>("crop_width", 32);
                r.params().set<int>("crop_height", 24);
                r.params().set<int>("ref_frame_index", 1);
                r.params().set<int64_t>("capture_mem_size", 10000000000LL);
                for (const auto& [k, v] : c.params) r.params().setValue(k, v);
                // The base frame's and the P010 output's geometry as the host lays them out, the
                // output at the base frame's size in the 10-bit format (platform 1).
                if (std::string(c.what) == "fusion") {
                    DizHostBufferLayout in, out;
                    DizHostBuffers::layout(r->dizInputBuff[1].imageBuffer, &in);
                    void* probe = nullptr;
                    DIZMemTrace::HardwareBuff::allocate(64, 48, 0x7FA30C0Au, &probe, 0x333, __FILE__, __LINE__);
                    DizHostBuffers::layout(probe, &out);
                    DIZMemTrace::HardwareBuff::release(probe);
                    geometry = "inWxH: 64x48, inDovuvScan: " + std::to_string(in.planes[0].rowStride) + "x" +
                               std::to_string(in.planes[0].scanline) + ", inFormat: 32,outWxoutH: 64x48, outDovuvScan: " +
                               std::to_string(out.planes[0].rowStride) + "x" + std::to_string(out.planes[0].scanline) +
                               ", outFormat: 2141391882, outPtr:0x[0-9a-f]+";
                }
                if (c.before) c.before(r);
                android::Quorvel host;
                r->pAlgoInterface = &host;
                android::b2y::clearJournal();
                s.note("ret " + std::to_string(android::hybridRawProcessItf(r.get())));
                if (fallbackAfterPass) {
                    std::string beside;
                    for (const std::vector<std::string>& call : android::b2y::liveBuffersAtCalls())
                        for (const std::string& name : call)
                            if (name.rfind("hybridRaw", 0) == 0) beside += " " + name;
                    s.note("fallback beside:" + (beside.empty() ? std::string(" none") : beside));
                }
                hrtest::noteExpiry(s, c.timeoutMs);
                if (c.lateWaitMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(c.lateWaitMs));
                s.note("slot0 " + hrtest::slotText(r->dizInputBuff[0].imageBuffer));
                s.note("frames " + std::to_string(r->frameNum) + " ref " + r.params().getValue("ref_frame_index"));
                s.note(r->logicMeta[0] == meta2 ? "frame0 meta of frame 2"
                                                : r->logicMeta[0] == meta0 ? "frame0 meta own" : "frame0 meta other");
                s.note(host.calls().empty() ? "no ipe" : "ipe " + host.calls()[0].note);
                s.note("crop " + r.params().getValue("crop_width") + "x" + r.params().getValue("crop_height"));
                s.note("faces " + (r.params().hasValue("hr_shift_face_num") ? r.params().getValue("hr_shift_face_num")
                                                                            : std::string("-")));
                const android::LocalHDRData* h = r->pLocalHDRMeta;
                s.note(h == nullptr ? "no lhdr record"
                       : h->valid   ? "lhdr valid " + std::to_string(h->linearMaskWidth) + "x" +
                                        std::to_string(h->linearMaskHeight) + " depth " +
                                        std::to_string(h->linearMaskBitDepth)
                                    : "lhdr none");
                s.note(rawText(r->pOutputRawImage));
                s.note("mem " + r.params().getValue("capture_mem_size"));
                s.note("aigc " + (r.params().hasValue("aigc_flag") ? r.params().getValue("aigc_flag") : std::string("-")));
                int locks = 0;
                for (int i = 0; i < c.frames; ++i)
                    if (r->dizInputBuff[i].imageBuffer != nullptr)
                        locks += DizHostBuffers::lockCount(r->dizInputBuff[i].imageBuffer);
                s.note("locks " + std::to_string(locks));
                dng = r.params().getValue("dng_baseline_exposure");
            }
            s.note("buffers " +
                   std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count - buffers));
            s.note("native " + std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count - native));
            s.note("trace errors " + std::to_string(DIZMemTrace::errorCount()));
            s.note("lock errors " + std::to_string(DizHostBuffers::errorCount() - lockErrors));
            if (!dng.empty()) s.note("dng " + dng);
            if (!geometry.empty()) s.note("geometry line x" + std::to_string(s.loggedMatching(geometry)));
            std::string qmv;
            for (const std::string& l : android::DIZQmv::getInstance()->journal()) qmv += (qmv.empty() ? "" : "; ") + l;
            s.note("qmv " + qmv);
            // The Bayer output's record: its addresses, then its 32 x 24 geometry (rows of 64 bytes).
            s.note(std::to_string(std::min({s.logged("outputParams fusionImage data: ", ANDROID_LOG_INFO),
                                            s.logged(",  getHwAddr:", ANDROID_LOG_INFO),
                                            s.logged(", wxh:32x24, stride: 64, scanline: 24", ANDROID_LOG_INFO)})) +
                   " x fusion image line");
            for (const auto& [text, times] : caseLogs)
                s.note(text + " x" +
                       std::to_string(text[0] == '~' ? s.loggedMatching(text.substr(1)) : s.logged(text)));
            s.note(calls.text());
            android::hybridRawUnregisterItf(&s.request());
        });
        std::vector<std::string> expected = c.expected;
        if (fallbackAfterPass) expected.insert(expected.begin() + 1, "fallback beside: none");
        // Written after a successful professional pass, with six decimals.
        if (c.capMode != 0 && std::find(expected.begin(), expected.end(), "no ipe") == expected.end())
            expected.push_back(std::strstr(c.control, "dng_baseline_exposure") != nullptr ? "dng 0.125000" : "dng 0.000000");
        if (std::string(c.what) == "fusion") expected.push_back("geometry line x1");
        expected.push_back(std::string("qmv ") + c.qmv);
        // The Bayer output is described before the pass, whatever the pass then does.
        const bool bayer = std::string(c.what) == "professional raw" || std::string(c.what) == "professional fails" ||
                           std::string(c.what) == "professional raw already held" ||
                           std::string(c.what) == "professional never calls back";
        expected.push_back(bayer ? "1 x fusion image line" : "0 x fusion image line");
        for (const auto& [text, times] : caseLogs) expected.push_back(text + " x" + std::to_string(times));
        expected.push_back(hrtest::kPlainCalls);  // every unlock of the run, its failures' too
        EXPECT_EQ(lines, expected);
    }
}


// The professional run (capture modes 7, 29 and 33) writes its own lines beside those it shares
// with the normal run: its settings line, the base frame alone, no description of the P010 size.
TEST(HybridRawCaptureV2, ProfessionalRunWritesItsOwnLines) {
    for (const std::pair<int, int>& run : {std::pair{0, 0}, {8, 0}, {7, 61}, {33, 0}, {29, 62}}) {
        const int capMode = run.first;
        const int feature = run.second;
        const bool prof = capMode == 7 || capMode == 29 || capMode == 33;
        SCOPED_TRACE(capMode);
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "2"}};
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            s.params().setValue("total_memory", "10000000001");
            android::hybridRawRegisterItf(&s.request());
            {
                hrtest::Request r(4, 64, 48);
                r->capMode = static_cast<android::DIZCapMode>(capMode);
                r.trackMetadata();
                r.params().set<int>("ref_frame_index", 1);
                r.params().set<int>("capture_feature_type", feature);
                android::Quorvel host;
                r->pAlgoInterface = &host;
                LogMasksOn masks;
                LogCapture log;
                android::hybridRawProcessItf(r.get());
                for (const LogLine& l : log.take()) {
                    const size_t body = l.text.find("()  ");
                    if (body == std::string::npos) continue;
                    const std::string text = l.text.substr(body + 4);
                    if (text.find("prof basicToneEnable") != std::string::npos) {
                        s.note(text);
                    } else if (text.rfind("base frame:", 0) == 0 || text.rfind(" process desc width", 0) == 0) {
                        s.note(text.substr(0, text.find(',') == std::string::npos ? text.size() : text.find(',')));
                    }
                }
            }
            // The two-exposure flag: professional feature types 61 and 62 only.
            s.note("2dol " + std::to_string(android::hybridraw2::gIsHR2Dol));
            android::hybridRawUnregisterItf(&s.request());
        });
        const std::vector<std::string> normal = {"base frame:1", " process desc width:64", "2dol 0"};
        // No basic tone in the request's algorithms, no 8-bit switch.
        const std::vector<std::string> professional = {"captureFeatureType:" + std::to_string(feature) +
                                                           ", prof basicToneEnable:0y, use8bitBasicTone: 0",
                                                       "base frame:1", feature != 0 ? "2dol 1" : "2dol 0"};
        EXPECT_EQ(lines, prof ? professional : normal);
    }
}

// The professional run's own status, which its dispatcher drops: 0 after a library pass that
// succeeds, -1 after one that fails (the fallback has then replaced the output) or without a request.
TEST(HybridRawCaptureV2, ProfessionalRunReportsItsOwnStatus) {
    for (const std::pair<const char*, int>& c : {std::pair<const char*, int>{"{}", 0}, {"{\"fail_status\": -5}", -1}}) {
        SCOPED_TRACE(c.first);
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "2"}};
        f.controls = {{"libTZAlgoCamHybridRaw", c.first}};
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            s.request().capMode = static_cast<android::DIZCapMode>(33);
            s.params().setValue("total_memory", "10000000001");
            android::hybridRawRegisterItf(&s.request());
            {
                hrtest::Request r(4, 64, 48);
                r->capMode = static_cast<android::DIZCapMode>(33);
                r.trackMetadata();
                r.params().set<int>("crop_width", 32);
                r.params().set<int>("crop_height", 24);
                r.params().set<int>("ref_frame_index", 1);
                r.params().set<int64_t>("capture_mem_size", 10000000000LL);
                for (int i = 0; i < 4; ++i) r.standard<int32_t>(i, ANDROID_JPEG_ORIENTATION, {270});
                android::Quorvel host;
                r->pAlgoInterface = &host;
                s.note("ret " + std::to_string(android::hybridRawProcessProfV2(r.get())));
                // The Bayer output the library fills: the crop size, in the capture's JPEG orientation.
                for (const std::string& l : hrtest::journalLines({"mosaic "})) s.note(l);
            }
            s.note("null " + std::to_string(android::hybridRawProcessProfV2(nullptr)));
            android::hybridRawUnregisterItf(&s.request());
        });
        std::vector<std::string> want{"ret " + std::to_string(c.second), "mosaic 32x24 orientation=270", "null -1"};
        if (c.second != 0) want.erase(want.begin() + 1);  // a failed pass writes no outputs
        EXPECT_EQ(lines, want);
    }
}

// The run's raised priority ends with the library pass: the host's IPE pass, the hand-offs and the
// second pass (which raises and restores it again) run after the restore; the fallback of a failed
// pass runs before it.
namespace {

// A row of one capture: four 64 x 48 frames, crop 32 x 24, base frame 1, through the second
// version with the library control given; `before` runs just ahead of the step, and `note`
// gives the row's line from the step's result.
struct PassRow {
    const char* what;
    const char* control;
    std::function<void()> before;
    const char* expected;
};

void runPassRows(const std::vector<std::pair<std::string, std::string>>& json, const std::vector<PassRow>& rows,
                 const std::function<std::string(int)>& note) {
    for (const PassRow& c : rows) {
        SCOPED_TRACE(c.what);
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "2"}};
        f.json.insert(f.json.end(), json.begin(), json.end());
        f.controls = {{"libTZAlgoCamHybridRaw", c.control}};
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            android::hybridraw::setPassTimeoutMs(2000);
            android::hybridRawRegisterItf(&s.request());
            {
                hrtest::Request r(4, 64, 48);
                r.trackMetadata();
                r.params().set<int>("crop_width", 32);
                r.params().set<int>("crop_height", 24);
                r.params().set<int>("ref_frame_index", 1);
                android::Quorvel host;
                r->pAlgoInterface = &host;
                if (c.before) c.before();
                s.note(note(android::hybridRawProcessItf(r.get())));
            }
            android::hybridRawUnregisterItf(&s.request());
        });
        EXPECT_EQ(lines, (std::vector<std::string>{c.expected}));
    }
}

}  // namespace

TEST(HybridRawCaptureV2, ThreadPriorityRestoredAfterThePass) {
    auto clear = [](std::function<void()> then) {
        return [then] {
            if (then) then();
            android::DIZCmdThread::clearJournal();
        };
    };
    runPassRows({{"com.tavro.diz.hybridraw.thread.priority", "[-2]"}},
                {
                    {"fusion, then the second pass", "{}", clear(nullptr), "ret 0: -2 0 -2 0"},
                    {"library fails: fallback, then the restore", "{\"fail_status\": -5}", clear(nullptr),
                     "ret -1: -2 0"},
                    // Locks: mask, P010, face mask, then the inputs; the third input's lock fails.
                    {"stopped before the pass, then the second pass", "{}",
                     clear([] { DizHostBuffers::failNthLock(6); }), "ret -1: -2 0 -2 0"},
                },
                [](int ret) {
                    std::string calls;
                    for (const std::string& l : android::DIZCmdThread::journal())
                        if (l.rfind("setPriority(", 0) == 0) calls += " " + l.substr(12, l.find(')') - 12);
                    return "ret " + std::to_string(ret) + ":" + calls;
                });
}


// The process-wide output rectangle: cleared when the library pass starts, the library's motion
// crop after a successful pass; a run stopped before the pass leaves it as it was.
TEST(HybridRawCaptureV2, OutputRectangleCopyAroundThePass) {
    auto earlier = [](std::function<void()> then) {
        return [then] {
            const int32_t rect[4] = {7, 8, 9, 10};
            std::memcpy(android::hybridraw2::gOutputCropRegion, rect, sizeof(rect));
            if (then) then();
        };
    };
    runPassRows({},
                {
                    {"fusion", "{\"motion_crop\": [2, 4, 30, 22]}", earlier(nullptr), "ret 0: 2 4 30 22"},
                    {"library fails", "{\"fail_status\": -5}", earlier(nullptr), "ret -1: 0 0 0 0"},
                    // Locks: mask, P010, face mask, then the inputs; the third input's lock fails.
                    {"stopped before the pass", "{}", earlier([] { DizHostBuffers::failNthLock(6); }),
                     "ret -1: 7 8 9 10"},
                },
                [](int ret) {
                    std::string text = "ret " + std::to_string(ret) + ":";
                    for (int32_t v : android::hybridraw2::gOutputCropRegion) text += " " + std::to_string(v);
                    return text;
                });
}

// After a fused pass slot 0 carries the metadata of the frame after the base slot (the base slot
// itself when it is the last frame); the IPE pass gets crop type 5 and stage 256; the linear mask
// is made with usage 0x33 on platform 2, else 0x333 (the professional run: always 0x333). The frame
// the completion kept goes back to the pool at the hand-over, from slot 0 or from its own slot:
// nothing is left after the request's destructor.
TEST(HybridRawCaptureV2, MetadataSwapIpeSettingsAndMaskUsage) {
    struct Row {
        const char* what;
        const char* ref;  // "ref_frame_index", null: absent
        int platform;
        int capMode;
        const char* expected;
    };
    // After the run: "ipe_crop" 0, "need_roi_crop" 0 and the request's reference frame 0; the base
    // frame the record names.
    const Row rows[] = {
        {"no reference: base slot 0", nullptr, 2, 0, "ret 0, meta of frame 1, crop 0/5/256, roi 0, ref 0, base -1, mask usage 0x33"},
        {"reference 1", "1", 2, 0, "ret 0, meta of frame 2, crop 0/5/256, roi 0, ref 0, base 1, mask usage 0x33"},
        {"reference 3, the last frame", "3", 2, 0, "ret 0, meta of frame 3, crop 0/5/256, roi 0, ref 0, base 3, mask usage 0x33"},
        {"reference 4, past the burst: the last frame", "4", 2, 0,
         "ret 0, meta of frame 3, crop 0/5/256, roi 0, ref 0, base -1, mask usage 0x33"},
        {"platform 1", "1", 1, 0, "ret 0, meta of frame 2, crop 0/5/256, roi 0, ref 0, base 1, mask usage 0x333"},
        // The professional run leaves frame 0's metadata as it is and takes its mask with usage
        // 0x333 on platform 2 too.
        {"professional on platform 2", "1", 2, 33, "ret 0, meta of frame 0, crop 0/5/256, roi 0, ref 0, base 1, mask usage 0x333"},
    };
    for (const Row& c : rows) {
        SCOPED_TRACE(c.what);
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "2"}};
        f.controls = {{"libTZAlgoCamHybridRaw", "{}"}};
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            android::setPlatform(c.platform);
            android::hybridraw::setPassTimeoutMs(2000);
            android::hybridRawRegisterItf(&s.request());
            const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
            android::DIZBufferPool::getInstance()->resetCounts();
            {
                hrtest::Request r(4, 64, 48);
                r.trackMetadata();
                camera_metadata* metas[4];
                for (int i = 0; i < 4; ++i) metas[i] = r->logicMeta[i];
                r->pLocalHDRMeta = new android::LocalHDRData();
                DIZMemTrace::nativeMemAdd(
                    DIZMemTrace::mapInsert(r->pLocalHDRMeta, sizeof(android::LocalHDRData), __FILE__, __LINE__));
                r.params().set<int>("crop_width", 32);
                r.params().set<int>("crop_height", 24);
                if (c.ref != nullptr) r.params().setValue("ref_frame_index", c.ref);
                r->capMode = static_cast<android::DIZCapMode>(c.capMode);
                r->metaIndex = 2;
                android::Quorvel host;
                r->pAlgoInterface = &host;
                const int ret = android::hybridRawProcessItf(r.get());
                int meta = -1;
                for (int i = 0; i < 4; ++i)
                    if (r->logicMeta[0] == metas[i]) meta = i;
                char usage[16] = "none";
                DizBufferDesc desc;
                if (r->pLocalHDRMeta->hwBuffer72 != nullptr && camDizBufferDesc(r->pLocalHDRMeta->hwBuffer72, &desc) == 0)
                    std::snprintf(usage, sizeof(usage), "0x%llx", static_cast<unsigned long long>(desc.usage));
                s.note("ret " + std::to_string(ret) + ", meta of frame " + std::to_string(meta) + ", crop " +
                       r.params().getValue("ipe_crop") + "/" + r.params().getValue("crop_type") + "/" +
                       r.params().getValue("crop_stage") + ", roi " + r.params().getValue("need_roi_crop") + ", ref " +
                       std::to_string(r->metaIndex) + ", base " +
                       std::to_string(android::hybridraw2::gProcessParams.baseFrameIndex) + ", mask usage " + usage);
            }
            // A fused run: three frames back to the pool in the completion, the kept one at the hand-over.
            if (c.capMode == 0)
                s.note("pool " + std::to_string(android::DIZBufferPool::getInstance()->releasedCount()));
            s.note("buffers " +
                   std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count - buffers));
            android::hybridRawUnregisterItf(&s.request());
        });
        std::vector<std::string> expected = {c.expected};
        if (c.capMode == 0) expected.push_back("pool 4");
        expected.push_back("buffers 0");
        EXPECT_EQ(lines, expected);
    }
}

// Each request parameter the second version's capture flow reads and the value it takes while
// missing.
TEST(HybridRawCaptureV2, KeyDefaultRows) {
    using android::hybridraw2::RunKey;
    testutil::expectRows(android::hybridraw2::runKey, &android::hybridraw::KeyRow::key, {
        {RunKey::CaptureFeatureType, "capture_feature_type", 0},
        {RunKey::CaptureThermalLevel, "capture_thermal_level", -1},
        {RunKey::AiHdSdsrEnable, "aiHd_sdsr_enable", 0},
        {RunKey::DecisionBracketMode, "decision_bracket_mode", 0},
        {RunKey::RefFrameIndex, "ref_frame_index", -1},
    });
}

}  // namespace
