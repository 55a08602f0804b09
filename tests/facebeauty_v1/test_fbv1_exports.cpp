// The second generation's helpers as the host reaches them in libquorvel.so: every name of the
// exported list resolves.
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

TEST(FbV1Exports, EveryListedNameResolves) {
    void* lib = dlopen(QUORVEL_BINARY_DIR "/lib/libquorvel.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name :
         {"_ZN11cameraLogV18logPrintEPKc11log_level_tS1_z", "trace_init_V1", "trace_uninit_V1", "trace_begin_V1",
          "trace_end_V1", "trace_async_begin_V1", "trace_async_end_V1", "trace_counter_V1", "vimo_trace_init_V1",
          "vimo_trace_uninit_V1", "vimo_trace_begin_V1", "vimo_trace_end_V1", "JsonGetObjV1", "JsonGetStrV1",
          "JsonGetObjLengthV1", "imageFormatTransferDIZToVERID", "imageFormatTransferVERIDToImageType",
          "getCountryRegionV1", "detectPureSceneV1", "parseFilename", "replaceOfflineDataV1", "getFbAlgoLibFlagV1", "getFbVersionIDV1", "getFbPlatformV1", "getWechatPlatformV1", "drawRectV1",
          "drawPointV1", "drawPoint_YUV_V1", "show_char_V1", "printString_Fb_V1", "printStringMirror_Fb_V1"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    // Kept loaded: what the library holds for the process stays reachable.
}

}  // namespace
