// Portrait HDR conversion tests: requests with a P010 pattern output image (the HDR transform
// tests' helpers), the portrait library's journal, and the balance of buffers and tracked blocks
// after every test (the pool emptied first).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HdrTransformFixture.h"
#include "fbhdrconvert/VimoFBHdrConvert.h"

namespace fbhctest {

inline constexpr const char* kPortraitLib = "libTZAlgoCamPortraitHDRTransform";

std::string journal();
size_t journalCount(const std::string& needle);
// Value of "key=<v>" in the occurrence-th journal line beginning with prefix.
std::string field(const std::string& prefix, const std::string& key, size_t occurrence = 0);

// ISP gamma tag of 4 x i (an HLG table of 4 x i).
hdrtest::Meta ispRampMeta();
// Half float to float.
float halfToFloat(uint16_t h);

class FbHdrConvertTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    bool logged(const std::string& text);
    // The request's local-HDR record with an 8 x 4 linear mask of that format, and light-up on.
    static void lightUpMask(hdrtranstest::Request& r, uint32_t format);
    int run(hdrtranstest::Request& r, int type) {
        r.processType(type);
        return android::fbHdrConvertProcessItf(&r.pd());
    }
    const StandinRoot& root = hdrtest::hdrRoot();
    LogMasksOn masks;
    LogCapture logs;
    std::vector<LogLine> seen;
    size_t hardwareBefore = 0, nativeBefore = 0;
    int64_t trackedBefore = 0;
};

}  // namespace fbhctest
