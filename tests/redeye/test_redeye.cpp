// Red-eye reduction: library binding and its failures, the faces and chroma order handed to the
// library, the ten-bit path, the dumps and the scheduler's figures.
#include <gtest/gtest.h>

#include <cutils/properties.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "ScriptedClock.h"
#include "StandinJournal.h"
#include "redeye/VimoRedEye.h"
#include "standin_root.h"

namespace {

// Names the library for its journal and control file; kFile is the file looked for in the device's
// lib64 folder.
constexpr const char* kLib = "libRedeyeReduce";
constexpr const char* kFile = "libRedeyeReduce.so";

class RedeyeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log settings are process-wide, so they are kept here and put back in TearDown.
        saved = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        // The tag is or-ed into the masks of levels 0 to 3, leaving the bits of other tags as they
        // were.
        for (int level = 0; level <= 3; ++level) g_dizInterfaceLogInfo.mask[0][level] |= diztag::ALGO_REDEYE.id;
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        // Both baselines are taken before the request exists, so its holder, face block and image
        // have to be gone again when TearDown compares.
        hwBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::nativeMemTotal();
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        // The holder comes from a plain new, so it is entered in the tracker by hand; otherwise
        // its release would not balance in the native total.
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder)));
    }
    // The order matters: the request must be dropped before the counts are compared, and the
    // library unregistered while its root still exists.
    void TearDown() override {
        android::redeyeUnregister(nullptr);
        request.reset();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::nativeMemTotal(), nativeBefore);
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
        g_dizInterfaceLogInfo = saved;
    }

    // A w x h image in slot 0 of mid grey (8-bit 128, ten-bit 512; ten-bit luma and chroma pairs
    // may be given).
    void image(uint32_t format, uint32_t w = 64, uint32_t h = 48, uint16_t luma = 512, uint16_t cu = 512,
               uint16_t cv = 512) {
        request->frameNum = 1;
        // An ASSERT in a helper returns only from the helper, so the calling test runs on after a
        // failure here.
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(w, h, format, &request->dizInputBuff[0].imageBuffer, 0x20003), 0);
        DizBufferPlanes v;
        ASSERT_EQ(camDizBufferLockPlanes(request->dizInputBuff[0].imageBuffer, v, 51, -1), 0);
        const bool tenBit = format == DIZ_FMT_P010;
        // Plane 1 has half the rows but the same number of samples across, because its two chroma
        // values are interleaved.
        for (int p = 0; p < 2; ++p)
            for (uint32_t row = 0; row < (p == 0 ? h : h / 2); ++row) {
                // rowStride counts bytes, so the step is made on a byte pointer before the cast to
                // 16-bit samples.
                uint8_t* r = static_cast<uint8_t*>(v.planes[p].data) + row * v.planes[p].rowStride;
                if (!tenBit) std::memset(r, 128, w);
                // With tenBit false the condition fails at once and the memset above stands. In
                // ten-bit chroma even x takes cu and odd x takes cv.
                for (uint32_t x = 0; tenBit && x < w; ++x)
                    reinterpret_cast<uint16_t*>(r)[x] = p == 0 ? luma : x % 2 == 0 ? cu : cv;
            }
        camDizBufferUnlock(request->dizInputBuff[0].imageBuffer, 0);
    }
    // count faces, face f with one visible landmark at (8 + 10 f, 10) and one hidden at (40, 30).
    void faces(int count) {
        // The block is raw zeroed memory entered in the tracker and then left to the request. Call
        // this once per request, as a second call would replace the pointer without releasing the
        // first block.
        void* block = ::operator new(sizeof(SnapFaceInfo));
        std::memset(block, 0, sizeof(SnapFaceInfo));
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(block, sizeof(SnapFaceInfo)));
        auto* face = static_cast<SnapFaceInfo*>(block);
        face->snapFaceFFdData.faceNum = count;
        // Landmarks are filled for at most ten faces while faceNum keeps the full count. Faces 0
        // to 5 sit at x = 8, 18, 28, 38, 48 and 58.
        for (int f = 0; f < count && f < 10; ++f) {
            FaceLandmarks& l = face->snapFaceFFdData.landmarks[f];
            l.x[0] = 8 + 10 * f;
            l.y[0] = 10;
            // 7 here and 1 in the ten-bit test are both expected to count as visible. The landmark
            // at (40, 30) keeps the zero flag from the memset and so stays hidden.
            l.flag[0] = 7;
            l.x[1] = 40;
            l.y[1] = 30;
        }
        request->pSnapFaceInfo = face;
    }
    // The chroma pair under pixel (x, y), as 8-bit values (ten-bit: the value / 4).
    std::pair<int, int> chroma(int x, int y) {
        DizBufferPlanes v;
        camDizBufferLockPlanes(request->dizInputBuff[0].imageBuffer, v, 51, -1);
        // Chroma is halved both ways: pixel (8, 10) reads row 5, samples 8 and 9, and an odd x
        // falls back to the even start of its pair.
        const uint8_t* r = static_cast<uint8_t*>(v.planes[1].data) + (y / 2) * v.planes[1].rowStride;
        std::pair<int, int> out;
        if (v.format == DIZ_FMT_P010) {
            const auto* s = reinterpret_cast<const uint16_t*>(r) + (x / 2) * 2;
            out = {s[0] >> 2, s[1] >> 2};
        } else {
            out = {r[(x / 2) * 2], r[(x / 2) * 2 + 1]};
        }
        camDizBufferUnlock(request->dizInputBuff[0].imageBuffer, 0);
        return out;
    }
    std::vector<std::string> journal() { return standintest::journal(kLib); }
    // Matches part of a line, so callers need not know the rest of a journal entry.
    static bool has(const std::vector<std::string>& lines, const std::string& text) {
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    static bool logged(LogCapture& log, const std::string& text) { return standintest::logged(log, text); }

    std::unique_ptr<StandinRoot> root;
    std::unique_ptr<android::AlgoProcessData> request;
    DIZInterfaceLogInfo saved;
    size_t hwBefore = 0;
    int64_t nativeBefore = 0;
};

TEST_F(RedeyeTest, RegistrationFailuresCloseTheLibraryAndEveryRunFails) {
    struct Case {
        const char* variant;  // null: the library is missing
        const char* line;
    };
    const Case cases[] = {
        {nullptr, "load libRedeyeReduce failed!"},
        {"redeye-noinit", "RedeyeReduce_init not found!"},
        {"redeye-noprocess", "RedeyeReduce_process not found!"},
        {"redeye-nodestroy", "RedeyeReduce_destory not found!"},
        {"redeye-noversion", "PrintRedeyeReduceVersion not found!"},
    };
    // Image and face are both in place, so a failing run below cannot be blamed on missing input.
    image(DIZ_FMT_NV21);
    faces(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The missing file comes first; useVariant then puts a library under the same name for
        // each later case.
        if (c.variant == nullptr)
            ::remove(root->lib64(kFile).c_str());
        else
            root->useVariant(c.variant, kFile);
        LogCapture log;
        EXPECT_EQ(android::redeyeRegister(request.get()), -1);
        {
            // The begin and end lines are expected even though registration fails, with the case's
            // own line exactly once.
            const std::vector<LogLine> lines = log.take();
            EXPECT_EQ(linesAt(lines, "WARN", "load libRedeyeReduce.so begin!"), 1u);
            EXPECT_EQ(linesAt(lines, "INFO", "load libRedeyeReduce end!"), 1u);
            EXPECT_EQ(countMessages(lines, "", [&](const std::string& m) { return m.find(c.line) != std::string::npos; }),
                      1u);
        }
        // The failed registration must leave no handle behind, so the run stops at its null check.
        EXPECT_EQ(android::redeyeProcess(request.get()), -1);
        EXPECT_TRUE(logged(log, "redeyeProcess redeye_handle null"));
    }
}

TEST_F(RedeyeTest, FirstFourFacesPaintedInTheFormatsChromaOrder) {
    struct Case {
        uint32_t format;
        int faces;
        std::pair<int, int> painted;  // the pair as stored
        int passed;
        uint32_t reported = 0;  // the format the frame's lock names instead (0: its own)
    };
    // Six faces give four passed, the cap. The painted pair is in stored order: NV21 keeps V
    // first, so 0xE0 leads, while the other layout keeps U first and 0x20 leads. With no faces the
    // grey 128 stays.
    const Case cases[] = {
        {DIZ_FMT_NV21, 6, {0xE0, 0x20}, 4},
        {DIZ_FMT_YCBCR_420_888, 2, {0x20, 0xE0}, 2},
        {DIZ_FMT_NV21, 0, {128, 128}, 0},
        // A format of neither order is logged and run in NV21's.
        {DIZ_FMT_NV21, 2, {0xE0, 0x20}, 2, 0x7777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faces);
        // Replacing the request releases the previous case's image and faces, so paint from one
        // case cannot show up in the next.
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder)));
        image(c.format);
        faces(c.faces);
        ASSERT_EQ(android::redeyeRegister(request.get()), 0);
        // Cleared after registration so the journal holds only the run; init and destory are both
        // expected there, which places them inside each run.
        standin_journal_clear(kLib);
        LogCapture log;
        // Set after image() has done its own lock, so the first lock counted is the run's.
        if (c.reported != 0) DizHostBuffers::misreportFormatOnNthLock(1, c.reported);
        EXPECT_EQ(android::redeyeProcess(request.get()), 0);
        // Cleared before chroma() locks the buffer, since that helper picks its sample width from
        // the reported format.
        DizHostBuffers::clearLockFaults();
        {
            // The library's own statuses, as it answered.
            const std::vector<LogLine> logged = log.take();
            EXPECT_EQ(linesAt(logged, "INFO", "RedeyeReduceProcess end, 0"), 1u);
            EXPECT_EQ(linesAt(logged, "INFO", "RedeyeReduceDestory end 0"), 1u);
            // The format is logged in decimal, so 0x7777 appears as 30583.
            EXPECT_EQ(linesAt(logged, "ERROR", "RedeyeReduceProcess format err, " + std::to_string(c.reported)),
                      c.reported != 0 ? 1u : 0u);
        }
        const std::vector<std::string> lines = journal();
        EXPECT_TRUE(has(lines, "RedeyeReduce_init(64, 48)")) << testing::PrintToString(lines);
        EXPECT_TRUE(has(lines, "painted " + std::to_string(c.passed) + " points of " + std::to_string(c.passed) +
                                   " faces"))
            << testing::PrintToString(lines);
        EXPECT_TRUE(has(lines, "RedeyeReduce_destory"));
        EXPECT_EQ(chroma(8, 10), c.painted);
        // The fifth face sits at x = 8 + 10 * 4 = 48. In the six-face case it has a visible
        // landmark and must still stay grey.
        EXPECT_EQ(chroma(8 + 10 * 4, 10), std::make_pair(128, 128));  // the fifth face
        EXPECT_EQ(chroma(40, 30), std::make_pair(128, 128));          // a hidden landmark
    }
    // A status the library reports is only logged.
    root->writeControl(kLib, R"({"status": {"RedeyeReduce_process": 5}})");
    LogCapture log;
    // The last case's request is reused and is still registered; status 5 from the library does
    // not change the run's return of 0.
    EXPECT_EQ(android::redeyeProcess(request.get()), 0);
    root->removeControl(kLib);
    EXPECT_EQ(linesAt(log.take(), "INFO", "RedeyeReduceProcess end, 5"), 1u);
}

TEST_F(RedeyeTest, MissingFaceBlockOrEngineRunsNothing) {
    image(DIZ_FMT_NV21);
    ASSERT_EQ(android::redeyeRegister(request.get()), 0);
    standin_journal_clear(kLib);
    LogCapture log;
    // faces() has not been called, so the face pointer is null, and the run must stop before the
    // library is initialised.
    EXPECT_EQ(android::redeyeProcess(request.get()), -1);
    EXPECT_TRUE(logged(log, "redeyeProcess face info null"));
    EXPECT_FALSE(has(journal(), "RedeyeReduce_init"));
    // With a face block present the same request gets as far as init, which the control file makes
    // fail.
    faces(1);
    root->writeControl(kLib, R"({"fail_init": -3})");
    EXPECT_EQ(android::redeyeProcess(request.get()), -1);
    EXPECT_TRUE(logged(log, "RedeyeReduceInit failed!"));
    EXPECT_FALSE(has(journal(), "painted"));
    // The buffer was unlocked on the way out: a new lock and unlock balance.
    DizBufferPlanes v;
    EXPECT_EQ(camDizBufferLockPlanes(request->dizInputBuff[0].imageBuffer, v, 51, -1), 0);
    EXPECT_EQ(camDizBufferUnlock(request->dizInputBuff[0].imageBuffer, 0), 0);
}

// A 40 x 26 P010 image in padded rows (128-byte rows, 32 rows), its NV12 copy 64 x 32: the copy
// holds the image's values / 4 with its chroma, the samples the run changed (pupils at (8, 10)
// and at the last row and column) come back into the P010 and nothing else there moves.
TEST_F(RedeyeTest, TenBitCorrectionReachesTheP010AndTheCopyIsReleased) {
    // The default layout is process-wide, so it is kept for the restore at the end of the test.
    const DizHostLayoutConfig layout = DizHostBuffers::defaultLayout();
    // Pads the image: a P010 row of 40 samples is 80 bytes and becomes 128, and 26 rows become 32.
    DizHostBuffers::setDefaultLayout({64, 16, 0});
    image(DIZ_FMT_P010, 40, 26, 400, 600, 300);
    faces(1);
    FaceLandmarks& corner = request->pSnapFaceInfo->snapFaceFFdData.landmarks[0];
    // A third landmark on the last pixel, (39, 25), shows that the copy back reaches the final row
    // and column.
    corner.x[2] = 39;
    corner.y[2] = 25;
    corner.flag[2] = 1;
    const auto pupil = [](size_t x, size_t y) { return (x == 8 && y == 10) || (x == 39 && y == 25); };
    // The same pupils in chroma terms: (39, 25) falls in row 12, in the pair that starts at 38.
    const auto pupilPair = [](size_t x, size_t y) { return (x == 8 && y == 5) || (x == 38 && y == 12); };
    // The P010 samples that differ from the image with its pupils (U first, as P010 stores it).
    const auto moved = [&] {
        DizBufferPlanes v;
        EXPECT_EQ(camDizBufferLockPlanes(request->dizInputBuff[0].imageBuffer, v, 51, -1), 0);
        size_t n = 0;
        for (uint32_t y = 0; y < 26; ++y) {
            const auto* l = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(v.planes[0].data) + y * v.planes[0].rowStride);
            // Ten-bit values are the 8-bit ones times 4, so a painted pupil reads 16 << 2 = 64
            // against 400 elsewhere. Only the 40 x 26 picture is compared, not the padding.
            for (uint32_t x = 0; x < 40; ++x) n += l[x] != (pupil(x, y) ? 16 << 2 : 400);
        }
        for (uint32_t y = 0; y < 13; ++y) {
            const auto* c = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(v.planes[1].data) + y * v.planes[1].rowStride);
            for (uint32_t x = 0; x < 40; x += 2)
                n += c[x] != (pupilPair(x, y) ? 0x20 << 2 : 600) || c[x + 1] != (pupilPair(x, y) ? 0xE0 << 2 : 300);
        }
        camDizBufferUnlock(request->dizInputBuff[0].imageBuffer, 0);
        return n;
    };
    root->writeControl(kLib, R"({"pupil_luma": 16})");
    const std::string folder = dizfs::devicePath(android::DIZDump::getDumpPath() + "/rededeyedump");
    // Emptied first, so the two files counted later can only be this run's.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    g_PropEnableFlag = true;
    property_set("vendor.diz.algo.redeyedump", "1");
    EXPECT_EQ(android::redeyeRegister(request.get()), 0);
    LogMasksOn masks;  // the copy's line is under the interface tag
    LogCapture log;
    EXPECT_EQ(android::redeyeProcess(request.get()), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "nv12 stride 64, scanline 32"), 1u);
    const std::vector<std::string> lines = journal();
    // The library is given the copy's padded size, 64 x 32, and not the 40 x 26 of the picture.
    EXPECT_TRUE(has(lines, "RedeyeReduce_init(64, 32)")) << testing::PrintToString(lines);
    EXPECT_TRUE(has(lines, "painted 2 points of 1 faces"));
    EXPECT_EQ(moved(), 0u);

    // The copy before and after the run, named by its stride and scanline.
    const auto bytesOf = [](const std::filesystem::path& path) {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    std::string input, output;
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        ++files;
        const auto ends = [&](const std::string& tail) {
            // The name must be longer than the tail, because a time stamp stands in front of it.
            return name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
        };
        if (ends("-64x32_redeye_input.yuv")) input = bytesOf(e.path());
        if (ends("-64x32_REDEYE_output.yuv")) output = bytesOf(e.path());
    }
    std::filesystem::remove_all(folder);
    property_set("vendor.diz.algo.redeyedump", "");
    g_PropEnableFlag = false;
    EXPECT_EQ(files, 2u);
    EXPECT_EQ(input.size(), 64u * 32 * 3 / 2);
    EXPECT_EQ(output.size(), input.size());
    // Brings both strings to the full 3072 bytes so the loops below stay in range if a dump was
    // missing or short; the added zero bytes then count as wrong.
    input.resize(64 * 32 * 3 / 2);
    output.resize(input.size());
    size_t wrong = 0;
    for (size_t y = 0; y < 26; ++y)
        for (size_t x = 0; x < 40; ++x) {
            // 400 / 4 = 100 in luma; in chroma 600 / 4 = 150 and 300 / 4 = 75.
            wrong += uint8_t(input[y * 64 + x]) != 100;
            wrong += uint8_t(output[y * 64 + x]) != (pupil(x, y) ? 16 : 100);
        }
    for (size_t y = 0; y < 13; ++y)
        for (size_t x = 0; x < 40; x += 2) {
            // Chroma starts after 64 * 32 = 2048 luma bytes, so the corner pair at x = 38, row 12
            // lies at 2048 + 768 + 38 = 2854.
            const size_t at = 64 * 32 + y * 64 + x;
            wrong += uint8_t(input[at]) != 150 || uint8_t(input[at + 1]) != 75;
            wrong += uint8_t(output[at]) != (pupilPair(x, y) ? 0x20 : 150) ||
                     uint8_t(output[at + 1]) != (pupilPair(x, y) ? 0xE0 : 75);
        }
    EXPECT_EQ(wrong, 0u);

    // No engine: -1, the image as it was and unlocked, the copy released (checked at tear-down).
    root->writeControl(kLib, R"({"fail_init": -3})");
    // Taken after the good run and includes the image itself, so an equal count after the failed
    // run means its copy was not kept.
    const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    EXPECT_EQ(android::redeyeProcess(request.get()), -1);
    EXPECT_TRUE(logged(log, "RedeyeReduceInit failed!"));
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, buffers);
    EXPECT_EQ(DizHostBuffers::lockCount(request->dizInputBuff[0].imageBuffer), 0);
    // The first run's pupils are still in the image, so 0 means the failed run changed nothing.
    EXPECT_EQ(moved(), 0u);
    root->removeControl(kLib);
    DizHostBuffers::setDefaultLayout(layout);
}

TEST_F(RedeyeTest, LandmarkBlock) {
    auto* face = new SnapFaceInfo();
    std::memset(face, 0, sizeof(*face));
    // Seven faces are announced but the fill returns four. Index 3 is therefore the last face
    // taken, and the flag set on index 4 lies beyond it.
    face->snapFaceFFdData.faceNum = 7;
    face->snapFaceFFdData.landmarks[3].x[295] = 1000;
    face->snapFaceFFdData.landmarks[3].y[295] = -5;
    face->snapFaceFFdData.landmarks[3].flag[295] = 1;
    face->snapFaceFFdData.landmarks[3].flag[294] = 0;
    face->snapFaceFFdData.landmarks[4].flag[0] = 1;
    auto block = std::make_unique<android::redeye::Landmarks>();
    EXPECT_EQ(android::redeye::fillLandmarks(*face, *block), 4);
    // Coordinates go over as floats without clamping: 1000 and -5 arrive unchanged, followed by
    // the flag as the third value.
    EXPECT_EQ(block->v[3][295][0], 1000.0f);
    EXPECT_EQ(block->v[3][295][1], -5.0f);
    EXPECT_EQ(block->v[3][295][2], 1.0f);
    EXPECT_EQ(block->v[3][294][2], 0.0f);
    face->snapFaceFFdData.faceNum = -1;
    // A negative count gives no faces, and the flag read next must be 0 again, so a fill also
    // clears what an earlier one left in the block.
    EXPECT_EQ(android::redeye::fillLandmarks(*face, *block), 0);
    EXPECT_EQ(block->v[3][295][2], 0.0f);
    delete face;
}

// The measured run time is (seconds difference) x 1,000,000 + end ns / 1000 - start ns / 1000,
// each nanosecond field truncated on its own; the output dumps carry it in their names, and the
// scheduler's estimate moves towards it.
TEST_F(RedeyeTest, MeasuredRunTimeNamesTheOutputDumpsAndFeedsTheEstimate) {
    struct Row {
        timespec start, end;
        uint64_t micros;
        int32_t estimate;  // from 500
    };
    // First row: 2 * 1,000,000 + 250000 - 999999 = 1250001. Second row: 100002 - 100000 = 2,
    // although only 1001 ns passed, because each field is truncated before the subtraction.
    const Row rows[] = {
        {{5, 999999000}, {7, 250000500}, 1250001, 875},
        {{3, 100000999}, {3, 100002000}, 2, 250},
    };
    const DizHostLayoutConfig layout = DizHostBuffers::defaultLayout();
    DizHostBuffers::setDefaultLayout({64, 16, 0});  // 40 x 26 in 64-byte rows, 32 luma rows
    image(DIZ_FMT_NV21, 40, 26);
    // The padding is needed only while image() allocates, so the default is back before the run.
    DizHostBuffers::setDefaultLayout(layout);
    faces(1);
    ASSERT_EQ(android::redeyeRegister(request.get()), 0);
    const std::string folder = dizfs::devicePath(android::DIZDump::getDumpPath() + "redeyedump");
    g_PropEnableFlag = true;
    // Set after registration, and the dumps are still expected, so the setting has to be seen by
    // the run itself.
    property_set("vendor.diz.algo.redeyedump", "1");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.micros);
        // Emptied for each row, so the three files expected below belong to a single run.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The run takes its start and end from these two readings; an empty list afterwards shows
        // that both were used.
        scriptedclock::readings() = {r.start, r.end};
        EXPECT_EQ(android::redeyeProcess(request.get()), 0);
        EXPECT_TRUE(scriptedclock::readings().empty());
        scriptedclock::readings().clear();
        EXPECT_EQ(android::redeye::lastRunMicros(), r.micros);
        // Names: a 14-digit local time stamp, then the plane-0 stride and scanline count.
        std::vector<std::pair<std::string, uintmax_t>> files;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            files.emplace_back(e.path().filename().string(), e.file_size());
        // Sorted without the stamp, so the order rests on the tail: capitals come before small
        // letters, which puts REDEYE_output ahead of redeye_input. A name under 14 characters
        // would make substr throw.
        std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first.substr(14) < b.first.substr(14); });
        const std::string us = std::to_string(r.micros);
        const std::vector<std::pair<std::string, uintmax_t>> want = {
            {"-64x32_REDEYE_output_" + us + "us.txt", 0},
            {"-64x32_REDEYE_output_" + us + "us.yuv", 64 * 32 * 3 / 2},
            {"-64x32_redeye_input.yuv", 64 * 32 * 3 / 2},
        };
        // An ASSERT, because the loop indexes files by the length of want.
        ASSERT_EQ(files.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(files[i].first.substr(14), want[i].first);
            // The files of one run must share one stamp, even if the clock ticks between two
            // writes.
            EXPECT_EQ(files[i].first.substr(0, 14), files[0].first.substr(0, 14));
            EXPECT_EQ(files[i].first.find_first_not_of("0123456789"), 14u) << files[i].first;
            EXPECT_EQ(files[i].second, want[i].second) << files[i].first;
        }
        // Reset for each row so both start from 500. The run counts in whole milliseconds: (500 +
        // 1250) / 2 = 875, and 2 microseconds count as 0, giving 250.
        android::redeye::timeEstimate() = 500;
        android::AlgoInfoData info;
        EXPECT_EQ(android::redeyeGetInfoFunc(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, r.estimate);
    }
    property_set("vendor.diz.algo.redeyedump", "");
    g_PropEnableFlag = false;
    std::filesystem::remove_all(folder);
    // Both figures outlive the test, so they are set back to 500 for whichever test runs next.
    android::redeye::timeEstimate() = 500;
    android::redeye::lastRunMicros() = 500;
}

TEST_F(RedeyeTest, GetInfoAveragesTheLastRunAndSizesTheMemory) {
    android::redeye::timeEstimate() = 500;
    android::redeye::lastRunMicros() = 30000;
    android::AlgoInfoData info;
    info.width = 4000;
    info.height = 3000;
    EXPECT_EQ(android::redeyeGetInfoFunc(&info), 0);
    // 30000 microseconds are 30 ms, and (500 + 30) / 2 = 265.
    EXPECT_EQ(info.processTimeEstimate, 265);
    EXPECT_EQ(info.runTimeMemSize, 188);
    info.width = 5000;
    info.height = 4000;
    // A marker value: 5000 x 4000 = 20,000,000 pixels is too large to be sized, so the field must
    // come back as 9.
    info.runTimeMemSize = 9;
    EXPECT_EQ(android::redeyeGetInfoFunc(&info), 0);
    // The estimate carries on from the last call: (265 + 30) / 2 = 147.5, cut to 147.
    EXPECT_EQ(info.processTimeEstimate, 147);
    EXPECT_EQ(info.runTimeMemSize, 9);
    info.width = 4095;  // 4095 x 4097 = 0xFFFFFF pixels: still sized
    info.height = 4097;
    EXPECT_EQ(android::redeyeGetInfoFunc(&info), 0);
    EXPECT_EQ(info.runTimeMemSize, 247);
    // A null block is accepted and still answers 0.
    EXPECT_EQ(android::redeyeGetInfoFunc(nullptr), 0);
    android::redeye::timeEstimate() = 500;
    android::redeye::lastRunMicros() = 500;
}

}  // namespace
