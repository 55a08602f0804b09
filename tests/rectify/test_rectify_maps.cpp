// The own rectify library's correction maps: the size refusals, the blocks a failure gives back
// and the maps a success hands to the parameters.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "LogMasks.h"
#include "StandinJournal.h"
#include "rectify/RectifyMaps.h"

namespace {

// The own library's maps: the calibration's size (refused past 2^28 cells), zeroed blocks the map
// function fills; on any failure no map block is left held, on success the maps are the
// parameters' own and a second build gives the first ones back.
struct MapCall {
    // The -1 start for a1 lets the test's expected 0 come only from a real call.
    int calls = 0, a1 = -1, dcRatio = 0, status = 0;
    bool zeroed = false;  // both maps all zero when handed over
    const void* a3 = nullptr;
    dcshot::DistortionMapXY maps;
};
// fillMaps is handed over as a bare function pointer, so it reports through this global. A test
// resets it before a build and sets status after the reset, which would otherwise wipe it.
MapCall gMapCall;

// Records the arguments, checks that the blocks arrive zeroed, then writes a ramp: cell i gets i
// in X and -i in Y. The ramp is written even when status makes the call fail.
int fillMaps(void*, int a1, int dcRatio, void* a3, void* out) {
    MapCall& c = gMapCall;
    ++c.calls;
    c.a1 = a1, c.dcRatio = dcRatio, c.a3 = a3;
    // Only the struct is copied; its pointers still name the caller's blocks, so the writes below
    // land in the caller's maps.
    std::memcpy(&c.maps, out, sizeof(c.maps));
    c.zeroed = true;
    // Must run before the ramp is written, which would destroy what it looks at.
    for (int i = 0; i < c.maps.width * c.maps.height; ++i) c.zeroed = c.zeroed && c.maps.mapX[i] == 0 && c.maps.mapY[i] == 0;
    for (int i = 0; i < c.maps.width * c.maps.height; ++i) {
        c.maps.mapX[i] = float(i);
        c.maps.mapY[i] = -float(i);
    }
    return c.status;
}

// Counts only blocks tagged with the map source file, so other native memory still held does not
// disturb the figures.
size_t heldMapBlocks() {
    size_t n = 0;
    for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Native))
        n += a.file == "RectifyMaps.cpp";
    return n;
}

TEST(RectifyMapsBuild, FailuresHoldNoMapAndSuccessHandsThemOver) {
    using android::rectifymaps::computeMaps;
    LogMasksOn masks;
    DIZJsonParser::clearJsonValues();
    dcshot::WideCalibResult cal;
    cal.imageWidth = 8;
    cal.imageHeight = 6;
    dcshot::WideCalibInput input;
    struct Case {
        const char* what;
        int32_t width, height;
        // Counted per build: 1 fails the map X block, 2 lets X succeed and fails Y, so the X block
        // already held has to be given back.
        int failAllocation;  // native allocation failed from now, 0 none
        int status;
        bool mapper;
        const char* line;
        int calls;
    } const cases[] = {
        {"no width", 0, 6, 0, 0, true, "distortion map size 0 x 6 refused", 0},
        {"no height", 8, 0, 0, 0, true, "distortion map size 8 x 0 refused", 0},
        {"past 2^28 cells", 16384, 16385, 0, 0, true, "distortion map size 16384 x 16385 refused", 0},
        {"map X not had", 8, 6, 1, 0, true, "distortion map allocation failed", 0},
        {"map Y not had", 8, 6, 2, 0, true, "distortion map allocation failed", 0},
        {"map function failing", 8, 6, 0, 5, true, "WideAngleDistortionProcessFast failed 5", 1},
        {"no map function", 8, 6, 0, 0, false, "WideAngleDistortionProcessFast failed -1", 0},
    };
    // 16384 x 16384 is exactly 2^28 cells, so the 16384 x 16385 case goes over by a single row of
    // 16384.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        android::RectifyParam p{};
        cal.imageWidth = c.width;
        cal.imageHeight = c.height;
        gMapCall = MapCall{};
        gMapCall.status = c.status;
        // A fresh log per case, since both allocation cases expect the same line and each must
        // count its own once.
        standintest::KeptLog log;
        DIZMemTrace::failNthAllocation(c.failAllocation, DIZMemTrace::Kind::Native);
        EXPECT_EQ(computeMaps(p, cal, input, c.mapper ? fillMaps : nullptr), -1);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(log.at("ERROR", c.line), 1u);
        EXPECT_EQ(gMapCall.calls, c.calls);
        EXPECT_EQ(heldMapBlocks(), 0u);
        EXPECT_EQ(p.workMapX, nullptr);
        EXPECT_EQ(p.workMapY, nullptr);
        EXPECT_EQ(p.mapX, nullptr);
        EXPECT_EQ(p.mapY, nullptr);
        EXPECT_EQ(p.mapReady, 0);
    }

    cal.imageWidth = 8;
    cal.imageHeight = 6;
    DIZJsonParser::setJsonInts("com.tavro.diz.params.dcRatio", {3});
    // Kept across both rounds, so the second build starts with the first one's maps in place.
    android::RectifyParam p{};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        gMapCall = MapCall{};
        standintest::KeptLog log;
        DIZMemTrace::fillNativeAllocations(0x5A);  // fresh blocks that are not zeroed show
        const int built = computeMaps(p, cal, input, fillMaps);
        // Ends the fill before the ASSERT below can leave the test.
        DIZMemTrace::fillNativeAllocations(-1);
        ASSERT_EQ(built, 0);
        EXPECT_EQ(log.at("INFO", "dcRatio 3"), 1u);
        EXPECT_EQ(gMapCall.calls, 1);
        EXPECT_TRUE(gMapCall.zeroed);
        EXPECT_EQ(gMapCall.a1, 0);
        EXPECT_EQ(gMapCall.dcRatio, 3);
        EXPECT_EQ(gMapCall.a3, nullptr);
        EXPECT_EQ(gMapCall.maps.width, 8);
        EXPECT_EQ(gMapCall.maps.height, 6);
        // Equal pointers show that the blocks the map function filled are handed over without a
        // copy.
        EXPECT_EQ(p.mapX, gMapCall.maps.mapX);
        EXPECT_EQ(p.mapY, gMapCall.maps.mapY);
        EXPECT_EQ(DIZMemTrace::allocationSize(p.mapX), 48 * sizeof(float));
        EXPECT_EQ(DIZMemTrace::allocationSize(p.mapY), 48 * sizeof(float));
        // Cell 47 is the last of 8 x 6 = 48, so the ramp reached the end of both maps.
        EXPECT_EQ(p.mapX[47], 47.0f);
        EXPECT_EQ(p.mapY[47], -47.0f);
        EXPECT_EQ(p.workMapX, nullptr);
        EXPECT_EQ(p.workMapY, nullptr);
        EXPECT_EQ(std::vector<int32_t>({p.crop.left, p.crop.top, p.crop.right, p.crop.bottom}),
                  std::vector<int32_t>({0, 0, 8, 6}));
        EXPECT_EQ(p.mapWidth, 8);
        EXPECT_EQ(p.mapHeight, 6);
        EXPECT_EQ(p.mapReady, 1);
        // In round two a leak of the first pair would make this 4.
        EXPECT_EQ(heldMapBlocks(), 2u) << "the earlier maps are given back";
    }
    android::rectifymaps::freeMaps(p);
    EXPECT_EQ(heldMapBlocks(), 0u);
    EXPECT_EQ(p.mapX, nullptr);
    EXPECT_EQ(p.mapY, nullptr);
    DIZJsonParser::clearJsonValues();
}

}  // namespace
