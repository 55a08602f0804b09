// Gallery-edit single portrait's local HDR on the stand-in library: the linear mask is read at
// register, refined in place by the mask handle and handed back as a bitmap.
#include "IpuFixture.h"
#include "DIZDataUtils.h"

namespace {

using ipufixture::kLib;
using SinglePortraitIpu = ipufixture::SinglePortraitIpu;

TEST_F(SinglePortraitIpu, AMaskBitmapThatCannotBeReadLeavesLocalHdrOff) {
    LogMasksOn masks;
    holder_->setValue("front_blur:init:linear_mask_image_data:BITMAP_OBJECT", "424242");
    ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
    EXPECT_FALSE(android::spipu::context(holder_.get())->localHdrEnable);
    EXPECT_EQ(log_.at("ERROR", "get mask failed!"), 1u);
    EXPECT_EQ(log_.at("INFO", "init localhdr params failed!"), 1u);
    EXPECT_EQ(log_.at("INFO", "init create params successful"), 0u);
}

TEST_F(SinglePortraitIpu, TheLinearMaskIsRefinedAndHandedBackAsABitmap) {
    LogMasksOn masks;  // the info lines of the local HDR handle
    holder_->setValue("origin_image_width", "24");
    holder_->setValue("origin_image_height", "16");
    holder_->setValue("renderMode", "1");
    holder_->setValue("luxIndex", "7");
    mask(12, 8, 16);  // rows padded to 16 bytes
    ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
    android::SinglePortraitIpuContext* c = android::spipu::context(holder_.get());
    ASSERT_TRUE(c->localHdrEnable);
    EXPECT_EQ(log_.at("INFO", "mask size: [stride: 16, width: 12, height: 8, widthPadding12 heightPadding:8 format: 8]"),
              1u);
    EXPECT_EQ(log_.at("INFO", "init create params successful"), 1u);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&c->localHdrCreateParam)[40], 1);  // half the photo
    // The mask handle's own parameters: render mode 3 at the mask's size.
    const auto* hp = *reinterpret_cast<android::BokehParams* const*>(
        reinterpret_cast<const uint8_t*>(&c->localHdrCreateParam) + 32);
    ASSERT_NE(hp, nullptr);
    EXPECT_EQ(std::vector<int32_t>({hp->mRenderMode, hp->width, hp->height, hp->widthPadding, hp->heightPadding}),
              std::vector<int32_t>({3, 12, 8, 12, 8}));
    // The copy took each row at the bitmap's stride.
    for (int r = 0; r < 8; ++r) EXPECT_EQ(c->maskData[r * 12 + 11], r + 1);
    ASSERT_EQ(android::ipuSinglePortraitProcess(holder_), 0);
    for (const char* line : {"ipuSinglePortraitRegister E", "ipuSinglePortraitRegister X", "ipuSinglePortraitProcess E",
                             "ipuSinglePortraitProcess X", "doSinglePortraitMaskProcess E",
                             "doSinglePortraitMaskProcess X"})
        EXPECT_EQ(log_.at("INFO", line), 1u) << line;
    EXPECT_NE(journalWith("init initType=6"), "");
    EXPECT_NE(journalWith("mask run 12x8"), "");
    // The mask in place: one plane of 12 x 8 bytes, its own width for a stride, in and out alike.
    for (const char* role : {"input0", "output"}) {
        const std::vector<uint8_t> img = standintest::journalRecord(kLib, role);
        ASSERT_EQ(img.size(), sizeof(Image)) << role;
        Image m;
        std::memcpy(static_cast<void*>(&m), img.data(), sizeof m);
        EXPECT_EQ(std::vector<int32_t>({m.imageWidth, m.imageHeight, m.numPlane, m.imageSize, m.planes[0].width,
                                        m.planes[0].height, m.planes[0].stride, m.planes[0].scanline,
                                        m.planes[0].plane_size}),
                  std::vector<int32_t>({12, 8, 1, 96, 12, 8, 12, 8, 96}))
            << role;
    }
    // The mask's process record: the portrait's, at the mask's size, as the gallery stage.
    const android::BokehProcessParam& lp = c->localHdrProcessParam;
    EXPECT_EQ(std::vector<int32_t>({lp.format, lp.width, lp.height, lp.widthPadding, lp.heightPadding, lp.iso,
                                    lp.luxIndex, lp.procType}),
              std::vector<int32_t>({3, 12, 8, 12, 8, 400, 7, 1}));
    EXPECT_FLOAT_EQ(lp.effect.blurStrength, 0.6f);
    const long id = holder_->get<long>("front_blur:process:linear_mask_result:BITMAP_OBJECT", 0);
    ASSERT_NE(id, 0);
    // The processed mask, one byte a pixel, handed back as gray RGBA of the mask's 12 x 8.
    buffer_info_t made;
    ASSERT_TRUE(DIZDataUtils::getAppBitmap(id, made, holder_->getValue("jni_callback_env")));
    EXPECT_EQ(made.width, 12u);
    EXPECT_EQ(made.height, 8u);
    const std::vector<uint8_t> rgba = DizAppBitmaps::bytes(id);
    ASSERT_EQ(rgba.size(), 12u * 8 * 4);
    std::vector<uint8_t> gray, alpha;
    for (size_t i = 0; i < 12 * 8; ++i) {
        gray.push_back(rgba[4 * i]);
        alpha.push_back(rgba[4 * i + 3]);
    }
    EXPECT_EQ(gray, std::vector<uint8_t>(c->maskData, c->maskData + 12 * 8));
    EXPECT_EQ(alpha, std::vector<uint8_t>(12 * 8, 255));
    EXPECT_TRUE(logged("init handle, initRes: 0"));
    for (const char* line : {"getParameters ret:0", "setParameters ret:0", "mask process ret:0"})
        EXPECT_EQ(log_.at("INFO", line), 1u) << line;
    EXPECT_NE(journalWith("set params first=1 pointer=1"), "");  // 1 at its head, the results at byte 8
    // A result bitmap that cannot be made, or read back, fails the mask step.
    DizAppBitmaps::failCreate(true);
    holder_->removeValue("front_blur:process:linear_mask_result:BITMAP_OBJECT");
    EXPECT_EQ(android::ipuSinglePortraitProcess(holder_), -1);
    EXPECT_EQ(log_.at("ERROR", "createAppBitmap failed!"), 1u);
    DizAppBitmaps::failCreate(false);
    DizAppBitmaps::failNthGet(1);
    EXPECT_EQ(android::ipuSinglePortraitProcess(holder_), -1);
    EXPECT_EQ(log_.at("ERROR", "get result bitmap info failed!"), 1u);
    EXPECT_EQ(holder_->getValue("front_blur:process:linear_mask_result:BITMAP_OBJECT"), "");
    // The mask handle refusing the portrait results, then the mask process failing.
    log_.clear();
    root_.writeControl(kLib, "{\"status\": {\"setInitParameters\": 4}}");
    EXPECT_NE(android::ipuSinglePortraitProcess(holder_), 0);
    EXPECT_EQ(log_.at("INFO", "setParameters ret:4"), 1u);
    EXPECT_EQ(log_.at("ERROR", "setAIResultToMask fail"), 1u);
    root_.writeControl(kLib, "{\"status\": {\"processImage\": -5}}");
    EXPECT_NE(android::ipuSinglePortraitProcess(holder_), 0);
    EXPECT_EQ(log_.at("INFO", "mask process ret:-5"), 1u);
    EXPECT_EQ(log_.at("ERROR", "process mask fail"), 1u);
    // The mask process alone failing: its status is the edit's.
    root_.writeControl(kLib, "{\"fail_mask_run\": -6}");
    EXPECT_EQ(android::ipuSinglePortraitProcess(holder_), -6);
    EXPECT_EQ(log_.at("INFO", "mask process ret:-6"), 1u);
    EXPECT_EQ(log_.at("ERROR", "do singlePortrait effects failed! code: -6", false), 0u);
    // Results the library did not fill reach the mask handle cleared.
    root_.writeControl(kLib, "{\"status\": {\"getParameters\": 3}}");
    standin_journal_clear(kLib);
    EXPECT_EQ(android::ipuSinglePortraitProcess(holder_), 0);
    EXPECT_EQ(log_.at("INFO", "getParameters ret:3"), 1u);
    std::vector<uint8_t> results = standintest::journalRecord(kLib, "results");
    ASSERT_EQ(results.size(), 160u);
    std::fill(results.begin() + 129, results.begin() + 136, 0);  // padding before mInputNegEVImg
    EXPECT_EQ(results, std::vector<uint8_t>(160, 0));
    root_.removeControl(kLib);
    // A local HDR handle that cannot be made ends the call with its status.
    root_.writeControl(kLib, "{\"fail_init_type\": 6}");
    EXPECT_EQ(android::ipuSinglePortraitProcess(holder_), -3);
    EXPECT_TRUE(logged("init handle, initRes: -3"));
    EXPECT_TRUE(logged("localhdr init failed! ret: -3"));
    root_.removeControl(kLib);
    // renderMode 0: the mask step is skipped.
    holder_->setValue("renderMode", "0");
    holder_->removeValue("front_blur:process:linear_mask_result:BITMAP_OBJECT");
    log_.clear();
    ASSERT_EQ(android::ipuSinglePortraitProcess(holder_), 0);
    EXPECT_EQ(holder_->getValue("front_blur:process:linear_mask_result:BITMAP_OBJECT"), "");
    EXPECT_EQ(log_.at("INFO", "IpuState:0"), 1u);
    // Not given, it is 0.
    holder_->removeValue("renderMode");
    log_.clear();
    ASSERT_EQ(android::ipuSinglePortraitProcess(holder_), 0);
    EXPECT_EQ(log_.at("INFO", "IpuState:0"), 1u);
}

// The mask step needs the two parameter entries that register does not require: a table
// without one renders, does no mask step and reports the failure.
TEST_F(SinglePortraitIpu, AMaskStepWithoutAParameterEntryFails) {
    LogMasksOn masks;
    for (const char* variant : {"singleportrait-nogetparams", "singleportrait-nosetinitparams"}) {
        SCOPED_TRACE(variant);
        StandinRoot own;
        own.useVariant(variant, "libTZAlgoCamSinglePortrait.so");
        dizfs::setDeviceRoot(own.root());
        holder_->setValue("renderMode", "1");
        holder_->setValue("need_algo_reinit", "1");
        mask(12, 8, 16);
        ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
        ASSERT_TRUE(android::spipu::context(holder_.get())->localHdrEnable);
        log_.clear();
        EXPECT_EQ(android::ipuSinglePortraitProcess(holder_), -1);
        EXPECT_EQ(log_.at("ERROR", "mask step needs getParameters, setInitParameters and the mask handle"), 1u);
        EXPECT_EQ(log_.at("INFO", "mask process ret:", false), 0u);
        EXPECT_EQ(holder_->getValue("front_blur:process:linear_mask_result:BITMAP_OBJECT"), "");
        EXPECT_EQ(android::ipuSinglePortraitUnregister(holder_), 0);
        EXPECT_EQ(standin_handle_count(kLib), 0);
        dizfs::setDeviceRoot(root_.root());
    }
}

// "scaleSize" above 0.99 renders in mode 2, another non-zero value in mode 1, 0 keeps the 1 of
// register; the mask is half size only when both photo sides are twice its sides.
TEST_F(SinglePortraitIpu, ScaleSizeChoosesTheRenderModeAndPhotoSizeTheHalfMask) {
    const std::pair<const char*, const char*> scales[] = {
        {"0", "renderMode=1"}, {"0.5", "renderMode=1"}, {"0.99", "renderMode=1"}, {"0.995", "renderMode=2"}, {"1.0", "renderMode=2"}};
    for (const auto& [scale, mode] : scales) {
        SCOPED_TRACE(scale);
        holder_->setValue("scaleSize", scale);
        ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
        ASSERT_EQ(android::ipuSinglePortraitProcess(holder_), 0);
        std::string render;
        for (const std::string& l : standintest::journal(kLib))
            if (l.find("gallery render ") != std::string::npos) render = l;
        EXPECT_NE(render.find(mode), std::string::npos) << render;
        EXPECT_EQ(android::ipuSinglePortraitUnregister(holder_), 0);
    }
    struct Half {
        const char *width, *height;
        int half;
    };
    for (const Half& k : {Half{"24", "16", 1}, Half{"24", "17", 0}, Half{"25", "16", 0}}) {
        SCOPED_TRACE(std::string(k.width) + "x" + k.height);
        holder_->setValue("origin_image_width", k.width);
        holder_->setValue("origin_image_height", k.height);
        mask(12, 8, 16);
        ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(&android::spipu::context(holder_.get())->localHdrCreateParam)[40], k.half);
        EXPECT_EQ(android::ipuSinglePortraitUnregister(holder_), 0);
    }
}

// A mask without pixels leaves local HDR off; one pixel, or rows exactly as long as the stride,
// are enough.
TEST_F(SinglePortraitIpu, AnEmptyMaskLeavesLocalHdrOff) {
    const struct {
        uint32_t w, h, stride;
        bool on;
    } rows[] = {{0, 8, 4, false}, {1, 1, 1, true}, {2, 3, 2, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h) + " stride " + std::to_string(row.stride));
        standin_journal_clear(kLib);
        mask(row.w, row.h, row.stride);
        ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
        EXPECT_EQ(android::spipu::context(holder_.get())->localHdrEnable != 0, row.on);
        android::ipuSinglePortraitProcess(holder_);
        EXPECT_EQ(journalWith("init initType=6") != "", row.on);
        EXPECT_EQ(android::ipuSinglePortraitUnregister(holder_), 0);
    }
}


}  // namespace
