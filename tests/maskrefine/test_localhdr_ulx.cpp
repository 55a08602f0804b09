// Updatable local-HDR settings: the grammar's lines and what each matches, a head version taken
// only once, and the texts that leave no table.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "maskrefine/LocalHdrUlx.h"

namespace {

using android::LocalHDRData;
using android::LocalHdrUlx;

// Sets just the version, camera, mode and mask size that the settings lines are written against;
// the remaining members keep whatever LocalHDRData gives them by default.
LocalHDRData picture(float version, int camera, int mode, int w, int h) {
    LocalHDRData d;
    d.version = version;
    d.physicCameraId = camera;
    d.capMode = mode;
    d.linearMaskWidth = w;
    d.linearMaskHeight = h;
    return d;
}

// Returns 1 when a line fits, 0 when a table exists but no line fits, and -1 when the text left no
// table. A fresh LocalHdrUlx per call matters: a head version is taken once per object, so a
// shared one would ignore the next text with the same head. The text is copied because the parser
// takes a mutable char pointer.
int match(const std::string& text, LocalHDRData d) {
    LocalHdrUlx ulx;
    std::string copy = text;
    ulx.createUlxConfiguration(copy.data());
    return ulx.matchUlxStructInfo(&d);
}

// A dash means different things by field. In the example, 2.5-2.9 is a version range, while 0-2 is
// a list of two cameras, so camera 1 fails although it lies between them. The sizes are a list
// too: 4000x3000 or 3000x4000 fits, 4000x2000 does not.
TEST(LocalHdrUlxTest, LinesAndWhatTheyMatch) {
    const std::string example = "3;\r\n2.5-2.9,0-2,1,4000x3000-3000x4000;";
    struct Case {
        const char* name;
        std::string text;
        LocalHDRData data;
        int result;
        const char* line = nullptr;  // the settings' own error line
    } cases[] = {
        {"example, first size", example, picture(2.7f, 2, 1, 4000, 3000), 1},
        {"example, second size", example, picture(2.7f, 0, 1, 3000, 4000), 1},
        {"example, upper bound is exclusive", example, picture(2.9f, 0, 1, 4000, 3000), 0},
        {"example, other camera", example, picture(2.7f, 1, 1, 4000, 3000), 0},
        {"example, other mode", example, picture(2.7f, 0, 2, 4000, 3000), 0},
        {"example, other size", example, picture(2.7f, 0, 1, 4000, 2000), 0},
        {"any version", "4;\n-1,-1,-1,1x1;", picture(123.4f, 9, 9, 1, 1), 1},
        // "any" is the range 0.00002 .. 99999.9, both less the epsilon
        {"any version from just above 0", "4;\n-1,-1,-1,1x1;", picture(0.5f, 9, 9, 1, 1), 1},
        {"any version is not 0", "4;\n-1,-1,-1,1x1;", picture(0.0f, 9, 9, 1, 1), 0},
        {"any version below 99999.9", "4;\n-1,-1,-1,1x1;", picture(99999.9f, 9, 9, 1, 1), 0},
        {"exact version", "4;\n3,-1,-1,1x1;", picture(3.0f, 9, 9, 1, 1), 1},
        {"exact version is exact", "4;\n3,-1,-1,1x1;", picture(3.0001f, 9, 9, 1, 1), 0},
        {"range includes its lower end", "4;\n2-3,-1,-1,1x1;", picture(2.0f, 0, 0, 1, 1), 1},
        {"range excludes its upper end", "4;\n2-3,-1,-1,1x1;", picture(3.0f, 0, 0, 1, 1), 0},
        {"no size field matches only 0 x 0", "4;\n-1,-1,-1;", picture(2.0f, 0, 0, 0, 0), 1},
        {"no size field, a real mask", "4;\n-1,-1,-1;", picture(2.0f, 0, 0, 4, 3), 0},
        {"eleventh id ignored", "4;\n-1,0-1-2-3-4-5-6-7-8-9-10,-1,1x1;", picture(2.0f, 10, 0, 1, 1), 0},
        {"tenth id kept", "4;\n-1,0-1-2-3-4-5-6-7-8-9-10,-1,1x1;", picture(2.0f, 9, 0, 1, 1), 1},
        {"ids and modes are decimal", "4;\n-1,12-3,35,1x1;", picture(2.0f, 12, 35, 1, 1), 1},
        {"second line matches", "5;\n3,-1,-1,1x1;\n-1,7,-1,2x2;", picture(2.0f, 7, 0, 2, 2), 1},
        {"version and ids only: no table", "4;\n-1,-1;", picture(2.0f, 0, 0, 1, 1), -1,
         "pDstOffset is null in finding capMode! lineStr: -1,-1"},
        {"version only: no table", "4;\n-1;", picture(2.0f, 0, 0, 1, 1), -1,
         "pDstOffset is null in finding physicCameraId! lineStr: -1"},
        {"one separator: no table", "4;", picture(2.0f, 0, 0, 1, 1), -1, "createUlxConfiguration error! settingCnt: 1"},
        {"head 0 is never parsed", "0;\n-1,-1,-1,1x1;", picture(2.0f, 0, 0, 1, 1), -1},
        {"head not a number", "x;\n-1,-1,-1,1x1;", picture(2.0f, 0, 0, 1, 1), -1},
    };
    // The capture is created inside the loop, ahead of the match, so the errors gathered belong to
    // the current case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(match(c.text, c.data), c.result);
        std::vector<std::string> errors;
        for (const LogLine& l : log.take())
            if (l.tag == "localHdrUlx" && l.priority == ANDROID_LOG_ERROR) errors.push_back(l.text);
        // Cases without a line leave the log unchecked, so for them only the match result counts.
        // Where a line is given, it has to be the sole error under this tag.
        if (c.line != nullptr) EXPECT_EQ(errors, std::vector<std::string>{c.line});
    }
}

// Taking the lines empties the capture, so a later call on the same log returns just the errors
// logged since; the exact comparisons in the tests below depend on that.
std::vector<std::string> settingsErrors(LogCapture& log) {
    std::vector<std::string> errors;
    for (const LogLine& l : log.take())
        if (l.tag == "localHdrUlx" && l.priority == ANDROID_LOG_ERROR) errors.push_back(l.text);
    return errors;
}

// How %p prints a pointer, null above all, is up to the C library, so expected texts go through
// snprintf instead of being spelled out. With a single %p in the format the extra argument is
// ignored. Text beyond 255 characters would be cut.
std::string formatted(const char* format, const void* a, const void* b = nullptr) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Follows one object through its life: first table, ignored text, replacement, destruction, null
// text. The order matters, since every step builds on the table and version left by the one
// before.
TEST(LocalHdrUlxTest, SameHeadVersionKeepsTheFirstTable) {
    LocalHdrUlx ulx;
    std::string first = "7;\n-1,1,-1,1x1;";
    std::string second = "7;\n-1,2,-1,1x1;";
    std::string third = "8;\n-1,2,-1,1x1;";
    LocalHDRData one = picture(2.0f, 1, 0, 1, 1), two = picture(2.0f, 2, 0, 1, 1);
    ulx.createUlxConfiguration(first.data());
    ulx.createUlxConfiguration(second.data());
    // The second text also has head 7, so its camera 2 line is not taken and camera 1 still
    // matches.
    EXPECT_EQ(ulx.matchUlxStructInfo(&one), 1);
    EXPECT_EQ(ulx.matchUlxStructInfo(&two), 0);
    LogCapture log;
    // Head 8 differs from the stored 7, so this text replaces the table and camera 2 now matches.
    ulx.createUlxConfiguration(third.data());
    const std::vector<std::string> replaced = settingsErrors(log);
    ASSERT_EQ(replaced.size(), 1u);
    const std::string prefix = "createUlxConfiguration mLocalHDRUlxSetting: ";
    EXPECT_EQ(replaced[0].substr(0, prefix.size()), prefix);
    // The table's address changes from run to run, so the check is limited to the prefix and to
    // the pointer not being null.
    EXPECT_NE(replaced[0], formatted("createUlxConfiguration mLocalHDRUlxSetting: %p", nullptr));
    EXPECT_EQ(ulx.version(), 8);
    EXPECT_EQ(ulx.matchUlxStructInfo(&two), 1);
    std::string bare = "no separator";
    EXPECT_FALSE(ulx.parseUlxData(bare.data()));
    EXPECT_EQ(settingsErrors(log), std::vector<std::string>{"pDstOffset is null! return false"});
    ulx.destroyUlxConfiguration();
    EXPECT_EQ(ulx.matchUlxStructInfo(&two), -1);
    ulx.createUlxConfiguration(nullptr);
    EXPECT_EQ(ulx.matchUlxStructInfo(&two), -1);
    EXPECT_EQ(settingsErrors(log), std::vector<std::string>{formatted("createUlxConfiguration error! pDst: %p", nullptr)});
}

TEST(LocalHdrUlxTest, LongLineIsCutAndRawRecordsConvert) {
    // A line longer than 255 characters is cut there: its size list is lost.
    std::string ids;
    while (ids.size() < 300) ids += "1-";
    // The first two fields take 6 characters, so the cut at 255 falls inside the run of modes and
    // 5x5 is never seen. Mode 1 still matches, but with no size field the line fits only a 0 x 0
    // mask.
    std::string text = "4;\n-1,-1," + ids + "1,5x5;";
    EXPECT_EQ(match(text, picture(2.0f, 0, 1, 5, 5)), 0);
    EXPECT_EQ(match(text, picture(2.0f, 0, 1, 0, 0)), 1);
    // A line of 256 characters loses its last one: the height 57 becomes 5.
    std::string modes;
    while (modes.size() < 244) modes += "1-";
    // 6 characters of version and camera, 244 of modes and 6 of size make 256, one more than is
    // kept.
    const std::string edge = "-1,-1," + modes + ",50x57";
    ASSERT_EQ(edge.size(), 256u);
    EXPECT_EQ(match("4;\n" + edge + ";", picture(2.0f, 0, 1, 50, 5)), 1);
    EXPECT_EQ(match("4;\n" + edge + ";", picture(2.0f, 0, 1, 50, 57)), 0);

    LocalHdrUlx ulx;
    std::string t = "4;\n-1,3,-1,8x6;";
    ulx.createUlxConfiguration(t.data());
    // In the raw record the version sits at byte 0, the mask width at 80, the height at 84 and the
    // camera at 136. The mode stays zero, which the line's -1 accepts.
    std::vector<char> raw(144, 0);
    const float v = 2.5f;
    const int32_t w = 8, h = 6, cam = 3;
    std::memcpy(raw.data(), &v, 4);
    std::memcpy(raw.data() + 80, &w, 4);
    std::memcpy(raw.data() + 84, &h, 4);
    std::memcpy(raw.data() + 136, &cam, 4);
    EXPECT_EQ(ulx.matchUlxInfo(raw.data(), 144), 1);
    EXPECT_EQ(ulx.matchUlxInfo(raw.data(), 80), 0);  // sizes and camera beyond the bytes given: zero
    LogCapture log;
    // A record that can't be converted gives -1, the same result as having no table. The negative
    // count logs an error, whereas the null record in the next call logs none under this tag.
    EXPECT_EQ(ulx.matchUlxInfo(raw.data(), -1), -1);
    EXPECT_EQ(ulx.matchUlxInfo(nullptr, 144), -1);
    LocalHDRData out;
    EXPECT_FALSE(ulx.convertMetaToStruct(nullptr, 144, &out));
    EXPECT_EQ(settingsErrors(log), (std::vector<std::string>{"convertMetaToStruct bytes:-1",
                                                            formatted("convertMetaToStruct failed pSrc: %p, pMeta: %p!",
                                                                      nullptr, &out)}));
    // The 144-byte block taken as far as the count goes (a value cut short keeps its low bytes),
    // the rest of it zeroed; a negative count zeroes it and fails.
    std::vector<char> block(144);
    // Steps of 7 modulo 256 give 144 different bytes, none of them zero, so a misplaced byte shows
    // up and a zero in the result can only come from the filling.
    for (size_t i = 0; i < block.size(); ++i) block[i] = char(0x81 + i * 7);
    // 200 exceeds the block and must take no more than 144 bytes; 10 ends halfway through a
    // four-byte value; 0 succeeds with everything zeroed, unlike -3.
    for (int bytes : {144, 200, 10, 1, 0, -3}) {
        SCOPED_TRACE(bytes);
        LocalHDRData d;
        d.version = 7.5f;
        d.capMode = 9;
        // Rotation and crop lie outside the 144 bytes, so these values must survive every
        // conversion, the failing one included.
        d.rotation = 270;
        d.ispCropLeft = 12;
        EXPECT_EQ(ulx.convertMetaToStruct(block.data(), bytes, &d), bytes >= 0);
        std::vector<char> held(144);
        // Compares raw bytes from version onwards, because the pattern may form floats that don't
        // compare equal to themselves.
        std::memcpy(held.data(), &d.version, 144);
        const size_t taken = size_t(std::clamp(bytes, 0, 144));
        std::vector<char> expected(144, 0);
        std::copy(block.begin(), block.begin() + long(taken), expected.begin());
        EXPECT_EQ(held, expected);
        EXPECT_EQ(d.rotation, 270);
        EXPECT_EQ(d.ispCropLeft, 12);
    }
    // Of the six counts, the negative one alone logs an error.
    EXPECT_EQ(settingsErrors(log), std::vector<std::string>{"convertMetaToStruct bytes:-3"});
    // Four little-endian bytes at the cursor, which moves on by 4; nothing read without bytes.
    char* cursor = raw.data() + 80;
    EXPECT_EQ(ulx.readInt32(&cursor, 4), 8);
    EXPECT_EQ(cursor, raw.data() + 84);
    EXPECT_EQ(ulx.readInt32(&cursor, 0), 0);
    EXPECT_EQ(cursor, raw.data() + 84);
    cursor = raw.data();
    // The count merely decides whether to read: with 1 the whole four-byte float is still read and
    // the cursor moves by 4, while with 0 the result is zero and the cursor stays.
    EXPECT_EQ(ulx.readFloat(&cursor, 1), 2.5f);
    EXPECT_EQ(cursor, raw.data() + 4);
    EXPECT_EQ(ulx.readFloat(&cursor, 0), 0.0f);
    EXPECT_EQ(cursor, raw.data() + 4);
    // Only those four bytes are touched: values that end at the last readable byte of a page.
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // Maps two pages and makes the second inaccessible, so reading even one byte past the value
    // faults instead of passing unnoticed.
    void* map = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    char* guard = static_cast<char*>(map) + page;
    ASSERT_EQ(mprotect(guard, page, PROT_NONE), 0);
    std::memcpy(guard - 4, &h, 4);
    cursor = guard - 4;
    EXPECT_EQ(ulx.readInt32(&cursor, 4), 6);
    // The cursor may end up pointing at the inaccessible page, as long as nothing is read through
    // it.
    EXPECT_EQ(cursor, guard);
    std::memcpy(guard - 4, &v, 4);
    cursor = guard - 4;
    EXPECT_EQ(ulx.readFloat(&cursor, 4), 2.5f);
    EXPECT_EQ(cursor, guard);
    munmap(map, 2 * page);
}

}  // namespace
