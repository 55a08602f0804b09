// Document capture on the stand-in document library: a white page on a dark NV21 frame found,
// rectified and enhanced into the output slot, the preview vertices and the detection results
// that choose the page, the pass-through copy, the library binding and the model.
#include <gtest/gtest.h>

#include <cutils/properties.h>
#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "StandinJournal.h"
#include "standin_root.h"
#include "supertext/VimoSuperText.h"

namespace {

constexpr const char* kLib = "libSuperTextWrapper";
// With this size the page below spans a quarter to three quarters of each side: 0.25 * 32 = 8 and
// 0.75 * 16 = 12. The vertices 0.25 and 0.75 used in the tests therefore name exactly the page
// that is painted, 16 by 8 pixels.
constexpr uint32_t kW = 32, kH = 16;
// The page: columns 8..23, rows 4..11.
bool onPage(uint32_t x, uint32_t y) { return x >= 8 && x < 24 && y >= 4 && y < 12; }

// Reads a clock that wall-time changes do not move, cut to whole milliseconds. The difference of
// two readings is never below the floored real span, so it can serve as an upper bound for
// durations logged in between.
int64_t monotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Each test drives one request through the same path: capture() fills input slot 0,
// superTextRegister() binds the library, process() runs the work, output() reads slot 1. What
// happened inside is judged from the captured log and the library's journal. Log switches, device
// root, JSON values and the bound library are process-wide, so SetUp and TearDown put them in a
// known state around each test.
class SuperTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied before the switches change, so that TearDown can put the whole structure back.
        saved = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        // The bit is or-ed in, which leaves other tags as they were. Without it the tag's messages
        // could be filtered out before LogCapture sees them.
        for (int level = 0; level <= 3; ++level) g_dizInterfaceLogInfo.mask[0][level] |= diztag::ALGO_SUPER_TEXT.id;
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        model("MODEL");
        // A value set by one test, such as the colorfast intensity, would otherwise still be there
        // for the next.
        DIZJsonParser::clearJsonValues();
        // Baseline for the leak check: TearDown compares with this count instead of zero, so
        // buffers held by anyone else do not matter.
        hwBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    }
    // The order matters. Unregister still needs the request, dropRequest() then gives back its
    // buffers, and the count can be compared with the baseline when both are gone.
    void TearDown() override {
        android::superTextUnregister(request.get());
        dropRequest();
        android::superTextWrapperunLoadLib();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore) << DIZMemTrace::report();
        DIZJsonParser::clearJsonValues();
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
        g_dizInterfaceLogInfo = saved;
    }
    // Replaces the model file, since opening the stream truncates it. A failed ASSERT here leaves
    // this helper alone; the calling test goes on.
    void model(const std::string& bytes) {
        const std::string dir = root->root() + "/odm/etc/camera/model";
        std::string cmd = "mkdir -p " + dir;
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any run reads it.
        std::ofstream(dir + "/DocDetectV15.xbin", std::ios::binary) << bytes;
    }
    // One frame in slot 0: the page at 250 on a dark 20 when page is set, chroma 128.
    // The output slot is the host's: released here, the inputs by the request's destructor.
    void dropRequest() {
        // frameNum is the number of inputs and so also the index of the output slot: with one
        // input, slot 1. The slot is null when a run failed or none was made, and then there is
        // nothing to release.
        if (request != nullptr && request->dizInputBuff[request->frameNum].imageBuffer != nullptr)
            DIZMemTrace::HardwareBuff::release(request->dizInputBuff[request->frameNum].imageBuffer);
        // Comes last because the output slot is a member of the request and is gone after this.
        request.reset();
    }
    // Begins by dropping the previous request, so a loop can call it for each case without
    // leaking. Fault counters must be armed after this call, or its own allocation and lock would
    // use them up.
    void capture(bool page = true, uint32_t format = DIZ_FMT_NV21) {
        dropRequest();
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        // The holder comes from a plain new, so it has to be entered in the memory tracker by
        // hand.
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder)));
        request->frameNum = 1;
        // Role 3 and frame 77 are marks: the tests look for the same two values in the output slot
        // to see that its record was taken from the input.
        request->dizInputBuff[0].role = 3;
        request->dizInputBuff[0].frameId = 77;
        // The address of the slot itself, so the allocation below stores the buffer straight into
        // the request.
        void** b = &request->dizInputBuff[0].imageBuffer;
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, format, b, 0x20003), 0);
        DizBufferPlanes v;
        ASSERT_EQ(camDizBufferLockPlanes(*b, v, 51, -1), 0);
        const bool wide = format == DIZ_FMT_P010 || format == DIZ_FMT_P010_QC;
        for (uint32_t y = 0; y < kH; ++y)
            for (uint32_t x = 0; x < kW; ++x) {
                const uint8_t luma = page && onPage(x, y) ? 250 : 20;
                // Rows are reached through rowStride, not kW, because the first test pads them to
                // 48 bytes for 32 pixels.
                auto* row = static_cast<uint8_t*>(v.planes[0].data) + y * v.planes[0].rowStride;
                if (wide) {
                    // P010 keeps its significant bits at the top of a 16-bit sample, so the 8-bit
                    // value goes into the high byte: 250 becomes 0xFA00. Dropping the low byte on
                    // conversion gives 250 again.
                    const uint16_t s = uint16_t(luma << 8);
                    std::memcpy(row + 2 * x, &s, 2);
                } else {
                    row[x] = luma;
                }
            }
        // Chroma has half the rows, and each row holds 16 interleaved pairs, which again makes kW
        // samples.
        for (uint32_t y = 0; y < kH / 2; ++y) {
            auto* row = static_cast<uint8_t*>(v.planes[1].data) + y * v.planes[1].rowStride;
            for (uint32_t x = 0; x < kW; ++x) {
                if (wide) {
                    const uint16_t s = uint16_t(128 << 8);
                    std::memcpy(row + 2 * x, &s, 2);
                } else {
                    // NV12 chroma U 100, V 150; NV21 neutral.
                    row[x] = format == DIZ_FMT_YCBCR_420_888 ? (x % 2 == 0 ? 100 : 150) : 128;
                }
            }
        }
        camDizBufferUnlock(*b, 0);
    }
    // afterProcess; none of its unlocks passes a fence.
    int process() {
        // The counter runs on across calls, so the value before the run is the one to compare
        // with, not zero.
        const uint64_t fenced = DizHostBuffers::fencedUnlocks();
        const int status = afterProcess(request.get());
        EXPECT_EQ(DizHostBuffers::fencedUnlocks(), fenced) << "an unlock passed a fence";
        return status;
    }
    // Stored as text, as x and y in turn for four corners in fractions of the frame. Parsing and
    // range checks happen when the request is processed.
    void vertices(const std::string& text) { request->pParamsHolder->setValue("super_text_vertices", text); }
    // A plain copy of the picture without row padding, so two frames, or a frame and a filled
    // vector, can be compared directly whatever their strides.
    struct Frame {
        uint32_t format = 0, width = 0, height = 0;
        std::vector<uint8_t> luma;
    };
    // Returns an empty Frame when the buffer is null or cannot be locked. The tests use this: a
    // non-empty luma after a failed run shows that the run had unlocked its input.
    static Frame read(void* buffer) {
        Frame f;
        DizBufferPlanes v;
        if (buffer == nullptr || camDizBufferLockPlanes(buffer, v, 51, -1) != 0) return f;
        f.format = v.format;
        f.width = v.width;
        f.height = v.height;
        for (uint32_t y = 0; y < v.height; ++y) {
            const auto* row = static_cast<const uint8_t*>(v.planes[0].data) + y * v.planes[0].rowStride;
            // Takes one byte per pixel, which fits the 8-bit formats. A P010 buffer is therefore
            // read here after it has been replaced by NV21.
            f.luma.insert(f.luma.end(), row, row + v.width);
        }
        camDizBufferUnlock(buffer, 0);
        return f;
    }
    Frame output() { return read(request->dizInputBuff[1].imageBuffer); }
    // Quadrilaterals the library made and those deleted, as its journal has them.
    static std::pair<int, int> quadrilaterals() {
        int made = 0, deleted = 0;
        for (const std::string& l : standintest::journal(kLib)) {
            // A quadrilateral comes either from detection or from preview corners handed in, and
            // each counts as made. The space in "quad " keeps it from matching the word
            // "quadrilateral", so deletions are not counted here as well.
            made += l.find("made quadrilateral") != std::string::npos || l.find("quad ") != std::string::npos;
            deleted += l.find("deleted quadrilateral") != std::string::npos;
        }
        return {made, deleted};
    }
    // Taking the log empties it, so its lines are first gathered in the member and the whole
    // collection is searched. A text seen earlier is thus still found by a later call, until the
    // test clears the collection.
    bool saw(LogCapture& log, const std::string& text) {
        for (const LogLine& l : log.take()) lines.push_back(l.text);
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> lines;
    std::unique_ptr<StandinRoot> root;
    std::unique_ptr<android::AlgoProcessData> request;
    DIZInterfaceLogInfo saved;
    size_t hwBefore = 0;
};

// Each case makes a full round of register, process and unregister on a padded input. The log, the
// journal and the output slot must then tell the same story about which corners were used and
// whether the page was enhanced.
TEST_F(SuperTextTest, PageRectifiedAndEnhancedIntoTheOutputSlot) {
    struct Case {
        const char* name;
        const char* vertices;
        bool textEnhance;
        uint8_t luma;  // of the output page
        // The list with 1.51 still logs eight values because the bad one is last and is logged
        // too. Seven values are turned down before any is looked at, hence 0.
        size_t checked;     // values logged while checked
        const char* quad;   // the preview quad handed to the library, or none
    } cases[] = {
        {"preview vertices", "[0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75]", false, 5, 8,
         "quad 0.25,0.25 0.75,0.25 0.75,0.75 0.25,0.75"},
        {"edge values of the preview are valid", "[0.25, 0.25, 0.75, 0.25, 0.75, 0.75, -0.5, 1.5]", false, 0, 8,
         "quad 0.25,0.25 0.75,0.25 0.75,0.75 -0.5,1.5"},
        {"invalid preview: the detected page", "[0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 1.51]", false, 5, 8, nullptr},
        {"seven values: the detected page", "[0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25]", false, 5, 0, nullptr},
        {"nine values: the first eight are the preview", "[0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75, 1.0]",
         false, 5, 8, "quad 0.25,0.25 0.75,0.25 0.75,0.75 0.25,0.75"},
        {"text enhancement later: no enhancement here", "[0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75]", true,
         250, 8, "quad 0.25,0.25 0.75,0.25 0.75,0.75 0.25,0.75"},
    };
    // Input rows padded to 48 bytes and 24 scan lines.
    const DizHostLayoutConfig layout = DizHostBuffers::defaultLayout();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DizHostBuffers::setDefaultLayout({48, 12, 0});
        capture();
        // Put back before the run, so the padding applies to the input alone and the buffers made
        // while processing get the usual layout.
        DizHostBuffers::setDefaultLayout(layout);
        vertices(c.vertices);
        // With this entry in the list the run stops short of the enhancement: the page is
        // converted and handed on as it is.
        if (c.textEnhance) request->enabledAlgoList.push_back(AlgoType(62));
        // Must be read before registering, which binds the library. Unregister keeps it bound, so
        // the load message is expected in the first case and not in later ones.
        const bool loaded = android::pWrapper.libHandle != nullptr;
        LogCapture log;
        ASSERT_EQ(android::superTextRegister(request.get()), 0);
        {
            const std::vector<LogLine> lines = log.take();
            EXPECT_EQ(linesAt(lines, "INFO", "supertextRegister start!"), 1u);
            EXPECT_EQ(linesAt(lines, "INFO", "suepr text init start"), 1u);
            EXPECT_EQ(linesAt(lines, "INFO", "dlsys OK"), loaded ? 0u : 1u) << "a bound library is kept";
        }
        standin_rt_reset(root->root().c_str());
        const int64_t before = monotonicMs();
        EXPECT_EQ(process(), 0);
        const int64_t elapsed = monotonicMs() - before;
        // Input and page locked with usage 3; the page made with usage 0x20003.
        EXPECT_EQ(DizHostBuffers::lastLockUsage(request->dizInputBuff[0].imageBuffer), 3u);
        EXPECT_EQ(DizHostBuffers::lastLockUsage(request->dizInputBuff[1].imageBuffer), 3u);
        EXPECT_EQ(DizHostBuffers::lastLockFence(request->dizInputBuff[0].imageBuffer), -1);
        EXPECT_EQ(DizHostBuffers::lastLockFence(request->dizInputBuff[1].imageBuffer), -1);
        DizBufferDesc desc;
        ASSERT_EQ(camDizBufferDesc(request->dizInputBuff[1].imageBuffer, desc), 0);
        EXPECT_EQ(desc.usage, 0x20003u);
        {
            const std::vector<LogLine> lines = log.take();
            for (const char* l : {"superTextProcessAlgorithm start", "model path: /odm/etc/camera/model/DocDetectV15.xbin",
                                  "hasPreviewResult: 1, width x height: 32 x 16",
                                  "find quad start, width: 32, height: 16, stride: 48, scanline: 24", "find quad end",
                                  "rectify end"})
                EXPECT_EQ(linesAt(lines, "INFO", l), 1u) << l;
            // The last argument relaxes the comparison, since the number after the text differs
            // from run to run.
            EXPECT_EQ(linesAt(lines, "INFO", "find quad result: 0, duration: ", false), 1u);
            EXPECT_EQ(linesAt(lines, "INFO", "tavro bgr2yuv, duration: ", false), c.textEnhance ? 1u : 0u);
            EXPECT_EQ(linesAt(lines, "INFO", "enhance type: 10"), c.textEnhance ? 0u : 1u);
            EXPECT_EQ(linesAt(lines, "INFO", "enhance duration: ", false), c.textEnhance ? 0u : 1u);
            EXPECT_EQ(linesAt(lines, "INFO", "enhance, duration: ", false), c.textEnhance ? 0u : 1u);
            // Each duration is a span of the run on the monotonic clock.
            for (const LogLine& l : lines) {
                const size_t at = l.text.find("duration: ");
                if (at == std::string::npos) continue;
                // "duration: " is 10 characters long, so the number begins at at + 10; stoll stops
                // at the first character that is not part of it.
                const long long d = std::stoll(l.text.substr(at + 10));
                EXPECT_GE(d, 0) << l.text;
                EXPECT_LE(d, elapsed) << l.text;
            }
            EXPECT_EQ(countMessages(lines, "INFO",
                                    [](const std::string& m) {
                                        // Recognises a bare number printed with six decimals. In
                                        // "0.250000" the length is 8 and the point sits at 8 - 7 =
                                        // 1; in "-0.500000" it is 9 and 2. The length test keeps
                                        // the index from wrapping below zero.
                                        return m.size() > 7 && m[m.size() - 7] == '.' &&
                                               m.find_first_not_of("-.0123456789") == std::string::npos;
                                    }),
                      c.checked);
            // These lines have already been taken from the log, so they are handed to the member
            // for saw() to find. The local vector hides it, hence this->.
            for (const LogLine& l : lines) this->lines.push_back(l.text);
        }
        const Frame out = output();
        EXPECT_EQ(out.format, uint32_t(DIZ_FMT_NV21));
        if (c.luma == 0) {
            // Corner 3 at (-0.5, 1.5): the box runs from column 0 to the right page edge, rows 4 to the end.
            EXPECT_EQ(out.width, 24u);
            EXPECT_EQ(out.height, 12u);
        } else {
            EXPECT_EQ(out.width, 16u);
            EXPECT_EQ(out.height, 8u);
            EXPECT_EQ(out.luma, std::vector<uint8_t>(16 * 8, c.luma));
        }
        EXPECT_EQ(request->dizInputBuff[1].role, 3);
        EXPECT_EQ(request->dizInputBuff[1].frameId, 77);
        // The type is noted in the request even when enhancement is left for later, although the
        // library is then not asked to enhance.
        EXPECT_EQ(request->enhanceType, 10);
        EXPECT_EQ(standintest::journalHas(kLib, "enhance type 10"), !c.textEnhance);
        EXPECT_EQ(standintest::journalHas(kLib, "quad "), c.quad != nullptr);
        // The detected one, and the preview's in its place: each deleted.
        EXPECT_EQ(quadrilaterals(), std::make_pair(c.quad != nullptr ? 2 : 1, c.quad != nullptr ? 2 : 1));
        if (c.quad != nullptr) EXPECT_TRUE(standintest::journalHas(kLib, c.quad)) << c.quad;
        // 77 is 'M', the first of the five bytes "MODEL" written by SetUp. It appears in each case
        // because unregistering makes the next run load the model again.
        EXPECT_TRUE(standintest::journalHas(kLib, "init model 5 bytes first 77 flag 1"));
        EXPECT_TRUE(saw(log, "process end"));
        android::superTextUnregister(request.get());
        EXPECT_EQ(linesAt(log.take(), "INFO", "supertextUnregister X"), 1u);
        // Otherwise "process end" from this case would satisfy the check in the next.
        lines.clear();
    }
}

// With the property switch and "persist.camera.superText.dump" on, the converted frame, the
// rectified page and the enhanced page are written as BGR files named by tag, columns and rows.
TEST_F(SuperTextTest, DumpPropertyWritesTheThreeBgrImages) {
    // The dump path is a device path, so it is mapped below the fixture's root before it is looked
    // at.
    const std::string folder = dizfs::devicePath(android::DIZDump::getDumpPath() + "superText");
    for (const bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        std::filesystem::remove_all(folder);
        capture();
        vertices("[0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75]");
        // This global switch is not among the things the fixture saves, so it is turned off again
        // right after the run.
        g_PropEnableFlag = flag;
        property_set("persist.camera.superText.dump", "1");
        ASSERT_EQ(android::superTextRegister(request.get()), 0);
        EXPECT_EQ(process(), 0);
        property_set("persist.camera.superText.dump", "");
        g_PropEnableFlag = false;
        std::vector<std::pair<std::string, uintmax_t>> files;
        if (std::filesystem::exists(folder))
            for (const auto& e : std::filesystem::directory_iterator(folder)) {
                const std::string name = e.path().filename().string();
                // "IMG<time>_<tag>_<cols>_<rows>.bgr": the part after the time.
                size_t at = name.size();
                // Steps back over three underscores from the end. For "IMG123_Enhance_16_8.bgr"
                // these are the ones before 8, before 16 and before Enhance, leaving
                // "Enhance_16_8.bgr". With fewer underscores the whole name is kept and the
                // comparison below fails visibly.
                for (int i = 0; i < 3 && at != std::string::npos && at > 0; ++i) at = name.rfind('_', at - 1);
                files.emplace_back(at != std::string::npos ? name.substr(at + 1) : name, e.file_size());
                EXPECT_EQ(name.rfind("IMG", 0), 0u) << name;
            }
        // Directory order is unspecified, so the names are sorted to match the list below.
        std::sort(files.begin(), files.end());
        using Files = std::vector<std::pair<std::string, uintmax_t>>;
        const Files want = {{"Enhance_16_8.bgr", 16 * 8 * 3}, {"Rectify_16_8.bgr", 16 * 8 * 3},
                            {"YUV2BRR_32_16.bgr", 32 * 16 * 3}};
        // The property alone is not enough: with the switch off no file may appear.
        EXPECT_EQ(files, flag ? want : Files());
        android::superTextUnregister(request.get());
    }
    std::filesystem::remove_all(folder);
}

TEST_F(SuperTextTest, PassThroughCopyAndRefusals) {
    // A null request is accepted and the library is bound all the same, which serves the whole
    // test: the captures below are not registered one by one.
    ASSERT_EQ(android::superTextRegister(nullptr), 0);
    {
        SCOPED_TRACE("no vertices: an exact copy");
        capture();
        // Set to values unlike the input's, so finding 3 and 77 afterwards proves that the run
        // overwrote them.
        request->dizInputBuff[1].role = 5;
        request->dizInputBuff[1].frameId = 12;
        LogCapture log;
        EXPECT_EQ(process(), 0);
        EXPECT_TRUE(saw(log, "hasPreviewResult: 0, width x height: 32 x 16"));
        const Frame in = read(request->dizInputBuff[0].imageBuffer), out = output();
        EXPECT_EQ(out.format, in.format);
        EXPECT_EQ(out.width, kW);
        EXPECT_EQ(out.luma, in.luma);
        // The output record names the first input's role and frame.
        EXPECT_EQ(request->dizInputBuff[1].role, 3);
        EXPECT_EQ(request->dizInputBuff[1].frameId, 77);
        // A second copy keeps the output buffer of the same size; one of another size is replaced.
        void* kept = request->dizInputBuff[1].imageBuffer;
        EXPECT_EQ(process(), 0);
        EXPECT_EQ(request->dizInputBuff[1].imageBuffer, kept);
        DIZMemTrace::HardwareBuff::release(request->dizInputBuff[1].imageBuffer);
        // Half the height of the input, so this buffer cannot take the copy. The run has to
        // release it when replacing it, or the count in TearDown would not match.
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, 8, DIZ_FMT_NV21, &request->dizInputBuff[1].imageBuffer,
                                                      0x20003),
                  0);
        EXPECT_EQ(process(), 0);
        EXPECT_EQ(output().width, kW);
        EXPECT_EQ(output().height, kH);
    }
    for (const char* fault : {"allocation", "lock"}) {
        SCOPED_TRACE(std::string("no output buffer for the copy: ") + fault);
        capture();
        if (fault[0] == 'a')
            DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
        else
            DizHostBuffers::failNthLock(2);
        LogCapture log;
        EXPECT_EQ(process(), -1);
        // Cleared before anything else is read or captured, since those steps lock and allocate
        // too.
        DIZMemTrace::clearFaults();
        DizHostBuffers::clearLockFaults();
        EXPECT_TRUE(saw(log, "allocjpegION out of memory "));
        // A buffer that could not be used must not stay in the slot, whether it was never
        // allocated or allocated and then not lockable.
        EXPECT_EQ(request->dizInputBuff[1].imageBuffer, nullptr);
        EXPECT_FALSE(read(request->dizInputBuff[0].imageBuffer).luma.empty());
    }
    // No BGR working image (the first buffer of the run), or no output page (the second).
    for (const auto& fault : {std::make_pair(1, "alloc bgr ion out of memory "), std::make_pair(2, "alloc yuv ion out of memory ")}) {
        SCOPED_TRACE(fault.second);
        capture();
        vertices("[0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75]");
        DIZMemTrace::failNthAllocation(fault.first, DIZMemTrace::Kind::HardwareBuff);
        LogCapture log;
        EXPECT_EQ(process(), -1);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(linesAt(log.take(), "ERROR", fault.second), 1u);
        EXPECT_EQ(request->dizInputBuff[1].imageBuffer, nullptr);
        EXPECT_FALSE(read(request->dizInputBuff[0].imageBuffer).luma.empty());
    }
    struct Case {
        const char* name;
        bool page;
        const char* control;
        int status;
        const char* line;
    } cases[] = {
        {"no page found: a copy", false, nullptr, 0, nullptr},
        {"detection error", true, R"({"status": {"SuperTextWrapperFind": 3}})", -1,
         "find quad failed, sdkResultCode: 3"},
        {"rectification error", true, R"({"status": {"SuperTextWrapperRectifyQuad": 4}})", -1,
         "rectify quad failed, sdkResultCode: 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capture(c.page);
        // The list is present but its values are unusable, so no preview quad exists and the
        // outcome rests on the detection.
        vertices("[nan, 0, 0, 0, 0, 0, 0, 0]");
        if (c.control != nullptr) root->writeControl(kLib, c.control);
        LogCapture log;
        EXPECT_EQ(process(), c.status);
        if (c.line != nullptr) EXPECT_TRUE(saw(log, c.line));
        if (c.status == 0) {
            EXPECT_EQ(output().luma, read(request->dizInputBuff[0].imageBuffer).luma);
        } else {
            EXPECT_EQ(request->dizInputBuff[1].imageBuffer, nullptr);
        }
        // The input was unlocked: it locks again.
        EXPECT_FALSE(read(request->dizInputBuff[0].imageBuffer).luma.empty());
        // The journal is not reset between these cases, so the totals run on. Equality is what
        // counts: a failed run must delete its quadrilaterals too.
        const std::pair<int, int> quads = quadrilaterals();
        EXPECT_EQ(quads.first, quads.second);
        // The planted status would otherwise stay in force for the next case.
        root->removeControl(kLib);
        lines.clear();
    }
}

// The same request is processed three times: two attempts fail while making the NV21 buffer and
// leave the input as it was, so the third can still succeed.
TEST_F(SuperTextTest, P010InputConvertedFirst) {
    capture(true, DIZ_FMT_P010);
    vertices("[0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75]");
    ASSERT_EQ(android::superTextRegister(request.get()), 0);
    // Without an NV21 buffer the P010 input stays.
    void* p010 = request->dizInputBuff[0].imageBuffer;
    LogCapture log;
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
    EXPECT_EQ(process(), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "alloc buffer errof"), 1u);
    EXPECT_EQ(request->dizInputBuff[0].imageBuffer, p010);
    // Nor when the NV21 buffer cannot be locked (the second lock of the run).
    DizHostBuffers::failNthLock(2);
    EXPECT_EQ(process(), -1);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "alloc buffer errof"), 1u);
    EXPECT_EQ(request->dizInputBuff[0].imageBuffer, p010);
    EXPECT_EQ(process(), 0);
    // Has to come before read(), whose own lock would become the last one recorded.
    EXPECT_EQ(DizHostBuffers::lastLockUsage(request->dizInputBuff[0].imageBuffer), 48u);
    const Frame in = read(request->dizInputBuff[0].imageBuffer);
    DizHostBufferLayout nv21;
    ASSERT_TRUE(DizHostBuffers::layout(request->dizInputBuff[0].imageBuffer, &nv21));
    EXPECT_EQ(linesAt(log.take(), "INFO",
                      "nv21 stride " + std::to_string(nv21.planes[0].rowStride) + ", scanline " +
                          std::to_string(nv21.planes[0].scanline)),
              1u);
    EXPECT_EQ(in.format, uint32_t(DIZ_FMT_NV21));
    // Row 5, column 10 lies on the page. The 0xFA00 written by capture() must come back as exactly
    // 250.
    EXPECT_EQ(in.luma[size_t(5) * kW + 10], 250);
    EXPECT_EQ(output().luma, std::vector<uint8_t>(16 * 8, 5));
}

// An NV12 frame is turned into NV21 (chroma pairs swapped) before the library sees it.
TEST_F(SuperTextTest, Nv12InputConvertedToNv21) {
    capture(true, DIZ_FMT_YCBCR_420_888);
    vertices("[0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75]");
    ASSERT_EQ(android::superTextRegister(request.get()), 0);
    void* nv12 = request->dizInputBuff[0].imageBuffer;
    EXPECT_EQ(process(), 0);
    void* in = request->dizInputBuff[0].imageBuffer;
    EXPECT_NE(in, nv12);
    DizBufferPlanes v;
    ASSERT_EQ(camDizBufferLockPlanes(in, v, 51, -1), 0);
    EXPECT_EQ(v.format, uint32_t(DIZ_FMT_NV21));
    const auto* luma = static_cast<const uint8_t*>(v.planes[0].data);
    EXPECT_EQ(luma[5 * v.planes[0].rowStride + 10], 250);
    // The last pixel of the frame is background; together with the page pixel it shows that rows
    // were copied at the right stride to the very end.
    EXPECT_EQ(luma[(kH - 1) * v.planes[0].rowStride + kW - 1], 20);
    for (uint32_t y = 0; y < kH / 2; ++y) {
        const auto* row = static_cast<const uint8_t*>(v.planes[1].data) + y * v.planes[1].rowStride;
        std::vector<uint8_t> want;
        // The input held U 100 at even and V 150 at odd positions. NV21 stores V first, so 150 is
        // now expected at even ones.
        for (uint32_t x = 0; x < kW; ++x) want.push_back(x % 2 == 0 ? 150 : 100);
        ASSERT_EQ(std::vector<uint8_t>(row, row + kW), want) << y;
    }
    camDizBufferUnlock(in, 0);
    EXPECT_EQ(output().luma, std::vector<uint8_t>(16 * 8, 5));
}

// Goes through two library variants that lack functions, then the full library with a refused,
// tiny, absent and unreadable model. A missing required function fails the registration, while
// model trouble is logged and the run still returns 0.
TEST_F(SuperTextTest, LibraryBindingAndModel) {
    capture();
    vertices("[0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75]");
    {
        StandinRoot variant;
        variant.useVariant("supertext-nofind", "libSuperTextWrapper.so");
        dizfs::setDeviceRoot(variant.root());
        LogCapture log;
        EXPECT_EQ(android::superTextRegister(request.get()), -1);
        EXPECT_TRUE(saw(log, "SuperTextWrapperFind: failed"));
        EXPECT_TRUE(saw(log, " superTextWrapper load fail!"));
        EXPECT_EQ(android::pWrapper.libHandle, nullptr);
        // The refused library was closed again.
        EXPECT_EQ(dlopen(variant.lib64("libSuperTextWrapper.so").c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr);
        // Without the library the frame goes out as it came.
        EXPECT_EQ(process(), 0);
        EXPECT_TRUE(saw(log, "SuperTextWrapper not loaded, output is the input"));
        EXPECT_EQ(output().luma, read(request->dizInputBuff[0].imageBuffer).luma);
        ::remove(variant.lib64("libSuperTextWrapper.so").c_str());
        // The handle is null after the refusal, so registering tries to load again and now finds
        // no file.
        EXPECT_EQ(android::superTextRegister(request.get()), -1);
        EXPECT_TRUE(saw(log, "dlopen failed "));
    }
    {
        StandinRoot variant;
        variant.useVariant("supertext-noparams", "libSuperTextWrapper.so");
        dizfs::setDeviceRoot(variant.root());
        LogCapture log;
        // Unlike the find function, the two parameter functions are optional: their absence is
        // logged and the library stays bound.
        EXPECT_EQ(android::superTextRegister(request.get()), 0);
        EXPECT_TRUE(saw(log, "SuperTextWrapperSetParams: failed"));
        EXPECT_TRUE(saw(log, "SuperTextWrapperGetParams: failed"));
        DIZJsonParser::setJsonText("com.tavro.supertext.colorfast.intensity", "3");
        EXPECT_EQ(process(), 0);
        // The intensity is configured, but without a setter there is nothing to pass it to, so no
        // line may claim it was set.
        EXPECT_FALSE(saw(log, "set KEY_COLORFAST_INTENSITY"));
        // Must happen before the fixture's library is registered below, because a bound library is
        // kept and the variant would stay in use.
        android::superTextWrapperunLoadLib();
        EXPECT_EQ(linesAt(log.take(), "INFO", "close SuperTextWrapper"), 1u);
        // RTLD_NOLOAD returns a handle only for a library that is still loaded, so null shows that
        // no reference was left behind.
        EXPECT_EQ(dlopen(variant.lib64("libSuperTextWrapper.so").c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr);
        // The singleton's own process step only says it ran.
        EXPECT_EQ(android::SuperTextAlgo::getInstance()->process(request.get()), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", "process, start"), 1u);
    }
    setenv("QUORVEL_DEVICE_ROOT", root->root().c_str(), 1);
    standin_rt_reset(root->root().c_str());
    dizfs::setDeviceRoot(root->root());
    LogCapture log;
    ASSERT_EQ(android::superTextRegister(request.get()), 0);
    DIZJsonParser::setJsonText("com.tavro.supertext.colorfast.intensity", "3");
    // A refused model is offered again at the next call; unregister makes the next call load it again.
    root->writeControl(kLib, R"({"fail_init": 6})");
    EXPECT_EQ(process(), 0);
    EXPECT_TRUE(saw(log, "initRet: 6: "));
    EXPECT_TRUE(saw(log, "set KEY_COLORFAST_INTENSITY 3"));
    EXPECT_TRUE(standintest::journalHas(kLib, "SuperTextWrapperSetParams(\"KEY_COLORFAST_INTENSITY\", \"3\")"));
    root->removeControl(kLib);
    EXPECT_EQ(process(), 0);
    EXPECT_EQ(process(), 0);
    android::superTextUnregister(request.get());
    EXPECT_EQ(process(), 0);
    int inits = 0;
    for (const std::string& l : standintest::journal(kLib)) inits += l.find("SuperTextWrapperInit(") != std::string::npos;
    // Four runs, three inits: the refused one, the accepted one after it, none for the next run
    // because the model is in place, and one more after unregistering.
    EXPECT_EQ(inits, 3);
    // A model of one byte is read whole.
    model("M");
    android::superTextUnregister(request.get());
    EXPECT_EQ(process(), 0);
    EXPECT_TRUE(standintest::journalHas(kLib, "init model 1 bytes first 77 flag 1"));
    ::remove((root->root() + "/odm/etc/camera/model/DocDetectV15.xbin").c_str());
    android::superTextUnregister(request.get());
    EXPECT_EQ(process(), 0);
    EXPECT_TRUE(saw(log, "open model fail!"));
    // A model path that opens but cannot be read.
    const std::string model = root->root() + "/odm/etc/camera/model/DocDetectV15.xbin";
    // A directory can be opened for reading on Linux, but reading from it fails, which reaches the
    // read error and not the open error.
    std::filesystem::create_directory(model);
    android::superTextUnregister(request.get());
    EXPECT_EQ(process(), 0);
    std::filesystem::remove(model);
    EXPECT_TRUE(saw(log, "read model fail!"));

    android::AlgoInfoData info;
    EXPECT_EQ(android::superTextGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 240);
    EXPECT_EQ(info.runTimeMemSize, 50);
    EXPECT_EQ(android::superTextGetInfoFunc(nullptr), 0);
    // Empties the log so that the counts below belong to superTextProcess() alone.
    log.take();
    // This entry point just logs its steps; the actual work on the frame is done in
    // afterProcess().
    EXPECT_EQ(android::superTextProcess(request.get()), 0);
    {
        const std::vector<LogLine> processed = log.take();
        EXPECT_EQ(linesAt(processed, "INFO", "E"), 1u);
        EXPECT_EQ(linesAt(processed, "INFO", "process, start"), 1u);
    }
    EXPECT_EQ(android::superTextCancel(request.get()), 0);
    EXPECT_EQ(android::superTextUnregister(request.get()), 0);
    // No request, or one without a frame: nothing to work on.
    log.take();
    EXPECT_EQ(afterProcess(nullptr), -1);
    // With no input the output index would be 0 as well, so the run must refuse the request.
    request->frameNum = 0;
    EXPECT_EQ(process(), -1);
    // Restored for dropRequest(), which finds the output slot by this number; with 0 it would
    // release the input instead.
    request->frameNum = 1;
    EXPECT_EQ(countMessages(log.take(), "ERROR",
                            [](const std::string& m) { return m.find(" without a frame and an output slot") != std::string::npos; }),
              2u);
}

// Points from preview values (whole pairs) and from the library's vertex list (its count).
TEST(SuperTextPoints, FromValuesAndFromTheLibraryList) {
    float values[7] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    // The second argument counts floats, not points. Seven floats give 7 / 2 = 3 points, and the
    // leftover 0.7 is dropped.
    const std::vector<ptsPoint> pairs = android::convert(values, 7);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[2].x, 0.5f);
    EXPECT_EQ(pairs[2].y, 0.6f);
    ptsPoint pts[2] = {{1.0f, 2.0f}, {3.0f, 4.0f}};
    ptsArr list{2, pts};
    const std::vector<ptsPoint> listed = android::arr2vec(&list);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].x, 3.0f);
    EXPECT_EQ(listed[1].y, 4.0f);
    // The pointer still leads to two points, so the empty result shows that the count decides.
    list.count = 0;
    EXPECT_TRUE(android::arr2vec(&list).empty());
    EXPECT_TRUE(android::arr2vec(nullptr).empty());
}

}  // namespace
