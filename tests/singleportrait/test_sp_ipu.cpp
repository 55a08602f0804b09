// Gallery-edit single portrait on the stand-in library: the side images and input reach the
// render, the context is published and only ours is used (local HDR: test_sp_ipu_mask.cpp).
#include <regex>

#include "IpuFixture.h"

namespace {

using ipufixture::kH;
using ipufixture::kLib;
using ipufixture::kPadH;
using ipufixture::kPadW;
using ipufixture::kW;
using SinglePortraitIpu = ipufixture::SinglePortraitIpu;

// An image plane as width, height, stride, scanline, size and address.
auto plane(const Image::Plane& q) {
    return std::make_tuple(q.width, q.height, q.stride, q.scanline, q.plane_size, static_cast<const void*>(q.data));
}

TEST_F(SinglePortraitIpu, RendersTheInputIntoTheOutputFromTheSideImages) {
    LogMasksOn masks;  // the entry and exit lines
    holder_->setValue("face_rects", "[[2,3,12,15],[4,4,8,9]]");
    holder_->setValue("scaleSize", "1.0");
    ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
    android::SinglePortraitIpuContext* c = android::spipu::context(holder_.get());
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(android::ipuSinglePortraitProcess(holder_), 0);
    EXPECT_TRUE(log_.has("time: ipuSinglePortraitProcess ", " ms (20, 0)"));  // the host's timing scope
    EXPECT_NE(journalWith("init initType=5 path="), "");
    EXPECT_NE(journalWith("init initType=5 path=").find("/odm/lib64/libTZAlgoCamSinglePortrait.so"), std::string::npos);
    EXPECT_NE(journalWith("gallery render 32x24 stride=40 scanline=28 blur=0.6 light=0.3 renderMode=2 segment=8x6"), "");
    // Left half blurred (checkerboard to its mean), right half (the person) kept; chroma copied.
    EXPECT_NEAR(outLuma(4, 10), 116, 25);
    EXPECT_EQ(outLuma(24, 10), ((24 + 10) & 1) ? 200 : 40);
    EXPECT_EQ(DizHostBuffers::planeRow(out_, 1, 3)[5], 90);
    const android::BokehProcessParam& p = c->bokehProcessParams;
    EXPECT_EQ(p.procType, 1);
    EXPECT_EQ(p.widthPadding, 40);
    EXPECT_EQ(p.heightPadding, 28);
    EXPECT_EQ(p.format, 3);
    EXPECT_EQ(p.effect.effectMode, 1);
    // The output record: two planes at the buffer's stride 40 and scanline 28, chroma after S x L.
    const Image& o = c->outImage;
    uint8_t* a = DizHostBuffers::planeRow(out_, 0, 0);
    EXPECT_EQ(o.numPlane, 2);
    EXPECT_EQ(plane(o.planes[0]), std::make_tuple(32, 24, 40, 28, 40 * 28, static_cast<const void*>(a)));
    EXPECT_EQ(plane(o.planes[1]), std::make_tuple(32, 12, 40, 14, 40 * 14, static_cast<const void*>(a + 40 * 28)));
    // Faces: left, top, width, height.
    int32_t* faces[4] = {};
    std::memcpy(faces, reinterpret_cast<const uint8_t*>(*reinterpret_cast<void* const*>(
                           reinterpret_cast<const uint8_t*>(&c->spCreateParam) + 32)) + 48, sizeof faces);
    for (int f = 0; f < 4; ++f) ASSERT_NE(faces[f], nullptr) << f;
    const std::vector<int32_t> want[4] = {{2, 4}, {3, 4}, {10, 4}, {12, 5}};
    for (int f = 0; f < 4; ++f) EXPECT_EQ(std::vector<int32_t>(faces[f], faces[f] + 2), want[f]) << f;
    EXPECT_EQ(android::ipuSinglePortraitUnregister(holder_), 0);
    EXPECT_EQ(log_.at("INFO", "ipuSinglePortraitUnregister E"), 1u);
    EXPECT_EQ(log_.at("INFO", "ipuSinglePortraitUnregister X"), 1u);
}

// The side images and the EV- switch reach the library's record from their holder keys, each
// image's address from its data key (an absent one stays null).
TEST_F(SinglePortraitIpu, SideImageKeysFillTheDepthOutputBlock) {
    std::vector<uint8_t> depth(4), hair(4), matte(4), negEv(4);
    const std::vector<std::pair<const char*, std::string>> keys = {
        {"negevimg_enable", "1"}, {"negevimg_image_width", "14"}, {"negevimg_image_height", "9"},
        {"depth_image_width", "6"}, {"depth_image_height", "5"},
        {"front_blur:init:depth_image_data:BYTE_BASIC_ARRAY", address(depth.data())},
        {"hairmask_image_width", "10"}, {"hairmask_image_height", "7"},
        {"front_blur:init:hairmask_image_data:BYTE_BASIC_ARRAY", address(hair.data())},
        {"matte_image_start_x_src", "2"}, {"matte_image_start_y_src", "3"}, {"matte_image_width_src", "20"},
        {"matte_image_height_src", "11"}, {"matte_image_width", "16"}, {"matte_image_height", "12"},
        {"front_blur:init:matte_image_data:BYTE_BASIC_ARRAY", address(matte.data())},
        {"front_blur:init:negevimg_image_data:BYTE_BASIC_ARRAY", address(negEv.data())},
    };
    for (const auto& kv : keys) holder_->setValue(kv.first, kv.second);
    ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
    android::SinglePortraitIpuContext* c = android::spipu::context(holder_.get());
    ASSERT_NE(c, nullptr);
    const auto* bp = params();
    ASSERT_NE(bp, nullptr);
    EXPECT_EQ(bp->isNegEVImgEnable, 1);
    EXPECT_EQ(bp->mInputNegWidth, 14);
    EXPECT_EQ(bp->mInputNegHeight, 9);
    const auto* d = static_cast<const android::DepthOutput*>(bp->depthOutput);
    ASSERT_NE(d, nullptr);
    auto map = [](const android::DepthOutput::Map& m) {
        return std::make_tuple(m.width, m.height, static_cast<const void*>(m.data));
    };
    EXPECT_EQ(map(d->depth), std::make_tuple(6, 5, static_cast<const void*>(depth.data())));
    EXPECT_EQ(map(d->segment), std::make_tuple(8, 6, static_cast<const void*>(segment_.data())));
    EXPECT_EQ(map(d->hairMask), std::make_tuple(10, 7, static_cast<const void*>(hair.data())));
    EXPECT_EQ(map(d->negEv), std::make_tuple(14, 9, static_cast<const void*>(negEv.data())));
    EXPECT_EQ(std::vector<int32_t>({d->startXSrc, d->startYSrc, d->widthSrc, d->heightSrc, d->matteWidth, d->matteHeight}),
              std::vector<int32_t>({2, 3, 20, 11, 16, 12}));
    EXPECT_EQ(static_cast<const void*>(d->matteImg), static_cast<const void*>(matte.data()));
    EXPECT_EQ(android::ipuSinglePortraitUnregister(holder_), 0);

    // Without the data keys the addresses stay null; the switch off is 0.
    for (const char* k : {"front_blur:init:depth_image_data:BYTE_BASIC_ARRAY",
                          "front_blur:init:hairmask_image_data:BYTE_BASIC_ARRAY",
                          "front_blur:init:matte_image_data:BYTE_BASIC_ARRAY",
                          "front_blur:init:negevimg_image_data:BYTE_BASIC_ARRAY"})
        holder_->removeValue(k);
    holder_->setValue("negevimg_enable", "0");
    ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
    c = android::spipu::context(holder_.get());
    bp = *reinterpret_cast<android::BokehParams* const*>(reinterpret_cast<const uint8_t*>(&c->spCreateParam) + 32);
    d = static_cast<const android::DepthOutput*>(bp->depthOutput);
    EXPECT_EQ(bp->isNegEVImgEnable, 0);
    EXPECT_EQ(d->depth.data, nullptr);
    EXPECT_EQ(d->hairMask.data, nullptr);
    EXPECT_EQ(d->matteImg, nullptr);
    EXPECT_EQ(d->negEv.data, nullptr);
}

// "dump_type" 2 logs the records under the caller's label at register and at process, and dumps
// the input and the output.
TEST_F(SinglePortraitIpu, DumpTypeTwoLogsTheRecordsAtRegisterAndProcess) {
    LogMasksOn masks;
    const std::string folder = dumpFolder();
    // Another dump type logs and dumps nothing.
    holder_->setValue("dump_type", "1");
    ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
    ASSERT_EQ(android::ipuSinglePortraitProcess(holder_), 0);
    EXPECT_FALSE(logged("[spCreateParam]"));
    EXPECT_TRUE(testutil::dirFiles(folder).empty());
    log_.clear();
    holder_->setValue("dump_type", "2");
    holder_->setValue("input_image_width_padding", "40");  // the register's record takes these
    holder_->setValue("input_image_heigh_padding", "30");
    holder_->setValue("luxIndex", "5");
    ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
    const std::string nil = pointerText(nullptr), seg = pointerText(segment_.data());
    const auto expect = [this, &nil, &seg](const std::string& label, const std::vector<std::string>& body) {
        const std::string tails[] = {
            "[depthParams]: depthImg:" + nil + ", depthWidth:0, depthHeight:0",
            "[segmentParams]: segmentImg:" + seg + ", segmentWidth:8, segmentHeight:6",
            "[hairMaskParams]: hairMaskImg:" + nil + ", hairMaskWidth:0, hairMaskHeight:0",
            "[matteParams]: matteImg:" + nil + ", matteWidth:0, matteHeight:0, startXSrc:0, startYSrc:0, widthSrc:0, "
                                             "heightSrc:0",
            "[negEvParams]: negEvImg:" + nil + ", negEvWidth:0, negEvHeight:0",
            "[bokehParams-negEvImg]: isNegEVImgEnable:0, mInputNegEVImg:" + nil + ", mInputNegWidth:0, mInputNegHeight:0",
        };
        for (const std::string& t : tails) EXPECT_EQ(log_.at("INFO", "[" + label + "]" + t), 1u) << label << t;
        for (const std::string& t : body) EXPECT_EQ(log_.at("INFO", "[" + label + "]" + t), 1u) << label << t;
    };
    expect("ipuSinglePortraitRegister",
           {"[spCreateParam]: initType:5, width:32, height:24, widthPadding:40, heightPadding:30",
            "[bokehParams]: format:17, width:32, height:24, widthPadding:40, heightPadding:30, rotation:0, "
            "blurStrength:0.600000, lightStrength:0.300000, iso:400, lux:120, refocusModeDiz:1, mRenderMode:1,",
            "[bokehParams-in/out]: inputImage:" + nil + ", inputImageFB:" + nil + ", outDofImg:" + nil +
                ", outRefineImg:" + nil,
            "[bokehProcessParams]: format:0, width:0, height:0, widthPadding:0, heightPadding:0, rotation:0, mode:0, "
            "blurStrength:0.000000, lightStrength:0.000000, iso:0, luxIndex:0, procType:0"});
    // No mask bitmap: the local HDR stays off; both set-ups succeed.
    EXPECT_EQ(log_.at("INFO", "get mask null"), 1u);
    EXPECT_EQ(log_.at("INFO", "init create params successful"), 1u);
    EXPECT_FALSE(android::spipu::context(holder_.get())->localHdrEnable);
    EXPECT_EQ(log_.at("INFO", "init localhdr params failed!"), 0u);
    EXPECT_EQ(log_.at("ERROR", "init SP params failed!"), 0u);
    log_.clear();
    ASSERT_EQ(android::ipuSinglePortraitProcess(holder_), 0);
    // Re-initialised from the buffers: plane 0 of the input, the output's strides.
    const std::string in = pointerText(DizHostBuffers::planeRow(in_, 0, 0));
    expect("ipuSinglePortraitProcess",
           {"[spCreateParam]: initType:5, width:32, height:24, widthPadding:40, heightPadding:28",
            "[bokehParams]: format:3, width:32, height:24, widthPadding:40, heightPadding:28, rotation:0, "
            "blurStrength:0.600000, lightStrength:0.300000, iso:400, lux:120, refocusModeDiz:1, mRenderMode:1,",
            "[bokehParams-in/out]: inputImage:" + in + ", inputImageFB:" + in + ", outDofImg:" + nil +
                ", outRefineImg:" + nil,
            "[bokehProcessParams]: format:3, width:32, height:24, widthPadding:40, heightPadding:28, rotation:0, mode:1, "
            "blurStrength:0.600000, lightStrength:0.300000, iso:400, luxIndex:5, procType:1"});
    DizBufferPlanes view;
    ASSERT_EQ(camDizBufferLockPlanes(out_, &view, 3, -1), 0);
    camDizBufferUnlock(out_);
    EXPECT_EQ(log_.at("DEBUG", "outImage width:32, height:24, strid:40, scanline:28, size:" + std::to_string(view.size)),
              1u);
    EXPECT_EQ(log_.at("INFO", "algoInitHandle ret:0"), 1u);
    std::vector<std::string> dumps = testutil::dirFiles(folder);
    std::sort(dumps.begin(), dumps.end());
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0].rfind("sp_input_40x28_", 0), 0u) << dumps[0];
    EXPECT_EQ(dumps[1].rfind("sp_output_40x28_", 0), 0u) << dumps[1];
    // Each name carries the host's time text ahead of the suffix.
    const std::regex stamped("sp_(input|output)_40x28_[0-9]{8}_[0-9]{6}_[0-9]{3}\\.nv21");
    for (const std::string& n : dumps) EXPECT_TRUE(std::regex_match(n, stamped)) << n;
    // A dump path that climbs a folder dumps nothing.
    const std::string climbing = folder + "../spdump/";
    holder_->setValue("dump_path", climbing);
    log_.clear();
    ASSERT_EQ(android::ipuSinglePortraitProcess(holder_), 0);
    EXPECT_EQ(testutil::dirFiles(folder).size(), 2u);
    EXPECT_EQ(log_.at("ERROR", "dump_path \"" + climbing + "\" climbs a folder, not dumped"), 2u);
    // Without re-initialisation and with no output buffer named, the process record is refused.
    holder_->setValue("need_algo_reinit", "0");
    holder_->removeValue("output_image_addr");
    log_.clear();
    EXPECT_EQ(android::ipuSinglePortraitProcess(holder_), -1);
    EXPECT_EQ(log_.at("ERROR", "get output image data failed!"), 1u);
}

// Values that are not given are zeros in both records ("dump_type" 2 shows them).
TEST_F(SinglePortraitIpu, ValuesNotGivenAreZero) {
    LogMasksOn masks;
    dumpFolder();
    holder_->setValue("dump_type", "2");
    for (const char* key :
         {"blur_strength", "light_strength", "iso", "lux", "refocus_mode_diz", "face_count", "input_image_format"})
        holder_->removeValue(key);
    ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
    EXPECT_EQ(params()->format, 0);  // until the re-initialisation takes the buffer's
    log_.clear();
    ASSERT_EQ(android::ipuSinglePortraitProcess(holder_), 0);
    EXPECT_EQ(log_.at("INFO", "[ipuSinglePortraitProcess][bokehParams]: format:3, width:32, height:24, widthPadding:40, "
                              "heightPadding:28, rotation:0, blurStrength:0.000000, lightStrength:0.000000, iso:0, lux:0, "
                              "refocusModeDiz:0, mRenderMode:1,"),
              1u);
    EXPECT_EQ(log_.at("INFO", "[ipuSinglePortraitProcess][bokehProcessParams]: format:3, width:32, height:24, "
                              "widthPadding:40, heightPadding:28, rotation:0, mode:0, blurStrength:0.000000, "
                              "lightStrength:0.000000, iso:0, luxIndex:0, procType:1"),
              1u);
    EXPECT_EQ(android::spipu::context(holder_.get())->bokehProcessParams.faceCount, 0);
}

TEST_F(SinglePortraitIpu, FaceTextsThatAreNoTableLeaveTheFacesAlone) {
    const struct {
        const char* text;
        bool kept;
    } rows[] = {
        {"[[2,3,12,15],[4,4,8]]", false}, {"[[2,3,12]]", false}, {"[[2,3,12,15,1]]", false},
        {"[[2,x,12,15]]", false}, {"1,2,11,12;3,3,4,4;5,5,6,6", true},
    };
    ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
    android::SinglePortraitIpuContext* c = android::spipu::context(holder_.get());
    int32_t* left = nullptr;
    std::memcpy(&left, reinterpret_cast<const uint8_t*>(*reinterpret_cast<void* const*>(
                           reinterpret_cast<const uint8_t*>(&c->spCreateParam) + 32)) + 48, sizeof left);
    ASSERT_NE(left, nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        left[0] = 77;
        holder_->setValue("face_rects", row.text);
        ASSERT_EQ(android::ipuSinglePortraitProcess(holder_), 0);
        EXPECT_EQ(left[0], row.kept ? 1 : 77);
    }
}

TEST_F(SinglePortraitIpu, FaceArraysThatCannotBeMadeAreNotCounted) {
    // Register's native blocks without a mask: context, parameters, depth block, then the face
    // arrays left, top, width, height; the top array fails.
    DIZMemTrace::failNthAllocation(5, DIZMemTrace::Kind::Native);
    ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
    DIZMemTrace::clearFaults();
    const auto* bp = *reinterpret_cast<android::BokehParams* const*>(
        reinterpret_cast<const uint8_t*>(&android::spipu::context(holder_.get())->spCreateParam) + 32);
    ASSERT_NE(bp->faceLeft, nullptr);
    ASSERT_EQ(bp->faceTop, nullptr);
    EXPECT_EQ(bp->faceCount, 0);
}

TEST_F(SinglePortraitIpu, RefusesWithoutItsOwnContextATableOrAnOutput) {
    EXPECT_EQ(android::ipuSinglePortraitProcess(holder_), -1);
    EXPECT_TRUE(logged("pSinglePortrait is nullptr"));
    // A foreign address under the key is never used.
    int foreign = 0;
    holder_->setValue("singleportrait_struct", address(&foreign));
    EXPECT_EQ(android::ipuSinglePortraitProcess(holder_), -1);
    EXPECT_TRUE(logged("is not a context of this path: ignored"));
    EXPECT_EQ(android::ipuSinglePortraitUnregister(holder_), 0);
    // No output buffer: the edit is refused before the library runs.
    ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
    holder_->removeValue("output_image_addr");
    EXPECT_EQ(android::ipuSinglePortraitProcess(holder_), -1);
    EXPECT_EQ(log_.at("ERROR", "get output image params failed! please check data:0, width:32, height:24, format:NV21"),
              1u);
    // No output height: refused the same way.
    holder_->setValue("output_image_addr", address(out_));
    holder_->removeValue("output_image_height");
    EXPECT_EQ(android::ipuSinglePortraitProcess(holder_), -1);
    EXPECT_EQ(log_.at("ERROR", "get output image params failed! please check data:" + address(out_) +
                                   ", width:32, height:0, format:NV21"),
              1u);
    EXPECT_EQ(journalWith("init initType=5"), "");
    // Without a re-initialisation first there is no handle to process with.
    holder_->setValue("output_image_height", "24");
    holder_->setValue("need_algo_reinit", "0");
    EXPECT_EQ(android::ipuSinglePortraitProcess(holder_), -1);
    EXPECT_EQ(log_.at("ERROR", "no portrait handle: need_algo_reinit must come first"), 1u);
    EXPECT_EQ(journalWith("gallery render"), "");
    holder_->setValue("need_algo_reinit", "1");
    // A second register frees the first context.
    ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
    // A register whose table failed leaves nothing to call.
    root_.writeControl(kLib, "{\"status\": {\"getAlgoAPI\": -9}}");
    EXPECT_EQ(android::ipuSinglePortraitRegister(holder_), -9);
    EXPECT_TRUE(logged("singlePortrait getAllApi failed! code: -9"));
    EXPECT_EQ(android::ipuSinglePortraitProcess(holder_), -1);
    EXPECT_TRUE(logged("single portrait library not bound, process refused"));
    // An unregistered context's address put back under the key is not taken for a context.
    root_.removeControl(kLib);
    standin_journal_clear(kLib);
    ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
    EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 1u) << "the bound table outlives the handle";
    const std::string gone = holder_->getValue("singleportrait_struct");
    EXPECT_EQ(android::ipuSinglePortraitUnregister(holder_), 0);
    holder_->setValue("singleportrait_struct", gone);
    log_.clear();
    EXPECT_EQ(android::ipuSinglePortraitProcess(holder_), -1);
    EXPECT_EQ(log_.at("ERROR", "singleportrait_struct " + gone + " is not a context of this path: ignored"), 1u);
    holder_->setValue("singleportrait_struct", "0");
}

// A table without any of its init, log-level, process or release entries is refused whole (one
// library file per test: a library once opened stays loaded).
class SinglePortraitIpuTable : public SinglePortraitIpu, public ::testing::WithParamInterface<const char*> {};

TEST_P(SinglePortraitIpuTable, ATableWithoutAnEntryIsRefused) { expectRefusedLibrary(GetParam(), 1u); }

INSTANTIATE_TEST_SUITE_P(EachEntry, SinglePortraitIpuTable,
                         ::testing::Values("singleportrait-noinit", "singleportrait-nologstatus",
                                           "singleportrait-noprocess", "singleportrait-norelease"));

// A library without the table's entry point is refused without the table's message.
TEST_F(SinglePortraitIpu, ALibraryWithoutTheTableEntryIsRefused) {
    expectRefusedLibrary("singleportrait-noapi", 0u);
}

// Register's blocks (context, parameters, depth block) that cannot be made: -1, no context, and
// an earlier context's address is not left under the key.
TEST_F(SinglePortraitIpu, ABlockThatCannotBeMadeFailsRegister) {
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
        log_.clear();
        DIZMemTrace::failNthAllocation(n, DIZMemTrace::Kind::Native);
        EXPECT_EQ(android::ipuSinglePortraitRegister(holder_), -1);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(holder_->getValue("singleportrait_struct"), "0");
        EXPECT_EQ(android::ipuSinglePortraitProcess(holder_), -1);
        EXPECT_EQ(log_.at("ERROR", "pSinglePortrait is nullptr"), 1u);
    }
}

TEST_F(SinglePortraitIpu, ALibraryThatCannotBeOpenedSaysWhy) {
    ::remove(root_.lib64("libTZAlgoCamSinglePortrait.so").c_str());
    EXPECT_EQ(android::ipuSinglePortraitRegister(holder_), -1);
    EXPECT_EQ(log_.at("ERROR", "loadlibrary:DIZ_LIB_PATH_SINGLEPORTRAIT_V3 failed reason = ", false), 1u);
}

// "face_count" held to 0..10; face arrays only for a count that is not 0.
TEST_F(SinglePortraitIpu, AFaceCountPastTenIsHeldToTen) {
    const struct {
        const char* count;
        int32_t faces;
        bool held;
    } rows[] = {{"1111111111", 10, true}, {"10", 10, false}, {"0", 0, false}, {"-3", 0, true}};
    holder_->setValue("face_rects", "[[2,3,12,15]]");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.count);
        log_.clear();
        holder_->setValue("face_count", row.count);
        ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
        ASSERT_EQ(android::ipuSinglePortraitProcess(holder_), 0);
        const android::SinglePortraitIpuContext* c = android::spipu::context(holder_.get());
        const auto* bp = params();
        EXPECT_EQ(log_.at("ERROR", std::string("face_count ") + row.count + " held to 0..10"), row.held ? 2u : 0u);
        EXPECT_EQ(bp->faceCount, row.faces);
        EXPECT_EQ(c->bokehProcessParams.faceCount, row.faces);
        EXPECT_EQ(bp->faceLeft != nullptr, row.faces != 0);
        EXPECT_FALSE(logged("Native::malloc(0)"));  // no arrays asked for no face
        if (row.faces != 0) EXPECT_EQ(bp->faceWidth[0], 10);
        // Each array is a tracked block of one int32 per face.
        for (const int32_t* a : {bp->faceLeft, bp->faceTop, bp->faceWidth, bp->faceHeight}) {
            if (a == nullptr) continue;
            size_t size = 0;
            for (const DIZMemTrace::Allocation& m : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Native))
                if (m.ptr == a) size = m.size;
            EXPECT_EQ(size, static_cast<size_t>(row.faces) * 4);
        }
        EXPECT_EQ(android::ipuSinglePortraitUnregister(holder_), 0);
    }
}

TEST_F(SinglePortraitIpu, LibraryFailuresAreReported) {
    ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
    root_.writeControl(kLib, "{\"fail_init_type\": 5}");
    EXPECT_EQ(android::ipuSinglePortraitProcess(holder_), -3);
    EXPECT_TRUE(logged("singlePortrait init failed! code: -3"));
    root_.writeControl(kLib, "{\"status\": {\"processImage\": -5}}");
    EXPECT_EQ(android::ipuSinglePortraitProcess(holder_), -5);
    EXPECT_TRUE(logged("do singlePortrait effects failed! code: -5"));
    // An input size past the buffer is not handed to the library, which then refuses.
    root_.removeControl(kLib);
    holder_->setValue("input_image_height", "99");
    EXPECT_NE(android::ipuSinglePortraitProcess(holder_), 0);
    EXPECT_TRUE(logged("input 32x99 does not fit its buffer (stride 40, scanline 28), not handed on"));
    // A width of 0 is reported, and the buffer is still handed on at that size.
    holder_->setValue("input_image_height", "24");
    holder_->setValue("input_image_width", "0");
    android::ipuSinglePortraitProcess(holder_);
    EXPECT_TRUE(logged("get input image params failed! please check data:" + address(in_) +
                       ", width:0, height:24, format:17,"));
    EXPECT_EQ(log_.at("ERROR", "input 0x24 does not fit its buffer", false), 0u);
    EXPECT_NE(params()->inputImage, nullptr);
    EXPECT_EQ(params()->width, 0);
    EXPECT_EQ(params()->height, 24);
    // A re-initialisation without an input buffer hands on no earlier input's address.
    holder_->setValue("input_image_width", "32");
    ASSERT_EQ(android::ipuSinglePortraitProcess(holder_), 0);
    holder_->removeValue("input_image_data");
    EXPECT_NE(android::ipuSinglePortraitProcess(holder_), 0);
    EXPECT_TRUE(logged("get input image params failed! please check data:0, width:32, height:24, format:17,"));
    const auto* bp = params();
    EXPECT_EQ(bp->inputImage, nullptr);
    EXPECT_EQ(bp->inputImageFB, nullptr);
    // An absent format reads as 0.
    holder_->removeValue("input_image_format");
    EXPECT_NE(android::ipuSinglePortraitProcess(holder_), 0);
    EXPECT_TRUE(logged("get input image params failed! please check data:0, width:32, height:24, format:0,"));
}

// Buffers whose rows and planes are exactly the frame's are taken as they are, without a word.
TEST_F(SinglePortraitIpu, UnpaddedBuffersAreTaken) {
    DizHostBufferSpec spec;
    spec.format = DIZ_FMT_NV21;
    spec.width = spec.rowStride = kW;
    spec.height = spec.scanline = kH;
    void* in = DizHostBuffers::create(spec, "test", 1);
    void* out = DizHostBuffers::create(spec, "test", 1);
    ASSERT_TRUE(in != nullptr && out != nullptr);
    holder_->setValue("input_image_data", address(in));
    holder_->setValue("output_image_addr", address(out));
    ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
    EXPECT_EQ(android::ipuSinglePortraitProcess(holder_), 0);
    const android::SinglePortraitIpuContext* c = android::spipu::context(holder_.get());
    const auto* bp = params();
    EXPECT_EQ(bp->inputImage, static_cast<void*>(DizHostBuffers::planeRow(in, 0, 0)));
    EXPECT_EQ(std::vector<int32_t>({bp->widthPadding, bp->heightPadding}), std::vector<int32_t>({32, 24}));
    const Image::Plane& o = c->outImage.planes[0];
    EXPECT_EQ(std::vector<int32_t>({o.stride, o.scanline, o.plane_size}), std::vector<int32_t>({32, 24, 32 * 24}));
    EXPECT_EQ(log_.at("ERROR", "get input image params failed!", false), 0u);
    EXPECT_NE(journalWith("gallery render 32x24 stride=32 scanline=24"), "");
    EXPECT_EQ(android::ipuSinglePortraitUnregister(holder_), 0);
    for (void* b : {in, out}) DIZMemTrace::HardwareBuff::release(b);
}

// The output record's pitches are plane 0's row stride for both planes, whatever the chroma
// plane's own stride.
TEST_F(SinglePortraitIpu, TheOutputRecordTakesPlaneZerosStride) {
    DizHostBufferSpec spec;
    spec.format = DIZ_FMT_NV21;
    spec.width = kW;
    spec.height = kH;
    spec.rowStride = kW + kPadW;
    spec.chromaRowStride = kW + 2 * kPadW;
    spec.scanline = kH + kPadH;
    void* out = DizHostBuffers::create(spec, "test", 1);
    ASSERT_NE(out, nullptr);
    holder_->setValue("output_image_addr", address(out));
    ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
    EXPECT_EQ(android::ipuSinglePortraitProcess(holder_), 0);
    const Image& o = android::spipu::context(holder_.get())->outImage;
    const uint8_t* a = DizHostBuffers::planeRow(out, 0, 0);
    EXPECT_EQ(plane(o.planes[0]), std::make_tuple(32, 24, 40, 28, 40 * 28, static_cast<const void*>(a)));
    EXPECT_EQ(plane(o.planes[1]), std::make_tuple(32, 12, 40, 14, 40 * 14, static_cast<const void*>(a + 40 * 28)));
    EXPECT_EQ(android::ipuSinglePortraitUnregister(holder_), 0);
    DIZMemTrace::HardwareBuff::release(out);
}

// The library's format code follows the buffers: 7 for either 10-bit P010 code, 3 otherwise; the
// log level is set once at register.
TEST_F(SinglePortraitIpu, BufferFormatsGiveTheLibraryFormat) {
    const std::pair<uint32_t, int32_t> rows[] = {{DIZ_FMT_P010, 7}, {DIZ_FMT_P010_QC, 7}, {DIZ_FMT_NV21, 3}};
    for (const auto& [format, code] : rows) {
        SCOPED_TRACE(format);
        void* in = buffer(format);
        void* out = buffer(format);
        holder_->setValue("input_image_data", address(in));
        holder_->setValue("output_image_addr", address(out));
        standin_journal_clear(kLib);
        ASSERT_EQ(android::ipuSinglePortraitRegister(holder_), 0);
        EXPECT_NE(journalWith("setLogStatus(4)"), "");
        android::ipuSinglePortraitProcess(holder_);
        android::SinglePortraitIpuContext* c = android::spipu::context(holder_.get());
        const auto* bp = params();
        EXPECT_EQ(bp->format, code);
        EXPECT_EQ(c->bokehProcessParams.format, code);
        EXPECT_EQ(android::ipuSinglePortraitUnregister(holder_), 0);
        for (void* b : {in, out}) DIZMemTrace::HardwareBuff::release(b);
    }
}

}  // namespace
