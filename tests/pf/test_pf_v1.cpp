// Automatic correction, generation 1, on the stand-in optimised engine: fixed parameters, the AI
// scene table, the spread's strengths, the debug properties it keeps, get-info, the dump text and
// the binding failures.
#include <gtest/gtest.h>

#include <cutils/properties.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DIZDump.h"
#include "DirFiles.h"
#include "LogCapture.h"
#include "PfFixture.h"
#include "PointerText.h"
#include "TraceCounters.h"
#include "perfectlyclear/VimoPerfectlyClearInterface.h"

namespace {

constexpr const char* kPfOptLib = "libPerfectlyClearCruxOpt";

// Half the columns at 60, half at 120: spread 60, dark value 60.
blurlesstest::Pixels twoLevels() {
    // Only the luma plane is replaced below; everything else in the picture stays as ramp() made
    // it. The flat index y * kW + x also relies on that plane having no padding.
    blurlesstest::Pixels p = pftest::ramp(pftest::kW, pftest::kH);
    // At the 64x48 size named in the expected lines, columns 0 to 31 become 60 and columns 32 to
    // 63 become 120. The rows are identical, so the dark half and the bright half hold equally
    // many samples.
    for (int y = 0; y < pftest::kH; ++y)
        for (int x = 0; x < pftest::kW; ++x) p.y[size_t(y) * pftest::kW + x] = x < pftest::kW / 2 ? 60 : 120;
    return p;
}

class PfV1Test : public pftest::PfFixture {
protected:
    PfV1Test() : PfFixture(kPfOptLib) {}
    // The hook has no request at hand and passes null, where the tests hand over the request they
    // ran.
    void unregisterAll() override { android::pfUnregister_V1(nullptr); }
    // Registers and runs one request; false when either call failed.
    bool runV1(android::AlgoProcessData& pd) {
        // Clearing first leaves only this request's lines in the journal, which matters in the
        // tests that call this in a loop.
        standin_journal_clear(kPfOptLib);
        // A register that returns non-zero short-circuits the expression, so the request is not
        // processed after it.
        return android::pfRegister_V1(&pd) == 0 && android::pfProcess_V1(&pd) == 0;
    }
};

// Each row sends one scene number through register and process and checks three whole journal
// lines. Scene 20 must arrive as scene 0 with colour 80, 40 as scene 1 with colour 50, 9 as scene
// 7 and 23 as scene 3.
TEST_F(PfV1Test, SceneTableFixedValuesAndSpreadStrengths) {
    const blurlesstest::Pixels spread60 = twoLevels();
    // A null pixels pointer selects the ramp picture. A non-null one points at a local declared
    // before the table, which therefore has to outlive the loop.
    struct Case {
        int scene;
        std::vector<blurlesstest::FaceRect> faces;
        const blurlesstest::Pixels* pixels;
        const char* correct;
        const char* params;
        const char* scene_line;
    };
    // Strength and vibrancy move with the spread: 52 gives 8 and 2, while 60 gives 11 and 3. In
    // the portrait row the face {2,2,6,5} is expected as (4,4,12,10), every coordinate doubled.
    const Case cases[] = {
        // No face, lux 100, 5000 K: preset normal, the ramp's spread 52 gives strength 8 and vibrancy 2.
        {20, {}, nullptr, "correct 64x48 stride 64 format 8 reserved 0 enable 1 strength 8 preset 0 faces 0 (0,0,0,0)",
         "params max 100 black 0 contrast 0 mode 0 sharpen 0.1 denoise 0 vibrancy 2 colour 80",
         "scene 0 lce 0 highlight 0 shadow 0"},
        {40, {}, nullptr, "correct 64x48 stride 64 format 8 reserved 0 enable 1 strength 8 preset 0 faces 0 (0,0,0,0)",
         "params max 100 black 0 contrast 0 mode 0 sharpen 0.1 denoise 0 vibrancy 2 colour 50",
         "scene 1 lce 0 highlight 0 shadow 0"},
        {9, {}, &spread60, "correct 64x48 stride 64 format 8 reserved 0 enable 1 strength 11 preset 0 faces 0 (0,0,0,0)",
         "params max 100 black 0 contrast 0 mode 0 sharpen 0.1 denoise 0 vibrancy 3 colour 80",
         "scene 7 lce 0 highlight 0 shadow 0"},
        // A portrait is not eligible: strength stays 100, vibrancy 0.
        {23, {{2, 2, 6, 5}}, nullptr,
         "correct 64x48 stride 64 format 8 reserved 0 enable 1 strength 100 preset 3 faces 1 (4,4,12,10)",
         "params max 100 black 0 contrast 0 mode 0 sharpen 0.1 denoise 0 vibrancy 0 colour 75",
         "scene 3 lce 0 highlight 0 shadow 0"},
    };
    // One capture spans all rows. It is emptied with take() once per row, so the counts of 1 below
    // refer to that row alone.
    LogCapture log;
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        std::vector<blurlesstest::Entry> meta = {blurlesstest::vendorFloat("com.tavro.rawhdr.isp.luxindex", 100.0f),
                                                 blurlesstest::vendorInt("com.tavro.rawhdr.hdr.scope", 0)};
        // Without faces the tag is left out altogether, so those rows test an absent face record
        // and not an empty one.
        if (!c.faces.empty()) meta.push_back(pftest::faces(c.faces));
        android::AlgoProcessData& pd = request(meta, c.scene, c.pixels);
        ASSERT_TRUE(runV1(pd));
        EXPECT_EQ(corrected(), c.correct) << testing::PrintToString(standintest::journal(kPfOptLib));
        // The library opens once; every register ends; the preset is the one the engine received.
        const std::vector<LogLine> lines = log.take();
        // These two lines are looked up at ERROR level although the load succeeds. Only the first
        // row expects them; later rows expect an empty list, which proves that the library stayed
        // open between registers.
        const std::vector<std::string> opened = {"load libPerfectlyClearCruxOpt begin!",
                                                 "load libPerfectlyClearCruxOpt end!"};
        EXPECT_EQ(bodiesAt(lines, "ERROR", "load libPerfectlyClearCruxOpt "), first ? opened : std::vector<std::string>());
        first = false;
        // The address of the request is part of the message, so the line can only match the
        // register of this very request.
        EXPECT_EQ(linesAt(lines, "INFO", "pfRegister E param:" + pointerText(&pd)), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "  pfRegister end!"), 1u);
        // The text " preset " is 8 characters long, so the offset lands on the digit after it:
        // "strength 100 preset 3 faces 1" yields "3". One character is taken, so a preset of two
        // digits would be cut short.
        const std::string preset = std::string(c.correct).substr(std::string(c.correct).find(" preset ") + 8, 1);
        EXPECT_EQ(linesAt(lines, "INFO", "paramslocal paramslocal->scenetype=" + preset), 1u);
        EXPECT_EQ(lastParams(), c.params);
        EXPECT_EQ(lastLine("scene "), c.scene_line);
        if (c.pixels == nullptr) EXPECT_FALSE(imageUnchanged());
    }
}

// The same four properties are set for both rows and only the flag differs. With the flag off they
// have no effect. With it on, black becomes 12, contrast 70 and vibrancy 39, yet the strength of
// 20 and the enable value of 0 must not reach the engine.
TEST_F(PfV1Test, DebugPropertiesKeepOnlyTheirSixFields) {
    property_set("vendor.tavro.camera.debug.pi.debug_on", "1");
    property_set("vendor.tavro.camera.debug.pi.iMaxStrength", "20");
    property_set("vendor.tavro.camera.debug.pi.iContrast", "70");
    property_set("vendor.tavro.camera.debug.pi.bEnabled", "0");
    struct Case {
        bool flag;
        const char* params;
    };
    const Case cases[] = {
        {false, "params max 100 black 0 contrast 0 mode 0 sharpen 0.1 denoise 0 vibrancy 0 colour 50"},
        {true, "params max 100 black 12 contrast 70 mode 0 sharpen 0.1 denoise 0 vibrancy 39 colour 50"},
    };
    for (const Case& c : cases) {
        g_PropEnableFlag = c.flag;
        android::AlgoProcessData& pd = request({pftest::faces({{2, 2, 6, 5}})});  // a portrait: no automatic step
        ASSERT_TRUE(runV1(pd));
        EXPECT_EQ(lastParams(), c.params);
        // This is the other half of the rule: iMaxStrength is 20 and bEnabled is 0, but the engine
        // must still receive enable 1 and strength 100.
        EXPECT_NE(corrected().find("enable 1 strength 100 "), std::string::npos) << corrected();
    }
    // These are the same four names as set at the top; a property added there belongs in this list
    // too, or it stays set for later tests.
    for (const char* k : {"debug_on", "iMaxStrength", "iContrast", "bEnabled"})
        property_set((std::string("vendor.tavro.camera.debug.pi.") + k).c_str(), "");
}

// Register, process and unregister each in their trace section.
TEST_F(PfV1Test, TraceSections) {
    android::AlgoProcessData& pd = request({}, 20);
    std::string sections;
    {
        TraceCounters trace;
        g_dizInterfaceLogInfo.traceSwitch = 1;
        // EXPECT is used because a failing ASSERT would leave the function at once, with the trace
        // switch still at 1.
        EXPECT_TRUE(runV1(pd));
        EXPECT_EQ(android::pfUnregister_V1(&pd), 0);
        g_dizInterfaceLogInfo.traceSwitch = 0;
        // The text is copied out while the counter object still exists, since that object ends
        // with this block.
        sections = trace.sections();
    }
    // The comma ends the name, so a longer name with the same beginning does not match. The
    // positions of the first matches then give the order of the three sections.
    const size_t reg = sections.find("pfRegisterV1,");
    const size_t process = sections.find("pfProcessV1,");
    const size_t unreg = sections.find("pfUnregisterV1,");
    EXPECT_NE(reg, std::string::npos) << sections;
    EXPECT_NE(process, std::string::npos) << sections;
    EXPECT_NE(unreg, std::string::npos) << sections;
    EXPECT_LT(reg, process) << sections;
    EXPECT_LT(process, unreg) << sections;
}

TEST_F(PfV1Test, GetInfoEstimateAndMemoryBound) {
    struct Case {
        int w, h, mem;
    };
    // The limit is on the area, not on a side: 4095 x 4097 is 16777215 pixels, one below 4096 x
    // 4096, and still gets an estimate. The expected values fit 40 + 13 * pixels / 1048576 rounded
    // down, so an empty size gives 40.
    const Case cases[] = {{4095, 4096, 247}, {4095, 4097, 247}, {4096, 4096, 7}, {0, 0, 40}};
    for (const Case& c : cases) {
        android::AlgoInfoData info;
        info.width = c.w;
        info.height = c.h;
        // The 7 is a marker: at 4096 x 4096 the field must come back untouched.
        info.runTimeMemSize = 7;
        ASSERT_EQ(android::pfGetInfoFunc_V1(&info), 0);
        EXPECT_EQ(info.runTimeMemSize, c.mem) << c.w;
    }
    // From the first process-wide state: (500 + 500 us / 1000) / 2, then halved again.
    android::pf::resetV1();
    // The estimate is carried from call to call. In whole numbers 500 / 1000 is 0, so the first
    // call gives 500 / 2 = 250 and the second 250 / 2 = 125.
    android::AlgoInfoData a, b;
    ASSERT_EQ(android::pfGetInfoFunc_V1(&a), 0);
    ASSERT_EQ(android::pfGetInfoFunc_V1(&b), 0);
    EXPECT_EQ(a.processTimeEstimate, 250);
    EXPECT_EQ(b.processTimeEstimate, 125);
    EXPECT_EQ(android::pfGetInfoFunc_V1(nullptr), 0);
}

TEST_F(PfV1Test, DumpTextHoldsTheSceneWords) {
    g_PropEnableFlag = true;
    property_set("persist.camera.debug.pf.dump", "1");
    const std::string path = dizfs::devicePath(android::DIZDump::getDumpPath() + "pfdump");
    // The folder is created before the request runs, and the test stops here if that fails.
    ASSERT_EQ(std::system(("mkdir -p " + path).c_str()), 0);
    android::AlgoProcessData& pd = request({}, 20);
    ASSERT_TRUE(runV1(pd));
    property_set("persist.camera.debug.pf.dump", "");
    // The size check keeps f.size() - 4 from wrapping round on short names. If no text file is
    // found the string stays empty and the next assertion ends the test before a file is opened.
    std::string txt;
    for (const std::string& f : testutil::dirFiles(path))
        if (f.size() > 4 && f.compare(f.size() - 4, 4, ".txt") == 0) txt = f;
    ASSERT_NE(txt.find("us_normal.txt"), std::string::npos) << txt;
    std::ifstream in(path + "/" + txt);
    std::stringstream all;
    all << in.rdbuf();
    // Searching backwards from position 0 can only match at the very start, so this checks the
    // first three lines of the dump. The spelling "tpye" is part of the expected text.
    EXPECT_EQ(all.str().rfind("tpye: normal\nbEnable: 1\nbUseAutomaticStrengthSelection: 0\n", 0), 0u) << all.str();
    EXPECT_NE(all.str().find("iContrast: 0\nbColorVibrancy: 1\niColorVibrancy: 80\n\nm_faceData.iNumFaces: 0\n"),
              std::string::npos);
    // The request carries no metadata, which is why luxindex is expected as 0.000000.
    EXPECT_NE(all.str().find("isEnableAIScene: 0\ndarkvalue5: 40\niSceneType: 0\n\niLceStrength: 0\n\niHighlight: 0\n\n"
                             "iShadow: 0\n\nluxindex: 0.000000\n"),
              std::string::npos)
        << all.str();
    EXPECT_NE(all.str().find("Isavoid: 0\npercentu: 0.000000\n"), std::string::npos);
}

TEST_F(PfV1Test, MissingLibraryOrEntryFailsTheRegisterAndAWorkingOneIsReused) {
    struct Case {
        const char* variant;
        const char* line;
    };
    // The first row deletes the library file; the others put a variant in its place, each lacking
    // one entry point.
    const Case cases[] = {{nullptr, "load libPerfectlyClearCruxOpt failed!"},
                          {"pfopt-nosetparam", "PFC_SetParam not found!"},
                          {"pfopt-nopreset", "PFC_AutoCorrectPreset not found!"},
                          {"pfopt-nocorrect", "PerfectlyClearCruxOpt not found!"}};
    const std::string lib = root_->lib64("libPerfectlyClearCruxOpt.so");
    {
        // An open library serves a repeated register even once its file is gone.
        android::AlgoProcessData& pd = request({});
        ASSERT_EQ(android::pfRegister_V1(&pd), 0);
        ::remove(lib.c_str());
        ASSERT_TRUE(runV1(pd));
        EXPECT_NE(corrected(), "");
        // Two registers have run by now. With the journal cleared here, the single dlclose counted
        // below belongs to the one unregister, so the second register did not add an opening that
        // needs its own close.
        standin_journal_clear(kPfOptLib);
        EXPECT_EQ(android::pfUnregister_V1(&pd), 0);
        EXPECT_EQ(standintest::journalCount(kPfOptLib, "dlclose"), 1u);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.variant == nullptr)
            ::remove(lib.c_str());
        else
            root_->useVariant(c.variant, "libPerfectlyClearCruxOpt.so");
        android::AlgoProcessData& pd = request({});
        LogCapture log;
        standin_journal_clear(kPfOptLib);
        EXPECT_EQ(android::pfRegister_V1(&pd), -1);
        EXPECT_TRUE(standintest::logged(log, c.line));
        // A library that opened but lacks an entry must be closed again by the failing register.
        // With the file gone nothing was opened, so no close is expected.
        EXPECT_EQ(standintest::journalCount(kPfOptLib, "dlclose"), c.variant != nullptr ? 1u : 0u);
        // Not bound: the request goes through untouched.
        EXPECT_EQ(android::pfProcess_V1(&pd), 0);
        EXPECT_TRUE(imageUnchanged());
        // Unregister returns 0 even though the register failed; generation 2 returns -1 in that
        // situation.
        EXPECT_EQ(android::pfUnregister_V1(&pd), 0);
    }
}

}  // namespace
