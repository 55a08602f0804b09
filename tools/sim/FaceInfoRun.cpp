/*
 * Paints synthetic face frames, drives the face-information exports of a loaded library over one
 * or more requests and reports the outcome as JSON. prepare() comes first: it writes the debug
 * files and gives each request a face block and optional host records. runSteps() resolves each
 * named step to an export, calls it and keeps results and mask snapshots in the shared Impl.
 * report() reads that state and the request records, and writes binary copies beside the JSON.
 * Destruction may still call the library and touches the first record, so both must outlive the
 * run.
 */
#include "FaceInfoRun.h"

#include <json-c/json.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "DIZDump.h"
#include "dizcommon/DIZThreadManager.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "HostRequest.h"
#include "Library.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZFaceRecords.h"

namespace sim {

namespace {

// Four different levels, so the drawn regions can be told apart by luma alone. putLuma()
// multiplies them by 4 for P010, where the brightest, 201, becomes 804 and still fits 10 bits.
constexpr uint8_t kBackgroundLuma = 90;
constexpr uint8_t kFaceLuma = 201;
constexpr uint8_t kOccluderLuma = 40;
constexpr uint8_t kBodyLuma = 120;

// Stores the low byte first whatever the machine's byte order: 804 (0x324) becomes 0x24, 0x03.
void put16(uint8_t* p, unsigned v) {
    p[0] = uint8_t(v & 0xff);
    p[1] = uint8_t(v >> 8);
}

// One luma sample; P010 keeps the 8-bit value in the low bits of its 10.
void putLuma(Frame* f, int x, int y, uint8_t v) {
    // The stride counts bytes, not samples, so only x is scaled by the sample size: with 2-byte
    // samples and a stride of 64, x 3 on row 2 lands at 2 * 64 + 3 * 2 = 134. The callers keep x
    // and y inside the frame.
    uint8_t* p = f->data.data() + size_t(y) * f->stride + size_t(x) * bytesPerSample(f->format);
    if (f->format == PixelFormat::P010) put16(p, unsigned(v) << 2);
    else *p = v;
}

// Right and bottom are exclusive and the box is clipped to the frame: left -5 with right 3 paints
// columns 0 to 2. A box wholly outside, or with right not above left, paints nothing.
void paint(Frame* f, const FaceBox& b, uint8_t v) {
    for (int y = std::max(b.top, 0); y < std::min(b.bottom, f->height); ++y)
        for (int x = std::max(b.left, 0); x < std::min(b.right, f->width); ++x) putLuma(f, x, y, v);
}

// Exports of the glue, as the host resolves them.
struct GlueStep {
    const char* name;
    const char* symbol;
};
// The symbols are mangled C++ names that encode namespace, name and parameter type (16 is the
// length of "faceInfoRegister"), so a changed signature in the glue needs a new string here.
// faceInfoGetInfoFunc alone takes an AlgoInfoData, which is why runSteps() casts it to another
// function type.
constexpr GlueStep kGlue[] = {
    {"faceInfoRegister", "_ZN7android16faceInfoRegisterEPNS_15AlgoProcessDataE"},
    {"faceInfoProcess", "_ZN7android15faceInfoProcessEPNS_15AlgoProcessDataE"},
    {"faceInfoGetInfoFunc", "_ZN7android19faceInfoGetInfoFuncEPNS_12AlgoInfoDataE"},
    {"faceInfoUnregister", "_ZN7android18faceInfoUnregisterEPNS_15AlgoProcessDataE"},
};

// Matches the whole name, case included. A name outside the table gives null, which the callers
// hand on to the symbol lookup.
const char* glueSymbol(const std::string& step) {
    for (const GlueStep& g : kGlue)
        if (step == g.name) return g.symbol;
    return nullptr;
}

json_object* intArray(const int32_t* v, int n) {
    json_object* a = json_object_new_array();
    for (int i = 0; i < n; ++i) json_object_array_add(a, json_object_new_int(v[i]));
    return a;
}

json_object* rectArray(const android::DIZFaceRect& r) {
    const int32_t v[4] = {r.left, r.top, r.right, r.bottom};
    return intArray(v, 4);
}

// Faces of a view (main or group), at most its capacity.
template <int N>
json_object* describeView(const SnapFaceFfdDataN<N>& ffd, const SnapFaceAttrDataN<N>& attr) {
    // Indexed by the member number of the attribute data, so the order must follow attr.member(m),
    // and kMembers must not exceed these 10 names.
    static const char* const kAttrNames[10] = {"age",      "gender", "skinLuma", "skin_u", "skin_v",
                                               "skinType", "yellow", "black",    "white",  "brown"};
    json_object* o = json_object_new_object();
    // The count is reported as found, while the loop uses a clamped one: with N = 10, a faceNum of
    // 12 is shown as 12 with 10 faces listed, and -1 lists none. An odd count thus stays visible
    // without indexing past the arrays.
    json_object_object_add(o, "faceNum", json_object_new_int(ffd.faceNum));
    json_object* faces = json_object_new_array();
    const int n = std::clamp(ffd.faceNum, 0, N);
    for (int j = 0; j < n; ++j) {
        json_object* f = json_object_new_object();
        json_object_object_add(f, "rect", rectArray(ffd.rect[j]));
        json_object_object_add(f, "score", json_object_new_double(ffd.score[j]));
        json_object_object_add(f, "yaw", json_object_new_double(ffd.yaw[j]));
        json_object_object_add(f, "pitch", json_object_new_double(ffd.pitch[j]));
        json_object_object_add(f, "roll", json_object_new_double(ffd.roll[j]));
        const FaceLandmarks& lm = ffd.landmarks[j];
        // Counts the landmarks whose flag is exactly 1; other nonzero flags do not count.
        int occluded = 0;
        for (int k = 0; k < kFaceLandmarkSlots; ++k) occluded += lm.flag[k] == 1 ? 1 : 0;
        json_object_object_add(f, "occluded_points", json_object_new_int(occluded));
        const int32_t first[2] = {lm.x[0], lm.y[0]};
        json_object_object_add(f, "landmark_0", intArray(first, 2));
        json_object* a = json_object_new_object();
        for (int m = 0; m < SnapFaceAttrDataN<N>::kMembers; ++m)
            json_object_object_add(a, kAttrNames[m], json_object_new_int(attr.member(m)[j]));
        json_object_object_add(f, "attributes", a);
        json_object_array_add(faces, f);
    }
    json_object_object_add(o, "faces", faces);
    return o;
}

// The block's skin mask. Its contents only when it is certainly alive: right after a process
// step (contents true), or when the request holds it (a mask of the detector goes with it).
json_object* describeSkinMask(const android::AlgoProcessData* r, const SnapFaceInfo& block, bool contents) {
    // A null result becomes a JSON null in the report. Ownership is decided by address: the mask
    // is the request's when the block points at the very object held in pFaceSkinMaskCopy.
    const SkinMaskData* m = block.skinMaskData;
    if (m == nullptr) return nullptr;
    json_object* o = json_object_new_object();
    const bool owned = m == r->pFaceSkinMaskCopy;
    json_object_object_add(o, "owned_by_request", json_object_new_boolean(owned));
    json_object_object_add(o, "hybrid_raw", json_object_new_boolean(block.useHybridrawSkinMask != 0));
    // Past this point the mask itself is read, even for its width. For a mask the request does not
    // hold, report() therefore gets just the two flags above, while runSteps() asks for the
    // contents straight after processing.
    if (!contents && !owned) return o;
    json_object_object_add(o, "width", json_object_new_int(m->width));
    json_object_object_add(o, "height", json_object_new_int(m->height));
    json_object_object_add(o, "stride", json_object_new_int(m->stride));
    // Pixels are read only when the geometry is plausible: positive, within kMaxDimension and with
    // a stride that covers the width. Otherwise width, height and stride still appear, but "sum"
    // and "nonzero" are absent.
    if (m->Y != nullptr && m->width > 0 && m->height > 0 && m->width <= kMaxDimension &&
        m->height <= kMaxDimension && m->stride >= m->width) {
        // 64 bits, because the sum can outgrow an int: 4000 x 3000 samples of 255 give
        // 3,060,000,000.
        int64_t sum = 0;
        int64_t set = 0;
        for (int y = 0; y < m->height; ++y)
            for (int x = 0; x < m->width; ++x) {
                const uint8_t v = m->Y[size_t(y) * m->stride + size_t(x)];
                sum += v;
                set += v != 0 ? 1 : 0;
            }
        json_object_object_add(o, "sum", json_object_new_int64(sum));
        json_object_object_add(o, "nonzero", json_object_new_int64(set));
    }
    return o;
}

json_object* describeGroupRecord(const android::GroupPhotoInfo& g, const android::GroupPhotoDeviceInfo* d) {
    json_object* o = json_object_new_object();
    json_object_object_add(o, "version", json_object_new_double(g.version));
    json_object_object_add(o, "capMode", json_object_new_int(g.capMode));
    json_object_object_add(o, "zoomRatio", json_object_new_double(g.zoomRatio));
    json_object_object_add(o, "faceNum", json_object_new_int(g.faceNum));
    json_object_object_add(o, "facesEntered", json_object_new_int(g.facesEntered));
    json_object_object_add(o, "landmarkNum", json_object_new_int(g.landmarkNum));
    json_object_object_add(o, "mirror", json_object_new_int(g.mirror));
    json_object_object_add(o, "exposureTime", json_object_new_double(g.exposureTime));
    json_object_object_add(o, "focusRect", intArray(g.focusRect, 4));
    json_object* faces = json_object_new_array();
    // Clamped as in describeView(): the faceNum above is the stored one, the list ends at
    // kMaxFaces.
    for (int j = 0; j < std::clamp(g.faceNum, 0, android::GroupPhotoInfo::kMaxFaces); ++j) {
        json_object* f = json_object_new_object();
        json_object_object_add(f, "id", json_object_new_int(g.id[j]));
        json_object_object_add(f, "age", json_object_new_int(g.age[j]));
        json_object_object_add(f, "gender", json_object_new_int(g.gender[j]));
        json_object_object_add(f, "rect", intArray(g.rect[j], 4));
        json_object_object_add(f, "yaw", json_object_new_double(g.yaw[j]));
        json_object_object_add(f, "pitch", json_object_new_double(g.pitch[j]));
        json_object_object_add(f, "roll", json_object_new_double(g.roll[j]));
        json_object_object_add(f, "restoreMark", json_object_new_int(g.restoreMark[j]));
        json_object_array_add(faces, f);
    }
    json_object_object_add(o, "faces", faces);
    if (d != nullptr) {
        json_object* dev = json_object_new_object();
        json_object_object_add(dev, "version", json_object_new_double(d->version));
        json_object_object_add(dev, "isFront", json_object_new_int(d->isFront));
        // The array may be filled to its last byte without a terminator, so the search is bounded
        // by its size and the length is passed explicitly.
        const size_t n = strnlen(d->productModel, sizeof d->productModel);
        json_object_object_add(dev, "productModel", json_object_new_string_len(d->productModel, int(n)));
        json_object_object_add(o, "device", dev);
    }
    return o;
}

bool writeBytes(const std::string& path, const void* data, size_t size) {
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (fp == nullptr) return false;
    const bool ok = std::fwrite(data, 1, size, fp) == size;
    // fclose stands first in the condition so that it runs even after a short write. Its result
    // counts too, because buffered data may fail to reach the file only at that moment.
    return std::fclose(fp) == 0 && ok;
}

// Files under a folder of the device root, by relative name, with their sizes.
json_object* listFiles(const std::string& dir) {
    namespace fs = std::filesystem;
    // A folder that is absent or cannot be opened sets ec instead of throwing, so the loop is
    // skipped and the list comes out empty.
    std::vector<std::pair<std::string, uintmax_t>> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.emplace_back(fs::relative(it->path(), dir, ec).string(), it->file_size(ec));
    // Directory iteration has no defined order; sorting by name keeps reports comparable between
    // runs.
    std::sort(files.begin(), files.end());
    json_object* a = json_object_new_array();
    for (const auto& [name, size] : files) {
        json_object* o = json_object_new_object();
        json_object_object_add(o, "file", json_object_new_string(name.c_str()));
        json_object_object_add(o, "bytes", json_object_new_int64(int64_t(size)));
        json_object_array_add(a, o);
    }
    return a;
}

}  // namespace

// Draws the scenario's boxes over a flat gray picture. RAW16 frames are left as they are, since
// the code below writes a luma plane followed by a chroma plane.
void drawFacePattern(const FacePatternSpec& spec, Frame* f) {
    if (f->format == PixelFormat::RAW16) return;
    for (int y = 0; y < f->height; ++y)
        for (int x = 0; x < f->width; ++x) putLuma(f, x, y, kBackgroundLuma);
    uint8_t* chroma = f->data.data() + f->chromaOffset();
    // Chroma has half the rows, and each row holds width samples because the two components are
    // interleaved at half the horizontal resolution. 128 is neutral (512 in 10 bits), so the
    // picture stays gray.
    for (int y = 0; y < f->height / 2; ++y) {
        uint8_t* row = chroma + size_t(y) * f->stride;
        if (f->format == PixelFormat::P010) {
            for (int x = 0; x < f->width; ++x) put16(row + size_t(x) * 2, 128u << 2);
        } else {
            std::memset(row, 128, size_t(f->width));
        }
    }
    // The order decides overlaps, since later boxes overwrite earlier ones: an occluder hides part
    // of a face, and a body hides both.
    for (const FaceBox& b : spec.faces) paint(f, b, kFaceLuma);
    for (const FaceBox& b : spec.occluders) paint(f, b, kOccluderLuma);
    for (const FaceBox& b : spec.bodies) paint(f, b, kBodyLuma);
}

struct FaceInfoRun::Impl {
    // The record is borrowed: for request 0 it is the caller's, for the others it belongs to
    // owned. group, device and lock are heap objects the record refers to by plain address, and
    // those addresses stay valid when the vector moves its elements.
    struct Request {
        android::AlgoProcessData* record = nullptr;
        std::unique_ptr<HostRequest> owned;  // null for the run's own request
        std::unique_ptr<android::GroupPhotoInfo> group;
        std::unique_ptr<android::GroupPhotoDeviceInfo> device;
        std::unique_ptr<android::ThreadManager> lock;
    };
    FaceInfoSpec spec;
    int width = 0;
    int height = 0;
    int frames = 0;
    std::vector<Request> requests;
    json_object* steps = nullptr;
    // Set by runSteps() and used after it: report() and the destructor still look up symbols
    // through it.
    const Library* lib = nullptr;
    std::vector<json_object*> masksAfterProcess;  // per request, from the last process step
    bool registered = false;  // a register step ran with no unregister step after it

    // The order matters. Unregister gets a record whose host pointers are still set, then the JSON
    // references are dropped, and the pointers are cleared last, before the members of each
    // Request free what they point to.
    ~Impl() {
        // A host unregisters before it ends: face information's init threads may still run
        // (nothing joins them before the first detection), and must not outlive the process.
        if (registered && lib != nullptr && !requests.empty())
            if (void* fn = lib->symbol(glueSymbol("faceInfoUnregister")))
                reinterpret_cast<AlgoEntryFunc>(fn)(requests.front().record);
        if (steps) json_object_put(steps);
        for (json_object* o : masksAfterProcess) json_object_put(o);
        // The host's records go first: the requests must not point at them afterwards.
        for (Request& r : requests) {
            if (r.record == nullptr) continue;
            r.record->pGroupPhotoInfo = nullptr;
            r.record->pGroupPhotoDeviceInfo = nullptr;
            r.record->pThreadManager = nullptr;
        }
    }

    // Gives the request its face block and, as the spec asks, the group records and the thread
    // manager. Throws ScenarioError when the block file does not fit.
    void attach(Request* q) {
        android::AlgoProcessData* r = q->record;
        void* block = ::operator new(sizeof(SnapFaceInfo));
        // Without a block file these zeros are the starting state: no faces, no mask and no group
        // view.
        std::memset(block, 0, sizeof(SnapFaceInfo));
        if (!spec.blockFile.empty()) {
            FILE* fp = std::fopen(spec.blockFile.c_str(), "rb");
            // The size must match exactly. A short file fails the fread test, and a longer one
            // fails because fgetc finds another byte instead of EOF.
            const bool ok = fp != nullptr && std::fread(block, 1, sizeof(SnapFaceInfo), fp) == sizeof(SnapFaceInfo) &&
                            std::fgetc(fp) == EOF;
            if (fp) std::fclose(fp);
            // The record does not refer to the block yet, so it has to be freed here before the
            // throw.
            if (!ok) {
                ::operator delete(block);
                throw ScenarioError("face_info.block: \"" + spec.blockFile + "\" must hold exactly " +
                                    std::to_string(sizeof(SnapFaceInfo)) + " bytes");
            }
            // Pointers cannot come from a file: the block starts without mask, slot blocks or group view.
            auto* b = static_cast<SnapFaceInfo*>(block);
            b->skinMaskData = nullptr;
            std::memset(b->frameBlocks, 0, sizeof b->frameBlocks);
            b->groupSnapFaceFFdData = nullptr;
            b->groupSnapFaceAttrData = nullptr;
        }
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(block, sizeof(SnapFaceInfo), "quorvel-sim", 1));
        r->pSnapFaceInfo = static_cast<SnapFaceInfo*>(block);
        // Both records are made together and zeroed, so nonzero values in the report's group entry
        // were put there after this point.
        if (spec.groupRecords) {
            q->group = std::make_unique<android::GroupPhotoInfo>();
            q->device = std::make_unique<android::GroupPhotoDeviceInfo>();
            std::memset(q->group.get(), 0, sizeof(android::GroupPhotoInfo));
            std::memset(q->device.get(), 0, sizeof(android::GroupPhotoDeviceInfo));
            r->pGroupPhotoInfo = q->group.get();
            r->pGroupPhotoDeviceInfo = q->device.get();
        }
        r->faceInfoDoneBySinglePortrait = spec.singlePortraitDone ? 1 : 0;
        if (spec.threadManagerLock) {
            q->lock = std::make_unique<android::ThreadManager>();
            r->pThreadManager = q->lock.get();
        }
    }
};

FaceInfoRun::FaceInfoRun() : impl_(new Impl) {}
FaceInfoRun::~FaceInfoRun() = default;

// The spec is copied even when the section is off, because runSteps() and report() test its
// enabled flag to do nothing. When it is on, frames must not be empty, since the first one sets
// the size. A failing debug file throws before any request is set up.
void FaceInfoRun::prepare(const Scenario& s, const std::vector<Frame>& frames, android::AlgoProcessData* first) {
    impl_->spec = s.faceInfo;
    if (!s.faceInfo.enabled || first == nullptr) return;
    writeFaceDebugFiles(s.faceInfo, s.deviceRoot);
    impl_->width = frames.front().width;
    impl_->height = frames.front().height;
    impl_->frames = int(frames.size());
    for (int i = 0; i < s.faceInfo.requests; ++i) {
        Impl::Request q;
        if (i == 0) {
            // Request 0 uses the caller's record, which must outlive this object because the
            // destructor still writes to it.
            q.record = first;
        } else {
            q.owned = std::make_unique<HostRequest>();
            q.owned->build(s, frames);
            q.record = q.owned->record();
            // The second request gets identity 2, the third 3; the first keeps the one it came
            // with.
            q.record->identity = i + 1;
        }
        // The request goes into the vector before attach(), so that after a throw there the
        // destructor still finds it and clears its pointers. The address passed on is good for
        // this call only, as the next push_back may move the element.
        impl_->requests.push_back(std::move(q));
        impl_->attach(&impl_->requests.back());
    }
}

// Runs the steps in the scenario's order, adding one JSON entry and one text line for each.
// Register, unregister and the info query run once, while process goes over all requests. A
// missing export is noted and the remaining steps still run.
void FaceInfoRun::runSteps(const Library& lib, std::vector<std::string>* lines) {
    Impl& m = *impl_;
    if (!m.spec.enabled || m.requests.empty()) return;
    m.lib = &lib;
    m.steps = json_object_new_array();
    android::AlgoProcessData* first = m.requests.front().record;
    for (const std::string& step : m.spec.steps) {
        json_object* e = json_object_new_object();
        json_object_object_add(e, "step", json_object_new_string(step.c_str()));
        void* fn = lib.symbol(glueSymbol(step));
        std::string line = step + ": ";
        if (fn == nullptr) {
            json_object_object_add(e, "status", json_object_new_string("missing"));
            line += "missing";
        } else if (step == "faceInfoGetInfoFunc") {
            android::AlgoInfoData info;
            info.width = m.width;
            info.height = m.height;
            info.count = m.frames;
            const int rc = reinterpret_cast<AlgoGetInfoFunc>(fn)(&info);
            json_object_object_add(e, "status", json_object_new_string("ok"));
            json_object_object_add(e, "result", json_object_new_int(rc));
            json_object_object_add(e, "processTimeEstimate", json_object_new_int(info.processTimeEstimate));
            json_object_object_add(e, "runTimeMemSize", json_object_new_int(info.runTimeMemSize));
            line += "result " + std::to_string(rc) + ", " + std::to_string(info.runTimeMemSize) + " MB";
        } else if (step == "faceInfoProcess") {
            auto call = reinterpret_cast<AlgoEntryFunc>(fn);
            // Sized beforehand with one slot per request, so concurrent calls write different
            // elements and need no lock.
            std::vector<int> rc(m.requests.size(), 0);
            // In the concurrent case the measured time also covers starting and joining the
            // threads.
            const auto t0 = std::chrono::steady_clock::now();
            if (m.spec.concurrent && m.requests.size() > 1) {
                // The threads wait on this flag until all of them exist, so the calls start close
                // together instead of being staggered by thread creation.
                std::atomic<bool> go{false};
                std::vector<std::thread> threads;
                for (size_t i = 0; i < m.requests.size(); ++i)
                    threads.emplace_back([&, i] {
                        while (!go.load()) std::this_thread::yield();
                        rc[i] = call(m.requests[i].record);
                    });
                go = true;
                // Joining comes before the results and masks are read below, so no call is still
                // writing them.
                for (std::thread& t : threads) t.join();
            } else {
                for (size_t i = 0; i < m.requests.size(); ++i) rc[i] = call(m.requests[i].record);
            }
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            json_object_object_add(e, "status", json_object_new_string("ok"));
            json_object* results = json_object_new_array();
            for (int v : rc) json_object_array_add(results, json_object_new_int(v));
            json_object_object_add(e, "results", results);
            json_object_object_add(e, "concurrent", json_object_new_boolean(m.spec.concurrent && rc.size() > 1));
            // New slots start as null, which json_object_put accepts, so the first process step
            // and later ones share this loop. A repeated step replaces the earlier snapshot.
            m.masksAfterProcess.resize(m.requests.size(), nullptr);
            for (size_t i = 0; i < m.requests.size(); ++i) {
                json_object_put(m.masksAfterProcess[i]);
                const android::AlgoProcessData* r = m.requests[i].record;
                m.masksAfterProcess[i] = r->pSnapFaceInfo ? describeSkinMask(r, *r->pSnapFaceInfo, true) : nullptr;
            }
            json_object_object_add(e, "ms", json_object_new_double(ms));
            line += "results";
            for (int v : rc) line += " " + std::to_string(v);
        } else {
            // Register and unregister end up here. The registered flag follows the call and not
            // its result, so the destructor unregisters whatever register returned.
            const int rc = reinterpret_cast<AlgoEntryFunc>(fn)(first);
            if (step == "faceInfoRegister") m.registered = true;
            if (step == "faceInfoUnregister") m.registered = false;
            json_object_object_add(e, "status", json_object_new_string("ok"));
            json_object_object_add(e, "result", json_object_new_int(rc));
            line += "result " + std::to_string(rc);
        }
        json_object_array_add(m.steps, e);
        lines->push_back(line);
    }
}

// Returns null when the section is off. When it is on but no step has run, the object is still
// built, with an empty "steps" array. The caller gets its own reference and has to release it.
json_object* FaceInfoRun::report(const std::string& outDir, const std::string& deviceRoot) const {
    const Impl& m = *impl_;
    if (!m.spec.enabled) return nullptr;
    json_object* o = json_object_new_object();
    if (m.lib != nullptr)
        if (const auto* version = static_cast<const int32_t*>(m.lib->symbol("g_faceInfoVersion")))
            json_object_object_add(o, "g_faceInfoVersion", json_object_new_int(*version));
    // The extra reference lets the report and Impl each release the same array, so the report may
    // be freed before or after this object.
    json_object_object_add(o, "steps", m.steps ? json_object_get(m.steps) : json_object_new_array());
    json_object* byteTags = json_object_new_array();
    for (const ByteTagSpec& t : m.spec.byteTags) {
        json_object* b = json_object_new_object();
        json_object_object_add(b, "tag", json_object_new_string(t.tag.c_str()));
        json_object_object_add(b, "file", json_object_new_string(t.path.c_str()));
        json_object_object_add(b, "bytes", json_object_new_int64(int64_t(t.bytes)));
        json_object_array_add(byteTags, b);
    }
    json_object_object_add(o, "byte_tags", byteTags);
    json_object* list = json_object_new_array();
    for (size_t i = 0; i < m.requests.size(); ++i) {
        const Impl::Request& q = m.requests[i];
        const android::AlgoProcessData* r = q.record;
        json_object* e = json_object_new_object();
        json_object_object_add(e, "index", json_object_new_int(int(i)));
        // A request without a parameter holder and a holder without the key both give "".
        const std::string done =
            r->pParamsHolder && r->pParamsHolder->hasValue("faceinfo_process_done")
                ? r->pParamsHolder->getValue("faceinfo_process_done")
                : "";
        json_object_object_add(e, "faceinfo_process_done", json_object_new_string(done.c_str()));
        json_object_object_add(e, "faceInfoVersion", json_object_new_int(r->faceInfoVersion));
        json_object_object_add(e, "single_portrait_done", json_object_new_int(r->faceInfoDoneBySinglePortrait));
        // Room for the longest name: 11 characters, up to 20 digits of a 64-bit index, ".bin" and
        // the terminator make 36. Both file names can share the buffer because
        // json_object_new_string copies the text.
        char name[40];
        if (const SnapFaceInfo* b = r->pSnapFaceInfo) {
            json_object_object_add(e, "block", describeView(b->snapFaceFFdData, b->snapFaceAttrData));
            // Steps after the last process call may have released the mask, so contents are not
            // requested here; "skin_mask_after_process" below carries the earlier snapshot.
            json_object_object_add(e, "skin_mask", describeSkinMask(r, *b, false));
            json_object* group = nullptr;
            // Faces and attributes are read side by side, so both halves must be present;
            // otherwise "group_view" is a JSON null.
            if (b->groupSnapFaceFFdData != nullptr && b->groupSnapFaceAttrData != nullptr)
                group = describeView(*b->groupSnapFaceFFdData, *b->groupSnapFaceAttrData);
            json_object_object_add(e, "group_view", group);
            // The block as the host would read it, without its process addresses.
            SnapFaceInfo copy;
            std::memcpy(&copy, b, sizeof copy);
            // The same members are cleared in attach() for a block read from a file. A pointer
            // member added to SnapFaceInfo needs clearing in both places, here because its value
            // would differ from run to run.
            copy.skinMaskData = nullptr;
            std::memset(copy.frameBlocks, 0, sizeof copy.frameBlocks);
            copy.groupSnapFaceFFdData = nullptr;
            copy.groupSnapFaceAttrData = nullptr;
            std::snprintf(name, sizeof name, "face_block_%02zu.bin", i);
            // The key is added only after a complete write, so a failed one shows as a missing
            // "block_file" while the rest of the report is still produced.
            if (writeBytes(outDir + "/" + name, &copy, sizeof copy))
                json_object_object_add(e, "block_file", json_object_new_string(name));
        }
        // The vector is empty until a process step has run, and then the key is absent. A null
        // snapshot, from a block without a mask, is stored as a JSON null.
        if (i < m.masksAfterProcess.size())
            json_object_object_add(e, "skin_mask_after_process", json_object_get(m.masksAfterProcess[i]));
        if (q.group) {
            json_object_object_add(e, "group_record", describeGroupRecord(*q.group, q.device.get()));
            std::snprintf(name, sizeof name, "group_info_%02zu.bin", i);
            if (writeBytes(outDir + "/" + name, q.group.get(), sizeof(android::GroupPhotoInfo)))
                json_object_object_add(e, "group_file", json_object_new_string(name));
        }
        json_object_array_add(list, e);
    }
    json_object_object_add(o, "requests", list);
    // The parts are joined without separators, so the slash before the folder name has to come
    // from getDumpPath(). A folder that was not created gives an empty list.
    json_object_object_add(o, "dumps", listFiles(deviceRoot + android::DIZDump::getDumpPath() + "faceinfo"));
    json_object_object_add(o, "fbdump", listFiles(deviceRoot + android::DIZDump::getDumpPath() + "fbdump"));
    return o;
}

}  // namespace sim
