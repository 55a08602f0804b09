// Gallery-edit watermark over a library that lacks its table getter or an entry of the table:
// register fails with -1, the library is closed and no process reaches it. A library stays
// loaded once opened, so each case needs a process of its own (ctest runs each alone); a case
// run after the library was loaded is skipped.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "StandinJournal.h"
#include "ipu/VimoWaterMarkIPU.h"
#include "standin_root.h"

namespace {

constexpr const char* kLib = "libwatermark_photo";

struct BindCase {
    const char* name;
    const char* variant;
    bool tableLogged;  // the table check logs; a missing getter does not
};

const BindCase kBindCases[] = {
    {"NoTableGetter", "watermark_photo-noapi", false},
    {"NoProcessEntry", "watermark_photo-noprocess", true},
};

class WatermarkIpuBind : public ::testing::TestWithParam<BindCase> {};

TEST_P(WatermarkIpuBind, RegisterFailsClosesTheLibraryAndProcessIsRefused) {
    const BindCase& c = GetParam();
    if (void* loaded = dlopen("libwatermark_photo.so", RTLD_LAZY | RTLD_NOLOAD)) {
        dlclose(loaded);
        GTEST_SKIP() << "the library is loaded in this process already";
    }
    StandinRoot root;
    dizfs::setDeviceRoot(root.root());
    root.useVariant(c.variant, "libwatermark_photo.so");
    const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    standintest::KeptLog log;
    auto holder = std::make_shared<android::DIZParamsHolder>();
    EXPECT_EQ(android::ipuWatermarkRegister(holder), -1);
    EXPECT_EQ(log.has("api:[init、setLogLevel、process、releaseHandle] is nullptr, please check!"), c.tableLogged);
    EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 1u);
    EXPECT_EQ(standintest::journalStarting(kLib, "algoInitHandle("), 0u);
    EXPECT_EQ(android::ipuWatermarkProcess(holder), -1);
    EXPECT_TRUE(log.has("watermark library not bound, process refused"));
    EXPECT_EQ(android::ipuWatermarkUnregister(holder), 0);
    EXPECT_EQ(holder->getValue("watermark_struct"), "0");
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, native);
}

INSTANTIATE_TEST_SUITE_P(Library, WatermarkIpuBind, ::testing::ValuesIn(kBindCases),
                         [](const ::testing::TestParamInfo<BindCase>& info) { return std::string(info.param.name); });

}  // namespace
