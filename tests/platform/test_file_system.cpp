#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "DIZFileSystem.h"
#include "StandinJournal.h"
#include "standin_root.h"

namespace {

class DeviceRoot : public ::testing::Test {
protected:
    void SetUp() override { saved_ = dizfs::deviceRoot(); }
    void TearDown() override { dizfs::setDeviceRoot(saved_); }
    std::string saved_;
};

TEST_F(DeviceRoot, MapsDevicePathsOnly) {
    dizfs::setDeviceRoot("/tmp/root");
    struct Case { const char* in; const char* out; } cases[] = {
        {"/odm/lib64/libx.so", "/tmp/root/odm/lib64/libx.so"},
        {"/odm", "/tmp/root/odm"},
        {"odm/etc/camera/a.json", "/tmp/root/odm/etc/camera/a.json"},
        {"/mnt/vendor/persist/camera/x.bin", "/tmp/root/mnt/vendor/persist/camera/x.bin"},
        {"/data/vendor/camera_dump/a", "/tmp/root/data/vendor/camera_dump/a"},
        {"/sdcard/Android/x", "/tmp/root/sdcard/Android/x"},
        {"/storage/emulated/0", "/tmp/root/storage/emulated/0"},
        {"/vendor/etc/x", "/tmp/root/vendor/etc/x"},
        {"/system/lib64/x", "/tmp/root/system/lib64/x"},
        {"/proc/fuseid", "/tmp/root/proc/fuseid"},
        {"/sys/kernel/debug/tracing/trace_marker", "/tmp/root/sys/kernel/debug/tracing/trace_marker"},
        {"/proc/meminfo", "/proc/meminfo"},
        {"/odmx/file", "/odmx/file"},
        {"odmx/file", "odmx/file"},
        {"/tmp/file", "/tmp/file"},
        {"relative/file", "relative/file"},
    };
    for (const Case& c : cases) EXPECT_EQ(dizfs::devicePath(c.in), c.out) << c.in;
}

TEST_F(DeviceRoot, EmptyRootIsIdentity) {
    dizfs::setDeviceRoot("");
    EXPECT_EQ(dizfs::devicePath("/odm/lib64/libx.so"), "/odm/lib64/libx.so");
    EXPECT_EQ(dizfs::devicePath("odm/x"), "odm/x");
}

TEST_F(DeviceRoot, TrailingSlashOfRootIsDropped) {
    dizfs::setDeviceRoot("/tmp/root/");
    EXPECT_EQ(dizfs::devicePath("/odm/x"), "/tmp/root/odm/x");
    dizfs::setDeviceRoot("//");
    EXPECT_EQ(dizfs::deviceRoot(), "/");  // a lone slash stays a root
}

TEST_F(DeviceRoot, FilesOpenUnderTheRoot) {
    char tmpl[] = "/tmp/dizfsXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dizfs::setDeviceRoot(tmpl);
    ASSERT_EQ(dizfs::mkdir("/odm", 0777), 0);
    ASSERT_EQ(dizfs::mkdir("/odm/etc", 0777), 0);
    FILE* f = dizfs::fopen("/odm/etc/a.txt", "w");
    ASSERT_NE(f, nullptr);
    fputs("hello", f);
    fclose(f);
    EXPECT_EQ(dizfs::access("/odm/etc/a.txt", F_OK), 0);
    std::string text;
    ASSERT_TRUE(dizfs::readFile("odm/etc/a.txt", &text));
    EXPECT_EQ(text, "hello");
    EXPECT_EQ(dizfs::rename("/odm/etc/a.txt", "/odm/etc/b.txt"), 0);
    EXPECT_NE(dizfs::access("/odm/etc/a.txt", F_OK), 0);
    EXPECT_EQ(dizfs::remove("/odm/etc/b.txt"), 0);
    EXPECT_FALSE(dizfs::readFile("/odm/etc/b.txt", &text));
}

TEST_F(DeviceRoot, DlopenAddsNowToABareNodeleteMode) {
    // glibc refuses a mode with neither RTLD_LAZY nor RTLD_NOW.
    EXPECT_EQ(::dlopen("libm.so.6", RTLD_NODELETE), nullptr);
    void* h = dizfs::dlopen("libm.so.6", RTLD_NODELETE);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(dlsym(h, "cos"), nullptr);
    dlclose(h);
}

// A bare library name is the file of that name under "/odm/lib64/".
TEST_F(DeviceRoot, BareLibraryNameOpensFromOdmLib64) {
    StandinRoot root;
    // A file no other folder holds, so that only the look-up under the root can find it.
    std::ifstream from(root.root() + "/odm/lib64/libarcsoft_beautyshot.so", std::ios::binary);
    std::ofstream(root.root() + "/odm/lib64/libbareprobe.so", std::ios::binary) << from.rdbuf();
    dizfs::setDeviceRoot(root.root());
    void* bare = dizfs::dlopen("libbareprobe.so", RTLD_NOW);
    ASSERT_NE(bare, nullptr) << dlerror();
    void* full = dizfs::dlopen("/odm/lib64/libbareprobe.so", RTLD_NOW);
    EXPECT_EQ(bare, full);
    dlclose(full);
    dlclose(bare);
}

// A library's loader hook hears of a symbol lookup only while a device root is set; with an
// empty root (a device) the layer is the plain loader.
TEST_F(DeviceRoot, LookupHookIsCalledOnlyUnderADeviceRoot) {
    constexpr const char* kLib = "libarcsoft_beautyshot";
    constexpr const char* kSymbol = "VERID_IMAGE_ProcessFaceContour";
    const std::string line = std::string("dlsym(") + kSymbol + ") found";
    auto heard = [&] {
        int n = 0;
        for (const std::string& l : standintest::journal(kLib)) n += l.find(line) != std::string::npos;
        return n;
    };
    StandinRoot root;
    dizfs::setDeviceRoot(root.root());
    void* h = dizfs::dlopen("/odm/lib64/libarcsoft_beautyshot.so", RTLD_NOW);
    ASSERT_NE(h, nullptr) << dlerror();
    standin_journal_clear(kLib);
    EXPECT_NE(dizfs::dlsym(h, kSymbol), nullptr);
    EXPECT_EQ(heard(), 1);
    dizfs::setDeviceRoot("");
    EXPECT_NE(dizfs::dlsym(h, kSymbol), nullptr);
    EXPECT_EQ(heard(), 1);
    dlclose(h);
}

TEST_F(DeviceRoot, DlopenOfAMissingLibraryFails) {
    dizfs::setDeviceRoot("/nonexistent-root");
    EXPECT_EQ(dizfs::dlopen("/odm/lib64/libnothere.so", RTLD_NOW), nullptr);
    EXPECT_NE(dlerror(), nullptr);
}

}  // namespace
