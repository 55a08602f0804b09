/*
 * Builds a capture request and a copy record for each test, fills request slots with patterned
 * buffers and metadata, and checks at the end that tracked memory is back where it began. SetUp
 * takes the baseline counts before it makes either record. putFrame notes every block it places
 * with its allocation number, and destroyRecords picks out those at or beyond frameNum while the
 * request can still be read. TearDown releases just those blocks and then compares the counts. The
 * free functions make and compare buffers and run a step under a time limit.
 */
#include "frame_copy_fixture.h"

#include <system/camera_metadata.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"

using namespace android;

void* makeImage(const BufferGeometry& g, uint8_t seed) {
    DizHostBufferSpec spec;
    spec.format = g.format;
    spec.width = g.width;
    spec.height = g.height;
    spec.rowStride = g.rowStride;
    spec.scanline = g.scanline;
    spec.planeGap = g.planeGap;
    spec.name = std::string("src-") + g.name;
    void* buffer = DizHostBuffers::create(spec, "frame_copy_fixture.cpp", __LINE__);
    if (buffer == nullptr) return nullptr;
    DizHostBufferLayout layout;
    DizHostBuffers::layout(buffer, &layout);
    uint8_t* bytes = DizHostBuffers::data(buffer);
    // Since 7 * 256 is a multiple of 256, the first two terms alone would repeat every 256 bytes,
    // and a copy off by that much would go unnoticed. The third term shifts each block by 13: with
    // seed 1, byte 0 is 1 and byte 256 is 14.
    for (size_t i = 0; i < layout.allocSize; ++i) {
        bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8) * 13);
    }
    return buffer;
}

::testing::AssertionResult rowsEqual(void* a, void* b) {
    DizHostBufferLayout la, lb;
    if (!DizHostBuffers::layout(a, &la) || !DizHostBuffers::layout(b, &lb)) {
        return ::testing::AssertionFailure() << "not a buffer";
    }
    // This must come before the row loop, which takes its plane count, row counts and row lengths
    // from the first buffer alone.
    if (la.format != lb.format || la.width != lb.width || la.height != lb.height || la.planeCount != lb.planeCount) {
        return ::testing::AssertionFailure() << "geometry differs: " << la.width << "x" << la.height << " vs "
                                             << lb.width << "x" << lb.height;
    }
    for (uint32_t p = 0; p < la.planeCount; ++p) {
        // Only rowBytes of each row are compared, so buffers with different strides, scanlines or
        // plane gaps still match when their pixels do.
        for (uint32_t r = 0; r < la.planes[p].rows; ++r) {
            const uint8_t* ra = DizHostBuffers::planeRow(a, static_cast<int>(p), r);
            const uint8_t* rb = DizHostBuffers::planeRow(b, static_cast<int>(p), r);
            if (ra == nullptr || rb == nullptr || std::memcmp(ra, rb, la.planes[p].rowBytes) != 0) {
                return ::testing::AssertionFailure() << "plane " << p << " row " << r << " differs";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The plain block only serves as the source of the copy and is freed here. The caller gets the
// copy, which the memory trace counts until it is released.
camera_metadata* makeMeta(int32_t value) {
    camera_metadata_t* plain = allocate_camera_metadata(4, 16);
    add_camera_metadata_entry(plain, ANDROID_SENSOR_SENSITIVITY, &value, 1);
    camera_metadata* tracked = DIZMetadata::copyMetadata(plain);
    free_camera_metadata(plain);
    return tracked;
}

int32_t metaValue(camera_metadata* meta) {
    camera_metadata_ro_entry_t entry;
    // A null block and a missing entry both give -1, so tests should not store -1 as a real value.
    if (meta == nullptr || find_camera_metadata_ro_entry(meta, ANDROID_SENSOR_SENSITIVITY, &entry) != 0) return -1;
    return entry.data.i32[0];
}

uint32_t widthOf(void* buffer) {
    DizHostBufferLayout l;
    // An unknown buffer gives 0, so the unset layout is never read.
    return DizHostBuffers::layout(buffer, &l) ? l.width : 0;
}

uint32_t formatOf(void* buffer) {
    DizHostBufferLayout l;
    return DizHostBuffers::layout(buffer, &l) ? l.format : 0;
}

int runStepWithHangDetector(int (*step)(AlgoProcessData*), AlgoProcessData* data) {
    std::packaged_task<int()> task([step, data] { return step(data); });
    std::future<int> done = task.get_future();
    // The thread is detached and the result comes through a packaged_task, because the future of
    // std::async would wait in its destructor and a hung step would block the test forever.
    std::thread(std::move(task)).detach();
    if (done.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
        ADD_FAILURE() << "step did not return";
        std::abort();  // the step still runs on the request
    }
    // An exception thrown by the step is rethrown here, on the test's own thread.
    return done.get();
}

namespace {

// A parameter holder as the host makes one: entered in the memory trace, which the record's
// destructor expects.
DIZParamsHolder* newHolder() {
    auto* holder = new DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(holder, sizeof(*holder), "frame_copy_fixture.cpp", __LINE__));
    return holder;
}

// Allocation number of a live block of the memory trace, 0 when it is not live.
uint64_t serialOf(const void* block) {
    if (block == nullptr) return 0;
    // Addresses can be reused after a release. The allocation number lets TearDown tell the block
    // it placed from a newer one at the same address.
    for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList()) {
        if (a.ptr == block) return a.serial;
    }
    return 0;
}

}  // namespace

void FrameCopyFixture::SetUp() {
    // Saved before the next line replaces it, so that TearDown can give later tests the layout
    // they expect.
    savedLayout = DizHostBuffers::defaultLayout();
    DizHostBuffers::setDefaultLayout({128, 32, 64});
    DizHostBuffers::clearLockFaults();
    DIZMemTrace::clearFaults();
    DIZJsonParser::clearJsonValues();
    g_PropEnableFlag = false;
    setPlatform(1);
    // Taken before the records and their holders exist, so these must be gone again by teardown
    // too.
    before = DIZMemTrace::outstanding();
    memErrors = DIZMemTrace::errorCount();
    bufferErrors = DizHostBuffers::errorCount();

    mDestroyed = false;
    mPlaced.clear();
    request = std::make_unique<AlgoProcessData>();
    request->identity = 77;
    request->pParamsHolder = newHolder();
    copy = std::make_unique<AlgoProcessData>();
    copy->pParamsHolder = newHolder();
    info = manager.addCapture(request.get());
    info->paralParamMgr->setCopyProcData(copy.get());
    // The manager's address travels as an integer. The manager is a member of the fixture, so the
    // address stays valid until after TearDown.
    params().set<long long>("apsmodemanager_ptr", static_cast<long long>(reinterpret_cast<uintptr_t>(&manager)));
}

void FrameCopyFixture::destroyRecords() {
    if (mDestroyed) return;
    mDestroyed = true;
    mHostKept.clear();
    for (const Placed& p : mPlaced) {
        // frameNum has to be read before the request is reset below. With frameNum 2, frames in
        // slots 0 and 1 go with the record and one in slot 2 stays with the host.
        if (p.slot >= request->frameNum) mHostKept.push_back(p);
    }
    manager.removeCapture(request.get());
    request.reset();
    copy.reset();
}

void FrameCopyFixture::TearDown() {
    destroyRecords();
    for (const Placed& p : mHostKept) {
        for (int k = 0; k < 4; ++k) {
            if (p.blocks[k] == nullptr) continue;
            // A different number, or 0, means the block is no longer the one placed. Releasing it
            // anyway could free a newer block, so it is reported and left alone.
            if (serialOf(p.blocks[k]) != p.serials[k]) {
                ADD_FAILURE() << "host block " << k << " of slot " << p.slot << " was released by the library";
                continue;
            }
            // Entries 0 and 1 are the image and tdata buffers, 2 and 3 the metadata blocks; each
            // kind has its own release call.
            if (k < 2) {
                DIZMemTrace::HardwareBuff::release(p.blocks[k]);
            } else {
                DIZMemTrace::Native::free(p.blocks[k]);
            }
        }
    }
    mHostKept.clear();
    mPlaced.clear();
    // Measured only after the host's own blocks are released, otherwise they would count as leaks.
    DIZMemTrace::Usage after = DIZMemTrace::outstanding();
    EXPECT_EQ(after.count, before.count) << DIZMemTrace::report();
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(DIZMemTrace::errorCount(), memErrors) << "double or unknown free";
    EXPECT_EQ(DizHostBuffers::errorCount(), bufferErrors) << "bad lock, unlock or release";
    DizHostBuffers::setDefaultLayout(savedLayout);
    DizHostBuffers::clearLockFaults();
    DIZMemTrace::clearFaults();
    DIZJsonParser::clearJsonValues();
}

// Reads the pointers from the live request, so call it before destroyRecords and while the slot
// still holds its frame. Slot 4 gives frameId 1004 and role 1.
std::string FrameCopyFixture::slotListing(int i, const BufferGeometry& g, long long timestamp) {
    char line[512];
    std::snprintf(line, sizeof(line),
                  "[after] %d/%d, frameId: %lld, timestamp: %lld, role %d, format: %d, wxh: %dx%d, stride: %d, "
                  "logicMeta: %p, physicMeta: %p, imageBuffer: %p, tdataBuffer: %p",
                  i, request->frameNum, 1000LL + i, timestamp, i % 3, static_cast<int>(g.format),
                  static_cast<int>(g.width), static_cast<int>(g.height), static_cast<int>(g.rowStride),
                  static_cast<void*>(request->logicMeta[i]), static_cast<void*>(request->physicMeta[i]),
                  slot(i).imageBuffer, slot(i).tdataBuffer);
    return line;
}

std::vector<std::string> FrameCopyFixture::slotListings(const std::vector<LogLine>& lines) {
    return bodiesAt(lines, "INFO", "[after] ");
}

// Does not touch frameNum; the test sets it, and its value at teardown decides who releases this
// frame. The seed depends on the slot (1 for slot 0, 32 for slot 1), so a copy taken from the
// wrong slot differs.
void FrameCopyFixture::putFrame(int i, const BufferGeometry& g, bool tdata, bool meta) {
    slot(i).imageBuffer = makeImage(g, static_cast<uint8_t>(i * 31 + 1));
    slot(i).frameId = 1000 + i;
    slot(i).role = i % 3;
    if (tdata) {
        const BufferGeometry t{"tdata", DIZ_FMT_Y8, 40, 4, 48, 5, 0};
        slot(i).tdataBuffer = makeImage(t, static_cast<uint8_t>(i * 17 + 3));
    }
    if (meta) {
        request->logicMeta[i] = makeMeta(100 + i);
        request->physicMeta[i] = makeMeta(200 + i);
    }
    // The pointers are kept as placed, so a slot that is changed later does not hide the original
    // blocks from TearDown. Absent blocks stay null and get number 0.
    Placed p{i, {slot(i).imageBuffer, slot(i).tdataBuffer, request->logicMeta[i], request->physicMeta[i]}, {}};
    for (int k = 0; k < 4; ++k) p.serials[k] = serialOf(p.blocks[k]);
    mPlaced.push_back(p);
}
