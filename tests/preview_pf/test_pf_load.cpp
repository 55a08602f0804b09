// A tonemap library that is missing or lacks an entry point: the node logs the loader's failure
// and passes every frame. The library stays loaded once opened, so each case needs a process of
// its own (ctest runs each alone); a case run after another was loaded is skipped.
#include <dlfcn.h>

#include <cstring>
#include <string>

#include "DIZFileSystem.h"
#include "PfFixture.h"

namespace {

using android::DIZFrameFate;

struct LoadCase {
    const char* name;
    const char* variant;  // nullptr: the library is missing
    const char* line;
    const char* cause;  // what the loader's error text after the line names
};

const LoadCase kLoadCases[] = {
    {"Missing", nullptr, "tonemapLoadLib dlopen failed ", "libCRuvLceTonemapAPI.so"},
    {"NoInit", "pfpreview-noinit", "tonemapLoadLib dlsym PF_Preview_Init failed ", "PF_Preview_Init"},
    {"NoProcess", "pfpreview-noprocess", "tonemapLoadLib dlsym PF_Preview_Process failed ", "PF_Preview_Process"},
    {"NoRelease", "pfpreview-norelease", "tonemapLoadLib dlsym PF_Preview_Release failed ", "PF_Preview_Release"},
};

class PfLoad : public PfNodeTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(PfLoad, FailureIsLoggedAndFramesPass) {
    const LoadCase& c = GetParam();
    const std::string path = dizfs::devicePath("/odm/lib64/libCRuvLceTonemapAPI.so");
    if (void* loaded = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
        dlclose(loaded);
        GTEST_SKIP() << "the library is loaded in this process already";
    }
    const char* file = "libCRuvLceTonemapAPI.so";
    if (c.variant == nullptr) {
        root->removeLibrary(file);
    } else {
        root->useVariant(c.variant, file);
    }
    start();
    EXPECT_EQ(startLoading(false).fate, DIZFrameFate::Exchanged);
    stop();  // joins the init thread
    root->restore(file);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, c.line), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "tonemapLoadlib failed!"), 1u);
    // The line ends with the loader's own error text.
    size_t withCause = 0;
    for (const std::string& m : NodeLogSwitch::messages(lines, "ERROR", "ALGO_PF"))
        withCause += m.rfind(c.line, 0) == 0 && m.find(c.cause, std::strlen(c.line)) != std::string::npos;
    EXPECT_EQ(withCause, 1u);
}

INSTANTIATE_TEST_SUITE_P(Library, PfLoad, ::testing::ValuesIn(kLoadCases),
                         [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

}  // namespace
