// The library exports the portrait segmentation's capture entries under their names.
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

TEST(SegmentLibrary, CaptureEntriesAreExportedUnderTheirNames) {
    void* lib = dlopen(QUORVEL_BINARY_DIR "/lib/libquorvel.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, lib) << dlerror();
    for (const char* name : {"_ZN7android20tavroSegmentRegisterEPNS_15AlgoProcessDataE",
                             "_ZN7android22tavroSegmentUnRegisterEPNS_15AlgoProcessDataE",
                             "_ZN7android23tavroSegmentGetInfoFuncEPNS_12AlgoInfoDataE",
                             "_ZN7android22tavroSegmentPreProcessEPNS_15AlgoProcessDataE",
                             "_ZN7android19tavroSegmentProcessEPNS_15AlgoProcessDataE"})
        EXPECT_NE(nullptr, dlsym(lib, name)) << name;
}

}  // namespace
