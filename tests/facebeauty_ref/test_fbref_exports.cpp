// The reference path's helpers as the host reaches them in libquorvel.so.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Loads the built library and looks up each entry point by its exact symbol string, then does the
// same for the constructors of the rule classes. The constructor names are built from the rule
// list itself, so a row added there is looked up here too.
TEST(FbRefExports, EveryListedNameResolves) {
    void* lib = dlopen(QUORVEL_BINARY_DIR "/lib/libquorvel.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name :
         {"_ZN12cameraLogRef8logPrintEPKc11log_level_tS1_z", "trace_init_Ref", "trace_uninit_Ref", "trace_begin_Ref",
          "trace_end_Ref", "trace_async_begin_Ref", "trace_async_end_Ref", "trace_counter_Ref", "vimo_trace_init_Ref",
          "vimo_trace_uninit_Ref", "vimo_trace_begin_Ref", "vimo_trace_end_Ref", "JsonGetObjRef", "JsonGetStrRef",
          "JsonGetObjLengthRef", "getCountryRegionRef", "detectPureSceneRef", "getFbVersionIDRef", "getFbPlatformRef", "getFbAlgoLibFlagRef",
          "drawRectRef", "drawPointRef", "drawPoint_YUV_Ref", "show_char_Ref", "printString_Fb_Ref", "printStringMirror_Fb_Ref",
          "saveDumpDataRef", "fbdumpRef", "replaceOfflineDataRef"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    // Each rule class's constructor and the interpolator's.
    std::vector<std::string> names = {"_ZN27ParamAdjustbyLinearCurveRefC1EPK13configParam_t"};
// sizeof counts the literal's closing null, hence the minus 1. The length must precede the name in
// the mangled symbol, as in 27 before ParamAdjustbyLinearCurveRef.
#define FB_REF_RULE(Name, Kind, Ratio, Curve) \
    names.push_back("_ZN" + std::to_string(sizeof(#Name) - 1) + #Name "C1EPK13configParam_t");
#include "facebeauty/ref/ParamAdjust/UpdateParamsDecratorRef.def"
#undef FB_REF_RULE
    // The interpolator plus 22 rows of the rule list; adding or dropping a rule means changing
    // this number.
    EXPECT_EQ(names.size(), 23u);
    for (const std::string& name : names) EXPECT_NE(dlsym(lib, name.c_str()), nullptr) << name;
}

}  // namespace
