// Scene dumps on a private device root: the switch, file names, erase and rename, the
// hardware-buffer dump and the file reader.
#include <dirent.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "SceneDump.h"
#include "dizandroid/PropertyTable.h"

namespace {

// This is a device path, resolved under the root that SetUp installs. Its parent is made there but
// this last folder is not, so a test finds it only if SceneDump created it.
constexpr const char* kFolder = "/data/vendor/camera_dump/scene";
constexpr const char* kProperty = "persist.camera.scenedump.enable";

// Runs each test against a temporary directory standing in for the device root, with dumping
// switched on. The root, the log settings, the property flag and the property table are global
// state, so TearDown has to put them back or switch them off for the tests that follow.
class SceneDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the trailing X characters in place, so this has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/scene-dump-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        savedRoot = dizfs::deviceRoot();
        dizfs::setDeviceRoot(root);
        // mkdir makes one level at a time, so parents are listed before their children.
        for (const char* d : {"/data", "/data/vendor", "/data/vendor/camera_dump", "/sdcard", "/sdcard/Android",
                              "/sdcard/Android/data", "/sdcard/Android/data/com.tavro.camera"})
            ::mkdir(dizfs::devicePath(d).c_str(), 0755);
        savedLog = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        // Adds the bit of this one tag at three levels and leaves the other bits alone. Without
        // it, the log lines that the tests compare could be filtered out.
        for (unsigned level : {DIZ_LOG_ERROR, DIZ_LOG_INFO, DIZ_LOG_DEBUG})
            g_dizInterfaceLogInfo.mask[1][level] |= diztag::ALGO_CAMDEBUG.id;
        // Dumping needs both this flag and the property. Tests construct SceneDump after this
        // point and find mDumpLevel already set.
        g_PropEnableFlag = true;
        dizandroid::setProperty(kProperty, "1");
    }
    void TearDown() override {
        g_PropEnableFlag = false;
        dizandroid::setProperty(kProperty, "");
        g_dizInterfaceLogInfo = savedLog;
        dizfs::setDeviceRoot(savedRoot);
        // FTW_DEPTH visits the contents before their directory, so remove() finds each directory
        // empty. FTW_PHYS keeps the walk from following symbolic links out of the tree.
        nftw(root.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
             FTW_DEPTH | FTW_PHYS);
    }

    // Device paths of the files in a device folder, sorted.
    std::vector<std::string> filesIn(const char* folder) const {
        // A folder that cannot be opened gives an empty list. readdir promises no order, hence the
        // sort, and names starting with a dot are skipped, which covers "." and "..".
        std::vector<std::string> names;
        if (DIR* d = dizfs::opendir(folder)) {
            while (dirent* e = readdir(d)) {
                if (e->d_name[0] != '.') names.push_back(std::string(folder) + "/" + e->d_name);
            }
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string contents(const std::string& devicePath) {
        std::ifstream in(dizfs::devicePath(devicePath), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Strips the prefix up to and including the four characters "()  ", so a line ending in "()
    // E" becomes "E". A line without that marker is kept whole.
    static std::vector<std::string> texts(const std::vector<LogLine>& lines) {
        std::vector<std::string> out;
        for (const LogLine& l : lines) {
            const size_t at = l.text.find("()  ");
            out.push_back(at == std::string::npos ? l.text : l.text.substr(at + 4));
        }
        return out;
    }

    std::string root;
    std::string savedRoot;
    // A copy of the whole struct, so TearDown restores the output switch and the masks together.
    DIZInterfaceLogInfo savedLog{};
    LogCapture log;
};

TEST_F(SceneDumpTest, SwitchedOffWritesAndRecordsNothing) {
    struct Case {
        const char* what;
        bool propFlag;
        const char* value;
    };
    // The first three cases keep the flag on and vary the property text. The last has the property
    // at "1" but the flag off, which shows that either one alone turns dumping off.
    for (const Case& c : {Case{"property absent", true, ""}, Case{"property 0", true, "0"},
                          Case{"text that is no number", true, "on"}, Case{"debug properties off", false, "1"}}) {
        SCOPED_TRACE(c.what);
        g_PropEnableFlag = c.propFlag;
        dizandroid::setProperty(kProperty, c.value);
        SceneDump dump(kFolder);
        EXPECT_EQ(dump.mDumpLevel, 0);
        EXPECT_STREQ(dump.mDumpPath, "");
        const int block = 7;
        dump.dumpData(&block, sizeof(block), "params");
        EXPECT_TRUE(dump.mDumpNames.empty());
        // take() also empties the capture, so the next check sees just the lines of eraseDump.
        // That method logs nothing while off, whereas the calls below log their entry line "E"
        // without the closing "X", which marks an early return.
        log.take();
        dump.eraseDump();
        EXPECT_TRUE(log.take().empty());
        dump.renameDumpSuffix("paramsFailed");
        EXPECT_EQ(texts(log.take()), std::vector<std::string>{"E"});
        dump.dumpTexture(1, 64, 48, "texture");
        EXPECT_EQ(texts(log.take()), std::vector<std::string>{"E"});
        dump.dumpHardwareBuffer(nullptr, "input");
        EXPECT_EQ(texts(log.take()), std::vector<std::string>{"E"});
        // Resetting the path while off must neither store the path nor create the folder.
        dump.resetDumpPath(kFolder);
        EXPECT_STREQ(dump.mDumpPath, "");
        EXPECT_FALSE(dizfs::access(kFolder, F_OK) == 0);
    }
}

TEST_F(SceneDumpTest, DumpsAreErasedOnSuccessAndKeptWithASuffixOnFailure) {
    SceneDump dump(kFolder);
    ASSERT_EQ(dump.mDumpLevel, 1);
    EXPECT_STREQ(dump.mDumpPath, kFolder);  // created
    const char first[] = "first block";
    const uint32_t second[3] = {1, 2, 3};
    dump.dumpData(first, sizeof(first), "init");
    // Null data is dropped before a name is recorded, so the count below is two, not three.
    dump.dumpData(nullptr, 16, "ignored");
    dump.dumpData(second, sizeof(second), "process");
    ASSERT_EQ(dump.mDumpFiles.size(), 2u);
    EXPECT_EQ(dump.mDumpNames, dump.mDumpFiles);
    // A name is the folder, a run of digits, two underscores and the tag in brackets, such as
    // scene/123__[init].
    const std::regex pattern(std::string(kFolder) + R"(/\d+__\[(init|process)\])");
    for (const std::string& f : dump.mDumpFiles) EXPECT_TRUE(std::regex_match(f, pattern)) << f;
    // The explicit length keeps the terminating zero byte: 11 visible characters are dumped as 12
    // bytes.
    EXPECT_EQ(contents(dump.mDumpFiles[0]), std::string(first, sizeof(first)));
    EXPECT_EQ(contents(dump.mDumpFiles[1]), std::string(reinterpret_cast<const char*>(second), sizeof(second)));

    // A failed call: the files get the suffix and are forgotten.
    const std::vector<std::string> written = dump.mDumpFiles;
    // The rename clears both lists, so the expected names come from the copy taken above. The
    // suffix is appended after the closing bracket, and filesIn sorts, so the comparison also
    // relies on the names sorting in the order they were written.
    dump.renameDumpSuffix("processFailed");
    EXPECT_TRUE(dump.mDumpFiles.empty() && dump.mDumpNames.empty());
    EXPECT_EQ(filesIn(kFolder), (std::vector<std::string>{written[0] + "__[processFailed]",
                                                          written[1] + "__[processFailed]"}));
    log.take();
    dump.eraseDump();  // nothing recorded any more
    EXPECT_EQ(texts(log.take()), (std::vector<std::string>{"E", "X"}));
    dump.dumpTexture(1, 64, 48, "texture");  // writes nothing
    EXPECT_EQ(texts(log.take()), (std::vector<std::string>{"E", "X"}));
    EXPECT_EQ(filesIn(kFolder).size(), 2u);

    // A successful call: its dumps are deleted.
    dump.dumpData(first, sizeof(first), "init");
    // Copied before eraseDump empties the list, so that the deleted path can still be checked. The
    // two files left in the folder are those renamed earlier, which are no longer recorded and so
    // are not erased.
    const std::string kept = dump.mDumpFiles[0];
    dump.eraseDump();
    EXPECT_TRUE(dump.mDumpFiles.empty() && dump.mDumpNames.empty());
    EXPECT_EQ(filesIn(kFolder).size(), 2u);
    EXPECT_NE(dizfs::access(kept.c_str(), F_OK), 0);
    dump.renameDumpSuffix("late");  // touches no file
    EXPECT_EQ(filesIn(kFolder).size(), 2u);
}

TEST_F(SceneDumpTest, FailedRenameAndEraseAreLoggedAndForgotten) {
    SceneDump dump(kFolder);
    const int block = 1;
    dump.dumpData(&block, sizeof(block), "a");
    dump.dumpData(&block, sizeof(block), "b");
    // Deletes the second file behind the object's back, so one eraseDump call meets a success and
    // then a failure. The four lines are "E", the success, the failure and "X", and the failure
    // does not stop the call from finishing.
    ASSERT_EQ(dizfs::remove(dump.mDumpFiles[1].c_str()), 0);
    log.take();
    dump.eraseDump();
    const auto lines = texts(log.take());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[1].rfind("remove ", 0) == 0 && lines[1].find("success!") != std::string::npos);
    EXPECT_EQ(lines[2], "remove failed! ret = -1");
    EXPECT_TRUE(filesIn(kFolder).empty());

    dump.dumpData(&block, sizeof(block), "c");
    const std::string path = dump.mDumpFiles[0];
    ASSERT_EQ(dizfs::remove(path.c_str()), 0);
    log.take();
    dump.renameDumpSuffix("cFailed");
    const auto renamed = texts(log.take());
    ASSERT_EQ(renamed.size(), 3u);
    EXPECT_EQ(renamed[1], "rename " + path + " failed! ret = -1");
    EXPECT_TRUE(dump.mDumpNames.empty());

    // A file that cannot be created is logged and still recorded.
    ASSERT_EQ(::rmdir(dizfs::devicePath(kFolder).c_str()), 0);
    log.take();
    dump.dumpData(&block, sizeof(block), "d");
    ASSERT_EQ(dump.mDumpFiles.size(), 1u);
    const std::string lost = dump.mDumpFiles[0];
    size_t errors = 0;
    // Counts matching lines instead of comparing the full list, and requires the error tag at the
    // very start of the line.
    for (const LogLine& l : log.take())
        if (l.text.find("create " + lost + " failed!") != std::string::npos && l.text.find("[ERROR]") == 0) ++errors;
    EXPECT_EQ(errors, 1u);
    dump.eraseDump();
    EXPECT_EQ(texts(log.take()), (std::vector<std::string>{"E", "remove failed! ret = -1", "X"}));
}

TEST_F(SceneDumpTest, LongPathsAreCutTo127CharactersAlike) {
    const std::string folder = "/data/vendor/camera_dump/" + std::string(70, 'f');
    SceneDump dump(folder.c_str());
    ASSERT_STREQ(dump.mDumpPath, folder.c_str());
    const int block = 5;
    // The folder is 25 + 70 = 95 characters. A slash, the digits, "__[", 60 letters and "]" bring
    // the full name past 160, so it must be cut. Reading the block back through the recorded name
    // proves the file was created under the same cut name.
    dump.dumpData(&block, sizeof(block), std::string(60, 'n').c_str());
    ASSERT_EQ(dump.mDumpFiles.size(), 1u);
    EXPECT_EQ(dump.mDumpFiles[0].size(), 127u);
    EXPECT_EQ(dump.mDumpNames[0], dump.mDumpFiles[0]);
    EXPECT_EQ(contents(dump.mDumpFiles[0]).size(), sizeof(block));
}

TEST_F(SceneDumpTest, FolderThatCannotBeCreatedFallsBackToTheDefault) {
    // Two parent levels are absent here, so creating the last folder fails. The fallback path must
    // then be usable, which the dump below checks.
    SceneDump dump("/data/vendor/missing/parent/scene");
    EXPECT_STREQ(dump.mDumpPath, SceneDump::kDefaultDumpPath);
    const int block = 5;
    dump.dumpData(&block, sizeof(block), "x");
    ASSERT_EQ(dump.mDumpFiles.size(), 1u);
    EXPECT_EQ(dump.mDumpFiles[0].rfind(SceneDump::kDefaultDumpPath, 0), 0u);
    EXPECT_EQ(dizfs::access(dump.mDumpFiles[0].c_str(), F_OK), 0);

    dump.resetDumpPath(kFolder);
    EXPECT_STREQ(dump.mDumpPath, kFolder);
}

TEST_F(SceneDumpTest, HardwareBufferGivesADescriptionAndThePlanes) {
    // Padded rows and a gap between the planes: each plane is read from its own address.
    DizHostBufferSpec spec;
    spec.format = DIZ_FMT_NV21;
    spec.width = 64;
    // Stride 96 exceeds width 64 and scanline 56 exceeds height 48, so sizes computed from the
    // visible image would differ from those of the stored planes.
    spec.height = 48;
    spec.rowStride = 96;
    spec.scanline = 56;
    spec.planeGap = 512;
    void* buffer = DizHostBuffers::create(spec, __FILE__, __LINE__);
    ASSERT_NE(buffer, nullptr);
    DizHostBufferLayout layout;
    ASSERT_TRUE(DizHostBuffers::layout(buffer, &layout));
    uint8_t* bytes = DizHostBuffers::data(buffer);
    for (size_t i = 0; i < layout.allocSize; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);

    SceneDump dump(kFolder);
    dump.dumpHardwareBuffer(buffer, "input");
    ASSERT_EQ(dump.mDumpFiles.size(), 2u);
    EXPECT_NE(dump.mDumpFiles[0].find("__[input.desc]"), std::string::npos);
    EXPECT_NE(dump.mDumpFiles[1].find("__[input.yuv]"), std::string::npos);

    const std::string desc = contents(dump.mDumpFiles[0]);
    // Forty bytes are ten 32-bit words. Usage is one 64-bit value at byte 16, taking the place of
    // words 4 and 5, so it is copied out separately. Word 6 is the row stride of 96, not the
    // width.
    ASSERT_EQ(desc.size(), 40u);
    uint32_t words[10];
    std::memcpy(words, desc.data(), sizeof(words));
    EXPECT_EQ(words[0], 64u);
    EXPECT_EQ(words[1], 48u);
    EXPECT_EQ(words[2], 1u);
    EXPECT_EQ(words[3], 17u);
    uint64_t usage;
    std::memcpy(&usage, desc.data() + 16, sizeof(usage));
    EXPECT_EQ(usage, spec.usage);
    EXPECT_EQ(words[6], 96u);
    EXPECT_EQ(words[7], 0u);
    EXPECT_EQ(words[8] | words[9], 0u);

    const std::string image = contents(dump.mDumpFiles[1]);
    // Planes are dumped with their padding: 96 * 56 = 5376 bytes of luma and 96 * 28 = 2688 of
    // interleaved chroma at half the rows. The total of 8064 leaves out the 512-byte gap.
    const size_t luma = 96u * 56u;
    const size_t chroma = 96u * 28u;
    ASSERT_EQ(image.size(), luma + chroma);
    EXPECT_EQ(image.substr(0, luma), std::string(reinterpret_cast<char*>(bytes + layout.planes[0].offset), luma));
    EXPECT_EQ(image.substr(luma), std::string(reinterpret_cast<char*>(bytes + layout.planes[1].offset), chroma));
    // Every lock taken for the dump must have been released again.
    EXPECT_EQ(DizHostBuffers::lockCount(buffer), 0);

    // Any other format: no file, one error line.
    DizHostBufferSpec raw;
    raw.format = DIZ_FMT_RAW16;
    raw.width = 16;
    raw.height = 8;
    void* rawBuffer = DizHostBuffers::create(raw, __FILE__, __LINE__);
    log.take();
    dump.dumpHardwareBuffer(rawBuffer, "raw");
    // Still the two files of the first buffer: an unsupported format is refused before even its
    // description is written.
    EXPECT_EQ(dump.mDumpFiles.size(), 2u);
    size_t errors = 0;
    for (const LogLine& l : log.take())
        if (l.text.find("unsupported format, return") != std::string::npos && l.text.find("[ERROR]") == 0) ++errors;
    EXPECT_EQ(errors, 1u);
    DIZMemTrace::HardwareBuff::release(rawBuffer, __FILE__, __LINE__);
    DIZMemTrace::HardwareBuff::release(buffer, __FILE__, __LINE__);
}

TEST_F(SceneDumpTest, ReadDataFromFileReadsReadOnlyFilesAndReportsMissingOnes) {
    // The file sits beside the scene folder, since no SceneDump is constructed here to create that
    // folder. The inner block closes the stream, which flushes the bytes before they are read.
    const std::string path = std::string(kFolder) + ".bin";
    {
        std::ofstream out(dizfs::devicePath(path), std::ios::binary);
        out << "0123456789";
    }
    ASSERT_EQ(::chmod(dizfs::devicePath(path).c_str(), 0444), 0);
    char buffer[16] = {};
    // The result is the number of bytes read. The buffer starts zeroed, so the four characters are
    // followed by a terminator and can be compared as a string.
    EXPECT_EQ(readDataFromFile(buffer, 4, path.c_str()), 4u);
    EXPECT_STREQ(buffer, "0123");
    // Asking for 16 bytes of a 10-byte file is a short read that returns 10, not a failure.
    EXPECT_EQ(readDataFromFile(buffer, sizeof(buffer), path.c_str()), 10u);
    log.take();
    EXPECT_EQ(readDataFromFile(buffer, sizeof(buffer), "/data/vendor/none.bin"), 0u);
    bool reported = false;
    for (const LogLine& l : log.take())
        reported |= l.text.find("/data/vendor/none.bin not exist") != std::string::npos;
    EXPECT_TRUE(reported);
}

}  // namespace
