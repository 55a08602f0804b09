// A quick-JPEG capture with colour retention on renders its reference frame through the live
// colour-retention node and keeps the rendered frame in slot 0.
#include <algorithm>
#include <cstring>

#include "AIColorFixture.h"
#include "BokehMetaFixture.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "rtb/APSRTBNodeInterface.h"

namespace {

class AIColorReference : public AIColorTest {};

TEST_F(AIColorReference, RetentionRendersThroughTheLiveNode) {
    const int32_t keptVersion = g_rtbVersion.load();
    g_rtbVersion.store(0);
    // Without "retention_enable" (default 0) the live colour node is not asked.
    for (const auto& [live, retention] : {std::pair{true, true}, {false, true}, {true, false}}) {
        SCOPED_TRACE(std::string(live ? "live node" : "no node") + (retention ? "" : ", no retention key"));
        if (live) started();
        standin_journal_clear(kAicLibName);
        bokehtest::MetaRequest req({});
        android::AlgoProcessData* r = req.get();
        void* buffer = nullptr;
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, 17, &buffer, 0x20003, "test", 1), 0);
        r->dizInputBuff[0].imageBuffer = buffer;
        req.set("quick_jpeg_version", "2");
        req.set("ref_frame_timestamp", "77");
        if (retention) req.set("retention_enable", "1");
        const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        messages();
        EXPECT_EQ(android::bokehRefProcess(r), 0);
        const bool rendered = live && retention;
        EXPECT_EQ(r->dizInputBuff[0].imageBuffer != buffer, rendered);
        EXPECT_EQ(journalWith("quick timestamp "), rendered ? std::vector<std::string>{"quick timestamp 77"}
                                                            : std::vector<std::string>{});
        EXPECT_EQ(has(messages(), "bokeh ref rtb process error -1"), !rendered);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, buffers);
        release();
    }
    g_rtbVersion.store(keptVersion);
}

// The focus ratios take the image over the AF rectangle (the master's IFE field of view) unless
// the ISP already mapped the focus region.
TEST_F(AIColorReference, FocusRatiosScaleTheAfRectangleUnlessTheIspMappedIt) {
    const int32_t keptVersion = g_rtbVersion.load();
    g_rtbVersion.store(0);
    using Row = std::pair<const char*, const char*>;  // the key's value (null: absent), the line
    for (const auto& [isp, line] : {Row{nullptr, "afRect(4000x3000), masterRatio(0.016000x0.016000), face_num(0)"},
                                    Row{"true", "afRect(4000x3000), masterRatio(1.000000x1.000000), face_num(0)"}}) {
        SCOPED_TRACE(line);
        bokehtest::MetaRequest req({bokehtest::inputTag(bokehtest::inputMeta())});
        android::AlgoProcessData* r = req.get();
        void* buffer = nullptr;
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, 17, &buffer, 0x20003, "test", 1), 0);
        r->dizInputBuff[0].imageBuffer = buffer;
        req.set("quick_jpeg_version", "2");
        if (isp != nullptr) req.set("foucusroi_transfered_by_isp", isp);
        messages();
        EXPECT_EQ(android::bokehRefProcess(r), 0);
        EXPECT_TRUE(has(messages(), line));
    }
    g_rtbVersion.store(keptVersion);
}

// The faces are scaled to the image by the larger of the two ratios and shifted back along the
// other axis by half the overhang: the top when the width ratio is the larger, else the left.
TEST_F(AIColorReference, FacesScaleByTheLargerRatioAndShiftAlongTheOther) {
    const int32_t keptVersion = g_rtbVersion.load();
    g_rtbVersion.store(0);
    struct Row {
        int32_t fdW, fdH;
        ::PlatformFaceROIInfo::Face face;
        const char* scaled;  // the face as handed on
    };
    // A 64 x 48 frame: 32 x 32 gives ratios 2 and 1.5, the top less (64 - 48) / 2; 64 x 16 gives
    // 1 and 3, the left less (192 - 64) / 2.
    const Row rows[] = {{32, 32, {10, 8, 6, 4, {}}, "[20, 8, 12, 8]"}, {64, 16, {30, 4, 6, 4, {}}, "[26, 12, 18, 12]"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scaled);
        ::PlatformFaceROIInfo faces;
        std::memset(&faces, 0, sizeof(faces));
        faces.faceNum = 1;
        faces.fdDimensionW = row.fdW;
        faces.fdDimensionH = row.fdH;
        faces.faces[0] = row.face;
        bokehtest::MetaRequest req({bokehtest::inputTag(bokehtest::inputMeta()),
                                    bokehtest::bytesTag("com.tavro.PlatformFaceROIInfoDIZ", &faces, sizeof(faces))});
        android::AlgoProcessData* r = req.get();
        void* buffer = nullptr;
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, 17, &buffer, 0x20003, "test", 1), 0);
        r->dizInputBuff[0].imageBuffer = buffer;
        req.set("quick_jpeg_version", "2");
        messages();
        EXPECT_EQ(android::bokehRefProcess(r), 0);
        const std::vector<std::string> lines = messages();
        EXPECT_TRUE(has(lines, "FD: w*h: " + std::to_string(row.fdW) + "*" + std::to_string(row.fdH) +
                                   ", IMG: w*h: 64*48"));
        const std::string face = ": faceId:0, master FaceROI = " + std::string(row.scaled);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) {
                                    return l.size() >= face.size() && l.compare(l.size() - face.size(), face.size(), face) == 0;
                                }),
                  1);
    }
    g_rtbVersion.store(keptVersion);
}

}  // namespace
