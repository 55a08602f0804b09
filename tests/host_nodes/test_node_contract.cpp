// The node contract as the host drives it: the three hand-back ways and a dropped frame give
// their fates, every operation runs on the node's command thread, and the base calls behave.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <system/camera_metadata.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "DIZAlgoNode.h"
#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeDriver.h"

namespace {

using android::AlgoPreviewProcessData;
using android::DIZFrameFate;

// What the node does with a frame when asked to process it. Nothing stands for a plain failure: an
// error code with no drop and no delivery.
enum class HandBack { Deliver, Exchange, WriteOutput, Drop, Nothing };

// A node whose behaviour is set by the test through mode and accept, and which notes the thread
// and state it saw in each operation. The test reads the notes only after the driver call has
// returned.
class ContractNode : public android::DIZAlgoNode {
public:
    HandBack mode = HandBack::WriteOutput;
    bool accept = true;
    int tid = 0;
    int initTid = 0;
    int uninitTid = 0;
    int queueSeen = -1;
    bool processingSeen = false;

    bool tryProcess(AlgoPreviewProcessData*) override { return accept; }
    int doInit(AlgoPreviewProcessData* f) override {
        initTid = static_cast<int>(syscall(SYS_gettid));
        // The base call still does the real work; the override only adds the thread id.
        return DIZAlgoNode::doInit(f);
    }
    int doUninit(AlgoPreviewProcessData* f) override {
        uninitTid = static_cast<int>(syscall(SYS_gettid));
        return DIZAlgoNode::doUninit(f);
    }
    int doProcess(AlgoPreviewProcessData* f) override {
        tid = static_cast<int>(syscall(SYS_gettid));
        queueSeen = getProcessQueueLength();
        processingSeen = isProcessing();
        switch (mode) {
            case HandBack::Deliver: return mPipeline->deliverBuffer(this, f, 0);
            // The return value is 0, just as for WriteOutput, so the swapped image entries are all
            // that sets this case apart.
            case HandBack::Exchange: std::swap(f->inputImages[0], f->outputImages[0]); return 0;
            case HandBack::WriteOutput: return 0;
            case HandBack::Drop: mPipeline->dropParams(f); return -1024;
            case HandBack::Nothing: return -22;
        }
        // Reached only if mode holds a value outside the enum, as each listed case returns by
        // itself.
        return 0;
    }
};

class NodeContract : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the buffers are made, so that TearDown can demand exactly this count again.
        before = DIZMemTrace::outstanding().count;
        in = makeBuffer("in");
        out = makeBuffer("out");
        frame.frameNumber = 7;
        frame.inputImages.resize(1);
        frame.inputImages[0].imageBuffer = in;
        frame.outputImages[0].imageBuffer = out;
        android::DIZNodeCreateInfo info;
        info.nodeName = "preview_contract";
        info.pipeline = &pipeline;
        ASSERT_EQ(node.init(&info), 0);
    }
    void TearDown() override {
        // The buffers are released through the fixture's own pointers, not through the frame,
        // whose entries may have been swapped by an Exchange. Both must go before the count is
        // compared.
        DIZMemTrace::HardwareBuff::release(in);
        DIZMemTrace::HardwareBuff::release(out);
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    }
    static void* makeBuffer(const char* name) {
        DizHostBufferSpec spec;
        spec.format = DIZ_FMT_NV21;
        spec.width = 16;
        spec.height = 8;
        spec.name = name;
        return DizHostBuffers::create(spec, __FILE__, __LINE__);
    }

    size_t before = 0;
    void* in = nullptr;
    void* out = nullptr;
    AlgoPreviewProcessData frame;
    // Declared before the node, so it is destroyed after it; the node keeps a pointer to this
    // pipeline.
    android::DIZAlgoPipeline pipeline;
    ContractNode node;
};

// The status is the node's return value passed on, while the fate depends on what was done with
// the frame. An error alone is not a drop: Nothing returns -22 and the frame still counts as
// Forwarded, whereas dropParams makes it Dropped. A disabled node gives Skipped and a refusal by
// tryProcess gives Refused, both with status 0.
TEST_F(NodeContract, HandBackWaysGiveTheirFates) {
    struct Case {
        HandBack mode;
        bool enabled;
        bool accept;
        DIZFrameFate fate;
        int status;
    } const cases[] = {
        {HandBack::Deliver, true, true, DIZFrameFate::Delivered, 0},
        {HandBack::Exchange, true, true, DIZFrameFate::Exchanged, 0},
        {HandBack::WriteOutput, true, true, DIZFrameFate::Forwarded, 0},
        {HandBack::Drop, true, true, DIZFrameFate::Dropped, -1024},
        {HandBack::Nothing, true, true, DIZFrameFate::Forwarded, -22},
        {HandBack::Deliver, false, true, DIZFrameFate::Skipped, 0},
        {HandBack::Deliver, true, false, DIZFrameFate::Refused, 0},
    };
    android::DIZNodeDriver driver(&node, &pipeline);
    ASSERT_EQ(driver.startStream(&frame), 0);
    EXPECT_EQ(node.initTid, node.getCmdThread().threadId());
    for (const Case& c : cases) {
        node.mode = c.mode;
        node.accept = c.accept;
        node.setEnable(c.enabled);
        // Restored for every case, since the Exchange case leaves the two buffers swapped in the
        // shared frame.
        frame.inputImages[0].imageBuffer = in;
        frame.outputImages[0].imageBuffer = out;
        const android::DIZNodeFrameRecord r = driver.runFrame(&frame);
        EXPECT_EQ(r.fate, c.fate) << android::frameFateName(r.fate) << " for mode " << int(c.mode);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.processed, c.enabled && c.accept);
        if (r.processed) {
            EXPECT_EQ(r.threadId, node.getCmdThread().threadId());
            EXPECT_EQ(node.tid, r.threadId);
            // The frame being processed no longer counts as queued, so the length is 0 while
            // isProcessing is true.
            EXPECT_EQ(node.queueSeen, 0);
            EXPECT_TRUE(node.processingSeen);
        }
    }
    // Skipped and refused frames are recorded as well, which gives seven records for seven cases.
    EXPECT_EQ(driver.records().size(), sizeof(cases) / sizeof(cases[0]));
    EXPECT_FALSE(node.isProcessing());
    EXPECT_EQ(driver.stopStream(&frame), 0);
    EXPECT_EQ(node.uninitTid, node.getCmdThread().threadId());
    // Three cases use Deliver, but in two of them the node is disabled or refuses, so doProcess
    // never reaches the pipeline.
    EXPECT_EQ(pipeline.totalDeliveries(), 1);
}

TEST_F(NodeContract, InitKeepsThePipelineAndFailsOnDemand) {
    EXPECT_EQ(node.getPipeline(), &pipeline);
    EXPECT_EQ(node.getNodeName(), "preview_contract");
    EXPECT_EQ(pipeline.getName(), "pipeline_preview");
    EXPECT_EQ(node.init(nullptr), -1);
    android::DIZNodeCreateInfo info;
    // The failure count is static and is used up by the next two calls, so the third one succeeds.
    android::DIZAlgoNode::failNextInits(2);
    EXPECT_EQ(node.init(&info), -1);
    EXPECT_EQ(node.init(&info), -1);
    EXPECT_EQ(node.init(&info), 0);
    // A successful init takes over the pipeline of the new info, here none, in place of the one
    // set by the fixture.
    EXPECT_EQ(node.getPipeline(), nullptr);
}

TEST_F(NodeContract, QueueLengthIsClampedToOneToEight) {
    // Values outside the range move to its nearest end: 0 and -3 become 1, and 9 becomes 8. The
    // first pair names its type so that the bare braces after it can be deduced.
    for (const auto& [given, kept] : {std::pair{0, 1}, {1, 1}, {5, 5}, {8, 8}, {9, 8}, {-3, 1}}) {
        node.setProcessQueueMaxLength(given);
        EXPECT_EQ(node.getProcessQueueMaxLength(), kept) << given;
    }
}

TEST_F(NodeContract, MetadataByNameThroughTheFramesMap) {
    const uint32_t tag = android::DIZVendorTags::registerTag("com.tavro.nodetest.level", TYPE_INT32);
    ASSERT_NE(tag, 0u);
    android::DIZVendorTagMap tags;
    // The map is filled after the registration, so that it includes the new tag.
    android::DIZVendorTags::fillVendorTagMap(tags);
    camera_metadata_t* meta = allocate_camera_metadata(4, 64);
    // A tag that is in the map but has no entry in the block gives null, the same answer as for a
    // null map or a null block below.
    EXPECT_EQ(node.getMetaData(meta, &tags, "com.tavro.nodetest.level"), nullptr);
    const int32_t values[2] = {3, 4};
    ASSERT_EQ(node.setMetaData(meta, &tags, "com.tavro.nodetest.level", values, 2), 0);
    size_t count = 0;
    auto* got = static_cast<int32_t*>(node.getMetaData(meta, tags, "com.tavro.nodetest.level", &count));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(got[1], 4);
    EXPECT_EQ(node.getMetaData(meta, nullptr, "com.tavro.nodetest.level"), nullptr);
    EXPECT_EQ(node.getMetaData(nullptr, &tags, "com.tavro.nodetest.level"), nullptr);
    free_camera_metadata(meta);
}

// The factors are 4000 / 1000 = 4 across and 3000 / 750 = 4 down, so left 100 becomes 400 and top
// 75 becomes 300. Sizes and landmark points are scaled in the same way.
TEST_F(NodeContract, FacesScaleFromTheirDetectionSpaceToThePreview) {
    android::PlatformFaceROIInfo faces;
    faces.ROICount = 12;  // more than the record holds: ten are scaled
    faces.fdDimensionW = 1000;
    faces.fdDimensionH = 750;
    for (auto& f : faces.faces) f = {1, 0, 100, 75, 50, 30};
    faces.landmarks[9].x[136] = 10.0f;
    ASSERT_EQ(node.scaleFaceData2PreviewSize(4000, 3000, faces), 0);
    // Index 9 is the tenth and last face the record holds, so it shows that the count of 12 is cut
    // to 10 and not simply refused.
    EXPECT_EQ(faces.faces[9].left, 400u);
    EXPECT_EQ(faces.faces[9].top, 300u);
    EXPECT_EQ(faces.faces[0].width, 200u);
    EXPECT_EQ(faces.faces[0].height, 120u);
    EXPECT_FLOAT_EQ(faces.landmarks[9].x[136], 40.0f);
    // The detection size is replaced by the preview size, so the record again names the space its
    // coordinates are in.
    EXPECT_EQ(faces.fdDimensionW, 4000u);
    EXPECT_EQ(node.scaleFaceData2PreviewSize(0, 3000, faces), -1);
}

TEST(NodeRelease, TakesTheNodeOutOfTheTrace) {
    const size_t before = DIZMemTrace::outstanding().count;
    const int live = android::DIZAlgoNode::liveNodes();
    auto* node = new ContractNode();
    // Enters the node in the trace by hand, because a plain new does not go through this call;
    // releaseAlgoNode then has an entry to take out.
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(node, sizeof(ContractNode), __FILE__, __LINE__));
    EXPECT_EQ(android::DIZAlgoNode::liveNodes(), live + 1);
    android::releaseAlgoNode(node);
    android::releaseAlgoNode(nullptr);
    // Compared with the earlier number, not with zero, so other live nodes do not disturb the
    // result. The drop by one shows that the node was really destroyed, and not just removed from
    // the trace.
    EXPECT_EQ(android::DIZAlgoNode::liveNodes(), live);
    EXPECT_EQ(DIZMemTrace::outstanding().count, before);
}

}  // namespace
