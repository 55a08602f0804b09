// Bokeh splits of several requests overlapping on worker threads: each request's second half
// finishes the geometry its own first half prepared, whatever the others did in between.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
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

}  // namespace
