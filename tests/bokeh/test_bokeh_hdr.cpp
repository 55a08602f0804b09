// The generation-0 bokeh's two-frame HDR engine on the couple HDR stand-in: binding, the
// library records (faces, orientations, init flags, tuning), the worker's merge over the second
// frame, its fallbacks and the crop rectangle, and an engine that is not bound.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "PointerText.h"
#include "bokeh/v0/bokeh/VimvAridoBuffers.h"
#include "bokeh/v0/hdr/VimvAridoHdr.h"
#include "standin_root.h"
#include "standin_rt.h"

using namespace android;

// Under the linker's --wrap=dlclose option this name resolves to the real dlclose, so the wrapper
// below can pass each call on.
extern "C" int __real_dlclose(void* handle);

namespace {
// The product's dlclose calls (the stand-ins are opened RTLD_NODELETE, so a close shows nowhere else).
std::atomic<int> gCloses{0};
}  // namespace

// The linker sends dlclose calls here. The handle and the result go through unchanged, so callers
// see normal behaviour; the counter is atomic because a close may come from more than one thread.
extern "C" int __wrap_dlclose(void* handle) {
    ++gCloses;
    return __real_dlclose(handle);
}

namespace {

// One NV21 frame of this size takes 64 * 48 * 3 / 2 = 4608 bytes: 3072 of luma, then 1536 of
// interleaved chroma.
constexpr int kW = 64, kH = 48;
constexpr const char* kLib = "libarcsoft_hdr_couple_api";

// An NV21 frame: a horizontal ramp of luma scaled by gain (clipped), flat chroma.
std::vector<uint8_t> frame(double gain) {
    // Filling the whole buffer with 128 first sets the chroma to neutral grey; the loops then
    // overwrite the luma plane alone. The ramp runs from 0 to 63 * 4 + 47 = 299 before gain, so
    // gain 2.0 clips wherever x * 4 + y reaches 128, while gain 0.25 peaks at 74.
    std::vector<uint8_t> f(kW * kH * 3 / 2, 128);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) f[y * kW + x] = static_cast<uint8_t>(std::min(255.0, (x * 4 + y) * gain));
    return f;
}

// Counts over the luma plane only, so the constant chroma bytes cannot shift the result. The test
// is a plain function pointer, so a lambda passed here must not capture anything.
int count(const std::vector<uint8_t>& f, bool (*test)(uint8_t)) {
    return static_cast<int>(std::count_if(f.begin(), f.begin() + kW * kH, test));
}

// Each test starts with a zeroed engine, an empty JSON store and a device root of its own. Tests
// that bind the engine get it unbound in TearDown, so a test may stop at a failed assertion
// without leaving the library bound.
class BokehHdrEngine : public ::testing::Test {
protected:
    void SetUp() override {
        // The previous root is kept before it is replaced, because TearDown puts it back for
        // whichever test runs next.
        saved_ = dizfs::deviceRoot();
        dizfs::setDeviceRoot(root_.root());
        DIZJsonParser::clearJsonValues();
        // engine_ has no initialiser, so its members are indeterminate until this point. TearDown
        // and the loaders rely on the zeroed state, above all on libHandle being null.
        std::memset(static_cast<void*>(&engine_), 0, sizeof(engine_));
        // Drops lines logged before the test body, so that exact counts start from zero.
        log_.take();
    }
    void TearDown() override {
        // A null handle means the test never bound the engine or already unbound it. Otherwise the
        // order matters: destroy ends the run and releases its buffers while the library is still
        // bound, then the engine is deinitialised, and the handle goes last. Many tests have
        // already called destroy, so it has to stand a second call.
        if (engine_.libHandle != nullptr) {
            bokeh_hdr_destory_engine(&engine_);
            bokeh_hdr_deinit(&engine_);
            bokeh_hdr_unload_library(&engine_);
        }
        DIZJsonParser::clearJsonValues();
        dizfs::setDeviceRoot(saved_);
    }

    void bindAll() {
        ASSERT_EQ(0, bokehHdrLoadLibrary(&engine_));
        ASSERT_EQ(0, bokehMpbaseLoadLibrary(&engine_));
        ASSERT_EQ(0, bokehHdrInit(&engine_));
    }

    // The two frames in slots 0 and 1 of a buffer set.
    void describe(uint8_t* a, uint8_t* b) {
        // A new set replaces the one from any earlier run, and zeroing it leaves all slots but the
        // first two empty. The slots only point at the caller's frames, which must therefore
        // outlive the run.
        set_ = std::make_unique<p_buffer_construct_t>();
        std::memset(static_cast<void*>(set_.get()), 0, sizeof(*set_));
        uint8_t* frames[2] = {a, b};
        for (int i = 0; i < 2; ++i) {
            BokehBufferSlot& s = set_->slots[i];
            s.addr = frames[i];
            s.size = kW * kH * 3 / 2;
            // Stride equals width and scanline equals height, so rows are packed without padding;
            // a test that needs padding overwrites these fields afterwards.
            s.width = s.stride = kW;
            s.height = s.scanline = kH;
        }
    }

    // Set-up, start and wait; the wait's answer.
    bool run(uint8_t* a, uint8_t* b, int camera = 0, PlatformFaceROIInfo* faces = nullptr) {
        // The set-up's outcome is not read here: an incomplete set-up shows as a refused start.
        // False therefore means either that the run did not start or that the wait ended without a
        // result.
        describe(a, b);
        bokeh_hdr_init_arcsoft_param(&engine_, set_.get(), faces != nullptr ? faces : faces_.get(), camera);
        if (bokehHdrProcess(&engine_) != 0) return false;
        return bokeh_hdr_wait_for_routine_done(&engine_);
    }

    size_t logged(const std::string& text) {
        // Taking the capture empties it, so the lines are gathered in lines_ first. The count thus
        // covers everything gathered since the test began, and asking for one text does not lose
        // lines that a later call looks for.
        for (LogLine& l : log_.take()) lines_.push_back(l.text);
        return static_cast<size_t>(
            std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(text) != l.npos; }));
    }
    bool journaled(const std::string& text) {
        for (const std::string& l : journalLines(kLib))
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    StandinRoot root_;
    std::string saved_;
    LogMasksOn masks_;
    LogCapture log_;
    std::vector<std::string> lines_;
    hdr_2frame_engine engine_;
    std::unique_ptr<p_buffer_construct_t> set_;
    std::unique_ptr<PlatformFaceROIInfo> faces_ = std::make_unique<PlatformFaceROIInfo>();
};

// Generation 0 writes its result into the caller's second frame, so the tonal checks compare that
// buffer after the run with copies taken before it.
TEST_F(BokehHdrEngine, MergesBothExposuresOverTheSecondFrame) {
    bindAll();
    root_.writeControl(kLib, R"({"crop": [20, 10, 60, 40]})");
    std::vector<uint8_t> bright = frame(2.0), dark = frame(0.25);
    // The copies are needed because the run overwrites dark in place.
    const std::vector<uint8_t> brightIn = bright, darkIn = dark;
    ASSERT_TRUE(run(bright.data(), dark.data(), 1));
    EXPECT_EQ(bright, brightIn);  // the first frame is read only
    auto clipped = [](uint8_t v) { return v >= 250; };
    auto crushed = [](uint8_t v) { return v <= 5; };
    // In the bright input, luma is at least 250 wherever x * 4 + y >= 125; in the dark one it is
    // at most 5 wherever x * 4 + y < 24. The merge has to end with fewer of both, which neither
    // input alone achieves.
    EXPECT_LT(count(dark, clipped), count(brightIn, clipped));
    EXPECT_LT(count(dark, crushed), count(darkIn, crushed));
    // The output pointer is the caller's own memory and not a block of the engine's, so destroy
    // only has to forget it.
    EXPECT_EQ(engine_.outBuffer, dark.data());
    EXPECT_EQ(engine_.outSize, kW * kH * 3 / 2);
    EXPECT_EQ((std::vector<int>(engine_.validArea, engine_.validArea + 4)), (std::vector<int>{20, 10, 60, 40}));
    EXPECT_TRUE(journaled("engine mode=0 flags=256"));
    EXPECT_TRUE(journaled("tuning tone=25 brightness=-17 saturation=0"));
    EXPECT_EQ(1u, logged("getCropInfo (20, 10, 60, 40)"));
    EXPECT_NE(std::string(engine_.version).find("ArcSoft_HDR_Couple_Standin_1.0 2026-01-01"), std::string::npos);
    bokeh_hdr_destory_engine(&engine_);
    EXPECT_EQ(engine_.outBuffer, nullptr);
    EXPECT_EQ(engine_.validArea[2], 0);
    EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), 0);
    EXPECT_EQ(standin_handle_count(kLib), 0);
}

// The run counts as done even when the library fails, because the caller still needs a usable
// picture. A failed process call puts the first input into the output buffer; a failed init leaves
// the second input as it was.
TEST_F(BokehHdrEngine, FailuresKeepAnInputFrame) {
    struct Case {
        const char* control;
        bool secondIsFirst;  // the output holds input 0, else input 1 untouched
        const char* line;
    } cases[] = {
        {R"({"status": {"hdrApiProcess": 5}})", true, "process error 5, use input 0"},
        {R"({"fail_init": -3})", false, "hdrApiInit error:-3"},
    };
    bindAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        root_.writeControl(kLib, c.control);
        std::vector<uint8_t> a = frame(2.0), b = frame(0.25);
        // With this copy, the untouched case can be told from one where b was overwritten.
        const std::vector<uint8_t> bIn = b;
        ASSERT_TRUE(run(a.data(), b.data()));
        EXPECT_EQ(b, c.secondIsFirst ? a : bIn);
        // lines_ grows over both cases, but each case looks for a different text, so one match is
        // still the right count.
        EXPECT_EQ(1u, logged(c.line));
        bokeh_hdr_destory_engine(&engine_);
        EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), 0);
    }
}

TEST_F(BokehHdrEngine, IncompleteSetUpIsNotStarted) {
    bindAll();
    // The 160-byte face table cannot be had; the 128-byte input list and smaller blocks can.
    root_.writeControl("libmpbase", R"({"fail_alloc_min": 150})");
    standin_control_reload("libmpbase");
    std::vector<uint8_t> a = frame(2.0), b = frame(0.25);
    const std::vector<uint8_t> bIn = b;
    // The refusal comes from bokehHdrProcess, which finds the missing face table and does not
    // start a worker.
    EXPECT_FALSE(run(a.data(), b.data()));
    EXPECT_EQ(1u, logged("memalloc failed"));
    EXPECT_EQ(1u, logged("parameters incomplete, not started"));
    // Neither generation's wait reports a run that never started as done.
    EXPECT_FALSE(bokeh_hdr_wait_for_routine_done(&engine_));
    EXPECT_FALSE(bokeh_hdr_wait_for_routine_done_V1(&engine_));
    EXPECT_EQ(b, bIn);
    EXPECT_EQ(standin_journal_count(kLib), 0u);  // no library call
    // The blocks obtained before the failing one are still held by the engine, so destroy must
    // cope with a half-filled parameter set and release exactly those.
    bokeh_hdr_destory_engine(&engine_);
    EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), 0);
    root_.removeControl("libmpbase");
    standin_control_reload("libmpbase");
}

// Each row pairs a camera position with the flags expected in the library's init call. Only the
// low byte of the position is looked at: 257 is 0x101, so it behaves like 1 and gives 256.
TEST_F(BokehHdrEngine, InitFlagsFollowTheCameraPosition) {
    // 2 leaves the value an earlier run or destroy left (0); 257's low byte is 1.
    const int cases[][2] = {{1, 256}, {0, 0}, {2, 0}, {257, 256}};
    bindAll();
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        std::vector<uint8_t> a = frame(1.0), b = frame(1.0);
        ASSERT_TRUE(run(a.data(), b.data(), c[0]));
        EXPECT_TRUE(journaled("flags=" + std::to_string(c[1])));
        // Without this, the record of an earlier row would satisfy a later one: flags=0 from the
        // second row would hide a wrong value in the third, and flags=256 from the first would do
        // so for the last.
        standin_journal_clear(kLib);
        bokeh_hdr_destory_engine(&engine_);
    }
}

// Calls the parameter set-up directly, without a worker, so that the records meant for the library
// can be read before destroy releases them.
TEST_F(BokehHdrEngine, FacesScaledIntoTheInputWithOrientationCodes) {
    bindAll();
    BokehOffscreen images[2] = {};
    images[0].i32Width = 4000;
    images[0].i32Height = 3000;
    // The input size used for scaling is read from the first image: 4000 / 1000 and 3000 / 750
    // both give a factor of 4.
    engine_.arcsoft_hdr_Param.input.images = images;
    PlatformFaceROIInfo& f = *faces_;
    f.faceNum = 12;  // ten are passed
    f.fdDimensionW = 1000;
    f.fdDimensionH = 750;
    // The face is given as left, top, width and height but handed on as four edges. Scaled by 4
    // this gives left 400, top 800, right (100 + 50) * 4 = 600 and bottom (200 + 60) * 4 = 1040.
    f.faces[0] = {100, 200, 50, 60, {}};
    HDR_DENOISE_PARAM param{};
    bokeh_hdr_setup_hdr_denoise_param(&engine_, &param, &f);
    ASSERT_NE(param.pHDRParams, nullptr);
    const BokehHdrFaceInfo* info = param.pHDRParams->pFaceInfo;
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->faceNum, 10);
    // Generation 0 also writes the limit back into the caller's record, so code that reads faceNum
    // after the set-up sees 10 and not 12.
    EXPECT_EQ(f.faceNum, 10u);
    EXPECT_EQ((std::vector<int>(info->rcFace[0], info->rcFace[0] + 4)), (std::vector<int>{400, 800, 600, 1040}));
    EXPECT_EQ(logged("faceInfo.resultROI["), 10u);
    EXPECT_EQ(std::count_if(lines_.begin(), lines_.end(),
                            [](const std::string& l) {
                                return messageAt(l, "DEBUG") ==
                                       std::optional<std::string>(
                                           "faceInfo.resultROI[0].faceRect.left _400 ,top 800 right 600 bottom 1040");
                            }),
              1);
    EXPECT_EQ(param.pHDRParams->i32ToneLength, 25);
    EXPECT_EQ(param.pHDRParams->i32Brightness, -17);
    // Storing the record in the engine hands its blocks to destroy, which finds them through
    // arcsoft_hdr_Param.
    engine_.arcsoft_hdr_Param.hdr_param = param;
    // The images live on this test's stack and did not come from the library's allocator, so
    // destroy must not find them.
    engine_.arcsoft_hdr_Param.input.images = nullptr;
    const std::string head = "hdr_engine->arcsoft_hdr_Param.hdr_param.pHDRParams";
    // The texts are built while the pointers are still valid. Destroy logs the three blocks in
    // this order: the parameter record, the face info, the rectangles.
    const std::vector<std::string> blocks = {head + ":" + pointerText(param.pHDRParams),
                                             head + "->pFaceInfo:" + pointerText(info),
                                             head + "->pFaceInfo->rcFace:" + pointerText(info->rcFace)};
    // These lines are thrown away and not added to lines_, so that the next take holds only what
    // destroy logs.
    log_.take();
    bokeh_hdr_destory_engine(&engine_);
    EXPECT_EQ(bodiesAt(log_.take(), "DEBUG", head), blocks);
    EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), 0);

    // Each axis has its own scale; a face frame without one of its sizes leaves both at 1. An
    // engine without inputs (fresh or destroyed) has an input size of 0 x 0: every edge is 0.
    const struct {
        uint32_t fdW, fdH;
        bool inputs;
        std::vector<int> rect;
    } scales[] = {
        {1000, 1000, true, {400, 600, 600, 780}},
        {1000, 0, true, {100, 200, 150, 260}},
        {0, 750, true, {100, 200, 150, 260}},
        {10, 20, false, {0, 0, 0, 0}},
        {0, 20, false, {100, 200, 150, 260}},
    };
    // In the first row the factors are 4000 / 1000 = 4 and 3000 / 1000 = 3, so the top edge 200
    // becomes 600 and the bottom edge 260 becomes 780. The last two rows show the precedence:
    // without inputs the factor is 0 / 10 = 0, but a missing face frame size is checked first and
    // keeps the factor at 1.
    for (const auto& k : scales) {
        SCOPED_TRACE(std::to_string(k.fdW) + "x" + std::to_string(k.fdH) + (k.inputs ? "" : " no inputs"));
        engine_.arcsoft_hdr_Param.input.images = k.inputs ? images : nullptr;
        f.faceNum = 1;
        f.fdDimensionW = k.fdW;
        f.fdDimensionH = k.fdH;
        // A roll of 100 lies between 46 and 135, which gives orientation code 2 in the check
        // below.
        f.roll[0] = 100.0f;
        HDR_DENOISE_PARAM scaled{};
        bokeh_hdr_setup_hdr_denoise_param(&engine_, &scaled, &f);
        ASSERT_NE(scaled.pHDRParams, nullptr);
        const BokehHdrParams& p = *scaled.pHDRParams;
        const int32_t* r = p.pFaceInfo->rcFace[0];
        EXPECT_EQ(std::vector<int>(r, r + 4), k.rect);
        // One face: its code, zero entries after it, the fixed tuning.
        const int32_t* next = p.pFaceInfo->rcFace[1];
        // The four edges of the second rectangle are joined with a bitwise or, which is zero only
        // if all of them are zero. An unused entry thus has to be cleared and not left with old
        // memory.
        EXPECT_EQ((std::vector<int>{p.pFaceInfo->faceNum, p.pFaceInfo->faceOrient[0], p.pFaceInfo->faceOrient[1],
                                    next[0] | next[1] | next[2] | next[3], p.i32ToneLength, p.i32Brightness,
                                    p.i32Saturation}),
                  (std::vector<int>{1, 2, 0, 0, 25, -17, 0}));
        // Each pass hands its blocks to the engine and destroys them, so the live count after the
        // loop also proves that no row leaks.
        engine_.arcsoft_hdr_Param.hdr_param = scaled;
        engine_.arcsoft_hdr_Param.input.images = nullptr;
        bokeh_hdr_destory_engine(&engine_);
    }
    EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), 0);

    // The values sit on both sides of each border: 45 still belongs to code 1 and 46 starts code
    // 2, and likewise at 135, 225 and 315. Codes do not rise with the angle, since the range after
    // 135 is 4 and the one after 225 is 3. A small negative roll counts as upright, code 1.
    const float rolls[] = {45, 46, 135, 136, 225, 226, 315, 316, -10};
    const int codes[] = {1, 2, 2, 4, 4, 3, 3, 1, 1};
    for (size_t i = 0; i < sizeof(rolls) / sizeof(rolls[0]); ++i) EXPECT_EQ(bokehHdrOrientation(rolls[i]), codes[i]);
}

TEST_F(BokehHdrEngine, TuningFromJson) {
    bindAll();
    // The three words are tone length, brightness and saturation, in that order. They must be in
    // place before the run, which reads them while setting up, and TearDown clears them so that
    // other tests see the fixed tuning.
    DIZJsonParser::setJsonRawWords("com.tavro.diz.params.thr.bokehhdr", {30, -5, 7});
    std::vector<uint8_t> a = frame(1.0), b = frame(1.0);
    ASSERT_TRUE(run(a.data(), b.data()));
    EXPECT_TRUE(journaled("tuning tone=30 brightness=-5 saturation=7"));
    EXPECT_EQ(1u, logged("i32ToneLength:30,i32Brightness:-5,i32Saturation:7"));
}

TEST_F(BokehHdrEngine, SlowLibraryIsWaitedFor) {
    bindAll();
    root_.writeControl(kLib, R"({"sleep_ms": {"hdrApiProcess": 150}})");
    std::vector<uint8_t> a = frame(2.0), b = frame(0.25);
    const std::vector<uint8_t> bIn = b;
    ASSERT_TRUE(run(a.data(), b.data()));
    // The frame must already have changed when the wait returns; a wait that came back early would
    // find b as it was.
    EXPECT_NE(b, bIn);
    // How often the waiting line appears depends on timing, so only a lower bound is checked.
    EXPECT_GE(logged("waiting for arcsoft hdr proc"), 1u);
}

// The start clears done under the engine's lock: a holder of the lock keeps seeing the value it
// left until it lets go (the slow library keeps the worker from setting done meanwhile).
TEST_F(BokehHdrEngine, StartClearsDoneUnderTheEngineLock) {
    bindAll();
    root_.writeControl(kLib, R"({"sleep_ms": {"hdrApiProcess": 400}})");
    std::vector<uint8_t> a = frame(2.0), b = frame(0.25);
    describe(a.data(), b.data());
    bokeh_hdr_init_arcsoft_param(&engine_, set_.get(), faces_.get(), 0);
    // The test plays the part of another lock holder: it sets done to 1 and keeps the mutex while
    // a second thread starts the run.
    pthread_mutex_lock(&engine_.sync.mutex);
    engine_.sync.done = 1;
    std::thread start([&] { EXPECT_EQ(0, bokehHdrProcess(&engine_)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The starting thread is held up at the mutex here. Had it cleared done without taking the
    // lock, this would read 0.
    EXPECT_EQ(engine_.sync.done, 1);
    pthread_mutex_unlock(&engine_.sync.mutex);
    start.join();
    // The value 1 planted above is cleared by the start, so this answer comes from the worker's
    // own result.
    EXPECT_TRUE(bokeh_hdr_wait_for_routine_done(&engine_));
}

// Each case in a child process (a library once opened stays mapped under its path); the cases
// change the root in turn. Load and two unloads: the library is closed once, by the failed
// binding or by the first unload.
TEST_F(BokehHdrEngine, BindingFailuresAndUnload) {
    // The crop entry is optional: without it the binding succeeds with a null pointer and two log
    // lines. The process entry is required: without it the load fails and closes the handle
    // itself, so the unloads that follow have nothing left to close.
    struct Case {
        const char* name;
        std::function<void(const StandinRoot&)> prepare;
        int status;
        std::vector<std::string> lines;
        bool crop;
        int closes;
    } cases[] = {
        {"whole library", [](const StandinRoot&) {}, 0, {}, true, 1},
        {"no crop information",
         [](const StandinRoot& r) { r.useVariant("couple-no-crop", "libarcsoft_hdr_couple_api.so"); }, 0,
         {"can not find function hdrApiGetCropInfo", "dlsym hdrApiGetCropInfo NOT found"}, false, 1},
        {"no process entry",
         [](const StandinRoot& r) { r.useVariant("couple-no-process", "libarcsoft_hdr_couple_api.so"); }, -1,
         {"can not find function hdrApiProcess"}, false, 1},
        {"no library", [](const StandinRoot& r) { ::remove(r.lib64("libarcsoft_hdr_couple_api.so").c_str()); }, -1,
         {"libarcsoft_hdr_couple_api.so dlopen failed!! dlerror:" + dizfs::devicePath("/odm/lib64/libarcsoft_hdr_couple_api.so")},
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t pid = fork();
        if (pid == 0) {
            c.prepare(root_);
            // The child binds an engine of its own, so the fixture's engine_ stays unbound and its
            // TearDown has nothing to release.
            hdr_2frame_engine e{};
            // The counter is compared as a difference, because the child inherits whatever earlier
            // tests in this process had counted.
            const int before = gCloses.load();
            bool ok = bokehHdrLoadLibrary(&e) == c.status && is_bokeh_hdr_library_loaded(&e) == (c.status == 0) &&
                      (e.hdrApiGetCropInfo != nullptr) == c.crop;
            for (const std::string& line : c.lines) ok = ok && logged(line) == 1;
            // After a failed load there is no handle, yet unloading still has to answer 0, and the
            // second call has to be harmless in every case.
            ok = ok && bokeh_hdr_unload_library(&e) == 0 && !is_bokeh_hdr_library_loaded(&e);
            ok = ok && bokeh_hdr_unload_library(&e) == 0 && gCloses.load() - before == c.closes;
            // A failed expectation in the child would not reach the parent, so the outcome travels
            // as the exit code. _exit also skips destructors and exit handlers, which would
            // otherwise act on the fixture the parent still uses.
            _exit(ok ? 0 : 1);
        }
        int status = -1;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        // WIFEXITED is tested first because a child killed by a signal has no exit code; a crash
        // therefore fails its own case and the loop goes on.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(-1, bokehHdrLoadLibrary(nullptr));
}

// Walks through the full call sequence with no library bound. The set-up must leave the inputs
// null, the start must refuse, the wait must not claim a result, and destroy must accept an engine
// that holds nothing.
TEST_F(BokehHdrEngine, UnboundEngineDoesNothing) {
    std::vector<uint8_t> a = frame(2.0), b = frame(0.25);
    const std::vector<uint8_t> bIn = b;
    describe(a.data(), b.data());
    bokeh_hdr_init_arcsoft_param(&engine_, set_.get(), faces_.get(), 1);
    EXPECT_EQ(engine_.arcsoft_hdr_Param.input.images, nullptr);
    EXPECT_EQ(-1, bokehHdrProcess(&engine_));
    EXPECT_FALSE(bokeh_hdr_wait_for_routine_done(&engine_));
    bokeh_hdr_destory_engine(&engine_);
    EXPECT_EQ(b, bIn);
    // The worker on no engine.
    log_.take();
    EXPECT_EQ(bokeh_hdr_arcsfot_routine(nullptr), nullptr);
    // The comparison is with the whole list of error lines, so a second error would fail it as
    // well.
    EXPECT_EQ(bodiesAt(log_.take(), "ERROR"), std::vector<std::string>{"hdr_engine is null"});
    // The other worker body of both generations only logs its entry.
    for (int (*routine)(void*) : {bokeh_hdr_visidon_routine, bokeh_hdr_visidon_routine_V1}) {
        EXPECT_EQ(routine(&engine_), 0);
        EXPECT_EQ(bodiesAt(log_.take(), "INFO"), std::vector<std::string>{"E"});
    }
}

TEST_F(BokehHdrEngine, GenerationOneMergesIntoItsOwnBuffer) {
    ASSERT_EQ(0, bokehHdrLoadLibraryV1(&engine_));
    ASSERT_EQ(0, bokehMpbaseLoadLibraryV1(&engine_));
    ASSERT_EQ(0, bokehHdrInitV1(&engine_));
    // The second generation's loader leaves the crop entry null, so the crop rectangle set in the
    // control has no way into validArea, which is still zero at the end.
    EXPECT_EQ(engine_.hdrApiGetCropInfo, nullptr);
    root_.writeControl(kLib, R"({"crop": [20, 10, 60, 40]})");
    std::vector<uint8_t> a = frame(2.0), b = frame(0.25);
    const std::vector<uint8_t> aIn = a, bIn = b;
    // Two more than the limit of ten, to show that this generation does not write the limit back
    // into the caller's record as generation 0 does.
    faces_->faceNum = 12;
    describe(a.data(), b.data());
    bokeh_hdr_init_arcsoft_param_V1(&engine_, set_.get(), faces_.get(), 1);
    ASSERT_EQ(0, bokehHdrProcessV1(&engine_));
    ASSERT_TRUE(bokeh_hdr_wait_for_routine_done_V1(&engine_));
    EXPECT_EQ(faces_->faceNum, 12u);  // the record is left as it was
    // This is checked before destroy. The output buffer is still held at this point, so it is not
    // one of the blocks counted here.
    EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), 0);  // released by the worker
    EXPECT_EQ(a, aIn);
    EXPECT_EQ(b, bIn);
    ASSERT_NE(engine_.outBuffer, nullptr);
    // The result is copied because destroy, called below, drops the engine's buffer.
    const std::vector<uint8_t> out(engine_.outBuffer, engine_.outBuffer + engine_.outSize);
    EXPECT_NE(out, aIn);
    EXPECT_NE(out, bIn);
    EXPECT_EQ(engine_.validArea[2], 0);
    bokeh_hdr_destory_engine_V1(&engine_);
    EXPECT_EQ(engine_.outBuffer, nullptr);
}

// Padded rows: both planes are found at stride x scanline, the pitch is the stride, and two
// equal frames merge into themselves. The JSON tuning is not the second generation's.
TEST_F(BokehHdrEngine, GenerationOnePaddedFramesAndFixedTuning) {
    // The buffer has 80 * 56 * 3 / 2 = 6720 bytes with chroma starting at 80 * 56 = 4480. A reader
    // that used the height in place of the scanline would look at 80 * 48 = 3840 and find padding,
    // which holds the value 7.
    ASSERT_EQ(0, bokehHdrLoadLibraryV1(&engine_));
    ASSERT_EQ(0, bokehMpbaseLoadLibraryV1(&engine_));
    ASSERT_EQ(0, bokehHdrInitV1(&engine_));
    DIZJsonParser::setJsonRawWords("com.tavro.diz.params.thr.bokehhdr", {30, -5, 7});
    constexpr int kStride = 80, kScanline = 56;
    std::vector<uint8_t> padded(kStride * kScanline * 3 / 2, 7);
    // Luma peaks at 63 * 2 + 47 = 173, so no pixel clips and identical inputs can come out
    // unchanged.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) padded[y * kStride + x] = static_cast<uint8_t>(x * 2 + y);
    for (int y = 0; y < kH / 2; ++y)
        for (int x = 0; x < kW; ++x) padded[kStride * kScanline + y * kStride + x] = x % 2 ? 170 : 90;
    std::vector<uint8_t> a = padded, b = padded;
    describe(a.data(), b.data());
    // describe fills in the packed layout, so size, stride and scanline are corrected here; width
    // and height keep the visible 64 x 48.
    for (int i = 0; i < 2; ++i) {
        set_->slots[i].size = static_cast<int64_t>(padded.size());
        set_->slots[i].stride = kStride;
        set_->slots[i].scanline = kScanline;
    }
    bokeh_hdr_init_arcsoft_param_V1(&engine_, set_.get(), faces_.get(), 0);
    ASSERT_EQ(0, bokehHdrProcessV1(&engine_));
    ASSERT_TRUE(bokeh_hdr_wait_for_routine_done_V1(&engine_));
    EXPECT_TRUE(journaled("process frames=2 format=0x802 size=64x48 pitch=80"));
    EXPECT_TRUE(journaled("tuning tone=25 brightness=-17 saturation=0"));
    // The line with the JSON tuning must be absent altogether, which together with the fixed
    // values in the journal shows that the stored words had no effect.
    EXPECT_EQ(0u, logged("i32ToneLength:"));
    ASSERT_NE(engine_.outBuffer, nullptr);
    // Mismatches are added up so that a failure gives one number and not thousands of messages.
    // Only visible pixels are compared; the padding bytes of the output are left open.
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) wrong += engine_.outBuffer[y * kStride + x] != padded[y * kStride + x];
    for (int y = 0; y < kH / 2; ++y)
        for (int x = 0; x < kW; ++x) {
            const size_t at = kStride * kScanline + y * kStride + x;
            wrong += engine_.outBuffer[at] != padded[at];
        }
    EXPECT_EQ(wrong, 0);
    bokeh_hdr_destory_engine_V1(&engine_);
}

// The dump mode and id a capture hands the engine: generation 1's destroy and destroy-debug
// clear the mode only, generation 0's clear both.
TEST_F(BokehHdrEngine, DumpModeAndIdOfBothGenerations) {
    // Everything except loading, the debug calls, the wait and destroy uses the generation 0
    // functions in both passes, so a difference in the outcome comes from those calls.
    for (bool generation1 : {false, true}) {
        SCOPED_TRACE(generation1);
        ASSERT_EQ(0, generation1 ? bokehHdrLoadLibraryV1(&engine_) : bokehHdrLoadLibrary(&engine_));
        ASSERT_EQ(0, bokehMpbaseLoadLibrary(&engine_));
        ASSERT_EQ(0, bokehHdrInit(&engine_));
        auto prepare = [&](int32_t mode, int32_t id) {
            generation1 ? bokehHdrPrepareDebugV1(&engine_, mode, id) : bokehHdrPrepareDebug(&engine_, mode, id);
        };
        // The id expected after a clear: generation 1 keeps 815, generation 0 resets it to 0.
        const uint64_t kept = generation1 ? 815u : 0u;
        prepare(8, 815);
        EXPECT_EQ(engine_.debugMode, 8);
        EXPECT_EQ(engine_.captureId, 815u);
        generation1 ? bokeh_hdr_destroy_debug_V1(&engine_) : bokeh_hdr_destroy_debug(&engine_);
        EXPECT_EQ(engine_.debugMode, 0);
        EXPECT_EQ(engine_.captureId, kept);
        // The first half checked the debug clear alone; now the mode is set again so that the
        // clear done by a full destroy after a real run is checked too.
        prepare(2, 815);
        std::vector<uint8_t> a = frame(1.0), b = frame(1.0);
        describe(a.data(), b.data());
        bokeh_hdr_init_arcsoft_param(&engine_, set_.get(), faces_.get(), 0);
        ASSERT_EQ(0, bokehHdrProcess(&engine_));
        ASSERT_TRUE(generation1 ? bokeh_hdr_wait_for_routine_done_V1(&engine_) : bokeh_hdr_wait_for_routine_done(&engine_));
        generation1 ? bokeh_hdr_destory_engine_V1(&engine_) : bokeh_hdr_destory_engine(&engine_);
        EXPECT_EQ(engine_.debugMode, 0);
        EXPECT_EQ(engine_.captureId, kept);
        bokeh_hdr_deinit(&engine_);
        bokeh_hdr_unload_library(&engine_);
        // Brings the engine back to the state SetUp left, so the second pass binds from scratch
        // and TearDown finds a null handle.
        std::memset(static_cast<void*>(&engine_), 0, sizeof(engine_));
    }
}

TEST_F(BokehHdrEngine, GenerationOneWaitEndsAtItsDeadline) {
    ASSERT_EQ(0, bokehHdrLoadLibraryV1(&engine_));
    ASSERT_EQ(0, bokehMpbaseLoadLibraryV1(&engine_));
    ASSERT_EQ(0, bokehHdrInitV1(&engine_));
    // The delay is longer than the wait's limit, so the wait has to give up while the worker is
    // still inside the library.
    root_.writeControl(kLib, R"({"sleep_ms": {"hdrApiProcess": 4500}})");
    std::vector<uint8_t> a = frame(2.0), b = frame(0.25);
    describe(a.data(), b.data());
    bokeh_hdr_init_arcsoft_param_V1(&engine_, set_.get(), faces_.get(), 0);
    ASSERT_EQ(0, bokehHdrProcessV1(&engine_));
    EXPECT_FALSE(bokeh_hdr_wait_for_routine_done_V1(&engine_));
    EXPECT_EQ(1u, logged("waiting for arcsoft hdr proc time out"));
    // This has to happen before a and b go out of scope, since the worker may still be reading
    // them.
    bokeh_hdr_destory_engine_V1(&engine_);  // joins the worker before releasing its buffers
    EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), 0);
}

// The engines' shared wait: a wake-up without the result waits again, up to the deadline when
// there is one; the result ends it at once.
TEST_F(BokehHdrEngine, SharedWaitEndsAtTheResultOrTheDeadline) {
    // Row one is woken at about 50 and 100 ms without a result and must still last the full
    // second. Row two gets its result at about 100 ms, well before the deadline. In row three,
    // zero seconds means no deadline, and the result comes with the third wake-up at about 150 ms.
    struct Case {
        const char* name;
        int seconds;
        std::vector<bool> wakes;  // one wake-up every 50 ms; true sets the result first
        bool done;
        int64_t atLeastMs;
    } cases[] = {
        {"woken without the result", 1, {false, false}, false, 1000},
        {"result before the deadline", 1, {false, true}, true, 100},
        {"unbounded, woken twice then the result", 0, {false, false, true}, true, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BokehEngineSync sync{};
        bokehEngineSyncInit(&sync, true);
        // An error-checking lock: a wait that does not hold it fails at once (status 1, not 110).
        pthread_mutexattr_t attr;
        pthread_mutexattr_init(&attr);
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK);
        // Only the mutex is replaced, and this is done before the waker thread exists, because a
        // mutex may not be destroyed while it is in use.
        pthread_mutex_destroy(&sync.mutex);
        pthread_mutex_init(&sync.mutex, &attr);
        pthread_mutexattr_destroy(&attr);
        // logged counts over the whole test, so the time-out line of the first case has to be
        // subtracted in the later ones.
        const size_t timeouts = logged("test wait time out 110");
        // Taken before the waker starts, so its sleeps lie fully inside the measured time.
        const int64_t start = bokehNowMs();
        std::thread waker([&] {
            for (bool result : c.wakes) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                // done changes under the same mutex the waiter holds while checking it, so the
                // wake-up cannot fall between that check and the sleep.
                pthread_mutex_lock(&sync.mutex);
                if (result) sync.done = 1;
                pthread_cond_broadcast(&sync.cond);
                pthread_mutex_unlock(&sync.mutex);
            }
        });
        EXPECT_EQ(bokehWaitDone(&sync, c.seconds, "test wait", "test wait time out", true), c.done);
        // Five milliseconds are allowed for clock rounding, so a result due after 100 ms may be
        // seen from 95 ms on.
        EXPECT_GE(bokehNowMs() - start, c.atLeastMs - 5);
        // The wait can return while the waker is still letting go of the mutex, so the thread is
        // joined before the mutex and condition are destroyed.
        waker.join();
        EXPECT_EQ(logged("test wait time out 110") - timeouts, c.done ? 0u : 1u);
        bokehEngineSyncDestroy(&sync);
    }
}

}  // namespace
