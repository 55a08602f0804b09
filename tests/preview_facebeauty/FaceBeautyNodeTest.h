// The preview face beauty node's test fixture: a node over the stand-in preview beauty library,
// its frames (padded rows, a platform face record, a face attribute record) and the default file.
#pragma once

#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <system/camera_metadata.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZBufferDataspace.h"
#include "DIZCmdThread.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeDriver.h"
#include "DIZNodeUtils.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "PfbLog.h"
#include "TraceCounters.h"
#include "NodeStream.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "dizandroid/PropertyTable.h"
#include "facebeauty/DIZFaceBeautyNode.h"
#include "facebeauty/faceBeautyPreview.h"

namespace {

using android::DIZFaceBeautyNode;
using android::DIZFrameFate;
using android::PlatformFaceROIInfo;
using android::face_data_app_new_t;

// The journal and handle-count calls take this name without its suffix; the root's restore takes
// the file name below.
constexpr const char* kPfb = "libFaceBeautyPre";
constexpr const char* kPfbSo = "libFaceBeautyPre.so";
using pfblog::kTag;
using pfblog::logged;
using pfblog::loggedAround;

// A buffer whose layout cannot be read gives 0, so a caller comparing scanlines gets a mismatch
// rather than an uninitialised value.
uint32_t scanlineOf(void* buffer) {
    DizHostBufferLayout l;
    return DizHostBuffers::layout(buffer, &l) ? l.planes[0].scanline : 0;
}

// The default file: the given version (12 unless told), the given platform, and a front preview
// group whose feature mask applies soften and whiten.
std::string defaultFile(int platform, int version = 12, int featureFlag = 80) {
    const std::string group =
        "{\"preview\": {\"default_params\": {"
        "\"SkinSoften\": \"30,1,30,30,100,100,1,1,1,1,1,1,1,1,1,1,1,1,1,1\", "
        "\"SkinWhiten\": \"50,1,30,30,100,100,1,1,1,1,1,1,1,1,1,1,1,1,1,1\", "
        "\"SoftenSharp\": \"0,1,0,0,0,0,1,1,1,1,1,1,1,1,1,1,1,1,1,1\"}, "
        "\"feature_flag\": {\"enable\": 1, \"value\": " + std::to_string(featureFlag) + "}}}";
    // One group serves both cameras, so a front and a rear test differ only by camera, not by
    // parameters. The text ends with the outermost brace, which lets a test insert a further
    // member just before the last character.
    return "{\"facebeauty_version_id\": " + std::to_string(version) +
           ", \"facebeauty_platform\": " + std::to_string(platform) +
           ", \"front\": " + group + ", \"back\": " + group + "}";
}

// Lines under the parameter parser's tag that announce its construction.
size_t parserLines(const std::vector<LogLine>& lines, const std::string& tag) {
    size_t n = 0;
    for (const LogLine& l : lines) n += l.tag == tag && l.text.find("construct BeautyParamsParse, ") != std::string::npos;
    return n;
}

// Lines under the parameter parser's tag below info level (its level 2 keeps them off).
size_t parserDebugLines(const std::vector<LogLine>& lines, const std::string& tag) {
    size_t n = 0;
    // Android's verbose (2) and debug (3) priorities lie below info (4); each match adds 1.
    for (const LogLine& l : lines) n += l.tag == tag && l.priority < ANDROID_LOG_INFO;
    return n;
}

// Each test gets cleared process-wide state and a fresh default file, opens its node through the
// stream, and is then checked for outstanding memory and open library handles.
class FaceBeautyNode : public ::testing::Test {
protected:
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        dizandroid::clearProperties();
        DIZJsonParser::clearJsonValues();
        writeDefaults(1);
        // The baseline is taken before a node exists, so the teardown compares against what was
        // already outstanding instead of expecting zero.
        before = DIZMemTrace::outstanding().count;
        standin_journal_clear(kPfb);
    }
    void TearDown() override {
        // The stream has to stop before the checks at the end: until then a running node still
        // holds its records and its library handle.
        stream.stop();
        g_PropEnableFlag = false;
        root->restore(kPfbSo);
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        ::remove((root->path() + "/odm/etc/camera/fb_default").c_str());
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
        EXPECT_EQ(standin_handle_count(kPfb), 0);
    }
    void writeDefaults(int platform, int version = 12, int featureFlag = 80) const {
        // This comes before the write, which would otherwise follow the link and change the staged
        // folder. The unnamed stream closes at the end of its statement, so the text is on disk
        // before a node reads it.
        privateCameraFolder();
        std::ofstream(root->path() + "/odm/etc/camera/fb_default") << defaultFile(platform, version, featureFlag);
    }
    // The root's camera folder links the staged one, which other processes share: the file goes
    // into a folder of this process's own that links the staged entries.
    void privateCameraFolder() const {
        const std::string camera = root->path() + "/odm/etc/camera";
        struct stat st {};
        // lstat looks at the link itself, where stat would report the folder behind it. Once a
        // real folder stands here, later calls return at once; if nothing is there, the remove
        // fails without effect and mkdir creates it.
        if (::lstat(camera.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) return;
        ::remove(camera.c_str());
        ::mkdir(camera.c_str(), 0755);
        const std::string staged = std::string(QUORVEL_DEVICE_DIR) + "/odm/etc/camera";
        if (DIR* d = ::opendir(staged.c_str())) {
            while (dirent* e = ::readdir(d)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..")
                    ::symlink((staged + "/" + name).c_str(), (camera + "/" + name).c_str());
            }
            ::closedir(d);
        }
    }
    // faces < 0: no platform record; level < 0: no level tag; faceInfo: a face attribute record
    // with one face; chromaStride: the chroma rows' stride (0: the luma stride).
    static std::unique_ptr<PreviewTestFrame> frame(int index, int cameraId, int level, int faces, bool faceInfo = false,
                                                   uint32_t format = DIZ_FMT_NV21, uint32_t chromaStride = 0) {
        auto f = std::make_unique<PreviewTestFrame>(index);
        f->data.cameraId = cameraId;
        // Index 0 gives 1000 and index 1 gives 2000, so identities are nonzero and rise with the
        // index.
        f->data.identity = 1000 * (index + 1);
        DizHostBufferSpec spec = PreviewTestFrame::bufferSpec(format, 32, 16, 48);  // padded rows
        spec.chromaRowStride = chromaStride;
        // Every sample starts at 80, the value tests look for to show that a frame passed
        // untouched.
        f->addInput(spec, 0, [](int, int) { return uint8_t(80); });
        // With faces 0 the record is present and counts none, which is a different input from a
        // missing record.
        if (faces >= 0) {
            auto r = std::make_unique<PlatformFaceROIInfo>();
            r->ROICount = uint32_t(faces);
            // The detection size is twice the 32 x 16 buffer in each direction. Only the first
            // face entry is filled, whatever the count says.
            r->fdDimensionW = 64;
            r->fdDimensionH = 32;
            r->previewScaleRatioW = r->previewScaleRatioH = 1.0f;
            r->faces[0] = {5, 0, 8, 4, 16, 12};
            f->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", r.get(), sizeof(*r));
        }
        if (faceInfo) {
            auto d = std::make_unique<face_data_app_new_t>();
            d->face_num = 1;
            d->points_count = 137;
            d->gender[0] = 100;
            for (int k = 0; k < 137; ++k) {
                // The points stay inside the 32 x 16 image: x runs from 6 to 13 and y from 4 to 9.
                // Point 136, for example, lands at (6, 8).
                d->ffd_data[0].x[k] = 6 + k % 8;
                d->ffd_data[0].y[k] = 4 + k % 6;
            }
            // The tag is typed as 32-bit integers, so the record is copied bytewise into words.
            // Its size must be a multiple of 4, because the division drops a remainder while the
            // copy takes the full size.
            std::vector<int32_t> words(sizeof(*d) / 4);
            std::memcpy(words.data(), d.get(), sizeof(*d));
            f->setTag<int32_t>(0, "com.tavro.fb.face.info", words);
        }
        if (level >= 0) f->setTag<int32_t>(0, "com.tavro.facebeauty.level", {level});
        f->setTag<int32_t>(0, "com.tavro.facebeauty.custom", {60, 0, 0, 0, 0, 0, 0, 0});
        f->setAndroidTag<int32_t>(0, ANDROID_SENSOR_SENSITIVITY, {800});
        // The boost is in hundredths: 800 with 150 amounts to a sensitivity of 1200.
        f->setAndroidTag<int32_t>(0, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, {150});
        return f;
    }
    // The parameter text is set before the open because init already reads it. The opening frame
    // is freed on return, so later steps need frames of their own.
    DIZFaceBeautyNode* start(int cameraId, const std::string& outsideText = "") {
        auto f = frame(0, cameraId, 50, 1);
        if (!outsideText.empty()) f->setParam("diz_facebeauty_params", outsideText);
        return static_cast<DIZFaceBeautyNode*>(stream.open("preview_fb", pipeline, &f->data));
    }
    // Matches a substring of the library's journal, which is shared by all streams of the process:
    // with two nodes running, the result holds the calls of both.
    static std::vector<std::string> calls(const std::string& text) {
        std::vector<std::string> out;
        for (const std::string& line : NodeTestRoot::journal(kPfb))
            if (line.find(text) != std::string::npos) out.push_back(line);
        return out;
    }
    static uint8_t luma(PreviewTestFrame& f, uint32_t x, uint32_t y) {
        return DizHostBuffers::planeRow(f.data.inputImages[0].imageBuffer, 0, y)[x];
    }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    android::DIZAlgoPipeline pipeline;
    // Declared after the pipeline it is opened with, so it is destroyed first.
    NodeStream<DIZFaceBeautyNode> stream;
    NodeLogSwitch logSwitch;
    LogCapture log;
};

}  // namespace
