// A capture request with one host frame for the crop-and-upscale generations, on a private
// device root holding the stand-in upscale libraries.
#pragma once

#include <gtest/gtest.h>
#include <system/camera_metadata.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "LogCapture.h"
#include "standin_root.h"

class UpscaleRequest : public ::testing::Test {
public:
    void SetUp() override {
        savedLog = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (int level = 0; level <= 3; ++level) {
            g_dizInterfaceLogInfo.mask[0][level] |= diztag::ALGO_UPSCALE.id;
            g_dizInterfaceLogInfo.mask[1][level] |= diztag::ALGO_LAO.id;
        }
        DIZJsonParser::clearJsonValues();
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff);
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder),
                                                         __FILE__, __LINE__));
    }

    void TearDown() override {
        request.reset();
        if (source != nullptr) DIZMemTrace::HardwareBuff::release(source, __FILE__, __LINE__);
        source = nullptr;
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, before.count)
            << DIZMemTrace::report();
        EXPECT_EQ(DizHostBuffers::errorCount(), 0u);
        DIZMemTrace::clearFaults();
        DizHostBuffers::clearLockFaults();
        DIZJsonParser::clearJsonValues();
        g_PropEnableFlag = false;
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
        g_dizInterfaceLogInfo = savedLog;
    }

    android::DIZParamsHolder& params() { return *request->pParamsHolder; }

    // Frame 0: luma x + 7y, chroma pairs (x, y) of the pair grid, all modulo the sample range.
    void makeFrame(uint32_t format, uint32_t w, uint32_t h) {
        DizHostBufferSpec spec;
        spec.format = format;
        spec.width = w;
        spec.height = h;
        spec.name = "input";
        void* buffer = DizHostBuffers::create(spec, __FILE__, __LINE__);
        ASSERT_NE(buffer, nullptr);
        DizHostBufferLayout l;
        DizHostBuffers::layout(buffer, &l);
        const bool p010 = format == DIZ_FMT_P010 || format == DIZ_FMT_P010_QC;
        for (uint32_t y = 0; y < h; ++y) {
            uint8_t* row = DizHostBuffers::planeRow(buffer, 0, y);
            for (uint32_t x = 0; x < w; ++x) put(row, x, p010, (x + 7 * y) & (p010 ? 1023 : 255));
        }
        for (uint32_t y = 0; y < h / 2; ++y) {
            uint8_t* row = DizHostBuffers::planeRow(buffer, 1, y);
            if (row == nullptr) break;  // no chroma plane (RAW16)
            for (uint32_t k = 0; k < w / 2; ++k) {
                put(row, 2 * k, p010, k & (p010 ? 1023 : 255));
                put(row, 2 * k + 1, p010, y & (p010 ? 1023 : 255));
            }
        }
        request->dizInputBuff[0].imageBuffer = buffer;
        request->frameNum = 1;
        input = buffer;
    }

    static void put(uint8_t* row, uint32_t i, bool wide, uint32_t v) {
        if (wide) {
            const uint16_t s = uint16_t(v);
            std::memcpy(row + 2 * i, &s, 2);
        } else {
            row[i] = uint8_t(v);
        }
    }
    static uint32_t sample(void* buffer, int plane, uint32_t row, uint32_t i, bool wide) {
        const uint8_t* r = DizHostBuffers::planeRow(buffer, plane, row);
        if (!wide) return r[i];
        uint16_t s;
        std::memcpy(&s, r + 2 * i, 2);
        return s;
    }

    // The current first input buffer's size.
    std::pair<uint32_t, uint32_t> frameSize() const {
        DizHostBufferLayout l;
        DizHostBuffers::layout(request->dizInputBuff[0].imageBuffer, &l);
        return {l.width, l.height};
    }

    // Journal lines of a stand-in library that contain text.
    std::vector<std::string> journal(const char* lib, const std::string& text = "") const {
        std::vector<std::string> out;
        for (const std::string& l : root->journalFile(lib)) {
            if (l.find(text) != std::string::npos) out.push_back(l);
        }
        return out;
    }

    bool logged(const std::string& text) {
        for (const LogLine& l : log.take()) {
            if (l.text.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::unique_ptr<StandinRoot> root;
    std::unique_ptr<android::AlgoProcessData> request;
    void* input = nullptr;
    void* source = nullptr;  // a source image the test made
    android::DIZVendorTagMap tags;
    LogCapture log;

private:
    DIZInterfaceLogInfo savedLog{};
    DIZMemTrace::Usage before;
};
