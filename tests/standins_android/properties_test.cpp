// System property table: seeding, defaults, truncation, parsing, set/get.
#include <cutils/properties.h>
#include <sys/system_properties.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dizandroid/PropertyTable.h"

namespace {

const std::string kLong150(150, 'v');

// Before main: a device root of our own holding a property file, named by a
// device path, so the first property call of the process seeds from it.
struct SeedFile {
    std::string root;
    SeedFile() {
        char tmpl[] = "/tmp/dizprops.XXXXXX";
        root = mkdtemp(tmpl);
        ::mkdir((root + "/data").c_str(), 0755);
        ::mkdir((root + "/data/local").c_str(), 0755);
        FILE* f = fopen((root + "/data/local/props.txt").c_str(), "w");
        fputs("# camera settings\n"
              "\n"
              "persist.vendor.camera.starburst.snapshot.enableDumps=1\n"
              "  vendor.spaced.name\t=on\n"
              "#persist.commented=1\n"
              "not a property line\n"
              "ro.build.release_type=a=b\n"
              "vendor.empty=\n"
              "vendor.crlf=7\r\n",
              f);
        fprintf(f, "vendor.long=%s\n", kLong150.c_str());
        fputs("vendor.last=no newline", f);
        fclose(f);
        setenv("QUORVEL_DEVICE_ROOT", root.c_str(), 1);
        setenv("QUORVEL_PROPERTIES_FILE", "/data/local/props.txt", 1);
    }
    ~SeedFile() {
        ::remove((root + "/data/local/props.txt").c_str());
        ::rmdir((root + "/data/local").c_str());
        ::rmdir((root + "/data").c_str());
        ::rmdir(root.c_str());
    }
} gSeed;

std::string get(const char* key, const char* def = "dflt") {
    char buf[PROPERTY_VALUE_MAX];
    int len = property_get(key, buf, def);
    EXPECT_EQ(len, static_cast<int>(strlen(buf)));
    return buf;
}

TEST(DizPropertiesSeed, FirstUseReadsTheMappedFile) {
    // No call before this one in the process: the table seeds now.
    EXPECT_EQ(get("persist.vendor.camera.starburst.snapshot.enableDumps"), "1");
    EXPECT_EQ(get("vendor.spaced.name"), "on");
    EXPECT_EQ(get("ro.build.release_type"), "a=b");
    EXPECT_EQ(get("vendor.crlf"), "7");
    EXPECT_EQ(get("vendor.last"), "no newline");
    EXPECT_EQ(get("#persist.commented"), "dflt");
    EXPECT_EQ(get("vendor.empty"), "dflt");  // empty value reads as the default
    EXPECT_EQ(get("vendor.long"), kLong150.substr(0, PROPERTY_VALUE_MAX - 1));
    auto all = dizandroid::dumpProperties();
    EXPECT_EQ(all.size(), 7u);
    EXPECT_EQ(all["vendor.long"], kLong150);  // stored whole, truncated on read
}

TEST(DizPropertiesSeed, ReseedAndLoad) {
    EXPECT_EQ(dizandroid::reseedProperties(), 7);
    setenv("QUORVEL_PROPERTIES_FILE", "/data/local/missing.txt", 1);
    EXPECT_EQ(dizandroid::reseedProperties(), -1);
    EXPECT_TRUE(dizandroid::dumpProperties().empty());
    EXPECT_EQ(dizandroid::loadPropertyFile("/data/local/missing.txt"), -1);
    // loading adds to the table and replaces names already there
    ASSERT_EQ(property_set("vendor.crlf", "old"), 0);
    ASSERT_EQ(property_set("vendor.kept", "k"), 0);
    EXPECT_EQ(dizandroid::loadPropertyFile("/data/local/props.txt"), 7);
    EXPECT_EQ(get("vendor.crlf"), "7");
    EXPECT_EQ(get("vendor.kept"), "k");
    dizandroid::clearProperties();
    EXPECT_EQ(get("vendor.crlf"), "dflt");  // not seeded again after a clear
}

class DizProperties : public ::testing::Test {
protected:
    void SetUp() override { dizandroid::clearProperties(); }
};

// Lines of any length, the last one with or without its newline (511 and 1022 characters are
// exactly one and two reads of a 512-byte line buffer).
TEST_F(DizProperties, LinesOfAnyLengthAreRead) {
    for (size_t length : {510u, 511u, 512u, 1022u, 1533u, 5000u}) {
        for (bool newline : {false, true}) {
            SCOPED_TRACE(std::to_string(length) + (newline ? " with newline" : " without newline"));
            dizandroid::clearProperties();
            const std::string value(length - std::strlen("vendor.tail="), 'x');
            const std::string middle(length, 'm');
            FILE* f = fopen((gSeed.root + "/data/local/lines.txt").c_str(), "w");
            fprintf(f, "vendor.first=1\nvendor.middle=%s\nvendor.tail=%s%s", middle.c_str(), value.c_str(),
                    newline ? "\n" : "");
            fclose(f);
            EXPECT_EQ(dizandroid::loadPropertyFile("/data/local/lines.txt"), 3);
            auto all = dizandroid::dumpProperties();
            EXPECT_EQ(all["vendor.tail"], value);
            EXPECT_EQ(all["vendor.middle"], middle);
        }
    }
    // A NUL byte ends a line's text: the value is read up to it.
    dizandroid::clearProperties();
    FILE* f = fopen((gSeed.root + "/data/local/lines.txt").c_str(), "w");
    fwrite("vendor.nul=ab\0cd\nvendor.after=1\n", 1, 31, f);
    fclose(f);
    EXPECT_EQ(dizandroid::loadPropertyFile("/data/local/lines.txt"), 2);
    EXPECT_EQ(get("vendor.nul"), "ab");
    EXPECT_EQ(dizandroid::dumpProperties()["vendor.nul"], "ab");
    ::remove((gSeed.root + "/data/local/lines.txt").c_str());
}

TEST_F(DizProperties, GetDefaultsAndTruncation) {
    const std::string v91(PROPERTY_VALUE_MAX - 1, 'x');
    ASSERT_TRUE(dizandroid::setProperty("a.long", kLong150));
    ASSERT_TRUE(dizandroid::setProperty("a.exact", v91));
    ASSERT_TRUE(dizandroid::setProperty("a.empty", ""));
    EXPECT_EQ(get("a.absent"), "dflt");
    EXPECT_EQ(get("a.empty"), "dflt");
    EXPECT_EQ(get(nullptr), "dflt");
    EXPECT_EQ(get("a.absent", nullptr), "");
    EXPECT_EQ(get("a.absent", kLong150.c_str()), kLong150.substr(0, 91));
    EXPECT_EQ(get("a.exact"), v91);
    EXPECT_EQ(get("a.long"), kLong150.substr(0, 91));
    EXPECT_EQ(property_get("a.absent", nullptr, "d"), -1);

    char buf[PROP_VALUE_MAX];
    EXPECT_EQ(__system_property_get("a.long", buf), 91);
    EXPECT_EQ(std::string(buf), kLong150.substr(0, 91));
    strcpy(buf, "junk");
    EXPECT_EQ(__system_property_get("a.absent", buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(__system_property_get(nullptr, buf), 0);
    EXPECT_STREQ(buf, "");
}

TEST_F(DizProperties, SetChecksAndRoundTrips) {
    const std::string name255(dizandroid::kPropertyNameMax, 'n');
    const std::string name256(dizandroid::kPropertyNameMax + 1, 'n');
    const std::string v91(PROP_VALUE_MAX - 1, 'x');
    const std::string v92(PROP_VALUE_MAX, 'x');
    EXPECT_LT(property_set(nullptr, "1"), 0);
    EXPECT_LT(property_set("", "1"), 0);
    EXPECT_LT(property_set(name256.c_str(), "1"), 0);
    EXPECT_LT(property_set("p.v", v92.c_str()), 0);
    EXPECT_LT(__system_property_set("p.v", v92.c_str()), 0);
    EXPECT_TRUE(dizandroid::dumpProperties().empty());  // nothing stored by the failures

    EXPECT_EQ(property_set(name255.c_str(), "1"), 0);
    EXPECT_EQ(get(name255.c_str()), "1");
    EXPECT_EQ(property_set("p.v", v91.c_str()), 0);
    EXPECT_EQ(get("p.v"), v91);
    EXPECT_EQ(__system_property_set("p.v", "second"), 0);
    char buf[PROP_VALUE_MAX];
    EXPECT_EQ(__system_property_get("p.v", buf), 6);
    EXPECT_STREQ(buf, "second");
    EXPECT_EQ(property_set("p.v", nullptr), 0);  // null value clears
    EXPECT_EQ(get("p.v"), "dflt");

    std::vector<std::string> listed;
    property_list([](const char* k, const char*, void* c) {
        static_cast<std::vector<std::string>*>(c)->push_back(k);
    }, &listed);
    EXPECT_EQ(listed, (std::vector<std::string>{name255, "p.v"}));
}

TEST_F(DizProperties, BoolParsing) {
    struct Case { const char* value; int8_t expected; } cases[] = {
        {"1", 1}, {"y", 1}, {"yes", 1}, {"on", 1}, {"true", 1},
        {"0", 0}, {"n", 0}, {"no", 0}, {"off", 0}, {"false", 0},
        {"TRUE", -1}, {" on", -1}, {"off ", -1}, {"2", -1}, {"", -1}, {nullptr, -1},
    };
    for (const Case& c : cases) {
        dizandroid::clearProperties();
        if (c.value) property_set("b.key", c.value);
        SCOPED_TRACE(c.value ? c.value : "(absent)");
        EXPECT_EQ(property_get_bool("b.key", -1), c.expected);
    }
    EXPECT_EQ(property_get_bool(nullptr, 5), 5);
}

TEST_F(DizProperties, IntParsing) {
    constexpr int64_t D = -99;
    struct Case { const char* value; int64_t as32; int64_t as64; } cases[] = {
        {"42", 42, 42},
        {"-7", -7, -7},
        {"+5", 5, 5},
        {"0x1F", 31, 31},
        {"010", 8, 8},
        {" 12 ", 12, 12},
        {"12abc", D, D},
        {"abc", D, D},
        {"1.5", D, D},
        {"", D, D},
        {nullptr, D, D},
        {"2147483647", INT32_MAX, INT32_MAX},
        {"-2147483648", INT32_MIN, INT32_MIN},
        {"2147483648", D, 2147483648LL},
        {"-2147483649", D, -2147483649LL},
        {"9223372036854775807", D, INT64_MAX},
        {"9223372036854775808", D, D},
        {"-9223372036854775809", D, D},
    };
    for (const Case& c : cases) {
        dizandroid::clearProperties();
        if (c.value) property_set("i.key", c.value);
        SCOPED_TRACE(c.value ? c.value : "(absent)");
        EXPECT_EQ(property_get_int32("i.key", static_cast<int32_t>(D)), c.as32);
        EXPECT_EQ(property_get_int64("i.key", D), c.as64);
    }
}

TEST_F(DizProperties, ConcurrentWritersAndReaders) {
    // Each reader sees one whole value of the two being written, never a mix.
    const std::string a(80, 'a'), b(80, 'b');
    property_set("c.shared", a.c_str());
    std::vector<std::thread> threads;
    std::atomic<int> bad{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            char buf[PROPERTY_VALUE_MAX];
            for (int i = 0; i < 2000; ++i) {
                if (t % 2 == 0) {
                    property_set("c.shared", (i % 2 ? a : b).c_str());
                    property_set(("c.own." + std::to_string(t)).c_str(), std::to_string(i).c_str());
                } else {
                    property_get("c.shared", buf, "");
                    if (buf != a && buf != b) ++bad;
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(property_get_int32("c.own.0", -1), 1999);
    EXPECT_EQ(property_get_int32("c.own.2", -1), 1999);
}

}  // namespace
