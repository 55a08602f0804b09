// Libraries that are missing or lack an entry, for the watermark, eye enhance, skin uniformity
// and face beauty nodes: the load failure is logged and frames go on undrawn. A library stays loaded once
// opened, so each case needs a process of its own (ctest runs each alone); a case run after the
// library was loaded is skipped.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DIZAlgoPipeline.h"
#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "NodeStream.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "StandinJournal.h"

namespace {

using android::DIZFrameFate;

// One library broken in one way, with the node that loads it and what the test then expects of the
// log and of the frame.
struct LoadCase {
    const char* name;
    const char* node;
    const char* file;
    const char* variant;  // nullptr: the library is missing
    // The text ends before whatever the loader appends, and it must be counted exactly once from
    // stream open to stop.
    const char* line;
    // The fate depends on the node, not on how its library is broken: both rows of a library
    // expect the same one.
    DIZFrameFate fate;
};

// Each name becomes the suffix of a gtest name, so it must be unique and hold only letters, digits
// or underscores.
const LoadCase kLoadCases[] = {
    {"WaterMarkMissing", "video_watermark_process_on_input", "libWaterMark.so", nullptr,
     "watermark dlopen libWaterMark.so failed ", DIZFrameFate::Exchanged},
    {"WaterMarkNoTable", "video_watermark_process_on_input", "libWaterMark.so", "watermark-noapi",
     "watermark dlopen libWaterMark.so failed ", DIZFrameFate::Exchanged},
    {"EyeEnhanceMissing", "preview_eye_enhance", "lib_tavro_eye_enhance_pre.so", nullptr, "loadAlgoAPI failed! ret = ",
     DIZFrameFate::Delivered},
    {"EyeEnhanceNoTable", "preview_eye_enhance", "lib_tavro_eye_enhance_pre.so", "eyetunepre-notable",
     "loadAlgoAPI failed! ret = ", DIZFrameFate::Delivered},
    {"SkinUniformityMissing", "preview_skin_uniformity", "libSkinUniformity_Prv.so", nullptr, "dlopen failed, ",
     DIZFrameFate::Skipped},
    {"SkinUniformityNoReset", "preview_skin_uniformity", "libSkinUniformity_Prv.so", "psu-noreset",
     "load tz_psu_reset failed, ", DIZFrameFate::Skipped},
    {"FaceBeautyMissing", "preview_fb", "libFaceBeautyPre.so", nullptr,
     "loadlibrary dlopen /odm/lib64/libFaceBeautyPre.so failed!!! reason = ", DIZFrameFate::Delivered},
    {"FaceBeautyNoVersion", "preview_fb", "libFaceBeautyPre.so", "pfb-noversion",
     "loadlibrary: find tz_pfb_printVersion failed!", DIZFrameFate::Delivered},
};

// Flat luma, so a drawn pixel would stand out from 60.
uint8_t loadGrey(int, int) { return 60; }

class PreviewLibraryLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(PreviewLibraryLoad, FailureIsLoggedAndFramesGoOnUndrawn) {
    const LoadCase& c = GetParam();
    NodeTestRoot& root = NodeTestRoot::get();
    const std::string path = dizfs::devicePath((std::string("/odm/lib64/") + c.file).c_str());
    // RTLD_NOLOAD gives a handle only if the library is already resident, and that handle adds a
    // reference, so it is closed at once. The check comes before the file is changed, so a skipped
    // case leaves it in place.
    if (void* loaded = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
        dlclose(loaded);
        GTEST_SKIP() << "the library is loaded in this process already";
    }
    if (c.variant == nullptr)
        root.removeLibrary(c.file);
    else
        root.useVariant(c.variant, c.file);
    const size_t before = DIZMemTrace::outstanding().count;
    // The journal is keyed by the name without ".so": "libWaterMark.so" has 15 characters, of
    // which 12 are kept.
    const std::string lib = std::string(c.file, std::strlen(c.file) - 3);
    // Closes already in the journal are subtracted at the end, so only those of this case count.
    const size_t closes = standintest::journalCount(lib.c_str(), "dlclose");
    NodeLogSwitch logSwitch;
    LogCapture log;
    android::DIZAlgoPipeline pipeline;
    {
        // The stream and the frame live in this block so that both are gone before the outstanding
        // allocations are compared with the earlier count.
        NodeStream<> stream;
        auto f = std::make_unique<PreviewTestFrame>(1);
        f->addInput(DIZ_FMT_NV21, 32, 16, 0, loadGrey);
        f->addOutput(DIZ_FMT_NV21, 32, 16);
        f->setParam("video_watermark_enable", "1");
        f->setParam("diz_facebeauty_params", R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,90"})");
        ASSERT_NE(stream.open(c.node, pipeline, &f->data), nullptr);
        // Kept from before the run, because an exchanged frame has its input and output buffers
        // swapped afterwards.
        void* in = f->data.inputImages[0].imageBuffer;
        const auto r = stream.driver->runFrame(&f->data);
        EXPECT_EQ(r.fate, c.fate);
        EXPECT_EQ(DizHostBuffers::planeRow(in, 0, 4)[4], 60);
        EXPECT_EQ(DizHostBuffers::lockCount(in), 0);
        EXPECT_EQ(stream.stop(), 0);
    }
    root.restore(c.file);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), c.line), 1u);
    EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    // A library that opened without what the node needs is closed again.
    EXPECT_EQ(standintest::journalCount(lib.c_str(), "dlclose") - closes, c.variant != nullptr ? 1u : 0u);
}

// A case runs under a name such as
// Library/PreviewLibraryLoad.FailureIsLoggedAndFramesGoOnUndrawn/WaterMarkMissing.
INSTANTIATE_TEST_SUITE_P(Library, PreviewLibraryLoad, ::testing::ValuesIn(kLoadCases),
                         [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

}  // namespace
