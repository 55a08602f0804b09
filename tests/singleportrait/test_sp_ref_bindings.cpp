// The preview render and segmentation bindings: loading, validity and release.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "StandinJournal.h"
#include "singleportrait/ref/TavroBlurPreviewRenderDIZ.h"
#include "singleportrait/ref/TavroBlurPreviewSegDIZ.h"
#include "standin_root.h"

namespace {

size_t tracedObjects() { return DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count; }

using standintest::logged;

}  // namespace

TEST(BlurPreviewRender, AMissingSymbolOrLibraryLeavesEveryOperationInvalid) {
    const struct {
        const char* what;
        const char* variant;  // null: no library file
        const char* line;
    } rows[] = {
        {"no bokehPreview_textureCopy", "bokehpre-nocopy", "loadlibrary: find bokehPreview_textureCopy failed"},
        {"no library", nullptr, "loadlibrary: /odm/lib64/libBokehPre.so load failed reason = "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        StandinRoot root;
        dizfs::setDeviceRoot(root.root());
        if (row.variant != nullptr)
            root.useVariant(row.variant, "libBokehPre.so");
        else
            ::remove(root.lib64("libBokehPre.so").c_str());
        LogCapture log;
        const size_t before = tracedObjects();
        {
            android::BlurPreviewRender render;
            EXPECT_EQ(render.bokehPreviewRenderInit(48, 36, 192, 192), nullptr);
            EXPECT_TRUE(logged(log, row.line));
            int out = 0;
            EXPECT_EQ(render.bokehPreviewRenderProcess(nullptr, 1, 2, -1, -1, &out), 0x402);
            EXPECT_TRUE(logged(log, "Render library handle is invalid!"));
            EXPECT_EQ(render.bokehPreviewRenderSetParam(nullptr, 0, 0.5f), 0x402);
            EXPECT_EQ(render.bokehPreviewRenderGetVersion(nullptr), nullptr);
            EXPECT_EQ(render.unloadPreviewRenderLib(), 0x402);
            EXPECT_EQ(tracedObjects(), before + 1);
            EXPECT_EQ(render.bokehPreviewRenderDestory(nullptr), 0);
            EXPECT_EQ(tracedObjects(), before);
            EXPECT_EQ(render.bokehPreviewRenderDestory(nullptr), 0x401);
            EXPECT_TRUE(logged(log, "mBokehPreviewRender is null,bokehPreview_destory failed!"));
        }
        EXPECT_TRUE(journalLines("libBokehPre").empty());
    }
}

TEST(BlurPreviewRender, ASecondInitReleasesTheFirstTable) {
    StandinRoot root;
    dizfs::setDeviceRoot(root.root());
    const size_t before = tracedObjects();
    android::BlurPreviewRender render;
    void* first = render.bokehPreviewRenderInit(48, 36, 192, 192);
    ASSERT_NE(first, nullptr);
    void* second = render.bokehPreviewRenderInit(48, 36, 192, 192);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(tracedObjects(), before + 1);
    EXPECT_EQ(render.bokehPreviewRenderSetParam(second, 0, 0.25f), 0);
    EXPECT_EQ(render.bokehPreviewRenderDestory(second), 0);
    EXPECT_EQ(render.bokehPreviewRenderDestory(first), 0x401);
    EXPECT_EQ(tracedObjects(), before);
    // The first render handle is still the library's: the caller that kept it releases it.
    EXPECT_EQ(standin_handle_count("libBokehPre"), 1);
    void* lib = dizfs::dlopen("/odm/lib64/libBokehPre.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto destroy = reinterpret_cast<int (*)(void*)>(dlsym(lib, "bokehPreview_destory"));
    ASSERT_NE(destroy, nullptr);
    EXPECT_EQ(destroy(first), 0);
    dlclose(lib);
    EXPECT_EQ(standin_handle_count("libBokehPre"), 0);
}

TEST(BlurPreviewSeg, UnInitNeedsTheWorkingHandle) {
    StandinRoot root;
    dizfs::setDeviceRoot(root.root());
    LogCapture log;
    const size_t before = tracedObjects();
    android::BlurPreviewSeg seg;
    void* none = nullptr;
    EXPECT_EQ(seg.bokehPreviewSegUnInit(none), 0x401);
    EXPECT_TRUE(logged(log, "mBokehPreviewSeg is null, bokehPreviewSegUnInit failed!"));
    EXPECT_EQ(seg.bokehPreviewSegGetVersion(), nullptr);
    int32_t side = 192;
    android::seg_param_init_ params;
    params.maskSize = &side;
    void* handle = nullptr;
    ASSERT_EQ(seg.bokehPreviewSegInit(&params, handle), 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_STREQ(seg.bokehPreviewSegGetVersion(), "AiSeg stand-in 1.0.0");
    EXPECT_EQ(seg.bokehPreviewSegUnInit(none), 0x401);
    EXPECT_TRUE(logged(log, "HandleDataDIZ is null, bokehPreviewSegUnInit failed!"));
    EXPECT_EQ(seg.isValidSegLib(), 0);  // table and library stay
    EXPECT_EQ(seg.bokehPreviewSegUnInit(handle), 0);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(seg.isValidSegLib(), 0x402);
    EXPECT_EQ(tracedObjects(), before);
    EXPECT_EQ(standin_handle_count("libaiseg"), 0);
}

TEST(BlurPreviewSeg, AMissingExecuteFailsTheInit) {
    StandinRoot root;
    dizfs::setDeviceRoot(root.root());
    root.useVariant("aiseg-noexecute", "libaiseg.so");
    LogCapture log;
    android::BlurPreviewSeg seg;
    int32_t side = 192;
    android::seg_param_init_ params;
    params.maskSize = &side;
    void* handle = nullptr;
    EXPECT_EQ(seg.bokehPreviewSegInit(&params, handle), 0x402);
    EXPECT_TRUE(logged(log, "loadPreviewAISegLib failed ret: 257!"));
    android::seg_param_process_ run;
    EXPECT_EQ(seg.bokehPreviewSegExecute(&run, handle), 0x402);
    EXPECT_TRUE(logged(log, "bokehPreviewSegExecute invalid handle: 1026"));
}
