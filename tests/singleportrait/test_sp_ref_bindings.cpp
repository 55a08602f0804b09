// The preview render and segmentation bindings: loading, validity and release.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>

#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "LogMasks.h"
#include "PointerText.h"
#include "StandinJournal.h"
#include "singleportrait/ref/TavroBlurPreviewRenderDIZ.h"
#include "singleportrait/ref/TavroBlurPreviewSegDIZ.h"
#include "standin_root.h"

namespace {

// The tests compare this with a count taken before the binding is initialised, because other
// objects may already be outstanding. A live table shows up as exactly one more than that
// baseline.
size_t tracedObjects() { return DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count; }

using standintest::logged;

}  // namespace

// A failed load leaves the table allocated but without a usable library, and the return codes show
// which state the binding is in. Unload answers 0x402 while such a table exists. Destroy still
// succeeds once, because there is a table to free, and answers 0x401 from then on.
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
        // Each row gets its own root, so a library swapped or removed for one row cannot affect
        // the next.
        StandinRoot root;
        dizfs::setDeviceRoot(root.root());
        if (row.variant != nullptr)
            root.useVariant(row.variant, "libBokehPre.so");
        else
            ::remove(root.lib64("libBokehPre.so").c_str());
        LogCapture log;
        // The journal must start empty here, because the counts after the inner block cover
        // everything recorded since this point.
        standin_journal_clear("libBokehPre");
        const size_t before = tracedObjects();
        {
            // The inner block ends the binding's life before the journal is read, so a close made
            // by its destructor would be counted as well.
            android::BlurPreviewRender render;
            EXPECT_EQ(render.bokehPreviewRenderInit(48, 36, 192, 192), nullptr);
            EXPECT_TRUE(logged(log, row.line));
            int out = 0;
            EXPECT_EQ(render.bokehPreviewRenderProcess(nullptr, 1, 2, -1, -1, &out), 0x402);
            EXPECT_TRUE(logged(log, "Render library handle is invalid!"));
            EXPECT_EQ(render.bokehPreviewRenderSetParam(nullptr, 0, 0.5f), 0x402);
            EXPECT_EQ(render.bokehPreviewRenderGetVersion(nullptr), nullptr);
            EXPECT_EQ(render.unloadPreviewRenderLib(), 0x402);
            // Neither the failed init nor the refused unload frees the table. Only the destroy
            // below brings the count back to the baseline.
            EXPECT_EQ(tracedObjects(), before + 1);
            EXPECT_EQ(render.bokehPreviewRenderDestory(nullptr), 0);
            EXPECT_EQ(tracedObjects(), before);
            EXPECT_EQ(render.bokehPreviewRenderDestory(nullptr), 0x401);
            EXPECT_TRUE(logged(log, "mBokehPreviewRender is null,bokehPreview_destory failed!"));
        }
        // Nothing of the library was called; an opened one was closed again.
        size_t calls = 0;
        // The comparison is true, and adds 1, for a journal line that does not start with "dl". A
        // "dlclose" line adds 0, while a "bokehPreview_process(...)" line would add 1 and fail the
        // check.
        for (const std::string& l : journalLines("libBokehPre")) calls += l.rfind("dl", 0) != 0;
        EXPECT_EQ(calls, 0u);
        // With the variant, the file opens and the symbol lookup then fails, so exactly one close
        // is due. With no file nothing was opened, and a close would be one too many.
        EXPECT_EQ(standintest::journalCount("libBokehPre", "dlclose"), row.variant != nullptr ? 1u : 0u);
    }
}

// The binding holds one table at a time. A second init replaces the table and closes the library
// reference of the first, but does not destroy the first render handle, so the test has to release
// that handle itself at the end.
TEST(BlurPreviewRender, ASecondInitReleasesTheFirstTable) {
    StandinRoot root;
    dizfs::setDeviceRoot(root.root());
    standin_journal_clear("libBokehPre");
    const size_t before = tracedObjects();
    android::BlurPreviewRender render;
    void* first = render.bokehPreviewRenderInit(48, 36, 192, 192);
    ASSERT_NE(first, nullptr);
    void* second = render.bokehPreviewRenderInit(48, 36, 192, 192);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(tracedObjects(), before + 1);
    // The first table's close must not take the library away from the second one: a call through
    // the new table still has to reach it.
    EXPECT_EQ(render.bokehPreviewRenderSetParam(second, 0, 0.25f), 0);
    EXPECT_EQ(standintest::journalCount("libBokehPre", "dlclose"), 1u) << "the first table's library";
    EXPECT_EQ(render.bokehPreviewRenderDestory(second), 0);
    EXPECT_EQ(standintest::journalCount("libBokehPre", "dlclose"), 2u);
    // Destroying the second handle also dropped the table, so the binding can no longer pass the
    // first handle on and answers 0x401.
    EXPECT_EQ(render.bokehPreviewRenderDestory(first), 0x401);
    EXPECT_EQ(tracedObjects(), before);
    // The first render handle is still the library's: the caller that kept it releases it.
    EXPECT_EQ(standin_handle_count("libBokehPre"), 1);
    // RTLD_NOLOAD returns a handle only if the library is already in memory, so this finds the
    // instance that owns the first handle instead of loading a fresh one. A successful call still
    // takes a reference, which the dlclose below gives back.
    void* lib = dizfs::dlopen("/odm/lib64/libBokehPre.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto destroy = reinterpret_cast<int (*)(void*)>(dlsym(lib, "bokehPreview_destory"));
    ASSERT_NE(destroy, nullptr);
    EXPECT_EQ(destroy(first), 0);
    dlclose(lib);
    EXPECT_EQ(standin_handle_count("libBokehPre"), 0);
}

// A table still held when the binding goes away closes its library and leaves the memory trace;
// the render handle stays the caller's.
TEST(BlurPreviewRender, TheObjectReleasesATableLeftBehind) {
    StandinRoot root;
    dizfs::setDeviceRoot(root.root());
    standin_journal_clear("libBokehPre");
    const size_t before = tracedObjects();
    // Declared outside the block because the handle outlives the binding and is released through
    // the library afterwards.
    void* handle = nullptr;
    {
        android::BlurPreviewRender render;
        handle = render.bokehPreviewRenderInit(40, 30, 192, 192);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(tracedObjects(), before + 1);
    }
    // No destroy was called, so the drop back to the baseline and the single dlclose can only come
    // from the binding's destructor.
    EXPECT_EQ(tracedObjects(), before);
    EXPECT_EQ(standintest::journalCount("libBokehPre", "dlclose"), 1u);
    void* lib = dizfs::dlopen("/odm/lib64/libBokehPre.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    // The destructor closed the library without destroying the render instance. This direct call
    // releases it, and the final handle count of 0 confirms it.
    EXPECT_EQ(reinterpret_cast<int (*)(void*)>(dlsym(lib, "bokehPreview_destory"))(handle), 0);
    dlclose(lib);
    EXPECT_EQ(standin_handle_count("libBokehPre"), 0);
}

// Messages at a level that begin with head and end with tail.
size_t framed(const std::vector<LogLine>& lines, const std::string& level, const std::string& head,
              const std::string& tail) {
    // Used where the middle of a message is a table address that the test cannot know in advance.
    // An empty tail leaves only the head to match.
    return countMessages(lines, level, [&](const std::string& m) { return framedBy(m, head, tail); });
}

// The render binding's lines: release and validity without a table, init, a destroy the library
// refuses, a table whose library did not load.
TEST(BlurPreviewRender, EachStateWritesItsLine) {
    LogMasksOn masks;
    StandinRoot root;
    dizfs::setDeviceRoot(root.root());
    LogCapture log;
    android::BlurPreviewRender render;
    // Loading does not create a table; only init does. Before the first init, load and unload
    // therefore both answer 0x401.
    EXPECT_EQ(render.loadPreviewRenderLib(), 0x401);
    EXPECT_EQ(render.unloadPreviewRenderLib(), 0x401);
    EXPECT_EQ(render.bokehPreviewRenderGetVersion(nullptr), nullptr);
    std::vector<LogLine> lines = log.take();
    // The whole message has to match. The next expected line begins with this same text, so a
    // substring match would count 2 here.
    EXPECT_EQ(linesAt(lines, "ERROR", "mBokehPreviewRender is null"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "mBokehPreviewRender is null , unloadPreviewRenderLib failed!"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "Render handle is invalid!"), 1u);
    // 1026 is 0x402 in decimal (4 x 256 + 2). The validity check reports this code even when there
    // is no table, unlike load and unload with their 0x401.
    EXPECT_EQ(linesAt(lines, "ERROR", "bokehPreviewRenderGetVersion invalid handle: 1026"), 1u);
    void* handle = render.bokehPreviewRenderInit(48, 36, 192, 192);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(linesAt(log.take(), "INFO", "bokehPreviewRenderInit Handle: " + pointerText(nullptr)), 1u);
    root.writeControl("libBokehPre", R"({"status": {"bokehPreview_destory": 3}})");
    // The library's refusal, status 3, reaches only the log. The binding still unloads, frees its
    // table and returns 0, so a caller cannot learn from the result that the instance survived.
    EXPECT_EQ(render.bokehPreviewRenderDestory(handle), 0);
    root.removeControl("libBokehPre");
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "bokehPreview_destory failed!: 3"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "bokehPreviewRenderUnloadLib sucessfully!"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "unloadPreviewRenderLib failed!"), 0u);
    EXPECT_EQ(linesAt(lines, "INFO", "bokehPreviewRenderDestory sucessfully!"), 1u);
    // The binding has dropped its table by now, so a surviving instance can be reached only
    // through the library itself. Without this step it would upset the handle count of 0 expected
    // further down.
    if (standin_handle_count("libBokehPre") != 0) {
        // The refusing library kept its instance: release it as its owner would.
        void* lib = dizfs::dlopen("/odm/lib64/libBokehPre.so", RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(lib, nullptr);
        reinterpret_cast<int (*)(void*)>(dlsym(lib, "bokehPreview_destory"))(handle);
        dlclose(lib);
    }
    // An unload on its own closes the library and clears its handle: a second finds none.
    handle = render.bokehPreviewRenderInit(48, 36, 192, 192);
    ASSERT_NE(handle, nullptr);
    // Cleared after the init so that the close counted next belongs to the unload alone.
    standin_journal_clear("libBokehPre");
    EXPECT_EQ(render.unloadPreviewRenderLib(), 0);
    EXPECT_EQ(standintest::journalCount("libBokehPre", "dlclose"), 1u);
    EXPECT_EQ(render.unloadPreviewRenderLib(), 0x402);
    // The table survived the unload, so load can fill it again without a new init. The handle made
    // before the unload is still accepted afterwards, and the handle count of 0 shows that the
    // library really released it.
    EXPECT_EQ(render.loadPreviewRenderLib(), 0);
    EXPECT_EQ(render.bokehPreviewRenderDestory(handle), 0);
    EXPECT_EQ(standin_handle_count("libBokehPre"), 0);
    log.take();
    // A library (of its own root: the first stays loaded) without an entry.
    StandinRoot other;
    dizfs::setDeviceRoot(other.root());
    other.useVariant("bokehpre-nocopy", "libBokehPre.so");
    EXPECT_EQ(render.bokehPreviewRenderInit(48, 36, 192, 192), nullptr);
    // The answer is 0x402 and not 0x401 because the failed init left its table in place. The
    // destroy at the end of the test frees it.
    EXPECT_EQ(render.unloadPreviewRenderLib(), 0x402);
    lines = log.take();
    // 257 is 0x101 in decimal, the code of a load that failed on a missing entry.
    EXPECT_EQ(linesAt(lines, "ERROR", "loadPreviewRenderLib failed ret: 257!"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "unloadPreviewRenderLib libHandle: " + pointerText(nullptr)), 1u);
    EXPECT_EQ(render.bokehPreviewRenderDestory(nullptr), 0);
}

// The segmentation binding's lines: load, release and validity without a table, init and a
// repeated init, execute, an un-init the library refuses, a table whose library did not load.
TEST(BlurPreviewSeg, EachStateWritesItsLine) {
    LogMasksOn masks;
    StandinRoot root;
    dizfs::setDeviceRoot(root.root());
    LogCapture log;
    const size_t before = tracedObjects();
    android::BlurPreviewSeg seg;
    EXPECT_EQ(seg.loadPreviewAISegLib(), 0x401);
    EXPECT_EQ(seg.unloadPreviewAISegLib(), 0x401);
    EXPECT_EQ(seg.bokehPreviewSegGetVersion(), nullptr);
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "mBokehPreviewSeg is null, loadPreviewAISegLib failed!"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "mBokehPreviewSeg is null, unloadPreviewAISegLib failed!"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "seg handle is invalid!"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "bokehPreviewSegGetVersion invalid handle: 1026"), 1u);
    int32_t side = 192;
    // The record holds a pointer to side, not its value, so side must stay in scope for as long as
    // params is passed to an init.
    android::seg_param_init_ params;
    params.maskSize = &side;
    void* handle = nullptr;
    ASSERT_EQ(seg.bokehPreviewSegInit(&params, handle), 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(framed(log.take(), "INFO", "bokehPreviewSegInit ret: 0, mBokehPreviewSeg: 0x",
                     ", HandleData: " + pointerText(handle)),
              1u);
    android::seg_param_process_ run;
    // The library's status comes back unchanged and is logged: -1 for a record without planes,
    // or the status the library is told to answer.
    for (int status : {-1, 5}) {
        // The first pass runs without a control file, so -1 is the library's own answer to the
        // empty record. Only the second pass forces a status.
        if (status == 5) root.writeControl("libaiseg", R"({"status": {"segExecuteCPP": 5}})");
        EXPECT_EQ(seg.bokehPreviewSegExecute(&run, handle), status);
        EXPECT_EQ(linesAt(log.take(), "INFO",
                          "previewSegOps.segExecute, ret: " + std::to_string(status) + ", HandleData: " + pointerText(handle)),
                  1u);
    }
    root.removeControl("libaiseg");
    root.writeControl("libaiseg", R"({"status": {"segUnInitCPP": 4}})");
    // A copy is kept because the un-init sets the caller's handle to null even though the library
    // refuses, and the kept instance could not be released without its address.
    void* refused = handle;
    EXPECT_EQ(seg.bokehPreviewSegUnInit(handle), 0);
    root.removeControl("libaiseg");
    // The refusing library kept its instance: release it as its owner would.
    const auto releaseKept = [](void* kept) {
        // Does nothing if no instance is left, so it can be called whether or not the library kept
        // one.
        if (standin_handle_count("libaiseg") == 0) return;
        void* lib = dizfs::dlopen("/odm/lib64/libaiseg.so", RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(lib, nullptr);
        // The library takes the address of the handle. It gets the address of the lambda's own
        // parameter, so the caller's variable stays as it was.
        reinterpret_cast<int (*)(void**)>(dlsym(lib, "segUnInitCPP"))(&kept);
        dlclose(lib);
    };
    releaseKept(refused);
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "segUnInit failed!"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "bokehPreviewSegUnInit sucessfully!"), 1u);
    // The table is gone although the library refused: its status 4 does not stop the binding's own
    // clean-up.
    EXPECT_EQ(tracedObjects(), before);
    // A repeated init over a live table logs the table it drops.
    void* first = nullptr;
    // Two separate variables, because the repeated init does not release the first working handle.
    // Reusing one variable would lose the address that releaseKept needs below.
    void* second = nullptr;
    ASSERT_EQ(seg.bokehPreviewSegInit(&params, first), 0);
    log.take();
    ASSERT_EQ(seg.bokehPreviewSegInit(&params, second), 0);
    EXPECT_EQ(framed(log.take(), "INFO", "mBokehPreviewSeg not NULL: 0x", ""), 1u);
    EXPECT_EQ(seg.bokehPreviewSegUnInit(second), 0);
    releaseKept(first);
    EXPECT_EQ(standin_handle_count("libaiseg"), 0);
    // An unload on its own closes the library and clears its handle: a second finds none.
    void* third = nullptr;
    ASSERT_EQ(seg.bokehPreviewSegInit(&params, third), 0);
    EXPECT_EQ(seg.unloadPreviewAISegLib(), 0);
    EXPECT_EQ(seg.unloadPreviewAISegLib(), 0x402);
    // As with the render binding, an unload keeps the table, so load can open the library again
    // and the earlier working handle can still be un-initialised.
    EXPECT_EQ(seg.loadPreviewAISegLib(), 0);
    EXPECT_EQ(seg.bokehPreviewSegUnInit(third), 0);
    EXPECT_EQ(standin_handle_count("libaiseg"), 0);
    log.take();
    // A table whose library (of its own root) lacks an entry.
    StandinRoot other;
    dizfs::setDeviceRoot(other.root());
    other.useVariant("aiseg-noexecute", "libaiseg.so");
    void* none = nullptr;
    // The segmentation init returns a code, so a failed load is visible to the caller directly,
    // where the render init only returns a null handle.
    EXPECT_EQ(seg.bokehPreviewSegInit(&params, none), 0x402);
    EXPECT_EQ(seg.unloadPreviewAISegLib(), 0x402);
    EXPECT_EQ(seg.bokehPreviewSegExecute(&run, none), 0x402);
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "unloadPreviewAISegLib libSegHandle: " + pointerText(nullptr)), 1u);
    // A table without a library is logged as "seg lib handle is invalid!", while a missing table
    // gives "seg handle is invalid!" as at the start of this test. Both states share the code
    // 0x402, so only the text separates them.
    EXPECT_EQ(linesAt(lines, "ERROR", "seg lib handle is invalid!"), 1u);
}

// Un-init answers 0x401 in two cases, no table and a null working handle, and only the log line
// tells them apart. In the second case nothing is released, so a later call with the real handle
// can still finish the job.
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
    // A successful un-init takes the handle by reference and clears it, then drops the table. The
    // library check therefore turns from 0 to 0x402.
    EXPECT_EQ(seg.bokehPreviewSegUnInit(handle), 0);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(seg.isValidSegLib(), 0x402);
    EXPECT_EQ(tracedObjects(), before);
    EXPECT_EQ(standin_handle_count("libaiseg"), 0);
}

// An init the library refuses hands its status back, logged, with no working handle; the table
// goes with the binding.
TEST(BlurPreviewSeg, InitHandsTheLibrarysStatusBack) {
    LogMasksOn masks;
    StandinRoot root;
    dizfs::setDeviceRoot(root.root());
    root.writeControl("libaiseg", R"({"fail_init": -3})");
    LogCapture log;
    const size_t before = tracedObjects();
    {
        android::BlurPreviewSeg seg;
        int32_t side = 192;
        android::seg_param_init_ params;
        params.maskSize = &side;
        void* handle = nullptr;
        // Nothing but the refused init runs in this block, so the object count checked after it
        // also covers the destructor freeing the table.
        EXPECT_EQ(seg.bokehPreviewSegInit(&params, handle), -3);
        EXPECT_EQ(handle, nullptr);
        EXPECT_EQ(framed(log.take(), "INFO", "bokehPreviewSegInit ret: -3, mBokehPreviewSeg: 0x",
                         ", HandleData: " + pointerText(nullptr)),
                  1u);
    }
    root.removeControl("libaiseg");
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
    // Init does not pass on the load's own code: the load fails with 257 (0x101), which appears
    // only in the log, while the caller gets 0x402.
    EXPECT_EQ(seg.bokehPreviewSegInit(&params, handle), 0x402);
    EXPECT_TRUE(logged(log, "loadPreviewAISegLib failed ret: 257!"));
    android::seg_param_process_ run;
    EXPECT_EQ(seg.bokehPreviewSegExecute(&run, handle), 0x402);
    EXPECT_TRUE(logged(log, "bokehPreviewSegExecute invalid handle: 1026"));
}

// Each forwarding operation hands its arguments to the library in order, passes the library's own
// status back unchanged and logs it.
TEST(BlurPreviewRender, ForwardsArgumentsAndStatus) {
    LogMasksOn masks;
    StandinRoot root;
    dizfs::setDeviceRoot(root.root());
    LogCapture log;
    android::BlurPreviewRender render;
    void* h = render.bokehPreviewRenderInit(48, 36, 192, 192);
    ASSERT_NE(h, nullptr);
    // Forced statuses: the stand-in journals the call and returns before drawing.
    root.writeControl("libBokehPre", R"({"status": {"bokehPreview_process": 11, "bokehPreview_getMaskTexture": 12,
        "bokehPreview_textureCopy": 13, "bokehPreview_textureResize": 14, "bokehPreview_getYUVTexture": 15,
        "bokehPreview_setParam": 16, "bokehPreview_setDebug": 17, "bokehPreview_setDebugMask": 18}})");
    // Only the address of this variable matters to the calls, which return their forced status.
    int out = 7;
    unsigned char mask[4] = {};
    // Every row forces a different status, 11 to 18, so a binding function wired to the wrong
    // library entry shows up in the result as well as in the journal.
    const struct {
        const char* info;
        int status;
        // In the expected call text a non-null pointer reads "ptr", a null one "null", and a bool
        // 0 or 1. Neighbouring integers mostly differ, so swapped arguments change the text.
        const char* call;
        // The lambdas capture by reference, so the binding, h, mask and out must all outlive this
        // table.
        std::function<int()> run;
    } rows[] = {
        {"bokehPreviewRenderProcess bokehPreview_process ret: 11", 11, "bokehPreview_process(ptr, 3, 5, -1, -2, ptr)",
         [&] { return render.bokehPreviewRenderProcess(h, 3, 5, -1, -2, &out); }},
        {"bokehPreviewRenderGetMaskTexture ret: 12", 12, "bokehPreview_getMaskTexture(ptr, ptr, 64, 24, 1, null)",
         [&] { return render.bokehPreviewRenderGetMaskTexture(h, mask, 64, 24, true, nullptr); }},
        {"bokehPreviewRenderTextureCopy ret: 13", 13, "bokehPreview_textureCopy(ptr, 9, ptr, 0)",
         [&] { return render.bokehPreviewRenderTextureCopy(h, 9, &out, false); }},
        {"bokehPreviewRenderTextureResize ret: 14", 14, "bokehPreview_textureResize(ptr, 3, 4, 64, 24, 1)",
         [&] { return render.bokehPreviewRenderTextureResize(h, 3, 4, 64, 24, true); }},
        {"bokehPreviewRenderGetYUVTexture ret: 15", 15, "bokehPreview_getYUVTexture(ptr, null, 1, 2, 3, 4, 5, ptr)",
         [&] { return render.bokehPreviewRenderGetYUVTexture(h, nullptr, 1, 2, 3, 4, 5, &out); }},
        {"bokehPreviewRenderSetParam ret: 16", 16, "bokehPreview_setParam(ptr, 6, 0.25)",
         [&] { return render.bokehPreviewRenderSetParam(h, 6, 0.25f); }},
        {"bokehPreviewRenderSetDebug ret: 17", 17, "bokehPreview_setDebug(ptr, 1)",
         [&] { return render.bokehPreviewRenderSetDebug(h, true); }},
        {"bokehPreviewRenderSetDebugMask ret: 18", 18, "bokehPreview_setDebugMask(ptr, 0)",
         [&] { return render.bokehPreviewRenderSetDebugMask(h, false); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.info);
        // Old log lines and journal entries are dropped before each call, so both counts below
        // belong to this row alone.
        log.take();
        standin_journal_clear("libBokehPre");
        EXPECT_EQ(row.run(), row.status);
        EXPECT_EQ(linesAt(log.take(), "INFO", row.info), 1u);
        const std::vector<std::string> calls = standintest::journal("libBokehPre");
        // Exactly one library call is allowed per forwarded operation. The assertion also protects
        // the access to the first element on the next line.
        ASSERT_EQ(calls.size(), 1u);
        // A result of 0 from rfind starting at position 0 means the line begins with the expected
        // call; text after the closing bracket is ignored.
        EXPECT_EQ(calls[0].rfind(row.call, 0), 0u) << calls[0];
    }
    root.removeControl("libBokehPre");
    EXPECT_EQ(render.bokehPreviewRenderDestory(h), 0);
    EXPECT_EQ(standin_handle_count("libBokehPre"), 0);
}
