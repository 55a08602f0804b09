// Bokeh splits of several requests overlapping on worker threads: each request's second half
// finishes the geometry its own first half prepared, whatever the others did in between.
#include <gtest/gtest.h>

#include <system/camera_metadata.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "standin_rectify.h"
#include "MaskCapture.h"
#include "maskrefine/VimoMaskRefine.h"
#include "standin_root.h"

namespace {

TEST(MaskRefineThreads, OverlappingSplitsKeepTheirOwnGeometry) {
    StandinRoot root;
    dizfs::setDeviceRoot(root.root());
    android::setPlatform(2);
    DIZJsonParser::setJsonValue("com.tavro.diz.jpegr.enable", "1");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    const std::vector<std::vector<int>> upright = {{1, 1, 0, 0}, {1, 0, 0, 0}};
    const std::vector<std::vector<int>> quarter = {{1, 1}, {0, 1}, {0, 0}, {0, 0}};
    std::atomic<int> wrong{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                const bool turned = (t + round) % 2 == 1;
                auto r = maskcap::capture(turned ? 90 : 0);
                maskcap::setType(r.get(), 43);
                if (android::refineProcessitf(r.get()) != 0) ++wrong;
                std::this_thread::yield();
                maskcap::setType(r.get(), 44);
                if (android::refineProcessitf(r.get()) != 0) ++wrong;
                const auto got = turned ? maskcap::bits(r->pLocalHDRMeta->gainMapBuffer, 2, 4)
                                        : maskcap::bits(r->pLocalHDRMeta->gainMapBuffer, 4, 2);
                if (got != (turned ? quarter : upright)) ++wrong;
            }
        });
    for (auto& w : workers) w.join();
    EXPECT_EQ(wrong.load(), 0);
    android::refineUnregister(nullptr);
    DIZJsonParser::clearJsonValues();
    android::setPlatform(1);
}

// Rectified captures at once whose calibration blobs change length: the shared copies are
// refreshed by one request at a time, never freed under another's rectification.
TEST(MaskRefineThreads, RectifiedCapturesShareTheCalibrationCopies) {
    StandinRoot root;
    dizfs::setDeviceRoot(root.root());
    android::setPlatform(2);
    using android::DIZVendorTags;
    DIZVendorTags::registerTag("com.tavro.diz.sat.snapshot.sensors.mask", TYPE_INT32);
    DIZVendorTags::registerTag("com.tavro.bokeh.dual.calibration", TYPE_BYTE);
    DIZVendorTags::registerTag("com.tavro.distortion.calibration", TYPE_BYTE);
    android::DIZVendorTagMap tags;
    DIZVendorTags::fillVendorTagMap(tags);
    DIZJsonParser::setJsonValue("com.tavro.diz.jpegr.enable", "1");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    std::atomic<int> wrong{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&, t] {
            for (int round = 0; round < 10; ++round) {
                auto r = maskcap::capture();
                r->vendorTagMap = &tags;
                r->enabledAlgoList.push_back(DIZ_ALGO_RECTIFY);
                r->logicMeta[0] = allocate_camera_metadata(8, 1024);
                r->staticMetadata = allocate_camera_metadata(8, 4096);
                const int32_t one = 1;
                android::DIZMetadata::setMetadata(r->logicMeta[0], tags, "com.tavro.diz.sat.snapshot.sensors.mask", &one, 1);
                std::vector<uint8_t> stereo(size_t(32 + 16 * ((t + round) % 2)), 7), distortion(64);
                const standin_rectify::LensCalibration lens = standin_rectify::centredLens(8, 4, 0.625f, 0, 0);
                std::memcpy(distortion.data(), &lens, sizeof(lens));
                android::DIZMetadata::setMetadata(r->staticMetadata, tags, "com.tavro.bokeh.dual.calibration",
                                                  stereo.data(), int(stereo.size()));
                android::DIZMetadata::setMetadata(r->staticMetadata, tags, "com.tavro.distortion.calibration",
                                                  distortion.data(), int(distortion.size()));
                if (android::refineProcess(r.get()) != 0) ++wrong;
                for (camera_metadata** m : {&r->staticMetadata, &r->logicMeta[0]}) {
                    free_camera_metadata(*m);
                    *m = nullptr;
                }
            }
        });
    for (auto& w : workers) w.join();
    EXPECT_EQ(wrong.load(), 0);
    android::refineUnregister(nullptr);
    DIZJsonParser::clearJsonValues();
    android::setPlatform(1);
}

}  // namespace
