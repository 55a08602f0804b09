// Adapters per caller type, the scheduler estimates and the slogan dump.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "DIZDump.h"
#include "WaterMarkProcess.h"
#include "wm_fixture.h"

using namespace android;
using wmtest::WaterMarkTest;

namespace {

class Entries : public WaterMarkTest {};

size_t count(const std::vector<std::string>& lines, const std::string& text) {
    return size_t(std::count(lines.begin(), lines.end(), text));
}

// The unregister's line for the adapter it deletes.
std::string deleted(const char* name, void* adapter) {
    char text[96];
    std::snprintf(text, sizeof(text), "DELETE %s: %p", name, adapter);
    return text;
}

TEST_F(Entries, RegisterBindsOneAdapterPerCallerAndUnregisterFreesIt) {
    EXPECT_EQ(-1, watermarkRegister(nullptr));
    EXPECT_EQ(nullptr, gWaterMarkAlgoWrapper[0]);
    std::vector<std::string> l = lines();
    EXPECT_EQ(1u, count(l, "doWatermarkRegister start, callerType: 0"));
    EXPECT_EQ(0u, count(l, "doWatermarkRegister finished!")) << "a null request returns at once";
    ASSERT_EQ(0, watermarkRegister(request.get()));
    l = lines();
    EXPECT_EQ(1u, count(l, "doWatermarkRegister start, callerType: 0"));
    EXPECT_EQ(1u, count(l, "doWatermarkRegister finished!"));
    EXPECT_EQ(0u, count(l, "doQuickWatermarkRegister, callerType: 0"));
    void* first = gWaterMarkAlgoWrapper[0];
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1, standin_handle_count(wmtest::kWmLib));
    EXPECT_EQ(journal(wmtest::kWmLib, "setLogStatus"), std::vector<std::string>{"setLogStatus(1)"});
    EXPECT_EQ(0, watermarkRegister(request.get()));
    EXPECT_EQ(first, gWaterMarkAlgoWrapper[0]) << "a held slot is kept";
    EXPECT_TRUE(has(lines(), "pVimoWaterMark is not null"));
    EXPECT_EQ(0, watermarkCancel(request.get()));
    EXPECT_EQ(first, gWaterMarkAlgoWrapper[0]) << "cancel does nothing";
    lines();
    EXPECT_EQ(0, watermarkUnregister(request.get()));
    l = lines();
    EXPECT_EQ(1u, count(l, "callerType: 0"));
    EXPECT_EQ(1u, count(l, deleted("pVimoWaterMark", first)));
    EXPECT_EQ(1u, count(l, "watermark Unregister finsh!, callerType: 0"));
    EXPECT_EQ(nullptr, gWaterMarkAlgoWrapper[0]);
    EXPECT_EQ(0, standin_handle_count(wmtest::kWmLib));
    EXPECT_EQ(0, watermarkUnregister(request.get())) << "an empty slot does nothing";
    l = lines();
    EXPECT_FALSE(has(l, "DELETE "));
    EXPECT_EQ(1u, count(l, "watermark Unregister finsh!, callerType: 0"));
    EXPECT_EQ(0, doWatermarkRegister(request.get(), 7));
    l = lines();
    EXPECT_TRUE(has(l, "callerType: 7 is invalid"));
    EXPECT_EQ(1u, count(l, "doWatermarkRegister start, callerType: 7"));
    EXPECT_EQ(1u, count(l, "doWatermarkRegister finished!"));
}

TEST_F(Entries, ReferenceRegisterCreatesTheBitmapAdapterOnlyWhenAsked) {
    struct Case {
        const char* version;
        const char* inDiz;
        bool bitmap;
    } cases[] = {{nullptr, nullptr, false}, {"2", "false", false}, {"2", "true", true}, {"1", "true", false},
                 {nullptr, "true", false}, {"2", nullptr, false}};
    for (const Case& c : cases) {
        params().removeValue("quick_jpeg_version");
        params().removeValue("quick_jpeg_watermark_process_in_diz");
        if (c.version) params().setValue("quick_jpeg_version", c.version);
        if (c.inDiz) params().setValue("quick_jpeg_watermark_process_in_diz", c.inDiz);
        lines();
        EXPECT_EQ(0, watermarkRefRegister(request.get()));
        const std::vector<std::string> l = lines();
        EXPECT_EQ(1u, count(l, "doQuickWatermarkRegister, callerType: 1"));
        EXPECT_EQ(1u, count(l, "doQuickWatermarkRegister, callerType: 2"));
        EXPECT_EQ(c.bitmap, gWaterMarkAlgoWrapper[1] != nullptr) << (c.version ? c.version : "-");
        EXPECT_NE(nullptr, gWaterMarkAlgoWrapper[2]);
        EXPECT_EQ(nullptr, gWaterMarkAlgoWrapper[0]);
        void* const bitmap = gWaterMarkAlgoWrapper[1];
        void* const jpeg = gWaterMarkAlgoWrapper[2];
        EXPECT_EQ(0, watermarkRefUnregister(request.get()));
        const std::vector<std::string> after = lines();
        EXPECT_EQ(c.bitmap ? 1u : 0u, count(after, deleted("pRefVimoWaterMarkBitmap", bitmap)));
        EXPECT_EQ(1u, count(after, deleted("pRefVimoWaterMarkJpeg", jpeg)));
        EXPECT_EQ(1u, count(after, "watermark Unregister finsh!, callerType: 1"));
        EXPECT_EQ(1u, count(after, "watermark Unregister finsh!, callerType: 2"));
        EXPECT_EQ(nullptr, gWaterMarkAlgoWrapper[1]);
        EXPECT_EQ(nullptr, gWaterMarkAlgoWrapper[2]);
    }
    lines();
    EXPECT_EQ(-1, watermarkRefRegister(nullptr));
    EXPECT_EQ(nullptr, gWaterMarkAlgoWrapper[2]);
    EXPECT_EQ(0u, count(lines(), "doWatermarkRegister start, callerType: 2")) << "a refused bitmap register stops";
    // Only the two reference types are registered here.
    EXPECT_EQ(0, doQuickWatermarkRegister(request.get(), 0));
    EXPECT_EQ(nullptr, gWaterMarkAlgoWrapper[0]);
}

// A library that does not load or initialise leaves no adapter and reports its status. (A
// library once opened stays mapped under its path, so the missing one is never opened first.)
TEST_F(Entries, MissingLibraryIsReportedAndDropped) {
    ::remove(root_.lib64("libwatermark_photo.so").c_str());
    EXPECT_EQ(1, watermarkRegister(request.get()));
    EXPECT_EQ(nullptr, gWaterMarkAlgoWrapper[0]);
    EXPECT_TRUE(has(lines(), "load /odm/lib64/libwatermark_photo.so failed, ret 1, callerType: 0"));
    EXPECT_EQ(1, watermarkRefRegister(request.get()));
    EXPECT_EQ(nullptr, gWaterMarkAlgoWrapper[2]);
}

TEST_F(Entries, FailedInitIsReportedAndDropped) {
    root_.writeControl(wmtest::kWmLib, R"({"fail_init": -4})");
    EXPECT_EQ(1, watermarkRegister(request.get())) << "the adapter's status for a library without a handle";
    EXPECT_EQ(nullptr, gWaterMarkAlgoWrapper[0]);
    EXPECT_TRUE(has(lines(), "initAlgo failed, ret 1, callerType: 0"));
    root_.removeControl(wmtest::kWmLib);
    EXPECT_EQ(0, watermarkRegister(request.get()));
    EXPECT_NE(nullptr, gWaterMarkAlgoWrapper[0]);
}

TEST_F(Entries, GetInfoReportsTheConfiguredCost) {
    AlgoInfoData info;
    info.width = 11;
    EXPECT_EQ(0, watermarkGetInfoFunc(&info));
    EXPECT_EQ(3, info.processTimeEstimate) << "before any register";
    EXPECT_EQ(0, info.runTimeMemSize);
    EXPECT_EQ(0, watermarkGetInfoFunc(nullptr));

    ASSERT_EQ(0, DIZJsonParser::setJsonValue("com.tavro.diz.params.watermark", "[120, 300, 5]"));
    ASSERT_EQ(0, watermarkRegister(request.get()));
    EXPECT_TRUE(has(lines(), "get com.tavro.diz.params.watermark failed"));
    EXPECT_EQ(0, watermarkGetInfoFunc(&info));
    EXPECT_EQ(3, info.processTimeEstimate) << "three values are refused";
    ASSERT_EQ(0, DIZJsonParser::setJsonValue("com.tavro.diz.params.watermark", "[120]"));
    ASSERT_EQ(0, watermarkRegister(request.get()));
    EXPECT_EQ(1u, count(lines(), "get com.tavro.diz.params.watermark failed")) << "one value is refused";
    EXPECT_EQ(0, watermarkGetInfoFunc(&info));
    EXPECT_EQ(3, info.processTimeEstimate);
    EXPECT_EQ(0, info.runTimeMemSize);

    ASSERT_EQ(0, DIZJsonParser::setJsonValue("com.tavro.diz.params.watermark", "[120, 300]"));
    ASSERT_EQ(0, watermarkRegister(request.get()));
    EXPECT_TRUE(has(lines(), "estimateTime: 120, runTimeMemSize: 300"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(0, watermarkGetInfoFunc(&info));
        EXPECT_EQ(120, info.processTimeEstimate);
        EXPECT_EQ(300, info.runTimeMemSize);
    }
    // After a capture with makeup the estimate adds the canvas memory.
    putPhoto(17, 64, 48);
    params().setValue("watermark_makeup_enable", "1");
    ASSERT_EQ(0, watermarkProcess(request.get()));
    EXPECT_EQ(0, watermarkGetInfoFunc(&info));
    EXPECT_EQ(1100, info.runTimeMemSize);
    EXPECT_EQ(11, info.width) << "sizes are not written";
}

TEST_F(Entries, CallerTags) {
    EXPECT_EQ("capture", getCallerTag(0));
    EXPECT_EQ("ref_bitmap", getCallerTag(1));
    EXPECT_EQ("ref_jpeg", getCallerTag(2));
    EXPECT_EQ("capture", getCallerTag(5));
}

TEST_F(Entries, SloganDumpWritesPlanesAndAlpha) {
    // A 4 x 2 slogan block: luma 8, chroma 4, alpha 8 bytes.
    uint8_t block[20];
    for (int i = 0; i < 20; ++i) block[i] = uint8_t(i);
    WaterMarkImage image{};
    image.imageWidth = 4;
    image.imageHeight = 2;
    image.numPlane = 3;
    image.imageSize = 8;
    image.imageBufferSize = 20;
    image.planes[0].data = block;
    image.planes[1].data = block + 8;
    image.planes[2].data = block + 12;
    const std::string dir = root_.root() + "/data/vendor/camera_dump/watermark";
    struct Case {
        int32_t format;
        int status;
        const char* ext;
    } cases[] = {{9, 0, ".p010"}, {5, 0, ".nv21"}, {7, -1, nullptr}};
    lines();
    EXPECT_EQ(-1, dumpWaterMarkImage(nullptr, 3, 1));
    EXPECT_EQ(1u, count(lines(), "input image is null"));
    for (const Case& c : cases) {
        image.format = c.format;
        EXPECT_EQ(c.status, dumpWaterMarkImage(&image, 3, 1));
        if (c.ext == nullptr) continue;
        std::vector<std::string> names;
        if (DIR* d = ::opendir(dir.c_str())) {
            while (dirent* e = ::readdir(d)) names.push_back(e->d_name);
            ::closedir(d);
        }
        std::string pixels, alpha;
        for (const std::string& n : names) {
            if (n.find(std::string("_4x2_3_ref_bitmap") + c.ext) != std::string::npos) pixels = n;
            if (n.find("_4x2_3_alpha_ref_bitmap.gray") != std::string::npos) alpha = n;
        }
        ASSERT_FALSE(pixels.empty()) << c.ext;
        ASSERT_FALSE(alpha.empty());
        std::ifstream p(dir + "/" + pixels, std::ios::binary), a(dir + "/" + alpha, std::ios::binary);
        std::string pb((std::istreambuf_iterator<char>(p)), {}), ab((std::istreambuf_iterator<char>(a)), {});
        EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 12), pb);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(block + 12), 8), ab);
        for (const std::string& n : names) ::remove((dir + "/" + n).c_str());
    }
    EXPECT_TRUE(has(lines(), "format not expected!"));
    EXPECT_EQ(-1, dumpWaterMarkImage(nullptr, 0, 0));
}

}  // namespace
