// Ultra HDR source steps: the P010 source copy and the two source-codec steps.
#include <system/camera_metadata.h>

#include <cstring>
#include <optional>

#include "DIZBufferAccess.h"
#include "DIZCodecs.h"
#include "DIZMetadata.h"
#include "DIZStepDispatch.h"
#include "dispatch_fixture.h"

using namespace android;

namespace {

constexpr uint32_t kW = 64;
constexpr uint32_t kH = 48;

class UhdrSteps : public DispatchFixture {
protected:
    void SetUp() override {
        DispatchFixture::SetUp();
        DizHostCodecs::reset();
    }
    void TearDown() override {
        DizHostCodecs::reset();
        DIZMemTrace::clearFaults();
        DispatchFixture::TearDown();
    }

    static void* newBuffer(uint32_t format, const char* name) {
        void* b = nullptr;
        EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, format, &b, 0x20003, name, __FILE__, __LINE__), 0);
        return b;
    }

    // Input frame 0 with a byte pattern, and its metadata (with the orientation when given).
    void makeInput(uint32_t format, std::optional<int32_t> orientation) {
        void* b = newBuffer(format, "input");
        DizHostBufferLayout l;
        ASSERT_TRUE(DizHostBuffers::layout(b, &l));
        std::vector<uint8_t> pattern(l.allocSize);
        for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(i * 7 + 3);
        ASSERT_TRUE(DizHostBuffers::write(b, 0, pattern.data(), pattern.size()));
        request->dizInputBuff[0].imageBuffer = b;
        request->frameNum = 1;
        camera_metadata_t* plain = allocate_camera_metadata(2, 16);
        if (orientation) add_camera_metadata_entry(plain, ANDROID_JPEG_ORIENTATION, &*orientation, 1);
        request->logicMeta[0] = DIZMetadata::copyMetadata(plain);
        free_camera_metadata(plain);
    }

    UltraHDRInfo* makeRecord() {
        auto* info = new UltraHDRInfo();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(info, sizeof(UltraHDRInfo), __FILE__, __LINE__));
        request->pSrcUltraHDRInfo = info;
        return info;
    }

    // True when every row of every plane of a equals b's.
    static bool samePixels(void* a, void* b) {
        DizHostBufferLayout la, lb;
        if (!DizHostBuffers::layout(a, &la) || !DizHostBuffers::layout(b, &lb) || la.planeCount != lb.planeCount)
            return false;
        for (uint32_t p = 0; p < la.planeCount; ++p) {
            for (uint32_t r = 0; r < la.planes[p].rows; ++r) {
                if (std::memcmp(DizHostBuffers::planeRow(a, p, r), DizHostBuffers::planeRow(b, p, r),
                                la.planes[p].rowBytes) != 0)
                    return false;
            }
        }
        return true;
    }

    static size_t codecCalls(const std::string& codec) {
        size_t n = 0;
        for (const DizHostCodecs::Call& c : DizHostCodecs::calls()) n += c.codec == codec ? 1 : 0;
        return n;
    }
};

// ---------------------------------------------------------------- P010 source copy

struct CopyCase {
    const char* name;
    bool uhdr;
    int capMode;
    bool livePhoto;
    uint32_t format;
    bool record;
    std::optional<int32_t> orientation;
    int expected;
    bool copied;
    const char* line;  // a line the step writes, or nullptr
};
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class CopyP010 : public UhdrSteps, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyP010, CopiesOnlyAnEnabledP010Source) {
    const CopyCase& c = GetParam();
    if (c.uhdr) params().set<bool>("ultra_hdr_enable", true);
    if (c.livePhoto) params().set<bool>("livephoto_enable", true);
    params().setValue("jpegr_src_image_orientation", "kept");
    request->capMode = static_cast<DIZCapMode>(c.capMode);
    makeInput(c.format, c.orientation);
    UltraHDRInfo* info = c.record ? makeRecord() : nullptr;

    EXPECT_EQ(doCopyUltraHDRInfoP010(request.get()), c.expected);
    const std::vector<LogLine> lines = log.take();
    if (c.line != nullptr) EXPECT_EQ(count(lines, c.line), 1u);
    if (info != nullptr) {
        EXPECT_EQ(info->p010Image != nullptr, c.copied);
        if (c.copied) {
            EXPECT_NE(info->p010Image, request->dizInputBuff[0].imageBuffer);
            EXPECT_TRUE(samePixels(info->p010Image, request->dizInputBuff[0].imageBuffer));
            EXPECT_EQ(count(lines, "copyHardwareBuffer: "), 1u);
            EXPECT_EQ(count(lines, " (flag 0)"), 1u) << "copied without the host's flag";
        }
    }
    const std::string stored = params().getValue("jpegr_src_image_orientation");
    if (c.copied && c.orientation) {
        EXPECT_EQ(stored, std::to_string(*c.orientation));
        EXPECT_EQ(count(lines, " orientation: " + std::to_string(*c.orientation), ANDROID_LOG_INFO), 1u);
    } else {
        EXPECT_EQ(stored, "kept");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyP010,
    ::testing::Values(
        CopyCase{"UltraHdrOff", false, 2, false, DIZ_FMT_P010, true, 90, -1, false, "ultra hdr is not enable!"},
        CopyCase{"LivePhotoRearNormal", true, 0, true, DIZ_FMT_P010, true, 90, 0, false,
                 "filter restoration is not supported for livephoto, do not need to copy P010 for srcImage."},
        CopyCase{"LivePhotoFrontNormal", true, 1, true, DIZ_FMT_P010, true, 90, 0, false, "not supported for livephoto"},
        CopyCase{"LivePhotoOtherModeCopies", true, 2, true, DIZ_FMT_P010, true, 90, 0, true, nullptr},
        CopyCase{"P010", true, 0, false, DIZ_FMT_P010, true, 270, 0, true, nullptr},
        CopyCase{"PlatformP010", true, 3, false, DIZ_FMT_P010_QC, true, 0, 0, true, nullptr},
        CopyCase{"NoOrientationStillCopies", true, 0, false, DIZ_FMT_P010, true, std::nullopt, 0, true, nullptr},
        CopyCase{"NotP010", true, 0, false, DIZ_FMT_NV21, true, 90, -1, false, "input buffer format is not P010"},
        CopyCase{"NoSourceRecord", true, 0, false, DIZ_FMT_P010, false, 90, 0, false,
                 "pProcData->pSrcUltraHDRInfo is NULL!"}),
    [](const auto& info) { return std::string(info.param.name); });

// The record owns both fields: what they held before is released, not lost.
TEST_F(UhdrSteps, CopyReleasesTheBuffersItReplaces) {
    params().set<bool>("ultra_hdr_enable", true);
    makeInput(DIZ_FMT_P010, 90);
    UltraHDRInfo* info = makeRecord();
    void* oldCopy = newBuffer(DIZ_FMT_P010, "old-copy");
    void* oldNv21 = newBuffer(DIZ_FMT_NV21, "old-nv21");
    info->p010Image = oldCopy;
    info->hwBuffer0 = oldNv21;

    EXPECT_EQ(doCopyUltraHDRInfoP010(request.get()), 0);
    EXPECT_EQ(info->hwBuffer0, nullptr);
    ASSERT_NE(info->p010Image, nullptr);
    EXPECT_TRUE(DIZMemTrace::isAllocated(info->p010Image, DIZMemTrace::Kind::HardwareBuff));
    EXPECT_FALSE(DIZMemTrace::isAllocated(oldCopy));
    EXPECT_FALSE(DIZMemTrace::isAllocated(oldNv21));
}

TEST_F(UhdrSteps, FailedCopyIsAnErrorAndLeavesTheRecord) {
    params().set<bool>("ultra_hdr_enable", true);
    makeInput(DIZ_FMT_P010, 90);
    UltraHDRInfo* info = makeRecord();
    void* nv21 = newBuffer(DIZ_FMT_NV21, "nv21");
    info->hwBuffer0 = nv21;
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);

    EXPECT_EQ(doCopyUltraHDRInfoP010(request.get()), -1);
    EXPECT_EQ(info->p010Image, nullptr);
    EXPECT_EQ(info->hwBuffer0, nv21);
    EXPECT_EQ(count(log.take(), "copy of the P010 source failed", ANDROID_LOG_ERROR), 1u);
}

TEST_F(UhdrSteps, CopyWithoutInputBufferOrMetadataDoesNotCrash) {
    params().set<bool>("ultra_hdr_enable", true);
    makeRecord();
    EXPECT_EQ(doCopyUltraHDRInfoP010(request.get()), -1) << "empty slot 0";
    EXPECT_EQ(count(log.take(), "input buffer format is not P010", ANDROID_LOG_ERROR), 1u);

    makeInput(DIZ_FMT_P010, 90);
    DIZMemTrace::Native::free(request->logicMeta[0], __FILE__, __LINE__);
    request->logicMeta[0] = nullptr;
    EXPECT_EQ(doCopyUltraHDRInfoP010(request.get()), 0);
    EXPECT_NE(request->pSrcUltraHDRInfo->p010Image, nullptr);
    EXPECT_EQ(doCopyUltraHDRInfoP010(nullptr), -1);
}

// ---------------------------------------------------------------- source codecs

struct CodecCase {
    const char* name;
    bool record;
    bool nv21;               // the record's first field
    bool p010;               // its P010 copy
    std::optional<int> jobType;
    bool uhdr;
    bool jpegrRuns;
    bool jpegRuns;
};
void PrintTo(const CodecCase& c, std::ostream* os) { *os << c.name; }

class SourceCodecs : public UhdrSteps, public ::testing::WithParamInterface<CodecCase> {};

TEST_P(SourceCodecs, RunOnlyWithTheirInputsAndPassTheStatusOn) {
    const CodecCase& c = GetParam();
    if (c.record) {
        UltraHDRInfo* info = makeRecord();
        if (c.nv21) info->hwBuffer0 = newBuffer(DIZ_FMT_NV21, "nv21");
        if (c.p010) info->p010Image = newBuffer(DIZ_FMT_P010, "p010");
    }
    if (c.jobType) params().set<int>("capture_job_type", *c.jobType);
    if (c.uhdr) params().set<bool>("ultra_hdr_enable", true);
    DizHostCodecs::setStatus("jpegrSrcCodec", -7);
    DizHostCodecs::setStatus("jpegSrcCodec", 5);

    EXPECT_EQ(doJpegrSrcCodecProcessItf(request.get()), c.jpegrRuns ? -7 : 0);
    EXPECT_EQ(doJpegSrcCodecProcessItf(request.get()), c.jpegRuns ? 5 : 0);
    EXPECT_EQ(codecCalls("jpegrSrcCodec"), c.jpegrRuns ? 1u : 0u);
    EXPECT_EQ(codecCalls("jpegSrcCodec"), c.jpegRuns ? 1u : 0u);
    for (const DizHostCodecs::Call& call : DizHostCodecs::calls()) EXPECT_EQ(call.request, request.get());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourceCodecs,
    ::testing::Values(
        CodecCase{"NoRecord", false, false, false, 1, false, false, false},
        CodecCase{"EmptyRecord", true, false, false, 1, false, false, false},
        CodecCase{"P010CopyMissing", true, true, false, 1, false, false, true},
        CodecCase{"Nv21Missing", true, false, true, 1, false, false, false},
        CodecCase{"CompleteRecord", true, true, true, 1, true, true, false},
        CodecCase{"JobTypeAbsent", true, true, true, std::nullopt, false, true, false},
        CodecCase{"JobTypeZero", true, true, true, 0, false, true, false},
        CodecCase{"JobTypeTwo", true, true, true, 2, false, true, false},
        CodecCase{"JpegRuns", true, true, true, 1, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UhdrSteps, CodecStepsWithoutRequestDoNothing) {
    EXPECT_EQ(doJpegrSrcCodecProcessItf(nullptr), 0);
    EXPECT_EQ(doJpegSrcCodecProcessItf(nullptr), 0);
    EXPECT_TRUE(DizHostCodecs::calls().empty());
}

}  // namespace
