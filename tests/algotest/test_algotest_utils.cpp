// Typed JSON reads with defaults, folder listing, path search and raw image dumps.
#include <gtest/gtest.h>

#include <json.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FileOperation.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "testJsonParse.h"

namespace {

// Message texts (after the logger's prefix) of the lines captured so far.
std::vector<std::string> messages(LogCapture& cap) {
    std::vector<std::string> out;
    for (const LogLine& l : cap.withTag("DIZ_INTERFACE")) {
        const size_t p = l.text.find("()  ");
        out.push_back(p == std::string::npos ? l.text : l.text.substr(p + 4));
    }
    return out;
}

class JsonGetters : public ::testing::Test {
protected:
    void SetUp() override {
        obj = json_tokener_parse(
            R"({"i": 7, "d": 2.5, "s": "text", "a": [1, 2, 3], "n": null, "numText": "12", "o": {"x": 1}})");
        ASSERT_NE(nullptr, obj);
    }
    void TearDown() override { json_object_put(obj); }

    json_object* obj = nullptr;
    LogMasksOn masks;
    LogCapture cap;
};

TEST_F(JsonGetters, MembersAndDefaults) {
    EXPECT_EQ(7, android::getValueInt(obj, "i", -1));
    EXPECT_EQ(12, android::getValueInt(obj, "numText", -1));  // converted as json-c converts it
    EXPECT_EQ(2, android::getValueInt(obj, "d", -1));
    EXPECT_DOUBLE_EQ(2.5, android::getValueDouble(obj, "d", -1));
    EXPECT_DOUBLE_EQ(7.0, android::getValueDouble(obj, "i", -1));
    EXPECT_STREQ("text", android::getValueString(obj, "s", "def"));
    array_list* a = android::getValueArray(obj, "a", nullptr);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(3u, array_list_length(a));
    EXPECT_EQ(nullptr, android::getValueArray(obj, "o", nullptr));
    const std::vector<std::string> got = messages(cap);
    EXPECT_NE(got.end(), std::find(got.begin(), got.end(), "tag: i, paramValue: 7"));
    EXPECT_NE(got.end(), std::find(got.begin(), got.end(), "tag: d, paramValue: 2.500000"));
}

TEST_F(JsonGetters, MissingNullAndNullArgumentsGiveTheDefault) {
    array_list* fallback = array_list_new(nullptr);
    struct Case {
        json_object* object;
        const char* key;
        const char* line;
    } cases[] = {
        {obj, "absent", "json_object 'absent' is null"},
        {obj, "n", "json_object 'n' is null"},
        {nullptr, "i", "jsonObjectPtr or tag is NULL: "},
        {obj, nullptr, "jsonObjectPtr or tag is NULL: "},
    };
    for (const Case& c : cases) {
        cap.take();
        EXPECT_EQ(-4, android::getValueInt(c.object, c.key, -4));
        EXPECT_DOUBLE_EQ(0.25, android::getValueDouble(c.object, c.key, 0.25));
        EXPECT_STREQ("def", android::getValueString(c.object, c.key, "def"));
        EXPECT_EQ(nullptr, android::getValueString(c.object, c.key, nullptr));
        EXPECT_EQ(fallback, android::getValueArray(c.object, c.key, fallback));
        const std::vector<LogLine> got = cap.withTag("DIZ_INTERFACE");
        ASSERT_EQ(5u, got.size());
        for (const LogLine& l : got) {
            EXPECT_EQ(ANDROID_LOG_ERROR, l.priority);
            EXPECT_NE(std::string::npos, l.text.find("()  " + std::string(c.line))) << l.text;
        }
    }
    array_list_free(fallback);
}

class TestFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/algotest_utils_XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(tmpl));
        dir = tmpl;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    void touch(const std::string& name) { std::ofstream(dir + "/" + name) << "x"; }

    std::string dir;
    LogMasksOn masks;
    LogCapture cap;
};

TEST_F(TestFiles, ListsEveryEntryOnce) {
    std::vector<std::string> files{"kept"};
    EXPECT_EQ(0, getFiles(dir, files));
    EXPECT_EQ(std::vector<std::string>{"kept"}, files);

    touch("a.json");
    touch("b.nv21");
    ASSERT_EQ(0, ::mkdir((dir + "/sub").c_str(), 0755));
    files.clear();
    EXPECT_EQ(0, getFiles(dir, files));
    std::sort(files.begin(), files.end());
    EXPECT_EQ((std::vector<std::string>{dir + "/a.json", dir + "/b.nv21", dir + "/sub"}), files);

    files = {"kept"};
    EXPECT_EQ(-1, getFiles(dir + "/missing", files));
    EXPECT_EQ(std::vector<std::string>{"kept"}, files);
    const std::vector<std::string> got = messages(cap);
    EXPECT_NE(got.end(), std::find(got.begin(), got.end(), "path: " + dir + "/missing open failed!"));
}

TEST(CheckFileExist, FirstPathContainingThePattern) {
    const std::vector<std::string> paths{"/u/1/InputImage_SegInput_8x6.nv21", "/u/1/InputImage_Seginput_8x6.nv21",
                                         "/u/1/param.json"};
    struct Case {
        std::vector<std::string> paths;
        const char* pattern;
        int expected;
    } cases[] = {
        {paths, "InputImage_Seginput", 1}, {paths, "param", 2}, {paths, "/u/1", 0},
        {paths, "", 0},                    {paths, "absent", -1}, {{}, "", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, checkFileExist(c.paths, c.pattern)) << c.pattern;
}

TEST_F(TestFiles, DumpWritesThePlanesBackToBack) {
    std::vector<uint8_t> y(48), uv(24);
    for (size_t i = 0; i < y.size(); ++i) y[i] = static_cast<uint8_t>(i);
    for (size_t i = 0; i < uv.size(); ++i) uv[i] = static_cast<uint8_t>(200 + i);
    Image img;
    img.numPlane = 2;
    img.planes[0] = {8, 6, 8, 6, 48, 0, y.data()};
    img.planes[1] = {8, 3, 8, 3, 24, 0, uv.data()};
    const std::string prefix = dir + "/out";
    ASSERT_EQ(0, dumpImage(prefix.c_str(), &img));
    std::ifstream f(prefix + "_8x6_8x6.NV21", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    std::string expected(y.begin(), y.end());
    expected.append(uv.begin(), uv.end());
    EXPECT_EQ(expected, ss.str());
    std::vector<std::string> got = messages(cap);
    EXPECT_NE(got.end(), std::find(got.begin(), got.end(), "dump image name:" + prefix + "_8x6_8x6.NV21"));

    // Padded rows: the name carries the stride and scanline after the size.
    std::vector<uint8_t> py(96, 1), puv(48, 2);
    Image padded;
    padded.numPlane = 2;
    padded.planes[0] = {8, 6, 12, 8, 96, 0, py.data()};
    padded.planes[1] = {8, 3, 12, 4, 48, 0, puv.data()};
    ASSERT_EQ(0, dumpImage((dir + "/padded").c_str(), &padded));
    std::ifstream pf(dir + "/padded_8x6_12x8.NV21", std::ios::binary | std::ios::ate);
    EXPECT_EQ(144, static_cast<int>(pf.tellg()));

    cap.take();
    EXPECT_EQ(-1, dumpImage(nullptr, &img));
    EXPECT_EQ(-1, dumpImage(prefix.c_str(), nullptr));
    EXPECT_EQ(-1, dumpImage((dir + "/missing/out").c_str(), &img));
    got = messages(cap);
    EXPECT_EQ(0u, got[0].rfind("input fileName ", 0));
    EXPECT_NE(got.end(), std::find(got.begin(), got.end(), "Opening file:" + dir + "/missing/out_8x6_8x6.NV21 failed!"));
}

}  // namespace
