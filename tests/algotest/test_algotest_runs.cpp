// The regression run: the manager over a folder of units, and one single-portrait unit through
// the five library stages of a scripted adapter (frames, parameters, verdicts, failure codes).
#include <gtest/gtest.h>

#include <json.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DIZAlgoBase_V2.h"
#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "VimoAlgoTestManager.h"
#include "VimoSinglePortraiTest_V3.h"
#include "singleportrait/SinglePortraitRecords.h"

namespace {

using android::BokehProcessParam;
using android::SinglePortraitBokehTest;

// The library's stages as a scripted adapter: the refine output is its input, changed when asked;
// other outputs are filled over every plane; one stage can fail.
class ScriptedPortrait : public android::DIZAlgoBase_V2 {
public:
    struct Call {
        int32_t procType;
        uint32_t inputs;
        bool output;
        int first = -1;   // first byte of the first input frame
        int second = -1;  // of the second, when the list has one
    };
    int processImage(InputImage* in, Image* out, void* extra1, void*, void*, android::TimeProcessFlag) override {
        const auto* p = static_cast<const BokehProcessParam*>(extra1);
        calls.push_back({p->procType, in->imageNum, out != nullptr,
                         in->imageNum > 0 ? in->image[0].planes[0].data[0] : -1,
                         in->imageNum > 1 ? in->image[1].planes[0].data[0] : -1});
        if (calls.size() == 1) {
            param = *p;
            for (int i = 0; i < p->faceCount; ++i)
                faces.push_back({p->faceLeft[i], p->faceTop[i], p->faceWidth[i], p->faceHeight[i]});
        }
        if (p->procType == failAt) return 9;
        if (out == nullptr) return 0;
        for (int i = 0; i < out->numPlane; ++i) {
            Image::Plane& o = out->planes[i];
            if (p->procType != 5) {
                std::memset(o.data, 0x11, static_cast<size_t>(o.plane_size));
                continue;
            }
            std::memcpy(o.data, in->image[0].planes[i].data, static_cast<size_t>(o.plane_size));
            if (change)
                for (int32_t k = 0; k < o.plane_size; ++k) o.data[k] ^= 0x80;
        }
        return 0;
    }
    const char* convertStatusToString(int status) override {
        text = "status " + std::to_string(status);
        return text.c_str();
    }

    int failAt = -1;
    bool change = false;
    std::vector<Call> calls;
    BokehProcessParam param;
    std::vector<std::vector<int>> faces;
    std::string text;
};

class AlgoTestRun : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/algotest_run_XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(tmpl));
        dir = tmpl;
        saved = dizfs::deviceRoot();
        dizfs::setDeviceRoot(dir);
        before = DIZMemTrace::outstanding().count;
    }
    void TearDown() override {
        EXPECT_EQ(before, DIZMemTrace::outstanding().count) << DIZMemTrace::report();
        dizfs::setDeviceRoot(saved);
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    static std::string sp() { return std::string(android::kAlgoTestRoot) + "/sp"; }
    // A file under the device root, its folders made.
    static void put(const std::string& devicePath, const std::string& bytes) {
        const std::string path = dizfs::devicePath(devicePath);
        std::system(("mkdir -p '" + path.substr(0, path.rfind('/')) + "'").c_str());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A unit file naming case folder c, its frame folder "img" and parameter file "param.json".
    static void unit(const std::string& name, const std::string& c, const std::string& extra = "") {
        put(sp() + "/unitconfig/" + name,
            "{\"rootPath\": \"" + c + "\", \"imgPath\": \"img\", \"settingPath\": \"param.json\"" + extra + "}");
    }
    // NV21 frames of the case: one file per pattern, width x height from the name.
    static void frames(const std::string& c, const std::vector<std::string>& patterns, int w = 8, int h = 6,
                       int bytes = -1, int seed = 0) {
        for (const std::string& p : patterns) {
            std::string data(static_cast<size_t>(bytes >= 0 ? bytes : w * h * 3 / 2), '\0');
            for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + 3 + seed);
            put(sp() + "/srcdata/" + c + "/img/" + p + "_" + std::to_string(w) + "x" + std::to_string(h) + ".nv21",
                data);
        }
    }
    static void params(const std::string& c, const std::string& json) {
        put(sp() + "/srcdata/" + c + "/param.json", json);
    }
    static void fullCase(const std::string& c) {
        frames(c, {"InputImage_BokehInput", "InputImage_Seginput", "InputImage_FaceBeautyOutput", "EVNegImgInput"});
        params(c, R"({"faceCount": 1, "faceRect": [[1, 2, 5, 6]]})");
    }
    int runUnit(SinglePortraitBokehTest& t, const std::string& name) {
        const std::string data = sp() + "/srcdata", result = sp() + "/result";
        return t.processCamAlgoTest(data.c_str(), (sp() + "/unitconfig/" + name).c_str(), result.c_str());
    }
    static bool logged(const std::vector<LogLine>& lines, const std::string& text) {
        for (const LogLine& l : lines)
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }

    std::string dir, saved;
    size_t before = 0;
    ScriptedPortrait adapter;
};

TEST_F(AlgoTestRun, ManagerRunsEveryUnitAndWritesTheSummary) {
    fullCase("same");
    unit("case01.json", "same", R"(, "equalResult": 1)");
    unit("case02.json", "same", R"(, "equalResult": 0)");
    unit("case03", "none", R"(, "enable": 0)");
    android::VimoTestParam param;
    param.enable = 1;
    param.algoType = 48;
    param.mAlgoBaseHandle = &adapter;
    EXPECT_EQ(0, android::camAlgoTestProcess(&param));

    // Two units ran the five stages: segmentation on two frames, the mask and refine with outputs.
    std::vector<int> types;
    for (const ScriptedPortrait::Call& c : adapter.calls) types.push_back(c.procType);
    EXPECT_EQ((std::vector<int>{6, 2, 3, 4, 5, 6, 2, 3, 4, 5}), types);
    EXPECT_EQ(2u, adapter.calls[0].inputs);
    EXPECT_TRUE(adapter.calls[2].output);
    EXPECT_TRUE(adapter.calls[4].output);
    EXPECT_FALSE(adapter.calls[3].output);

    json_object* summary = json_object_from_file(dizfs::devicePath(sp() + "/result.json").c_str());
    ASSERT_NE(nullptr, summary);
    std::vector<std::string> keys;
    json_object_object_foreach(summary, key, value) {
        (void)value;
        keys.push_back(key);
    }
    EXPECT_EQ((std::vector<std::string>{"module", "testunit0", "testunit1", "testunit2", "unitSum", "unitSumSuccessed",
                                        "unitSumFailed"}),
              keys);
    std::map<std::string, bool> verdicts;
    for (int i = 0; i < 3; ++i) {
        json_object* u = json_object_object_get(summary, ("testunit" + std::to_string(i)).c_str());
        verdicts[json_object_get_string(json_object_object_get(u, "unitName"))] =
            json_object_get_boolean(json_object_object_get(u, "unitRet"));
    }
    EXPECT_EQ((std::map<std::string, bool>{{"case01.json", true}, {"case02.json", false}, {"case03", true}}), verdicts);
    EXPECT_STREQ("sp", json_object_get_string(json_object_object_get(summary, "module")));
    EXPECT_TRUE(json_object_is_type(json_object_object_get(summary, "unitSum"), json_type_double));
    EXPECT_EQ(3.0, json_object_get_double(json_object_object_get(summary, "unitSum")));
    EXPECT_EQ(2.0, json_object_get_double(json_object_object_get(summary, "unitSumSuccessed")));
    EXPECT_EQ(1.0, json_object_get_double(json_object_object_get(summary, "unitSumFailed")));
    json_object_put(summary);

    // The refined frames, named after their units, in the folder the run made.
    struct stat st {};
    ASSERT_EQ(0, ::stat(dizfs::devicePath(sp() + "/result/case01_8x6_8x6.NV21").c_str(), &st));
    EXPECT_EQ(8 * 6 * 3 / 2, st.st_size);
    EXPECT_EQ(0, ::stat(dizfs::devicePath(sp() + "/result/case02_8x6_8x6.NV21").c_str(), &st));
}

TEST_F(AlgoTestRun, ManagerRefusals) {
    struct Case {
        const char* name;
        bool null, enable, adapter;
        int32_t type;
        int ret;
        std::vector<std::string> lines;
    } cases[] = {
        {"no parameters", true, true, true, 48, -1, {"input test param failed"}},
        {"not enabled", false, false, true, 48, 0, {"test algo is not enable"}},
        {"no adapter", false, true, false, 48, 0, {"test algo is nullptr"}},
        {"face beauty", false, true, true, 15, -1,
         {"Not support face beauty test!", "algo test handle failed!", "init algo test failed!"}},
        {"other type", false, true, true, 3, -1, {"algo test handle failed!", "init algo test failed!"}},
        {"no unit folder", false, true, true, 48, 0, {"unit config fileList size:0"}},
    };
    LogMasksOn masks;
    for (const Case& c : cases) {
        LogCapture cap;
        android::VimoTestParam param;
        param.enable = c.enable;
        param.algoType = c.type;
        param.mAlgoBaseHandle = c.adapter ? &adapter : nullptr;
        EXPECT_EQ(c.ret, android::camAlgoTestProcess(c.null ? nullptr : &param)) << c.name;
        const std::vector<LogLine> lines = cap.take();
        for (const std::string& l : c.lines) EXPECT_TRUE(logged(lines, l)) << c.name << ": " << l;
    }
    struct stat st {};
    EXPECT_NE(0, ::stat(dizfs::devicePath(sp() + "/result.json").c_str(), &st));
    EXPECT_TRUE(adapter.calls.empty());
    EXPECT_EQ(-1, android::processAlgoTest(nullptr, android::kAlgoTestRoot));
    EXPECT_EQ(-1, android::uninitAlgoTest(nullptr));
}

TEST_F(AlgoTestRun, UnitFailures) {
    struct Case {
        const char* name;
        void (*prepare)();
        int failAt;
        int ret;
        const char* line;
    } cases[] = {
        {"no rootPath",
         [] { put(sp() + "/unitconfig/u.json", R"({"imgPath": "img", "settingPath": "param.json"})"); }, -1, -1,
         "seg unit config information failed, ret:status 258"},  // the adapter's text for 258
        {"broken unit file", [] { put(sp() + "/unitconfig/u.json", "{"); }, -1, -1, "open parse failed!!!"},
        {"no render frame",
         [] {
             unit("u.json", "c");
             frames("c", {"InputImage_Seginput", "EVNegImgInput"});
         },
         -1, -1, "bokehIndex:-1"},
        {"EV-negative frame missing",
         [] {
             unit("u.json", "c");
             frames("c", {"InputImage_BokehInput"});
         },
         -1, -1, "evNegIndex:-1"},
        {"sizes disagree",
         [] {
             unit("u.json", "c");
             frames("c", {"InputImage_BokehInput", "InputImage_Seginput", "InputImage_FaceBeautyOutput"});
             frames("c", {"EVNegImgInput"}, 8, 4);
         },
         -1, -1, "input width height param failed!"},
        {"short frame",
         [] {
             unit("u.json", "c");
             frames("c", {"InputImage_BokehInput", "EVNegImgInput"});
             frames("c", {"InputImage_Seginput"}, 8, 6, 71);
         },
         -1, -1, "read image data failed"},
        // 65536 x 65536: refused before any allocation, its sizes would not fit the descriptors.
        {"frame too large",
         [] {
             unit("u.json", "c");
             frames("c", {"InputImage_BokehInput", "EVNegImgInput"}, 65536, 65536, 16);
         },
         -1, -1, "get img data failed"},
        {"no parameter file",
         [] {
             unit("u.json", "c");
             frames("c", {"InputImage_BokehInput", "EVNegImgInput"});
         },
         -1, 257, "open parse failed!!!"},
        {"no faceRect",
         [] {
             unit("u.json", "c");
             frames("c", {"InputImage_BokehInput", "EVNegImgInput"});
             params("c", R"({"faceCount": 1})");
         },
         -1, 257, "face infoi is nullptr"},
        {"face entry not an array",
         [] {
             unit("u.json", "c");
             frames("c", {"InputImage_BokehInput", "EVNegImgInput"});
             params("c", R"({"faceCount": 2, "faceRect": [[1, 2, 3, 4], 7]})");
         },
         -1, 776, "face info is nullptr"},
        {"mask stage fails",
         [] {
             unit("u.json", "c", R"(, "equalResult": 1)");
             fullCase("c");
         },
         3, -1, "dof mask process img failed!, ret:status 9"},
    };
    LogMasksOn masks;
    for (const Case& c : cases) {
        std::system(("rm -rf '" + dir + "/sdcard'").c_str());
        c.prepare();
        LogCapture cap;
        SinglePortraitBokehTest t;
        adapter.failAt = c.failAt;
        t.mAlgoBaseHandle = &adapter;
        EXPECT_EQ(c.ret, runUnit(t, "u.json")) << c.name;
        EXPECT_TRUE(logged(cap.take(), c.line)) << c.name << ": " << c.line;
        EXPECT_EQ(nullptr, t.mImageBuffer) << c.name << ": a failed unit keeps no frames";
    }
}

TEST_F(AlgoTestRun, UnitParametersReachTheLibrary) {
    struct Case {
        const char* name;
        const char* params;
        const char* unitExtra;
        std::vector<std::vector<int>> faces;
        int32_t mode;
        float blur;
        int32_t segType;
        uint32_t segInputs;
    } cases[] = {
        {"two of three faces", R"({"faceCount": 2, "faceRect": [[10, 20, 110, 220], [0, 0, 4, 4], [1, 1, 2, 2]]})", "",
         {{10, 20, 100, 200}, {0, 0, 4, 4}}, 0, 0.0f, 6, 2},
        {"count above the list", R"({"faceCount": 5, "faceRect": [[0, 0, 1, 1], [0, 0, 2, 2], [0, 0, 3, 3]]})", "",
         {{0, 0, 1, 1}, {0, 0, 2, 2}, {0, 0, 3, 3}}, 0, 0.0f, 6, 2},
        {"short face entry", R"({"faceCount": 1, "faceRect": [[10, 20]]})", "", {{10, 20, -10, -20}}, 0, 0.0f, 6, 2},
        {"refocus 3, blur", R"({"refocusmode": 3, "blurStrength": 0.5, "faceRect": []})", "", {}, 5, 0.5f, 6, 2},
        {"refocus 2", R"({"refocusmode": 2, "faceRect": []})", "", {}, 1, 0.0f, 6, 2},
        {"one-frame segmentation", R"({"faceRect": []})", R"(, "processType": 5)", {}, 0, 0.0f, 0, 1},
    };
    for (const Case& c : cases) {
        std::system(("rm -rf '" + dir + "/sdcard'").c_str());
        unit("u.json", "c", std::string(R"(, "equalResult": 1)") + c.unitExtra);
        frames("c", {"InputImage_BokehInput", "EVNegImgInput"});
        params("c", c.params);
        adapter.calls.clear();
        adapter.faces.clear();
        SinglePortraitBokehTest t;
        t.mAlgoBaseHandle = &adapter;
        EXPECT_EQ(0, runUnit(t, "u.json")) << c.name;
        ASSERT_FALSE(adapter.calls.empty()) << c.name;
        EXPECT_EQ(c.faces, adapter.faces) << c.name;
        EXPECT_EQ(c.mode, adapter.param.effect.effectMode) << c.name;
        EXPECT_EQ(c.blur, adapter.param.effect.blurStrength) << c.name;
        EXPECT_EQ(8, adapter.param.width);
        EXPECT_EQ(6, adapter.param.heightPadding);
        EXPECT_EQ(c.segType, adapter.calls[0].procType) << c.name;
        EXPECT_EQ(c.segInputs, adapter.calls[0].inputs) << c.name;
    }
    // More faces than the unit holds: the first 20.
    std::string many = R"({"faceCount": 30, "faceRect": [)";
    for (int i = 0; i < 25; ++i) many += (i ? ", [" : "[") + std::to_string(i) + ", 0, 100, 100]";
    params("c", many + "]}");
    adapter.faces.clear();
    adapter.calls.clear();
    SinglePortraitBokehTest t;
    t.mAlgoBaseHandle = &adapter;
    EXPECT_EQ(0, runUnit(t, "u.json"));
    ASSERT_EQ(20u, adapter.faces.size());
    EXPECT_EQ(19, adapter.faces[19][0]);
}

// Each stage gets its own frame: segmentation the segmentation input and the EV-negative frame,
// blur map, mask and render the render input, refine the face-beautified frame, for which the
// render input stands in when the folder has none.
TEST_F(AlgoTestRun, EachStageGetsItsFrame) {
    struct Expected {
        int32_t procType;
        int first, second;
    };
    struct Case {
        const char* name;
        bool beautified;
        std::vector<Expected> stages;
    } cases[] = {
        {"beautified frame", true, {{6, 23, 33}, {2, 13, -1}, {3, 13, -1}, {4, 13, -1}, {5, 43, -1}}},
        {"render stands in", false, {{6, 23, 33}, {2, 13, -1}, {3, 13, -1}, {4, 13, -1}, {5, 13, -1}}},
    };
    for (const Case& c : cases) {
        std::system(("rm -rf '" + dir + "/sdcard'").c_str());
        unit("u.json", "c", R"(, "equalResult": 1)");
        frames("c", {"InputImage_BokehInput"}, 10, 6, -1, 10);
        frames("c", {"InputImage_Seginput"}, 10, 6, -1, 20);
        frames("c", {"EVNegImgInput"}, 10, 6, -1, 30);
        if (c.beautified) frames("c", {"InputImage_FaceBeautyOutput"}, 10, 6, -1, 40);
        params("c", R"({"faceRect": []})");
        adapter.calls.clear();
        SinglePortraitBokehTest t;
        t.mAlgoBaseHandle = &adapter;
        EXPECT_EQ(0, runUnit(t, "u.json")) << c.name;
        ASSERT_EQ(c.stages.size(), adapter.calls.size()) << c.name;
        for (size_t i = 0; i < c.stages.size(); ++i) {
            EXPECT_EQ(c.stages[i].procType, adapter.calls[i].procType) << c.name << " " << i;
            EXPECT_EQ(c.stages[i].first, adapter.calls[i].first) << c.name << " " << i;
            EXPECT_EQ(c.stages[i].second, adapter.calls[i].second) << c.name << " " << i;
        }
    }
}

TEST_F(AlgoTestRun, ImagesAreTheSameAboveNinetyEightPercent) {
    auto plane = [](std::vector<uint8_t>& bytes, Image& image) {
        image = Image{};
        image.numPlane = 1;
        image.planes[0].plane_size = static_cast<int32_t>(bytes.size());
        image.planes[0].data = bytes.data();
    };
    struct Case {
        const char* name;
        int farEvery;  // every n-th byte far apart (0: none)
        int nearDelta;
        bool same;
    } cases[] = {
        {"identical", 0, 0, true},
        {"all within five", 0, 5, true},
        {"all six apart", 0, 6, false},
        {"one in fifty far", 50, 0, false},
        {"one in a hundred far", 100, 0, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> a(1000, 100), b(1000, static_cast<uint8_t>(100 + c.nearDelta));
        if (c.farEvery > 0)
            for (size_t i = 0; i < b.size(); i += static_cast<size_t>(c.farEvery)) b[i] = 250;
        Image ia, ib;
        plane(a, ia);
        plane(b, ib);
        EXPECT_EQ(c.same, SinglePortraitBokehTest::compareImage(&ia, &ib)) << c.name;
    }
    Image empty, other;
    EXPECT_FALSE(SinglePortraitBokehTest::compareImage(&empty, &other));

    struct Name {
        const char* path;
        int w, h;
    } names[] = {{"/x/InputImage_BokehInput_640x480.nv21", 640, 480},
                 {"/x/a_b_12x7.raw", 12, 7},
                 {"noMarks", 0, 0}};
    for (const Name& n : names) {
        int w = -1, h = -1;
        SinglePortraitBokehTest::getWidthHeightByPath(n.path, &w, &h);
        EXPECT_EQ(n.w, w) << n.path;
        EXPECT_EQ(n.h, h) << n.path;
    }
}

}  // namespace
