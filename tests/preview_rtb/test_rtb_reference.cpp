// The capture side's reference frame of a quick-JPEG capture, rendered through the live preview
// node: the road by node version and retention, the frame swap, the focus taken from the frame.
#include <cstring>
#include <string>
#include <vector>

#include "BokehMetaFixture.h"
#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "RtbFixture.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "dizandroid/PropertyTable.h"
#include "rtb/APSRTBNodeInterface.h"

namespace {

using android::AlgoProcessData;

class RtbReference : public RtbNodeTest {};

// The input metadata with the master block first (camera 0 is the master) and a 128 x 96 field of
// view, and the face record with one face of roll 45.5 at (40, 30, 20, 20) of a 640 x 480 frame.
std::vector<bokehtest::Tag> referenceTags() {
    auto input = std::make_unique<android::InputMetadataBokehDIZ>();
    std::memset(static_cast<void*>(input.get()), 0, sizeof(*input));
    android::CameraMetadataDIZ& m = input->cameraMetadata[0];
    m.isValid = 1;
    m.fovRectIFE.width = 128;
    m.fovRectIFE.height = 96;
    m.focusDistCm = 42.7f;
    auto faces = std::make_unique<PlatformFaceROIInfo>();
    std::memset(static_cast<void*>(faces.get()), 0, sizeof(*faces));
    faces->faceNum = 1;
    faces->fdDimensionW = 640;
    faces->fdDimensionH = 480;
    faces->faces[0] = {40, 30, 20, 20, {}};
    faces->roll[0] = 45.5f;
    return {bokehtest::inputTag(*input), bokehtest::bytesTag("com.tavro.PlatformFaceROIInfoDIZ", faces.get(), sizeof(*faces)),
            bokehtest::focusTag({1, 10, 20, 40, 60, 1})};
}

TEST_F(RtbReference, QuickJpegFrameTakesItsRoad) {
    struct Case {
        const char* name;
        const char* quickJpeg;  // nullptr: absent
        int version;
        const char* retention;
        bool rendered;
        std::vector<std::string> lines;  // logged
    };
    const std::vector<Case> cases = {
        {"quick JPEG version 1: nothing", nullptr, 0, "0", false, {}},
        {"version 0 renders in place of frame 0", "2", 0, "0", true,
         {"master FocusROI = [5, 10, 15, 20]", "faceAngles[0]=90"}},
        {"retention without its library keeps the frame", "2", 0, "1", false, {"bokeh ref rtb process error -1"}},
        {"version 2 without its library keeps the frame", "2", 2, "0", false, {"bokeh ref rtb process error -1"}},
    };
    const int32_t keptVersion = g_rtbVersion.load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        android::APSRTBNode* node = make();
        RtbFrame frame(0);
        ASSERT_EQ(node->doInit(&frame.data), 0);
        g_rtbVersion.store(c.version);
        standin_journal_clear(kRtbLib);
        {
            bokehtest::MetaRequest req(referenceTags());
            AlgoProcessData* r = req.get();
            void* buffer = nullptr;
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, 17, &buffer, 0x20003, "test", 1), 0);
            r->dizInputBuff[0].imageBuffer = buffer;
            if (c.quickJpeg != nullptr) req.set("quick_jpeg_version", c.quickJpeg);
            req.set("ref_frame_timestamp", "77");
            req.set("retention_enable", c.retention);
            const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
            messages();
            EXPECT_EQ(android::bokehRefProcess(r), 0);
            const std::vector<std::string> lines = messages();
            EXPECT_EQ(r->dizInputBuff[0].imageBuffer != buffer, c.rendered);
            EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "quick timestamp 77"), c.rendered ? 1u : 0u);
            // One frame stays in slot 0: the other was given back.
            EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, buffers);
            for (const std::string& l : c.lines) EXPECT_TRUE(has(lines, l)) << l;
        }
        release();
    }
    g_rtbVersion.store(keptVersion);
    for (auto* entry : {android::bokehRefRegister, android::bokehRefUnregister, android::bokehRefPreProcess})
        EXPECT_EQ(entry(nullptr), 0);
}

TEST_F(RtbReference, DebugDumpsOfTheReferenceFrame) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("cam.diz.ref.bokeh.dump", "1");
    dizandroid::setProperty("persist.camera.diz.ref.rtb.dumptextenable", "1");
    dizfs::mkdir("/data/vendor/camera_dump/bokehdump/", 0777);
    const int32_t keptVersion = g_rtbVersion.load();
    g_rtbVersion.store(0);
    android::APSRTBNode* node = make();
    RtbFrame frame(0);
    ASSERT_EQ(node->doInit(&frame.data), 0);
    {
        bokehtest::MetaRequest req(referenceTags());
        AlgoProcessData* r = req.get();
        void* buffer = nullptr;
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, 17, &buffer, 0x20003, "test", 1), 0);
        r->dizInputBuff[0].imageBuffer = buffer;
        r->frameIndex = 9;
        req.set("quick_jpeg_version", "2");
        req.set("picture_title", "../T");  // stays one file name in the dump folder
        EXPECT_EQ(android::bokehRefProcess(r), 0);
    }
    const std::string folder = rtbDumpFolder() + "bokehdump/";
    const std::string prefix = folder + ".._T_";
    EXPECT_EQ(fileText(prefix + "64x48_idx_9_Ref_RTB_master.yuv").size(), 64u * 48 * 3 / 2);
    EXPECT_EQ(fileText(prefix + "64x48_idx_9_Ref_RTB_output.yuv").size(), 64u * 48 * 3 / 2);
    const std::string text = fileText(prefix + "Ref_Bokeh_PreviewParams_frameID9.txt");
    EXPECT_NE(text.find("  image_metadata_t:ptFocus:[12,20], rtFocus[5,10,15,20]\n"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("PARAMS: start\nmetaData==>\n--master info:\n  image_metadata_t size(64x48)\n", 0), 0u) << text;
    for (const char* name : {"64x48_idx_9_Ref_RTB_master.yuv", "64x48_idx_9_Ref_RTB_output.yuv",
                             "Ref_Bokeh_PreviewParams_frameID9.txt"})
        ::remove((prefix + name).c_str());
    release();
    g_rtbVersion.store(keptVersion);
    dizandroid::clearProperties();
    g_PropEnableFlag = false;
}

}  // namespace
