// Face base retouch's debugging aids: the command file, replay names, the outline drawing and the
// replay of a stored frame in place of slot 0.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ArcImageTest.h"
#include "HostFaultCheck.h"
#include "LogMasks.h"
#include "StandinJournal.h"
#include "facebaseretouch/VimoFaceBaseRetouch.h"
#include "facebaseretouch/utils/FaceBaseCommon.h"

namespace {

using namespace facebase;

// Builds a command file: one line ahead of the FbParams: header, then a label line and a value
// line per entry. Entry i holds 100 + i, except entry 1, which holds mode, so a value read back
// also tells which pair it came from.
std::string commandText(uint32_t mode) {
    std::string text = "comment\nFbParams:\n";
    for (int i = 0; i < kFbParamEntries; ++i)
        text += "label" + std::to_string(i) + "\n" + std::to_string(i == 1 ? mode : 100 + i) + "\n";
    return text;
}

TEST(FaceBaseCommandTest, ParamsAndReplayNames) {
    uint32_t values[kFbParamEntries];
    const std::string text = commandText(3);
    ASSERT_TRUE(parseFbParams(text.data(), text.size(), values));
    EXPECT_EQ(values[0], 100u);
    EXPECT_EQ(values[1], 3u);
    EXPECT_EQ(values[44], 144u);
    const std::string cut = text.substr(0, text.find("label40"));
    // values still holds the full parse's results, 140 at entry 40 among them, so the zero checked
    // below shows that the parser clears the array and doesn't just leave the missing entries
    // alone.
    ASSERT_TRUE(parseFbParams(cut.data(), cut.size(), values));
    EXPECT_EQ(values[39], 139u);
    EXPECT_EQ(values[40], 0u) << "pairs cut short stay 0";
    // A line of 300 characters with its line break is one read; a label one character longer takes
    // two, and every pair after it is out of step (nothing read).
    for (const size_t label : {299u, 300u}) {
        SCOPED_TRACE(label);
        const std::string text = "FbParams:\n" + std::string(label, 'a') + "\n100\nlabel1\n3\n";
        ASSERT_TRUE(parseFbParams(text.data(), text.size(), values));
        // With 300 characters the first read takes the letters and the second the bare line break,
        // which becomes the first value and reads as 0; then 100 serves as a label and label1 as
        // its value, again 0.
        EXPECT_EQ(values[0], label == 299 ? 100u : 0u);
        EXPECT_EQ(values[1], label == 299 ? 3u : 0u);
    }
    const std::string none = "no header\n1\n3\n";
    EXPECT_FALSE(parseFbParams(none.data(), none.size(), values));
    EXPECT_EQ(values[1], 0u);

    FbCommand command = {};
    // Five pieces between underscores, as here, are accepted; the six and two pieces further down
    // are refused and must not touch the command.
    ASSERT_TRUE(parseReplayName("IMG1_4000x3000_4032x3008_facebaseretouch_in.yuv", &command));
    EXPECT_STREQ(command.name, "IMG1");
    EXPECT_EQ((std::vector<uint32_t>{command.width, command.height, command.stride, command.scanline}),
              (std::vector<uint32_t>{4000, 3000, 4032, 3008}));
    EXPECT_FALSE(parseReplayName("A_4000x3000_4032x3008_a_b_c.yuv", &command));
    EXPECT_FALSE(parseReplayName("A_0016x0008.yuv", &command));
    EXPECT_STREQ(command.name, "IMG1") << "other counts leave the command";

    // In replay mode 3 an empty, missing or over-long fourth piece is reported, whatever the count.
    struct Case {
        const char* name;
        uint32_t mode;
        bool reported;
    };
    LogMasksOn masks;
    const std::string longPiece(30, 'o');
    const std::string fiveLong = "A_0016x0008_0016x0008_" + longPiece + "_in.yuv";
    const std::string fiveFit = "A_0016x0008_0016x0008_" + longPiece.substr(1) + "_in.yuv";
    for (const Case c : {Case{fiveLong.c_str(), 3, true}, Case{fiveFit.c_str(), 3, false}, Case{"A_0016x0008.yuv", 3, true},
                         Case{"A_0016x0008_0016x0008_90_b_c.yuv", 3, false}, Case{fiveLong.c_str(), 2, false},
                         Case{"A_0016x0008.yuv", 2, false}}) {
        SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(c.mode));
        FbCommand replay = {};
        // The mode has to be in the command before the parse, because it decides whether a bad
        // fourth piece is reported: the 30-character one is quiet in mode 2.
        replay.fbdump = c.mode;
        standintest::KeptLog log;
        parseReplayName(c.name, &replay);
        EXPECT_EQ(log.has("simulation: deviceOrientation parsing error!"), c.reported);
    }
}

TEST(FaceBaseDrawTest, OutlineAndLimits) {
    constexpr int kS = 64, kL = 32;
    // Both planes start at 1, a value that neither colour writes (255, 136 and 0 are drawn), so a
    // sample still at 1 was left alone. The image holds pointers into these vectors, so they must
    // outlive its use.
    std::vector<uint8_t> y(kS * kL, 1), uv(kS * kL / 2, 1);
    Image image;
    image.planes[0].stride = kS, image.planes[0].scanline = kL, image.planes[0].data = y.data();
    image.planes[1].data = uv.data();
    struct Case {
        Rect rect;
        int colour;
        bool drawn;
        // What the samples hold afterwards: luma and the first chroma byte take the colour's low
        // byte, 0xffff giving 255 and 0x8888 giving 136, and the second chroma byte becomes 0. In
        // a refused case all three stay 1.
        uint8_t luma, c0, c1;
    };
    const Case cases[] = {
        {{0, 0, 64, 32}, 0xffff, true, 255, 255, 0},   // right edge = stride: drawn
        {{0, 0, 65, 32}, 0xffff, false, 1, 1, 1},      // one past: refused
        {{0, 0, 64, 33}, 0x8888, false, 1, 1, 1},
        {{0, 0, 64, 32}, 0x8888, true, 136, 136, 0},
    };
    LogMasksOn masks;
    for (const Case& c : cases) {
        std::fill(y.begin(), y.end(), 1);
        std::fill(uv.begin(), uv.end(), 1);
        Rect r = c.rect;
        standintest::KeptLog log;
        drawRect(image, r, 8, c.colour);
        // A refused rectangle is named with the plane's sizes, and the drawing ends there.
        EXPECT_EQ(log.at("INFO", "E"), 1u);
        EXPECT_EQ(log.at("INFO", "X"), c.drawn ? 1u : 0u);
        EXPECT_EQ(log.at("ERROR", "rect out of image!"), c.drawn ? 0u : 1u);
        EXPECT_EQ(log.at("ERROR", "rect.top = 0, rect.bottom = " + std::to_string(c.rect.bottom) +
                                      ", rect.left = 0, rect.right = " + std::to_string(c.rect.right) +
                                      ", stride = 64, scanline = 32"),
                  c.drawn ? 0u : 1u);
        // Column 2, row 2 lies in the 8-deep top and left bands. Its chroma pair is in row 1 of
        // the half-height plane, at bytes 2 and 3.
        EXPECT_EQ(y[2 * kS + 2], c.luma);
        EXPECT_EQ(uv[1 * kS + 2], c.c0);
        EXPECT_EQ(uv[1 * kS + 3], c.c1);
        EXPECT_EQ(y[16 * kS + 32], 1) << "the inside stays";
    }
    // Thickness 8 on a 100-wide rectangle at 2: columns 0..7 and 93..99 after clearing to 0 and 100,
    // rows 0..7 and 25..31.
    std::vector<uint8_t> wy(128 * 32, 1), wuv(128 * 16, 1);
    Image wide;
    wide.planes[0].stride = 128, wide.planes[0].scanline = 32, wide.planes[0].data = wy.data();
    wide.planes[1].data = wuv.data();
    Rect r{2, 0, 102, 32};
    drawRect(wide, r, 8, 0xff);
    const auto at = [&](int x, int row) { return int(wy[row * 128 + x]); };
    // Samples on both sides of each side band's edge: 6 and 94 are in the bands, 8 and 92 just
    // inside the outline, where the fill value 1 must remain.
    EXPECT_EQ(at(6, 16), 255);
    EXPECT_EQ(at(8, 16), 1);
    EXPECT_EQ(at(92, 16), 1);
    EXPECT_EQ(at(94, 16), 255);
    EXPECT_EQ(at(50, 6), 255);
    EXPECT_EQ(at(50, 8), 1);
    EXPECT_EQ(at(50, 24), 1);  // the bottom band: rows above 32 - 8
    EXPECT_EQ(at(50, 26), 255);
}

// The command and the time figures are globals that outlive a test: one test here leaves the
// replay mode at 2, which the next would start with. unregisterAll puts them back after the
// library is unregistered.
class FaceBaseReplayTest : public arcimagetest::StepTest {
protected:
    FaceBaseReplayTest() : StepTest("libTZAlgoCamAiUnifySkin") {}
    void unregisterAll() override {
        android::faceBaseRetouchUnregister(nullptr);
        fbCommand() = FbCommand{};
        timeEstimate() = 50;
        storeProcessTime(50);
    }
    // path is absolute on the device and is appended to the test's root, with its directories made
    // first. The temporary stream closes at the end of its statement, so the bytes are in the file
    // before the library looks.
    void write(const std::string& path, const std::string& bytes) {
        const std::string full = root->root() + path;
        StandinRoot::mkdirs(full.substr(0, full.rfind('/')));
        std::ofstream(full, std::ios::binary) << bytes;
    }
};

// The command file's second entry is the replay mode; without the file the mode stays.
TEST_F(FaceBaseReplayTest, CommandFileSetsTheReplayMode) {
    LogMasksOn masks;
    standintest::KeptLog log;
    // Neither 0 nor the 2 written later, so the check after the failed call can tell an untouched
    // mode from a cleared one.
    fbCommand().fbdump = 5;
    EXPECT_EQ(android::faceBaseRetouchDebug(), -13);
    EXPECT_EQ(log.at("DEBUG", "fb simulation file is not exited, not do simulation!!!"), 1u);
    EXPECT_EQ(fbCommand().fbdump, 5u);
    write("/odm/etc/camera/config/fbparam.txt", commandText(2));
    EXPECT_EQ(android::faceBaseRetouchDebug(), 0);
    EXPECT_EQ(fbCommand().fbdump, 2u);
}

// Mode 3 fills a new buffer through one write lock, unlocked with no fence; any other mode clears the
// command's buffer.
TEST_F(FaceBaseReplayTest, ReplayFillsItsBufferThroughAWriteLock) {
    write("/data/fbdump/IMG2_0016x0008_0016x0008_0_in.yuv", std::string(192, char(21)));
    FbCommand command = {};
    command.fbdump = 3;
    replaceOfflineDataV1(&command);
    ASSERT_NE(command.buffer, nullptr);
    EXPECT_EQ(DizHostBuffers::totalLocks(command.buffer), 1);
    EXPECT_EQ(DizHostBuffers::lockCount(command.buffer), 0);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(command.buffer), 48u);
    EXPECT_EQ(DizHostBuffers::lastLockFence(command.buffer), -1);
    EXPECT_EQ(DizHostBuffers::lastUnlockFence(command.buffer), 0) << "unlocked with no fence";
    EXPECT_EQ(DizHostBuffers::lastUnlockAttributes(command.buffer), 1);
    EXPECT_EQ(arcimagetest::luma(command.buffer, 5, 2), 21);
    // Released before the second call, which leaves the pointer null: after that the test would
    // have no handle to this buffer.
    DIZMemTrace::HardwareBuff::release(command.buffer, __FILE__, __LINE__);
    command.fbdump = 2;
    replaceOfflineDataV1(&command);
    EXPECT_EQ(command.buffer, nullptr);
    EXPECT_STREQ(command.name, "IMG2");
}

TEST_F(FaceBaseReplayTest, StoredFrameReplacesSlotZero) {
    request->dizInputBuff[0].imageBuffer =
        arcimagetest::frame(DIZ_FMT_NV21, 16, 8, [](uint32_t, uint32_t) { return uint8_t(10); });
    request->frameNum = 1;
    write("/odm/etc/camera/config/fbparam.txt", commandText(3));
    // This name has five pieces and sizes that parse, so its leading dot is what has to keep it
    // out; the luma of 77 expected below shows that IMG7 was taken instead of these 1s.
    write("/data/fbdump/.hidden_0016x0008_0016x0008_a_b.yuv", std::string(192, char(1)));
    write("/data/fbdump/IMG7_0016x0008_0016x0008_0_in.yuv", std::string(16 * 8, char(77)) + std::string(64, char(5)));
    ASSERT_EQ(android::faceBaseRetouchRegister(request.get()), 0);
    EXPECT_EQ(fbCommand().fbdump, 3u);
    void* before = slot0();
    LogMasksOn masks;
    standintest::KeptLog kept;
    {
        // The replay unlocks slot 0's buffer before giving it back, a lock this request never took.
        quorvel_test::ExpectHostFaults unlockOfTheHostsFrame({.buffer = 1});
        EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), 0);
    }
    EXPECT_NE(slot0(), before);
    DizHostBufferLayout made;
    ASSERT_TRUE(DizHostBuffers::layout(slot0(), &made));
    EXPECT_EQ((std::vector<uint64_t>{made.width, made.height, made.format, made.usage}),
              (std::vector<uint64_t>{16, 8, 17, 0x20003}));
    EXPECT_STREQ(fbCommand().name, "IMG7");
    EXPECT_EQ(arcimagetest::luma(slot0(), 3, 3), 77);
    EXPECT_EQ(arcimagetest::chroma(slot0(), 0, 0), 5);
    EXPECT_EQ(kept.at("INFO", "d_name:IMG7_0016x0008_0016x0008_0_in.yuv"), 1u);
    EXPECT_EQ(kept.at("INFO", "read dump:/data/fbdump/IMG7_0016x0008_0016x0008_0_in.yuv, lengthyuv:192"), 1u);

    // A stored frame of no size: no replay, slot 0 stays.
    ::remove((root->root() + "/data/fbdump/IMG7_0016x0008_0016x0008_0_in.yuv").c_str());
    // The scanline of 0 makes the frame 16 x 0 x 3 / 2 = 0 bytes long, whatever the file holds.
    // The process call still returns 0, as it does for the failing replays after it.
    write("/data/fbdump/IMG4_0016x0008_0016x0000_0_in.yuv", std::string(192, char(9)));
    before = slot0();
    kept.clear();
    EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), 0);
    EXPECT_EQ(slot0(), before);
    EXPECT_EQ(kept.at("ERROR", "*simualtionY is null! DIZ_MEM_MALLOC failed!"), 1u);
    ::remove((root->root() + "/data/fbdump/IMG4_0016x0008_0016x0000_0_in.yuv").c_str());

    // A stored frame larger than the buffer the replay makes: no replay, slot 0 stays.
    write("/data/fbdump/IMG8_0016x0008_0064x0064_0_in.yuv", std::string(64 * 96, char(9)));
    // The name gives a 16 x 8 picture but a stride and scanline of 64, so the file has 64 x 96 =
    // 6144 bytes, while the buffer is made for 16 x 8.
    before = slot0();
    EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), 0);
    EXPECT_EQ(slot0(), before);
    EXPECT_TRUE(kept.has("larger than the buffer, no replay"));
    EXPECT_EQ(arcimagetest::luma(slot0(), 3, 3), 77);

    // A stored frame without a buffer to replay it into: slot 0 stays.
    ::remove((root->root() + "/data/fbdump/IMG8_0016x0008_0064x0064_0_in.yuv").c_str());
    write("/data/fbdump/IMG9_0016x0008_0016x0008_0_in.yuv", std::string(16 * 8, char(33)) + std::string(64, char(5)));
    // The fault hits the hardware-buffer kind alone, and the replay's buffer is the first of that
    // kind in this run. It is cleared straight after, so the later steps allocate as usual.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
    EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), 0);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(slot0(), before);
    EXPECT_EQ(kept.at("ERROR", "simulation: facebeauty pBuffer is NULL, DIZ_MEM_HARDWARE_ALLOCATE failed!!"), 1u);

    // An entry that cannot be opened (a link to nothing): no replay.
    ::remove((root->root() + "/data/fbdump/IMG9_0016x0008_0016x0008_0_in.yuv").c_str());
    // The directory still lists the link under a name that parses, so the replay gets as far as
    // opening it, and it is the open that fails.
    ASSERT_EQ(::symlink((root->root() + "/nowhere").c_str(),
                        (root->root() + "/data/fbdump/IMG5_0016x0008_0016x0008_0_in.yuv").c_str()),
              0);
    kept.clear();
    EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), 0);
    EXPECT_EQ(slot0(), before);
    EXPECT_EQ(kept.at("ERROR", "file_fd open fail"), 1u);

    // Mode 2 takes the name and sizes only.
    android::faceBaseRetouchUnregister(nullptr);
    ::remove((root->root() + "/data/fbdump/IMG5_0016x0008_0016x0008_0_in.yuv").c_str());
    write("/data/fbdump/IMG6_0016x0008_0016x0008_0_in.yuv", std::string(192, char(44)));
    write("/odm/etc/camera/config/fbparam.txt", commandText(2));
    // Registering reads the command file, so the rewrite to mode 2 has to come before this call;
    // the process call below then runs with it.
    ASSERT_EQ(android::faceBaseRetouchRegister(request.get()), 0);
    kept.clear();
    EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), 0);
    EXPECT_EQ(slot0(), before);
    EXPECT_STREQ(fbCommand().name, "IMG6");
    EXPECT_EQ(kept.at("DEBUG", "fbCommand->fbdump != 3, 10bit simulation!"), 1u);
}

}  // namespace
