// The generation-2 node's debug dumps: frame images by the count and the motion dump (one count
// step per frame, below zero while the motion dump is on) and the parameter text of a frame.
#include <system/camera_metadata.h>

#include <cstdio>
#include <cstring>
#include <regex>

#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "RtbV2Fixture.h"
#include "dizandroid/PropertyTable.h"

namespace {

// Runs frames through a node with dump properties set, then finds the written files by name and
// compares their contents. Properties are set before the node is made and started, because doInit
// already acts on them, for instance by opening the recording files. doProcess then writes the
// images, the parameter text or the motion samples, and doUninit completes a recording. Property
// reads, properties and dump files are shared by the whole process, so SetUp and TearDown both
// clear them.
class RtbV2Dump : public RtbV2Test {
protected:
    // Leftover "IMG" and "VID" files are removed up front, since the tests count the files they
    // find.
    void SetUp() override {
        RtbV2Test::SetUp();
        dizandroid::clearProperties();
        g_PropEnableFlag = true;
        removeRtbDumps("IMG");
        removeRtbDumps("VID");
    }
    void TearDown() override {
        // Property reads go back off here, because tests of other fixtures in the same process
        // share this flag.
        g_PropEnableFlag = false;
        dizandroid::clearProperties();
        removeRtbDumps("IMG");
        removeRtbDumps("VID");
        RtbV2Test::TearDown();
    }
};

TEST_F(RtbV2Dump, ImagesFollowTheCountAndTheMotionDump) {
    // The count is used as the file index and then lowered by one. From 2 the frames give 2, 1 and
    // then nothing, because 0 stops the images. With the motion dump on, 0 does not stop them, so
    // the frames give 0, -1, -2. A start at -1 moves away from 0 and keeps writing.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> properties;
        std::vector<std::vector<int>> frames;  // each frame's dump index of every image
    } const cases[] = {
        {"count 2", {{"cam.diz.bokeh.dumpcount", "2"}}, {{2}, {1}, {}}},
        {"motion dump", {{"cam.diz.rtb.eis.dump", "1"}}, {{0}, {-1}, {-2}}},
        {"count -1", {{"cam.diz.bokeh.dumpcount", "-1"}}, {{-1}, {-2}, {-3}}},  // never reaches 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& p : c.properties) dizandroid::setProperty(p.first, p.second);
        // A new node for each case, so the count starts from this case's properties and not from
        // where the last one ended.
        android::APSRTBNodeV2* node = make();
        RtbFrame init(0);
        ASSERT_EQ(node->doInit(&init.data), 0);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            // Frame numbers 20, 21 and 22 are how the files of each frame are told apart in the
            // lookup below.
            RtbFrame frame(int32_t(20 + i));
            // Drops the lines of the start or of the previous frame, so the counts below are for
            // this frame.
            log.take();
            EXPECT_EQ(node->doProcess(&frame.data), 0);
            for (const char* image : {"RTB_master", "RTB_slave", "RTB_output"})
                EXPECT_EQ(rtbDumpIndexes(int(20 + i), image), c.frames[i]) << image << " frame " << i;
            // Only the output's dump is announced with its plane pointers.
            const std::vector<LogLine> lines = log.take();
            // The expected list has one index for a dumped frame and none otherwise, so its size
            // is also the number of announcements wanted.
            EXPECT_EQ(bodiesAt(lines, "INFO", "output pY: ").size(), c.frames[i].size()) << "frame " << i;
            EXPECT_TRUE(bodiesAt(lines, "INFO", "master pY: ").empty()) << "frame " << i;
        }
        // The node is released while its properties are still set; files and properties are
        // cleared after that, ready for the next case.
        release();
        removeRtbDumps("IMG");
        removeRtbDumps("VID");
        dizandroid::clearProperties();
    }
}

TEST_F(RtbV2Dump, ParameterTextOfAFrame) {
    dizandroid::setProperty("persist.camera.diz.rtb.dumptextenable", "1");
    android::APSRTBNodeV2* node = make();
    RtbFrame init(0);
    ASSERT_EQ(node->doInit(&init.data), 0);
    RtbFrame frame(6);
    // Two rectangles of four words, the master's and then the slave's, followed by the zoom ratio
    // in word 8. The text must show 1, 2, 30, 40 for the master, 5, 6, 70, 80 for the slave and
    // the ratio 2.000000 for both.
    std::vector<int32_t> crop = {1, 2, 30, 40, 5, 6, 70, 80, 0};
    const float zoom = 2.0f;
    // Word 8 carries the bits of a float. A plain assignment would convert 2.0f to the integer 2,
    // which has a different bit pattern.
    std::memcpy(&crop[8], &zoom, sizeof(zoom));
    frame.setTag(0, "com.tavro.bokeh.crop.size", crop);
    EXPECT_EQ(node->doProcess(&frame.data), 0);
    const auto files = rtbDumpFiles("IMG");
    ASSERT_EQ(files.size(), 1u);
    // The host's time text follows "IMG".
    EXPECT_TRUE(std::regex_match(files[0], std::regex(R"(IMG\d{8}_\d{6}_\d{3}_Bokeh_PreviewParams_frameID6\.txt)")))
        << files[0];
    // The blur intensity and the sensor crop are taken from the node, which works them out while
    // processing; the rest is fixed text. The focus point 32,24 is the middle of the 64x48 size.
    const auto& p = node->m_paramsV2;
    const std::string want = std::string("PARAMS: start\nmetaData==>\n--master info:\n  image_metadata_t size(64x48)\n") +
                             "  face: face_num=0\n--focus info\n  image_metadata_t:ptFocus:[32,24], rtFocus[16,12,32,24]\n" +
                             "--blur info:" + std::to_string(p.blurIntensity) + "\n--Crop info\n" +
                             "  image_metadata_t:cropsize[0 0 " + std::to_string(p.cameraImageInfo[0].sensorCropWidth) +
                             " " + std::to_string(p.cameraImageInfo[0].sensorCropHeight) + "]\n" +
                             "--ois info\n  [USE] ois_enable , Hall_x , Hall_y, Hal_xcoeff, Hal_ycoeff, Hal_zcoeff \n" +
                             "    0, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000 \n" +
                             "  [USE SLAVE] ois_enable , Hall_x , Hall_y, Hal_xcoeff, Hal_ycoeff, Hal_zcoeff \n" +
                             "    0, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000 \n" + "--zoom ratio info\n" +
                             "  masterZoomRatioParam:  realZoomRatio=2.000000, crop: (1, 2, 30, 40)\n" +
                             "  slaveZoomRatioParam:  realZoomRatio=2.000000, crop: (5, 6, 70, 80)\n" + "PARAMS: end\n";
    EXPECT_EQ(fileText(rtbDumpFolder() + files[0]), want);
    const auto lines = messages();
    EXPECT_TRUE(has(lines, "dump APSRTBNodeV2 output:" + android::DIZDump::getDumpPath() + files[0]));
    // The logged size equals the length of the text, so this file has no zero byte at its end,
    // unlike the frame and gyro files of a recording.
    EXPECT_TRUE(has(lines, "dumped file: " + android::DIZDump::getDumpPath() + files[0] +
                               " size: " + std::to_string(want.size())));
    // The crop line gives the master's crop, width then height.
    removeRtbDumps("IMG");
    // Four different numbers, so a line that took the slave's crop or swapped the sides could not
    // pass.
    node->m_paramsV2.cameraImageInfo[0].sensorCropWidth = 300;
    node->m_paramsV2.cameraImageInfo[0].sensorCropHeight = 200;
    node->m_paramsV2.cameraImageInfo[1].sensorCropWidth = 320;
    node->m_paramsV2.cameraImageInfo[1].sensorCropHeight = 220;
    // Called directly, with no frame processed in between, so the crop values just set are the
    // ones written.
    node->dumpPreviewParamTxt(&frame.data);
    const auto again = rtbDumpFiles("IMG");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NE(fileText(rtbDumpFolder() + again[0]).find("--Crop info\n  image_metadata_t:cropsize[0 0 300 200]\n"),
              std::string::npos);
    messages();
    // Without a folder to write in: no text, no line, and 0.
    const std::string folder = rtbDumpFolder(), moved = folder.substr(0, folder.size() - 1) + ".away";
    ASSERT_EQ(::rename(folder.c_str(), moved.c_str()), 0);
    EXPECT_EQ(node->dumpPreviewParamTxt(&frame.data), 0);
    // Moved back before anything else is checked, because TearDown looks for dump files in this
    // folder.
    ASSERT_EQ(::rename(moved.c_str(), folder.c_str()), 0);
    for (const std::string& l : messages()) EXPECT_EQ(l.find("dump APSRTBNodeV2 output:"), std::string::npos) << l;
}

// A recording with the motion dump: both cameras' Hall samples go to the master OIS files in
// arrival order, the sample in use as time stamp and Hall pair; the slave files keep their headers.
TEST_F(RtbV2Dump, ARecordingHoldsBothCamerasInTheMasterOisFiles) {
    using namespace std::string_literals;
    RtbFrame frame(7, 80, 48, false, true, 96);
    // The frame's time 250 appears in the frame file as 0.000250, a division by 1000000. Of the
    // gyro samples at 100, 200 and 300, the last is the one written.
    frame.setTagBytes(0, "com.tavro.camera.gyro.value.gyrotoeis", rtbGyroPayload(3, 250, {100, 200, 300}).data(), 2896);
    // Hall words above 32768 are read as negative: 65535 - 65536 = -1 and 32769 - 65536 = -32767.
    // Exactly 32768 comes out as 0.
    const auto master = rtbOisPayload({{100, 65535, 100}, {32769, 32768, 200}, {7, 8, 300}});
    frame.setTagBytes(0, "com.tavro.camera.ois.value.oistoeis", master.data(), master.size());
    // The slave's single sample at 240 is older than the master's last at 300, so the files show
    // whether samples are sorted by time or kept as they arrive.
    const auto slave = rtbOisPayload({{5, 6, 240}});
    frame.setTagBytes(1, "com.tavro.camera.ois.value.oistoeis", slave.data(), slave.size());
    frame.setTag(0, "com.tavro.af.dac.value", std::vector<int32_t>{11, 22, 33});
    frame.setAndroidTag(0, ANDROID_SENSOR_TIMESTAMP, std::vector<int64_t>{123456});
    {
        // The debug UI's switch neither opens a recording nor calls the writers in this generation.
        android::DIZDump::mDebugUIPreviewDumpOpen = true;
        // This node is made and released before the motion dump property is set, so the files
        // found later come from the second node alone.
        android::APSRTBNodeV2* off = make();
        RtbFrame init(0);
        ASSERT_EQ(off->doInit(&init.data), 0);
        EXPECT_EQ(off->doProcess(&frame.data), 0);
        release();
        android::DIZDump::mDebugUIPreviewDumpOpen = false;
        const auto lines = messages();
        EXPECT_FALSE(has(lines, "rtb eis dump open"));
        for (const std::string& l : lines) EXPECT_NE(l.rfind("Error writing to", 0), 0u) << l;
        EXPECT_EQ(rtbDumpFiles("VID"), std::vector<std::string>{});
    }
    dizandroid::setProperty("cam.diz.rtb.eis.dump", "1");
    android::APSRTBNodeV2* node = make();
    RtbFrame init(0);
    ASSERT_EQ(node->doInit(&init.data), 0);
    EXPECT_TRUE(has(messages(), "rtb eis dump open"));
    EXPECT_EQ(node->doProcess(&frame.data), 0);
    // The node stays in the fixture's list, so TearDown runs doUninit on it a second time.
    ASSERT_EQ(node->doUninit(&init.data), 0);  // the uninit writes and closes the files
    // Files are found by the end of their name, since the front holds a varying time. The leading
    // underscore and the full ending keep "_ois.txt" from matching "_ois_all.txt" or
    // "_ois_slave.txt".
    auto text = [&](const std::string& suffix) {
        for (const std::string& n : rtbDumpFiles("VID"))
            if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
                return fileText(rtbDumpFolder() + n);
        // A missing file gives this text instead of an empty one, so the failed comparison names
        // the file.
        return "missing "s + suffix;
    };
    const std::string allHeader = "TimeStamp , Hall_x , Hall_y \n";
    const std::string usedHeader = "TimeStamp , Hall_x , Hall_y , Hal_xcoeff, Hal_ycoeff, Hal_zcoeff \n";
    // Each camera's samples start with an empty line, the master's three first and then the
    // slave's one; 240 after 300 shows that nothing is sorted.
    EXPECT_EQ(text("_ois_all.txt"), allHeader +
                                        "\n0.000100, 100.000000, -1.000000 \n0.000200, -32767.000000, 0.000000 \n"
                                        "0.000300, 7.000000, 8.000000 \n\n0.000240, 5.000000, 6.000000 \n");
    // One row per camera: the master's sample at 300 and the slave's at 240. The header names
    // three coefficient columns, but the rows stop after the Hall pair.
    EXPECT_EQ(text("_ois.txt"), usedHeader + "0.000300, 7.000000, 8.000000 \n0.000240, 5.000000, 6.000000 \n");
    EXPECT_EQ(text("_ois_slave_all.txt"), allHeader);
    EXPECT_EQ(text("_ois_slave.txt"), usedHeader);
    // This file ends with a zero byte. The s suffix matters: adding '\0' to a plain literal would
    // be pointer arithmetic and the byte would be lost.
    EXPECT_EQ(text("_frame.txt"),
              "FrameID , TimeStamp , mainAfDac , wideAfDac , teleAfDac, frameTimeStamp \n7, 0.000250, 11, 22, 33, 123456 \n"s +
                  '\0');
    EXPECT_EQ(text("_gyro.txt"), "TimeStamp , RotateX , RotateY , RotateZ \n0.000300, 2.000000, 4.000000, 6.000000 \n"s + '\0');
}

}  // namespace
