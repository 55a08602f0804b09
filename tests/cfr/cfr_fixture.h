// A CFR request on the stand-in engine: a private device root with tuning files, an NV21 burst
// with frame metadata, captured log lines and the memory trace checked at tear-down.
#pragma once

#include <gtest/gtest.h>
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "StandinJournal.h"
#include "cfr/v0/VimoCfr.h"
#include "cfr/v1/VimoCfrV1.h"
#include <cutils/properties.h>
#include "standin_root.h"

namespace cfrtest {

constexpr const char* kLib = "libalCFR";

class CfrTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (int level = 0; level <= 3; ++level) {
            g_dizInterfaceLogInfo.mask[0][level] |= diztag::ALGO_CFR.id | diztag::ALGO_SUPERPHOTO.id | diztag::ALGO_SUPERSENSOR.id;
            g_dizInterfaceLogInfo.mask[1][level] |= diztag::ALGO_LAO.id;
        }
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        for (const char* t : {"com.tavro.SensorName", "com.tavro.PlatformFaceROIInfoDIZ",
                              "com.tavro.diz.capture.HalInputFaceROI", "com.tavro.InputMetadataOpticalZoomDIZ"})
            android::DIZVendorTags::registerTag(t, TYPE_BYTE);
        for (const char* t : {"com.tavro.diz.sat.snapshot.sensors.mask", "com.mediatek.control.capture.inSensorZoom.mode",
                              "com.tavro.IZOOMsnapshot", "com.qti.stats_control.aec_face_num",
                              "com.tavro.diz.optical.zoom.param", "com.tavro.diz.sat.snapshot.frameDimension",
                              "com.mediatek.control.capture.seamless.remosaicenable",
                              "com.tavro.diz.sat.snapshot.master.pipeline"})
            android::DIZVendorTags::registerTag(t, TYPE_INT32);
        for (const char* t : {"com.qti.stats_control.aec_short_gain", "com.qti.stats_control.drc_gain",
                              "com.qti.stats_control.dark_boost_gain", "com.tavro.gyroSqrCutom"})
            android::DIZVendorTags::registerTag(t, TYPE_FLOAT);
        android::DIZVendorTags::fillVendorTagMap(tags);
        DIZJsonParser::clearJsonValues();
        tuning("imx586", 64);
        nativeBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        hwBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    }
    void TearDown() override {
        android::doCfrUnregister(nullptr);
        android::doCfrUnregisterV1(nullptr);
        if (meta != nullptr) free_camera_metadata(meta);
        request.reset();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, nativeBefore) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore) << DIZMemTrace::report();
        EXPECT_EQ(standin_handle_count(kLib), 0);
        android::cfr0::statics() = android::cfr::Statics();
        android::cfr1::statics() = android::cfr::Statics();
        android::cfr1::lastImage() = android::CFRInImgInfo{};
        android::cfr0::resetTuning();
        DIZJsonParser::clearJsonValues();
        g_PropEnableFlag = false;
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
        g_dizInterfaceLogInfo = saved;
    }

    // A tuning file of bytes bytes whose first word (the stand-in's version) is 7.
    void tuning(const std::string& sensor, size_t bytes, const std::string& name = "") const {
        mkdirs(root->root() + "/odm/etc/camera/cfr_bin");
        std::vector<char> data(bytes, 0);
        if (bytes >= 4) data[0] = 7;
        std::ofstream(root->root() + "/odm/etc/camera/cfr_bin/" + (name.empty() ? "CFR_" + sensor + ".bin" : name),
                      std::ios::binary)
            .write(data.data(), std::streamsize(data.size()));
    }
    static void mkdirs(const std::string& path) {
        std::string at;
        for (size_t i = 1; i <= path.size(); ++i)
            if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0777);
    }

    // frames NV21 frames of w x h, frame i with a flat luma of luma[i] (a ramp when 0).
    void burst(const std::vector<int>& luma, uint32_t w = 64, uint32_t h = 48, const char* sensor = "imx586") {
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder)));
        request->vendorTagMap = &tags;
        request->frameNum = int(luma.size());
        for (size_t i = 0; i < luma.size(); ++i) {
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(w, h, DIZ_FMT_NV21, &request->dizInputBuff[i].imageBuffer,
                                                          0x20003),
                      0);
            DizBufferPlanes v;
            ASSERT_EQ(camDizBufferLockPlanes(request->dizInputBuff[i].imageBuffer, v, 51, -1), 0);
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x)
                    static_cast<uint8_t*>(v.planes[0].data)[y * v.planes[0].rowStride + x] =
                        uint8_t(luma[i] != 0 ? luma[i] : (x % 3) * 60);
            camDizBufferUnlock(request->dizInputBuff[i].imageBuffer, 0);
        }
        meta = allocate_camera_metadata(32, 60000);
        if (sensor != nullptr) text("com.tavro.SensorName", sensor);
    }
    void text(const char* tag, const std::string& value) {
        android::DIZMetadata::setMetadata(meta, tags, tag, value.c_str(), int(value.size() + 1));
    }
    void faces(const char* tag, uint32_t count, uint32_t l, uint32_t t, uint32_t w, uint32_t h, int fdW, int fdH,
               int outside = -1, uint32_t outsideLeft = 5000) {
        auto info = std::make_unique<PlatformFaceROIInfo>();
        std::memset(info.get(), 0, sizeof(PlatformFaceROIInfo));
        info->faceNum = count;
        for (int f = 0; f < 10; ++f) {
            info->faces[f] = {l + uint32_t(f), t, w, h, {}};
            info->captureFaces[f] = {l + 100 + uint32_t(f), t, w, h, {}};
        }
        if (outside >= 0) info->faces[outside].left = outsideLeft;
        info->fdDimensionW = fdW;
        info->fdDimensionH = fdH;
        android::DIZMetadata::setMetadata(meta, tags, tag, info.get(), int(sizeof(PlatformFaceROIInfo)));
    }
    void cropRegion(int32_t l, int32_t t, int32_t w, int32_t h) {
        const int32_t v[4] = {l, t, w, h};
        android::DIZMetadata::setMetadata(meta, ANDROID_SCALER_CROP_REGION, v, 4);
    }
    // Hands the frame metadata (all frames share it) to the request.
    void attach() {
        for (int i = 0; i < request->frameNum; ++i) request->logicMeta[i] = android::DIZMetadata::copyMetadata(meta);
        free_camera_metadata(meta);
        meta = nullptr;
    }
    int luma(int slot, int x, int y) {
        DizBufferPlanes v;
        camDizBufferLockPlanes(request->dizInputBuff[slot].imageBuffer, v, 51, -1);
        const int out = static_cast<uint8_t*>(v.planes[0].data)[y * v.planes[0].rowStride + x];
        camDizBufferUnlock(request->dizInputBuff[slot].imageBuffer, 0);
        return out;
    }
    std::vector<std::string> journal() const { return standintest::journal(kLib); }
    int journalCount(const std::string& text) const {
        int n = 0;
        for (const std::string& l : journal()) n += l.find(text) != std::string::npos;
        return n;
    }
    bool journalHas(const std::string& text) const { return journalCount(text) > 0; }
    // A device root of its own: a library file once loaded stays loaded under its path.
    void newRoot() {
        root.reset();
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
    }
    // All lines captured so far, kept for several look-ups.
    bool logged(const std::string& text) {
        for (LogLine& l : log.take()) lines.push_back(l.text);
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    // Captured lines at a level word ("" any) whose message is text, over all kept so far; with a
    // module, only its lines.
    size_t loggedAt(const std::string& level, const std::string& text, const std::string& module = "") {
        for (LogLine& l : log.take()) lines.push_back(l.text);
        size_t n = 0;
        for (const std::string& l : lines) {
            const std::optional<std::string> m = messageAt(l, level);
            n += m && *m == text && (module.empty() || l.find("[ " + module + " ]") != std::string::npos);
        }
        return n;
    }

    android::DIZVendorTagMap tags;
    std::unique_ptr<StandinRoot> root;
    std::unique_ptr<android::AlgoProcessData> request;
    camera_metadata* meta = nullptr;
    LogCapture log;
    std::vector<std::string> lines;
    DIZInterfaceLogInfo saved;
    size_t nativeBefore = 0;
    size_t hwBefore = 0;
};

}  // namespace cfrtest
