// A suite around one request to an algorithm over its stand-in library: the algorithm's log lines
// on, a device root of stand-ins, the vendor tags it reads; at the end the algorithm unregistered,
// the request gone, and the hardware buffers and native memory back where they were.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "standin_root.h"

class StandinRequestTest : public ::testing::Test {
protected:
    // logRow: the log mask row of the algorithm's tag; tags: the vendor tags it reads.
    StandinRequestTest(int logRow, uint64_t logTag, std::vector<std::pair<const char*, int>> vendorTags)
        : logRow_(logRow), logTag_(logTag), vendorTags_(std::move(vendorTags)) {}

    virtual void makeRequest() = 0;
    virtual void unregister() = 0;
    // Puts the algorithm's process-wide figures back for the next test.
    virtual void resetFigures() {}

    void SetUp() override {
        saved = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (int level = 0; level <= 3; ++level) g_dizInterfaceLogInfo.mask[logRow_][level] |= logTag_;
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        for (const auto& tag : vendorTags_) android::DIZVendorTags::registerTag(tag.first, tag.second);
        android::DIZVendorTags::fillVendorTagMap(tags);
        DIZJsonParser::clearJsonValues();
        hwBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::nativeMemTotal();
        makeRequest();
    }
    void TearDown() override {
        unregister();
        request.reset();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::nativeMemTotal(), nativeBefore);
        resetFigures();
        DIZJsonParser::clearJsonValues();
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
        g_dizInterfaceLogInfo = saved;
    }

    // A new request with its own parameter holder (traced as the host's) and the suite's tags.
    void newRequest() {
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder)));
        request->vendorTagMap = &tags;
    }

    // Frame 0 after a run that put its output there: a buffer of usage 0x20003, locked with
    // lockUsage.
    void expectOutputInFrameZero(uint64_t lockUsage) const {
        void* out = request->dizInputBuff[0].imageBuffer;
        DizBufferDesc desc;
        desc.reset();
        ASSERT_EQ(camDizBufferDesc(out, desc), 0);
        EXPECT_EQ(desc.usage, 0x20003u);
        EXPECT_EQ(DizHostBuffers::lastLockUsage(out), lockUsage);
    }

    android::DIZVendorTagMap tags;
    std::unique_ptr<StandinRoot> root;
    std::unique_ptr<android::AlgoProcessData> request;
    DIZInterfaceLogInfo saved;
    size_t hwBefore = 0;
    int64_t nativeBefore = 0;

private:
    int logRow_;
    uint64_t logTag_;
    std::vector<std::pair<const char*, int>> vendorTags_;
};
