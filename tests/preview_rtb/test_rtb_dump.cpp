// The generation-0 node's debug dumps: image files by the count and the switches, the Y8 slave's
// size, and the parameter text of a frame.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <regex>

#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "RtbFixture.h"
#include "dizandroid/PropertyTable.h"

namespace {

using android::APSRTBNode;

class RtbDump : public RtbNodeTest {
protected:
    void SetUp() override {
        RtbNodeTest::SetUp();
        dizandroid::clearProperties();
        removeRtbDumps("IMG");
        removeRtbDumps("VID");
    }
    void TearDown() override {
        g_PropEnableFlag = false;
        android::DIZDump::mDebugUIPreviewDumpOpen = false;
        dizandroid::clearProperties();
        removeRtbDumps("IMG");
        removeRtbDumps("VID");
        RtbNodeTest::TearDown();
    }
};

TEST_F(RtbDump, ImageDumpsFollowTheCountAndTheSwitches) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> properties;
        bool debugUi;
        std::vector<std::vector<int>> frames;  // each frame's dump indexes (of every image)
    } const cases[] = {
        {"count 3", {{"cam.diz.bokeh.dumpcount", "3"}}, false, {{3}, {2}, {1}, {}}},
        {"count 2 and motion dump", {{"cam.diz.bokeh.dumpcount", "2"}, {"cam.diz.rtb.eis.dump", "1"}}, false,
         {{2, 0}, {1, 0}, {0}}},
        {"count -1", {{"cam.diz.bokeh.dumpcount", "-1"}}, false, {{-1}, {-2}}},
        {"not a number", {{"cam.diz.bokeh.dumpcount", "many"}}, false, {{}}},
        {"debug UI without property reads", {}, true, {{0}, {0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_PropEnableFlag = !c.properties.empty();
        for (const auto& p : c.properties) dizandroid::setProperty(p.first, p.second);
        android::DIZDump::mDebugUIPreviewDumpOpen = c.debugUi;
        APSRTBNode* node = make();
        RtbFrame init(0);
        ASSERT_EQ(node->doInit(&init.data), 0);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            RtbFrame frame(int32_t(20 + i));
            log.take();
            EXPECT_EQ(node->doProcess(&frame.data), 0);
            for (const char* image : {"RTB_master", "RTB_slave", "RTB_output"})
                EXPECT_EQ(rtbDumpIndexes(int(20 + i), image), c.frames[i]) << image << " frame " << i;
            // A count dump (index not 0) is announced with the image's plane pointers.
            const auto& d = c.frames[i];
            const size_t counted = std::any_of(d.begin(), d.end(), [](int k) { return k != 0; }) ? 1u : 0u;
            const std::vector<LogLine> lines = log.take();
            for (const char* head : {"master pY: ", "slave pY: ", "output pY: "})
                EXPECT_EQ(bodiesAt(lines, "INFO", head).size(), counted) << head << "frame " << i;
        }
        release();
        removeRtbDumps("IMG");
        removeRtbDumps("VID");
        dizandroid::clearProperties();
        android::DIZDump::mDebugUIPreviewDumpOpen = false;
    }
}

// The animation switch dumps the images (index 0) and the parameter text of frames whose zoom
// changed, and nothing of the others; without the switch a zoom change dumps nothing.
TEST_F(RtbDump, TheAnimationSwitchDumpsFramesOfAZoomChange) {
    float zoom = 2.0f;
    int32_t zoomWord = 0;
    std::memcpy(&zoomWord, &zoom, sizeof(zoomWord));
    g_PropEnableFlag = true;
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "switch on" : "switch off");
        dizandroid::clearProperties();
        if (on) dizandroid::setProperty("persist.camera.diz.rtb.dumpAnimaEnable", "1");
        APSRTBNode* node = make();
        RtbFrame init(0);
        ASSERT_EQ(node->doInit(&init.data), 0);
        // A first frame without its input metadata record reads no crop: no zoom change yet.
        RtbFrame unread(30);
        unread.setTagBytes(0, "com.tavro.InputMetadataBokehDIZ", &unread.meta, 16);
        EXPECT_EQ(node->doProcess(&unread.data), 0);
        RtbFrame zoomed(31);
        zoomed.setTag(0, "com.tavro.bokeh.crop.size", std::vector<int32_t>{0, 0, 30, 20, 0, 0, 32, 22, zoomWord});
        zoomed.setParam("zoom_ratio", "1.0");
        EXPECT_EQ(node->doProcess(&zoomed.data), 0);
        RtbFrame still(32);
        still.setTag(0, "com.tavro.bokeh.crop.size", std::vector<int32_t>{0, 0, 30, 20, 0, 0, 32, 22, zoomWord});
        still.setParam("zoom_ratio", "2.0");
        EXPECT_EQ(node->doProcess(&still.data), 0);
        for (const char* image : {"RTB_master", "RTB_slave", "RTB_output"}) {
            EXPECT_EQ(rtbDumpIndexes(31, image), on ? std::vector<int>{0} : std::vector<int>{}) << image;
            EXPECT_EQ(rtbDumpIndexes(32, image), std::vector<int>{}) << image;
            EXPECT_EQ(rtbDumpIndexes(30, image), std::vector<int>{}) << image;
        }
        size_t texts = 0;
        for (const std::string& n : rtbDumpFiles("IMG")) {
            if (n.find("_Bokeh_PreviewParams_frameID") == std::string::npos) continue;
            ++texts;
            EXPECT_NE(n.find("_Bokeh_PreviewParams_frameID31.txt"), std::string::npos) << n;
        }
        EXPECT_EQ(texts, on ? 1u : 0u);
        release();
        removeRtbDumps("IMG");
    }
}

TEST_F(RtbDump, AY8SlaveFileHoldsOnlyItsLuma) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("cam.diz.bokeh.dumpcount", "1");
    APSRTBNode* node = make();
    RtbFrame init(0, 64, 48, true);
    ASSERT_EQ(node->doInit(&init.data), 0);
    RtbFrame frame(5, 64, 48, true);
    frame.setTag(0, "com.tavro.portrait.bokeh.state", std::vector<int32_t>{1});
    log.take();
    EXPECT_EQ(node->doProcess(&frame.data), 0);
    const std::vector<LogLine> lines = log.take();
    const int64_t plane = int64_t(node->m_params.master.stride) * node->m_params.master.scanline;
    const int64_t slavePlane = int64_t(node->m_params.slave.stride) * node->m_params.slave.scanline;
    // Names: the host's time text, then row stride x scan lines, frame, image and dump index.
    const auto dims = [](const android::rtb::image_data_t& i) { return std::to_string(i.stride) + "x" + std::to_string(i.scanline); };
    const std::regex time(R"(IMG\d{8}_\d{6}_\d{3}_)");  // 23 characters
    for (const std::string& n : rtbDumpFiles("IMG")) {
        SCOPED_TRACE(n);
        const bool slave = n.find("RTB_slave") != std::string::npos;
        const size_t size = fileText(rtbDumpFolder() + n).size();
        EXPECT_EQ(int64_t(size), slave ? slavePlane : plane * 3 / 2);
        const bool output = n.find("RTB_output") != std::string::npos;
        const auto& image = slave ? node->m_params.slave : output ? node->m_params.output : node->m_params.master;
        EXPECT_TRUE(std::regex_match(n.substr(0, 23), time));
        EXPECT_EQ(n.find(dims(image) + "_idx_5_"), 23u);
        // Each file's whole path is logged once.
        EXPECT_EQ(linesAt(lines, "INFO", "dump file name: " + android::DIZDump::getPreviewDumpPath() + n), 1u);
    }
    EXPECT_EQ(rtbDumpFiles("IMG").size(), 3u);
    EXPECT_EQ(bodiesAt(lines, "INFO", "dump file name: ").size(), 3u);
    EXPECT_EQ(linesAt(lines, "INFO", "mtk slave image format is y8, image size: " + std::to_string(slavePlane)), 1u);
}

TEST_F(RtbDump, ParameterTextOfAFrame) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.diz.rtb.dumptextenable", "1");
    APSRTBNode* node = make();
    RtbFrame init(0);
    ASSERT_EQ(node->doInit(&init.data), 0);
    RtbFrame frame(6);
    frame.setTag(0, "com.tavro.bokeh.level", std::vector<float>{0.5f});
    EXPECT_EQ(node->doProcess(&frame.data), 0);
    const auto files = rtbDumpFiles("IMG");
    ASSERT_EQ(files.size(), 1u);
    // The host's time text follows "IMG".
    EXPECT_TRUE(std::regex_match(files[0], std::regex(R"(IMG\d{8}_\d{6}_\d{3}_Bokeh_PreviewParams_frameID6\.txt)")))
        << files[0];
    const auto& p = node->m_params;
    const std::string want = std::string("PARAMS: start\nmetaData==>\n--master info:\n  image_metadata_t size(64x48)\n") +
                             "  face: face_num=0\n--focus info\n  image_metadata_t:ptFocus:[32,24], rtFocus[16,12,32,24]\n" +
                             "--blur info:" + std::to_string(p.blurIntensity) + "\n--Crop info\n" +
                             "  image_metadata_t:cropsize master[0 0 " + std::to_string(p.cameraImageInfo[0].sensorCropWidth) +
                             " " + std::to_string(p.cameraImageInfo[0].sensorCropHeight) + "], slave[0 0 " +
                             std::to_string(p.cameraImageInfo[1].sensorCropWidth) + " " +
                             std::to_string(p.cameraImageInfo[1].sensorCropHeight) + "], zoomRatio[0.000000]\n" +
                             "--ois info\n  [USE] ois_enable , Hall_x , Hall_y, Hal_xcoeff, Hal_ycoeff, Hal_zcoeff \n" +
                             "    0, 0.000000, 0.000000, -0.086896, 0.086896, 1544.000000 \n" +
                             "  [USE SLAVE] ois_enable , Hall_x , Hall_y, Hal_xcoeff, Hal_ycoeff, Hal_zcoeff \n" +
                             "    0, 0.000000, 0.000000, -0.086896, 0.086896, 1544.000000 \n" + "PARAMS: end\n";
    EXPECT_EQ(fileText(rtbDumpFolder() + files[0]), want);
    const auto lines = messages();
    EXPECT_TRUE(has(lines, "dump APSRTBNode output:" + android::DIZDump::getPreviewDumpPath() + files[0]));
    EXPECT_TRUE(has(lines, "dumped file: " + android::DIZDump::getPreviewDumpPath() + files[0] +
                               " size: " + std::to_string(want.size())));
    // Face lines carry the frame's rotation, whatever the face's own angle; the crops print width
    // before height.
    auto& m = node->m_params.master;
    m.face_num = 1;
    const int32_t faceRect[4] = {4, 5, 6, 7};
    std::memcpy(m.faceROI[0], faceRect, sizeof(faceRect));
    m.rotation = 90;
    m.faceAngles[0] = 270;
    node->m_params.cameraImageInfo[0].sensorCropWidth = 30;
    node->m_params.cameraImageInfo[0].sensorCropHeight = 20;
    node->m_params.cameraImageInfo[1].sensorCropWidth = 32;
    node->m_params.cameraImageInfo[1].sensorCropHeight = 22;
    for (const std::string& n : rtbDumpFiles("IMG")) ::remove((rtbDumpFolder() + n).c_str());
    EXPECT_EQ(node->dumpPreviewParamTxt(&frame.data), 0);
    const auto again = rtbDumpFiles("IMG");
    ASSERT_EQ(again.size(), 1u);
    const std::string text = fileText(rtbDumpFolder() + again[0]);
    for (const char* line : {"  face: face_num=1\n    face[0] coordinate(4,5,6,7),angles(90)\n--focus info\n",
                             "  image_metadata_t:cropsize master[0 0 30 20], slave[0 0 32 22], zoomRatio["})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    messages();
    // Without a folder to write in: no text, no line, and 0.
    const std::string folder = rtbDumpFolder(), moved = folder.substr(0, folder.size() - 1) + ".away";
    ASSERT_EQ(::rename(folder.c_str(), moved.c_str()), 0);
    EXPECT_EQ(node->dumpPreviewParamTxt(&frame.data), 0);
    ASSERT_EQ(::rename(moved.c_str(), folder.c_str()), 0);
    for (const std::string& l : messages()) EXPECT_EQ(l.find("dump APSRTBNode output:"), std::string::npos) << l;
}

// The input metadata lines: entry by entry, an invalid entry flagged first; a missing record.
TEST_F(RtbDump, InputMetadataLines) {
    APSRTBNode* node = make();
    RtbFrame frame(0);
    auto& e = frame.meta.cameraMetadata[0];
    e.cameraId = 2;
    e.masterCameraId = 3;
    e.userCropRegion = {1, 2, 30, 40};
    e.pipelineCropRegion = {5, 6, 70, 80};
    e.afState = 4;
    e.afFocusWeight = 9;
    e.lux = 300.0f;
    messages();
    node->bokehDumpQInputMetadata(&frame.meta);
    const auto lines = messages();
    ASSERT_GE(lines.size(), 17u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              (std::vector<std::string>{"i                  :0", "isValid            :1", "cameraID         :2",
                                        "masterCameraID   :3"}));
    // Entry 0 takes 15 lines; entry 1 is not valid.
    EXPECT_EQ(lines[15], "ERROR metaData[1] is not vaild!");
    EXPECT_EQ(lines[16], "i                  :1");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("ERROR metaData[", 0) == 0; }),
              7);
    EXPECT_TRUE(has(lines, "afFocusROI         :[16, 12, 48, 36] -- weight:9"));
    node->bokehDumpQInputMetadata(nullptr);
    EXPECT_EQ(messages(), std::vector<std::string>{"pInputMetaData is NULL"});

    // The focus region and the platform face record, fields in stored order.
    android::QFocusRoiInfo roi{};
    roi.roiType = 1;
    roi.region = {10, 20, 30, 40, 5};
    node->rtbDumpQFocusRoiInfo(&roi);
    EXPECT_EQ(messages(), (std::vector<std::string>{"roiType            :1", "weightedRegion     :[10, 20, 30, 40], weight=5"}));
    auto faces = std::make_unique<::PlatformFaceROIInfo>();
    faces->requestId = 77;
    faces->faceNum = 2;
    faces->previewScaleRatioW = 0.5f;
    faces->previewScaleRatioH = 0.25f;
    faces->fdDimensionW = 640;
    faces->fdDimensionH = 480;
    node->rtbDumpPlatformFaceROIInfo(faces.get());
    EXPECT_EQ(messages(), (std::vector<std::string>{"------------------------", "requestId            :77",
                                                    "ROICount             :2", "previewScaleRatioW   :0.500000",
                                                    "previewScaleRatioH   :0.250000", "fdDimensionW         :640",
                                                    "fdDimensionH         :480"}));

    // First the frame number and the metadata record's first word, then three lines per entry.
    frame.data.frameNumber = 17;
    const int32_t frameId = 4321;
    std::memcpy(frame.meta.head, &frameId, sizeof(frameId));
    node->printDebugMetadata(&frame.data, &frame.meta);
    const auto debug = messages();
    ASSERT_EQ(debug.size(), 25u);
    EXPECT_EQ(debug.front(), "requestId 17, frameId 4321");
    for (const char* l : {"id 0, userCropRegion (1, 2, 30, 40) pipelineCropRegion (5, 6, 70, 80)",
                          "id 0, afState 4, focusDistCm 55.500000, afFocusROI (16, 12, 48, 36, 9)",
                          "id 0, lux 300.000000, YUVCisoSensitivity 100, exposureTime 10000000",
                          "id 1, lux 0.000000, YUVCisoSensitivity 0, exposureTime 0"})
        EXPECT_TRUE(has(debug, l)) << l;
}

}  // namespace
