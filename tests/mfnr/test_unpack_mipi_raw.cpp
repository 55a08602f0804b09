// MIPI raw unpack: the process-type dispatch, RAW10 frames unpacked to RAW16, pre-sent frames
// taken over, the motion-map copy, the raw-to-raw path and the application's image list.
#include <gtest/gtest.h>
#include <cutils/properties.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "DIZBufferPool.h"
#include "DIZCaptureSteps.h"
#include "DIZCmdThread.h"
#include "DIZFormatConverter.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "RawBurst.h"
#include "unpackmipiraw/VimoUnpackMipiRaw.h"

namespace {

using rawburst::Burst;

struct Delivered {
    int message = -1;
    size_t records = 0;
    std::vector<void*> images;
    int calls = 0;
};
Delivered gDelivered;

void onData(int message, std::vector<callback_data_t>& records, void*, std::vector<params_key_value_t>&) {
    ++gDelivered.calls;
    gDelivered.message = message;
    gDelivered.records = records.size();
    gDelivered.images.clear();
    if (!records.empty())
        for (const image_info_t& i : *android::stepwords::callbackImageList(records[0]))
            gDelivered.images.push_back(i.imageBuffer);
}

class UnpackTest : public Burst {
protected:
    void SetUp() override {
        Burst::SetUp();
        gDelivered = Delivered();
        DIZFormatConverter::clearUnpackFaults();
        DIZFormatConverter::clearUnpackJournal();
        android::clearR2rJournal();
        android::DIZBufferPool::getInstance()->resetCounts();
        DIZJsonParser::clearJsonValues();
    }
    void TearDown() override {
        for (void*& b : hostOwned)
            if (b != nullptr) DIZMemTrace::HardwareBuff::release(b, __FILE__, __LINE__);
        hostOwned.clear();
        g_PropEnableFlag = false;
        property_set("persist.camera.facerestore.candid.photo.debug", "");
        DIZJsonParser::clearJsonValues();
        Burst::TearDown();
    }
    void raw10(int frames) {
        burst(frames, DIZ_FMT_RAW10);
        params().set<int>("image_format", DIZ_FMT_RAW10);
    }
    void processType(int type) { params().set<int>("process_type" + std::to_string(gettid()), type); }
    // A pre-sent RAW10 frame for slot (the host's until a slot takes it).
    void preSend(int slot, int frame) {
        android::PreSendFrameInfo e;
        e.imagePtr = Burst::frame(frame, DIZ_FMT_RAW10);
        e.slotIndex = slot;
        request->preSendFrameInfos.push_back(e);
        hostOwned.push_back(e.imagePtr);
    }
    void callback() {
        params().setValue("jni_custom_data_callback_ptr",
                          std::to_string(reinterpret_cast<intptr_t>(&onData)));
    }
    image_info_t image(void* buffer) {
        image_info_t i;
        i.imageBuffer = buffer;
        return i;
    }
    std::vector<void*> hostOwned;  // buffers the host would release
};

TEST_F(UnpackTest, WholeUnpackGivesTheHandUnpackedFrames) {
    raw10(3);
    callback();
    void* foreign = Burst::frame(9, DIZ_FMT_NV21);
    hostOwned.push_back(foreign);
    void* first = request->dizInputBuff[0].imageBuffer;
    void* third = request->dizInputBuff[2].imageBuffer;
    request->imageInfoList = {image(third), image(foreign), image(first)};
    const int saved = android::DIZCmdThread::getPriority();
    android::DIZCmdThread::clearJournal();

    EXPECT_EQ(android::unpackMipiRawProcessItf(request.get()), 0);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(formatOf(request->dizInputBuff[i].imageBuffer), uint32_t(DIZ_FMT_RAW16));
        EXPECT_EQ(samples(request->dizInputBuff[i].imageBuffer), expected(i));
    }
    EXPECT_EQ(DIZFormatConverter::unpackJournal(),
              std::vector<std::string>(3, "unpackOneImage(8x4, real=1) -> new"));
    EXPECT_EQ(android::DIZBufferPool::getInstance()->releasedCount(), 3u) << "the RAW10 frames went back";
    EXPECT_EQ(android::DIZBufferPool::getInstance()->idleClears(), 1u);
    // The application hears of the request's own images, in their order, by their old buffers.
    EXPECT_EQ(gDelivered.calls, 1);
    EXPECT_EQ(gDelivered.message, 6);
    EXPECT_EQ(gDelivered.records, 1u);
    EXPECT_EQ(gDelivered.images, (std::vector<void*>{third, first}));
    const std::string tid = " tid=" + std::to_string(gettid());
    EXPECT_EQ(android::DIZCmdThread::journal(),
              (std::vector<std::string>{"setPriority(-20)" + tid, "setPriority(" + std::to_string(saved) + ")" + tid}));
    EXPECT_TRUE(saw("unpackMipiRawProcess, processAidlBpc: 0"));
}

TEST_F(UnpackTest, NothingToUnpack) {
    struct Case {
        const char* name;
        uint32_t format;
        const char* imageFormat;
        const char* line;
    } cases[] = {
        {"frames already RAW16", DIZ_FMT_RAW16, "37", "All input buffer is raw16, no need to unpack"},
        {"request format RAW16", DIZ_FMT_RAW10, "32", nullptr},
        {"request format absent", DIZ_FMT_RAW10, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        burst(2, c.format);
        callback();
        request->imageInfoList = {image(request->dizInputBuff[0].imageBuffer)};
        if (c.imageFormat != nullptr) params().setValue("image_format", c.imageFormat);
        android::DIZCmdThread::clearJournal();
        EXPECT_EQ(android::unpackMipiRawProcess(request.get()), 0);
        EXPECT_TRUE(DIZFormatConverter::unpackJournal().empty());
        EXPECT_EQ(formatOf(request->dizInputBuff[1].imageBuffer), c.format);
        EXPECT_EQ(gDelivered.calls, 0);
        EXPECT_TRUE(android::DIZCmdThread::journal().empty()) << "priority untouched";
        if (c.line != nullptr) EXPECT_TRUE(saw(c.line));
        TearDown();
        lines.clear();
    }
}

TEST_F(UnpackTest, ProcessTypeDispatch) {
    struct Case {
        const char* name;
        int type;
        bool disabled;
        int result;
        int converted;  // pre-sent entry converted, -1 none
        const char* line;
    } cases[] = {
        {"type 3 unpacks entry 2", 3, false, 0, 2, "unpack preInfo[2], curFrameIndex:5, outptr:"},
        {"type 1 unpacks entry 0", 1, false, 0, 0, "unpack preInfo[0], curFrameIndex:3, outptr:"},
        {"type 4 is past the entries", 4, false, -1, -1,
         "preSendFrameNum: 3 > preSendFrameNums: 3, could not support preSendframe!"},
        {"pre-send disabled", 2, true, -1, -1, nullptr},
        {"negative type", -2, false, -1, -1, "pre unpack index is negtive!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        raw10(6);
        for (int k = 0; k < 3; ++k) preSend(3 + k, 3 + k);
        processType(c.type);
        params().set<bool>("preSendFrame_disable", c.disabled);
        std::vector<void*> before;
        for (const android::PreSendFrameInfo& e : request->preSendFrameInfos) before.push_back(e.imagePtr);
        EXPECT_EQ(android::unpackMipiRawProcessItf(request.get()), c.result);
        bool flags[24] = {};
        params().getArray<bool>("is_preUnpacked", flags, 24);
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            void* now = request->preSendFrameInfos[size_t(k)].imagePtr;
            EXPECT_EQ(now != before[size_t(k)], k == c.converted);
            EXPECT_EQ(flags[3 + k], k == c.converted);
            if (k == c.converted) {
                EXPECT_EQ(samples(now), expected(3 + k));
                hostOwned[size_t(k)] = now;  // the RAW10 frame went to the pool
            }
        }
        if (c.line != nullptr) EXPECT_TRUE(saw(c.line));
        if (c.line == nullptr) EXPECT_EQ(count("[ERROR]"), 0);
        TearDown();
        lines.clear();
    }
}

TEST_F(UnpackTest, PreSentFramesTakenOverAndFailedOnesUnpackedAgain) {
    raw10(4);
    preSend(1, 1);
    preSend(3, 3);
    preSend(2, 2);
    DIZFormatConverter::failUnpackOf(request->preSendFrameInfos[1].imagePtr);
    for (int type = 1; type <= 2; ++type) {
        processType(type);
        EXPECT_EQ(android::unpackMipiRawProcessItf(request.get()), 0);
    }
    EXPECT_TRUE(saw("preUnpack fail!"));
    EXPECT_EQ(request->preSendFrameInfos[1].imagePtr, nullptr);
    void* taken = request->preSendFrameInfos[0].imagePtr;
    hostOwned[0] = nullptr;  // went to the pool when it was unpacked
    const size_t liveBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;

    processType(0);
    EXPECT_EQ(android::unpackMipiRawProcessItf(request.get()), 0);
    EXPECT_EQ(request->dizInputBuff[1].imageBuffer, taken);
    EXPECT_EQ(request->dizInputBuff[1].format, DIZ_FMT_RAW16);
    EXPECT_TRUE(saw("raw16: param->preSendFrameInfos[0].imagePtr:"));
    EXPECT_TRUE(saw("will replace param->dizInputBuff[1].imageBuffer:"));
    EXPECT_TRUE(saw("idx:3, preSendframeptr: (nil), could pre to raw16 fail!"));
    // Entry 2 (slot 2) was never unpacked on arrival: not marked, so the slot is unpacked here.
    EXPECT_TRUE(saw("idx:2, preSendframeptr: "));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(samples(request->dizInputBuff[i].imageBuffer), expected(i));
    }
    // Slots 0, 2 and 3 unpacked; slot 1's RAW10 frame released: three new buffers, four old gone.
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, liveBefore + 3 - 4);
}

// A slot marked unpacked on arrival whose entry holds no buffer is unpacked by the whole unpack.
TEST_F(UnpackTest, MarkedSlotWithoutItsBufferIsUnpackedHere) {
    raw10(3);
    bool marked[24] = {};
    marked[2] = true;
    params().setArray<bool>("is_preUnpacked", marked, 24);
    android::PreSendFrameInfo e;
    e.slotIndex = 2;
    request->preSendFrameInfos.push_back(e);
    EXPECT_EQ(android::unpackMipiRawProcess(request.get()), 0);
    EXPECT_TRUE(saw("idx:2, preSendframeptr: (nil), could pre to raw16 fail!"));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(formatOf(request->dizInputBuff[i].imageBuffer), uint32_t(DIZ_FMT_RAW16));
        EXPECT_EQ(samples(request->dizInputBuff[i].imageBuffer), expected(i));
    }
}

TEST_F(UnpackTest, PreSentEntriesBeyondTheSlots) {
    raw10(2);
    for (int k = 0; k < 30; ++k) preSend(k < 24 ? 0 : 1, 0);
    request->preSendFrameInfos[5].slotIndex = 24;
    request->preSendFrameInfos[6].slotIndex = -1;
    EXPECT_EQ(android::unpackMipiRawProcess(request.get()), 0);
    EXPECT_TRUE(saw("preSendFrameInfos[5] names slot 24, outside 0..23: skipped"));
    EXPECT_TRUE(saw("preSendFrameInfos[6] names slot -1, outside 0..23: skipped"));
    EXPECT_EQ(count("could pre to raw16 fail!"), 22) << "only the first 24 entries are looked at";
    EXPECT_EQ(samples(request->dizInputBuff[1].imageBuffer), expected(1));

    processType(6);
    EXPECT_EQ(android::unpackMipiRawProcessItf(request.get()), -1);
    EXPECT_TRUE(saw("preSendFrameInfos[5] names slot 24, outside 0..23: not unpacked"));
}

TEST_F(UnpackTest, MotionMapCopiedOnlyForMotion) {
    struct Case {
        const char* name;
        int motion;        // -1: no motion tag
        int mapBytes;      // 0: no map tag
        const char* json;  // candid-photo table, null none
        bool debug;
        uint32_t capMode;
        int base;
        bool copied;
        const char* line;
    } cases[] = {
        {"motion 1, mode enabled", 1, 6, "[0, 1]", false, 1, 1, true, "copy motionmap from meta of baseindex: 1"},
        {"motion 4, debug property", 4, 6, nullptr, true, 0, 1, true, nullptr},
        {"motion 0", 0, 6, "[1]", false, 0, 1, false, nullptr},
        {"motion 5", 5, 6, "[1]", false, 0, 1, false, nullptr},
        {"no motion tag", -1, 6, "[1]", false, 0, 1, false, nullptr},
        {"mode past the table", 2, 6, "[1, 1]", false, 2, 1, false, nullptr},
        {"mode disabled", 2, 6, "[1, 0]", false, 1, 1, false, nullptr},
        {"no map", 2, 0, "[1]", false, 0, 1, false, "get com.tavro.motionmap.info is null, data is (nil)"},
        {"base past the slots", 2, 6, "[1]", false, 0, 24, false, "ref_frame_index 24 outside 0..23: no motion map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        raw10(2);
        request->capMode = static_cast<android::DIZCapMode>(c.capMode);
        params().set<int>("ref_frame_index", c.base);
        const uint8_t map[6] = {1, 2, 3, 4, 5, 6};
        camera_metadata* meta = request->logicMeta[1];
        if (c.motion >= 0)
            ASSERT_EQ(android::DIZMetadata::setMetadata(meta, tags, "com.qti.stats_control.motion_detected", &c.motion, 1), 0);
        if (c.mapBytes > 0)
            ASSERT_EQ(android::DIZMetadata::setMetadata(meta, tags, "com.tavro.motionmap.info", map, c.mapBytes), 0);
        if (c.json != nullptr)
            DIZJsonParser::loadJsonString(std::string(R"({"com.tavro.diz.params.facerestore.candid.photo.enable": )") +
                                          c.json + "}");
        g_PropEnableFlag = c.debug;
        property_set("persist.camera.facerestore.candid.photo.debug", c.debug ? "1" : "");
        // An earlier copy is replaced, not leaked.
        request->motionMapCopy = DIZMemTrace::Native::malloc(3, __FILE__, __LINE__);
        request->motionMapSize = 3;
        EXPECT_EQ(android::unpackMipiRawProcess(request.get()), 0);
        EXPECT_EQ(request->motionMapSize, c.copied ? 6 : 3);
        if (c.copied) EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(request->motionMapCopy),
                                                     static_cast<uint8_t*>(request->motionMapCopy) + 6),
                                std::vector<uint8_t>(map, map + 6));
        if (c.copied) {
            const auto live = DIZMemTrace::outstandingList(DIZMemTrace::Kind::Native);
            const auto copy = std::find_if(live.begin(), live.end(), [&](const DIZMemTrace::Allocation& a) {
                return a.ptr == request->motionMapCopy;
            });
            ASSERT_NE(copy, live.end());
            EXPECT_EQ(copy->file, "VimoUnpackMipiRaw.cpp") << "the source file's base name";
        }
        if (c.line != nullptr) EXPECT_TRUE(saw(c.line));
        TearDown();
        lines.clear();
    }
}

TEST_F(UnpackTest, RawToRawPathAndTheCallbackAddress) {
    struct Case {
        const char* name;
        const char* r2rStatus;
        const char* address;  // null: the callback's own
        int frames;
        int result;
        int calls;
    } cases[] = {
        {"raw-to-raw instead of the unpack", "0", nullptr, 2, 0, 1},
        {"raw-to-raw failure is answered, nobody told", "-5", nullptr, 2, -5, 0},
        {"an address that is not one is never called", "0", "callback", 2, 0, 0},
        {"no frames: nobody told", "0", nullptr, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        raw10(2);
        request->frameNum = c.frames;
        params().set<int>("process_aidl_bpc", 1);
        params().setValue(android::kR2rStatusKey, c.r2rStatus);
        callback();
        if (c.address != nullptr) params().setValue("jni_custom_data_callback_ptr", c.address);
        void* second = nullptr;
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(4, 4, DIZ_FMT_Y8, &second, 0x20003), 0);
        request->dizInputBuff[1].tdataBuffer = second;
        request->imageInfoList = {image(second)};
        const int saved = android::DIZCmdThread::getPriority();
        EXPECT_EQ(android::unpackMipiRawProcess(request.get()), c.result);
        EXPECT_TRUE(saw("unpackMipiRawProcess, processAidlBpc: 1"));
        EXPECT_EQ(android::DIZCmdThread::getPriority(), saved);
        EXPECT_EQ(android::r2rJournal(), std::vector<std::string>{"r2rProcess(frames=" + std::to_string(c.frames) +
                                                                  ") -> " + c.r2rStatus});
        EXPECT_TRUE(DIZFormatConverter::unpackJournal().empty());
        EXPECT_EQ(gDelivered.calls, c.calls);
        if (c.calls == 1) EXPECT_EQ(gDelivered.images, std::vector<void*>{second});
        request->frameNum = 2;
        TearDown();
        lines.clear();
    }
}

TEST_F(UnpackTest, GetInfoWritesNothing) {
    android::AlgoInfoData info;
    info.processTimeEstimate = 11;
    EXPECT_EQ(android::unpackMipiRawGetInfo(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 11);
    EXPECT_EQ(android::unpackMipiRawGetInfo(nullptr), 0);
}

}  // namespace
