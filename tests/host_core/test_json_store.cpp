#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "host_core_env.h"

namespace {

class JsonStore : public ::testing::Test {
protected:
    void SetUp() override { DIZJsonParser::clearJsonValues(); }
    void TearDown() override { DIZJsonParser::clearJsonValues(); }

    static void writeDeviceFile(const std::string& devicePath, const std::string& text) {
        std::ofstream(testDeviceRoot() + devicePath) << text;
    }
    // Looks a key up with outputs pre-filled with junk, so a miss must clear them.
    static int lookup(const std::string& key, const void** v, size_t* n, const std::string& sensor = "") {
        static int junk;
        *v = &junk;
        *n = 77;
        return DIZJsonParser::getJsonMetadata(key, v, n, sensor);
    }
    static std::vector<uint32_t> words(const std::string& key, const std::string& sensor = "") {
        const void* v;
        size_t n;
        if (lookup(key, &v, &n, sensor) != 0) return {};
        std::vector<uint32_t> out(n);
        std::memcpy(out.data(), v, n * 4);
        return out;
    }
    static uint32_t bitsOf(float f) {
        uint32_t w;
        std::memcpy(&w, &f, 4);
        return w;
    }
};

TEST_F(JsonStore, LoadsGlobalAndPerSensorSectionsFromDeviceFile) {
    writeDeviceFile("/odm/etc/camera/store_a.json", R"({
        "global": {"com.tavro.diz.autoPipeline": 1, "com.tavro.diz.params.gain": 1.5,
                   "com.tavro.diz.shared": 7},
        "sensors": {"IMX766": {"RAWHDR_BAYER_PATTERN": 2, "com.tavro.diz.shared": 9}},
        "com.tavro.diz.toplevel": [5, 6]
    })");
    ASSERT_EQ(DIZJsonParser::loadJsonFile("/odm/etc/camera/store_a.json"), 0);

    EXPECT_EQ(words("com.tavro.diz.autoPipeline"), std::vector<uint32_t>{1});
    EXPECT_EQ(words("com.tavro.diz.params.gain"), std::vector<uint32_t>{bitsOf(1.5f)});
    EXPECT_EQ(words("com.tavro.diz.toplevel"), (std::vector<uint32_t>{5, 6}));
    // Sensor section first, then the global one.
    EXPECT_EQ(words("RAWHDR_BAYER_PATTERN", "IMX766"), std::vector<uint32_t>{2});
    EXPECT_EQ(words("com.tavro.diz.shared", "IMX766"), std::vector<uint32_t>{9});
    EXPECT_EQ(words("com.tavro.diz.shared", "OV50"), std::vector<uint32_t>{7});
    EXPECT_EQ(words("com.tavro.diz.shared"), std::vector<uint32_t>{7});

    const void* v;
    size_t n;
    EXPECT_NE(lookup("RAWHDR_BAYER_PATTERN", &v, &n), 0);  // per-sensor key is not global
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(n, 0u);
    EXPECT_NE(lookup("com.tavro.diz.absent", &v, &n, "IMX766"), 0);
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(n, 0u);
}

TEST_F(JsonStore, StoresNumbersBooleansAndArraysAs32BitElements) {
    struct Case {
        const char* json;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"3", {3}},
        {"-1", {0xFFFFFFFFu}},
        {"4294967295", {0xFFFFFFFFu}},  // hex masks written in decimal keep their bits
        {"2.5", {bitsOf(2.5f)}},
        {"true", {1}},
        {"false", {0}},
        {"[1, 2, 3]", {1, 2, 3}},
        {"[1, 2.5]", {bitsOf(1.0f), bitsOf(2.5f)}},  // any float makes every item float
        {"[true, false, 2]", {1, 0, 2}},
        {"[[1, 2], [3, 4]]", {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(DIZJsonParser::setJsonValue("k", c.json), 0) << c.json;
        EXPECT_EQ(words("k"), c.expected) << c.json;
    }
}

TEST_F(JsonStore, ValuesWithoutStoredFormAreRefused) {
    for (const char* json : {"[]", "null", "{}", "{\"a\": 1}", "[1, \"a\"]", "[\"a\", 1]", "[1, [2, {}]]", "nope"}) {
        EXPECT_NE(DIZJsonParser::setJsonValue("k", json), 0) << json;
        const void* v;
        size_t n;
        EXPECT_NE(lookup("k", &v, &n), 0) << json;
        EXPECT_EQ(v, nullptr);
    }
    // In a file such values are skipped and the rest is kept.
    ASSERT_EQ(DIZJsonParser::loadJsonString(R"({"empty": [], "ok": 4, "obj": {"x": 1}})"), 0);
    EXPECT_EQ(words("ok"), std::vector<uint32_t>{4});
    EXPECT_TRUE(words("empty").empty());
    EXPECT_TRUE(words("obj").empty());
}

TEST_F(JsonStore, TextStartsFourBytesIn) {
    ASSERT_EQ(DIZJsonParser::loadJsonString(R"({"com.tavro.diz.params.qnn.libpath": "libQnnHtp.so"})"), 0);
    const void* v;
    size_t n;
    ASSERT_EQ(lookup("com.tavro.diz.params.qnn.libpath", &v, &n), 0);
    const auto* p = static_cast<const uint8_t*>(v);
    uint32_t len;
    std::memcpy(&len, p, 4);
    EXPECT_EQ(len, 12u);
    EXPECT_EQ(n, 13u);
    EXPECT_STREQ(reinterpret_cast<const char*>(p + 4), "libQnnHtp.so");
    // Readers that copy a whole text table stay inside the block.
    EXPECT_EQ(p[DIZJsonParser::kTextBlockSize - 1], 0);

    std::string longText(5000, 'x');
    ASSERT_EQ(DIZJsonParser::setJsonText("long", longText), 0);
    ASSERT_EQ(lookup("long", &v, &n), 0);
    EXPECT_EQ(n, 5001u);
    EXPECT_EQ(std::string(static_cast<const char*>(v) + 4), longText);
}

TEST_F(JsonStore, TextListIsCountAndFixedSlots) {
    std::string big(200, 'p');
    ASSERT_EQ(DIZJsonParser::setJsonValue("com.tavro.diz.decision.override", "[\"51203\", \"" + big + "\"]"), 0);
    const void* v;
    size_t n;
    ASSERT_EQ(lookup("com.tavro.diz.decision.override", &v, &n), 0);
    EXPECT_EQ(n, 2u);
    const auto* p = static_cast<const char*>(v);
    uint32_t count;
    std::memcpy(&count, p, 4);
    EXPECT_EQ(count, 2u);
    EXPECT_STREQ(p + 4, "51203");
    EXPECT_EQ(std::string(p + 4 + DIZJsonParser::kTextSlotSize), std::string(127, 'p'));  // cut, NUL-terminated
    EXPECT_EQ(p[DIZJsonParser::kTextBlockSize - 1], 0);
}

TEST_F(JsonStore, MalformedInputFailsAndKeepsStore) {
    ASSERT_EQ(DIZJsonParser::setJsonInts("kept", {11}), 0);
    writeDeviceFile("/odm/etc/camera/broken.json", R"({"global": {"kept": 99, "new": 1)");
    EXPECT_NE(DIZJsonParser::loadJsonFile("/odm/etc/camera/broken.json"), 0);
    EXPECT_NE(DIZJsonParser::loadJsonFile("/odm/etc/camera/missing.json"), 0);
    EXPECT_NE(DIZJsonParser::loadJsonFile(nullptr), 0);
    EXPECT_NE(DIZJsonParser::loadJsonString("[1, 2]"), 0);  // not an object
    EXPECT_NE(DIZJsonParser::loadJsonString(""), 0);
    EXPECT_EQ(words("kept"), std::vector<uint32_t>{11});
    EXPECT_TRUE(words("new").empty());
    // Still usable afterwards.
    ASSERT_EQ(DIZJsonParser::loadJsonString(R"({"new": 2})"), 0);
    EXPECT_EQ(words("new"), std::vector<uint32_t>{2});
}

TEST_F(JsonStore, RunTimeChangesReplaceRemoveAndClear) {
    ASSERT_EQ(DIZJsonParser::setJsonFloats("f", {0.25f, 4.0f}, "S1"), 0);
    EXPECT_EQ(words("f", "S1"), (std::vector<uint32_t>{bitsOf(0.25f), bitsOf(4.0f)}));
    ASSERT_EQ(DIZJsonParser::setJsonInts("f", {3}, "S1"), 0);
    EXPECT_EQ(words("f", "S1"), std::vector<uint32_t>{3});
    EXPECT_EQ(DIZJsonParser::removeJsonValue("f", "S1"), 0);
    EXPECT_NE(DIZJsonParser::removeJsonValue("f", "S1"), 0);
    EXPECT_TRUE(words("f", "S1").empty());
    EXPECT_NE(DIZJsonParser::setJsonInts("empty", {}), 0);

    ASSERT_EQ(DIZJsonParser::setJsonInts("g", {1}), 0);
    DIZJsonParser::clearJsonValues();
    EXPECT_TRUE(words("g").empty());
}

TEST_F(JsonStore, CountsLookupsAndSurvivesNullOutputs) {
    DIZJsonParser::resetLookupCount();
    const void* v = nullptr;
    size_t n = 5;
    DIZJsonParser::getJsonMetadata("a", &v, &n, "");
    DIZJsonParser::getJsonMetadata("b", &v, &n, "X");
    EXPECT_NE(DIZJsonParser::getJsonMetadata("a", nullptr, &n, ""), 0);
    EXPECT_EQ(n, 0u);
    EXPECT_NE(DIZJsonParser::getJsonMetadata("a", &v, nullptr, ""), 0);
    EXPECT_EQ(DIZJsonParser::getLookupCount(), 4u);
}

TEST_F(JsonStore, ValueStaysValidWhenAnotherThreadReplacesTheKey) {
    ASSERT_EQ(DIZJsonParser::setJsonInts("replaced", {1, 2, 3, 4}), 0);
    const void* v = nullptr;
    size_t n = 0;
    ASSERT_EQ(DIZJsonParser::getJsonMetadata("replaced", &v, &n, ""), 0);
    std::thread writer([] {
        for (int i = 0; i < 50; ++i) DIZJsonParser::setJsonInts("replaced", std::vector<int32_t>(64 + i, i));
        DIZJsonParser::removeJsonValue("replaced");
        DIZJsonParser::clearJsonValues();
    });
    writer.join();
    ASSERT_EQ(n, 4u);
    std::vector<int32_t> seen(4);
    std::memcpy(seen.data(), v, sizeof(int32_t) * 4);
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4})) << "what the reader was handed is unchanged";
}

TEST_F(JsonStore, KeysOfKnownTypeAreConvertedAndMismatchesLogged) {
    struct Case {
        const char* key;
        const char* json;
        std::vector<uint32_t> stored;  // empty: refused
        bool logged;                   // a mismatch (warning) or refusal (error) line
    };
    const Case cases[] = {
        {"com.tavro.diz.group.photo.maxsize", "3", {3}, false},
        {"com.tavro.diz.group.photo.maxsize", "3.0", {3}, true},
        {"com.tavro.diz.group.photo.maxsize", "2.7", {2}, true},
        {"com.tavro.diz.group.photo.maxsize", "true", {1}, false},
        {"com.tavro.diz.group.photo.maxsize", "1e12", {0x7FFFFFFFu}, true},
        {"com.tavro.diz.group.photo.maxsize", "\"3\"", {}, true},
        {"com.tavro.diz.params.bokeh.tele.downsize", "[1280.0, 960]", {1280, 960}, true},
        {"com.tavro.diz.autoPipeline", "[\"a\"]", {}, true},
        {"com.tavro.diz.group.photo.version", "2", {bitsOf(2.0f)}, true},
        {"diz.params.snapshot.hdr", "[6400, 0.5]", {bitsOf(6400.0f), bitsOf(0.5f)}, true},
        {"com.tavro.diz.support.normal.night", "1.0", {1}, true},
        // A text key takes texts only: a number would hand its readers a block shorter than a text's.
        {"com.tavro.diz.decision.override", "[\"51203\"]", {1}, false},
        {"com.tavro.diz.decision.override", "5", {}, true},
        {"com.tavro.diz.algo.trigger.decision.override", "[1, 2]", {}, true},
        {"com.tavro.diz.untyped", "3.0", {bitsOf(3.0f)}, false},  // no type known: as written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.json);
        DIZJsonParser::clearJsonValues();
        LogCapture log;
        const int rc = DIZJsonParser::setJsonValue(c.key, c.json);
        EXPECT_EQ(rc, c.stored.empty() ? -1 : 0);
        EXPECT_EQ(words(c.key), c.stored);
        bool keyNamed = false;
        for (const LogLine& l : log.take()) keyNamed = keyNamed || l.text.find(c.key) != std::string::npos;
        EXPECT_EQ(keyNamed, c.logged);
    }
    // Typed C++ values follow the same table; a file is read through it too.
    ASSERT_EQ(DIZJsonParser::setJsonFloats("com.tavro.diz.group.photo.maxsize", {4.0f}), 0);
    EXPECT_EQ(words("com.tavro.diz.group.photo.maxsize"), std::vector<uint32_t>{4});
    EXPECT_NE(DIZJsonParser::setJsonText("com.tavro.diz.group.photo.maxsize", "4"), 0);
    ASSERT_EQ(DIZJsonParser::loadJsonString(R"({"global": {"com.tavro.diz.autoPipeline": 1.0}})"), 0);
    EXPECT_EQ(words("com.tavro.diz.autoPipeline"), std::vector<uint32_t>{1});
    EXPECT_NE(DIZJsonParser::setJsonInts("com.tavro.diz.decision.override", {5}), 0);
    ASSERT_EQ(DIZJsonParser::loadJsonString(R"({"com.tavro.diz.decision.override": 5})"), 0);
    EXPECT_TRUE(words("com.tavro.diz.decision.override").empty());
    // Tests may still store raw words under any key.
    ASSERT_EQ(DIZJsonParser::setJsonRawWords("com.tavro.diz.decision.override", {40, 0x41}), 0);
    EXPECT_EQ(words("com.tavro.diz.decision.override"), (std::vector<uint32_t>{40, 0x41}));
}

TEST_F(JsonStore, ConcurrentReadersAndWriters) {
    ASSERT_EQ(DIZJsonParser::setJsonInts("stable", {42}), 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            std::string key = "w" + std::to_string(t);
            for (int i = 0; i < 500; ++i) DIZJsonParser::setJsonInts(key, {i, i + 1});
        });
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i) {
                const void* v;
                size_t n;
                ASSERT_EQ(DIZJsonParser::getJsonMetadata("stable", &v, &n, ""), 0);
                ASSERT_EQ(*static_cast<const int32_t*>(v), 42);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(words("w3"), (std::vector<uint32_t>{499, 500}));
}

}  // namespace
