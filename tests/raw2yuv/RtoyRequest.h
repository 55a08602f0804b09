// A raw-to-YUV request: input slots of a given format, tracked metadata, a parameter holder;
// torn down through the request's own destructor.
#pragma once

#include <gtest/gtest.h>
#include <system/camera_metadata.h>

#include <cstring>
#include <memory>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZHostPasses.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "raw2yuv/qcom/VimoRtoY.h"

class RtoyTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (int level = 0; level <= 3; ++level) {
            g_dizInterfaceLogInfo.mask[0][level] |= diztag::ALGO_SUPERRAW.id;
            g_dizInterfaceLogInfo.mask[1][level] |= diztag::ALGO_RAW2YUV.id;
        }
        android::DIZVendorTags::registerTag("com.tavro.diz.sat.snapshot.master.pipeline", TYPE_INT32);
        android::DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE);
        android::DIZVendorTags::fillVendorTagMap(tags);
        DIZJsonParser::clearJsonValues();
        android::clearB2yJournal();
        DIZCropUtils::clearCropJournal();
        hwBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::nativeMemTotal();
        freshRequest();
        request->vendorTagMap = &tags;
    }
    // A new request with its own tracked parameter holder, in place of the last one.
    void freshRequest() {
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder),
                                                         __FILE__, __LINE__));
    }
    void TearDown() override {
        request.reset();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::nativeMemTotal(), nativeBefore);
        DIZMemTrace::clearFaults();
        DIZJsonParser::clearJsonValues();
        g_dizInterfaceLogInfo = saved;
    }

    // frames input slots from `first` on, each w x h of format, samples counting up from the slot's index x 1000.
    void frames(int count, uint32_t format = DIZ_FMT_RAW16, uint32_t w = 64, uint32_t h = 48, int first = 0) {
        request->frameNum = first + count;
        for (int i = first; i < first + count; ++i) {
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(w, h, format, &request->dizInputBuff[i].imageBuffer, 0x20003,
                                                          __FILE__, __LINE__),
                      0);
            if (format != DIZ_FMT_RAW16) continue;
            DizBufferPlanes v;
            ASSERT_EQ(camDizBufferLockPlanes(request->dizInputBuff[i].imageBuffer, v, 51, -1), 0);
            for (uint32_t y = 0; y < h; ++y) {
                auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(v.planes[0].data) + y * v.planes[0].rowStride);
                for (uint32_t x = 0; x < w; ++x) row[x] = uint16_t((i * 1000 + y * w + x) & 0x3FF);
            }
            camDizBufferUnlock(request->dizInputBuff[i].imageBuffer, 0);
        }
    }
    // Request metadata (slot 0) as the host hands it over: a tracked copy.
    void metadata(const char* sensor, bool sat) {
        camera_metadata* m = allocate_camera_metadata(8, 512);
        if (sensor != nullptr)
            android::DIZMetadata::setMetadata(m, tags, "com.tavro.SensorName", sensor, int(std::strlen(sensor) + 1));
        const int32_t one = 1;
        if (sat) android::DIZMetadata::setMetadata(m, tags, "com.tavro.diz.sat.snapshot.master.pipeline", &one, 1);
        request->logicMeta[0] = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
    }
    void set(const std::string& key, const std::string& value) { request->pParamsHolder->setValue(key, value); }
    std::string value(const std::string& key) { return request->pParamsHolder->getValue(key); }
    static uint32_t format(void* buffer) {
        DizBufferDesc d;
        camDizBufferDesc(buffer, d);
        return d.format;
    }

    android::DIZVendorTagMap tags;
    std::unique_ptr<android::AlgoProcessData> request;
    DIZInterfaceLogInfo saved;
    size_t hwBefore = 0;
    int64_t nativeBefore = 0;
};
