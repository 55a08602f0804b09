// The face debug helpers: drawing, text, frame files, logger and country region.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "face_fixture.h"
#include "faceinfo/FaceShared.h"
#include "faceinfo/v0/ffd/TzFaceInfo.h"
#include "faceinfo/v1/ffd/TzFaceInfoV1.h"
#include "faceinfo/v1/ffd/FaceDebugV1.h"
#include "faceinfo/v0/utils/CountryRegion.h"
#include "faceinfo/v0/utils/FaceDebugDraw.h"
#include "faceinfo/v0/utils/FaceDebugDump.h"
#include "faceinfo/v0/utils/FaceDebugLog.h"
#include "faceinfo/v0/utils/FaceFont.h"

using namespace facetest;

namespace {

// The descriptor borrows the frame's planes, so f must outlive it, and whatever a drawer writes
// through it can be read back from f directly.
fd_image_t target(Frame& f) {
    fd_image_t img{};
    img.stride = f.stride;
    img.scanline = f.scanline;
    img.luma = f.luma();
    img.chroma = f.chroma();
    return img;
}

// Scans stride x scanline rather than width x height, so paint that lands in the padding is
// counted too.
int painted(Frame& f, uint8_t colour) {
    int n = 0;
    for (int i = 0; i < f.stride * f.scanline; ++i) n += f.luma()[i] == colour ? 1 : 0;
    return n;
}

TEST(FaceHelpers, RectanglesAndPointsInBlocks) {
    Frame f(32, 24);
    fd_image_t img = target(f);
    // (3, 3)-(9, 9) is drawn over the aligned (0, 0)-(8, 8); width 8 paints every block.
    drawRect_FD(&img, {3, 3, 9, 9}, 8, 255, 10, 20);
    // The aligned square is 8 x 8 = 64 luma bytes. The right and bottom ends are exclusive: (7, 7)
    // is painted and (8, 8) keeps the background.
    EXPECT_EQ(painted(f, 255), 64);
    EXPECT_EQ(f.luma()[7 * f.stride + 7], 255);
    EXPECT_EQ(f.luma()[8 * f.stride + 8], kBackground);
    // Chroma is interleaved in pairs, so the last two colour arguments land on even and odd bytes
    // in that order.
    EXPECT_EQ(f.chroma()[0], 10);
    EXPECT_EQ(f.chroma()[1], 20);
    EXPECT_EQ(f.chroma()[3 * f.stride + 6], 10);  // chroma row 3 (luma rows 6, 7), rows addressed by the stride
    // Chroma row 4 belongs to luma rows 8 and 9, the first ones below the square, so it keeps its
    // initial 128.
    EXPECT_EQ(f.chroma()[4 * f.stride], 128);
    // The rows' padded ends and rows are inside; one more column is refused whole.
    Frame g(32, 24);
    fd_image_t img2 = target(g);
    LogCapture log;
    drawRect_FD(&img2, {0, 0, g.stride + 1, 24}, 2, 255, 0, 0);
    EXPECT_EQ(painted(g, 255), 0);
    const auto lines = log.withTag("debug_info");
    ASSERT_FALSE(lines.empty());
    // The bracketed function name and number are part of the compared text, so changing either in
    // the log call fails here.
    EXPECT_EQ(lines[0].text, "[drawRect_FD][29]: rect out of image!");
    // Ends equal to stride and scanline are accepted, since they are exclusive.
    drawRect_FD(&img2, {0, 0, g.stride, g.scanline}, 2, 255, 0, 0);
    EXPECT_GT(painted(g, 255), 0);
    // One row too many is refused as well. The colour changes to 128 because the plane already
    // holds 255 from the accepted rectangle.
    drawRect_FD(&img2, {0, 0, g.stride, g.scanline + 1}, 2, 128, 0, 0);
    EXPECT_EQ(painted(g, 128), 0);
    // A point reaching left of the frame is refused; at (3, 3) size 6 blocks cover 0..7.
    Frame p(32, 24);
    fd_image_t img3 = target(p);
    // Half of size 6 is 3, so this square would begin at -3 in both directions.
    drawPoint_FD(&img3, {0, 0}, 6, 255, 0, 0);
    EXPECT_EQ(painted(p, 255), 0);
    // The square runs from 3 - 3 = 0 to 3 + 3 = 6. The blocks starting at 0, 2, 4 and 6 are
    // painted, which gives 8 x 8 = 64 bytes.
    drawPoint_FD(&img3, {3, 3}, 6, 255, 0, 0);
    EXPECT_EQ(painted(p, 255), 64);
    // A square at the last rows never writes past either plane.
    Frame q(16, 8, 16, 8);  // unpadded, so the square reaches the planes' ends
    fd_image_t img4 = target(q);
    // Half the size is 2, so the square ends at 14 + 2 = 16 and 6 + 2 = 8, exactly the stride and
    // the scanline.
    drawPoint_FD(&img4, {14, 6}, 4, 255, 1, 2);
    EXPECT_EQ(q.data.size(), 16u * 8 * 3 / 2);
    // Either plane missing: nothing is drawn into the other.
    for (bool noLuma : {true, false}) {
        SCOPED_TRACE(noLuma ? "no luma" : "no chroma");
        Frame r(32, 24);
        fd_image_t one = target(r);
        (noLuma ? one.luma : one.chroma) = nullptr;
        // The snapshot holds both planes, so a write into the plane that is still present would
        // show in the comparison.
        const std::vector<uint8_t> before = r.data;
        drawRect_FD(&one, {3, 3, 9, 9}, 8, 255, 10, 20);
        drawPoint_FD(&one, {11, 7}, 6, 255, 10, 20);
        EXPECT_EQ(r.data, before);
    }
}

TEST(FaceHelpers, RefusedPointLogsPositionAndPlanes) {
    Frame f(40, 24);
    fd_image_t img = target(f);
    LogCapture log;
    // With half size 3 the top edge is 2 - 3 = -1, while the left edge 5 - 3 = 2 is fine: one bad
    // side is enough to refuse the point.
    drawPoint_FD(&img, {5, 2}, 6, 255, 0, 0);  // y - 3 < 0
    EXPECT_EQ(painted(f, 255), 0);
    const auto lines = log.withTag("debug_info");
    // The refusal gives exactly two lines in a fixed order, first the message and then the values.
    // The size is asserted first because both entries are indexed below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "[drawPoint_FD][63]: point out of image!");
    EXPECT_EQ(lines[1].text, "[drawPoint_FD][64]: point.y = 2, point.x = 5, stride = " + std::to_string(f.stride) +
                                 ", scanline = " + std::to_string(f.scanline));
}

TEST(FaceHelpers, ViewPointIsDrawnIntoThePlanes) {
    Frame f(40, 24);
    // The view also borrows the frame's planes, so the results are read back from f.
    DebugImageView view{f.width, f.height, f.stride, f.scanline, {}, f.luma(), f.chroma()};
    // (11, 7) size 6: rows from 4 to 10 and columns from 8 to 14 in blocks of 2, so 8 x 8 luma bytes.
    drawPointFD(&view, {11, 7}, 6, {255, 10, 20});
    EXPECT_EQ(painted(f, 255), 64);
    EXPECT_EQ(f.luma()[4 * f.stride + 8], 255);
    // The last block starts at row 10, column 14 and is 2 x 2, so the painted area ends at row 11,
    // column 15.
    EXPECT_EQ(f.luma()[11 * f.stride + 15], 255);
    EXPECT_EQ(f.luma()[3 * f.stride + 8], kBackground);
    // Chroma row 2 covers luma rows 4 and 5. A chroma pair takes two bytes for two luma columns,
    // so the byte offset 8 is the same as in the luma row.
    EXPECT_EQ(f.chroma()[2 * f.stride + 8], 10);
    EXPECT_EQ(f.chroma()[2 * f.stride + 9], 20);
    drawPointFD(nullptr, {11, 7}, 6, {1, 1, 1});  // no view: nothing
}

TEST(FaceHelpers, TextIsClippedAndUnknownBytesAreBlank) {
    constexpr int w = 40, h = 20;
    // The 8 extra bytes after the plane are guards: a write running past the last row would
    // replace their 7.
    std::vector<uint8_t> plane(w * h + 8, 7);
    // Cut at the right edge, nothing written past the plane.
    printString_FD("HELLO", 1, 0, plane.data(), 24, 0, w, h);
    // The text starts at 24 in a plane 40 wide, which leaves 16 columns, the width of two glyph
    // boxes of 8.
    EXPECT_EQ(plane[w * h], 7);
    EXPECT_EQ(plane[3 * w + 39], 0);  // inside the third character's box
    // Beyond the width: nothing.
    std::vector<uint8_t> before = plane;
    // An x equal to the width is the first position outside, so the whole plane must stay as it
    // was.
    printString_FD("A", 1, 0, plane.data(), w, 0, w, h);
    EXPECT_EQ(plane, before);
    // Negative x: the columns left of 0 are not written (no wrap into the previous row).
    std::vector<uint8_t> neg(w * h, 7);
    printString_FD("AB", 1, 0, neg.data(), -4, 2, w, h);
    // Index 2 * 40 - 4 = 76 is row 1, column 36, where the box's first column would land if x = -4
    // were added to the row offset without a check.
    EXPECT_EQ(neg[2 * w - 4], 7);
    // Column 0 shows the fifth column of the 'A' box. The glyph's top row has no ink, so the
    // ground value 0 replaces the 7.
    EXPECT_EQ(neg[2 * w + 0], 0);
    // A byte without a glyph draws the blank box.
    std::vector<uint8_t> blank(w * h, 7);
    // Where char is signed this byte is negative (-56), so the glyph lookup has to treat it as an
    // unsigned value.
    const char high[] = {static_cast<char>(0xC8), 0};
    printString_FD(high, 1, 0, blank.data(), 0, 0, w, h);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 8; ++c) EXPECT_EQ(blank[r * w + c], 0);
    // Mirrored from x = 16: three characters at 16, 8 and 0, each the bit-reversed glyph.
    std::vector<uint8_t> mir(w * h, 7);
    // The mirrored text grows to the left in steps of 8. The fourth 'L' would start at -8 and
    // leaves no trace.
    printStringMirror_FD("LLLL", 1, 0, mir.data(), 16, 0, w, h);
    const uint8_t* glyph = faceinfo::fontGlyph('L');
    // In a normal glyph row bit c is column c, so the mirrored column c is read from bit 7 - c.
    for (int x0 : {16, 8, 0})
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 8; ++c) EXPECT_EQ(mir[r * w + x0 + c], ((glyph[r] >> (7 - c)) & 1) ? 1 : 0);
    // Column 24 lies just right of the first box and stays untouched, which confirms the direction
    // of growth.
    EXPECT_EQ(mir[24], 7);
    // One box from a given glyph at (36, 3), cut at the right edge; nothing from x = width on.
    std::vector<uint8_t> one(w * h, 7), box(w * h, 7);
    // The expected box is built with the same clipping: of the columns 36 to 43 only 36 to 39 are
    // written, and rows 3 to 18 all fit into 20. A clear bit writes 0 rather than leaving the 7.
    for (int r = 0; r < 16 && 3 + r < h; ++r)
        for (int c = 0; c < 8 && 36 + c < w; ++c) box[(3 + r) * w + 36 + c] = ((glyph[r] >> c) & 1) ? 1 : 0;
    show_char_FD(1, 0, one.data(), glyph, 36, 3, w, h);
    EXPECT_EQ(one, box);
    const std::vector<uint8_t> untouched = one;
    // A box starting at x = w or at y = h is entirely outside, so neither call may change a byte.
    show_char_FD(1, 0, one.data(), glyph, w, 3, w, h);
    show_char_FD(1, 0, one.data(), glyph, 0, h, w, h);
    EXPECT_EQ(one, untouched);
}

// Every glyph is a 3 x 5 design of 2 x 2 pixel blocks, rows 3..12 and columns 1..6 of its cell;
// only the blank is empty, and the mirrored copy is the bit reversal.
TEST(FaceHelpers, FontGlyphsAreBlocksOfTheDesign) {
    for (int c = faceinfo::kFontFirst; c <= faceinfo::kFontLast; ++c) {
        const uint8_t* g = faceinfo::fontGlyph(static_cast<unsigned char>(c));
        const uint8_t* m = faceinfo::mirroredFontGlyph(static_cast<unsigned char>(c));
        bool inked = false;
        for (int r = 0; r < faceinfo::kFontGlyphBytes; ++r) {
            const uint8_t b = g[r];
            // The design leaves three empty rows above and three below, which separate lines of
            // text.
            if (r < 3 || r > 12) EXPECT_EQ(b, 0) << char(c) << " row " << r;
            // Rows pair up as 3-4, 5-6, 7-8, 9-10 and 11-12, giving the five block rows of the
            // design.
            if (r >= 3 && r <= 12 && r % 2 == 1) EXPECT_EQ(b, g[r + 1]) << char(c) << " row " << r;
            // The mask 0x81 selects bits 0 and 7, the empty side columns that keep neighbouring
            // characters apart.
            EXPECT_EQ(b & 0x81, 0) << char(c) << " row " << r;
            // Bits pair up as 1-2, 3-4 and 5-6, the three block columns.
            for (int k = 1; k < 7; k += 2) EXPECT_EQ((b >> k) & 1, (b >> (k + 1)) & 1) << char(c) << " row " << r;
            uint8_t reversed = 0;
            // Bit k moves to bit 7 - k; for example 0x06 becomes 0x60.
            for (int k = 0; k < 8; ++k) reversed = static_cast<uint8_t>(reversed | (((b >> k) & 1) << (7 - k)));
            EXPECT_EQ(m[r], reversed) << char(c) << " row " << r;
            inked = inked || b != 0;
        }
        // Works both ways: a space with ink fails, and so does any other character in the range
        // whose glyph is empty.
        EXPECT_EQ(inked, c != ' ') << char(c);
    }
}

TEST(FaceHelpers, FrameFiles) {
    FaceRoot root;
    StandinRoot::mkdirs(root.root() + "/data/vendor/camera_dump");
    std::vector<uint8_t> data(64, 3);
    // The helper gets the plain device path, while the check looks for the file below the
    // fixture's root, so the folder has to be created there first.
    saveDumpData_FD(data.data(), "/data/vendor/camera_dump/five.yuv", 5, 3);
    struct stat st;
    ASSERT_EQ(stat((root.root() + "/data/vendor/camera_dump/five.yuv").c_str(), &st), 0);
    // A 5 x 3 frame holds 15 luma bytes, and 15 * 3 / 2 = 22 in integer arithmetic, so an odd size
    // rounds down.
    EXPECT_EQ(st.st_size, 22);

    Frame f(8, 4);
    int32_t orientation = 0;
    img_info info{};
    info.planes[0] = f.luma();
    info.planes[1] = f.chroma();
    info.width = info.stride = 8;
    info.height = info.scanline = 4;
    info.orientation = &orientation;
    FbCommand cmd{};
    cmd.mode = 1;
    cmd.dump_time = 77;
    // The first %llu takes dump_time (77) and the last one the third argument (5). The caller
    // supplies the pattern, so its conversions must match what the helper passes.
    fbdump_FD(&info, &cmd, 5, "/data/vendor/camera_dump/IMG%llu_%dx%d_%dx%d_%llu.yuv");
    ASSERT_EQ(stat((root.root() + "/data/vendor/camera_dump/IMG77_8x4_8x4_5.yuv").c_str(), &st), 0);
    // Luma and chroma together: 8 * 4 * 3 / 2 = 48 bytes.
    EXPECT_EQ(st.st_size, 48);
}

// The frame takes the offline size only together with planes on the offline buffer.
TEST(FaceHelpers, OfflineInputKeepsGeometryAndPlanesTogether) {
    struct Row {
        const char* name;
        bool folder;
        const char* file;  // null: none
        int32_t width, height;
        size_t callerBuffer;  // bytes of a buffer the caller already holds, 0: none
        // True when the call must switch both geometry and planes; false when info must come back
        // unchanged.
        bool replaced;
    };
    // A 16 x 8 frame needs 16 * 8 * 3 / 2 = 192 bytes, so the caller's 48 are too few. The 1 x 1
    // frame needs 1 * 3 / 2 = 1 byte.
    const Row rows[] = {
        {"no folder: nothing to open", false, nullptr, 16, 8, 0, false},
        {"no file: made empty", true, nullptr, 16, 8, 0, true},
        {"short file", true, "abc", 16, 8, 0, true},
        {"caller's buffer too small: replaced", true, "abc", 16, 8, 48, true},
        {"one-byte frame", true, "Z", 1, 1, 0, true},
        {"size 0", true, "abc", 0, 8, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new root for each row keeps a file made by one row from being found by the next.
        FaceRoot root;
        const std::string file = root.root() + "/data/fbdump/int.yuv";
        if (r.folder) StandinRoot::mkdirs(root.root() + "/data/fbdump");
        if (r.file != nullptr) root.write(file, r.file);
        // Width 6 and stride 8 differ on purpose: after a replacement both must equal the offline
        // width, so a stale stride would show.
        Frame f(6, 4, 8, 4);
        int32_t orientation = 0;
        img_info info{};
        info.planes[0] = f.luma();
        info.planes[1] = f.chroma();
        info.pitches[0] = info.pitches[1] = 8;
        info.width = 6;
        info.height = 4;
        info.stride = 8;
        info.scanline = 4;
        info.orientation = &orientation;
        const img_info before = info;
        FbCommand cmd{};
        cmd.mode = 2;
        cmd.offlineWidth = r.width;
        cmd.offlineHeight = r.height;
        // Counted before the caller's buffer is allocated, so the row must end with as many blocks
        // as it began with.
        const auto held = DIZMemTrace::outstanding().count;
        unsigned char* buffer =
            r.callerBuffer != 0 ? static_cast<unsigned char*>(DIZMemTrace::Native::malloc(r.callerBuffer, "test", 1))
                                : nullptr;
        LogCapture log;
        // The helper gets the address of the pointer because it may exchange the buffer. The
        // caller owns whatever buffer points to afterwards and frees it below.
        replaceOfflineData_FD(&info, &cmd, &buffer);
        if (r.replaced) {
            const size_t frame = static_cast<size_t>(r.width) * r.height;
            EXPECT_EQ((std::vector<int32_t>{info.width, info.stride, info.height, info.scanline, info.pitches[0],
                                            info.pitches[1]}),
                      (std::vector<int32_t>{r.width, r.width, r.height, r.height, r.width, r.width}));
            EXPECT_EQ(info.planes[0], buffer);
            // Chroma follows the width x height luma bytes directly. For the 1 x 1 frame that is
            // buffer + 1, the end of the one-byte block.
            EXPECT_EQ(info.planes[1], buffer + frame);
            const std::string text = r.file != nullptr ? r.file : "";
            if (buffer != nullptr) {
                EXPECT_EQ(DIZMemTrace::allocationSize(buffer), frame * 3 / 2);
                // A short file still fills the start of the buffer; the bytes after its text are
                // not checked.
                EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), text.size()), text);
            }
            struct stat st {};
            // The file must exist even in the row that supplied none, and its size must equal the
            // supplied text, so reading neither truncates nor extends it.
            EXPECT_EQ(stat(file.c_str(), &st), 0);
            EXPECT_EQ(st.st_size, static_cast<off_t>(text.size()));
        } else {
            EXPECT_EQ(std::memcmp(&info, &before, sizeof before), 0);
        }
        if (r.folder && r.width == 0) {
            bool refused = false;
            for (const LogLine& l : log.take())
                refused = refused || l.text.find("simualtionY is null!") != std::string::npos;
            EXPECT_TRUE(refused);
        }
        if (buffer != nullptr) DIZMemTrace::Native::free(buffer, "test", 2);
        // Just the current buffer was freed here, so an equal count also proves that a replaced
        // buffer was released by the helper.
        EXPECT_EQ(DIZMemTrace::outstanding().count, held);
    }
}

TEST(FaceHelpers, LoggerLevelsAndCountryRegion) {
    LogCapture log;
    // Level OFF writes nothing, which is why two lines rather than three are expected below.
    cameraLogFd::logPrint("t", LOG_LEVEL_OFF, "%s", "nothing");
    cameraLogFd::logPrintV1("t", LOG_LEVEL_ERROR, "%s", std::string(2000, 'x').c_str());
    cameraLog::logPrint("t", LOG_LEVEL_VERBOSE, "four");
    auto lines = log.withTag("t");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].priority, ANDROID_LOG_ERROR);
    // The 2000 characters are cut to 1023 instead of being dropped or split over several lines.
    EXPECT_EQ(lines[0].text.size(), 1023u);
    EXPECT_EQ(lines[1].priority, ANDROID_LOG_VERBOSE);
    // Each face-beauty level at its own priority.
    for (const auto& [level, priority] : {std::pair{LOG_LEVEL_ERROR, ANDROID_LOG_ERROR},
                                          std::pair{LOG_LEVEL_INFO, ANDROID_LOG_INFO},
                                          std::pair{LOG_LEVEL_DEBUG, ANDROID_LOG_DEBUG},
                                          std::pair{LOG_LEVEL_VERBOSE, ANDROID_LOG_VERBOSE}}) {
        // Empties the capture, so the size check sees just the line of this pass.
        log.take();
        cameraLog::logPrint("fb", level, "[%s][%d]: x", "f", 1);
        const auto said = log.withTag("fb");
        ASSERT_EQ(said.size(), 1u) << level;
        EXPECT_EQ(said[0].priority, priority) << level;
        EXPECT_EQ(said[0].text, "[f][1]: x");
    }
    // Any other level at priority 0 (which the log lets through only with no lower bound).
    log.take();
    __android_log_set_minimum_priority(ANDROID_LOG_UNKNOWN);
    cameraLogFd::logPrint("fb", static_cast<log_level_t>(7), "seven");
    // The minimum priority is a process-wide setting, so it is put back before anything can end
    // the test early.
    __android_log_set_minimum_priority(ANDROID_LOG_VERBOSE);
    const auto other = log.withTag("fb");
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].priority, 0);

    struct Row {
        const char* region;
        const char* language;
        int32_t expect;
    };
    // Region and language decide together: "IN" gives 1 with hi-IN but 2 with ru-RU, and ru-KZ
    // leaves it at 1, so the full language tag matters and not just "ru". A null region gives 0.
    const Row rows[] = {{"USA", "en-US", 2}, {"IN", "hi-IN", 1}, {"CN", "zh-CN", 0}, {"CN", "ru-RU", 2},
                        {"IN", "ru-RU", 2},  {"GB", "en", 2},    {nullptr, "x", 0}, {"IN", "ru-KZ", 1}};
    for (const Row& r : rows) {
        EXPECT_EQ(getCountryRegionFD("1.0", r.region, r.language), r.expect) << (r.region ? r.region : "null");
        EXPECT_EQ(getCountryRegionFDV1("1.0", r.region, r.language), r.expect);
    }
    EXPECT_FALSE(log.withTag("faceinfo_debug_info").empty());
}

TEST(FaceHelpers, ImageObjectBuffersAndExif) {
    EXPECT_FALSE(TzFaceInfo(nullptr).valid());
    FaceInfoParam_t param{};
    param.debugLevel = 4;
    param.isGroupPhoto = 1;
    TzFaceInfo f(&param);
    ASSERT_TRUE(f.valid());
    // The result header points to the object's own face array and holds no second copy.
    EXPECT_EQ(f.mFfdResultWithFaceNum->faces, f.mFfdResult);
    EXPECT_EQ(f.mSkinMask->width, 640);
    EXPECT_EQ(f.mSkinMask->scanline, 480);
    EXPECT_EQ(f.mSkinMask->stride, 640);
    EXPECT_EQ(f.mSkinMask->height, 480);
    EXPECT_EQ(f.mFfdResultSize, 185640);
    EXPECT_EQ(f.mARttrResultSize, 3840);
    EXPECT_EQ(f.getExifDataSize(), 964);
    EXPECT_EQ(f.getExifData()->faceNum, 0);
    f.mFfdResultWithFaceNum->faceNum = 2;
    // Every slot of the second face distinct (slot k holds 100 + k): the EXIF entry takes slots
    // 0, 1, 11, 12, 20, 21, 22 and 23, skipping skin_u and skin_v (13, 14).
    for (int k = 0; k < kFaceAttrSlots; ++k) f.mAttrResult[kFaceAttrSlots + k] = 100 + k;
    // The earlier call returned 0 faces, so the EXIF data follows the current face count on each
    // call.
    EXPECT_EQ(f.getExifData()->faceNum, 2);
    const FaceExifData::Entry& e = f.getExifData()->faces[1];
    const int32_t got[8] = {e.age, e.gender, e.skinLuma, e.skinType, e.yellow, e.black, e.white, e.brown};
    const int32_t want[8] = {100, 101, 111, 112, 120, 121, 122, 123};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(got[k], want[k]) << "EXIF word " << k;
    // Only the second face's slots were filled, so a value here would mean the entries are offset.
    EXPECT_EQ(f.getExifData()->faces[0].age, 0);
    // Any null argument stores nothing and says so: the construction parameters stay.
    img_info image{};
    FaceInfoDebug_t debug{};
    FaceInfoParam_t capture{};
    {
        LogCapture log;
        f.updateImageDataAndParameter(nullptr, &capture, &debug);
        f.updateImageDataAndParameter(&image, nullptr, &debug);
        f.updateImageDataAndParameter(&image, &capture, nullptr);
        faceinfov1::FaceInfoParam_t paramV1{};
        paramV1.debugLevel = 4;
        TzFaceInfoV1 v1(&paramV1);
        EXPECT_FALSE(TzFaceInfoV1(nullptr).valid());
        faceinfov1::img_info imageV1{};
        v1.updateImageDataAndParameter(&imageV1, &paramV1, nullptr);
        EXPECT_EQ(v1.mImageData, nullptr);
        const std::vector<Said> lines = objectLines(log);
        // Three refused calls on f and one on v1 make four lines.
        EXPECT_EQ(countSaid(lines, Said{ANDROID_LOG_ERROR,
                                        "The faceInfoDebugPtr or imageData or faceInfoParamPtr is NULL,failed!!!"}),
                  4u);
        EXPECT_EQ(countSaid(lines, Said{ANDROID_LOG_ERROR, "TzFaceInfoV1 Create failed!!!"}), 1u);
    }
    EXPECT_EQ(f.mImageData, nullptr);
    EXPECT_EQ(f.mFaceInfoDebugPtr, nullptr);
    // The refused calls had passed &capture, so finding &param here shows that no argument is
    // stored before all of them are checked.
    EXPECT_EQ(f.mFaceInfoParamPtr, &param);
    f.updateImageDataAndParameter(&image, &capture, &debug);
    // The object keeps the caller's pointers themselves, so the three structures must stay alive
    // as long as it uses them.
    EXPECT_EQ(f.mImageData, &image);
    EXPECT_EQ(f.mFaceInfoParamPtr, &capture);
    EXPECT_EQ(f.mFaceInfoDebugPtr, &debug);
    // The debug mode: 1 (input dump) when fbdumpMode or dumpFlag is 1, else 2 (simulation input)
    // for fbdumpMode 2, in both generations. The frame has no planes and the simulation folder is
    // missing, so each mode leaves only its failure line.
    FaceRoot root;
    faceinfov1::FaceInfoParam_t paramV1{};
    paramV1.debugLevel = 4;
    TzFaceInfoV1 v1(&paramV1);
    faceinfov1::img_info imageV1{};
    faceinfov1::FaceInfoDebug_t debugV1{};
    struct Mode {
        int32_t fbdumpMode, dumpFlag, mode;
    };
    // {2, 1, 1} shows that dumpFlag 1 wins over simulation input, {2, 2, 2} that a dumpFlag of 2
    // does not, and {3, 2, 0} that values outside the rule select no mode.
    for (const Mode& m : {Mode{0, 0, 0}, Mode{1, 0, 1}, Mode{0, 1, 1}, Mode{2, 1, 1}, Mode{2, 0, 2}, Mode{2, 2, 2},
                          Mode{3, 2, 0}}) {
        SCOPED_TRACE(std::to_string(m.fbdumpMode) + "/" + std::to_string(m.dumpFlag));
        debug.fbdumpMode = debugV1.fbdumpMode = m.fbdumpMode;
        debug.dumpFlag = debugV1.dumpFlag = m.dumpFlag;
        for (int generation : {0, 1}) {
            SCOPED_TRACE(generation);
            LogCapture log;
            if (generation == 0)
                f.updateImageDataAndParameter(&image, &capture, &debug);
            else
                v1.updateImageDataAndParameter(&imageV1, &paramV1, &debugV1);
            // Taken once and kept, because the three checks below search the same lines.
            const std::vector<LogLine> lines = log.take();
            auto logged = [&](const std::string& text) {
                for (const LogLine& l : lines)
                    if (l.text.find(text) != std::string::npos) return true;
                return false;
            };
            // The comma closes the number, so mode 1 cannot match a longer value such as 10.
            EXPECT_TRUE(logged("fbdump:" + std::to_string(m.mode) + ","));
            EXPECT_EQ(logged("pBuffer is null!!!"), m.mode == 1);
            EXPECT_EQ(logged("Simulation find InputYuv error"), m.mode == 2);
        }
    }
    // One failed buffer: the object says it cannot be used.
    DIZMemTrace::failNthAllocation(3, DIZMemTrace::Kind::Native);
    TzFaceInfo broken(&param);
    // Cleared right after construction, so that the fault cannot reach later allocations.
    DIZMemTrace::clearFaults();
    EXPECT_FALSE(broken.valid());
}

// The defaults of the request keys a gallery request may lack; a name the tables lack gives 0.
TEST(FaceHelpers, DefaultTablesByName) {
    // Names are matched by their exact spelling and case: "default_capMode" gives 1 and
    // "default_capmode" gives 0. The unusual spellings are the keys themselves and must stay.
    const std::pair<const char*, int32_t> ints[] = {
        {"default_isGallry", 0},         {"default_algo_initType", 0},   {"default_algo_processType", 0},
        {"default_capMode", 1},          {"default_cameraID", 1},        {"default_logicCameraID", 1},
        {"default_fbStrategy", 0},       {"default_iso", 1000},          {"default_cct", 4500},
        {"default_orientation", 0},      {"default_faceBeauty_level", 1}, {"default_aiMakeup_state", 0},
        {"default_faceBeauty_type", 0},  {"default_faceLuma", 0},        {"default_falsh_state", 0},
        {"default_funtion_type", 0},     {"default_parallel_model", 1},  {"default_group_photo", 0},
        {"default_faceinfo_serial_process", 0}, {"default_copied_baseFrameId", 0},
        {"default_deferJob_L1Boost_enable", 0}, {"default_jpegFrom_3rdAPP", 0}, {"default_picture_mirror", 0},
        {"default_10bit_enable", 0},     {"default_UHDR_enable", 0},     {"default_rear_self_mode", 0},
        {"default_flash_state", 0},      {"default_stride_need_align", 0}, {"default_FB_index", 0},
        {"default_FB_enable", 1},        {"default_support_maskup", 0},  {"default_makeup_value", 0},
        {"default_makeup_type", 1},      {"default_capmode", 0},         {"default_zoomRation", 0},
    };
    for (const auto& row : ints) EXPECT_EQ(faceinfo::defaultInt(row.first), row.second) << row.first;
    // The int and float tables are separate: this key is 0 as an int and 1.0 as a float, while
    // "default_capMode" is 1 as an int and 0.0 as a float.
    EXPECT_FLOAT_EQ(faceinfo::defaultFloat("default_zoomRation"), 1.0f);
    EXPECT_FLOAT_EQ(faceinfo::defaultFloat("default_zoomRatio"), 0.0f);
    EXPECT_FLOAT_EQ(faceinfo::defaultFloat("default_capMode"), 0.0f);
}

}  // namespace
