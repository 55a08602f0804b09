// Hybrid raw, staged version: a capture run unit by unit through the glue's process-type
// dispatch on the stand-in library (four RAW16 frames), stage one to sharpening: the fused P010 in
// slot 0 (then the post and sharpening frames) with the base
// frame's metadata first, the gray mask in the local-HDR record, the skin mask in face
// information, the keys for the later units and the bokeh; and the failure roads (a failing
// pass, a library that never posts, a cancel between raw align and stage one) ending in the
// raw-to-YUV fallback with a clean memory trace.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <regex>
#include <string>
#include <vector>

#include "AllocFault.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"
#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZHostPasses.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZThreadGroupUtil.h"
#include "GlueScenario.h"
#include "HybridRawBytes.h"
#include "HybridRawRequest.h"
#include "RowCases.h"
#include "HybridRawUnits.h"
#include "HybridRawSlots.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAttachedRecords.h"
#include "dizcommon/DIZFaceRecords.h"
#include "dizcommon/DIZRecordRelease.h"
#include "hybridraw/HybridRawLifecycle.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/HybridRawPass.h"
#include "hybridraw/VimoHybridRawInterface.h"
#include "hybridraw/v3/HybridRawV3AlignKeys.h"
#include "hybridraw/v3/HybridRawV3StageKeys.h"
#include "hybridraw/v3/HybridRawV3PostCrop.h"
#include "hybridraw/v3/HybridRawV3PostKeys.h"
#include "hybridraw/v3/VimoHybridRawV3.h"
#include "standin_rt.h"

namespace {

using namespace android;

using hrtest::keyOr;
using hrtest::unit;

// Four 64 x 48 RAW16 frames of 400, 420, 440 and 460, their metadata tracked.
void fillFrames(hrtest::Request& r) {
    for (int i = 0; i < 4; ++i) {
        void* b = r->dizInputBuff[i].imageBuffer;
        for (uint32_t y = 0; y < 48; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(DizHostBuffers::planeRow(b, 0, y));
            for (int x = 0; x < 64; ++x) row[x] = static_cast<uint16_t>(400 + 20 * i);
        }
    }
    r.trackMetadata();
}

// A version-3 session with these JSON values beside the version: registered, then the body.
std::vector<std::string> v3Session(const hrtest::Json& json, const std::function<void(gluetest::Session&)>& body) {
    gluetest::Fixture f;
    f.json = {{"com.tavro.diz.hybridraw.support.version", "3"}};
    f.json.insert(f.json.end(), json.begin(), json.end());
    return gluetest::runIsolated(f, [&](gluetest::Session& s) {
        hybridRawRegisterItf(&s.request());
        body(s);
    });
}

// What the request's end does once the harness's holder is gone: the exposure summary freed, the
// hand-off buffers released by the release unit when asked, the record's state cleared and the
// record back in the pool.
void endRequest(hrtest::Request& r, bool releaseUnit = false) {
    DIZMemTrace::Native::free(
        reinterpret_cast<void*>(static_cast<uintptr_t>(r.params().get<long long>("hybridRawMetadata", 0LL))));
    HybridRawGlobalObject* record = hybridraw3::recordOf(r.get());
    if (releaseUnit) unit(r.get(), 68);
    hybridraw3::stateOf(record).clear();
    hybridraw3::pool().cache(record);
}

// A rear bokeh request of both darker frames (feature type 78 with bracket 25 asks for EV-24).
void bothDarkerFrames(hrtest::Request& r) {
    r->capMode = DIZ_CAPMODE_REAR_BOKEH;
    DIZParamsHolder& p = r.params();
    p.set<int>("crop_width", 64);
    p.set<int>("crop_height", 48);
    p.set<int>("capture_feature_type", 78);
    p.set<int>("decision_bracket_mode", 25);
}

TEST(HybridRawV3Capture, UnitsFuseTheBurstOrEndInTheFallback) {
    struct Case {
        const char* what;
        const char* control;
        int timeoutMs;
        bool cancel;  // cancelled after raw align
        std::vector<std::string> expected;
        std::vector<std::pair<int, std::string>> told = {};  // lines (level, whole text pattern) the case counts
    };
    const std::vector<std::string> fused = {
        "init -1 pre 0 align 0 hint 9 one 0 hint - late 1 uninit 0",
        "slot0 2141391882 64x48 Y=128",
        "frames 1 meta of frame 1",
        "lhdr valid mask 16x12",
        "skin 640x480 centre 1 corner 0, lines 111111",
        "ipe 0 post 0,0,0 hint - sharpen 0 hint - crop_width=0 crop_height=0 hr_shift_face_num=1 slot0 17 32x24 uniform Y=107",
        "post meta 1 0",
        "keys status 2 faces 0 coeff [0.500000, 1.000000, 1.500000, 2.000000, 2.500000] logged 1 bokeh set result 1 case 7",
        "buffers 0 native 0 errors 0 locks 0",
    };
    const Case cases[] = {
        // Each frame locked for the library is told with its first plane, then as the image prepared.
        {"fused", "{}", 2000, false, [&] {
             std::vector<std::string> v = fused;
             v.push_back("told 44");
             return v;
         }(), {{ANDROID_LOG_INFO, "inputBuffers: 0x[0-9a-f]+"},
               {ANDROID_LOG_INFO, "in frame \\[[0-3]\\]: format: [0-9]+, ptr: 0x[0-9a-f]+ wxh:64x48"}}},
        {"failing fusion", R"({"fail_status": 5})", 2000, false,
         {"init -1 pre 0 align 0 hint 9 one 5 hint - late 1 uninit 0", "slot0 17 128x96 uniform Y=105", "frames 4 meta own", "lhdr none",
          "skin none", "ipe -1 post 0,-1,0 hint 8 sharpen 0 hint - no ipe pass slot0 17 128x96 uniform Y=105", "post meta -", "keys status 1 faces - coeff - logged 0 bokeh set result 0 case -",
          "buffers 0 native 0 errors 0 locks 0", "told 1"},
         {{ANDROID_LOG_ERROR, "processImage ret: 5, process img failed raw to yuv"}}},
        {"never posts", R"({"callback": "never"})", 50, false,
         {"init -1 pre 0 align 0 hint 9 one -1 hint - late 1 uninit 0", "slot0 17 128x96 uniform Y=105", "frames 4 meta own", "lhdr none",
          "skin none", "ipe -1 post 0,-1,0 hint 8 sharpen 0 hint - no ipe pass slot0 17 128x96 uniform Y=105", "post meta -", "keys status 1 faces - coeff - logged 0 bokeh - result 1 case -",
          "buffers 0 native 0 errors 0 locks 0"}},
        {"failing align", R"({"fail_align": 3})", 2000, false,
         {"init -1 pre 0 align 3 hint - one -1 hint - late 1 uninit 0", "slot0 17 128x96 uniform Y=105", "frames 4 meta own", "lhdr none",
          "skin none", "ipe -1 post 0,-1,0 hint 8 sharpen 0 hint - no ipe pass slot0 17 128x96 uniform Y=105", "post meta -", "keys status 1 faces - coeff - logged 0 bokeh - result 1 case -",
          "buffers 0 native 0 errors 0 locks 0", "told 1111"},
         {{ANDROID_LOG_INFO, "ret:3"}, {ANDROID_LOG_ERROR, "ret:3 goto HR_EXIT"},
          {ANDROID_LOG_INFO, "failed process_time: [0-9]+"}, {ANDROID_LOG_ERROR, "hybridRawProcStageOneRawAlign:0"}}},
        // The library polls at once, reports the error and stops; the cancelled request gets no fallback.
        {"cancel before stage one", R"({"stall_ms": 3})", 2000, true,
         {"init -1 pre 0 align 0 hint 9 one -1 hint - late 1 uninit 0", "slot0 32 64x48 Y=144", "frames 4 meta own", "lhdr none",
          "skin none", "ipe -1 post 0,-1,0 hint 8 sharpen 0 hint - no ipe pass slot0 32 64x48 Y=168", "post meta -", "keys status 0 faces - coeff - logged 0 bokeh set result 0 case -",
          "buffers 0 native 0 errors 0 locks 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "3"}, {"com.tavro.diz.use.hybridraw.skinMask", "[1]"}};
        f.controls = {{"libTZAlgoCamHybridRaw", c.control}};
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            hybridraw::setPassTimeoutMs(c.timeoutMs);
            hybridRawRegisterItf(&s.request());
            const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
            const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
            const size_t errors = DIZMemTrace::errorCount();
            const size_t lockErrors = DizHostBuffers::errorCount();
            const hrtest::BufferCalls calls;
            {
                hrtest::Request r(4, 64, 48);
                fillFrames(r);
                camera_metadata* meta1 = r->logicMeta[1];
                r->pLocalHDRMeta = new LocalHDRData();
                DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pLocalHDRMeta, sizeof(LocalHDRData)));
                r->pSnapFaceInfo = new SnapFaceInfo{};
                DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pSnapFaceInfo, sizeof(SnapFaceInfo)));
                DIZParamsHolder& p = r.params();
                p.set<int>("crop_width", 32);
                p.set<int>("crop_height", 24);
                p.set<int>("ref_frame_index", 1);
                const int init = unit(r.get(), 76);
                const int pre = unit(r.get(), 86);
                // A scheduling hint held: a failed raw align gives it back, a passing one leaves it to stage
                // one, which gives it back at its end, failed or not.
                hybridraw3::gHybridRawObj->isInnerTuneloEnable = 1;
                p.setValue("hybridraw_qmv", "9");
                const int align = unit(r.get(), 85);
                const std::string hint = keyOr(p, "hybridraw_qmv");
                if (c.cancel) {
                    p.set<bool>("algo_cancel_status", true);
                    hybridRawCancelItf(r.get());
                }
                const int one = unit(r.get(), 64);
                const std::string hintAfterOne = keyOr(p, "hybridraw_qmv");
                // A library event after stage one finds no request to act on.
                const size_t refused = s.loggedLine("param is nullptr!", ANDROID_LOG_ERROR);
                HRAlgoCallbackV3(204, nullptr);
                const size_t lateRefused = s.loggedLine("param is nullptr!", ANDROID_LOG_ERROR) - refused;
                const int uninit = unit(r.get(), 77);
                s.note("init " + std::to_string(init) + " pre " + std::to_string(pre) + " align " +
                       std::to_string(align) + " hint " + hint + " one " + std::to_string(one) + " hint " + hintAfterOne +
                       " late " + std::to_string(lateRefused) + " uninit " + std::to_string(uninit));
                s.note("slot0 " + hrtest::slotText(r->dizInputBuff[0].imageBuffer));
                s.note("frames " + std::to_string(r->frameNum) +
                       (r->logicMeta[0] == meta1 ? " meta of frame 1" : " meta own"));
                const LocalHDRData* h = r->pLocalHDRMeta;
                DizBufferDesc desc;
                if (h->valid != 0 && h->hwBuffer72 != nullptr && camDizBufferDesc(h->hwBuffer72, &desc) == 0) {
                    s.note("lhdr valid mask " + std::to_string(desc.width) + "x" + std::to_string(desc.height));
                } else {
                    s.note("lhdr none");
                }
                const SnapFaceInfo* face = r->pSnapFaceInfo;
                if (face->useHybridrawSkinMask != 0 && face->skinMaskData != nullptr) {
                    const SkinMaskData* m = face->skinMaskData;
                    // The copy's lines: its switch, the library's 640 x 480 gray image told (a Y8 image has no
                    // library format: the zeroed record's 0), the copy in use.
                    // Then the library's report: its skin flag, and the tags it left as given (0) beside its case 7.
                    std::string told;
                    for (const auto& [line, level] : std::vector<std::pair<const char*, int>>{
                             {"hybridraw  skinMaskApply: 1, count: 1", ANDROID_LOG_INFO},
                             {"skinMaskForFaceInfo imageWidth640 imageHeight480 numPlane1 imageSize307200 "
                              "imageBufferSize307200",
                              ANDROID_LOG_INFO},
                             {"skinMaskForFaceInfo orientation0 format0 width640 height480 stride640 scanLine 480",
                              ANDROID_LOG_INFO},
                             {"useHybridrawSkinMask: 1", ANDROID_LOG_INFO},
                             {"skinMaskForFaceInfoFlag 1", ANDROID_LOG_ERROR},
                             {"AITeleAlgoTag: 0, aiFusionFlag: 0, cvtmStatus: 0 hybridrawModelCaseId: 7", ANDROID_LOG_INFO}})
                        told += std::to_string(s.loggedLine(line, level));
                    s.note("skin " + std::to_string(m->width) + "x" + std::to_string(m->height) + " centre " +
                           std::to_string(m->Y[240 * m->stride + 320]) + " corner " + std::to_string(m->Y[0]) + ", lines " +
                           told);
                } else {
                    s.note("skin none");
                }
                Quorvel host;
                r->pAlgoInterface = &host;
                const int ipe = unit(r.get(), 65);
                const int postInit = unit(r.get(), 83);
                // Hints again: the post stage gives its back once it runs, the sharpening stage always.
                p.setValue("hybridraw_qmv", "8");
                const int post = unit(r.get(), 66);
                const std::string hintAfterPost = keyOr(p, "hybridraw_qmv");
                const int postUninit = unit(r.get(), 84);
                p.setValue("hybridraw_qmv", "7");
                const int sharpen = unit(r.get(), 67);
                s.note("ipe " + std::to_string(ipe) + " post " + std::to_string(postInit) + "," + std::to_string(post) +
                       "," + std::to_string(postUninit) + " hint " + hintAfterPost + " sharpen " +
                       std::to_string(sharpen) + " hint " + keyOr(p, "hybridraw_qmv") + " " +
                       (host.calls().empty() ? "no ipe pass" : host.calls()[0].note) + " slot0 " +
                       hrtest::slotText(r->dizInputBuff[0].imageBuffer));
                // The post pass (process type 1 with an output record; the sharpening pass has none) is
                // handed the frames' metadata, the base frame's first.
                std::string postMeta = "post meta -";
                for (int n = 0; n < 12 && postMeta == "post meta -"; ++n) {
                    const std::string name = s.root() + "/standin/libTZAlgoCamHybridRaw.record" + std::to_string(n);
                    const std::string rec = hrtest::readFile(name);
                    if (rec.size() != 7880 || hrtest::at<int32_t>(rec, 12) != 1 || hrtest::readFile(name + ".out").empty())
                        continue;
                    postMeta = "post meta";
                    for (int i = 0; i < 2; ++i) {
                        const std::string meta = hrtest::readFile(name + ".meta" + std::to_string(i));
                        postMeta += meta.empty() ? " none" : " " + std::to_string(hrtest::at<int32_t>(meta, 0));
                    }
                }
                s.note(postMeta);
                HybridRawGlobalObject* record = hybridraw3::recordOf(r.get());
                s.note("keys status " + keyOr(p, "hybridraw_status_flag") + " faces " + keyOr(p, "hr_shift_face_num") +
                       " coeff " + keyOr(p, "light_up_coeff") + " logged " +
                       std::to_string(s.loggedMatching(
                           "imageCoeff \\{0\\.500000, 1\\.000000, 1\\.500000, 2\\.000000, 2\\.500000\\}")) +
                       " bokeh " +
                       (p.hasValue("hr_to_bokeh_buffer_ptr") ? "set" : "-") + " result " +
                       std::to_string(record != nullptr ? record->hybridrawProcessResult : -1) + " case " +
                       keyOr(p, "hr_case_id"));
                // The harness's holder is gone before the destructor: what the request owns by key
                // and its record go back here.
                DIZMemTrace::Native::free(reinterpret_cast<void*>(
                    static_cast<uintptr_t>(p.get<long long>("hybridRawMetadata", 0LL))));
                hybridraw3::pool().cache(record);
            }
            hybridRawReleaseResource(&s.request());
            s.note("buffers " +
                   std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count - buffers) +
                   " native " + std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count - native) +
                   " errors " + std::to_string(DIZMemTrace::errorCount() - errors) + " locks " +
                   std::to_string(DizHostBuffers::errorCount() - lockErrors));
            if (!c.told.empty()) {
                std::string counts;
                for (const auto& [level, pattern] : c.told) counts += std::to_string(s.loggedMatching(pattern, level));
                s.note("told " + counts);
            }
            s.note(calls.text());
            hybridRawUnregisterItf(&s.request());
        });
        std::vector<std::string> expected = c.expected;
        expected.push_back(hrtest::kPlainCalls);  // every unit's unlocks, the failures' too
        EXPECT_EQ(lines, expected);
    }
}

}  // namespace

namespace {

using namespace android;

// A bokeh adapter that keeps the payload type it is told.
class NoticeBokeh : public tavrv::VimoTavrvArido {
public:
    int setParameters(void* record) override {
        void* payload = nullptr;
        std::memcpy(&payload, static_cast<uint8_t*>(record) + 8, sizeof(payload));
        std::memcpy(&type, payload, sizeof(type));
        return 0;
    }
    uint32_t type = 0;
};

template <class T>
T at(const void* record, size_t offset) {
    T v{};
    std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, sizeof(v));
    return v;
}

// The published record read at the offsets the bokeh reads it by.
std::string handOffText(const void* r) {
    if (r == nullptr) return "none";
    const auto* depth = at<const RemapTableInfo*>(r, 16);
    const auto* flowX = at<const RemapTableInfo*>(r, 80);
    const auto* flowY = at<const RemapTableInfo*>(r, 88);
    const auto* ev0 = at<const WarpNegImageInfo*>(r, 40);
    const auto* ev12 = at<const WarpNegImageInfo*>(r, 48);
    std::string t = "result " + std::to_string(at<uint8_t>(r, 8)) + " frames " + std::to_string(at<int32_t>(r, 0));
    if (depth != nullptr)
        t += " depth " + std::to_string(depth->useWidth) + "x" + std::to_string(depth->useHeight) + " ramp " +
             std::to_string(static_cast<const int64_t*>(depth->table)[5]);
    if (flowX != nullptr && flowY != nullptr && flowX->table != nullptr)
        t += " flow " + std::to_string(flowX->srcWidth) + "x" + std::to_string(flowX->srcHeight) + " " +
             std::to_string(static_cast<const int32_t*>(flowX->table)[0]) + "," +
             std::to_string(static_cast<const int32_t*>(flowY->table)[0]);
    if (ev0 != nullptr) t += " ev0 " + std::to_string(ev0->isEnable) + " frame " + std::to_string(ev0->frameIdx);
    if (ev12 != nullptr) t += " ev12 " + std::to_string(ev12->isEnable) + " frame " + std::to_string(ev12->frameIdx);
    void* ev12Image = at<void*>(r, 64);
    DizBufferPlanes planes;
    if (ev12Image != nullptr && camDizBufferLockPlanes(ev12Image, &planes, 48, -1) == 0) {
        t += " warped " + std::to_string(planes.width) + "x" + std::to_string(planes.height) + " Y=" +
             std::to_string(static_cast<const uint8_t*>(planes.planes[0].data)[0]);
        camDizBufferUnlock(ev12Image);
    }
    t += at<void*>(r, 72) == nullptr ? " no ev24" : " ev24";
    return t;
}

// A rear bokeh request of four filled frames, uncropped, handed a global object of the bokeh's
// pool whose adapter is the fake; its parameters.
DIZParamsHolder& rearBokeh(hrtest::Request& r, NoticeBokeh& bokeh) {
    tavrv::BokehGlobalObject& global = *tavrv::pool().allocate();
    global.gTavrvAridoObj = &bokeh;
    r->capMode = DIZ_CAPMODE_REAR_BOKEH;
    fillFrames(r);
    DIZParamsHolder& p = r.params();
    p.set<int>("crop_width", 64);
    p.set<int>("crop_height", 48);
    p.setValue("bokeh_global_object", std::to_string(reinterpret_cast<uintptr_t>(&global)));
    return p;
}

TEST(HybridRawV3Bokeh, RearBokehHandOffIsPublishedAndReleasedByUnit68) {
    struct Case {
        const char* what;
        const char* control;
        std::vector<std::string> expected;
        const char* ref = nullptr;  // "ref_frame_index"; none: its default -1, the reference frame 0
    };
    const Case cases[] = {
        {"fused", R"({"hints": [3, 4]})",
         {"align 0 one 0", "fenced unlocks 0, off-list locks 0, spotlight unlock entries 1", "spotlight 32x24",
          "published result 1 frames 4 depth 32x24 ramp 5 flow 16x12 3,1 ev0 1 frame 0 ev12 1 frame 1 warped 32x24 "
          "Y=105 no ev24",
          "notice 5", "release 0 left 0"}},
        {"reference past the burst", R"({"hints": [3, 4]})",
         {"align 0 one 0", "fenced unlocks 0, off-list locks 0, spotlight unlock entries 1", "spotlight 32x24",
          "published result 1 frames 4 depth 32x24 ramp 5 flow 16x12 3,1 ev0 1 frame 3 ev12 1 frame 1 warped 32x24 "
          "Y=105 no ev24",
          "notice 5", "release 0 left 0"},
         "7"},
        {"reference one past the last frame", R"({"hints": [3, 4]})",
         {"align 0 one 0", "fenced unlocks 0, off-list locks 0, spotlight unlock entries 1", "spotlight 32x24",
          "published result 1 frames 4 depth 32x24 ramp 5 flow 16x12 3,1 ev0 1 frame 3 ev12 1 frame 1 warped 32x24 "
          "Y=105 no ev24",
          "notice 5", "release 0 left 0"},
         "4"},
        {"error event", R"({"fail_status": 6})",
         {"align 0 one 6", "fenced unlocks 0, off-list locks 0, spotlight unlock entries 1", "spotlight 32x24",
          "published result 0 frames 0 depth 32x24 ramp 5 flow 16x12 3,1 ev0 0 frame -1 ev12 0 frame -1 warped "
          "32x24 Y=105 no ev24",
          "notice 0", "release 0 left 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = hrtest::runV3Session(c.control, [&](gluetest::Session& s) {
            NoticeBokeh bokeh;
            {
                hrtest::Request r(4, 64, 48);
                DIZParamsHolder& p = rearBokeh(r, bokeh);
                if (c.ref != nullptr) p.setValue("ref_frame_index", c.ref);
                const hrtest::BufferCalls calls;
                unit(r.get(), 76);
                const int align = unit(r.get(), 85);
                const int one = unit(r.get(), 64);
                s.note("align " + std::to_string(align) + " one " + std::to_string(one));
                // Stage one's release unlocks the spotlight output with no fence and one empty entry.
                s.note(calls.text() + ", spotlight unlock entries " +
                       std::to_string(DizHostBuffers::lastUnlockAttributes(r->spotlightImgo)));
                // The spotlight output the request owns, unlocked after stage one.
                DizBufferPlanes spot;
                const bool relocked = r->spotlightImgo != nullptr &&
                                      camDizBufferLockPlanes(r->spotlightImgo, &spot, 48, -1) == 0;
                if (relocked) camDizBufferUnlock(r->spotlightImgo, -1);
                s.note("spotlight " + (relocked ? std::to_string(spot.width) + "x" + std::to_string(spot.height) : "none"));
                const auto published =
                    reinterpret_cast<void*>(static_cast<uintptr_t>(p.get<long long>("hr_to_bokeh_buffer_ptr", 0LL)));
                s.note("published " + handOffText(published));
                s.note("notice " + std::to_string(bokeh.type));
                HybridRawGlobalObject* record = hybridraw3::recordOf(r.get());
                const int release = unit(r.get(), 68);
                HybridRawGlobalObject fresh{};
                std::memcpy(fresh.crop, record->crop, sizeof(fresh.crop));
                fresh.fusionFrameNum = record->fusionFrameNum;
                fresh.fusionFrameStatus = record->fusionFrameStatus;
                fresh.hybridrawProcessResult = record->hybridrawProcessResult;
                fresh.hrFinalOutImgWidth = record->hrFinalOutImgWidth;
                fresh.hrFinalOutImgHeight = record->hrFinalOutImgHeight;
                s.note("release " + std::to_string(release) + " left " +
                       std::to_string(std::memcmp(&fresh, record, sizeof(fresh)) != 0 ? 1 : 0));
                DIZMemTrace::Native::free(reinterpret_cast<void*>(
                    static_cast<uintptr_t>(p.get<long long>("hybridRawMetadata", 0LL))));
                hybridraw3::stateOf(record).clear();
                hybridraw3::pool().cache(record);
            }
        });
        EXPECT_EQ(lines, c.expected);
    }
}

// The post pass of a rear bokeh capture with the reference library's crop: the crop is left to
// the upscale ("bokeh_crop_by_upscale", "crop_type" 3, "crop_stage" 16) and, with an adjusted
// region no smaller than the base region, the request's crop is the whole output. Below 10^10
// bytes stage-one init answers -1 and raw align initialises the library.
TEST(HybridRawV3Post, RearBokehLeavesTheReferenceCropToTheUpscale) {
    const auto lines = hrtest::runV3Session("{}", [&](gluetest::Session& s) {
        NoticeBokeh bokeh;
        {
            hrtest::Request r(4, 64, 48);
            DIZParamsHolder& p = rearBokeh(r, bokeh);
            p.setValue("ref_frame_crop_info", "[0, 0, 64, 48]");
            Quorvel host;
            r->pAlgoInterface = &host;
            std::string results;
            for (int type : {76, 85, 64, 65, 83, 66}) results += std::to_string(unit(r.get(), type));
            const rect_info_t& rect = r->cropRect;
            s.note("units " + results + " keys " + keyOr(p, "bokeh_crop_by_upscale") + " " + keyOr(p, "crop_type") + " " +
                   keyOr(p, "crop_stage") + " rect " + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
                   std::to_string(rect.right) + "," + std::to_string(rect.bottom) + " told " +
                   std::to_string(s.loggedMatching("Base CropRegion cropRect \\[(-?[0-9]+, ){3}-?[0-9]+\\] "
                                                   ",AdjustedCropRegion cropRect \\[(-?[0-9]+, ){3}-?[0-9]+\\]")));
            HybridRawGlobalObject* record = hybridraw3::recordOf(r.get());
            unit(r.get(), 68);
            DIZMemTrace::Native::free(
                reinterpret_cast<void*>(static_cast<uintptr_t>(p.get<long long>("hybridRawMetadata", 0LL))));
            hybridraw3::stateOf(record).clear();
            hybridraw3::pool().cache(record);
        }
    });
    EXPECT_EQ(lines, std::vector<std::string>{"units -100000 keys 1 3 16 rect 0,0,64,48 told 1"});
}

// The rear bokeh crop by the reference library: the adjusted region (left, top, width, height) is
// moved onto the output by the base region's scale, its offset from the base region at least 0 and
// its far edges held to the output; a base region not larger in both directions gives the whole
// output. A 96 x 90 output over a 48 x 30 base region at (10, 20): 2 output pixels a base pixel
// across, 3 down.
TEST(HybridRawV3Post, RearBokehScalesTheAdjustedRegionOntoTheOutput) {
    struct Case {
        const char* name;
        int32_t adjusted[4];
        int32_t crop[4];  // left, top, right, bottom
    };
    const Case cases[] = {
        {"inside", {22, 26, 24, 15}, {24, 18, 72, 63}},
        {"held to the output", {40, 30, 30, 25}, {60, 30, 96, 90}},
        {"left of and above the base", {4, 14, 40, 20}, {0, 0, 80, 60}},
        {"as wide as the base", {10, 20, 48, 20}, {0, 0, 96, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hrtest::Request r(1, 64, 48);
        r->capMode = DIZ_CAPMODE_REAR_BOKEH;
        r.params().setValue("ref_frame_crop_info", "[0, 0, 64, 48]");
        HybridRawRequestState state;
        const int32_t base[4] = {10, 20, 48, 30};
        std::copy(base, base + 4, state.baseCropRegion);
        std::copy(c.adjusted, c.adjusted + 4, state.adjustedCropRegion);
        const auto out = std::make_unique<HybridRawProcess_OutputParamsV3>();
        hybridraw3::publishPostCrop(r.get(), state, *out, 96, 90, -1);
        const rect_info_t& got = r->cropRect;
        EXPECT_EQ(std::vector<int32_t>({got.left, got.top, got.right, got.bottom}),
                  std::vector<int32_t>(c.crop, c.crop + 4));
        EXPECT_EQ(keyOr(r.params(), "bokeh_crop_by_upscale") + " " + keyOr(r.params(), "crop_type") + " " +
                      keyOr(r.params(), "crop_stage"),
                  "1 3 16");
    }
}

// With the dumps on, stage one writes the warped EV-12 image (its first plane's stride and
// scanline and the request's identity in the name, the plane view's size in bytes) and each table:
// the depth table as useWidth x useHeight x 8 bytes, the others as their bufferSize; no EV-24 file
// when the capture asks for none. A 64 x 48 input: depth, mask and tag tables 32 x 24 (8 and 1
// bytes an element), flows 16 x 12 of 4 bytes.
TEST(HybridRawV3Bokeh, DumpsOfTheHandOffImageAndTables) {
    gluetest::Fixture f;
    f.json = {{"com.tavro.diz.hybridraw.support.version", "3"}};
    f.controls = {{"libTZAlgoCamHybridRaw", R"({"hints": [3, 4]})"}};
    f.properties = {{"vendor.camera.hybrid.raw.debug", "1"}};
    f.propEnable = true;
    const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
        hybridRawRegisterItf(&s.request());
        NoticeBokeh bokeh;
        tavrv::BokehGlobalObject& global = *tavrv::pool().allocate();
        global.gTavrvAridoObj = &bokeh;
        {
            hrtest::Request r(4, 64, 48);
            r->capMode = DIZ_CAPMODE_REAR_BOKEH;
            r->identity = 4242;
            fillFrames(r);
            DIZParamsHolder& p = r.params();
            p.set<int>("crop_width", 64);
            p.set<int>("crop_height", 48);
            p.setValue("picture_title", "T");
            p.setValue("bokeh_global_object", std::to_string(reinterpret_cast<uintptr_t>(&global)));
            unit(r.get(), 76);
            unit(r.get(), 85);
            unit(r.get(), 64);
            HybridRawGlobalObject* record = hybridraw3::recordOf(r.get());
            // The warped image's name by the plane the library was given; its size as the view says.
            DizBufferPlanes ev12;
            std::string image = "no ev12 image";
            const std::string dir = s.root() + "/data/vendor/camera_dump/hybridRawDump/";
            if (record->pBokehNegEv12ImgPtr != nullptr &&
                camDizBufferLockPlanes(record->pBokehNegEv12ImgPtr, &ev12, 48, -1) == 0) {
                const std::string name = "T_rawdump_" + std::to_string(ev12.planes[0].rowStride) + "x" +
                                         std::to_string(ev12.planes[0].scanline) + "_4242_negev.yuv";
                const size_t written = hrtest::readFile(dir + name).size();
                image = std::string(written == ev12.size && written > 0 ? "ev12 image of its view's size" : "ev12 image ") +
                        (written == ev12.size ? "" : std::to_string(written) + " of " + std::to_string(ev12.size));
                camDizBufferUnlock(record->pBokehNegEv12ImgPtr);
            }
            s.note(image);
            const auto sized = [&dir](const std::string& name) {
                return name + " " + std::to_string(hrtest::readFile(dir + name).size());
            };
            for (const char* name : {"T_remaptable_32x24_out.data", "T_motionmask_32x24.data", "T_basetag_32x24.data",
                                     "T_ev12flowx_16x12.data", "T_ev12flowy_16x12.data", "T_ev24flowx_16x12.data"})
                s.note(sized(name));
            unit(r.get(), 68);
            DIZMemTrace::Native::free(
                reinterpret_cast<void*>(static_cast<uintptr_t>(p.get<long long>("hybridRawMetadata", 0LL))));
            hybridraw3::stateOf(record).clear();
            hybridraw3::pool().cache(record);
        }
        unit(&s.request(), 77);
        hybridRawReleaseResource(&s.request());
        hybridRawUnregisterItf(&s.request());
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"ev12 image of its view's size", "T_remaptable_32x24_out.data 6144", "T_motionmask_32x24.data 768",
                                        "T_basetag_32x24.data 768", "T_ev12flowx_16x12.data 768",
                                        "T_ev12flowy_16x12.data 768", "T_ev24flowx_16x12.data 0"}));
}

}  // namespace

namespace {

using namespace android;

TEST(HybridRawV3Professional, BayerOutputAndBaselineExposureByMode) {
    struct Case {
        int capMode;
        const char* control;
        const char* rawValue;  // null: absent
        std::string expected;
    };
    // The sensor has no tuning: raw type 14, a BGGR pattern (3).
    const Case cases[] = {
        {33, R"({"dng_baseline_exposure": 0.5})", nullptr,
         "align 0 one 0 raw 64x48 kind 1 mosaic 430 dng 0.500000 pattern 3 slot0 2141391882 frames 1"},
        {7, "{}", nullptr, "align 0 one 0 raw 64x48 kind 1 mosaic 430 dng 0.000000 pattern 3 slot0 2141391882 frames 1"},
        {7, "{}", "jpg_max", "align 0 one 0 raw none dng 0.000000 pattern 3 slot0 2141391882 frames 1"},
        {29, "{}", nullptr, "align 0 one 0 raw none dng 0.000000 pattern 3 slot0 2141391882 frames 1"},
        {34, "{}", nullptr, "align 0 one 0 raw none dng 0.000000 pattern 3 slot0 2141391882 frames 1"},
        // A failing pass: the fallback's frame, no RAW output, and still 0 to the host.
        {33, R"({"fail_status": 4})", nullptr, "align 0 one 0 raw none dng - pattern 3 slot0 17 frames 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.capMode) + " " + c.control);
        const auto lines = hrtest::runV3Session(c.control, [&](gluetest::Session& s) {
            {
                hrtest::Request r(4, 64, 48);
                r->capMode = static_cast<DIZCapMode>(c.capMode);
                fillFrames(r);
                DIZParamsHolder& p = r.params();
                p.set<int>("crop_width", 64);
                p.set<int>("crop_height", 48);
                if (c.rawValue != nullptr) p.setValue("raw_value", c.rawValue);
                unit(r.get(), 76);
                const int align = unit(r.get(), 85);
                const int one = unit(r.get(), 64);
                std::string raw = "none";
                if (RawImage* image = r->pOutputRawImage) {
                    const auto* px = static_cast<const uint16_t*>(image->getAddr());
                    raw = std::to_string(image->width) + "x" + std::to_string(image->height) + " kind " +
                          std::to_string(image->kind) + " mosaic " + std::to_string(px != nullptr ? px[0] : -1);
                }
                DizBufferDesc desc;
                camDizBufferDesc(r->dizInputBuff[0].imageBuffer, &desc);
                s.note("align " + std::to_string(align) + " one " + std::to_string(one) + " raw " + raw + " dng " +
                       keyOr(p, "dng_baseline_exposure") + " pattern " + keyOr(p, "dng_bayer_pattern_type") +
                       " slot0 " + std::to_string(desc.format) + " frames " + std::to_string(r->frameNum));
                DIZMemTrace::Native::free(reinterpret_cast<void*>(
                    static_cast<uintptr_t>(p.get<long long>("hybridRawMetadata", 0LL))));
                hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
            }
        });
        EXPECT_EQ(lines, std::vector<std::string>{c.expected});
    }
}

}  // namespace

namespace {

using namespace android;

// Stage one hands its mask to the local-HDR record: the gray mask keeps the record valid; with
// ultra HDR the linear mask clears the flag (it serves the HDR transform only), has its own log
// line, and without light-up is released again.
TEST(HybridRawV3Capture, StageOneHandsTheGrayOrTheLinearMaskToTheLocalHdrRecord) {
    struct Case {
        bool ultraHdr;
        const char* expected;
    };
    const Case cases[] = {{false, "one 0 valid 1 mask set | gray line 1 linear line 0"},
                          {true, "one 0 valid 0 mask none | gray line 0 linear line 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ultraHdr ? "linear" : "gray");
        const auto lines = hrtest::runV3Session("{}", [&](gluetest::Session& s) {
            hrtest::Request r(4, 64, 48);
            fillFrames(r);
            r->pLocalHDRMeta = new LocalHDRData();
            DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pLocalHDRMeta, sizeof(LocalHDRData)));
            DIZParamsHolder& p = r.params();
            p.set<int>("crop_width", 32);
            p.set<int>("crop_height", 24);
            p.set<bool>("ultra_hdr_enable", c.ultraHdr);
            for (int type : {76, 86, 85}) unit(r.get(), type);
            const int one = unit(r.get(), 64);
            const LocalHDRData* h = r->pLocalHDRMeta;
            s.note("one " + std::to_string(one) + " valid " + std::to_string(h->valid) + " mask " +
                   (h->hwBuffer72 != nullptr ? "set" : "none") + " | gray line " +
                   std::to_string(s.logged("linearmaskbuffer is valid: ")) + " linear line " +
                   std::to_string(s.logged("linearmaskbuffer for hdrTransform is valid: ")));
            // What the destruction callback does with the record once the harness's holder is gone.
            DIZMemTrace::Native::free(reinterpret_cast<void*>(
                static_cast<uintptr_t>(p.get<long long>("hybridRawMetadata", 0LL))));
            hybridraw3::stateOf(hybridraw3::recordOf(r.get())).clear();
            hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
        });
        EXPECT_EQ(lines, std::vector<std::string>{c.expected});
    }
}

TEST(HybridRawV3Capture, LightUpNeedsEverySwitchAndANegativeIndexIsAbsent) {
    struct Case {
        const char* sunset;
        int capMode;
        const char* expected;
        const char* switches;  // the decision's closing line, after "X, "
        std::vector<std::string> told;  // the three switch reads (enable, scene, TMC), after "get json data "
        int scene = -1;        // the frames' preset scene tag (-1: none)
    };
    // "ipe_type": 1 below a sunset status of 1, else 3. Capture mode 1 has no entry of its own.
#define HR_LIGHTUP(e, s, t, m)                                                                                   \
    "lightupEnable: " #e ", lightupSceneEnable: " #s ", lightupTMCEnable: " #t ", currentCapModeSupportLightup: " #m
#define HR_SWITCH(key) "com.tavro.diz.params.hdrtransform.lightup." key
    const std::string enable0 = HR_SWITCH("enable") ", dataArray[0] = 1";
    const std::string scene0 = HR_SWITCH("scene.enable") ", dataArray[0] = 1";
    const std::string tmc0 = HR_SWITCH("tmcmode.enable") ", dataArray[0] = 1";
    const Case cases[] = {{"0", 0, "1 ipe_type 1", HR_LIGHTUP(1, 1, 1, 1), {enable0, scene0, tmc0}},
                          {"1", 0, "1 ipe_type 3", HR_LIGHTUP(1, 1, 1, 1),
                           {enable0, scene0, HR_SWITCH("tmcmode.enable") ", dataArray[1] = 1"}},
                          {"-1", 0, "0 ipe_type 1", HR_LIGHTUP(1, 1, 0, 1),
                           {enable0, scene0, HR_SWITCH("tmcmode.enable") " failed, count:2"}},
                          {"0", 1, "0 ipe_type 1", HR_LIGHTUP(0, 1, 1, 1),
                           {HR_SWITCH("enable") " failed, count:1", scene0, tmc0}},
                          // The scene indexes the scene switches: entry 1 of a one-entry list is absent.
                          {"0", 0, "0 ipe_type 1", HR_LIGHTUP(1, 0, 1, 1),
                           {enable0, HR_SWITCH("scene.enable") " failed, count:1", tmc0}, 1}};
#undef HR_SWITCH
#undef HR_LIGHTUP
    const char* threshold = "com.tavro.diz.params.hdrtransform.lightup.bokeh.luxindex.threshold";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sunset) + " mode " + std::to_string(c.capMode));
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "3"},
                  {"com.tavro.diz.params.hdrtransform.lightup.enable", "[1]"},
                  {"com.tavro.diz.params.hdrtransform.lightup.scene.enable", "[1]"},
                  {"com.tavro.diz.params.hdrtransform.lightup.tmcmode.enable", "[1, 1]"},
                  {threshold, "[250]"}};
        // The sunset status the library reports.
        f.controls = {{"libTZAlgoCamHybridRaw", std::string("{\"sunset_status\": ") + c.sunset + "}"}};
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            hybridRawRegisterItf(&s.request());
            hrtest::Request r(4, 64, 48);
            r->capMode = static_cast<DIZCapMode>(c.capMode);
            fillFrames(r);
            if (c.scene >= 0)
                for (int i = 0; i < 4; ++i) r.vendor<int32_t>(i, "com.tavro.asd.ui.value", {c.scene});
            for (int type : {76, 85, 64}) unit(r.get(), type);
            s.note(keyOr(r.params(), "hdrtransform_lightup") + " ipe_type " + keyOr(r.params(), "ipe_type"));
            std::string scenes;  // the parameter fill's and the light-up decision's
            for (const std::string& m : s.messagesMatching("get presetAiScene.*")) scenes += m + "; ";
            s.note(scenes);
            std::string switchReads;
            for (const std::string& m : s.messagesMatching("get json data com\\.tavro\\.diz\\.params\\.hdrtransform\\."
                                                           "lightup\\.(enable|scene\\.enable|tmcmode\\.enable)[ ,].*"))
                switchReads += m.substr(std::string("get json data ").size()) + "; ";
            s.note(switchReads);
            for (const std::string& m :
                 s.messagesMatching("X, lightupEnable: .*|get json data " + std::string(threshold) +
                                    ".*|hybridRawProcess lightUpEnable: .*|all steps one hybridRawProcStageOneRet:.*"))
                s.note(m);
            DIZMemTrace::Native::free(reinterpret_cast<void*>(
                static_cast<uintptr_t>(r.params().get<long long>("hybridRawMetadata", 0LL))));
            hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
        });
        const std::string scene = c.scene >= 0 ? "get presetAiScene: " + std::to_string(c.scene) : "get presetAiScene null";
        std::string told;
        for (const std::string& t : c.told) told += t + "; ";
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
                  (std::vector<std::string>{c.expected, scene + "; " + scene + "; ", told,
                                            std::string("get json data ") + threshold + ", dataArray[0] = 250",
                                            std::string("X, ") + c.switches,
                                            std::string("hybridRawProcess lightUpEnable: ") + c.expected[0]}));
        // The time is the machine's.
        EXPECT_TRUE(std::regex_match(lines[6], std::regex("all steps one hybridRawProcStageOneRet:1, process_time: [0-9]+")))
            << lines[6];
    }
}

// A front zoom crop from the library becomes the border (max(l, r), max(t, b), W - max(l, r),
// H - max(t, b)) that the reference crop is fitted into; all zero means no update.
TEST(HybridRawV3Capture, FrontZoomCropBecomesTheBorder) {
    struct Case {
        const char* controls;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"{}", {}},
        {R"({"front_zoom_left": 4, "front_zoom_top": 6, "front_zoom_right": 10, "front_zoom_bottom": 2})",
         {"frontZoomCorp info:[4, 6, 10, 2]",
          "update before cropRegion src left:8, top:4, width:32, height:24, dst threshold [L/T/R/B]: 10, 6, 54, 42, "
          "correctWidth:32, correctHeight:24"}},
        // The larger of left and right, of top and bottom, whichever side holds it.
        {R"({"front_zoom_left": 10, "front_zoom_top": 2, "front_zoom_right": 4, "front_zoom_bottom": 6})",
         {"frontZoomCorp info:[10, 2, 4, 6]",
          "update before cropRegion src left:8, top:4, width:32, height:24, dst threshold [L/T/R/B]: 10, 6, 54, 42, "
          "correctWidth:32, correctHeight:24"}},
        // One non-zero value is enough.
        {R"({"front_zoom_top": 2})",
         {"frontZoomCorp info:[0, 2, 0, 0]",
          "update before cropRegion src left:8, top:4, width:32, height:24, dst threshold [L/T/R/B]: 0, 2, 64, 46, "
          "correctWidth:32, correctHeight:24"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controls);
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "3"}};
        f.controls = {{"libTZAlgoCamHybridRaw", c.controls}};
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            hybridRawRegisterItf(&s.request());
            hrtest::Request r(4, 64, 48);
            r->capMode = static_cast<DIZCapMode>(1);
            fillFrames(r);
            r.params().setValue("ref_frame_crop_info", "[8, 4, 40, 28]");
            for (int type : {76, 85, 64}) unit(r.get(), type);
            for (const std::string& m : s.messagesMatching("frontZoomCorp info:.*|update before cropRegion src.*"))
                s.note(m);
            DIZMemTrace::Native::free(reinterpret_cast<void*>(
                static_cast<uintptr_t>(r.params().get<long long>("hybridRawMetadata", 0LL))));
            hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
        });
        EXPECT_EQ(lines, c.expected);
    }
}

// Stage one's duties beside the fusion: the calling thread to the background group for an L1
// boost job, the shifted faces' line, the run's time as the object keeps it, and, without the
// face-restore copy key, the copy field cleared (a copy it held released) with the hybrid raw tag
// on the line.
TEST(HybridRawV3Capture, StageOneMovesAnL1BoostThreadLogsTheFacesAndClearsTheFaceRestoreCopy) {
    const auto lines = v3Session({}, [](gluetest::Session& s) {
        const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        {
            hrtest::Request r(4, 64, 48);
            fillFrames(r);
            r.params().set<bool>("job_l1_boost", true);
            // A copy left in the field.
            DIZMemTrace::HardwareBuff::allocate(8, 8, DIZ_FMT_RAW16, &r->hwBuffer33928, 0, __FILE__, __LINE__);
            DIZThreadGroupUtil::getInstance()->clearRecords();
            LogMasksOn masks;
            LogCapture log;
            for (int type : {76, 85, 64}) unit(r.get(), type);
            bool moved = false;
            for (const auto& [tid, group] : DIZThreadGroupUtil::getInstance()->getRecords())
                moved = moved || (tid == static_cast<int>(gettid()) && group == 2);
            size_t faceLines = 0, restoreLines = 0;
            const std::vector<LogLine> all = log.take();
            for (const LogLine& l : all) {
                faceLines += l.text.find(" shift face info,faceNum:1 0:left:") != std::string::npos;
                restoreLines += l.text.find("[ ALGO_HYBRIDRAW ]") != std::string::npos &&
                                l.text.find("get json data com.tavro.diz.params.facerestore.copy.p010.enable failed, "
                                            "count:0") != std::string::npos;
            }
            // The run's time, as the object keeps it.
            const size_t timeLines = linesAt(
                all, "INFO", "process_time: " + std::to_string(hybridraw3::gHybridRawObj->config.processTime));
            s.note(std::string(moved ? "moved" : "not moved") + " face lines " + std::to_string(faceLines) +
                   " restore lines " + std::to_string(restoreLines) + " time lines " + std::to_string(timeLines) +
                   " copy " + (r->hwBuffer33928 != nullptr ? "kept" : "cleared"));
            endRequest(r);
            if (r->hwBuffer33928 != nullptr) DIZMemTrace::HardwareBuff::release(r->hwBuffer33928);
        }
        s.note("left " + std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count - buffers));
    });
    EXPECT_EQ(lines,
              (std::vector<std::string>{"moved face lines 1 restore lines 1 time lines 1 copy cleared", "left 0"}));
}

// The hand-off's lines of a rear bokeh with both darker frames: the switches and sizes, each
// table made, the two warped images prepared, and the two copies published.
TEST(HybridRawV3Bokeh, HandOffLinesOfBothDarkerFrames) {
    const char* const starts[][2] = {
        {"INFO", "is2DolEV24Enable:1, isBinningEV24Enable:0, isNegEv24Enable:1, hrFinalOutImgWidth:64, "
                 "hrFinalOutImgHeight:48"},
        {"INFO", "pDepthRemapTableInfo tableInfo:"}, {"INFO", "pMotionMask tableInfo:"},
        {"ERROR", "pBaseTag tableInfo:"}, {"ERROR", " pEv12FlowXInfo tableInfo:"},
        {"ERROR", " pEv12FlowYInfo tableInfo:"}, {"ERROR", " pEv24FlowXInfo tableInfo:"},
        {"ERROR", " pEv24FlowYInfo tableInfo:"}, {"INFO", "pBokehNegEv24Img data:"},
        {"ERROR", "pBokehNegEv12Img data:"}, {"INFO", "warpNegEv12ImageInfo ev value :"},
        {"INFO", "warpNeg24EvImageInfo ev value :"},
        // The library's four fused frames, no status, and no crop of its own.
        {"ERROR", "fusionFrameNum:4 fusionFrameStatus:0, crop 0 0 0 0"}};
    const auto lines = v3Session({}, [&](gluetest::Session& s) {
        hrtest::Request r(4, 64, 48);
        bothDarkerFrames(r);
        fillFrames(r);
        std::vector<LogLine> all;
        {
            LogMasksOn masks;
            LogCapture log;
            for (int type : {76, 85, 64}) unit(r.get(), type);
            all = log.take();
        }
        for (const auto& [level, text] : starts) s.note(std::to_string(linesAt(all, level, text, false)));
        endRequest(r, true);
    });
    EXPECT_EQ(lines, std::vector<std::string>(13, "1"));
}

// With the bokeh on the request, stage one hands it a copy of its output: the hand-off image
// names a buffer of its own and no plane address. An output view the adapter cannot describe
// (it answers 1) fails the pass with that code and its line.
TEST(HybridRawV3Bokeh, StageOneCopiesItsOutputForTheBokeh) {
    struct Case {
        const char* what;
        bool badView;
        const char* expected;  // fusion result, copy buffer of its own, first-plane address, line told
    };
    const Case cases[] = {
        {"copied", false, "fusion 0 own 1 plane 0 told 0"},
        {"output view of an unknown format", true, "fusion 1 own 0 plane 0 told 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = v3Session({}, [&](gluetest::Session& s) {
            hrtest::Request r(4, 64, 48);
            bothDarkerFrames(r);
            fillFrames(r);
            r->enabledAlgoList.push_back(static_cast<AlgoType>(2));
            unit(r.get(), 76);
            unit(r.get(), 85);
            VimoHybridRaw3& object = *hybridraw3::gHybridRawObj;
            const void* output = object.outputBuffer;
            if (c.badView) object.outputPlanes.format = 0x7777;
            const int fused = unit(r.get(), 64);
            const ::Image* copy = hybridraw3::recordOf(r.get())->hrStageOneOutImageP010;
            const void* buffer = copy != nullptr ? imageBuffer(*copy) : nullptr;
            s.note("fusion " + std::to_string(fused) + " own " +
                   std::to_string(buffer != nullptr && buffer != output ? 1 : 0) + " plane " +
                   std::to_string(copy != nullptr && copy->planes[0].data != nullptr ? 1 : 0) + " told " +
                   std::to_string(s.loggedMatching("prepareImage hrStageOneOutImageP010 ret: 1", ANDROID_LOG_ERROR)));
            endRequest(r, true);
        });
        EXPECT_EQ(lines, std::vector<std::string>{c.expected});
    }
}

// Raw align refuses the capture when a buffer it hands the library cannot be had or locked (the
// skin mask, the rear bokeh's hand-off, the spotlight output) or when the library does not
// initialise, each with its line. Below 10^10 bytes stage-one init leaves the library alone: raw align finds a key
// other than the last initialisation's (none), uninitialises and initialises.
TEST(HybridRawV3RawAlign, RefusalsOfMissingBuffersAndAFailedInitAreTold) {
    struct Case {
        const char* what;
        DIZCapMode capMode;
        const char* control;
        int failAt;  // the hardware buffer allocation of raw align that fails; 0: none
        std::vector<std::pair<int, std::string>> lines;  // level, whole text pattern
        const char* expected;  // -1 for a missing buffer, the library's code for its init
        int failLockAt = 0;    // the buffer lock of raw align that fails; 0: none
        int badFormatAt = 0;   // the buffer lock of raw align whose view names no known format; 0: none
    };
    const Case cases[] = {
        {"skin mask", DIZ_CAPMODE_REAR_NORMAL, "{}", 3,
         {{ANDROID_LOG_ERROR, "pSkinMaskForFaceInfoBuffer:\\(nil\\), outputParams\\.skinMaskForFaceInfo:0x[0-9a-f]+"}},
         "align -1"},
        {"rear bokeh hand-off", DIZ_CAPMODE_REAR_BOKEH, "{}", 10,
         {{ANDROID_LOG_ERROR, "hybridrawSetBokehParam failed ret:-1!"}}, "align -1"},
        {"spotlight output", static_cast<DIZCapMode>(3), "{}", 10,
         {{ANDROID_LOG_ERROR, "hybridrawSetSpotlightImgInfo failed ret:-1!"}}, "align -1"},
        // After the hand-off's depth table and EV-12 image: the release of every buffer tells the
        // darker images it unlocks.
        {"rear bokeh spotlight output", DIZ_CAPMODE_REAR_BOKEH, "{}", 12,
         {{ANDROID_LOG_ERROR, "hybridrawSetSpotlightImgInfo failed ret:-1!"},
          {-1, "pBokehNegEv12ImgPtr:0x[0-9a-f]+ pBokehNegEv24ImgPtr:\\(nil\\)"}},
         "align -1"},
        // The locks after the inputs': the darker images', then the spotlight output's.
        {"rear bokeh darker image not locked", DIZ_CAPMODE_REAR_BOKEH, "{}", 0,
         {{ANDROID_LOG_ERROR, "hybridrawPrepareBokehImage ret: -1"}}, "align -1", 15},
        {"spotlight output not locked", static_cast<DIZCapMode>(3), "{}", 0,
         {{ANDROID_LOG_ERROR, "prepareImage spotLightImgPlanes ret: -1"}}, "align -1", 14},
        // The adapter refuses an unknown format with 1, which raw align answers.
        {"spotlight output of an unknown format", static_cast<DIZCapMode>(3), "{}", 0,
         {{ANDROID_LOG_ERROR, "prepareImage spotLightImgPlanes ret: 1"}}, "align 1", 0, 14},
        {"library refuses to initialise", DIZ_CAPMODE_REAR_NORMAL, R"({"fail_init_type": 1})", 0,
         {{ANDROID_LOG_INFO, "hybridRawUninitV3!"}, {ANDROID_LOG_ERROR, "hybridRawInitV3 failed!"}}, "align 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = hrtest::runV3Session(c.control, [&](gluetest::Session& s) {
            hrtest::Request r(4, 64, 48);
            r->capMode = c.capMode;
            fillFrames(r);
            r.params().set<int>("crop_width", 64);
            r.params().set<int>("crop_height", 48);
            unit(r.get(), 76);
            if (c.failAt > 0) DIZMemTrace::failNthAllocation(c.failAt, DIZMemTrace::Kind::HardwareBuff);
            if (c.failLockAt > 0) DizHostBuffers::failNthLock(c.failLockAt);
            if (c.badFormatAt > 0) DizHostBuffers::misreportFormatOnNthLock(c.badFormatAt, 0x7777);
            // Released is only what was taken: no unlock of an input the failure came before.
            const size_t lockErrors = DizHostBuffers::errorCount();
            const int align = unit(r.get(), 85);
            DIZMemTrace::clearFaults();
            DizHostBuffers::clearLockFaults();
            s.note("align " + std::to_string(align));
            for (const auto& [level, pattern] : c.lines)
                if (s.loggedMatching(pattern, level) != 1) s.note("not told once: " + pattern);
            endRequest(r, c.capMode == DIZ_CAPMODE_REAR_BOKEH);
            s.note("lock errors " + std::to_string(DizHostBuffers::errorCount() - lockErrors));
        });
        EXPECT_EQ(lines, (std::vector<std::string>{c.expected, "lock errors 0"}));
    }
}

// Rear bokeh: the base frame must be brighter than the threshold (310 without its key) and hold a
// face, and both darker frames (EV-12 and EV-24) must be warped.
TEST(HybridRawV3Capture, RearBokehLightsUpOnlyABrightFaceWithBothDarkerFrames) {
    struct Case {
        const char* what;
        float lux;
        uint32_t faces;
        const char* threshold;  // null: no key
        const char* expected;
    };
    const Case cases[] = {
        {"bright face", 400.0f, 1, nullptr, "1"},
        {"at the default threshold", 310.0f, 1, nullptr, "0"},
        {"below a configured threshold", 400.0f, 1, "[450]", "0"},
        {"no face", 400.0f, 0, nullptr, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hrtest::Json json = {{"com.tavro.diz.params.hdrtransform.lightup.enable", "[0, 0, 1]"},
                             {"com.tavro.diz.params.hdrtransform.lightup.scene.enable", "[1]"},
                             {"com.tavro.diz.params.hdrtransform.lightup.tmcmode.enable", "[1]"}};
        if (c.threshold != nullptr)
            json.push_back({"com.tavro.diz.params.hdrtransform.lightup.bokeh.luxindex.threshold", c.threshold});
        const auto lines = v3Session(json, [&](gluetest::Session& s) {
            hrtest::Request r(4, 64, 48);
            bothDarkerFrames(r);
            r.vendor<float>(0, "com.tavro.rawhdr.isp.luxindex", {c.lux});
            PlatformFaceROIInfo faces{};
            faces.faceNum = c.faces;
            faces.captureFaces[0] = {10, 8, 20, 16, {}};
            r.block(0, "com.tavro.diz.capture.HalInputFaceROI", faces);
            fillFrames(r);
            for (int type : {76, 85, 64}) unit(r.get(), type);
            s.note(keyOr(r.params(), "hdrtransform_lightup"));
            // The decision's inputs as told: the base frame's lux index and faces, the hand-off's images.
            s.note("told " + std::to_string(s.loggedMatching(
                                 "luxIndex: " + std::to_string(static_cast<int>(c.lux)) + ", fusionFrameStatus: 0, faceNum: " +
                                     std::to_string(c.faces) + ", ev12: 0x[0-9a-f]+, ev24: 0x[0-9a-f]+",
                                 ANDROID_LOG_INFO)));
            endRequest(r, true);
        });
        EXPECT_EQ(lines, (std::vector<std::string>{c.expected, "told 1"}));
    }
}

}  // namespace

namespace {

using namespace android;

// A request that never reaches stage one leaves its outputs with the object and its pass open:
// the next request's raw align releases them, and the first request's destruction ends the pass.
TEST(HybridRawV3Capture, ARequestAbandonedAfterRawAlignLeavesNothingBehind) {
    gluetest::Fixture f;
    f.json = {{"com.tavro.diz.hybridraw.support.version", "3"}};
    const auto lines = gluetest::runIsolated(f, [](gluetest::Session& s) {
        hybridRawRegisterItf(&s.request());
        const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        {
            auto first = std::make_unique<hrtest::Request>(4, 64, 48);
            fillFrames(*first);
            unit(first->get(), 76);
            s.note("first align " + std::to_string(unit(first->get(), 85)));
            DIZMemTrace::Native::free(reinterpret_cast<void*>(
                static_cast<uintptr_t>(first->params().get<long long>("hybridRawMetadata", 0LL))));
            hybridraw3::pool().cache(hybridraw3::recordOf(first->get()));
            // The harness drops its holder before the destructor: the pass is ended here.
            hybridraw3::passState().end();
            hybridraw3::unlockInputs(first->get(), *requestStateOf(first->get()));
        }
        hrtest::Request second(4, 64, 48);
        fillFrames(second);
        for (int type : {76, 85}) unit(second.get(), type);
        s.note("second one " + std::to_string(unit(second.get(), 64)));
        DIZMemTrace::Native::free(reinterpret_cast<void*>(
            static_cast<uintptr_t>(second.params().get<long long>("hybridRawMetadata", 0LL))));
        // What the destruction callback does with the record.
        hybridraw3::stateOf(hybridraw3::recordOf(second.get())).clear();
        hybridraw3::pool().cache(hybridraw3::recordOf(second.get()));
        // The second request still holds its fused frame in slot 0.
        s.note("left " + std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count - buffers));
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"first align 0", "second one 0", "left 1"}));
}

// Raw align starts from a fresh working state: run again on its request without a new stage-one
// init, with a library that fills no light-up coefficients this time, it publishes zeros, not the
// earlier run's.
TEST(HybridRawV3Capture, ARepeatedRawAlignClearsTheEarlierLightUpCoefficients) {
    const auto lines = v3Session({}, [](gluetest::Session& s) {
        hrtest::Request r(4, 64, 48);
        fillFrames(r);
        for (int type : {76, 85, 64}) unit(r.get(), type);
        s.note("first " + keyOr(r.params(), "light_up_coeff"));
        std::ofstream(s.root() + "/standin/libTZAlgoCamHybridRaw.json") << R"({"keep_light_up": 1})";
        standin_control_reload("libTZAlgoCamHybridRaw");
        for (int type : {85, 64}) s.note("unit " + std::to_string(unit(r.get(), type)));
        s.note("again " + keyOr(r.params(), "light_up_coeff"));
        endRequest(r);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"first [0.500000, 1.000000, 1.500000, 2.000000, 2.500000]", "unit 0",
                                               "unit 0", "again [0.000000, 0.000000, 0.000000, 0.000000, 0.000000]"}));
}

// Stage one keeps the frames' metadata blocks and the side tables for the post pass; a resource
// release of the request between the units frees them with every other working buffer.
TEST(HybridRawV3Capture, ResourceReleaseAfterStageOneFreesTheSideTablesAndTheMetadata) {
    const auto lines = v3Session({}, [](gluetest::Session& s) {
        hrtest::Request r(4, 64, 48);
        fillFrames(r);
        for (int type : {76, 85, 64}) unit(r.get(), type);
        const HybridRawProcess_InputParamsV3& params = *requestStateOf(r.get())->params;
        auto held = [&params] {
            std::string sizes;
            for (int i = 0; i < 4 && params.metaDatas[i] != nullptr; ++i)
                sizes += " " + std::to_string(DIZMemTrace::allocationSize(params.metaDatas[i]));
            return std::string(params.pFaceMask != nullptr ? "face mask" : "no face mask") +
                   (params.metaDatas[0] != nullptr ? " metadata" : " no metadata") + sizes;
        };
        s.note("after stage one " + held());
        hybridRawReleaseResource(r.get());
        s.note("after release " + held());
        endRequest(r);
    });
    // One staged metadata record of 53504 bytes a frame.
    EXPECT_EQ(lines, (std::vector<std::string>{"after stage one face mask metadata 53504 53504 53504 53504",
                                               "after release no face mask no metadata"}));
}

// The 2-DOL flag that raw align hands the filling: the feature types 61, 62, 77 and 78 in capture
// modes 0, 2 and 4, the professional modes without 77, clear in every other mode.
TEST(HybridRawV3RawAlign, TwoDolFlagByCaptureModeAndFeatureType) {
    struct Case {
        int capMode;
        int feature;
        const char* flag;
    };
    const Case cases[] = {{0, 62, "1"}, {2, 77, "1"}, {4, 61, "1"}, {0, 10, "0"}, {1, 62, "0"},
                          {3, 78, "0"}, {7, 78, "1"}, {33, 77, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.capMode) + " " + std::to_string(c.feature));
        const auto lines = v3Session({}, [&c](gluetest::Session& s) {
            hrtest::Request r(4, 64, 48);
            fillFrames(r);
            r->capMode = static_cast<DIZCapMode>(c.capMode);
            r.params().set<int>("crop_width", 64);
            r.params().set<int>("crop_height", 48);
            r.params().set<int>("capture_feature_type", c.feature);
            unit(r.get(), 76);
            unit(r.get(), 85);
            const std::regex flag(" crop rect baseIdx:[0-9]+ gIsHR2Dol:([0-9]+) .*");
            for (const std::string& m : s.messagesMatching(" crop rect baseIdx:.*")) {
                std::smatch got;
                if (std::regex_match(m, got, flag)) s.note(got[1]);
            }
            endRequest(r);
        });
        EXPECT_EQ(lines, (std::vector<std::string>{c.flag}));
    }
}

}  // namespace

namespace {

using namespace android;

TEST(HybridRawV3Capture, ZslExifCopyOfFrameZeroByBracketReplacingAnOldOne) {
    struct Case {
        int capMode;
        const char* bracket;
        const char* expected;
    };
    // The professional raw align copies for bracket 37 as well.
    const Case cases[] = {{0, "37", "copy, old freed"}, {0, "13", "none, old freed"}, {33, "12", "copy, old freed"},
                          {33, "37", "copy, old freed"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.capMode) + " bracket " + c.bracket);
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "3"}, {"com.tavro.diz.zslexif.enable", "[1]"}};
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            hybridRawRegisterItf(&s.request());
            hrtest::Request r(4, 64, 48);
            r->capMode = static_cast<DIZCapMode>(c.capMode);
            fillFrames(r);
            r.params().setValue("decision_bracket_mode", c.bracket);
            // A copy from before: released when replaced.
            void* old = DIZMemTrace::Native::malloc(64);
            r->zslMetadata = static_cast<camera_metadata*>(old);
            unit(r.get(), 76);
            unit(r.get(), 85);
            const long long summary = r.params().get<long long>("hybridRawMetadata", 0LL);
            unit(r.get(), 64);
            DIZMemTrace::Native::free(reinterpret_cast<void*>(static_cast<uintptr_t>(summary)));
            hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
            s.note(std::string(r->zslMetadata != nullptr ? "copy" : "none") +
                   (DIZMemTrace::isAllocated(old) ? ", old kept" : ", old freed"));
        });
        EXPECT_EQ(lines, std::vector<std::string>{c.expected});
    }
}

}  // namespace

namespace {

using namespace android;

// The plain process call runs the units from stage-one init to post uninit.
TEST(HybridRawV3Capture, ThePlainCallRunsTheUnitsInOrder) {
    gluetest::Fixture f;
    f.json = {{"com.tavro.diz.hybridraw.support.version", "3"}};
    const auto lines = gluetest::runIsolated(f, [](gluetest::Session& s) {
        hybridRawRegisterItf(&s.request());
        hrtest::Request r(4, 64, 48);
        fillFrames(r);
        r.params().set<int>("crop_width", 32);
        r.params().set<int>("crop_height", 24);
        Quorvel host;
        r->pAlgoInterface = &host;
        // Stage-one init answers -1 on a device of 10^10 bytes or less; raw align initialises.
        r.params().setValue("total_memory", "12000000000");
        const int ret = hybridRawProcessItf(r.get());
        // The init's time and the post object's address told as N and ptr.
        for (const std::string& m :
             s.messagesMatching("hybridRaw\\w+ [EX] ?|hybridRawProcessStagePost .*|hybridRaw post processImage .*|"
                                "hybridRawProcStageOneInit time = [0-9]+ ms|hybridRawProcessStagePostUninit E .*|"
                                "totalMemory: .*"))
            s.note(std::regex_replace(std::regex_replace(m, std::regex("time = [0-9]+ ms$"), "time = N ms"),
                                      std::regex("(gHybridRawPostProcObj|gAlgoProcessData):.+$"), "$1:ptr"));
        s.note("ret " + std::to_string(ret) + " slot0 " +
               hrtest::slotText(r->dizInputBuff[0].imageBuffer) + " frames " + std::to_string(r->frameNum) +
               " status " + keyOr(r.params(), "hybridraw_status_flag") + " ipe " + std::to_string(host.calls().size()));
        DIZMemTrace::Native::free(reinterpret_cast<void*>(
            static_cast<uintptr_t>(r.params().get<long long>("hybridRawMetadata", 0LL))));
        hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
    });
    // Each unit's entry and exit, in order; the post pass sees stage one's 64 x 48 frames.
    const std::vector<std::string> expected = {
        "hybridRawProcStageOneInit E",
        "totalMemory: 12000000000 gAlgoProcessData:ptr",
        "hybridRawProcStageOneInit time = N ms",
        "hybridRawProcStageOneInit X",
        "hybridRawProcessStageOnePreprocess E ",
        "hybridRawPreProcessV3 E",
        "hybridRawPreProcessV3 X",
        "hybridRawProcessStageOneRawAlign E",
        "hybridRawProcessStageOneRawAlign X",
        "hybridRawProcess X",
        "hybridRawProcStageOneUninit E",
        "hybridRawProcStageOneUninit X",
        "hybridRawProcessStageIPE E",
        "hybridRawProcessStageIPE X",
        "hybridRawProcessStagePostInit E",
        "hybridRawProcessStagePostInit X",
        "hybridRawProcessStagePost E",
        "hybridRawPostProcess E",
        "hybridRaw post processImage inputImageWidthStageOne:64 inputImageHeightStageOne:48,ret:0 sunsetStatus:0 "
        "AITeleAlgoTag:0",
        "hybridRawPostProcess X",
        "hybridRawProcessStagePost ret:0",
        "hybridRawProcessStagePost  isAlgoEnabled DIZ_ALGO_FACE_INFO 0",
        "hybridRawProcessStagePost X",
        "hybridRawProcessStagePostUninit E gHybridRawPostProcObj:ptr",
        "hybridRawProcessStagePostUninit X",
        "ret 0 slot0 17 32x24 uniform Y=107 frames 1 status 2 ipe 1",
    };
    EXPECT_EQ(lines, expected);
}

}  // namespace

namespace {

using namespace android;

int gNotices = 0;
void noticeCallback(int code, std::vector<callback_data_t>&, void*, std::vector<params_key_value_t>&) {
    if (code == 6) ++gNotices;
}

// What the post pass publishes for the stages after it, on a front capture whose frames crop
// (8, 4, 48, 40) of their 64 x 48 and whose output is 32 x 24; the face-restore copy and the
// custom-data notice of stage one.
TEST(HybridRawV3Post, PublishesTheCropForTheStagesAfterIt) {
    struct Case {
        const char* refCrop;  // "ref_frame_crop_info", null: absent
        const char* zoom;     // "zoom_ratio", null: absent
        std::string expected;
        std::vector<std::string> refLines;  // the reference crop's lines
        bool faceRestore = false;
    };
    const Case cases[] = {
        {nullptr, nullptr, "ref - rect 0,0,64,48 tag 8,4,48,36 restore 0 adjust 1", {}},
        {nullptr, nullptr, "ref - rect 0,0,64,48 tag 8,4,48,36 restore copy 64x48 block adjust 1", {}, true},
        {"[10, 6, 30, 20]", nullptr, "ref 1 rect 2,2,22,16 tag 8,4,48,36 restore 0 adjust 1",
         {"at post process stage cropRect by RefLib: [10 6 30 20]", "zoom size [32, 24]",
          "after update cropRect [2, 2, 22, 16]"}},
        {"[0, 0, 100, 20]", nullptr, "ref 0 rect 0,0,64,48 tag 8,4,48,36 restore 0 adjust 1",
         {"at post process stage cropRect by RefLib: [0 0 100 20]", "zoom size [32, 24]",
          "after update cropRect [0, 0, 64, 48]"}},
        {"[10, 6, 30, 20]", "0", "ref 1 rect 2,2,22,16 tag 8,4,48,36 restore 0 adjust 1",  // zoom 0 is none
         {"at post process stage cropRect by RefLib: [10 6 30 20]", "zoom size [32, 24]",
          "after update cropRect [2, 2, 22, 16]"}},
        {"[10, 6, 30, 20]", "4", "ref 0 rect 0,0,64,48 tag 8,4,48,36 restore 0 adjust 1",
         {"at post process stage cropRect by RefLib: [10 6 30 20]", "zoom size [8, 6]",
          "after update cropRect [0, 0, 64, 48]"}},
        // Exactly the zoomed size of frame 0's 32 x 24 buffer at zoom 2 (16 x 12): kept.
        {"[10, 6, 26, 18]", "2", "ref 1 rect 2,2,18,14 tag 8,4,48,36 restore 0 adjust 1",
         {"at post process stage cropRect by RefLib: [10 6 26 18]", "zoom size [16, 12]",
          "after update cropRect [2, 2, 18, 14]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.refCrop ? c.refCrop : "-") + " zoom " + (c.zoom ? c.zoom : "-"));
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "3"},
                  {"com.tavro.diz.params.facerestore.copy.p010.enable", "[0, 1]"}};
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            hybridRawRegisterItf(&s.request());
            hrtest::Request r(4, 64, 48);
            r->capMode = static_cast<DIZCapMode>(1);
            if (c.faceRestore) r->enabledAlgoList.push_back(static_cast<AlgoType>(67));
            gNotices = 0;
            r.params().setValue("jni_custom_data_callback_ptr",
                                std::to_string(reinterpret_cast<uintptr_t>(&noticeCallback)));
            for (int i = 0; i < 4; ++i) r.standard<int32_t>(i, ANDROID_SCALER_CROP_REGION, {0, 0, 64, 48});
            fillFrames(r);
            DIZParamsHolder& p = r.params();
            p.set<int>("crop_width", 32);
            p.set<int>("crop_height", 24);
            p.setValue(DIZCropUtils::kCropRegionHRKey, "[8, 4, 48, 40]");
            if (c.refCrop != nullptr) p.setValue("ref_frame_crop_info", c.refCrop);
            if (c.zoom != nullptr) p.setValue("zoom_ratio", c.zoom);
            Quorvel host;
            r->pAlgoInterface = &host;
            r.params().setValue("total_memory", "12000000000");
            hybridRawProcessItf(r.get());
            // The post pass hands the library both images with their buffers.
            const auto handles = hrtest::journalLines({"pass2 handles"});
            if (handles != std::vector<std::string>{"pass2 handles in=set out=set"})
                for (const std::string& l : handles) s.note(l);
            for (const std::string& m : s.messagesMatching("( post process outputWidth|metadata\\.croprect|RT croprect|at "
                                                           "post process stage|zoom size|after update cropRect|P010 croprect).*"))
                s.note(m);
            const rect_info_t& rect = r->cropRect;
            const hybridraw::TagValue tag = hybridraw::standardTag(r->logicMeta[0], ANDROID_SCALER_CROP_REGION);
            std::string t;
            for (size_t i = 0; i < 4; ++i) t += (i ? "," : "") + std::to_string(tag.at<int32_t>(i));
            std::string restore = keyOr(p, "face_restore_crop_rect");
            if (void* block = dizrec::takeKeyedBlock(&p, "face_restore_crop_rect", DIZMemTrace::Kind::Object)) {
                DizBufferDesc copy;
                camDizBufferDesc(r->hwBuffer33928, &copy);
                restore = "copy " + std::to_string(copy.width) + "x" + std::to_string(copy.height) + " block";
                hybridraw::untrackObject(block, __FILE__, __LINE__);
                delete static_cast<FaceRestoreCropRect*>(block);
            }
            s.note("ref " + keyOr(p, "use_crop_from_hr_ref_lib") + " rect " + std::to_string(rect.left) + "," +
                   std::to_string(rect.top) + "," + std::to_string(rect.right) + "," + std::to_string(rect.bottom) +
                   " tag " + t + " restore " + restore + " adjust " + keyOr(p, "hybridraw_adjuct_crop"));
            if (gNotices != 1) s.note("notices " + std::to_string(gNotices));
            // The rewritten tag keeps its four values.
            if (tag.count != 4) s.note("crop region values " + std::to_string(tag.count));
            DIZMemTrace::Native::free(reinterpret_cast<void*>(
                static_cast<uintptr_t>(p.get<long long>("hybridRawMetadata", 0LL))));
            hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
        });
        // The staged crop (8, 4, 48 x 40) fitted to the 32 x 24 output keeps the width: 48 x 36.
        std::vector<std::string> expected = {" post process outputWidth 32, outputHeight: 24",
                                             "metadata.croprect width/height:48/40, left/top:8/4",
                                             "RT croprect width/height:48/36, left/top:8/4"};
        // The face-restore block comes first, from the P010 crop rectangle that the stand-in leaves as
        // the pass cleared it.
        if (c.faceRestore) expected.insert(expected.begin() + 1, "P010 croprect width/height:0/0, left/top:0/0");
        expected.insert(expected.end(), c.refLines.begin(), c.refLines.end());
        expected.push_back(c.expected);
        EXPECT_EQ(lines, expected);
    }
}

}  // namespace

namespace {

using namespace android;

// Raw align's request keys and record fields: the IPE output format by basic tone and its 8-bit
// switch, the crop of feature type 77 with full binning, the reference library offset; the P010
// that stage one puts into slot 0 has the 10X QBC size of feature type 72 (the record keeps the
// frame size).
// The record of raw align's pass (process type 4) as the stand-in library received it, with its
// frame 0 metadata block; empty when none.
std::string rawAlignRecord(gluetest::Session& s, std::string* meta0) {
    for (int n = 0; n < 8; ++n) {
        const std::string name = s.root() + "/standin/libTZAlgoCamHybridRaw.record" + std::to_string(n);
        const std::string bytes = hrtest::readFile(name);
        if (bytes.size() == 7880 && hrtest::at<int32_t>(bytes, 12) == 4) {
            if (meta0 != nullptr) *meta0 = hrtest::readFile(name + ".meta0");
            return bytes;
        }
    }
    return {};
}

// Above 10^10 bytes stage-one init initialises the library and raw align runs no pre-process:
// without the high temperature it would store, the record's is 0. Without "job_l1_boost" stage one
// moves no thread.
TEST(HybridRawV3RawAlign, HighTemperatureWithoutThePreProcessIsZero) {
    const auto lines = hrtest::runV3Session("{}", [](gluetest::Session& s) {
        hrtest::Request r(4, 64, 48);
        fillFrames(r);
        DIZParamsHolder& p = r.params();
        p.setValue("total_memory", "12000000000");
        p.set<int>("crop_width", 32);
        p.set<int>("crop_height", 24);
        DIZThreadGroupUtil::getInstance()->clearRecords();
        const int init = unit(r.get(), 76);
        const int align = unit(r.get(), 85);
        const std::string rec = rawAlignRecord(s, nullptr);
        s.note("init " + std::to_string(init) + " align " + std::to_string(align) + " key " +
               keyOr(p, "algo_snapshot_high_temp") + " high temp " +
               (rec.empty() ? std::string("-") : std::to_string(hrtest::at<int32_t>(rec, 7580))));
        unit(r.get(), 64);
        s.note("moved " + std::to_string(DIZThreadGroupUtil::getInstance()->getRecords().size()));
        endRequest(r);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"init 0 align 0 key - high temp 0", "moved 0"}));
}

// The library's first pass gets the output image naming the P010 output buffer.
TEST(HybridRawV3RawAlign, TheOutputImageNamesTheOutputBuffer) {
    const auto lines = hrtest::runV3Session("{}", [](gluetest::Session& s) {
        hrtest::Request r(4, 64, 48);
        fillFrames(r);
        r.params().set<int>("crop_width", 64);
        r.params().set<int>("crop_height", 48);
        unit(r.get(), 76);
        s.note("align " + std::to_string(unit(r.get(), 85)));
        for (const std::string& l : hrtest::journalLines({"align output handle"})) s.note(l);
        endRequest(r);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"align 0", "align output handle set"}));
}

TEST(HybridRawV3RawAlign, BasicToneFullBinningCropAndReferenceOffset) {
    struct Case {
        const char* what;
        bool basicTone;
        const char* use8bit;  // JSON value, or null
        std::vector<std::pair<const char*, const char*>> keys;
        std::string expected;
        const char* qbcSize = nullptr;  // the sensor's JSON value, or null
        bool words = false;             // show the request words of the record and frame 0's input mode
        std::vector<std::string> logs = {};  // lines raw align logs, once per entry
        int capMode = 0, logicCamera = 0;
        bool masks = false;  // show the IPE keys and the side mask buffers after raw align
        bool noImageRecord = false;  // the next image record raw align makes cannot be allocated
    };
    const std::string zeros = ", [0.000000], [0.000000], [0.000000], [0.000000], [0.000000], [0.000000], [0.000000], "
                              "[0.000000], [0.000000], [0.000000] ";
    const Case cases[] = {
        {"plain", false, nullptr, {}, "align 0 format 17 crop 32x24 offset 0,0,0,0", nullptr, false,
         {" 25M defaultAspectSize width:64, height:48"}},
        {"type 72 10X QBC", false, nullptr, {{"capture_feature_type", "72"}},
         "align 0 format 17 crop 32x24 offset 0,0,0,0 record 64x48 p010 48x36", "[48, 36]", false,
         {" 25M defaultAspectSize width:48, height:36"}},
        // The rear bokeh's darker images are half the P010 output.
        {"type 72 10X QBC of a rear bokeh", false, nullptr, {{"capture_feature_type", "72"}},
         "align 0 format 17 crop 32x24 offset 0,0,0,0 ev12 24x18 record 64x48 p010 48x36", "[48, 36]", false, {}, 2},
        {"type 72 without a QBC size", false, nullptr, {{"capture_feature_type", "72"}},
         "align 0 format 17 crop 32x24 offset 0,0,0,0 record 64x48 p010 64x48", nullptr, false,
         {" 25M defaultAspectSize width:64, height:48"}},
        {"QBC size of another feature type", false, nullptr, {{"capture_feature_type", "61"}},
         "align 0 format 17 crop 32x24 offset 0,0,0,0 record 64x48 p010 64x48", "[48, 36]"},
        {"basic tone", true, nullptr, {}, "align 0 format 2141391882 crop 32x24 offset 0,0,0,0"},
        {"basic tone 8 bit", true, "[1]", {}, "align 0 format 17 crop 32x24 offset 0,0,0,0"},
        {"type 77 full binning", false, nullptr,
         {{"capture_feature_type", "77"}, {"full_bining_qbc_open", "1"}, {"pref_output_width", "40"},
          {"pref_output_height", "30"}},
         "align 0 format 17 crop 40x30 offset 0,0,0,0"},
        {"type 77 without full binning", false, nullptr,
         {{"capture_feature_type", "77"}, {"pref_output_width", "40"}, {"pref_output_height", "30"}},
         "align 0 format 17 crop 32x24 offset 0,0,0,0"},
        {"offset", false, nullptr, {{"original_ref_lib_offset", "[4, 8, -12, 16]"}},
         "align 0 format 17 crop 32x24 offset 4,8,-12,16", nullptr, false,
         {"offset rect: left:4, top:8, right:-12, bottom:16"}},
        // Raw align runs the pre-process when it initialises the library: both read the flag.
        {"reference frame align failed", false, nullptr, {{"is_ref_frame_align_failed", "1"}},
         "align 0 format 17 crop 32x24 offset 0,0,0,0", nullptr, false,
         {"is ref frame align failed :1", "is ref frame align failed :1"}},
        {"short offset", false, nullptr, {{"original_ref_lib_offset", "[4, 8]"}},
         "align 0 format 17 crop 32x24 offset 4,8,0,0", nullptr, false, {"offset rect: left:4, top:8, right:0, bottom:0"}},
        {"request words", false, nullptr,
         {{"hybridraw_gyro_drop_ev0", "3"}, {"hybridraw_ref_ev0_sbaseId", "2"}, {"hybridraw_ref_burst_motion_type", "1"},
          {"capture_feature_remapped", "1"}, {"capture_use_evminusgamma", "1"}, {"sharpness_value", "[0.5, 1.5]"},
          {"capture_feature_type", "61"}, {"decision_bracket_mode", "25"}, {"sunsetStatus", "2"}},
         "align 0 format 17 crop 32x24 offset 0,0,0,0 words 3,2,1,1,1,2 sharpness 0.50,1.50,0.00 input mode 11",
         nullptr, true,
         {"hybridRawProcess remapped 1", "frameNum:4, Sharpness:[0.500000], [1.500000]" + zeros +
                                             "gyroDropEv0:3, ev0SBaseId:2, brustFlickerMotionType:1",
          "base frame:-1 isHdrDisplay:0, thermal level: -1 jobLevel:5,captureFeatureRemaped:1, switchSDToGanEnable:0"}},
        // The gray mask is half the crop, the full crop on logical camera 1; with ultra HDR the
        // linear mask is half the P010 output instead.
        {"gray mask", false, nullptr, {}, "align 0 format 17 crop 32x24 offset 0,0,0,0 keys 0 5 256 gray 16x12 lock 0x30 linear -",
         nullptr, false, {}, 0, 0, true},
        {"gray mask of logical camera 1", false, nullptr, {},
         "align 0 format 17 crop 32x24 offset 0,0,0,0 keys 0 5 256 gray 32x24 lock 0x30 linear -", nullptr, false, {}, 0, 1, true},
        {"linear mask", false, nullptr, {{"ultra_hdr_enable", "1"}},
         "align 0 format 2141391882 crop 32x24 offset 0,0,0,0 keys 0 5 256 gray - linear 32x24 lock 0x30", nullptr, false, {}, 0, 0,
         true},
        // Without the linear image record raw align fails and gives its buffers and records back.
        {"linear mask without its image record", false, nullptr, {{"ultra_hdr_enable", "1"}},
         "align -1 format 2141391882 crop 32x24 offset none keys 0 5 256 gray - linear -", nullptr, false,
         {"linearImage is nullptr failed!"}, 0, 0, true, true},
        {"capture mode 1", false, nullptr, {}, "align 0 format 17 crop 32x24 offset 0,0,0,0 keys 0 3 16 gray 16x12 lock 0x30 linear -",
         nullptr, false, {}, 1, 0, true},
        {"request words absent", false, nullptr, {},
         "align 0 format 17 crop 32x24 offset 0,0,0,0 words -1,-1,-1,0,0,0 sharpness 0.00,0.00,0.00 input mode 2",
         nullptr, true,
         {"hybridRawProcess remapped 0", "frameNum:4, Sharpness:[0.000000], [0.000000]" + zeros +
                                             "gyroDropEv0:-1, ev0SBaseId:-1, brustFlickerMotionType:-1",
          "base frame:-1 isHdrDisplay:0, thermal level: -1 jobLevel:5,captureFeatureRemaped:0, switchSDToGanEnable:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.noImageRecord && !allocfault::available()) continue;  // the sanitizer's runtime owns operator new
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "3"}};
        if (c.use8bit != nullptr) f.json.push_back({"com.tavro.diz.params.basictone.use.8bit", c.use8bit});
        f.controls = {{"libTZAlgoCamHybridRaw", "{}"}};
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            hybridRawRegisterItf(&s.request());
            {
                hrtest::Request r(4, 64, 48);
                fillFrames(r);
                if (c.basicTone) r->enabledAlgoList.push_back(static_cast<AlgoType>(78));
                r->capMode = static_cast<DIZCapMode>(c.capMode);
                r->logicCameraId = c.logicCamera;
                DIZParamsHolder& p = r.params();
                p.set<int>("crop_width", 32);
                p.set<int>("crop_height", 24);
                for (const auto& [key, value] : c.keys) p.setValue(key, value);
                if (c.qbcSize != nullptr)
                    DIZJsonParser::setJsonValue("HYBRID_RAW_10X_QBC_DEFAULT_ASPECT_SIZE", c.qbcSize, hrtest::kSensor);
                unit(r.get(), 76);
                unit(r.get(), 86);
                // Counted across raw align alone: the pre-process may log some of the same lines.
                std::vector<size_t> before;
                for (const std::string& l : c.logs) before.push_back(s.loggedLine(l));
                if (c.noImageRecord) allocfault::atSize(sizeof(::Image), [] { throw std::bad_alloc(); });
                const int align = unit(r.get(), 85);
                allocfault::atSize(0, nullptr);
                for (size_t i = 0; i < c.logs.size(); ++i) {
                    const size_t times = size_t(std::count(c.logs.begin(), c.logs.end(), c.logs[i]));
                    if (s.loggedLine(c.logs[i]) - before[i] != times) s.note("not logged as often: " + c.logs[i]);
                }
                if (s.loggedMatching(" hybridRawProcStageOneRawAlign:1, process_time: [0-9]+") != (align == 0 ? 1u : 0u))
                    s.note("raw align's end not logged once");
                std::string meta0;
                const std::string rec = rawAlignRecord(s, &meta0);
                std::string offset = rec.empty() ? "none" : "";
                for (int i = 0; i < 4 && !rec.empty(); ++i)
                    offset += (i == 0 ? "" : ",") + std::to_string(hrtest::at<int32_t>(rec, 7604 + 4 * i));
                std::string line = "align " + std::to_string(align) + " format " +
                                   keyOr(p, "ipe_output_buffer_format") + " crop " + keyOr(p, "crop_width") + "x" +
                                   keyOr(p, "crop_height") + " offset " + offset;
                const auto size = [](void* buffer) {
                    DizBufferDesc d;
                    if (buffer == nullptr || camDizBufferDesc(buffer, &d) != 0) return std::string("-");
                    return std::to_string(d.width) + "x" + std::to_string(d.height);
                };
                if (c.capMode == 2) line += " ev12 " + size(hybridraw3::recordOf(r.get())->pBokehNegEv12ImgPtr);
                if (c.masks) {
                    // The masks are locked for writing.
                    const auto locked = [&size](void* buffer) {
                        if (buffer == nullptr) return size(buffer);
                        char usage[32];
                        std::snprintf(usage, sizeof(usage), " lock 0x%llx",
                                      static_cast<unsigned long long>(DizHostBuffers::lastLockUsage(buffer)));
                        return size(buffer) + usage;
                    };
                    line += " keys " + keyOr(p, "ipe_crop") + " " + keyOr(p, "crop_type") + " " +
                            keyOr(p, "crop_stage") + " gray " + locked(hybridraw3::gHybridRawObj->grayBuffer) +
                            " linear " + locked(hybridraw3::gHybridRawObj->linearMaskBuffer);
                }
                if (c.words) {
                    char sharp[64];
                    std::snprintf(sharp, sizeof(sharp), "%.2f,%.2f,%.2f", double(hrtest::at<float>(rec, 200)),
                                  double(hrtest::at<float>(rec, 204)), double(hrtest::at<float>(rec, 208)));
                    line += " words " + std::to_string(hrtest::at<int32_t>(rec, 528)) + "," +
                            std::to_string(hrtest::at<int32_t>(rec, 7560)) + "," +
                            std::to_string(hrtest::at<int32_t>(rec, 7564)) + "," +
                            std::to_string(hrtest::at<int32_t>(rec, 7568)) + "," +
                            std::to_string(hrtest::at<uint8_t>(rec, 7588)) + "," +
                            std::to_string(hrtest::at<int32_t>(rec, 548)) + " sharpness " + sharp + " input mode " +
                            std::to_string(hrtest::at<int32_t>(meta0, 24));
                }
                unit(r.get(), 64);
                DizBufferDesc desc;
                if (p.get<int>("capture_feature_type", 0) == 72 || c.qbcSize != nullptr)
                    line += " record " + std::to_string(hrtest::at<int32_t>(rec, 4)) + "x" +
                            std::to_string(hrtest::at<int32_t>(rec, 8)) + " p010 " +
                            (camDizBufferDesc(r->dizInputBuff[0].imageBuffer, &desc) == 0
                                 ? std::to_string(desc.width) + "x" + std::to_string(desc.height)
                                 : std::string("-"));
                s.note(line);
                unit(r.get(), 77);
                DIZMemTrace::Native::free(reinterpret_cast<void*>(
                    static_cast<uintptr_t>(p.get<long long>("hybridRawMetadata", 0LL))));
                hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
            }
            hybridRawUnregisterItf(&s.request());
        });
        EXPECT_EQ(lines, std::vector<std::string>{c.expected});
    }
}

}  // namespace

namespace {

using namespace android;

// The process bypass: with the software conversion the base frame's samples become P010 luma
// (low ten bits) over neutral chroma in slot 0, and the linear mask option adds a full-weight
// mask; without it raw align fails into the raw-to-YUV fallback. Either way the bypass is logged.
TEST(HybridRawV3RawAlign, ProcessBypassConvertsTheBaseFrameOrFallsBack) {
    struct Case {
        const char* what;
        const char* software;
        const char* linearMask;  // property, or null
        std::string expected;
        bool p010LockFails = false;
        bool maskRefused = false;  // the mask's hardware buffer (the second one taken) refused
    };
    const Case cases[] = {
        {"software", "1", nullptr,
         "align 0 bypass line 1 slot0 2141391882 64x48 luma 564 chroma 512 locks 0 mask 32x24 valid 0 coeff [0.000000, 0.000000, "
         "0.000000, 0.000000, 0.000000] blocks 0 post 0 10, fenced unlocks 0, off-list locks 0"},
        {"software without mask", "1", "0",
         "align 0 bypass line 1 slot0 2141391882 64x48 luma 564 chroma 512 locks 0 mask - coeff - blocks 0 post 0 10, fenced "
         "unlocks 0, off-list locks 0"},
        // The P010 buffer refused: the base frame is unlocked again and slot 0 keeps its frame.
        {"software, P010 lock fails", "1", nullptr,
         "align -1 bypass line 1 slot0 32 64x48 mask - coeff - blocks 0 post 0 10, fenced unlocks 0, off-list locks 0",
         true},
        // The mask refused: the frame is converted, but the bypass fails without a mask or coefficients.
        {"software, mask refused", "1", nullptr,
         "align -1 bypass line 1 slot0 2141391882 64x48 luma 564 chroma 512 locks 0 mask - coeff - blocks 0 post 0 10, "
         "fenced unlocks 0, off-list locks 0",
         false, true},
        // The fallback's records (frame size, metadata, crop) are filled, so it converts the base frame;
        // the metadata blocks are freed again.
        {"no software conversion", "0", nullptr,
         "align -1 bypass line 1 slot0 17 128x96 mask - coeff - blocks 0 post -1 01, fenced unlocks 0, off-list locks 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "3"}};
        f.propEnable = true;
        f.properties = {{"vendor.camera.hybridraw.process.bypass", "1"},
                        {"vendor.camera.hybridraw.sw.raw2p010", c.software}};
        if (c.linearMask != nullptr) f.properties.push_back({"persist.diz.hybridraw.linearmask.enable", c.linearMask});
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            hybridRawRegisterItf(&s.request());
            hrtest::Request r(4, 64, 48);
            for (int i = 0; i < 4; ++i) {
                void* b = r->dizInputBuff[i].imageBuffer;
                for (uint32_t y = 0; y < 48; ++y) {
                    auto* row = reinterpret_cast<uint16_t*>(DizHostBuffers::planeRow(b, 0, y));
                    for (int x = 0; x < 64; ++x) row[x] = static_cast<uint16_t>(i == 1 ? 0x1234 : 0x0100);
                }
            }
            r.trackMetadata();
            r->pLocalHDRMeta = new LocalHDRData();
            DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pLocalHDRMeta, sizeof(LocalHDRData)));
            r.params().set<int>("ref_frame_index", 1);
            unit(r.get(), 76);
            uint64_t before = 0;
            for (const auto& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Native)) before = std::max(before, a.serial);
            const hrtest::BufferCalls calls;
            if (c.p010LockFails) DizHostBuffers::failNthLock(2);
            if (c.maskRefused) DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::HardwareBuff);
            const int align = unit(r.get(), 85);
            DizHostBuffers::clearLockFaults();
            DIZMemTrace::clearFaults();
            const std::string listed = calls.text();
            // Metadata blocks (53,504 bytes each) the unit made and did not free.
            size_t blocks = 0;
            for (const auto& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Native))
                blocks += a.serial > before && a.size == 53504;
            std::string text = "align " + std::to_string(align) + " bypass line " +
                               std::to_string(s.loggedLine("hybridRawProcess bypass")) + " slot0 ";
            void* slot0 = r->dizInputBuff[0].imageBuffer;
            const int held = DizHostBuffers::lockCount(slot0);
            DizBufferPlanes planes;
            if (camDizBufferLockPlanes(slot0, &planes, 0x30, -1) == 0) {
                text += std::to_string(planes.format) + " " + std::to_string(planes.width) + "x" +
                        std::to_string(planes.height);
                if (planes.format == 2141391882) {
                    const auto* y = static_cast<const uint16_t*>(planes.planes[0].data);
                    const auto* uv = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(planes.planes[1].data) +
                                                                       23 * planes.planes[1].rowStride);
                    // The converted frame comes unlocked.
                    text += " luma " + std::to_string(y[47 * planes.planes[0].rowStride / 2 + 63]) + " chroma " +
                            std::to_string(uv[63]) + " locks " + std::to_string(held);
                }
                camDizBufferUnlock(slot0);
            }
            const LocalHDRData* h = r->pLocalHDRMeta;
            DizBufferDesc desc;
            if (h->hwBuffer72 != nullptr && camDizBufferDesc(h->hwBuffer72, &desc) == 0)
                text += " mask " + std::to_string(desc.width) + "x" + std::to_string(desc.height) + " valid " +
                        std::to_string(h->valid);
            else
                text += " mask -";
            text += " coeff " + keyOr(r.params(), "light_up_coeff");
            text += " blocks " + std::to_string(blocks);
            // With both debug properties the post stage passes at once; otherwise it finds no stage one.
            const int post = unit(r.get(), 66);
            text += " post " + std::to_string(post) + " " +
                    std::to_string(s.loggedLine("bypass all HR process, use swRaw2P010Gray, only for debug.", ANDROID_LOG_INFO)) +
                    std::to_string(s.loggedLine("hybridRawProcStageOneRet:0  hybridRawProcStageIPE:0", ANDROID_LOG_INFO));
            s.note(text + ", " + listed);
            if (h->hwBuffer72 != nullptr) DIZMemTrace::HardwareBuff::release(r->pLocalHDRMeta->hwBuffer72, __FILE__, __LINE__);
            r->pLocalHDRMeta->hwBuffer72 = nullptr;
            hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
        });
        EXPECT_EQ(lines, std::vector<std::string>{c.expected});
    }
}

}  // namespace

namespace {

using namespace android;

// The request's portrait, hair and pet masks reach the library as the object's three images
// (size, stride, scanline, data) with the staged segmentation's crop flag: at raw align when the
// sensor's camera mode is 16, else at stage one; without a segmentation result the images stay
// empty and the flag 0.
TEST(HybridRawV3Segmentation, MasksReachTheLibraryAtRawAlignInModeSixteenElseAtStageOne) {
    struct Case {
        const char* what;
        const char* cameraMode;  // the sensor's "HR_SUPPROT_CAMERA_MODE", or null
        bool segmentation;
        std::string expected;
        int capMode = 0;
    };
    // The step's lines, once, in the pass that takes the masks.
    const std::string converted = "convert SegResult portraitSeg, convert SegResult hairSeg, convert SegResult petSeg, ";
    const std::string logs[] = {converted + "SegResult cropInfo: doCrop: 1, seg_cameraMode:16",
                                converted + "SegResult cropInfo: doCrop: 1, seg_cameraMode:2",
                                converted + "SegResult cropInfo: doCrop: 1, seg_cameraMode:0",
                                "pSegResult is nullptr!, seg_cameraMode:16", ""};
    const Case cases[] = {
        {"camera mode 16", "[16]", true,
         "align: seg 1 doCrop 1 portrait 8x6/8x6 hair 4x3/4x3 pet 2x2/2x2 | stage one: seg 1 doCrop 1 portrait -"},
        {"camera mode 2", "[2]", true,
         "align: seg 0 doCrop 0 portrait - | stage one: seg 1 doCrop 1 portrait 8x6/8x6 hair 4x3/4x3 pet 2x2/2x2"},
        {"idle raw", nullptr, true,
         "align: seg 0 doCrop 0 portrait - | stage one: seg 1 doCrop 1 portrait 8x6/8x6 hair 4x3/4x3 pet 2x2/2x2"},
        {"no segmentation result", "[16]", false,
         "align: seg 1 doCrop 0 portrait 0x0/0x0 hair 0x0/0x0 pet 0x0/0x0 | stage one: seg 1 doCrop 0 portrait "
         "0x0/0x0 hair 0x0/0x0 pet 0x0/0x0"},
        // The professional passes take no masks.
        {"professional, camera mode 16", "[16]", true,
         "align: seg 0 doCrop 0 portrait - | stage one: seg 0 doCrop 0 portrait -", 33},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.what);
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "3"}};
        f.controls = {{"libTZAlgoCamHybridRaw", "{}"}};
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            hybridRawRegisterItf(&s.request());
            {
                hrtest::Request r(4, 64, 48);
                fillFrames(r);
                r->capMode = static_cast<DIZCapMode>(c.capMode);
                if (c.cameraMode != nullptr)
                    DIZJsonParser::setJsonValue("HR_SUPPROT_CAMERA_MODE", c.cameraMode, hrtest::kSensor);
                SegMask* masks[3] = {};
                if (c.segmentation) {
                    auto* seg = new SegResultInfo();
                    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(seg, sizeof(SegResultInfo)));
                    const uint32_t sizes[3][2] = {{8, 6}, {4, 3}, {2, 2}};
                    SegMask* own[3] = {&seg->portraitSeg, &seg->hairSeg, &seg->petSeg};
                    for (int k = 0; k < 3; ++k) {
                        *own[k] = SegMask{DIZMemTrace::Native::malloc(sizes[k][0] * sizes[k][1], __FILE__, __LINE__),
                                          0, sizes[k][0], sizes[k][1], sizes[k][0], sizes[k][1]};
                        masks[k] = own[k];
                    }
                    seg->bokehSeg[0].doCrop = 1;
                    seg->reserved96[4] = 7;  // the never-written first block is not the one read
                    r->pSegResult = seg;
                }
                // The record of the pass of the given process type, its segmentation words.
                auto passWords = [&](int type) {
                    for (int n = 0; n < 8; ++n) {
                        const std::string b =
                            hrtest::readFile(s.root() + "/standin/libTZAlgoCamHybridRaw.record" + std::to_string(n));
                        if (b.size() == 7880 && hrtest::at<int32_t>(b, 12) == type)
                            return "seg " + std::to_string(hrtest::at<uint64_t>(b, 496) != 0 &&
                                                           hrtest::at<uint64_t>(b, 504) != 0 &&
                                                           hrtest::at<uint64_t>(b, 2320) != 0) +
                                   " doCrop " + std::to_string(hrtest::at<int32_t>(b, 7592));
                    }
                    return std::string("no pass");
                };
                // The object's images as the library sees them: image size / plane size, data kept.
                auto images = [&]() {
                    const ::Image* im = hybridraw3::gHybridRawObj->segImages;
                    if (im[0].imageWidth == 0 && c.segmentation) return std::string(" portrait -");
                    std::string text;
                    const char* names[3] = {"portrait", "hair", "pet"};
                    for (int k = 0; k < 3; ++k) {
                        const bool same = masks[k] == nullptr
                                              ? im[k].planes[0].data == nullptr
                                              : im[k].planes[0].data == masks[k]->data &&
                                                    im[k].planes[0].stride == int(masks[k]->stride) &&
                                                    im[k].planes[0].scanline == int(masks[k]->scanline);
                        text += std::string(" ") + names[k] + " " + std::to_string(im[k].imageWidth) + "x" +
                                std::to_string(im[k].imageHeight) + "/" + std::to_string(im[k].planes[0].width) +
                                "x" + std::to_string(im[k].planes[0].height) + (same ? "" : " (planes differ)");
                    }
                    return text;
                };
                unit(r.get(), 76);
                unit(r.get(), 86);
                unit(r.get(), 85);
                std::string line = "align: " + passWords(4) + images();
                // Cleared, so what stage one shows is what it filled itself.
                for (::Image& im : hybridraw3::gHybridRawObj->segImages) im = ::Image{};
                unit(r.get(), 64);
                line += " | stage one: " + passWords(5);
                s.note(line + images());
                std::string stepLines;
                for (const std::string& m :
                     s.messagesMatching("convert SegResult \\w+|SegResult cropInfo: .*|seg_cameraMode:.*|pSegResult .*"))
                    stepLines += (stepLines.empty() ? "" : ", ") + m;
                s.note(stepLines);
                unit(r.get(), 77);
                DIZMemTrace::Native::free(reinterpret_cast<void*>(
                    static_cast<uintptr_t>(r.params().get<long long>("hybridRawMetadata", 0LL))));
                hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
            }
            hybridRawUnregisterItf(&s.request());
        });
        EXPECT_EQ(lines, (std::vector<std::string>{c.expected, logs[n]}));
    }
}

// Each request parameter raw align reads and the value it takes while missing.
TEST(HybridRawV3RawAlign, KeyDefaultRows) {
    using hybridraw3::AlignKey;
    testutil::expectRows(hybridraw3::alignKey, &hybridraw::KeyRow::key, {
        {AlignKey::CaptureFeatureRemapped, "capture_feature_remapped", 0},
        {AlignKey::RefFrameIndex, "ref_frame_index", -1},
        {AlignKey::CaptureFeatureType, "capture_feature_type", 0},
        {AlignKey::FullBiningQbcOpen, "full_bining_qbc_open", 0},
        {AlignKey::PrefOutputWidth, "pref_output_width", 0},
        {AlignKey::PrefOutputHeight, "pref_output_height", 0},
        {AlignKey::DecisionBracketMode, "decision_bracket_mode", 0},
        {AlignKey::UltraHdrEnable, "ultra_hdr_enable", 0},
        {AlignKey::CaptureThermalLevel, "capture_thermal_level", -1},
        {AlignKey::AiHdSdsrEnable, "aiHd_sdsr_enable", 0},
        {AlignKey::JobLevel, "job_level", 5},
        {AlignKey::CaptureUseEvminusgamma, "capture_use_evminusgamma", 0},
        {AlignKey::HybridrawGyroDropEv0, "hybridraw_gyro_drop_ev0", -1},
        {AlignKey::HybridrawRefEv0SbaseId, "hybridraw_ref_ev0_sbaseId", -1},
        {AlignKey::HybridrawRefBurstMotionType, "hybridraw_ref_burst_motion_type", -1},
        {AlignKey::AlgoSnapshotHighTemp, "algo_snapshot_high_temp", 0},
        {AlignKey::BokehHandleToHr, "bokeh_handle_to_hr", 0},
        {AlignKey::SunsetStatus, "sunsetStatus", 0},
        {AlignKey::IsRefFrameAlignFailed, "is_ref_frame_align_failed", 0},
    });
}

// Each request parameter the IPE and post stages read and the value it takes while missing.
TEST(HybridRawV3Post, KeyDefaultRows) {
    using hybridraw3::PostKey;
    testutil::expectRows(hybridraw3::postKey, &hybridraw::KeyRow::key, {
        {PostKey::UltraHdrEnable, "ultra_hdr_enable", 0},
        {PostKey::SunsetStatus, "sunsetStatus", 0},
        {PostKey::JobLevel, "job_level", 5},
        {PostKey::SizeMode, "size_mode", 0},
    });
}


// Each request parameter the other staged units read and the value it takes while missing.
TEST(HybridRawV3Stages, KeyDefaultRows) {
    using hybridraw3::StageKey;
    testutil::expectRows(hybridraw3::stageKey, &hybridraw::KeyRow::key, {
        {StageKey::HybridrawGlobalObject, "hybridraw_global_object", 0},
        {StageKey::AlgoDeferBoostImplPtr, "algo_defer_boost_impl_ptr", 0},
        {StageKey::HrAlreadyUninit, "hr_already_uninit", 0},
        {StageKey::AlgoInnerVrmsEnable, "algo_inner_vrms_enable", 1},
        {StageKey::HybridrawQmv, "hybridraw_qmv", -1},
        {StageKey::AlgoCancelStatus, "algo_cancel_status", 0},
        {StageKey::RefFrameIndex, "ref_frame_index", -1},
        {StageKey::CaptureFeatureType, "capture_feature_type", 0},
        {StageKey::DecisionBracketMode, "decision_bracket_mode", 0},
        {StageKey::AisState, "ais_state", -1},
        {StageKey::BurstCaptureType, "burst_capture_type", -1},
        {StageKey::MotionCaptureEnable, "motion_capture_enable", -1},
        {StageKey::HybridrawRefMotionTypeModel, "hybridraw_ref_motion_type_model", -1},
        {StageKey::JobL1Boost, "job_l1_boost", 0},
        {StageKey::IsRefFrameAlignFailed, "is_ref_frame_align_failed", 0},
        {StageKey::SunsetStatus, "sunsetStatus", 0},
        {StageKey::HybridRawMetadata, "hybridRawMetadata", 0},
        {StageKey::SizeMode, "size_mode", 0},
        {StageKey::FullBiningQbcOpen, "full_bining_qbc_open", 0},
        {StageKey::ZoomRatio, "zoom_ratio", 1.0},
        {StageKey::UltraHdrEnable, "ultra_hdr_enable", 0},
        {StageKey::JobLevel, "job_level", 5},
        {StageKey::CaptureFeatureRemapped, "capture_feature_remapped", 0},
        {StageKey::CaptureUseEvminusgamma, "capture_use_evminusgamma", 0},
        {StageKey::AlgoSnapshotHighTemp, "algo_snapshot_high_temp", 0},
    });
}

// Stage one's line before its library call: the record's frame count and size, process type 5, the
// reference frame held to the burst (none or a negative one gives 0) and the bypass switch.
// After the fusion the first slot takes a copy of the base slot's second buffer only when it has
// none of its own.
TEST(HybridRawV3Capture, StageOneCopiesTheBaseSecondBufferOnlyIntoAnEmptyFirstSlot) {
    const auto lines = v3Session({}, [](gluetest::Session& s) {
        for (bool own : {false, true}) {
            hrtest::Request r(4, 64, 48);
            fillFrames(r);
            r.params().set<int>("ref_frame_index", 2);
            void* base = nullptr;
            void* first = nullptr;
            DIZMemTrace::HardwareBuff::allocate(16, 8, DIZ_FMT_RAW16, &base, 0, __FILE__, __LINE__);
            r->dizInputBuff[2].tdataBuffer = base;
            if (own) {
                DIZMemTrace::HardwareBuff::allocate(16, 8, DIZ_FMT_RAW16, &first, 0, __FILE__, __LINE__);
                r->dizInputBuff[0].tdataBuffer = first;
            }
            for (int type : {76, 85}) unit(r.get(), type);
            const int one = unit(r.get(), 64);
            void* got = r->dizInputBuff[0].tdataBuffer;
            s.note(std::string(own ? "own" : "none") + " " + std::to_string(one) + ": " +
                   (got == nullptr ? "none" : got == first ? "its own" : got == base ? "the base's" : "a copy"));
            for (int i : {0, 2}) {
                if (r->dizInputBuff[i].tdataBuffer != nullptr) DIZMemTrace::HardwareBuff::release(r->dizInputBuff[i].tdataBuffer);
                r->dizInputBuff[i].tdataBuffer = nullptr;
            }
            endRequest(r);
        }
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"none 0: a copy", "own 0: its own"}));
}

TEST(HybridRawV3Capture, StageOneSaysItsFrameCountSizeTypeAndReference) {
    const auto lines = v3Session({}, [](gluetest::Session& s) {
        for (int reference : {2, 9, -1}) {
            hrtest::Request r(4, 64, 48);
            fillFrames(r);
            r.params().set<int>("ref_frame_index", reference);
            for (int type : {76, 85}) unit(r.get(), type);
            const auto before = s.messagesMatching("process img frame num:.*processType:5.*").size();
            unit(r.get(), 64);
            const auto said = s.messagesMatching("process img frame num:.*processType:5.*");
            for (size_t i = before; i < said.size(); ++i) s.note(said[i]);
            endRequest(r);
        }
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"process img frame num:4  w h:64 48, processType:5, idx:2 bypass:0!",
                                               "process img frame num:4  w h:64 48, processType:5, idx:3 bypass:0!",
                                               "process img frame num:4  w h:64 48, processType:5, idx:0 bypass:0!"}));
}

}  // namespace
