// The dual-portrait capture bokeh's last stages on the stand-in library: hybrid raw's first-stage
// result handed on, the effect before beauty, and the blur-edit record filled after beauty.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BokehCaptureFixture.h"
#include "DualPortraitJournal.h"
#include "DIZFileSystem.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "GlueScenario.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/dualportrait/TavrvAridoDump.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"
#include "dizcommon/DIZFaceRecords.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

using gluetest::Fixture;
using gluetest::Pairs;
using gluetest::Session;

namespace {

using namespace android;

// Returns a buffer from the tracked hardware allocator, so the caller must give it back through
// DIZMemTrace::HardwareBuff::release unless a request or context takes it over. EXPECT_EQ records
// a failed allocation but does not stop the test, so execution goes on to return whatever the
// pointer holds. Other formats go through the same helper, such as 0x20 for the spot light.
void* grayBuffer(uint32_t width, uint32_t height, uint32_t format = 0x20203859 /* Y8 */) {
    void* buffer = nullptr;
    EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(width, height, format, &buffer, 0x20003, "test", 1), 0);
    return buffer;
}

// Names the fragments that were logged at least once, in the order of the given list and not in
// the order of logging. With hits on a and b it returns "logged a, b", and with none "logged
// nothing", so an expectation also proves that the other fragments stayed out of the log.
std::string logged(Session& s, const std::vector<const char*>& texts) {
    std::string out;
    for (const char* t : texts)
        if (s.logged(t) > 0) out += std::string(out.empty() ? "logged " : ", ") + t;
    return out.empty() ? "logged nothing" : out;
}

// The request's object made by the init stage for a depth scene; its context.
tavrv::Tavrvarido* initDepthScene(AlgoProcessData* r) {
    // The flag has to be in place before checkInitProcess runs: the hand-off test sets it to 0 at
    // the same point, and the stage then reports "no depth scene" and makes no library call. The
    // returned context belongs to the request's object and is not freed by the tests.
    r->rtBokehOutputMsg = 1;
    checkInitProcess(r);
    return tavrv::objectOf(r)->g_pTavrvArido;
}

// Runs the body in its own isolated session with the given controls and returns the lines it
// noted. A control pairs a library name with JSON text, for example kDualLibrary with
// {"fail_effect_before": 4}, which makes the effect stage return 4.
std::vector<std::string> runWithControls(const Pairs& controls, const std::function<void(Session&)>& body) {
    Fixture f;
    f.controls = controls;
    return gluetest::runIsolated(f, body);
}

// A hand-off record of hybrid raw with a depth remap table and the EV-24 image (EV-12 disabled).
struct HandOff {
    // The record has to come from hybrid raw's own pool, because the stage treats an address from
    // elsewhere as absent.
    HybridRawGlobalObject* record = hybridraw3::pool().allocate();
    RemapTableInfo depth{}, flowX{}, flowY{};
    WarpNegImageInfo ev0{}, ev12{}, ev24{};
    Image p010{};
    // One table serves the depth map and both flows, so the three descriptions differ in their
    // sizes and not in their data pointer.
    uint8_t table[64] = {};
    // Kept apart from the record so that the destructor can release this buffer even if an edit
    // changes pBokehNegEv24ImgPtr. The EV-12 buffer has no such second pointer, so an edit has to
    // leave pBokehNegEv12ImgPtr in place.
    void* ev24Buffer = grayBuffer(16, 8);

    // The record is filled with addresses of this object's own members, so a HandOff must not be
    // copied or moved once built, and it has to outlive the stage call that reads the record.
    HandOff() {
        *record = HybridRawGlobalObject{};
        // Three fusion frames differ from the 77 put into the context before the stage runs, so
        // "frames=3" in the journal can only come from this record.
        record->fusionFrameNum = 3;
        record->hybridrawProcessResult = 1;
        depth.table = flowX.table = flowY.table = table;
        // These sizes appear in the journal as remap=30x20. The two differ so that a swap of width
        // and height would show.
        depth.useWidth = 30;
        depth.useHeight = 20;
        flowX.useWidth = flowY.useWidth = flowX.useHeight = flowY.useHeight = 4;
        // The EV-12 image has a buffer but is disabled, so it must not be counted. The library
        // sees evn=1 and ev=-24,0: the EV-24 image moves up into the first slot and the second
        // stays empty.
        ev12.isEnable = 0;
        ev24.isEnable = 1;
        ev24.evValue = -24;
        record->pDepthRemapTableInfo = &depth;
        record->pBokehEv0ImgInfo = &ev0;
        record->pBokehNegEv12ImgInfo = &ev12;
        // 8x8 here against 16x8 for the EV-24 image lets the journal's width=16,0 tell which
        // buffer was handed on.
        record->pBokehNegEv12ImgPtr = grayBuffer(8, 8);
        record->pBokehNegEv24ImgInfo = &ev24;
        record->pBokehNegEv24ImgPtr = ev24Buffer;
        record->pEv24FlowXInfo = &flowX;
        record->pEv24FlowYInfo = &flowY;
        record->hrStageOneOutImageP010 = &p010;
    }
    // The buffers go first because the EV-12 one is reached through the record. The record is then
    // cleared before it returns to the pool, since its pointers lead to members of this object and
    // would dangle for the next user.
    ~HandOff() {
        DIZMemTrace::HardwareBuff::release(record->pBokehNegEv12ImgPtr, "test", 1);
        DIZMemTrace::HardwareBuff::release(ev24Buffer, "test", 1);
        *record = HybridRawGlobalObject{};
        hybridraw3::pool().cache(record);
    }
    // Gives the address in the signed form that the request's metadata carries as decimal text.
    long address() const { return static_cast<long>(reinterpret_cast<uintptr_t>(record)); }
};

// Each case builds a fresh capture and record in a session of its own, so neither log lines nor
// journal entries of one case can satisfy another. The first noted line joins the return code, the
// library call and the error fragments; the others count the expected log patterns.
TEST(DualPortraitHandOff, HybridRawResultReachesTheLibrary) {
    struct Case {
        const char* name;
        bool hybridRaw;
        int depthScene;
        // Runs on the filled record just before the stage reads it. It is a plain function
        // pointer, so the lambdas given here cannot capture anything; nullptr leaves the record
        // whole.
        void (*edit)(HandOff&);
        bool foreignAddress;  // the holder names an address hybrid raw did not make
        std::string expect;
        // These are regular expressions, so literal dots, braces and brackets need escaping,
        // unlike the whole-line texts used with loggedLine in the later tests.
        std::vector<std::string> once = {};  // patterns of whole lines logged once each
        int bare = 0;                         // 1: no light-up keys, 2: no hand-off address
        // A shorter list leaves the remaining coefficients at zero: [1.5, 2] is logged as 1.5, 2,
        // 0, 0, 0, while the five-value case fills every place.
        const char* coeff = "[1.5, 2]";       // "light_up_coeff"
    };
    // Addresses differ from run to run, so patterns accept any non-null hexadecimal one; cases
    // that expect a null pointer spell out both printed forms, (nil) and 0x0.
    const std::string ptr = "0x[0-9a-f]+";
    const std::string zeros = R"(sensorGain:0\.000000 shutter:0\.000000 adrcGain:0\.000000 ispGain:0\.000000 warpGain:0\.000000)";
    // The hand-off's lines of a whole record: the result, the remap tables (depth, then the EV-24
    // image's flows), the EV-0 and EV-24 information, the light-up values and the stage's end.
    const std::vector<std::string> whole = {
        "hybridrawProcessResult 1, hybridrawOutputTvArido:" + ptr + " p010:" + ptr,
        R"(hlgGamTable: .*, srgbGamTable: .*, imageCoeff \{1\.500000, 2\.000000, 0\.000000, 0\.000000, 0\.000000\})",
        R"(pHROutputInfo:frame fusionFrameNum 3 fusionFrameStatus 0rect \(0 0 0 0\), hrStageOneOutImageP010:)" + ptr,
        "pDepthRemapTableInfo:" + ptr + ", srcWidth:0 0 useWidth:30 20",
        "output pDepthRemapTableInfo:" + ptr + ", w h:30 20 bufferLen:0, crop: 0 0 0 0",
        "input pImgInfo:isEnable0, frameIdx:0 evValue:0 " + zeros,
        "input pImgInfo:isEnable1, frameIdx:0 evValue:-24 " + zeros,
        "evn0 buffer is nullptr ",
        "pImageEvn evValue:-24 ",
        "bokehNegEvImgPlanes: " + ptr + " width:16 height:8",
        "doTavrvAridoSetHRStageOneResult proc done 9"};
    // Restricts the journal excerpt to this one library command. An empty excerpt between the bars
    // therefore means that the hand-off was never passed to the library.
    const char* kPrefix = "process command=9 ";
    // The frame count separates three outcomes: 3 means the record was replaced from the hand-off,
    // 77 that the context kept its earlier contents, and 0 that it was cleared. Leaving the
    // contents alone still calls the library with rc 0; a missing depth scene or missing hybrid
    // raw makes no call at all.
    const std::vector<Case> cases = {
        {"the result with only the second negative image", true, 1, nullptr, false,
         "rc 0 | process command=9 valid=1 frames=3 remap=30x20 evn=1 ev=-24,0 width=16,0 p010=1 light=1 coeff=1.5 "
         "pattern=1100 | logged nothing",
         whole},
        {"no EV-0 information, no flow table for X, no EV-12 information", true, 1,
         [](HandOff& h) {
             // Three optional parts go missing together. Each costs one log line, yet the return
             // code and the journal stay the same as for the whole record, in contrast to the
             // depth remap table, without which nothing is taken over.
             h.record->pBokehEv0ImgInfo = nullptr;
             h.record->pEv24FlowXInfo = nullptr;
             h.record->pBokehNegEv12ImgInfo = nullptr;
         },
         false,
         "rc 0 | process command=9 valid=1 frames=3 remap=30x20 evn=1 ev=-24,0 width=16,0 p010=1 light=1 coeff=1.5 "
         "pattern=1100 | logged nothing",
         {"input/ouput imgainfo is null", "inputRemapInfo is nullptr", "evn0 info is nullptr "}},
        {"no depth remap table: the record stays", true, 1, [](HandOff& h) { h.record->pDepthRemapTableInfo = nullptr; },
         false,
         "rc 0 | process command=9 valid=0 frames=77 remap=0x0 evn=0 ev=0,0 width=0,0 p010=0 light=0 coeff=0 "
         "pattern=0000 | logged nothing",
         {"KEY_HR_TO_BOKEH_BUFFER_PTR pDepthRemapTableInfo is nullptr " + ptr}},
        {"a remap table without a used size is cleared", true, 1, [](HandOff& h) { h.depth.useWidth = 0; }, false,
         "rc 0 | process command=9 valid=1 frames=3 remap=0x0 evn=1 ev=-24,0 width=16,0 p010=1 light=1 coeff=1.5 "
         "pattern=1100 | logged fillRemapTableinfo fail, tableInfo",
         {"fillRemapTableinfo fail, tableInfo " + ptr + ", usewidth 0, useheight 20"}},
        {"failed hybrid raw clears the record", true, 1, [](HandOff& h) { h.record->hybridrawProcessResult = 0; }, false,
         "rc 0 | process command=9 valid=0 frames=0 remap=0x0 evn=0 ev=0,0 width=0,0 p010=0 light=0 coeff=0 "
         "pattern=0000 | logged hr process failed",
         {"hr process failed 0"}},
        {"an address hybrid raw did not make is absent: the record stays", true, 1, nullptr, true,
         "rc 0 | process command=9 valid=0 frames=77 remap=0x0 evn=0 ev=0,0 width=0,0 p010=0 light=0 coeff=0 "
         "pattern=0000 | logged KEY_HR_TO_BOKEH_BUFFER_PTR is nullptr",
         {"KEY_HR_TO_BOKEH_BUFFER_PTR is nullptr " + ptr}},
        {"no light-up keys: off, no gamma tables, no coefficients", true, 1, nullptr, false,
         "rc 0 | process command=9 valid=1 frames=3 remap=30x20 evn=1 ev=-24,0 width=16,0 p010=1 light=0 coeff=0 "
         "pattern=1100 | logged nothing",
         {R"(hlgGamTable: (\(nil\)|0x0), srgbGamTable: (\(nil\)|0x0), )"
          R"(imageCoeff \{0\.000000, 0\.000000, 0\.000000, 0\.000000, 0\.000000\})"},
         1},
        {"all five light-up coefficients are logged", true, 1, nullptr, false,
         "rc 0 | process command=9 valid=1 frames=3 remap=30x20 evn=1 ev=-24,0 width=16,0 p010=1 light=1 coeff=1.5 "
         "pattern=1100 | logged nothing",
         {R"(hlgGamTable: .*, srgbGamTable: .*, imageCoeff \{1\.500000, 2\.000000, 3\.000000, 4\.000000, 5\.250000\})"},
         0, "[1.5, 2, 3, 4, 5.25]"},
        {"no hand-off address: the record stays", true, 1, nullptr, false,
         "rc 0 | process command=9 valid=0 frames=77 remap=0x0 evn=0 ev=0,0 width=0,0 p010=0 light=0 coeff=0 "
         "pattern=0000 | logged KEY_HR_TO_BOKEH_BUFFER_PTR is nullptr",
         {R"(KEY_HR_TO_BOKEH_BUFFER_PTR is nullptr (\(nil\)|0x0))"}, 2},
        {"no depth scene: no library call", true, 0, nullptr, false, "rc 0 |  | logged nothing", {"no depth scene"}},
        {"without hybrid raw the stage refuses", false, 1, nullptr, false,
         "rc -1 |  | logged input params is NULL or no hr+bokeh"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = gluetest::runIsolated(Fixture{}, [&](Session& s) {
            bokehtest::StereoCapture cap(2);
            AlgoProcessData* r = cap.get();
            // Both the scene flag and the algorithm list are set ahead of checkInitProcess, so the
            // init stage runs with the case's own configuration.
            r->rtBokehOutputMsg = c.depthScene;
            if (c.hybridRaw) r->enabledAlgoList.push_back(DIZ_ALGO_HYBRIDRAW);
            checkInitProcess(r);
            // Declared after the capture, so it is destroyed before it, but it lives past the
            // stage call that follows the record's pointers.
            HandOff h;
            if (c.edit != nullptr) c.edit(h);
            // The address of this local is non-null and readable but does not come from hybrid
            // raw's pool, so the stage has to reject it by origin and not by a null check.
            uint64_t foreign = 0;
            if (c.bare != 2)
                cap.meta().set("hr_to_bokeh_buffer_ptr",
                               std::to_string(c.foreignAddress ? static_cast<long>(reinterpret_cast<uintptr_t>(&foreign))
                                                               : h.address()));
            if (c.bare != 1) {
                cap.meta().set("hdrtransform_lightup", "true");
                cap.meta().set("light_up_coeff", c.coeff);
            }
            // A marker that no hand-off record carries. If the stage returns early without
            // touching the context, the journal shows frames=77.
            tavrv::objectOf(r)->g_pTavrvArido->hrInfo.fusionFrameNum = 77;
            // The position is taken after the init stage, so library calls made during setup stay
            // out of the excerpt.
            const size_t from = dualtest::journalSize();
            const int rc = doTavrvAridoSetHRStageOneResult(r);
            s.note("rc " + std::to_string(rc) + " | " + dualtest::journalFrom(from, {kPrefix}) + " | " +
                   logged(s, {"fillRemapTableinfo fail, tableInfo", "hr process failed",
                              "KEY_HR_TO_BOKEH_BUFFER_PTR is nullptr", "input params is NULL or no hr+bokeh"}));
            // The pattern itself is part of the noted line, so a mismatch names the log line that
            // was missing or repeated.
            for (const std::string& l : c.once) s.note(std::to_string(s.loggedMatching(l)) + " x " + l);
        });
        std::vector<std::string> want = {c.expect};
        for (const std::string& l : c.once) want.push_back("1 x " + l);
        EXPECT_EQ(lines, want) << c.name;
    }
}

// A negative-EV frame of 100 x 60 NV21 whose chroma rows are wider than its luma rows: the
// library's image takes the size, the luma plane's stride and scanline, and the plane addresses;
// debug modes 2 and 8 dump it under its name, modes 0 and 3 do not.
TEST(DualPortraitHandOff, NegativeImageTakesTheLumaPlaneGeometry) {
    const std::vector<std::string> lines = gluetest::runIsolated(Fixture{}, [](Session& s) {
        // The dump folder lies under the session's root and has to exist before any dump is
        // attempted; otherwise the missing file in modes 0 and 3 would prove nothing.
        dizfs::mkdir("/data/vendor/camera_dump/bokehdump/", 0777);
        bokehtest::StereoCapture cap(2);
        AlgoProcessData* r = cap.get();
        r->enabledAlgoList.push_back(DIZ_ALGO_HYBRIDRAW);
        tavrv::Tavrvarido* context = initDepthScene(r);
        // The title starts the names of the dump files, so "T" gives names of the form
        // T_wh=100x60_....
        std::snprintf(context->pictureTitle, sizeof(context->pictureTitle), "T");
        DizHostBufferSpec spec;
        spec.format = 17;
        spec.width = 100;
        spec.height = 60;
        // Every dimension has a value of its own: 100 against 112 for a luma row, 60 against 64
        // for its rows, and 128 for a chroma row. Taking one in place of another changes the noted
        // text or the dumped size.
        spec.rowStride = 112;
        spec.scanline = 64;
        spec.chromaRowStride = 128;
        void* buffer = DizHostBuffers::create(spec);
        WarpNegImageInfo info{};
        info.isEnable = 1;
        info.evValue = -12;
        tavrv::imageEvn2_t evn{};
        // Both flow descriptions are null here; the image is still filled and counted.
        tavrv::fillEvImage(&evn, &info, buffer, nullptr, nullptr, "evn0", r);
        const Image& im = evn.image[0];
        const Image::Plane& y = im.planes[0];
        char text[200];
        std::snprintf(text, sizeof(text), "count %d ev %d | %dx%d | plane 0 %dx%d stride %d scanline %d", evn.count,
                      evn.evValue[0], im.imageWidth, im.imageHeight, y.width, y.height, y.stride, y.scanline);
        s.note(text);
        // The plane pointers are compared with the buffer's real row addresses. The lock count is
        // read after filling, so the image keeps its addresses while the buffer holds no lock.
        s.note(std::string("luma ") + (y.data == DizHostBuffers::planeRow(buffer, 0, 0) ? "at plane 0" : "elsewhere") +
               ", chroma " + (im.planes[1].data == DizHostBuffers::planeRow(buffer, 1, 0) ? "at plane 1" : "elsewhere") +
               ", locks held " + std::to_string(DizHostBuffers::lockCount(buffer)));
        const std::string folder = s.root() + "/data/vendor/camera_dump/bokehdump/";
        // The mode is a choice and not a threshold: 2 and 8 write a dump while 3, which lies
        // between them, does not.
        for (int mode : {0, 2, 3, 8}) {
            context->param.debugMode = mode;
            // The tag becomes part of the file name, so each mode looks for its own file and a
            // dump left by mode 2 cannot pass for one written in mode 3.
            const std::string tag = "mode" + std::to_string(mode);
            tavrv::imageEvn2_t dumped{};
            tavrv::fillEvImage(&dumped, &info, buffer, nullptr, nullptr, tag.c_str(), r);
            const std::string name = "T_wh=100x60_ss=112x64_idx0_" + tag + ".yuv";
            struct stat st {};
            s.note(name + (stat((folder + name).c_str(), &st) == 0 ? " " + std::to_string(st.st_size) : " none"));
        }
        // Released only after the last fill, because the filled images hold addresses inside this
        // buffer.
        DIZMemTrace::HardwareBuff::release(buffer, "test", 1);
    });
    // The dumped size follows the luma geometry for both planes: 112 x 64 x 3 / 2 = 10752 bytes.
    // Using the chroma row width of 128 would have given 112 x 64 + 128 x 32 = 11264.
    EXPECT_EQ(lines, (std::vector<std::string>{"count 1 ev -12 | 100x60 | plane 0 100x60 stride 112 scanline 64",
                                               "luma at plane 0, chroma at plane 1, locks held 0",
                                               "T_wh=100x60_ss=112x64_idx0_mode0.yuv none",
                                               "T_wh=100x60_ss=112x64_idx0_mode2.yuv 10752",
                                               "T_wh=100x60_ss=112x64_idx0_mode3.yuv none",
                                               "T_wh=100x60_ss=112x64_idx0_mode8.yuv 10752"}));
}

// The capture face block with n faces; face i's first key point is 100 + i.
std::unique_ptr<SnapFaceInfo> captureFaces(int n) {
    // The caller owns the block, and a request only borrows it through pSnapFaceInfo, so the
    // pointer in the request has to be cleared before the block goes away.
    auto faces = std::make_unique<SnapFaceInfo>();
    std::memset(static_cast<void*>(faces.get()), 0, sizeof(SnapFaceInfo));
    faces->snapFaceFFdData.faceNum = n;
    // The count field keeps n as given, but at most ten faces are written. With n = 12 faces 0 to
    // 9 get 100 to 109, and the stage has to cut the count down to ten by itself.
    for (int i = 0; i < std::min(n, 10); ++i) faces->snapFaceFFdData.landmarks[i].x[0] = 100 + i;
    return faces;
}

// Each case prepares a request up to the effect stage, runs that stage once and notes four things:
// the library call, what became of the frame copy, how the spot light was locked, and the error
// fragments logged.
TEST(DualPortraitEffect, EffectBeforeBeautyTakesTheCopyAndTheLandmarks) {
    struct Case {
        const char* name;
        // Whether tavrvAridoCopyBeforeFBBuffer runs first. The effect takes its input from that
        // copy, so without it the stage fails with -1 before calling the library.
        bool copy;
        bool spot;
        int faces;
        // Mode 5 bypasses the effect: the stage returns 0 without a library call and without
        // locking the spot light.
        int debugMode;
        Pairs controls;
        std::string expect;
        std::vector<std::string> once = {};  // whole lines logged once each
        int failAllocation = 0;              // the stage's n-th tracked allocation fails
        uint32_t copyFormat = 0;             // non-zero: the frame copy is a buffer of this format
    };
    // The frame copy survives the stage only when the effect was really applied. Bypassing, failed
    // preparation, failed allocation and a library error end with "copy none", even though
    // bypassing returns 0, so a kept copy and not the return code tells later stages that there is
    // an effect result to use.
    const std::vector<Case> cases = {
        {"spot light and frame copy; twelve faces give ten", true, true, 12, 0, {},
         "rc 0 | process command=1 images=2 count=2 spot=32x24 format=39 frame=128x96 buffer=1 faces=10 point=100 hdr=0 "
         "hr=0 | copy kept, locks 0, spot usage 51 | logged nothing",
         {"capture faceNum: 10", "estoc-face_landmarks_t size = 26644", "face[0/10] keypoint[0](100, 0) inter[0]:0",
          "face[9/10] keypoint[0](109, 0) inter[0]:0", "bokehDvAridoEffect enter", "bokehDvAridoEffect sucessfully"}},
        {"without a spot light the frame stays the second image", true, false, 1, 0, {},
         "rc 0 | process command=1 images=1 count=1 spot=0x0 format=0 frame=128x96 buffer=1 faces=1 point=100 hdr=0 "
         "hr=0 | copy kept, locks 0, spot usage 0 | logged spotlightImg is null",
         {"capture faceNum: 1", "face[0/1] keypoint[0](100, 0) inter[0]:0"}},
        {"no capture faces", true, false, 0, 0, {},
         "rc 0 | process command=1 images=1 count=1 spot=0x0 format=0 frame=128x96 buffer=1 faces=0 point=0 hdr=0 "
         "hr=0 | copy kept, locks 0, spot usage 0 | logged spotlightImg is null",
         {"capture faceNum: 0", "capture faceNum = 0, just return!"}},
        {"no frame copy", false, true, 1, 0, {}, "rc -1 |  | copy none, locks 0, spot usage 51 | logged input buffer is null",
         {"prepare input error"}},
        // The spot light prepares (Y16); the copy's preparation fails with the adapter's 1.
        {"a frame copy the adapter cannot prepare: its code, the copy given back", true, true, 1, 0, {},
         "rc 1 |  | copy none, locks 0, spot usage 51 | logged nothing", {"prepare input error", "process_fail, rc:1"}, 0,
         DIZ_FMT_RGBA_8888},
        {"bypassed: the copy is given back", true, true, 1, 5, {}, "rc 0 |  | copy none, locks 0, spot usage 0 | logged bypass bokeh effect",
         {"process_fail, rc:0"}},
        {"the library fails: the copy is given back", true, true, 1, 0,
         {{dualtest::kDualLibrary, "{\"fail_effect_before\": 4}"}},
         "rc 4 | process command=1 images=2 count=2 spot=32x24 format=39 frame=128x96 buffer=1 faces=1 point=100 hdr=0 "
         "hr=0 | copy none, locks 0, spot usage 51 | logged failed to do bokeh effect",
         {"bokehDvAridoEffect enter"}},
        // The image records are the stage's first tracked allocation.
        {"no memory for the image records", true, true, 1, 0, {}, "rc -1 |  | copy none, locks 0, spot usage 0 | logged nothing",
         {"inputImages.imageNum DIZ_NEW failed!"}, 1},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = runWithControls(c.controls, [&](Session& s) {
            bokehtest::StereoCapture cap(2);
            AlgoProcessData* r = cap.get();
            tavrv::Tavrvarido* context = initDepthScene(r);
            context->param.debugMode = c.debugMode;
            if (c.copy) tavrvAridoCopyBeforeFBBuffer(r);
            if (c.copyFormat != 0) {
                // The copy made by the previous call is released before being replaced, since the
                // context has a single place for it. The new buffer keeps the 128x96 size, so its
                // format is the only thing that can make the preparation fail.
                DIZMemTrace::HardwareBuff::release(context->frameCopy, "test", 1);
                context->frameCopy = grayBuffer(128, 96, c.copyFormat);
            }
            if (c.spot) r->spotlightImgo = grayBuffer(32, 24, 0x20);  // RAW16, the request's
            auto faces = captureFaces(c.faces);
            // The request borrows the block and does not own it.
            r->pSnapFaceInfo = faces.get();
            const size_t from = dualtest::journalSize();
            // Armed right before the stage so that allocations made during setup are not counted,
            // and cleared right after it so that the rest of the test cannot hit the fault. Most
            // cases pass 0 and run without a failure.
            DIZMemTrace::failNthAllocation(c.failAllocation, DIZMemTrace::Kind::Native);
            const int rc = doTavrvAridoDoeffect(r);
            DIZMemTrace::clearFaults();
            // The face block is declared after the capture and so is destroyed first; clearing the
            // pointer keeps the request from holding a dead address during its own teardown.
            r->pSnapFaceInfo = nullptr;
            // Locks the stage leaves on the spot light and on a kept copy (none is absent).
            const int locks = std::max(DizHostBuffers::lockCount(r->spotlightImgo), 0) +
                              std::max(DizHostBuffers::lockCount(context->frameCopy), 0);
            // A spot usage of 0 although the case has a spot light means the stage stopped before
            // locking it, as when bypassed or out of memory. The value 51 in the failing cases
            // shows that they got past that step.
            s.note("rc " + std::to_string(rc) + " | " + dualtest::journalFrom(from, {"process command=1"}) + " | copy " +
                   (context->frameCopy != nullptr ? "kept" : "none") + ", locks " + std::to_string(locks) + ", spot usage " +
                   std::to_string(c.spot ? DizHostBuffers::lastLockUsage(r->spotlightImgo) : 0) + " | " +
                   logged(s, {"spotlightImg is null", "input buffer is null", "bypass bokeh effect",
                              "failed to do bokeh effect"}));
            for (const std::string& l : c.once) s.note(std::to_string(s.loggedLine(l)) + " x " + l);
        });
        std::vector<std::string> want = {c.expect};
        for (const std::string& l : c.once) want.push_back("1 x " + l);
        EXPECT_EQ(lines, want) << c.name;
    }
}

// Without hybrid raw the effect skips the hand-off, naming the record it leaves without light-up.
TEST(DualPortraitEffect, WithoutHybridRawTheHandOffIsSkipped) {
    const std::vector<std::string> lines = runWithControls({}, [](Session& s) {
        bokehtest::StereoCapture cap(2);
        AlgoProcessData* r = cap.get();
        tavrv::Tavrvarido* context = initDepthScene(r);
        tavrvAridoCopyBeforeFBBuffer(r);
        auto faces = captureFaces(1);
        r->pSnapFaceInfo = faces.get();
        // Set to 1 beforehand so that the 0 noted afterwards shows the stage clearing the value
        // and not merely leaving it unset.
        context->hrInfo.lightUp = 1;
        const int rc = doTavrvAridoDoeffect(r);
        r->pSnapFaceInfo = nullptr;
        char line[96];
        // The log line contains the address of the context's own record, so the expected text can
        // only be built inside the run.
        std::snprintf(line, sizeof line, "not hybridraw or input is null %p", static_cast<void*>(&context->hrInfo));
        // The line is counted at information level, because a capture without hybrid raw is an
        // ordinary case: the stage still returns 0.
        s.note("rc " + std::to_string(rc) + ", light-up " + std::to_string(context->hrInfo.lightUp) + ", lines " +
               std::to_string(s.loggedLine(line, ANDROID_LOG_INFO)));
    });
    EXPECT_EQ(lines, std::vector<std::string>{"rc 0, light-up 0, lines 1"});
}

// After beauty with an input frame that cannot be locked: the images are not prepared.
TEST(DualPortraitBlurEdit, AfterBeautyWithoutItsInputFrame) {
    const std::vector<std::string> lines = runWithControls({}, [](Session& s) {
        bokehtest::StereoCapture cap(2);
        AlgoProcessData* r = cap.get();
        initDepthScene(r);
        tavrvAridoCopyBeforeFBBuffer(r);
        // Journal position and lock fault are both set after the copy has been made, so locks
        // taken for the copy cannot use up the fault meant for the stage.
        const size_t from = dualtest::journalSize();
        DizHostBuffers::failNthLock(1);
        doTavrvAridoDoHairRefine(r);
        // An empty library excerpt shows that the stage stopped before its library call, and a
        // lock count of 0 that the failure path left none of the capture's buffers locked.
        s.note("lines " + std::to_string(s.loggedLine("prepare input/output buffer error", ANDROID_LOG_ERROR)) +
               ", library " + dualtest::journalFrom(from, {"process command=5"}) + ", locks " +
               std::to_string(cap.locks()));
    });
    EXPECT_EQ(lines, std::vector<std::string>{"lines 1, library , locks 0"});
}

// An image record is filled only with the request's adapter and a record to fill.
TEST(DualPortraitEffect, ImageWithoutItsRecordIsRefused) {
    const std::vector<std::string> lines = runWithControls({}, [](Session& s) {
        bokehtest::StereoCapture cap(2);
        AlgoProcessData* r = cap.get();
        initDepthScene(r);
        DizBufferPlanes planes{};
        // The error text covers two conditions. The init stage has already made the request's
        // object, so the null image is the one that triggers it here.
        s.note("rc " + std::to_string(tavrv::initImage(nullptr, planes, r)) + ", lines " +
               std::to_string(s.loggedLine("obj->gTavrvAridoObj is null or pImage is null", ANDROID_LOG_ERROR)));
    });
    EXPECT_EQ(lines, std::vector<std::string>{"rc -1, lines 1"});
}

// Two requests are alive at the same time and their stages interleave. Landmarks kept in storage
// shared by the requests would be overwritten by the second effect, and the first request would
// then report 3 faces instead of 2.
TEST(DualPortraitEffect, OverlappingCapturesKeepTheirOwnLandmarks) {
    const std::vector<std::string> lines = gluetest::runIsolated(Fixture{}, [](Session& s) {
        bokehtest::StereoCapture first(2), second(2);
        // Growing this vector moves the owning pointers but not the face blocks, so the address
        // stored in the first request stays valid when the second block is added.
        std::vector<std::unique_ptr<SnapFaceInfo>> faces;
        int n = 2;
        for (AlgoProcessData* r : {first.get(), second.get()}) {
            initDepthScene(r);
            tavrvAridoCopyBeforeFBBuffer(r);
            faces.push_back(captureFaces(n));
            r->pSnapFaceInfo = faces.back().get();
            n = 3;
        }
        // Both effect stages run before either request's stage after beauty.
        doTavrvAridoDoeffect(first.get());
        // The second effect runs before the first request's landmarks are read back, which is the
        // order that would expose sharing.
        doTavrvAridoDoeffect(second.get());
        for (AlgoProcessData* r : {first.get(), second.get()}) {
            // The landmarks are read through the pointer the library parameters carry, not from
            // the capture's face block. A null pointer is noted as -1, which is distinct from
            // having zero faces.
            const auto* landmarks =
                static_cast<const tavrv::face_landmarks_t*>(tavrv::objectOf(r)->g_pTavrvArido->param.refocus_param.faceLandmarks);
            s.note("faces " + std::to_string(landmarks != nullptr ? landmarks->count : -1));
            r->pSnapFaceInfo = nullptr;
        }
        s.note(tavrv::objectOf(first.get()) != tavrv::objectOf(second.get()) ? "two objects" : "one object");
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"faces 2", "faces 3", "two objects"}));
}

// Checks the record that the stage after beauty fills for later editing of the blur. It has two
// independent parts: the parameters, written only when blur editing is enabled, and the library's
// data block, which is queried in both cases.
TEST(DualPortraitBlurEdit, AfterBeautyFillsTheBlurEditRecord) {
    struct Case {
        const char* name;
        // Request metadata, as opposed to controls, which steer the library.
        Pairs params;
        Pairs controls;
        std::string expect;
        // The size has to agree with the "data" part of the expected text. With -1 the test looks
        // for the failed-buffer log line instead of the two size lines.
        int written = 12;  // the data size logged; -1: no buffer for the data
        bool held = false;  // the record arrives holding a block of its own
    };
    const Pairs on = {{"blur_edit_enable", "true"}};
    // With editing off, the aperture text reads 0,0,9: the list is ignored and the preset third
    // value survives. A failing data query passes its code on as rc 6, yet the parameters and the
    // 12 bytes are still delivered, so a non-zero result does not mean an empty record.
    const std::vector<Case> cases = {
        {"blur editing on", on, {},
         "rc 0 source yes | 4 900x1200 centre 25,40 ap 1.4,2,9 blur 24,0,14,-10 intensity 24 faces 1 rect 40,28,48,40 "
         "keypoint 100,0 tail 1 shine 37,52 | data 12 3,10,80"},
        {"with Ultra HDR no source copy is kept", {{"blur_edit_enable", "true"}, {"ultra_hdr_enable", "true"}}, {},
         "rc 0 source no | 4 900x1200 centre 25,40 ap 1.4,2,9 blur 24,0,14,-10 intensity 24 faces 1 rect 40,28,48,40 "
         "keypoint 100,0 tail 1 shine 37,52 | data 12 3,10,80"},
        {"blur editing off: only the library's data", {}, {},
         "rc 0 source no | 0 0x0 centre 0,0 ap 0,0,9 blur 0,0,0,0 intensity 0 faces 0 rect 0,0,0,0 keypoint 0,0 "
         "tail 0 shine 0,0 | data 12 3,10,80"},
        {"the library has no data: the record's data stays", on, {{dualtest::kDualLibrary, "{\"blur_edit_size\": 0}"}},
         "rc 0 source yes | 4 900x1200 centre 25,40 ap 1.4,2,9 blur 24,0,14,-10 intensity 24 faces 1 rect 40,28,48,40 "
         "keypoint 100,0 tail 1 shine 37,52 | data -7 none", -1},
        {"the library writes nothing: size 0, no data", on, {{dualtest::kDualLibrary, "{\"blur_edit_written\": 0}"}},
         "rc 0 source yes | 4 900x1200 centre 25,40 ap 1.4,2,9 blur 24,0,14,-10 intensity 24 faces 1 rect 40,28,48,40 "
         "keypoint 100,0 tail 1 shine 37,52 | data 0 none", 0},
        {"a negative written size: size 0, no data", on, {{dualtest::kDualLibrary, "{\"blur_edit_written\": -3}"}},
         "rc 0 source yes | 4 900x1200 centre 25,40 ap 1.4,2,9 blur 24,0,14,-10 intensity 24 faces 1 rect 40,28,48,40 "
         "keypoint 100,0 tail 1 shine 37,52 | data 0 none", 0},
        {"a written size past the buffer is bounded by it", on, {{dualtest::kDualLibrary, "{\"blur_edit_written\": 99}"}},
         "rc 0 source yes | 4 900x1200 centre 25,40 ap 1.4,2,9 blur 24,0,14,-10 intensity 24 faces 1 rect 40,28,48,40 "
         "keypoint 100,0 tail 1 shine 37,52 | data 12 3,10,80"},
        {"a block the record holds is replaced, not left behind", on, {},
         "rc 0 source yes | 4 900x1200 centre 25,40 ap 1.4,2,9 blur 24,0,14,-10 intensity 24 faces 1 rect 40,28,48,40 "
         "keypoint 100,0 tail 1 shine 37,52 | data 12 3,10,80", 12, true},
        {"the data query's failure is the stage's", on, {{dualtest::kDualLibrary, "{\"fail_blur_edit\": 6}"}},
         "rc 6 source yes | 4 900x1200 centre 25,40 ap 1.4,2,9 blur 24,0,14,-10 intensity 24 faces 1 rect 40,28,48,40 "
         "keypoint 100,0 tail 1 shine 37,52 | data 12 3,10,80"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = runWithControls(c.controls, [&](Session& s) {
            bokehtest::StereoCapture cap(2);
            AlgoProcessData* r = cap.get();
            for (auto& [k, v] : c.params) cap.meta().set(k, v);
            cap.meta().set("blur_apertures_list", "[1.4, 2]");
            // The values 50, 0, 30, -10 come out as 24, 0, 14, -10: zero and the negative value
            // pass unchanged, and the first place reads 24, the same number as the blur intensity
            // set below.
            cap.meta().set("blur_value_list", "[50, 0, 30, -10]");  // only values above 0 after the first are converted
            tavrv::Tavrvarido* context = initDepthScene(r);
            auto record = std::make_unique<paral::BokehRearDepthInfo>();
            // Words the stage leaves alone must read as zero for the expectation with editing off
            // to hold, so the whole record is cleared, padding included.
            std::memset(static_cast<void*>(record.get()), 0, sizeof(*record));
            record->apertures[2] = 9.0f;  // not in the list: stays
            // An impossible size that marks an untouched data part: "data -7 none" shows that the
            // stage wrote neither size nor pointer.
            record->rearDepth.size = -7;
            // Counted before the held block is created. That block adds one; if the stage frees it
            // and hands over its own, and the test frees that one below, the count returns to this
            // value and "blocks left 0" is noted. A block merely overwritten would leave 1.
            const size_t blocksBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
            if (c.held) {
                // Taken from the tracked allocator so that it enters the outstanding count and
                // matches the way the record's data is freed.
                record->rearDepth.pData =
                    static_cast<decltype(record->rearDepth.pData)>(DIZMemTrace::Native::malloc(5, "test", 1));
                record->rearDepth.size = 5;
            }
            r->pRearDepthInfo = record.get();
            tavrv::BokehParam& p = context->param;
            tavrv::image_metadata_t& m = context->masterImage.mData;
            // One face here against two in the landmark block below. The record is expected to say
            // "faces 1", so its count follows the image's metadata.
            m.face_num = 1;
            const int32_t face[4] = {40, 28, 48, 40};
            std::memcpy(m.faceRect[0], face, sizeof(face));
            // The values are left, top, width and height, and the record stores the centre with
            // whole-number halves: 10 + 31 / 2 = 25 and 20 + 41 / 2 = 40. Read as two corners they
            // would give 20,30.
            const int32_t focus[4] = {10, 20, 31, 41};
            std::memcpy(p.refocus_param.focus_rect, focus, sizeof(focus));
            p.refocus_param.blur_intensity = 24;
            p.refocus_param.shine_thres = 37;
            p.refocus_param.shine_level = 52;
            // Distinct values for the record's other words.
            p.cameraRoll = 90;
            p.f_num = 2.75f;
            m.object_distance = 55;
            p.isTeleMaster = 1;
            p.refIndexEV = -2;
            p.minEV = -6;
            tavrv::RefocusParam& rf = p.refocus_param;
            rf.scene = 3;
            rf.focus_rect_valid = 1;
            rf.refocus_mode = 2;
            rf.light_spot_strength = 45;
            rf.trigger_light_spot_bright = 6;
            rf.curve_val = 1.5f;
            rf.spotSharpenAmount = 150;
            rf.spotSharpenRadius = 3;
            rf.foregroundBlurScale = 4;
            p.metaIso = 800;
            p.focusLength = 26;
            p.focusRoiType = 2;
            p.shutter = 12.5f;
            // The light value comes from the context's own metadata and not from the library
            // parameters like the fields around it.
            context->meta.aecLux = 321.5f;
            m.faceAngle[0] = 270;
            p.faceLandmarks.count = 2;
            p.faceLandmarks.faces[0].keyPoints[0] = 100;
            // The parameters point to the landmark block inside themselves. This test does not run
            // the effect stage, so it has to set the pointer itself.
            p.refocus_param.faceLandmarks = &p.faceLandmarks;
            tavrvAridoCopyBeforeFBBuffer(r);
            const int rc = doTavrvAridoDoHairRefine(r);
            // The record is read by byte offset and not by member name, so the layout is tested
            // along with the values: a field that moves or changes size makes the expectation fail
            // even though the code still compiles.
            const auto* bytes = reinterpret_cast<const uint8_t*>(record.get());
            // Copying the bytes avoids reading through a pointer of another type.
            auto i32 = [bytes](size_t at) {
                int32_t v;
                std::memcpy(&v, bytes + at, sizeof(v));
                return v;
            };
            // Returned as a double because that is what a variable argument list passes for %g.
            auto f32 = [bytes](size_t at) {
                float v;
                std::memcpy(&v, bytes + at, sizeof(v));
                return static_cast<double>(v);
            };
            char line[320];
            // The offsets follow the layout: size at 36 and 40, centre at 44 and 48, apertures
            // from 52, blur values from 180, and the face count at 448 followed by its rectangle
            // at 452 to 464.
            std::snprintf(line, sizeof(line),
                          "rc %d source %s | %g %dx%d centre %d,%d ap %g,%g,%g blur %g,%g,%g,%g intensity %d faces %d "
                          "rect %d,%d,%d,%d keypoint %u,%u tail %u shine %d,%d",
                          rc, r->blurEditSrcImg != nullptr ? "yes" : "no", f32(32), i32(36), i32(40), i32(44), i32(48),
                          f32(52), f32(56), f32(60), f32(180), f32(184), f32(188), f32(192), i32(308), i32(448),
                          i32(452), i32(456), i32(460), i32(464), bytes[652], bytes[652 + 1184], i32(424), i32(388),
                          i32(392));
            std::string data = "data " + std::to_string(record->rearDepth.size);
            if (record->rearDepth.pData == nullptr) {
                data += " none";
            } else {
                // The first two bytes and the last one are enough to show content and length:
                // index size - 1 reaches 80 only if the size is 12. A reported size above the
                // buffer's, such as the 99 of the bounded case, would read outside the block here.
                data += " " + std::to_string(record->rearDepth.pData[0]) + "," + std::to_string(record->rearDepth.pData[1]) +
                        "," + std::to_string(record->rearDepth.pData[record->rearDepth.size - 1]);
                DIZMemTrace::Native::free(record->rearDepth.pData, "test", 1);  // the consumer's to free
            }
            s.note(std::string(line) + " | " + data);
            // The detail line is noted only when the parameter part was filled. The expected list
            // makes the same decision from the text " 900x1200 ", so the two conditions have to
            // change together.
            if (i32(36) == 900) {
                std::snprintf(line, sizeof(line),
                              "roll %d fnum %g distance %d tele %u ev %d,%d scene %d rect %d valid %u mode %d spot %d,%d "
                              "curve %g sharpen %d,%d fg %d iso %d focal %d roi %d shutter %g lux %g angle %d",
                              i32(312), f32(324), i32(328), bytes[332], i32(336), i32(340), i32(344), i32(348), bytes[364],
                              i32(372), i32(376), i32(380), f32(384), i32(396), i32(400), i32(404), i32(428), i32(432),
                              i32(436), f32(440), f32(444), i32(612));
                s.note(line);
            }
            if (c.held)
                s.note("blocks left " +
                       std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count - blocksBefore));
            if (c.written >= 0) {
                const std::string n = std::to_string(c.written);
                s.note("data lines " + std::to_string(s.loggedLine("spotBufCompressLen:" + n, ANDROID_LOG_INFO)) + " " +
                       std::to_string(s.loggedMatching("rearDepth pData:.+, iSize:" + n)));
            } else {
                // When the library reports a data size of 0 the stage logs a failed buffer,
                // although no allocation fault was set.
                s.note("no-buffer lines " + std::to_string(s.loggedLine("spotBufCompressBuf DIZ_MEM_MALLOC failed")));
            }
            // The record is destroyed before the capture, so the request must let go of it first.
            r->pRearDepthInfo = nullptr;
        });
        // Lines are added in the order in which the run notes them: main line, details, leftover
        // blocks, data lines. The comparison is of whole lists, so the order matters.
        std::vector<std::string> expected = {c.expect};
        if (c.expect.find(" 900x1200 ") != std::string::npos)
            expected.push_back("roll 90 fnum 2.75 distance 55 tele 1 ev -2,-6 scene 3 rect 10 valid 1 mode 2 spot 45,6 "
                               "curve 1.5 sharpen 150,3 fg 4 iso 800 focal 26 roi 2 shutter 12.5 lux 321.5 angle 270");
        if (c.held) expected.push_back("blocks left 0");
        expected.push_back(c.written >= 0 ? "data lines 1 1" : "no-buffer lines 1");
        EXPECT_EQ(lines, expected) << c.name;
    }
}

}  // namespace

namespace {

// Names in the dump folder's "bokehdump/", sorted, with the sizes of the binary files.
std::vector<std::string> bokehDumps(const Session& s) {
    // Stays empty when the folder cannot be opened, which the comparison then reports as missing
    // files.
    std::vector<std::string> out;
    const std::string folder = s.root() + "/data/vendor/camera_dump/bokehdump/";
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            // The directory's own two entries are skipped by exact name, because the dumps of this
            // test also begin with two dots.
            if (name == "." || name == "..") continue;
            struct stat st {};
            stat((folder + name).c_str(), &st);
            // Text sizes follow the number formats; only the images' and the record's are fixed.
            const bool text = name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0;
            out.push_back(name + " " + (text ? std::string("text") : std::to_string(st.st_size)));
        }
        closedir(d);
    }
    // The order in which readdir returns entries is not defined, so the names are sorted to give a
    // fixed list.
    std::sort(out.begin(), out.end());
    return out;
}

// Takes one debug capture through its stages in order, from parameters and the two depth inputs to
// the depth map, the frame copy, the effect and the stage after beauty, then checks the dumped
// files by name, size and selected content.
TEST(DualPortraitDump, DebugCaptureDumpsStayInTheDumpFolder) {
    const std::vector<std::string> lines = gluetest::runIsolated(Fixture{}, [](Session& s) {
        dizfs::mkdir("/data/vendor/camera_dump/bokehdump/", 0777);
        bokehtest::StereoCapture cap(2);
        AlgoProcessData* r = cap.get();
        // Appears in the text dump as isfallback=1.
        cap.meta().set("portrait_6x_fallback", "1");
        // Assigned and not appended, so these two are the only algorithms listed. Their flags add
        // up, 2 + 1 = 3, which the text dump prints as ishybridraw=3.
        r->enabledAlgoList = {DIZ_ALGO_MFNR, DIZ_ALGO_SEGMENT};
        tavrv::Tavrvarido* context = initDepthScene(r);
        // A title naming another folder stays one file name.
        std::strcpy(context->pictureTitle, "../up/A");
        initTavrvAridoProcessParam(r);
        doTavrvAridoCalDepthMapSetMaster(r);
        doTavrvAridoCalDepthMapSetSlave(r);
        context->param.debugMode = 1;
        // ISO and exposure time get recognisable values because they are read back from fixed
        // offsets of the binary dump below.
        context->param.iso_value = 321;
        context->param.exp_time = 0.04f;
        // A 16x8 preview depth map goes to its own gray file.
        std::vector<uint8_t> preview(16 * 8, 5);
        r->previewDepthWidth = 16;
        r->previewDepthHeight = 8;
        r->previewDepthSize = static_cast<int32_t>(preview.size());
        r->previewDepthBuffer = preview.data();
        doTavrvAridoCalDepthMap(r);
        // The preview depth map is borrowed from the local vector, so the request lets go of it
        // once the depth stage has used it.
        r->previewDepthBuffer = nullptr;
        tavrvAridoCopyBeforeFBBuffer(r);
        auto faces = captureFaces(1);
        r->pSnapFaceInfo = faces.get();
        doTavrvAridoDoeffect(r);
        r->pSnapFaceInfo = nullptr;
        doTavrvAridoDoHairRefine(r);
        for (const std::string& l : bokehDumps(s)) s.note(l);
        // Taken as a path, the title "../up/A" would lead from the dump folder to its sibling
        // "up". The separators become underscores, giving names that start with ".._up_A", and the
        // sibling folder must not exist.
        s.note(dizfs::access("/data/vendor/camera_dump/up", 0) == 0 ? "escaped" : "contained");
        // The text dump: the loaded library's version, no calibration lines, the fallback capture and the
        // pipeline's flags (MFNR 2, segmentation 1), the after-effect part appended.
        std::ifstream text(s.root() + "/data/vendor/camera_dump/bokehdump/.._up_A_idx_w0_t0_params.txt");
        std::string line, calibration, last, previous;
        bool inCalibration = false;
        while (std::getline(text, line)) {
            // Each camera's image line, up to its format.
            if (previous == "--master:" || previous == "--slave:")
                last += previous + line.substr(0, line.find(" imageFormat")) + ";";
            previous = line;
            // The order of these three steps keeps both markers out of the collected text: the end
            // marker switches collecting off before the append, and the start marker switches it
            // on after the append.
            if (line.rfind("--GsensorParams", 0) == 0) inCalibration = false;
            if (inCalibration) calibration += line;
            if (line == "CalibrationData==>") inCalibration = true;
            for (const char* kept : {"BokenlibVersion", "--Aspect Ratio", "--fallback", "--algo flag", "PARAMS: end",
                                     "--after dvaridoeffct dump:", "--hair refine out:"})
                if (line.rfind(kept, 0) == 0) last += line + ";";
        }
        s.note("calibration lines [" + calibration + "] " + last);
        // The record's exposure time and ISO words (bytes 1052 and 1056).
        std::ifstream bin(s.root() + "/data/vendor/camera_dump/bokehdump/.._up_A_idx_w0_t0_params.bin", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(bin)), std::istreambuf_iterator<char>());
        float exposure = 0;
        int32_t iso = 0;
        // 1060 is the end of the ISO word, 1056 + 4. A shorter file leaves both values at zero,
        // which fails the comparison without reading past the data.
        if (bytes.size() >= 1060) {
            std::memcpy(&exposure, bytes.data() + 1052, 4);
            std::memcpy(&iso, bytes.data() + 1056, 4);
        }
        char words[64];
        std::snprintf(words, sizeof(words), "exposure %g, iso %d", static_cast<double>(exposure), iso);
        s.note(words);
        // One line for each of the five image dumps and the parameter dump; one for the key points.
        s.note("dump lines " + std::to_string(s.loggedLine("run to  dumpInputToFileParal", ANDROID_LOG_INFO)) + " " +
               std::to_string(s.loggedLine("run to dumpCaptureFaceKeyPoints", ANDROID_LOG_INFO)));
    });
    // The image sizes are stride x scanline x 3 / 2: 144 x 104 gives 22464 bytes for the padded
    // input frames and 128 x 96 gives 18432 for the copy and the output. The preview map is one
    // byte per pixel, 16 x 8 = 128.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         ".._up_A_cap_faceKeypoints.txt text",
                         ".._up_A_idx_w0_t0_params.bin 1216",
                         ".._up_A_idx_w0_t0_params.txt text",
                         ".._up_A_process_previewDpmData_in_ss=16x8.gray 128",
                         // The input frames' rows are padded; the host's frame copy and the
                         // output it becomes are not.
                         ".._up_A_wh=128x96_ss=128x96_idx0_afterbeauty_dvAridoEffect_out.yuv 18432",
                         ".._up_A_wh=128x96_ss=128x96_idx0_beforebeauty_dvAridoEffect.yuv 18432",
                         ".._up_A_wh=128x96_ss=144x104_idx0_afterbeauty_dvAridoEffect_inputmaster.yuv 22464",
                         ".._up_A_wh=128x96_ss=144x104_idx0_master_depth_input.yuv 22464",
                         ".._up_A_wh=128x96_ss=144x104_idx0_slave_depth_input.yuv 22464",
                         "contained",
                         "calibration lines [] BokenlibVersion: TZAlgoCamCaptureDualPortrait stand-in 1.0.0;"
                         "--master:    image_metadata_t: size(128x96), padding(144x104),;"
                         "--slave:    image_metadata_t: size(128x96), padding(144x104),;"
                         "--Aspect Ratio:  AspectRatio=4:3;--fallback:  isfallback=1;--algo flag:  ishybridraw=3;"
                         "--after dvaridoeffct dump:;--hair refine out:;PARAMS: end;",
                         "exposure 0.04, iso 321",
                         "dump lines 6 1",
                     }));
}

}  // namespace
