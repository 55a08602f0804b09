// Blurless debug dumps: image files of each version's name form and size, the parameter summary
// and the listing handed to the host.
#include <dirent.h>
#include <gtest/gtest.h>
#include <time.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "GlueScenario.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "blurless/common/BlurlessDump.h"
#include "blurless/common/BlurlessMeta.h"
#include "blurless/common/BlurlessVersions.h"

using namespace android;

namespace {

// Files of a device folder: name and size, and their mode.
struct File {
    // The bare entry name as readdir gives it, without the folder, so read() and clear() put the
    // folder back in front.
    std::string name;
    off_t size;
    // Permission bits only: files() masks st_mode with 0777, so the file type bits never reach the
    // comparisons with the umask.
    mode_t mode;
};
std::vector<File> files(const std::string& deviceFolder) {
    std::vector<File> out;
    const std::string dir = dizfs::devicePath(deviceFolder);
    // A folder that does not exist or cannot be opened yields an empty list, not a failure. The
    // entries come in directory order, which is unspecified, so the tests find their files by name
    // and not by position.
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            // Skips "." and ".." along with hidden files, so the size of the list can be compared
            // directly with the number of dumps expected.
            if (e->d_name[0] == '.') continue;
            // Zeroed first because the result of stat is not checked: if it fails, the entry is
            // still listed, with size 0 and mode 0, and the size or mode check of the test reports
            // it.
            struct stat st {};
            stat((dir + "/" + e->d_name).c_str(), &st);
            out.push_back({e->d_name, st.st_size, st.st_mode & 0777});
        }
        closedir(d);
    }
    return out;
}

// Version 4's fixed dump folder.
constexpr const char* kV4Folder = "/sdcard/Android/data/com.tavro.camera/files/spdebug/blurlessdump/";

// Returns the whole file as one string, bytes unchanged. A file that cannot be opened gives an
// empty string, so a text comparison fails instead of throwing.
std::string read(const std::string& deviceFolder, const File& f) {
    std::ifstream in(dizfs::devicePath(deviceFolder) + "/" + f.name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// files() has closed the directory and returned its list before the first removal, so nothing is
// deleted under a running readdir. Hidden files are skipped there and therefore stay.
void clear(const std::string& deviceFolder) {
    for (const File& f : files(deviceFolder)) ::remove((dizfs::devicePath(deviceFolder) + "/" + f.name).c_str());
}

// One private device root for the process: the host maps device paths under the root it saw first.
gluetest::Session& root() {
    // The static local is built on the first call and shared by the tests of this process. Later
    // calls only empty the two dump folders, which is what lets each test compare file counts
    // exactly, whatever ran before it.
    static gluetest::Session session({});
    clear(DIZDump::getDumpPath());
    clear(kV4Folder);
    return session;
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The length check must come first: with a tail longer than s the unsigned subtraction would
    // wrap and compare would throw out_of_range.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(BlurlessDump, ImageDumpsOfEachVersion) {
    root();
    // One full-size frame holds 4096 x 3072 = 12582912 luma bytes and half as many chroma bytes,
    // 6291456, together the 18874368 expected from version 5. The 64 x 48 calls pass the same
    // large buffers and must return 4608, so the count has to follow the given width and height.
    const int w = 4096, h = 3072;
    std::vector<uint8_t> luma(static_cast<size_t>(w) * h, 7), chroma(static_cast<size_t>(w) * h / 2, 9);
    EXPECT_EQ(diz_dump_v5(luma.data(), chroma.data(), 3, w, h, "blurless_in3"), 18874368);
    EXPECT_EQ(diz_dump_v4(luma.data(), chroma.data(), 15, 64, 48, "output"), 64 * 48 * 3 / 2);
    timespec before{}, after{};
    // The clock is read on both sides of the version 1 dump because the second may change during
    // the call; the group number in the file name may then match either reading.
    clock_gettime(CLOCK_MONOTONIC, &before);
    EXPECT_EQ(diz_dump(luma.data(), chroma.data(), 0, 64, 48, "blurless_in0"), 64 * 48 * 3 / 2);
    clock_gettime(CLOCK_MONOTONIC, &after);
    EXPECT_EQ(diz_dump_v6(luma.data(), chroma.data(), 1, 64, 48, "blurless_in1"), 64 * 48 * 3 / 2);
    // A null luma plane returns 0 and must leave no file either: the count of three below covers
    // versions 5, 1 and 6, one file each.
    EXPECT_EQ(diz_dump_v6(nullptr, chroma.data(), 1, 64, 48, "blurless_in1"), 0);

    const std::vector<File> dumps = files(DIZDump::getDumpPath());
    ASSERT_EQ(dumps.size(), 3u);
    // The process umask can be read only by setting it, so it is set to 0 and put back at once.
    // With a mask of 022, for example, a file created with 0777 shows up as 0755.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // Each file picks its branch by its name, as the listing has no fixed order. Three files and
    // three matches together mean that no file fell through without a recognised name form.
    int matched = 0;
    for (const File& f : dumps) {
        EXPECT_EQ(f.mode, 0777u & ~mask) << f.name;  // created with mode 0777
        if (endsWith(f.name, "_id3_4096x3072_blurless_in3.yuv")) {
            EXPECT_EQ(f.size, 18874368) << f.name;
            EXPECT_NE(f.name.find("_group"), std::string::npos);
            ++matched;
        } else if (f.name.rfind("group", 0) == 0 && endsWith(f.name, "_blurless_in0.yuv")) {
            EXPECT_NE(f.name.find("_id0_64x48_t"), std::string::npos) << f.name;  // version 1
            // The group is the monotonic clock's whole seconds modulo 10000 when the file is written.
            const long group = std::stol(f.name.substr(5, f.name.find("_id") - 5));
            // The group is the text between the leading "group", five characters, and "_id". In
            // "group1234_id0_..." the "_id" starts at 9, so 9 - 5 = 4 characters are taken and
            // give 1234.
            EXPECT_TRUE(group == before.tv_sec % 10000 || group == after.tv_sec % 10000) << f.name;
            ++matched;
        } else if (f.name.rfind("IMG", 0) == 0 && endsWith(f.name, "_id1_64x48_blurless_in1.yuv")) {
            ++matched;  // version 6
        }
    }
    EXPECT_EQ(matched, 3);
    // Version 4 writes to its own fixed folder, so its file is counted here and does not appear
    // among the three above.
    const std::vector<File> v4 = files(kV4Folder);
    ASSERT_EQ(v4.size(), 1u);
    EXPECT_TRUE(endsWith(v4[0].name, "_id15_64x48_output.yuv")) << v4[0].name;

    // A folder that is a plain file: the dump cannot open, writes nothing and logs the name with 0.
    std::string v4dir = dizfs::devicePath(kV4Folder);
    // Without the slash the path can name a plain file. The folder has to be emptied before rmdir,
    // which refuses a directory with entries; the file then created in its place makes opening any
    // path below it fail.
    v4dir.pop_back();  // the folder's trailing '/'
    clear(kV4Folder);
    ASSERT_EQ(::rmdir(v4dir.c_str()), 0);
    std::ofstream(v4dir) << "x";
    {
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(diz_dump_v4(luma.data(), chroma.data(), 15, 64, 48, "output"), 0);
        const std::vector<LogLine> lines = log.take();
        const std::string head = std::string("failed to write dump to :") + kV4Folder;
        // Only the fixed start of the message is matched here; the file name that follows it is
        // checked by its tail in the loop below, together with the length of 0.
        ASSERT_EQ(linesAt(lines, "ERROR", head, false), 1u);
        for (const LogLine& l : lines) {
            if (l.text.find(head) != std::string::npos)
                EXPECT_TRUE(endsWith(l.text, "_id15_64x48_output.yuv, length:0 ")) << l.text;
        }
        EXPECT_EQ(linesAt(lines, "INFO", "success write dump to :", false), 0u);
    }
    ::remove(v4dir.c_str());
    ::mkdir(v4dir.c_str(), 0777);
    {
        // Descriptor 0 free (no standard input): the file opened there is written like any other.
        const int saved = ::dup(0);
        ::close(0);
        // open returns the lowest free descriptor, so with 0 closed the dump file gets 0, a valid
        // descriptor that a "greater than 0" test would take for a failure. The result is kept and
        // checked after standard input is back in place.
        const int written = diz_dump_v6(luma.data(), chroma.data(), 1, 64, 48, "blurless_in1");
        ::dup2(saved, 0);
        ::close(saved);
        EXPECT_EQ(written, 64 * 48 * 3 / 2);
    }
}

TEST(BlurlessDump, ParameterSummaryAndListing) {
    root();
    vd_blurless_param_t p{};
    p.isMDHdr = 1;
    p.bracketMode = 2;
    p.frameInfo.CapExposureTime = 60000000;
    p.frameInfo.adrc_gain = 1.5f;
    // Each value equals its position in the table, 17 columns by 13 rows, so the text shows where
    // rows break: 16 ends the first row and 17 begins the second.
    for (int i = 0; i < 17 * 13; ++i) p.lensShadingMap[1][i] = static_cast<float>(i);
    // The row count is not part of either record: the summary takes it from this global. 17 x 13 =
    // 221 is the channel length expected in the text below.
    lsc_height = 13;
    VDBlurlessProcessParameters_v5_s v5{};
    v5.isoValue = 400;
    v5.effectiveFrames = 8;
    v5.luminanceNoiseReduction[0] = 1.25f;
    {
        LogMasksOn masks;
        LogCapture log;
        // The 4 and the 0 return in the text as "Use Frame:4" and "Algo Ret:0".
        EXPECT_EQ(diz_dump_para_v5(v5, 4, 0, &p), 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "Blurless begin dump para file"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "Blurless dump para file OK"), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "Blurless dump para file fail"), 0u);
    }
    // A dump folder that is a plain file: the summary cannot be opened.
    {
        std::string folder = dizfs::devicePath(DIZDump::getDumpPath());
        folder.pop_back();  // the folder's trailing '/'
        // The folder is moved aside rather than deleted, so the summary written by the successful
        // call survives and can be read after the folder is back.
        const std::string aside = folder + ".aside";
        ASSERT_EQ(::rename(folder.c_str(), aside.c_str()), 0);
        std::ofstream(folder) << "x";
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(diz_dump_para_v5(v5, 4, 0, &p), -1);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "Blurless begin dump para file"), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "Blurless dump para file fail"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "Blurless dump para file OK"), 0u);
        ::remove(folder.c_str());
        // The plain file has to be removed first, since a directory cannot be renamed onto an
        // existing file.
        ASSERT_EQ(::rename(aside.c_str(), folder.c_str()), 0);
    }
    // Without a request record each version refuses and writes nothing.
    const size_t v4Files = files(kV4Folder).size();
    EXPECT_EQ(diz_dump_para_v4(VDBlurlessProcessParameters_v4_s{}, 3, 0, nullptr), -1);
    EXPECT_EQ(diz_dump_para_v5(v5, 4, 0, nullptr), -1);
    EXPECT_EQ(diz_dump_para_v6(VDBlurlessProcessParameters_v6_s{}, 3, 0, nullptr), -1);
    EXPECT_EQ(files(kV4Folder).size(), v4Files);
    const std::vector<File> dumps = files(DIZDump::getDumpPath());
    // One file means that neither the call that could not open its file nor the three calls
    // without a record left anything behind: this is the summary of the first call.
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(endsWith(dumps[0].name, "_para_output.txt"));
    const std::string text = read(DIZDump::getDumpPath(), dumps[0]);
    // rfind with position 0 tests for a prefix. The summary prints its numbers with a fixed count
    // of decimals, 1.25 and 0.00, unlike the listing further down, which writes a zero as plain 0.
    EXPECT_EQ(text.rfind("VDBlurless_GetVersion:\nAlgo Ret:0\nUse Frame:4\nnoiseReduction:1.25 0.00", 0), 0u) << text;
    for (const char* line : {"\npreviewISO=400,\nbrightening=0.000000,\n", "\neffectiveFrames=8,\n",
                             "\nkeepFOV=0,isMDHdr:1\nbracketMode=2,\nAE:drc,dark,CapExpo=1.50, 0.00, 60000000\n",
                             "\nprocessMode=0\n\nnLscChannelLength:221\nlsc_width:17\nlsc_height:13\n\n",
                             " =======LSC Table Gr=======\n0.000000, 1.000000, ", "16.000000, \n17.000000, "}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    size_t tables = 0;
    // Advancing by one character after each hit makes find go on to the next heading; the expected
    // 4 is one table per shading channel.
    for (size_t at = 0; (at = text.find("=======LSC Table", at)) != std::string::npos; ++at) ++tables;
    EXPECT_EQ(tables, 4u);

    v5.deghostingStrength = 7;
    v5.keepFOV = 1;
    v5.movingPixelsRatioRejectionThreshold = 0.45f;
    v5.localContrastEnhance = 3;
    v5.localContrastSigma = 0.5f;
    // The arrays get their nonzero value at the first or last index, such as 33 of 34, 9 of 10 and
    // 16 of 17. An array printed one element short or long then changes the expected text.
    v5.noiseReductionRadialEffect[33] = 2.0f;
    v5.noiseReductionBrightnessEffect[0] = 3.0f;
    v5.noiseReductionGradientThreshold[33] = 4.0f;
    v5.blendingStrengthForLowPassFilter = 0.25f;
    for (int i = 0; i < 17; ++i) v5.sharpenRadialEffect[i] = static_cast<float>(i + 1);
    v5.sharpenBrightnessEffect[16] = 9.0f;
    v5.drcGain = 1.75f;
    v5.chromaNoiseReduction[9] = 2.0f;
    v5.sharpen[0] = 0.5f;
    v5.brightening = 1.5f;
    v5.contrastEnhancement = 2.5f;
    v5.colorBoost = 3.5f;
    v5.movingObjectNoiseRemoval = 6;
    v5.inputSharpnessThreshold = 7;
    v5.inputBrightnessThreshold = 0.75f;
    v5.allocate = 9;
    v5.baseFrame = 1;
    const std::string listing = blurlessParameterListing_v5(v5, 4, 0, p);
    // Version 5's own fields close the listing, each array at its full length and no further.
    const auto zeros = [](int n) {
        std::string t;
        // Each zero carries a trailing blank, whereas the last element of an array is followed by
        // a comma. zeros(33) followed by "2," therefore stands for 34 elements.
        for (int i = 0; i < n; ++i) t += "0 ";
        return t;
    };
    const std::string v5Tail = "\nprocessMode:0,\nlocalContrastEnhance:3,\nlocalContrastSigma:0.5,\nnoiseReductionRadialEffect:" +
                               zeros(33) + "2,\nnoiseReductionBrightnessEffect:3 " + zeros(32) +
                               "0,\nnoiseReductionGradientThreshold:" + zeros(33) +
                               "4,\nblendingStrengthForLowPassFilter:0.25,\nsharpenRadialEffect:1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17,\n"
                               "sharpenBrightnessEffect:" + zeros(16) +
                               "9,\ndrcGain:1.75,\nisMDHdr:1,\nbracketMode:2,\nadrc_gain:1.5,\ndark_boost_gain:0,\nCapExposureTime:60000000,\n";
    // The length must be checked before substr: a shorter listing would make the unsigned start
    // position wrap and substr throw.
    ASSERT_GE(listing.size(), v5Tail.size());
    EXPECT_EQ(listing.substr(listing.size() - v5Tail.size()), v5Tail);
    EXPECT_EQ(listing.rfind("VDBlurless_GetVersion:\nAlgo Ret:0,\nUse Frame:4,\nluminanceNoiseReduction:1.25 0 0 0 0 0 0 0 0 0,\n"
                            "chromaNoiseReduction:0 0 0 0 0 0 0 0 0 2,\nsharpen:0.5 0 0 0 0 0 0 0 0 0,\nbrightening:1.5,\n"
                            "contrastEnhancement:2.5,\ncolorBoost:3.5,\nmovingObjectNoiseRemoval:6,\ninputSharpnessThreshold:7,\n"
                            "inputBrightnessThreshold:0.75,\nallocate:9,\nbaseFrame:1,\nfaceNoiseReductionStrength:0,\n",
                            0),
              0u)
        << listing;
    for (const char* line : {"\nisoValue:400,\nkeepFOV:1,\n", "\nskinNoiseReductionStrength:0,\neffectiveFrames:8,\nfaceSharpnessWeight:0,\n",
                             "\nisMDHdr:1,\n", "\nCapExposureTime:60000000,\n",
                             "\nbrightnessNoiseReductionAdjustments:0 0 0", " 0,\ndeghostingStrength:7,\nuseTripodMode:0,\nmovingPixelsRatioRejectionThreshold:0.45,\nisoValue:400,\n"}) {
        EXPECT_NE(listing.find(line), std::string::npos) << line;
    }
    VDBlurlessProcessParameters_v4_s v4{};
    v4.picBestProcFlag = 2;
    v4.dithering = 3;
    v4.ispPreProcessingUsed = 1;
    // The -1 is the algorithm's return value, and the dump call for version 4 below passes the
    // same 3 and -1, so the file can be compared with this text byte for byte.
    const std::string l4 = blurlessParameterListing_v4(v4, 3, -1, p);
    EXPECT_NE(l4.find("\nregistrationAreaRatio:0,\ndithering:3,\nispPreProcessingUsed:1,\nprocessMode:0,\npicBestProcFlag:2,\nisMDHdr:1,\nbracketMode:2,\nadrc_gain:1.5,\n"), std::string::npos) << l4;
    VDBlurlessProcessParameters_v6_s v6{};
    v6.saveFilteringWeightMask = 1;
    v6.localContrastEnhance = 3;
    v6.localContrastSigma = 2.5f;
    v6.lowFrequencyNoiseReduction[0] = 1.25f;
    const std::string l6 = blurlessParameterListing_v6(v6, 3, 0, p);
    EXPECT_NE(l6.find("\nprocessMode:0,\nlocalContrastEnhance:3,\nlocalContrastSigma:2.5,\nlowFrequencyNoiseReduction:1.25 0 "),
              std::string::npos) << l6;
    EXPECT_NE(l6.find("\nsaveFilteringWeightMask:1,\nisMDHdr:1,\nbracketMode:2,\nCapExposureTime:60000000,\n"), std::string::npos) << l6;
    // Version 6 goes from bracketMode straight to CapExposureTime: the gain that versions 4 and 5
    // list has no line here.
    EXPECT_EQ(l6.find("adrc_gain"), std::string::npos);

    // Each version's listing goes to the host under its own suffix.
    dumpVDBlurlessProcessParameters_v4(v4, 3, -1, &p);
    dumpVDBlurlessProcessParameters_v5(v5, 4, 0, &p);
    dumpVDBlurlessProcessParameters_v6(v6, 3, 0, &p);
    const std::vector<std::pair<const char*, std::string>> suffixes = {
        {"_blurless_v4_para_output.txt", l4}, {"_blurless_v5_para_output.txt", listing}, {"_blurless_v6_para_output.txt", l6}};
    for (const auto& [suffix, text] : suffixes) {
        SCOPED_TRACE(suffix);
        size_t listed = 0;
        for (const File& f : files(DIZDump::getDumpPath())) {
            // The folder still holds the earlier summary and the listings of the other versions,
            // so files are chosen by suffix, and exactly one must carry it.
            if (!endsWith(f.name, suffix)) continue;
            ++listed;
            EXPECT_EQ(read(DIZDump::getDumpPath(), f), text);
        }
        EXPECT_EQ(listed, 1u);
    }
}

// Version 6's tone-map dump: size bytes as they are, under the image dump's name form and messages.
TEST(BlurlessDump, ToneMapDumpOfVersionSix) {
    root();
    std::vector<uint8_t> data(37);
    // The bytes fall from 200 to 200 - 3 x 36 = 92 without a repeat, so a lost, shifted or
    // reordered byte shows. The length 37 has nothing to do with 40 x 24 = 960: the size argument
    // decides what is written, and the dimensions go into the name.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(200 - 3 * i);
    const std::string dir = DIZDump::getDumpPath();
    const std::string tail = "_id3_40x24_tone.dat";
    {
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(diz_dump_tonemap_v6(data.data(), 37, 3, 40, 24, "tone"), 37);
        const std::vector<std::string> ok = bodiesAt(log.take(), "INFO", "success write dump to :" + dir + "IMG");
        ASSERT_EQ(ok.size(), 1u);
        EXPECT_TRUE(endsWith(ok[0], tail + ", length:37 ")) << ok[0];
        EXPECT_NE(ok[0].find("_group"), std::string::npos) << ok[0];
    }
    const std::vector<File> dumps = files(dir);
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].name.rfind("IMG", 0), 0u) << dumps[0].name;
    EXPECT_TRUE(endsWith(dumps[0].name, tail)) << dumps[0].name;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(dumps[0].mode, 0777u & ~mask);
    const std::string bytes = read(dir, dumps[0]);
    EXPECT_EQ(bytes, std::string(data.begin(), data.end()));

    // A dump folder that is a plain file: nothing written, the name logged with 0.
    std::string plain = dizfs::devicePath(dir);
    plain.pop_back();  // the folder's trailing '/'
    clear(dir);
    const std::string aside = plain + ".aside";
    ASSERT_EQ(::rename(plain.c_str(), aside.c_str()), 0);
    std::ofstream(plain) << "x";
    {
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(diz_dump_tonemap_v6(data.data(), 37, 3, 40, 24, "tone"), 0);
        const std::vector<LogLine> lines = log.take();
        const std::vector<std::string> failed = bodiesAt(lines, "ERROR", "failed to write dump to :" + dir + "IMG");
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_TRUE(endsWith(failed[0], tail + ", length:0 ")) << failed[0];
        EXPECT_EQ(linesAt(lines, "INFO", "success write dump to :", false), 0u);
    }
    ::remove(plain.c_str());
    // The folder must be back under its own name because later tests in this process dump into the
    // same device root.
    ASSERT_EQ(::rename(aside.c_str(), plain.c_str()), 0);
}

// Version 6's input description: the head line, then per frame its faces from the library
// record's blocks (left, top, right, bottom) as top, left, width and height, one line each.
TEST(BlurlessDump, InputDescriptionOfVersionSix) {
    root();
    auto lib = std::make_unique<diz_blurless_lib_t>();
    diz_blurless_lib_t* saved = g_diz_blurless_lib_v6;
    // The dump reads the faces through this global, so it points to a local, zero-initialised
    // library record for the length of the call. The earlier pointer has to be restored before lib
    // is destroyed.
    g_diz_blurless_lib_v6 = lib.get();
    BlurlessFrameFaces& block = lib->faces[1];
    block.count = 2;
    block.orientation = 90;
    // Stored as left, top, right, bottom. The first face prints as top 40, left 100, width 260 -
    // 100 = 160 and height 220 - 40 = 180; the second as 500, 300, 40 and 30.
    const int32_t rects[2][4] = {{100, 40, 260, 220}, {300, 500, 340, 530}};
    std::memcpy(block.rects, rects, sizeof(rects));
    vd_blurless_param_t p{};
    blurlessFrameInfo& f = p.frameInfo;
    std::strcpy(f.sensorName, "s5k");
    f.openId = 1, f.iso_value = 640, f.inputWidth = 64, f.inputHeight = 48, f.stride = 80, f.scanline = 56, f.mask = 2;
    FILE* info = nullptr;
    const std::string head =
        "input_frame_num:3, sensorName:s5k, cam_position_t:1 iso_value:640, inputWidth:64, inputHeight:48, "
        "stride:80, scanline:56 mask:2";
    {
        LogMasksOn masks;
        LogCapture log;
        // The 7 becomes the start of the file name, "7group_info.txt". The call opens the file and
        // hands it back through info still open, so closing it is up to the caller.
        dumpInput_v6(7, &info, &p, 3, nullptr, nullptr);
        const std::vector<std::string> logged = bodiesAt(log.take(), "INFO", "input_frame_num:");
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].rfind(head, 0), 0u) << logged[0];  // the head line also goes to the log
    }
    g_diz_blurless_lib_v6 = saved;
    ASSERT_NE(info, nullptr);
    // Closing flushes the buffered text, so it has to come before the file is read back. The null
    // check above is needed because fclose must not be given a null pointer.
    std::fclose(info);
    std::string text;
    for (const File& file : files(DIZDump::getDumpPath()))
        if (file.name == "7group_info.txt") text = read(DIZDump::getDumpPath(), file);
    // The frame count of 3 decides the number of idx lines: frames 0 and 2 have no faces and still
    // get a line, with a count of 0 and nothing after the column names.
    EXPECT_EQ(text, head + "\n"
              "idx:0 faceCnt:0 (faceid,top,left,width,height,angle,yaw)\n"
              "idx:1 faceCnt:2 (faceid,top,left,width,height,angle,yaw)(0,40,100,160,180,90,0)(1,500,300,40,30,90,0)\n"
              "idx:2 faceCnt:0 (faceid,top,left,width,height,angle,yaw)\n");
}

}  // namespace
