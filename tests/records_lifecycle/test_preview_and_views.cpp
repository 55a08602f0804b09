// Preview request copies (parameter holder, slogan buffer), buffer-plane views and RAW images.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCommon.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"

namespace {

using android::AlgoPreviewProcessData;
namespace mt = DIZMemTrace;

// Tag handed to the memory trace together with __LINE__, so that an outstanding block can be
// traced back to the line of this test that made it.
constexpr const char* kFile = "test_preview_and_views";

// A plain new is not seen by the trace, so the holder is entered by hand: mapInsert records the
// block and nativeMemAdd takes its result into the native total. The test expects both to be back
// at their baseline once the records are gone.
android::DIZParamsHolder* newHolder() {
    auto* h = new android::DIZParamsHolder();
    mt::nativeMemAdd(mt::mapInsert(h, sizeof(*h), kFile, __LINE__));
    return h;
}

// Tracked is a block from mt::Native::malloc, whose size the trace can tell; Untracked is the
// storage of a std::vector, which the trace has never seen.
enum class SloganSource { Tracked, Untracked };

// One row of the table. The values are filled by position, so the field order must match the rows;
// copied and size go into the holder as text and are read only when holder is true.
struct SloganCase {
    const char* name;
    bool holder;
    const char* copied;       // "slogan_buffer_is_copied"
    const char* size;         // "slogan_buffer_size"
    SloganSource source;
    // Expected of the copy.
    enum { Shared, Own, None } buffer;
    // Size expected of the copy's own block; compared only for Own, 0 in the other rows.
    size_t ownSize;
};

class PreviewCopy : public ::testing::TestWithParam<SloganCase> {};

TEST_P(PreviewCopy, SloganBufferAndHolder) {
    const SloganCase& c = GetParam();
    // Baselines are taken before the first tracked allocation, so the checks at the end compare
    // differences and do not depend on what earlier tests left behind.
    const mt::Usage base = mt::outstanding();
    const size_t errors = mt::errorCount();
    const int64_t memTotal = mt::nativeMemTotal();

    constexpr size_t kSourceBytes = 4096;
    std::vector<uint8_t> untracked(kSourceBytes, 0x5A);
    void* slogan = untracked.data();
    if (c.source == SloganSource::Tracked) {
        slogan = mt::Native::malloc(kSourceBytes, kFile, __LINE__);
        // The product is cut to 8 bits, so byte 37 is 259 - 256 = 3. The last byte, 4095, becomes
        // 249, so a copy that stops short and leaves zeros there shows up in the memcmp.
        for (size_t i = 0; i < kSourceBytes; ++i) static_cast<uint8_t*>(slogan)[i] = uint8_t(i * 7);
    }

    auto source = std::make_unique<AlgoPreviewProcessData>();
    source->frameNumber = 42;
    // This flag, carryWord and values128 get non-default values because the copy must not take
    // them over; with defaults the check would pass either way.
    source->faceBeautyFlag = 1;
    source->carryWord = 5;
    source->isVideoLastFrame = 6;
    source->values128 = {1, 2};
    source->inputImages.resize(2);
    source->inputImages[1].params = {{"k", "v"}};
    source->processDataResult.asdPipelineResult.sceneIcon = 3;
    source->sloganBuffer = slogan;
    if (c.holder) {
        source->pParamsHolder = newHolder();
        source->pParamsHolder->setValue("slogan_buffer_is_copied", c.copied);
        source->pParamsHolder->setValue("slogan_buffer_size", c.size);
    }

    // The constructor takes a pointer to the source, and the source stays complete: both records
    // now exist side by side and each will be destroyed on its own.
    auto copy = std::make_unique<AlgoPreviewProcessData>(source.get());
    EXPECT_EQ(copy->frameNumber, 42);
    EXPECT_EQ(copy->faceBeautyFlag, 0);
    EXPECT_EQ(copy->carryWord, 0);
    EXPECT_EQ(copy->isVideoLastFrame, 6);
    EXPECT_TRUE(copy->values128.empty()) << "not copied";
    ASSERT_EQ(copy->inputImages.size(), 2u);
    EXPECT_EQ(copy->inputImages[1].params[0].value, "v");
    EXPECT_EQ(copy->outputImages.size(), 1u);
    EXPECT_EQ(copy->processDataResult.asdPipelineResult.sceneIcon, 3);
    if (c.holder) {
        ASSERT_NE(copy->pParamsHolder, nullptr);
        // The holder must be a separate object, since both records release theirs.
        EXPECT_NE(copy->pParamsHolder, source->pParamsHolder);
    } else {
        EXPECT_EQ(copy->pParamsHolder, nullptr);
    }

    // The reference bytes are saved now because the slogan block may be freed together with the
    // source below, before the copy is compared.
    std::vector<uint8_t> expected(static_cast<const uint8_t*>(slogan),
                                  static_cast<const uint8_t*>(slogan) + kSourceBytes);
    switch (c.buffer) {
        case SloganCase::Shared: EXPECT_EQ(copy->sloganBuffer, slogan); break;
        case SloganCase::None: EXPECT_EQ(copy->sloganBuffer, nullptr); break;
        case SloganCase::Own:
            ASSERT_NE(copy->sloganBuffer, nullptr);
            EXPECT_NE(copy->sloganBuffer, slogan);
            // The size comes from the holder's text, not from the source block: with "8192" the
            // copy is 8192 bytes although the source has 4096.
            EXPECT_EQ(mt::allocationSize(copy->sloganBuffer), c.ownSize);
            break;
    }

    // Destroying the source leaves the copy's own buffer intact (and a shared one is freed once).
    const bool sourceOwnsSlogan = c.holder && std::string(c.copied) == "1";
    if (c.source == SloganSource::Untracked) source->sloganBuffer = nullptr;  // not the host's tracked memory
    source.reset();
    // A source marked "1" has already freed the block in its destructor. For "0" or no holder
    // nobody has, so the test does it here; freeing in both cases would raise the error count.
    if (c.source == SloganSource::Tracked && !sourceOwnsSlogan) mt::Native::free(slogan, kFile, __LINE__);
    if (c.buffer == SloganCase::Own) {
        const auto* bytes = static_cast<const uint8_t*>(copy->sloganBuffer);
        EXPECT_EQ(std::memcmp(bytes, expected.data(), kSourceBytes), 0);
        // Runs only when the copy is larger than the source: for 8192 it checks bytes 4096 to
        // 8191, for 4096 it does nothing.
        for (size_t i = kSourceBytes; i < c.ownSize; ++i) ASSERT_EQ(bytes[i], 0) << "beyond the source: zero";
    }
    // The copy goes last. With Own it must free its block; with Shared its pointer names a block
    // already gone, which the copy must leave alone.
    copy.reset();
    EXPECT_EQ(mt::outstanding().count, base.count) << mt::report();
    EXPECT_EQ(mt::errorCount(), errors) << "no double free of the slogan buffer";
    EXPECT_EQ(mt::nativeMemTotal(), memTotal);
}

// The last argument turns each row's name into the test name, so names must be unique and made of
// letters and digits. "SizeZeroSharesWithoutOwning" is the subtle row: the source owns the block,
// the copy only points to it, and only one of them may free it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewCopy,
    ::testing::Values(
        SloganCase{"OwnCopy", true, "1", "4096", SloganSource::Tracked, SloganCase::Own, 4096},
        SloganCase{"SizeBeyondTheBufferIsBounded", true, "1", "8192", SloganSource::Tracked, SloganCase::Own, 8192},
        SloganCase{"SizeZeroSharesWithoutOwning", true, "1", "0", SloganSource::Tracked, SloganCase::Shared, 0},
        SloganCase{"NotMarkedShares", true, "0", "4096", SloganSource::Tracked, SloganCase::Shared, 0},
        SloganCase{"NoHolderShares", false, "", "", SloganSource::Tracked, SloganCase::Shared, 0},
        SloganCase{"UnknownSourceSizeIsNotCopied", true, "1", "4096", SloganSource::Untracked, SloganCase::None, 0},
        SloganCase{"NegativeSizeIsNotCopied", true, "1", "-5", SloganSource::Tracked, SloganCase::None, 0}),
    [](const ::testing::TestParamInfo<SloganCase>& info) { return std::string(info.param.name); });

// A null source is a valid argument: the record gets its defaults, with frame number -1 and one
// output image already in the list.
TEST(PreviewCopyNull, NullSourceGivesAnEmptyRecord) {
    AlgoPreviewProcessData copy(nullptr);
    EXPECT_EQ(copy.frameNumber, -1);
    EXPECT_EQ(copy.outputImages.size(), 1u);
    EXPECT_EQ(copy.pParamsHolder, nullptr);
}

TEST(BufferPlanes, MoveTakesPlanesAndListsAndEmptiesTheSource) {
    auto from = std::make_unique<DizBufferPlanes>();
    auto to = std::make_unique<DizBufferPlanes>();
    uint8_t pixels[16] = {};
    from->format = 17;
    from->width = 4;
    from->height = 2;
    from->allocSize = 16;
    from->geometryWords[0] = 3;
    // The third value is the row stride and the fourth the column stride, as the checks after the
    // move read them back: 4 and 1 here, 4 and 2 for the next plane.
    from->planes[0] = {pixels, 2, 4, 1, 0, {{"plane", "0"}}};
    from->planes[1] = {pixels + 8, 1, 4, 2, 0, {}};
    from->extraPlanes[63].data = pixels + 15;
    from->extraPlanes[63].params = {{"extra", "63"}};
    from->params = {{"buffer", "attrs"}};
    // The target starts with lists of its own. The sizes of 1 checked below show that they are
    // replaced and not appended to.
    to->planes[0].params = {{"old", "list"}};
    to->params = {{"old", "attrs"}};

    *to = std::move(*from);
    EXPECT_EQ(to->format, 17u);
    EXPECT_EQ(to->width, 4u);
    EXPECT_EQ(to->allocSize, 16u);
    EXPECT_EQ(to->geometryWords[0], 3u);
    EXPECT_EQ(to->planes[0].data, pixels);
    EXPECT_EQ(to->planes[0].rowStride, 4u);
    EXPECT_EQ(to->planes[1].data, pixels + 8);
    EXPECT_EQ(to->planes[1].colStride, 2u);
    EXPECT_EQ(to->extraPlanes[63].data, pixels + 15);
    ASSERT_EQ(to->planes[0].params.size(), 1u);
    EXPECT_EQ(to->planes[0].params[0].key, "plane");
    ASSERT_EQ(to->params.size(), 1u);
    EXPECT_EQ(to->params[0].value, "attrs");
    EXPECT_EQ(to->extraPlanes[63].params[0].value, "63");
    // The lists of the source must be empty after the move, so that no entry is held by both
    // records.
    EXPECT_TRUE(from->planes[0].params.empty());
    EXPECT_TRUE(from->extraPlanes[63].params.empty());
    EXPECT_TRUE(from->params.empty());

    // The move constructor has to follow the same rules as the move assignment, so the planes are
    // passed on a second time.
    DizBufferPlanes constructed(std::move(*to));
    EXPECT_EQ(constructed.planes[0].data, pixels);
    EXPECT_EQ(constructed.params[0].value, "attrs");
    EXPECT_TRUE(to->params.empty());

    // reset: header words and the record's list go, the planes stay for the next lock.
    constructed.reset();
    EXPECT_EQ(constructed.format, 0u);
    EXPECT_EQ(constructed.allocSize, 0u);
    // A capacity of 0 means the storage itself is given back; a plain clear() would empty the list
    // but keep it.
    EXPECT_EQ(constructed.params.capacity(), 0u);
    EXPECT_EQ(constructed.planes[0].data, pixels);
    EXPECT_EQ(constructed.planes[0].params.size(), 1u);
}

TEST(RawImage, LocksOnFirstAddressOnlyAndUnlocksBeforeRelease) {
    const size_t errors = mt::errorCount();
    const size_t bufferErrors = DizHostBuffers::errorCount();
    const size_t buffers = mt::outstanding(mt::Kind::HardwareBuff).count;
    void* buffer = nullptr;
    ASSERT_EQ(mt::HardwareBuff::allocate(8, 4, DIZ_FMT_RAW16, &buffer, 0x20003, kFile, __LINE__), 0);
    // References: allocate gives 1 and this makes 2. The first image drops it to 1, the acquire
    // for the second image brings it back to 2, that image drops it to 1, and the last release
    // frees the buffer.
    ASSERT_EQ(mt::HardwareBuff::acquire(buffer, kFile, __LINE__), 0);  // the test keeps one reference

    {
        android::RawImage raw;
        raw.hwBuffer = buffer;
        void* addr = raw.getAddr();
        ASSERT_NE(addr, nullptr);
        // The second call must return the stored address without locking again, or the lock count
        // below would be 2 and one unlock would not balance it.
        EXPECT_EQ(raw.getAddr(), addr);
        EXPECT_EQ(DizHostBuffers::lockCount(buffer), 1);
    }
    // Can still be asked here because the test's own reference keeps the buffer alive after the
    // image is gone.
    EXPECT_EQ(DizHostBuffers::lockCount(buffer), 0);
    {
        android::RawImage never;
        ASSERT_EQ(mt::HardwareBuff::acquire(buffer, kFile, __LINE__), 0);
        never.hwBuffer = buffer;  // address never asked: released without an unlock
    }
    EXPECT_EQ(mt::errorCount(), errors);
    EXPECT_EQ(DizHostBuffers::errorCount(), bufferErrors);
    EXPECT_TRUE(mt::isAllocated(buffer));
    mt::HardwareBuff::release(buffer, kFile, __LINE__);
    EXPECT_EQ(mt::outstanding(mt::Kind::HardwareBuff).count, buffers);
}

// An output image allocates its own RAW16 buffer, entered under the common header's name and line.
TEST(RawImage, OutputImageAllocatesARaw16BufferAndLocksItForTheCpu) {
    const size_t errors = mt::errorCount();
    const size_t buffers = mt::outstanding(mt::Kind::HardwareBuff).count;
    {
        android::RawImage raw(24, 10, 0);
        ASSERT_NE(raw.hwBuffer, nullptr);
        EXPECT_EQ(raw.addr, nullptr);
        EXPECT_EQ(raw.kind, 0);
        // Bytes per row: 24 pixels of 2 bytes each.
        EXPECT_EQ(raw.stride, 48);
        EXPECT_EQ(raw.bytesPerPixel, 2);
        DizBufferDesc desc;
        ASSERT_EQ(camDizBufferDesc(raw.hwBuffer, desc), 0);
        EXPECT_EQ(desc.format, 32u);
        EXPECT_EQ(desc.width, 24u);
        EXPECT_EQ(desc.height, 10u);
        EXPECT_EQ(desc.usage, 0x20003u);
        // Without this flag the loop would pass silently if the buffer were not in the list at
        // all.
        bool listed = false;
        for (const mt::Allocation& a : mt::outstandingList(mt::Kind::HardwareBuff)) {
            if (a.ptr != raw.hwBuffer) continue;
            listed = true;
            EXPECT_EQ(a.file, "DIZCommon");
            // Pins the line under which the allocation is entered, so a change to that recorded
            // value has to be made here too.
            EXPECT_EQ(a.line, 3503);
        }
        EXPECT_TRUE(listed);
        ASSERT_NE(raw.getAddr(), nullptr);
        // The lock is taken by getAddr, so its usage can be read only after that call.
        EXPECT_EQ(DizHostBuffers::lastLockUsage(raw.hwBuffer), 51u);
    }
    // A failed allocation leaves a record without a buffer: no address, nothing to release.
    mt::failNthAllocation(1, mt::Kind::HardwareBuff);
    {
        android::RawImage failed(24, 10, 0);
        EXPECT_EQ(failed.hwBuffer, nullptr);
        EXPECT_EQ(failed.getAddr(), nullptr);
    }
    // Faults are global to the trace; left armed, they could hit an allocation of a later test.
    mt::clearFaults();
    EXPECT_EQ(mt::outstanding(mt::Kind::HardwareBuff).count, buffers);
    EXPECT_EQ(mt::errorCount(), errors);
}

// The AI watermark record's reset drops texts and elements and keeps its first word; a
// segmentation list's release frees both masks of each entry and keeps the list's storage.
TEST(AttachedRecords, WatermarkResetAndSegmentationRelease) {
    const size_t errors = mt::errorCount();
    const mt::Usage base = mt::outstanding();
    android::AiMasterWatermarkInfo wm;
    wm.scale = 1.0f;
    // 40 characters do not fit the inline storage of the common std::string implementations, so
    // this text lives on the heap, while the short colour text is stored inline.
    wm.styleId = std::string(40, 's');
    wm.backgroundType = 2;
    wm.backgroundColor = "#00ff00";
    wm.backgroundPath = std::string(40, 'p');
    wm.elementList.resize(3);
    wm.imageDisplayRect[2] = 640.0f;
    wm.videoDisplayRect[3] = 480.0f;
    wm.reset();
    EXPECT_EQ(wm.scale, 1.0f) << "the first 8 bytes keep their value";
    EXPECT_TRUE(wm.styleId.empty());
    EXPECT_TRUE(wm.backgroundColor.empty());
    EXPECT_TRUE(wm.backgroundPath.empty());
    EXPECT_EQ(wm.backgroundType, 0);
    EXPECT_TRUE(wm.elementList.empty());
    EXPECT_EQ(wm.elementList.capacity(), 0u) << "the element storage is released";
    EXPECT_EQ(wm.imageDisplayRect[2], 0.0f);
    EXPECT_EQ(wm.videoDisplayRect[3], 0.0f);

    android::bokehSegInfo empty;
    // A count without entries: release has to go by the list, since trusting the 3 would read past
    // an empty vector.
    empty.count = 3;
    empty.release();
    EXPECT_EQ(empty.count, 0);

    android::bokehSegInfo seg;
    seg.count = 2;
    seg.doCrop = 1;
    // Two entries with two masks each, so four blocks have to return to the trace.
    for (int i = 0; i < 2; ++i)
        seg.entries.push_back({mt::Native::malloc(96, kFile, __LINE__), mt::Native::malloc(48, kFile, __LINE__),
                               64, 36, 60, 30});
    seg.release();
    EXPECT_EQ(seg.count, 0);
    EXPECT_TRUE(seg.entries.empty());
    // Unlike the watermark's element list above, which gives its storage back on reset.
    EXPECT_GE(seg.entries.capacity(), 2u) << "the list keeps its storage";
    EXPECT_EQ(mt::outstanding().count, base.count) << mt::report();
    EXPECT_EQ(mt::errorCount(), errors);
}

}  // namespace
