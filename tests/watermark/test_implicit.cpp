// The implicit text watermark on the stand-in library: the mark read back from the luma bits,
// the flag of the request, what else of the frame stays as it was, the refusals, the load
// failures with their lines, and the dumps.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <cutils/properties.h>

#include "ImplicitWaterMark.h"
#include "standin_implicit_watermark.h"
#include "wm_fixture.h"

namespace {

using android::ImplicitWaterMark;
using wmtest::Image;

constexpr const char* kImplicitLib = "libImplicitWatermark";
constexpr const char* kImplicitFile = "libImplicitWatermark.so";

class Implicit : public wmtest::WaterMarkTest {
protected:
    // The loaded library and the property switch are global, so both are put back here or the next
    // test would start with them set. The unload comes before the base class takes its own fixture
    // state down.
    void TearDown() override {
        ImplicitWaterMark::unloadLibrary();
        g_PropEnableFlag = false;
        wmtest::WaterMarkTest::TearDown();
    }
    // The mark in the photo's first width x height luma bytes.
    bool decode(std::string* text, int32_t* flag) {
        Image img(photo(), false);
        std::vector<uint8_t> luma;
        // Copies the width of each row and leaves the row padding out, because the mark runs
        // through the luma bytes without gaps: 64 * 48 = 3072 of them for the photos used here.
        for (uint32_t y = 0; y < img.height(); ++y) luma.insert(luma.end(), img.row(0, y), img.row(0, y) + img.width());
        return standin_implicit_decode(luma.data(), luma.size(), text, flag);
    }
};

TEST_F(Implicit, MarkCarriesTheTextAndTheRequestsFlag) {
    ASSERT_EQ(ImplicitWaterMark::loadLibrary(), 0);
    EXPECT_TRUE(has(lines(), "parse lib:/odm/lib64/libImplicitWatermark.so OK!"));
    putPhoto(17, 64, 48);
    // The absent case has to run first: the parameters stay on the request from one pass to the
    // next, and once aigc_flag is set nothing here takes it away. Without the key the library gets
    // -1.
    for (const char* flag : {static_cast<const char*>(nullptr), "1", "2"}) {
        SCOPED_TRACE(flag != nullptr ? flag : "absent");
        if (flag != nullptr) params().setValue("aigc_flag", flag);
        auto before = wmtest::snapshot(photo());
        // Cleared on each pass so that the counts below cover one mark: one init, one mark and one
        // destroy.
        standin_journal_clear(kImplicitLib);
        EXPECT_EQ(ImplicitWaterMark::addWarkMark(request.get(), 0), 0);
        const int32_t expected = flag != nullptr ? std::atoi(flag) : -1;
        EXPECT_EQ(journal(kImplicitLib, "mark "),
                  std::vector<std::string>{"mark image=64x48 text=\"RUVI AI\" flag=" + std::to_string(expected) +
                                           " inplace=1"});
        EXPECT_EQ(journal(kImplicitLib, "init(").size(), 1u);
        EXPECT_EQ(journal(kImplicitLib, "destroy(").size(), 1u) << "the instance is freed after each mark";
        std::string text;
        int32_t decoded = 0;
        ASSERT_TRUE(decode(&text, &decoded));
        EXPECT_EQ(text, "RUVI AI");
        EXPECT_EQ(decoded, expected);
        // Only the low bits of the first luma bytes change.
        Image after(photo(), false);
        // Masking off bit 0 allows the mark to change that bit and nothing else: 0x50 may become
        // 0x51 but not 0x52.
        for (uint32_t y = 0; y < 48; ++y)
            for (uint32_t x = 0; x < 64; ++x)
                ASSERT_EQ(after.at(0, x, y) & ~1, before->at(0, x, y) & ~1) << x << "," << y;
        for (uint32_t y = 0; y < 24; ++y) ASSERT_EQ(after.rowBytes(1, y), before->rowBytes(1, y)) << "chroma row " << y;
    }
}

TEST_F(Implicit, LibraryStatusIsOnlyLogged) {
    ASSERT_EQ(ImplicitWaterMark::loadLibrary(), 0);
    putPhoto(17, 64, 48);
    // The library reports -5 for the mark itself. The caller still gets 0, the status shows up in
    // the log line, and the instance is destroyed as after a good mark.
    root_.writeControl(kImplicitLib, "{\"fail_process\": -5}");
    // Reading the lines also drops them, so a bare call discards what was logged before the step
    // under test.
    lines();
    EXPECT_EQ(ImplicitWaterMark::addWarkMark(request.get(), 0), 0);
    const auto logged = lines();
    EXPECT_TRUE(has(logged, "addWarkMark start, inputIndex:0"));
    // The time in the middle varies, so just the two ends are compared; the size test demands at
    // least one character between them.
    EXPECT_EQ(1, std::count_if(logged.begin(), logged.end(), [](const std::string& l) {
                  const std::string head = "addWarkMark proc time: ", tail = " ms ret:-5";
                  return l.size() > head.size() + tail.size() && l.rfind(head, 0) == 0 &&
                         l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
              }));
    EXPECT_EQ(journal(kImplicitLib, "destroy(").size(), 1u);
}

TEST_F(Implicit, RefusesWithoutRequestLibrarySlotOrInstance) {
    putPhoto(17, 64, 48);
    // Each row breaks one precondition and names the line it must log. Indexes -1 and 24 lie
    // outside the slots, 3 is inside but holds no frame, and the init row fails in the library
    // through its control file.
    struct Row {
        const char* what;
        bool load;
        bool nullRequest;
        int index;
        const char* control;
        const char* line;
    } rows[] = {
        {"no request", true, true, 0, nullptr, "param is null"},
        {"library not loaded", false, false, 0, nullptr, "implicit watermark library not loaded"},
        {"negative index", true, false, -1, nullptr, "no input frame at index -1"},
        {"index past the slots", true, false, 24, nullptr, "no input frame at index 24"},
        {"empty slot", true, false, 3, nullptr, "no input frame at index 3"},
        {"init fails", true, false, 0, "{\"fail_init\": -3}", "implicit watermark init failed: -3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The previous pass ends with the library loaded, so it is unloaded first; otherwise the
        // row that expects no library would find one.
        ImplicitWaterMark::unloadLibrary();
        if (row.load) ASSERT_EQ(ImplicitWaterMark::loadLibrary(), 0);
        if (row.control != nullptr) root_.writeControl(kImplicitLib, row.control);
        standin_journal_clear(kImplicitLib);
        lines();
        EXPECT_EQ(ImplicitWaterMark::addWarkMark(row.nullRequest ? nullptr : request.get(), row.index), -1);
        EXPECT_TRUE(has(lines(), row.line));
        EXPECT_TRUE(journal(kImplicitLib, "mark ").empty());
        // The control must go before the retry below, or the init failure would repeat.
        root_.removeControl(kImplicitLib);
        // The frame is not left locked: it can be marked at once.
        ASSERT_EQ(ImplicitWaterMark::loadLibrary(), 0);
        EXPECT_EQ(ImplicitWaterMark::addWarkMark(request.get(), 0), 0);
    }
    // A frame that cannot be locked.
    lines();
    DizHostBuffers::failAllLocks(true);
    EXPECT_EQ(ImplicitWaterMark::addWarkMark(request.get(), 0), -1);
    DizHostBuffers::clearLockFaults();
    const auto logged = lines();
    EXPECT_EQ(1, std::count(logged.begin(), logged.end(), "jpegPlanes data is null"));
}

// A library file is mapped once per path (and kept): each variant gets a device root of its own.
class ImplicitLoad : public Implicit {
protected:
    // The line starts with the text and carries the loader's message, which names the detail.
    void expectRefused(const char* variant, const std::string& line, const std::string& detail) {
        // A variant replaces the library with one that lacks an entry; null removes the file, so
        // the load fails already at dlopen.
        if (variant != nullptr) root_.useVariant(variant, kImplicitFile);
        else ::remove(root_.lib64(kImplicitFile).c_str());
        putPhoto(17, 64, 48);
        lines();
        EXPECT_EQ(ImplicitWaterMark::loadLibrary(), -1);
        const auto logged = lines();
        // The search for the detail starts after the fixed text, since that text can hold the same
        // word: "init function load failed" contains init, and a match there would prove nothing
        // about the loader's message.
        EXPECT_EQ(1, std::count_if(logged.begin(), logged.end(), [&](const std::string& l) {
                      return l.rfind(line, 0) == 0 && l.find(detail, line.size()) != std::string::npos;
                  }))
            << line;
        // This closing failure line belongs to a library that was opened but lacked an entry; for
        // a missing file it must not appear.
        EXPECT_EQ(has(logged, "parse lib:/odm/lib64/libImplicitWatermark.so failed!!"), variant != nullptr);
        EXPECT_EQ(ImplicitWaterMark::addWarkMark(request.get(), 0), -1);
        EXPECT_TRUE(has(lines(), "implicit watermark library not loaded"));
    }
};

TEST_F(ImplicitLoad, MissingLibrary) {
    expectRefused(nullptr, "/odm/lib64/libImplicitWatermark.so dlopen failed, dlerror:", "libImplicitWatermark.so");
    // Unloading after a failed load is allowed: it returns 0 and logs just the two lines E and X.
    EXPECT_EQ(ImplicitWaterMark::unloadLibrary(), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"E", "X"}));
}

TEST_F(ImplicitLoad, MissingInit) { expectRefused("implicit-noinit", "init function load failed, dlerror:", "init"); }

TEST_F(ImplicitLoad, MissingDestroy) { expectRefused("implicit-nodestroy", "destroy function load fail, dlerror:", "destroy"); }

TEST_F(ImplicitLoad, MissingMarkEntry) {
    expectRefused("implicit-nomark", "addTextWatermarkColorImage function load fail, dlerror:",
                  "addTextWatermarkColorImage");
}

TEST_F(Implicit, DumpsBeforeAndAfterUnderTheTitleOnlyWhenSwitchedOn) {
    const std::string dir = root_.root() + "/data/vendor/camera_dump";
    StandinRoot::mkdirs(dir);
    // Lists the dump files sorted, because readdir promises no order; a folder that cannot be
    // opened gives an empty list.
    auto files = [&dir] {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(dir.c_str())) {
            while (dirent* e = ::readdir(d))
                if (std::string(e->d_name).find("implicitwatermark") != std::string::npos) names.push_back(e->d_name);
            ::closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    ASSERT_EQ(ImplicitWaterMark::loadLibrary(), 0);
    putPhoto(17, 64, 48);
    params().setValue("picture_title", "IMG_20261230");
    // The property alone is not enough: the dump also needs g_PropEnableFlag, which is still false
    // for the first mark.
    property_set("tavro.diz.dump.implicitwatermark.yuv", "1");
    EXPECT_EQ(ImplicitWaterMark::addWarkMark(request.get(), 0), 0);
    EXPECT_TRUE(files().empty()) << "the host's property switch is off";

    g_PropEnableFlag = true;
    lines();
    EXPECT_EQ(ImplicitWaterMark::addWarkMark(request.get(), 0), 0);
    const auto dumpLines = lines();
    EXPECT_TRUE(has(dumpLines, "dump input YUV to file, path:/data/vendor/camera_dump//IMG_20261230_64x48_implicitwatermark_input.yuv"));
    EXPECT_EQ(files(), (std::vector<std::string>{"IMG_20261230_64x48_implicitwatermark_input.yuv",
                                                 "IMG_20261230_64x48_implicitwatermark_output.yuv"}));
    // Decoding the output file shows that it was written after the mark. The luma comes first, so
    // its 3072 bytes are enough to decode; the whole 4:2:0 picture needs at least 4608.
    std::ifstream out(dir + "/IMG_20261230_64x48_implicitwatermark_output.yuv", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), size_t{64 * 48 * 3 / 2});
    std::string text;
    int32_t flag = 0;
    EXPECT_TRUE(standin_implicit_decode(reinterpret_cast<const uint8_t*>(bytes.data()), 64 * 48, &text, &flag));
    EXPECT_EQ(text, "RUVI AI");

    // A title that would leave the dump folder names nothing: the time stamp does.
    params().setValue("picture_title", "../../escape");
    EXPECT_EQ(ImplicitWaterMark::addWarkMark(request.get(), 0), 0);
    const auto names = files();
    EXPECT_EQ(names.size(), 4u);
    for (const std::string& n : names) EXPECT_EQ(n.find("escape"), std::string::npos) << n;

    // Without the dump folder nothing is written, and the lines say so.
    for (const std::string& n : names) ::remove((dir + "/" + n).c_str());
    // rmdir refuses a folder that still holds files, which is why they were removed first. The
    // mark below still returns 0, since a failed dump is just logged.
    ASSERT_EQ(::rmdir(dir.c_str()), 0);
    params().setValue("picture_title", "IMG_20261231");
    lines();
    EXPECT_EQ(ImplicitWaterMark::addWarkMark(request.get(), 0), 0);
    const auto failed = lines();
    for (const char* which : {"input", "output"})
        EXPECT_TRUE(has(failed, std::string("dump ") + which + " YUV to /data/vendor/camera_dump//IMG_20261231_64x48_implicitwatermark_" +
                                    which + ".yuv failed"))
            << which;
    EXPECT_FALSE(has(failed, "YUV to file"));
}

}  // namespace
