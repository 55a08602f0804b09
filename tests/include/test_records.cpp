// Default state of the records shared with the host, and the behaviour they carry now.
#include "DIZCommon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

// The dev and asan trees build against libc++: the host-layout checks must be active there.
static_assert(DIZ_HOST_LAYOUT == 1, "tests must build against libc++ so host layouts are checked");

namespace {

using android::AlgoPreviewProcessData;
using android::AlgoProcessData;
using android::DIZBufferInfo;

TEST(CommonHeaderBufferInfo, DefaultsAndUnalignedDouble) {
    DIZBufferInfo slot;
    EXPECT_EQ(slot.qbcMode, -1);
    EXPECT_EQ(slot.hdrType, -1);
    EXPECT_EQ(slot.imageBuffer, nullptr);
    EXPECT_EQ(slot.extValueValid, 0);

    slot.setExtValue(-2.75);
    EXPECT_EQ(slot.extValue(), -2.75);
    double raw;
    std::memcpy(&raw, slot.extValueBytes, sizeof(raw));
    EXPECT_EQ(raw, -2.75);
    EXPECT_EQ(slot.qbcMode, -1) << "the double must not spill into qbcMode";
    EXPECT_EQ(slot.reserved128, 0) << "the double must not spill backwards";

    const DIZBufferInfo zero = DIZBufferInfo::zeroed();
    EXPECT_EQ(zero.qbcMode, 0);
    EXPECT_EQ(zero.hdrType, 0);
}

TEST(CommonHeaderAlgoProcessData, ConstructedLikeAfterReset) {
    auto pd = std::make_unique<AlgoProcessData>();
    EXPECT_EQ(pd->frameNum, 0);
    EXPECT_EQ(pd->metaIndex, 0);
    EXPECT_EQ(pd->capMode, android::DIZ_CAPMODE_REAR_NORMAL);
    for (const DIZBufferInfo& slot : pd->dizInputBuff) {
        EXPECT_EQ(slot.qbcMode, 0);
        EXPECT_EQ(slot.hdrType, 0);
        EXPECT_EQ(slot.imageBuffer, nullptr);
        EXPECT_EQ(slot.tdataBuffer, nullptr);
    }
    EXPECT_EQ(pd->dizJpegBuff.qbcMode, -1);
    EXPECT_EQ(pd->dizJpegBuff.hdrType, -1);
    EXPECT_EQ(pd->captureSequenceId, -1);
    EXPECT_EQ(pd->captureMfnrNum, 0);
    EXPECT_EQ(pd->hdrDecisionIndex, -1);
    EXPECT_EQ(pd->reserved33232, 1.0f);
    EXPECT_EQ(pd->pParamsHolder, nullptr);
    EXPECT_EQ(pd->pSnapFaceInfo, nullptr);
    EXPECT_TRUE(pd->sloganInfo.slogans.empty()) << "a request starts without slogans";
    EXPECT_TRUE(pd->enabledAlgoList.empty());
    EXPECT_TRUE(pd->releaseCallbacks.empty());
    for (int i = 0; i < AlgoProcessData::kMaxBuffers; ++i) {
        EXPECT_EQ(pd->logicMeta[i], nullptr);
        EXPECT_EQ(pd->physicMeta[i], nullptr);
    }
    // Nested result record starts as after its reset.
    EXPECT_EQ(pd->processDataResult.previewResult.result, -1);
    EXPECT_EQ(pd->processDataResult.asdPipelineResult.hdrScopeAux, 2);
}

TEST(CommonHeaderAlgoPreviewProcessData, Defaults) {
    AlgoPreviewProcessData frame;
    EXPECT_EQ(frame.frameNumber, -1);
    ASSERT_EQ(frame.outputImages.size(), 1u);
    EXPECT_EQ(frame.outputImages[0].imageBuffer, nullptr);
    EXPECT_EQ(frame.outputImages[0].frameId, 0);
    EXPECT_TRUE(frame.outputImages[0].params.empty());
    EXPECT_TRUE(frame.inputImages.empty());
    EXPECT_TRUE(frame.extraImages.empty());
    EXPECT_EQ(frame.reserved248[0], 4);
    EXPECT_EQ(frame.reserved248[1], 4);
    EXPECT_EQ(frame.teleEisWord, 0);
    EXPECT_EQ(frame.reserved284, 1);
    EXPECT_EQ(frame.keepWord, 1);
    EXPECT_EQ(frame.pParamsHolder, nullptr);
    EXPECT_EQ(frame.sloganBuffer, nullptr);
    EXPECT_EQ(frame.processDataResult.asdPipelineResult.sceneIcon, 0);
}

TEST(CommonHeaderResultRecords, Defaults) {
    ProcessDataResult result;
    EXPECT_EQ(result.previewResult.result, -1);
    EXPECT_EQ(result.previewResult.state, 0);
    EXPECT_EQ(result.previewResult.stateAux, 2);
    EXPECT_EQ(result.asdPipelineResult.hdrScope, 0);
    EXPECT_EQ(result.asdPipelineResult.hdrScopeAux, 2);
    EXPECT_EQ(result.asdPipelineResult.sceneOut.outScene, 0);
    EXPECT_TRUE(result.asdPipelineResult.text.empty());

    ProcessDataResultOld old;
    EXPECT_EQ(old.asdPipelineResult.asdResult.hdrScopeAux, 2);
    EXPECT_EQ(old.previewResult.result, -1);
    EXPECT_EQ(old.previewResult.stateAux, 2);
}

TEST(CommonHeaderCallbackData, Defaults) {
    callback_data_t cb;
    EXPECT_EQ(cb.reserved132, 90);
    EXPECT_EQ(cb.reserved2984, -1);
    EXPECT_EQ(cb.reserved3056, -1);
    EXPECT_EQ(cb.reserved3064, -1);
    EXPECT_EQ(cb.flag, 1);
    EXPECT_EQ(cb.identity, 0);
    EXPECT_TRUE(cb.params.empty());
    EXPECT_TRUE(cb.exifData.params.empty());
    EXPECT_EQ(cb.processDataResult.previewResult.result, -1);

    // A copy is independent of its source.
    cb.exifData.annotated[3].params.push_back({"k", "v"});
    cb.cropRect.params.push_back({"a", "b"});
    auto copy = std::make_unique<callback_data_t>(cb);
    cb = callback_data_t();
    ASSERT_EQ(copy->exifData.annotated[3].params.size(), 1u);
    EXPECT_EQ(copy->exifData.annotated[3].params[0].value, "v");
    ASSERT_EQ(copy->cropRect.params.size(), 1u);
}

TEST(CommonHeaderAttachedRecords, Defaults) {
    slogan_info_v alone;
    ASSERT_EQ(alone.slogans.size(), 1u) << "built alone it holds one empty slogan";
    EXPECT_EQ(alone.slogans[0].sloganAddr, 0u);
    EXPECT_EQ(alone.slogans[0].refWidth, 0u);

    android::RawImage raw;
    EXPECT_EQ(raw.bytesPerPixel, 2);
    EXPECT_EQ(raw.addr, nullptr);

    android::UltraHDRInfo hdr;
    EXPECT_EQ(hdr.pGainMap, nullptr);
    android::bokehSegInfo seg;
    EXPECT_EQ(seg.count, 0);
}

TEST(CommonHeaderBufferPlanes, ResetClearsHeaderAndListKeepsPlanes) {
    auto view = std::make_unique<DizBufferPlanes>();
    for (const DizBufferPlane& p : view->planes) EXPECT_EQ(p.data, nullptr);
    for (const DizBufferPlane& p : view->extraPlanes) EXPECT_EQ(p.rowStride, 0u);

    int pixels = 0;
    view->format = 17;
    view->width = 64;
    view->height = 48;
    view->size = 4608;
    view->allocSize = 8192;
    view->geometryWords[32] = 7;
    view->planes[0].data = &pixels;
    view->planes[0].rowStride = 64;
    view->params.push_back({"k", "v"});
    view->reset();
    EXPECT_EQ(view->format, 0u);
    EXPECT_EQ(view->width, 0u);
    EXPECT_EQ(view->height, 0u);
    EXPECT_EQ(view->size, 0u);
    EXPECT_EQ(view->allocSize, 0u);
    EXPECT_EQ(view->geometryWords[32], 0u);
    EXPECT_TRUE(view->params.empty());
    EXPECT_EQ(view->params.capacity(), 0u) << "reset releases the list storage";
    EXPECT_EQ(view->planes[0].data, &pixels);
    EXPECT_EQ(view->planes[0].rowStride, 64u);

    DizBufferDesc desc;
    desc.usage = 3;
    desc.format = 35;
    desc.batchSize = 9;
    desc.planeWords[31] = 5;
    desc.params.push_back({"k", "v"});
    desc.reset();
    EXPECT_EQ(desc.usage, 0u);
    EXPECT_EQ(desc.format, 0u);
    EXPECT_EQ(desc.planeWords[31], 0u);
    EXPECT_EQ(desc.params.capacity(), 0u);
    EXPECT_EQ(desc.batchSize, 0u) << "the batch word is a header word: reset clears it";
}

TEST(CommonHeaderProcPipelineC, ConstantTablesAndEmptyRecord) {
    using android::algolistKeyValueS;
    using android::pipeline::ProcPipelineC;
    // The decision's scene tables are vectors of records built from initializer lists.
    const std::vector<ProcPipelineC> table = {
        {"hdrStage", 1, false, {}, {{DIZ_SUB_ALGO_HDR_UNION, ALGO_FUNC_PROCESS, 2, true}}, {"initStage"},
         {1, {{2, 4, 1}}}},
    };
    const ProcPipelineC& rec = table[0];
    EXPECT_STREQ(rec.pipelineName, "hdrStage");
    EXPECT_EQ(rec.state, 1);
    EXPECT_EQ(rec.procAlgoList[0].subAlgo, DIZ_SUB_ALGO_HDR_UNION);
    EXPECT_EQ(rec.procAlgoList[0].processType, 2);
    EXPECT_TRUE(rec.procAlgoList[0].flag);
    EXPECT_EQ(rec.procAlgoList[1].subAlgo, DIZ_SUB_ALGO_NONE);
    EXPECT_FALSE(rec.procAlgoList[1].flag);
    EXPECT_STREQ(rec.dependency[0], "initStage");
    EXPECT_EQ(rec.dependency[1][0], '\0');
    EXPECT_EQ(rec.dataDependency.dependencyNum, 1);
    EXPECT_EQ(rec.dataDependency.data[0].count, 1);

    // A default-constructed record is an empty (all-zero) record.
    auto empty = std::make_unique<ProcPipelineC>();
    const ProcPipelineC zero{};
    EXPECT_EQ(empty->pipelineName[0], '\0');
    EXPECT_EQ(empty->dataDependency.dependencyNum, 0);
    EXPECT_EQ(empty->procAlgoList[99].subAlgo, DIZ_SUB_ALGO_NONE);
    EXPECT_EQ(zero.dependency[99][63], '\0');

    // Same step: the flag takes no part.
    algolistKeyValueS a{static_cast<SubAlgoType>(1005), ALGO_FUNC_PROCESS, 3, false};
    algolistKeyValueS b = a;
    b.flag = true;
    EXPECT_TRUE(a.sameStep(b));
    b.processType = 4;
    EXPECT_FALSE(a.sameStep(b));
}

TEST(CommonHeaderAlgoWrapper, ZeroRecordAndInfo) {
    const AlgoWrapper w{};
    EXPECT_EQ(w.algoType, DIZ_ALGO_NONE);
    EXPECT_EQ(w.registerFunc, nullptr);
    EXPECT_EQ(w.reserved24, nullptr);
    EXPECT_EQ(w.releaseResource, nullptr);
    const IPUAlgoWrapper ipu{};
    EXPECT_EQ(ipu.process, nullptr);
    const android::AlgoInfoData info;
    EXPECT_EQ(info.processTimeEstimate, 0);
    EXPECT_EQ(info.runTimeMemSize, 0);
}

TEST(CommonHeaderAlgoTypeNames, TableOrderAndCoverage) {
    const auto& names = dizAlgoTypeNames();
    ASSERT_EQ(names.size(), 80u);
    EXPECT_EQ(names[15].first, "diz_algo_avatoon");  // position 16, right after face beauty
    EXPECT_EQ(names[15].second, DIZ_ALGO_AVATOON);
    EXPECT_EQ(names[14].second, DIZ_ALGO_FACEBEAUTY);
    EXPECT_EQ(names[56].second, DIZ_ALGO_HDR_TRANSFORM);  // position 57
    EXPECT_EQ(names[79].second, DIZ_ALGO_AI_RECTIFY);     // position 80
    EXPECT_EQ(names[48].second, DIZ_ALGO_SINGLE_PORTRAIT);
    EXPECT_EQ(names[49].second, DIZ_ALGO_EYE_ENHANCE);
    EXPECT_EQ(names[50].second, DIZ_ALGO_STARMODE);

    std::set<std::string> seenNames;
    std::set<int> seenValues;
    for (const auto& [name, type] : names) {
        EXPECT_TRUE(seenNames.insert(name).second) << name;
        EXPECT_TRUE(seenValues.insert(type).second) << type;
        EXPECT_GT(type, DIZ_ALGO_NONE);
        EXPECT_LT(type, DIZ_ALGO_MAX);
    }
    for (int unnamed : {0, 66, 78, 79, 80, 81, 82, 83, 85, 86, 87, 88, 89, 90, 92})
        EXPECT_EQ(seenValues.count(unnamed), 0u) << unnamed;
}

}  // namespace
