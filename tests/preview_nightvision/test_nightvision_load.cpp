// A night vision or dehaze library that is missing or lacks an entry point: the node logs the
// failure, stays without libraries and hands every frame on untouched. Both libraries stay mapped
// once opened, so each case needs a process of its own (ctest runs each alone); a case run after
// they were loaded is skipped.
#include <dlfcn.h>

#include <string>

#include "DIZFileSystem.h"
#include "NightVisionFixture.h"

namespace {

using android::DIZFrameFate;

struct NvLoadCase {
    const char* name;
    const char* file;
    const char* variant;  // nullptr: the library is missing
    const char* line;
};

const NvLoadCase kNvLoadCases[] = {
    {"NoNightVision", "libnightvision.so", nullptr, "dlopen libnightvision.so failed "},
    {"NoDehaze", "libtavro_dehaze_module.so", nullptr, "dlopen libtavro_dehaze_module.so failed "},
    {"NoNvInit", "libnightvision.so", "nightvision-noinit", "doLoadlib: can't load sym nvInit"},
    {"NoNvProcess", "libnightvision.so", "nightvision-noprocess", "doLoadlib: can't load sym nvProcessFrame"},
    {"NoNvDeinit", "libnightvision.so", "nightvision-nodeinit", "doLoadlib: can't load sym nvDeinit"},
    {"NoDhInit", "libtavro_dehaze_module.so", "dehaze_module-noinit", "doLoadlib: can't load sym dhInit"},
    {"NoDhProcess", "libtavro_dehaze_module.so", "dehaze_module-noprocess", "doLoadlib: can't load sym dhProcessFrame"},
    {"NoDhDeinit", "libtavro_dehaze_module.so", "dehaze_module-nodeinit", "doLoadlib: can't load sym dhDeinit"},
};

class NightVisionLoad : public NightVisionTest, public ::testing::WithParamInterface<NvLoadCase> {};

TEST_P(NightVisionLoad, FailureIsLoggedAndFramesPass) {
    const NvLoadCase& c = GetParam();
    for (const char* file : {"libnightvision.so", "libtavro_dehaze_module.so"}) {
        const std::string path = dizfs::devicePath(std::string("/odm/lib64/") + file);
        if (void* loaded = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
            dlclose(loaded);
            GTEST_SKIP() << "the libraries are loaded in this process already";
        }
    }
    if (c.variant == nullptr) {
        root->removeLibrary(c.file);
    } else {
        root->useVariant(c.variant, c.file);
    }
    auto* node = start();
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->librariesLoaded());
    auto f = frame(1, 500.0f);
    const auto r = stream.driver->runFrame(&f->data);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
    EXPECT_EQ(lumaAt(*f, 0, 0), 50);
    EXPECT_EQ(stream.stop(), 0);
    root->restore(c.file);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, c.line), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kNvLib, "nvInit("), 0u);
    EXPECT_EQ(NodeTestRoot::countCalls(kNvLib, "nvDeinit("), 0u);
    // A library lacking an entry is closed again; a missing one was never opened.
    const std::string lib = std::string(c.file).substr(0, std::string(c.file).size() - 3);
    EXPECT_EQ(NodeTestRoot::countCalls(lib.c_str(), "dlclose"), c.variant != nullptr ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Library, NightVisionLoad, ::testing::ValuesIn(kNvLoadCases),
                         [](const ::testing::TestParamInfo<NvLoadCase>& info) { return std::string(info.param.name); });

}  // namespace
