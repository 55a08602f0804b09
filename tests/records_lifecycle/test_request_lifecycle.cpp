// Capture request record: what its destructor, reset and releaseInputBuffer release, checked
// against the host's memory trace.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZCommon.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"

namespace {

using android::AlgoProcessData;
using android::DIZParamsHolder;
namespace mt = DIZMemTrace;

// Tag under which the blocks made here are entered in the memory trace.
constexpr const char* kFile = "test_request_lifecycle";

// Block from the traced allocator, already counted when it is returned; the size matters only
// where a caller passes one.
void* native(size_t size = 64) { return mt::Native::malloc(size, kFile, __LINE__); }

// Returns a buffer with one reference, owned by the caller. The check is an EXPECT because gtest's
// ASSERT macros can be used only in functions returning void; on failure the result would be the
// untouched null pointer.
void* hardware() {
    void* buffer = nullptr;
    EXPECT_EQ(mt::HardwareBuff::allocate(8, 8, DIZ_FMT_Y8, &buffer, 0x20003, kFile, __LINE__), 0);
    return buffer;
}

// Made with new and entered in the memory trace, as a step does.
template <typename T>
T* tracked(T* object) {
    // The recorded size is that of the static type T, so callers pass the pointer with its full
    // type, not as a base class.
    mt::nativeMemAdd(mt::mapInsert(object, sizeof(T), kFile, __LINE__));
    return object;
}

// For blocks that are released as raw memory and never constructed. Zeroing matters: the pointers
// a test leaves unset, such as most of those in SnapFaceInfo, must read as null when the request
// walks them.
void* trackedRaw(size_t size) {
    void* block = ::operator new(size);
    std::memset(block, 0, size);
    mt::nativeMemAdd(mt::mapInsert(block, size, kFile, __LINE__));
    return block;
}

// The holder stores text only, so a block is hung on it as the decimal form of its address, which
// the request reads back into a pointer.
std::string addressText(const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); }

DIZParamsHolder* newHolder() { return tracked(new DIZParamsHolder()); }

// Stands in for an object the request destroys through its base class. Counting in the destructor
// shows that it really ran, which the trace alone would not tell; the counter must outlive the
// object.
struct CountedObject : android::DIZRequestObject {
    explicit CountedObject(int* deaths) : deaths(deaths) {}
    ~CountedObject() override { ++*deaths; }
    int* deaths;
};

// Fills a request with one block of every kind it owns, the way the steps hang them on it.
// The output slot (index frameNum) gets a buffer that stays the host's.
struct OwnedFill {
    // Kept here because the request forgets the pointer on release, and the test still has to
    // release this buffer itself.
    void* outputBuffer = nullptr;
    // The object in the request points to this counter, so this struct has to be alive when the
    // request drops the object.
    int objectDeaths = 0;

    // Meant for a fresh request: the pointers are overwritten without releasing what they held.
    // Each test then expects every traced block made here to be gone, except the output buffer.
    void fill(AlgoProcessData& r) {
        r.pParamsHolder = newHolder();
        DIZParamsHolder* h = r.pParamsHolder;
        r.frameNum = 3;
        // Slots 0 to 2 are the inputs for frameNum 3. Each carries two hardware buffers and two
        // native metadata blocks, so twelve blocks in total.
        for (int i = 0; i < 3; ++i) {
            r.dizInputBuff[i].imageBuffer = hardware();
            r.dizInputBuff[i].tdataBuffer = hardware();
            r.logicMeta[i] = static_cast<camera_metadata*>(native());
            r.physicMeta[i] = static_cast<camera_metadata*>(native());
        }
        // Slot 3 is the one at index frameNum, the output, and must survive the request.
        outputBuffer = r.dizInputBuff[3].imageBuffer = hardware();
        // Group-photo frames kept beyond frameNum.
        h->setValue("group_photo_start_index", "4");
        h->setValue("group_photo_end_index", "6");
        // The keys say 4 and 6 and slots 4 and 5 are filled: the end index is the first slot no
        // longer in the group. Slot 3 lies between the two ranges and must not be swept up with
        // them.
        for (int i = 4; i < 6; ++i) {
            r.dizInputBuff[i].imageBuffer = hardware();
            r.logicMeta[i] = static_cast<camera_metadata*>(native());
        }
        r.dizJpegBuff.imageBuffer = hardware();

        auto* raw = tracked(new android::RawImage());
        raw->hwBuffer = hardware();
        raw->width = raw->height = 8;
        raw->stride = 16;
        // Asking for the address locks the buffer, so the request has to unlock it as well as
        // release it.
        EXPECT_NE(raw->getAddr(), nullptr);
        r.pOutputRawImage = raw;

        slogan_info_t slogan;
        // One slogan owns blocks in two forms: sloganAddr holds an address as an integer, the KV
        // entries hold theirs as decimal text.
        slogan.sloganAddr = reinterpret_cast<uintptr_t>(native());
        slogan.KV = {{"waterwarkbmpobj", addressText(native())}, {"watermark_elements", addressText(native())}};
        r.sloganInfo.slogans.push_back(slogan);

        auto* face = static_cast<SnapFaceInfo*>(trackedRaw(sizeof(SnapFaceInfo)));
        // The request's own mask copy goes; a mask the block merely points at stays (the host's).
        r.pFaceSkinMaskCopy = static_cast<SkinMaskData*>(native(sizeof(SkinMaskData)));
        r.pFaceSkinMaskCopy->Y = static_cast<uint8_t*>(native());
        // The same mask can now be reached from the request and from the face block, yet it may be
        // released only once, together with the Y block hanging on it.
        face->skinMaskData = r.pFaceSkinMaskCopy;
        // One block for each of the three input frames.
        for (int i = 0; i < 3; ++i) face->frameBlocks[i] = native();
        face->groupSnapFaceFFdData = static_cast<GroupSnapFaceFfdData*>(trackedRaw(81976));
        face->groupSnapFaceAttrData = static_cast<GroupSnapFaceAttrData*>(trackedRaw(1200));
        r.pSnapFaceInfo = face;

        r.hwBuffer33928 = hardware();
        // The text in the holder is the only link to this object; nothing else in the request
        // points to it.
        h->setValue("face_restore_crop_rect", addressText(tracked(new android::FaceRestoreCropRect{1, 2, 3, 4})));
        r.pBlock33264 = tracked(new android::DIZNativeBufferPair());
        r.pBlock33264->buffer0 = native();
        r.pBlock33264->buffer1 = native();
        r.pBlock33272 = tracked(new android::DIZNativeBufferSet());
        for (auto& e : r.pBlock33272->entries) e.buffer = native();
        r.filterLutData = native(512);
        r.filterLutSize = 512;
        r.watermarkOverlapImage = hardware();
        r.nativeBlock33304 = native();
        const uint8_t png[32] = {7};
        r.watermarkSloganPng.assign(png, sizeof(png));

        android::AiMasterWatermarkElement element;
        element.overlapImage = hardware();
        element.nativeBlock = native();
        // A chain of two tracked blocks: the data has to be freed before the record that holds its
        // address, and the record's params list needs its destructor.
        element.gainmapCrop = tracked(new buffer_info_t());
        element.gainmapCrop->data = native();
        element.gainmapCrop->params = {{"k", "v"}};
        r.aiMasterWatermarkInfo.elementList.push_back(element);
        r.spotlightImgo = hardware();

        auto* hdr = tracked(new android::LocalHDRData());
        // The array holds the addresses of the fields, so the loop body writes a new block into
        // each field itself.
        for (void** p : {&hdr->nativeBlock8, &hdr->nativeBlock24, &hdr->nativeBlock32, &hdr->nativeBlock144,
                         &hdr->nativeBlock152, &hdr->nativeBlock160, &hdr->nativeBlock184, &hdr->nativeBlock192,
                         &hdr->nativeBlock200})
            *p = native();
        hdr->hwBuffer56 = hardware();
        hdr->hwBuffer64 = hardware();
        hdr->hwBuffer72 = hardware();
        hdr->cropList = {{"crop", "1"}};
        for (android::LocalHDRArrayObject** o : {&hdr->pArrayObject208, &hdr->pArrayObject216}) {
            *o = tracked(new android::LocalHDRArrayObject());
            (*o)->array = new uint8_t[100];
        }
        r.pLocalHDRMeta = hdr;

        // The first word of the block is the address of a second block. The inner one must be
        // released first, as its address is lost with the outer one.
        r.pChainBlock33144 = static_cast<void**>(native(16));
        *r.pChainBlock33144 = native();
        for (void** p : {&r.nativeBlock33672, &r.nativeBlock33680, &r.nativeBlock33880, &r.nativeBlock33888,
                         &r.nativeBlock33896, &r.nativeBlock34152, &r.nativeBlock34168, &r.nativeBlock34184,
                         &r.nativeBlock34704, &r.previewDepthBuffer, &r.motionMapCopy})
            *p = native();
        r.nativeBlock34704Params = {{"a", "b"}};
        r.previewDepthParams = {{"depth_quant_scale", "2"}};
        r.pObject34112 = trackedRaw(24);
        r.pObject34144 = trackedRaw(40);

        // Both slots get complete and separate records, so releasing one must not stand in for the
        // other.
        for (android::UltraHDRInfo** slot : {&r.pUltraHDRInfo, &r.pSrcUltraHDRInfo}) {
            auto* u = tracked(new android::UltraHDRInfo());
            u->hwBuffer0 = hardware();
            u->hwBuffer8 = hardware();
            u->p010Image = hardware();
            u->nativeBlock24 = native();
            u->nativeBlock40 = native();
            u->pTracked64 = trackedRaw(32);
            // The deepest chain here: info, gain map, image record, pixel data. It has to be taken
            // apart from the far end, since each address is stored in the block before it.
            u->pGainMap = tracked(new android::UltraHDRGainMap());
            u->pGainMap->pGainMapImage = tracked(new buffer_info_t());
            u->pGainMap->pGainMapImage->data = native();
            u->pGainMap->pGainMapImage->params = {{"w", "8"}};
            u->pGainMap->pMetaBlock = static_cast<void**>(trackedRaw(16));
            *u->pGainMap->pMetaBlock = native();
            u->pGainMap->pExtra = trackedRaw(16);
            *slot = u;
        }

        auto* seg = tracked(new android::SegResultInfo());
        seg->portraitSeg.data = native();
        seg->hairSeg.data = native();
        seg->petSeg.data = native();
        for (android::bokehSegInfo& list : seg->bokehSeg) {
            // The count matches the number of entries in the list, one entry with two native
            // blocks.
            list.count = 1;
            list.entries.push_back({native(), native(), {}});
        }
        r.pSegResult = seg;

        // Blocks known only by a key of the holder. The request must read these texts before it
        // deletes the holder, or the blocks could no longer be found.
        h->setValue("aicutparambmpobj", addressText(native()));
        h->setValue("thdr_grf_info", addressText(native()));
        h->setValue("hybridRawMetadata", addressText(native(76)));
        for (const char* key : {"hdrTransformHLGGamma", "hdrTransformSRGBGamma"}) {
            // Comes from new[], not from the traced allocator, and is entered by hand with its
            // full size: 257 entries of 4 bytes, 1028 bytes.
            int32_t* table = new int32_t[257]();
            mt::nativeMemAdd(mt::mapInsert(table, 257 * sizeof(int32_t), kFile, __LINE__));
            h->setValue(key, addressText(table));
        }
        auto* awb = tracked(new rect_info_t());
        awb->left = 64;
        void* awbData = native(64);
        // Stores a pointer in the bytes that begin at the field right. memcpy copies its bytes as
        // they are, without regard to the field's type or alignment; the release has to read them
        // back the same way.
        std::memcpy(&awb->right, &awbData, sizeof(awbData));
        awb->params = {{"x", "y"}};
        h->setValue("local_awb_debuginfo", addressText(awb));

        // Entered with the size of CountedObject, the type actually created, though the request
        // sees only its base.
        r.pObject34848 = tracked(new CountedObject(&objectDeaths));
    }
};

// Gives each test its own baselines, so a test is judged by what it changes and not by the
// absolute counts.
class RequestLifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = mt::outstanding();
        errors_ = mt::errorCount();
        memTotal_ = mt::nativeMemTotal();
    }
    // Nothing the request owned is left; only the given host buffers are.
    void expectOnlyHostBuffersLeft(size_t hostBuffers) {
        // With one host buffer, both the total and the hardware count must be exactly one above
        // their baselines, so what is left over is that buffer and nothing native. The native
        // total must be unchanged, as hardware buffers do not enter it.
        const mt::Usage now = mt::outstanding();
        EXPECT_EQ(now.count, base_.count + hostBuffers) << mt::report();
        EXPECT_EQ(mt::outstanding(mt::Kind::HardwareBuff).count, baseHw_ + hostBuffers);
        EXPECT_EQ(mt::errorCount(), errors_) << "no double or unknown release";
        EXPECT_EQ(mt::nativeMemTotal(), memTotal_);
    }
    mt::Usage base_;
    // Set while the fixture object is built, before SetUp runs; gtest builds a new fixture for
    // each test.
    size_t baseHw_ = mt::outstanding(mt::Kind::HardwareBuff).count;
    size_t errors_ = 0;
    int64_t memTotal_ = 0;
};

TEST_F(RequestLifecycle, DestructorReleasesEveryOwnedKindAndLeavesTheOutputSlot) {
    auto r = std::make_unique<AlgoProcessData>();
    OwnedFill fill;
    fill.fill(*r);
    void* rawBuffer = r->pOutputRawImage->hwBuffer;
    // Confirms that fill really left a lock on the buffer, without which the unlock in the
    // destructor would not be exercised.
    ASSERT_EQ(DizHostBuffers::lockCount(rawBuffer), 1);

    // Callbacks run first, while the blocks are still attached.
    int callbackRuns = 0;
    // Saved as a plain pointer because the unique_ptr may no longer give the address while it is
    // destroying the record. The callback must receive this very record.
    AlgoProcessData* const record = r.get();
    r->addReleaseCallback([&](AlgoProcessData* pd) {
        ++callbackRuns;
        EXPECT_EQ(pd, record);
        EXPECT_NE(pd->pParamsHolder, nullptr);
        EXPECT_TRUE(mt::isAllocated(pd->dizInputBuff[0].imageBuffer, mt::Kind::HardwareBuff));
    });
    r.reset();

    EXPECT_EQ(callbackRuns, 1);
    EXPECT_EQ(fill.objectDeaths, 1);
    // One buffer is left, the output slot's; any other number means a leak or a release too many.
    expectOnlyHostBuffersLeft(1);
    EXPECT_TRUE(mt::isAllocated(fill.outputBuffer, mt::Kind::HardwareBuff)) << "the output slot is the host's";
    // The test acts as the host here and returns the buffer, so nothing is carried over to later
    // tests.
    mt::HardwareBuff::release(fill.outputBuffer, kFile, __LINE__);
}

TEST_F(RequestLifecycle, ResetReleasesWhatItZeroes) {
    auto r = std::make_unique<AlgoProcessData>();
    OwnedFill fill;
    fill.fill(*r);
    // This rectangle and reserved4 are set to show what a reset leaves alone; captureSequenceId is
    // set to show that it goes back to -1.
    r->refCropRect = {1, 2, 3, 4, {{"k", "v"}}};
    r->captureSequenceId = 9;
    r->reserved4 = 5;
    int callbackRuns = 0;
    r->addReleaseCallback([&](AlgoProcessData*) { ++callbackRuns; });

    r->reset();
    // Checked before the destructor has run, so the releases counted here are those of reset
    // itself.
    expectOnlyHostBuffersLeft(1);
    EXPECT_EQ(fill.objectDeaths, 1);
    EXPECT_EQ(callbackRuns, 0) << "reset keeps the callbacks for the destructor";
    EXPECT_EQ(r->frameNum, 0);
    // The pointer to the output buffer is dropped without releasing the buffer, which
    // fill.outputBuffer still names.
    EXPECT_EQ(r->dizInputBuff[3].imageBuffer, nullptr);
    EXPECT_EQ(r->pParamsHolder, nullptr);
    EXPECT_EQ(r->pSnapFaceInfo, nullptr);
    EXPECT_EQ(r->pLocalHDRMeta, nullptr);
    EXPECT_EQ(r->captureSequenceId, -1);
    EXPECT_EQ(r->dizJpegBuff.qbcMode, -1);
    EXPECT_TRUE(r->sloganInfo.slogans.empty());
    EXPECT_TRUE(r->aiMasterWatermarkInfo.elementList.empty());
    EXPECT_EQ(r->reserved4, 5) << "bytes 4 to 7 are kept";
    EXPECT_EQ(r->refCropRect.right, 3);
    EXPECT_EQ(r->refCropRect.params.size(), 1u);

    r.reset();
    EXPECT_EQ(callbackRuns, 1);
    // The same balance as after the reset: the destructor finds null pointers and must not release
    // anything a second time.
    expectOnlyHostBuffersLeft(1);
    mt::HardwareBuff::release(fill.outputBuffer, kFile, __LINE__);
}

// A copy record whose holder is a clone names the same blocks; the two records must not both
// release them, and an address that is not a live tracked block is never handed to a release.
TEST_F(RequestLifecycle, ClonedHolderSharingBlockKeysReleasesOnce) {
    auto first = std::make_unique<AlgoProcessData>();
    first->pParamsHolder = newHolder();
    void* lut = native();
    int32_t* gamma = new int32_t[257]();
    mt::nativeMemAdd(mt::mapInsert(gamma, 257 * sizeof(int32_t), kFile, __LINE__));
    // An address that reads as a perfectly good number but lies on the stack, so only a look into
    // the trace can tell that it must not be freed.
    int32_t notTracked[4] = {};
    first->pParamsHolder->setValue("thdr_grf_info", addressText(lut));
    first->pParamsHolder->setValue("hdrTransformHLGGamma", addressText(gamma));
    first->pParamsHolder->setValue("hybridRawMetadata", addressText(notTracked));
    // Reads as a null address, so there is nothing to release.
    first->pParamsHolder->setValue("aicutparambmpobj", "0");
    slogan_info_t slogan;
    slogan.KV = {{"waterwarkbmpobj", addressText(native())}};
    first->sloganInfo.slogans.push_back(slogan);

    auto second = std::make_unique<AlgoProcessData>();
    // Cloning copies the texts, so both holders now name the same lut and gamma blocks, and the
    // copied slogan list names the same bitmap block.
    second->pParamsHolder = first->pParamsHolder->clone();
    second->sloganInfo.slogans = first->sloganInfo.slogans;

    first.reset();
    EXPECT_FALSE(mt::isAllocated(lut));
    EXPECT_FALSE(mt::isAllocated(gamma));
    const size_t errorsAfterFirst = mt::errorCount();
    // The second record still holds the addresses of freed blocks. It has to ask the trace whether
    // a block is live before releasing it; otherwise the error count would rise here.
    second.reset();
    EXPECT_EQ(mt::errorCount(), errorsAfterFirst) << "the clone's keys must not release the blocks again";
    EXPECT_EQ(mt::errorCount(), errors_) << "the untracked address is not handed to a release";
    expectOnlyHostBuffersLeft(0);
}

TEST_F(RequestLifecycle, ReleaseInputBufferReleasesOneSlotOnce) {
    auto r = std::make_unique<AlgoProcessData>();
    auto* face = static_cast<SnapFaceInfo*>(trackedRaw(sizeof(SnapFaceInfo)));
    SnapFaceInfo* owned = face;
    r->pSnapFaceInfo = face;
    // Slot 1 has a matching face frame block, slot 21 does not; both carry the full set of buffers
    // and metadata.
    for (int i : {1, 21}) {
        r->dizInputBuff[i].imageBuffer = hardware();
        r->dizInputBuff[i].tdataBuffer = hardware();
        r->logicMeta[i] = static_cast<camera_metadata*>(native());
        r->physicMeta[i] = static_cast<camera_metadata*>(native());
    }
    owned->frameBlocks[1] = native();
    // A marker that neither call may touch. It stays attached and is released later with the face
    // block.
    owned->frameBlocks[19] = native();

    r->releaseInputBuffer(1);
    EXPECT_EQ(r->dizInputBuff[1].imageBuffer, nullptr);
    EXPECT_EQ(r->dizInputBuff[1].tdataBuffer, nullptr);
    EXPECT_EQ(r->logicMeta[1], nullptr);
    EXPECT_EQ(r->physicMeta[1], nullptr);
    // The face block's entry for the same frame goes with the slot and is set to null, so the
    // later release of the face block does not free it again.
    EXPECT_EQ(owned->frameBlocks[1], nullptr);

    // Slot 21 has no face frame block: the face block is left alone.
    void* keep19 = owned->frameBlocks[19];
    r->releaseInputBuffer(21);
    EXPECT_EQ(r->dizInputBuff[21].imageBuffer, nullptr);
    EXPECT_EQ(r->physicMeta[21], nullptr);
    EXPECT_EQ(owned->frameBlocks[19], keep19);

    // Slots 1 and 21 hold null pointers by now, and -1, 24 and 1000 lie outside the valid indexes
    // 0 to 23, so none of these calls may write or release anything.
    for (int i : {1, 21, -1, 24, 1000}) r->releaseInputBuffer(i);  // repeated or outside: nothing
    EXPECT_EQ(mt::errorCount(), errors_);

    // frameNum is 0: the destructor releases only the face block and what hangs on it.
    r.reset();
    expectOnlyHostBuffersLeft(0);
}

TEST(RequestParameters, MalformedOrOutOfRangeIndexesReleaseNothingWrong) {
    const size_t errors = mt::errorCount();
    auto r = std::make_unique<AlgoProcessData>();
    r->pParamsHolder = newHolder();
    // The loop over the inputs has to stop at the end of the array: slot 23 is still reached, slot
    // 24 does not exist.
    r->frameNum = 1000;  // beyond the 24 slots
    r->pParamsHolder->setValue("group_photo_start_index", "abc");
    // Too large for 64 bits, so it cannot be turned into an index; together with "abc" it must
    // give no group range at all.
    r->pParamsHolder->setValue("group_photo_end_index", "99999999999999999999");
    r->pParamsHolder->setValue("thdr_grf_info", "not a number");
    // Parses as a number and wraps to 2^64 - 12, which is no tracked block, so it must be skipped
    // and not released.
    r->pParamsHolder->setValue("face_restore_crop_rect", "-12");
    r->dizInputBuff[23].imageBuffer = hardware();
    // Counted after the buffer of slot 23 was made, hence the expected count of one less after the
    // destructor.
    const size_t buffers = mt::outstanding(mt::Kind::HardwareBuff).count;
    r.reset();
    EXPECT_EQ(mt::errorCount(), errors);
    EXPECT_EQ(mt::outstanding(mt::Kind::HardwareBuff).count, buffers - 1) << "slot 23 is released once";
}

TEST(ResultRecords, AssignmentSkipsTheReservedWordsAndCopiesTheRest) {
    ProcessDataResult src;
    // Source and target get different values in the reserved words, 11 to 13 against 21 to 23, so
    // the checks can tell a word that was kept from one that was copied.
    src.reserved0 = 11;
    src.asdPipelineResult.reserved0 = 12;
    src.previewResult.reserved4 = 13;
    src.asdPipelineResult.sceneIcon = 7;
    src.asdPipelineResult.sceneOut.clsOut[0].cls = 5;
    src.asdPipelineResult.sceneOut.detOut[9].area = 6;
    src.asdPipelineResult.hdrScope = 3;
    // Long enough for heap storage, so the check after the source is overwritten would notice a
    // text that is shared and not copied.
    src.asdPipelineResult.text = "scene text long enough to live on the heap";
    src.asdPipelineResult.params = {{"a", "1"}};
    src.flagGroup.flags[4] = 1;
    src.flagGroup.values[8] = 2;
    src.previewResult.result = 4;
    src.previewResult.stateAux = 9;
    src.previewResult.data[15] = 8;
    src.previewResult.extraParams = {{"p", "q"}};
    src.params = {{"x", "y"}};

    ProcessDataResult dst;
    dst.reserved0 = 21;
    dst.asdPipelineResult.reserved0 = 22;
    dst.previewResult.reserved4 = 23;
    dst = src;
    EXPECT_EQ(dst.reserved0, 21);
    EXPECT_EQ(dst.asdPipelineResult.reserved0, 22);
    EXPECT_EQ(dst.previewResult.reserved4, 23);
    EXPECT_EQ(dst.asdPipelineResult.sceneIcon, 7);
    EXPECT_EQ(dst.asdPipelineResult.sceneOut.clsOut[0].cls, 5);
    EXPECT_EQ(dst.asdPipelineResult.sceneOut.detOut[9].area, 6);
    EXPECT_EQ(dst.asdPipelineResult.hdrScope, 3);
    EXPECT_EQ(dst.flagGroup.flags[4], 1);
    EXPECT_EQ(dst.flagGroup.values[8], 2);
    EXPECT_EQ(dst.previewResult.result, 4);
    EXPECT_EQ(dst.previewResult.stateAux, 9);
    EXPECT_EQ(dst.previewResult.data[15], 8);
    src = ProcessDataResult();  // the copy is deep
    EXPECT_EQ(dst.asdPipelineResult.text, "scene text long enough to live on the heap");
    ASSERT_EQ(dst.previewResult.extraParams.size(), 1u);
    EXPECT_EQ(dst.params[0].value, "y");

    const ProcessDataResult& same = dst;
    // Self-assignment: an operator that emptied its lists before copying would lose the entries
    // checked next.
    dst = same;
    EXPECT_EQ(dst.asdPipelineResult.params[0].value, "1");

    // reset: defaults back, lists empty with their storage kept.
    dst.reset();
    EXPECT_EQ(dst.previewResult.result, -1);
    // The default here is 2, not 0, so a reset that merely zeroes the record would fail.
    EXPECT_EQ(dst.asdPipelineResult.hdrScopeAux, 2);
    EXPECT_EQ(dst.asdPipelineResult.sceneOut.clsOut[0].cls, 0);
    EXPECT_TRUE(dst.params.empty());
    // The list is emptied but its storage stays, ready for the next result.
    EXPECT_GE(dst.params.capacity(), 1u);
    EXPECT_EQ(dst.reserved0, 21);
    EXPECT_EQ(dst.asdPipelineResult.reserved0, 22);
    EXPECT_EQ(dst.previewResult.reserved4, 23);
}

TEST(ResultRecords, OlderResetKeepsTheClassAndDetectionEntries) {
    ProcessDataResultOld old;
    // A reference into the record, so the checks after the reset look at the reset object itself.
    ASDResultDataOld& asd = old.asdPipelineResult.asdResult;
    asd.sceneResult = 4;
    asd.sceneOut.header[3] = 5;
    asd.sceneOut.classOut[1].result[0] = 6;
    asd.sceneOut.classOut[0].params = {{"c", "1"}};
    asd.sceneOut.detectOut[9].result[7] = 7;
    asd.sceneOut.params = {{"s", "2"}};
    asd.hdrScope = 8;
    asd.hdrScopeAux = 9;
    asd.params = {{"a", "3"}};
    old.asdPipelineResult.flag = 1;
    old.asdPipelineResult.text = "older scene text long enough for the heap";
    old.flagGroup.values[8] = 2;
    old.previewResult.result = 3;
    old.params = {{"p", "4"}};
    old.reset();
    EXPECT_EQ(asd.sceneResult, 0);
    EXPECT_EQ(asd.sceneOut.header[3], 0);
    // Only the header words and the list of sceneOut itself are cleared; the class and detection
    // entries, including their params, keep their old values. Readers must not take them as empty
    // after a reset.
    EXPECT_EQ(asd.sceneOut.classOut[1].result[0], 6);
    ASSERT_EQ(asd.sceneOut.classOut[0].params.size(), 1u);
    EXPECT_EQ(asd.sceneOut.detectOut[9].result[7], 7);
    EXPECT_TRUE(asd.sceneOut.params.empty());
    EXPECT_GE(asd.sceneOut.params.capacity(), 1u);
    EXPECT_EQ(asd.hdrScope, 0);
    // Goes from 9 back to its default of 2, while hdrScope goes to 0.
    EXPECT_EQ(asd.hdrScopeAux, 2);
    EXPECT_TRUE(asd.params.empty());
    EXPECT_EQ(old.asdPipelineResult.flag, 0);
    EXPECT_TRUE(old.asdPipelineResult.text.empty());
    EXPECT_EQ(old.flagGroup.values[8], 0);
    EXPECT_EQ(old.previewResult.result, -1);
    EXPECT_TRUE(old.params.empty());
}

}  // namespace

// Each text is checked twice: directly through parseAddress, and through a holder with
// readAddress, which must give the same address and log an error for a text that is no address.
TEST(RequestParameters, AddressesReadSignedOrUnsignedAndTextIsRefused) {
    struct Case {
        // Decimal text, signed or unsigned, with blanks around it allowed. A negative number names
        // the address with the same 64 bits: -5476377146882523136 + 2^64 is 0xB400000000000000.
        // The accepted range therefore runs from -2^63 to 2^64 - 1, and one step below it is
        // refused.
        const char* text;
        uintptr_t address;
        bool errorLine;  // the text is not an address
    } cases[] = {
        {"", 0, false},
        {"0", 0, false},
        {"4096", 4096, false},
        {" 4096\n", 4096, false},
        {"+4096", 4096, false},
        {"18446744073709551615", UINTPTR_MAX, false},  // an unsigned tagged address
        {"-1", UINTPTR_MAX, false},                    // the same written signed
        {"12699025049277960192", uintptr_t(0xB03C000000001000ULL), false},  // above 2^63
        {"-5476377146882523136", uintptr_t(0xB400000000000000ULL), false},
        {"9223372036854775808", uintptr_t(1) << 63, false},
        {"-9223372036854775808", uintptr_t(1) << 63, false},
        {"abc", 0, true},
        {"12abc", 0, true},
        {"0x1000", 0, true},
        {"1-2", 0, true},
        {"--1", 0, true},
        {"4096 4096", 0, true},
        {"99999999999999999999", 0, true},  // out of range names nothing
        {"-9223372036854775809", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(android::dizrec::parseAddress(c.text)), c.address);
        DIZParamsHolder holder;
        holder.setValue("some_object_ptr", c.text);
        // Started after the value is stored and after the direct parse, so it collects only what
        // readAddress logs.
        LogCapture log;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(android::dizrec::readAddress(&holder, "some_object_ptr")), c.address);
        const std::vector<LogLine> lines = log.take();
        // Exactly one line for a refused text and none for an accepted one, including "0", which
        // gives a null address without being an error.
        EXPECT_EQ(lines.size(), c.errorLine ? 1u : 0u);
        // The test for an empty list keeps lines[0] from being read when the expected line did not
        // come.
        if (c.errorLine && !lines.empty()) {
            EXPECT_EQ(lines[0].priority, ANDROID_LOG_ERROR);
            // The message has to name the key, so that the log shows which parameter was wrong.
            EXPECT_NE(lines[0].text.find("some_object_ptr"), std::string::npos) << lines[0].text;
        }
    }
    // Without a holder there is nothing to look up, and the result is a null address.
    EXPECT_EQ(android::dizrec::readAddress(nullptr, "some_object_ptr"), nullptr);
}
