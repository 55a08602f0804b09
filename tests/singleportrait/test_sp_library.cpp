// The serial single portrait's entries and the HDR engines' operations resolve by name in the
// shipped library.
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// Loads the built library at run time and asks the dynamic linker for each mangled name, so a
// renamed, hidden or re-typed function fails here without being called.
TEST(SinglePortraitV1Library, EntriesAndEngineOperationsAreExportedUnderTheirNames) {
    // RTLD_NOW resolves function references during the load, so an undefined one fails here
    // instead of at its first call.
    void* lib = dlopen(QUORVEL_BINARY_DIR "/lib/libquorvel.so", RTLD_NOW | RTLD_LOCAL);
    // Must stop the test: a null handle equals RTLD_DEFAULT on Linux, and dlsym would then search
    // the process's global scope.
    ASSERT_NE(nullptr, lib) << dlerror();
    // Itanium-mangled names carry the parameter types but not the return type: 25 is the length of
    // singlePortraitRegister_V1, and PNS_15AlgoProcessDataE is a pointer to
    // android::AlgoProcessData. A changed parameter therefore breaks the lookup, a changed return
    // type does not.
    for (const char* name : {"_ZN7android25singlePortraitRegister_V1EPNS_15AlgoProcessDataE",
                             "_ZN7android27singlePortraitUnregister_V1EPNS_15AlgoProcessDataE",
                             "_ZN7android24singlePortraitProcess_V1EPNS_15AlgoProcessDataE",
                             "_ZN7android23singlePortraitCancel_V1EPNS_15AlgoProcessDataE",
                             "_ZN7android28singlePortraitGetInfoFunc_V1EPNS_12AlgoInfoDataE",
                             "_ZN7android32singlePortraitReleaseResource_V1EPNS_15AlgoProcessDataE",
                             "_ZN7android26singlePortraitDoProcess_V1EPNS_16SinglePortraitV1EPNS_15AlgoProcessDataE",
                             "_ZN7android28singlePortraitCHdrRoutine_V1EPv", "_ZN7android29singlePortraitLLHdrRoutine_V1EPv",
                             "_ZN7android28singlePortraitCHdrProcess_V2EPNS_14SinglePortraitE",
                             "_ZN7android29singlePortraitLLHdrProcess_V2EPNS_14SinglePortraitE"})
        EXPECT_NE(nullptr, dlsym(lib, name)) << name;
}

}  // namespace
