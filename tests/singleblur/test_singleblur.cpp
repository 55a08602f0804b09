// Single blur: the background outside the scaled faces blurred by the stand-in's box, the skips
// that leave the frame alone, the library and model failures, the model choice.
#include <dlfcn.h>

#include "CaptureBlurFixture.h"
#include "singleblur/VimoSingleBlur.h"
#include "standin_stblur.h"

namespace {

using blurtest::CaptureBlurTest;
using blurtest::Rect;

// The serial the tracker gives its next allocation.
uint64_t nextSerial() {
    // Makes a one-byte allocation and looks it up by address among the outstanding ones. The probe
    // uses up a serial itself, so two calls with n tracked allocations between them differ by n +
    // 1.
    void* p = DIZMemTrace::Native::malloc(1, __FILE__, __LINE__);
    uint64_t serial = 0;
    for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Native))
        if (a.ptr == p) serial = a.serial;
    DIZMemTrace::Native::free(p, __FILE__, __LINE__);
    return serial;
}

constexpr const char* kLib = "libstblur_capture_api";
constexpr const char* kFile = "libstblur_capture_api.so";

class SingleBlurTest : public CaptureBlurTest {
protected:
    // Runs after tests that never registered as well, so unregistering with nothing bound has to
    // work. The handle count then shows that no test leaves the library open.
    void TearDown() override {
        android::singleBlurUnregister(nullptr);
        EXPECT_EQ(standin_handle_count(kLib), 0);
        CaptureBlurTest::TearDown();
    }
};

// Before any register: nothing bound, nothing called.
TEST_F(SingleBlurTest, ProcessWithoutABoundLibraryIsSkipped) {
    // A usable face is supplied so that the missing library is the only reason left to skip the
    // frame.
    faces(1, {{1, 1, 4, 4}});
    standintest::KeptLog log;
    EXPECT_EQ(android::singleBlurProcess(request.get()), -1);
    EXPECT_TRUE(log.has("m_ops.captureFaceBlur is null, do not do the blur"));
    EXPECT_EQ(planes().y, original().y);
}

TEST_F(SingleBlurTest, BackgroundOutsideTheScaledFacesIsBlurred) {
    struct Case {
        uint32_t count;         // ROICount
        uint32_t passed;        // faces handed to the library
        const char* blurValue;  // request parameter
        float strength;
    };
    // The last case announces 12 faces, but the record has room for 11, so 11 reach the library.
    // Strength is the blur value over 100, and "0" still runs the blur with strength 0.
    const Case cases[] = {{1, 1, "60", 0.6f}, {10, 10, "0", 0.0f}, {12, 11, "100", 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        fresh();
        // Face 0 at (2, 2, 5, 5) of a 20 x 15 detection frame: (4, 4, 10, 10) of the 40 x 30 frame.
        std::vector<Rect> rects(11, Rect{16, 10, 1, 1});
        rects[0] = {2, 2, 5, 5};
        faces(c.count, rects);
        param("blur_value", c.blurValue);
        ASSERT_EQ(android::singleBlurRegister(request.get()), 0);
        standin_journal_clear(kLib);
        standintest::KeptLog log;
        // Taken right before the process call, because any tracked allocation in between would be
        // counted as well.
        const uint64_t serial = nextSerial();
        EXPECT_EQ(android::singleBlurProcess(request.get()), 0);
        // Six is the five arrays plus the one allocation of the first probe.
        EXPECT_EQ(nextSerial() - serial, 6u) << "five face arrays, the only tracked blocks of a blur";
        EXPECT_TRUE(log.has("captureFaceBlur OK!"));
        EXPECT_TRUE(log.has("()  singgleBlur process_time ", " ms, X"));
        std::string expectLine = "blur angle=0 strength=" + testing::PrintToString(c.strength) +
                                 " faces=" + std::to_string(c.passed) + " [4,4,10,10,0]";
        EXPECT_TRUE(standintest::journalHas(kLib, expectLine)) << testing::PrintToString(standintest::journal(kLib));
        // The stand-in's kernel over the original luma.
        const blurtest::Planes before = original();
        const blurtest::Planes after = planes();
        // Faces as the library should see them: the fillers at (16, 10, 1, 1) double to (32, 20,
        // 2, 2), and face 0 is set apart on the next line. The size is c.passed, not c.count, so
        // the twelfth face is left out here as well.
        std::vector<int> l(c.passed, 32), t(c.passed, 20), w(c.passed, 2), h(c.passed, 2);
        l[0] = 4, t[0] = 4, w[0] = 10, h[0] = 10;
        const int r = standin_stblur::blurRadius(c.strength);
        for (int y = 0; y < int(kH); ++y)
            for (int x = 0; x < int(kW); ++x) {
                // A pixel inside any face keeps its value; every other one is the box mean of the
                // original luma. Because the mean is taken from the untouched copy, a blur that
                // read back its own output would not match.
                const uint8_t want = standin_stblur::inFace(x, y, int(c.passed), l.data(), t.data(), w.data(), h.data())
                                         ? before.y[y * kW + x]
                                         : standin_stblur::boxMean(before.y.data(), kW, kW, kH, x, y, r);
                ASSERT_EQ(after.y[y * kW + x], want) << x << "," << y;
            }
        // Single blur changes luma only.
        EXPECT_EQ(after.vu, before.vu);
        android::singleBlurUnregister(request.get());
    }
}

TEST_F(SingleBlurTest, MissingOrMisfitFaceRecordLeavesTheFrame) {
    struct Case {
        const char* what;
        int entryBytes;   // -1: no metadata at all; 0: no entry
        uint32_t count;   // ROICount of a full record
        const char* line;
    };
    // The register succeeds in all four cases, since the metadata is judged per frame: the process
    // call returns -1 and the blur entry is not called. The line for an entry of the wrong size
    // carries that size, 0 or 100.
    const Case cases[] = {
        {"no metadata", -1, 0, "metaAddr is NULL"},
        {"no entry", 0, 0, "get meta data com.tavro.PlatformFaceROIInfoDIZ entryCount:0 fail"},
        {"short entry", 100, 0, "get meta data com.tavro.PlatformFaceROIInfoDIZ entryCount:100 fail"},
        {"no face", 12072, 0, "face_num is 0, do not do the blur"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        if (c.entryBytes < 0) {
            free_camera_metadata(request->logicMeta[0]);
            request->logicMeta[0] = nullptr;
        } else if (c.entryBytes == 12072) {
            // A record of full size whose count is 0, so it gets past the size check and stops at
            // the face count.
            faces(c.count, {});
        } else if (c.entryBytes > 0) {
            // Filled with ones, so a count read from it would not be 0; the entry has to be
            // refused for its size.
            entry(std::vector<uint8_t>(size_t(c.entryBytes), 1));
        }
        ASSERT_EQ(android::singleBlurRegister(request.get()), 0);
        standin_journal_clear(kLib);
        standintest::KeptLog log;
        EXPECT_EQ(android::singleBlurProcess(request.get()), -1);
        EXPECT_TRUE(log.has(c.line));
        EXPECT_FALSE(standintest::journalHas(kLib, "captureFaceBlur"));
        EXPECT_EQ(planes().y, original().y);
        android::singleBlurUnregister(request.get());
    }
}

TEST_F(SingleBlurTest, RegisterFailuresAndTheirProcess) {
    struct Case {
        const char* variant;  // null: library missing; "": staged library
        const char* control;
        int registerStatus;
        const char* line;
    };
    // A library that cannot be opened and one lacking an entry both give -1; an init that fails
    // after a good load gives -3.
    const Case cases[] = {
        {nullptr, nullptr, -1, "loadlibrary: /odm/lib64/libstblur_capture_api.so load failed reason = "},
        {"stblurcap-norelease", nullptr, -1, "loadlibrary: find captureBlurRelease failed"},
        {"", R"({"fail_init": -7})", -3, "model init error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        reroot(kFile, c.variant);
        if (c.control != nullptr) root->writeControl(kLib, c.control);
        fresh();
        faces(1, {{2, 2, 5, 5}});
        // A missing library: the line ends with the loader's own reason.
        std::string reason;
        if (c.variant == nullptr) {
            // Opens the same missing path first, to learn the loader's wording without fixing it
            // in the test. It has to come before the register, whose own failed load would replace
            // the text.
            EXPECT_EQ(dizfs::dlopen("/odm/lib64/libstblur_capture_api.so", RTLD_LAZY | RTLD_NODELETE), nullptr);
            const char* text = dlerror();
            // Copied at once, because the text of dlerror may be overwritten by the next loader
            // call, and a second dlerror would return null.
            reason = text != nullptr ? text : "";
            EXPECT_NE(reason, "");
        }
        standintest::KeptLog log;
        EXPECT_EQ(android::singleBlurRegister(request.get()), c.registerStatus);
        EXPECT_TRUE(log.has(c.line));
        // The log line must be the prefix and the reason joined, at error level, exactly once.
        if (c.variant == nullptr) EXPECT_EQ(log.at("ERROR", c.line + reason), 1u);
        // The entries bound before a failure stay, but no library handle: nothing is called.
        EXPECT_EQ(android::singleBlurProcess(request.get()), -1);
        EXPECT_FALSE(standintest::journalHas(kLib, "captureFaceBlur("));
        EXPECT_EQ(planes().y, original().y);
        android::singleBlurUnregister(request.get());
    }
}

TEST_F(SingleBlurTest, ModelByTheFilesPresentAndBlurErrorsStillSucceed) {
    struct Case {
        std::vector<const char*> files;
        const char* line;
        const char* initCall;
    };
    // The large model wins when both files are present, and the small one is used only without it.
    // With neither, the library is handed the text "null" rather than a null pointer.
    const Case cases[] = {
        {{"doubleloss_large.model", "dbl_small_481.model"}, "use large model",
         "captureBlurInit(ptr, \"/odm/etc/camera/singleblur/doubleloss_large.model\")"},
        {{"dbl_small_481.model"}, "use small model",
         "captureBlurInit(ptr, \"/odm/etc/camera/singleblur/dbl_small_481.model\")"},
        {{}, "use inner model", "captureBlurInit(ptr, \"null\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        reroot(kFile, "");
        const std::string dir = root->root() + "/odm/etc/camera/singleblur/";
        // The directory is made first, since an ofstream creates a file but not the folders above
        // it.
        ASSERT_EQ(0, system(("mkdir -p " + dir).c_str()));
        for (const char* f : c.files) std::ofstream(dir + f) << "model";
        // The blur call will answer 9. The process call logs that as an error and still returns 0,
        // unlike the skips, which return -1.
        root->writeControl(kLib, R"({"status": {"captureFaceBlur": 9}})");
        fresh();
        faces(1, {{2, 2, 5, 5}});
        standintest::KeptLog log;
        ASSERT_EQ(android::singleBlurRegister(request.get()), 0);
        EXPECT_TRUE(log.has(c.line));
        EXPECT_TRUE(log.has("version:StandinSTBlurCapture 1.0.0"));
        EXPECT_TRUE(standintest::journalHas(kLib, c.initCall)) << testing::PrintToString(standintest::journal(kLib));
        EXPECT_EQ(android::singleBlurProcess(request.get()), 0);
        EXPECT_TRUE(log.has("captureFaceBlur error!"));
        android::singleBlurUnregister(request.get());
        // Unregistering has to release the engine inside the library, not just close the handle.
        EXPECT_TRUE(standintest::journalHas(kLib, "captureBlurRelease(ptr)"));
    }
    EXPECT_EQ(android::singleBlurCancel(nullptr), 0);
}

}  // namespace
