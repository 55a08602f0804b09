// Common capture parameters built from camera metadata, through both adapters.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include <system/camera_metadata.h>

#include "DIZAlgoBase.h"
#include "DIZAlgoBase_V2.h"
#include "DIZMetadata.h"
#include "algobase_test_util.h"

using android::AlgoProcessData;
using android::DIZMetadata;
using android::DIZVendorTags;
using namespace algobase_test;

namespace {

// Runs both algorithm adapters through one set of typed tests, so a case holds for the two
// generations alike. A test hangs camera metadata and a host buffer on a Request, hands
// getAlgoBaseParameters an output record, then checks the return code, the stored values and the
// captured log lines. In most tests the record is first filled with this byte, so a field that
// still holds it throughout was not written. Taking the log empties it, which is why tests take it
// just before the call whose lines they check.
constexpr uint8_t kSentinelByte = 0x5A;

// Lifts the adapter's name and stored orientation into public view, so a test can seed them before
// a call and read them after it. The using-declarations are also what makes the names visible
// here, since the base class depends on a template parameter.
template <class Adapter>
class Probe : public Adapter {
public:
    using Adapter::mAlgoName;
    using Adapter::mOrientation;
    // The size is that of the member array, so a longer name is cut and still terminated. The name
    // follows "algo: " in the log lines; a test that sets none expects two spaces there.
    void name(const char* n) { snprintf(mAlgoName, sizeof(mAlgoName), "%s", n); }
};

// A request whose frames carry metadata; the first input is an NV21 host buffer.
class Request {
public:
    // ASSERT macros cannot be used in a constructor, so a failed step here is reported and
    // construction goes on. The object can be neither copied nor moved, which the request relies
    // on: it keeps a pointer to the tag map member.
    Request(uint32_t width = 4000, uint32_t height = 3000) : request_(std::make_unique<AlgoProcessData>()) {
        // Registration has to come before the map is filled, because the map is what later turns
        // these names into tags. A registered tag must not be 0, and the message names the one
        // that failed.
        for (const auto& t : std::vector<std::pair<const char*, int>>{{"com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE},
                                                                     {"com.qti.chi.statsaec.AecLux", TYPE_FLOAT},
                                                                     {"com.qti.stats_control.drc_gain", TYPE_FLOAT},
                                                                     {"com.tavro.pf.colortemperature", TYPE_INT32},
                                                                     {"com.tavro.isp.ccm.gains", TYPE_FLOAT}})
            EXPECT_NE(0u, DIZVendorTags::registerTag(t.first, t.second)) << t.first;
        DIZVendorTags::fillVendorTagMap(tags_);
        request_->vendorTagMap = &tags_;
        DizHostBufferSpec spec;
        spec.format = DIZ_FMT_NV21;
        spec.width = width;
        spec.height = height;
        buffer_ = DizHostBuffers::create(spec);
        EXPECT_NE(nullptr, buffer_);
        // Slot 0 is the buffer whose size the face scaling uses. The handle is also kept in
        // buffer_, so a test may clear this field without losing the buffer.
        request_->dizInputBuff[0].imageBuffer = buffer_;
    }
    ~Request() {
        // The test owns what it hung on the request.
        for (camera_metadata*& m : request_->logicMeta) {
            // Covers the logicMeta slots alone. A test that hangs metadata on another field of the
            // request has to free it and clear that field itself.
            if (m != nullptr) free_camera_metadata(m);
            m = nullptr;
        }
        // The borrowed pointers are cleared while the request still exists, since its own
        // destruction runs after this body and must not find pointers to things the test has
        // released.
        request_->dizInputBuff[0].imageBuffer = nullptr;
        request_->vendorTagMap = nullptr;
        // Releases through the saved handle rather than the request's field, which a test may have
        // set to null.
        if (buffer_ != nullptr) DIZMemTrace::HardwareBuff::release(buffer_);
    }

    AlgoProcessData* get() { return request_.get(); }
    // Allocates on first use, which gives tests two different states: a slot that was not asked
    // for stays null, while calling this and adding nothing leaves metadata without entries. The
    // index is not checked against the number of slots.
    camera_metadata* frame(int i) {
        // The room is fixed at 32 entries and 16384 data bytes, because the setters below pass the
        // pointer by value and could not hand back a larger block. One full face record alone
        // takes 12072 of those bytes.
        if (request_->logicMeta[i] == nullptr) request_->logicMeta[i] = allocate_camera_metadata(32, 16384);
        return request_->logicMeta[i];
    }
    // The count passed on is in elements, not bytes, so T has to match the tag's type. Callers
    // name T explicitly because it cannot be deduced from a braced list.
    template <class T>
    void add(int i, uint32_t tag, std::vector<T> values) {
        EXPECT_EQ(0, DIZMetadata::setMetadata(frame(i), tag, values.data(), static_cast<int>(values.size())));
    }
    // Looks the name up in this object's own map, not through the request's pointer, so it does
    // not depend on what a test does to that pointer.
    template <class T>
    void addVendor(int i, const char* name, std::vector<T> values) {
        EXPECT_EQ(0, DIZMetadata::setMetadata(frame(i), tags_, name, values.data(), static_cast<int>(values.size())))
            << name;
    }
    // Here the size is in bytes and decides whether a string carries its terminator: "IMX766" with
    // 7 includes it, "IMX9" with 4 does not.
    void addBytes(int i, const char* name, const void* data, size_t size) {
        EXPECT_EQ(0, DIZMetadata::setMetadata(frame(i), tags_, name, data, static_cast<int>(size))) << name;
    }
    // A smaller size stores a record cut short, which is how the length checks are tested. A size
    // above the struct's would read past the end of info.
    void addFaces(int i, const PlatformFaceROIInfo& info, size_t size = sizeof(PlatformFaceROIInfo)) {
        addBytes(i, "com.tavro.PlatformFaceROIInfoDIZ", &info, size);
    }
    // Every tag the parameters read, for frame i.
    void fullFrame(int i, int ev, int cct, std::vector<float> wb, int iso, int boost, int64_t exposureNs, float lux,
                   float drc) {
        // Units as the tests expect them back: sensitivity 800 is a gain of 8.0, boost 200 a gain
        // of 2.0, and 33333333 ns an exposure of about 33.33 ms. Black level and colour matrix are
        // not set here; a test that wants them adds them itself.
        add<int32_t>(i, ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, {ev});
        addVendor<int32_t>(i, "com.tavro.pf.colortemperature", {cct});
        add<float>(i, ANDROID_COLOR_CORRECTION_GAINS, wb);
        add<int32_t>(i, ANDROID_SENSOR_SENSITIVITY, {iso});
        add<int32_t>(i, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, {boost});
        add<int64_t>(i, ANDROID_SENSOR_EXPOSURE_TIME, {exposureNs});
        addVendor<float>(i, "com.qti.chi.statsaec.AecLux", {lux});
        addVendor<float>(i, "com.qti.stats_control.drc_gain", {drc});
    }

private:
    std::unique_ptr<AlgoProcessData> request_;
    // Members are destroyed in reverse order, so this map goes before the request that points to
    // it. The destructor therefore clears the request's pointer first.
    android::DIZVendorTagMap tags_;
    void* buffer_ = nullptr;
};

// A record as a caller leaves it: every byte a sentinel.
std::unique_ptr<ImageAlgoBaseParameters> sentinelRecord() {
    // Allocated at exactly the record's size, so a write past the last frame block leaves the
    // allocation instead of landing in spare room.
    auto base = std::make_unique<ImageAlgoBaseParameters>();
    // Covers padding and reserved areas as well as the named fields. An untouched 32-bit integer
    // then reads as 1515870810, a value none of the tests expects to be written.
    std::memset(static_cast<void*>(base.get()), kSentinelByte, sizeof(*base));
    return base;
}

// Compares raw bytes, so it works for scalars, arrays and whole structs, padding included. A
// single changed byte is enough to make it false.
template <class T>
bool untouched(const T& field) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&field);
    for (size_t i = 0; i < sizeof(T); ++i)
        if (p[i] != kSentinelByte) return false;
    return true;
}

bool frameUntouched(const ImageAlgoBaseFrameParam& f) { return untouched(f); }

// A frame whose EV, colour temperature, WB, black level, boost, exposure, lux and DRC tags are
// missing: the named defaults, the other fields as the caller left them.
void expectMissingTagDefaults(const ImageAlgoBaseFrameParam& f) {
    // The sensor gain and total gain are left to the callers, because they depend on what the
    // record held before the call: one test seeds the sensor gain, another leaves it at the
    // sentinel.
    const float wb[4] = {1.586f, 1.0f, 1.0f, 2.125f};
    // A byte comparison asks for the exact float values, while EXPECT_FLOAT_EQ would accept a few
    // rounding steps of difference.
    EXPECT_EQ(0, std::memcmp(wb, f.wbGain, sizeof(wb)));
    for (float b : f.blackLevel) EXPECT_EQ(64.0f, b);
    EXPECT_FLOAT_EQ(1.0f, f.ispGain);
    EXPECT_TRUE(untouched(f.ev));
    EXPECT_TRUE(untouched(f.colorTemperature));
    EXPECT_TRUE(untouched(f.exposureTime));
    EXPECT_TRUE(untouched(f.fLuxIndex));
    EXPECT_TRUE(untouched(f.fDRCGain));
}

PlatformFaceROIInfo faceInfo(uint32_t count, int32_t fdW, int32_t fdH, int32_t orientation) {
    PlatformFaceROIInfo info;
    // The record is later stored as raw bytes, so reserved areas and padding are zeroed too and no
    // stack contents end up in the metadata.
    std::memset(&info, 0, sizeof(info));
    info.faceNum = count;
    info.fdDimensionW = fdW;
    info.fdDimensionH = fdH;
    info.orientation = orientation;
    // Fills all the slots whatever the count says, so reading too many faces yields plausible
    // rectangles and shows up in the result. The left edges 100, 101, 102 and so on tell which
    // slot a rectangle came from.
    for (uint32_t k = 0; k < PlatformFaceROIInfo::kFaceSlots; ++k) info.faces[k] = {100 + k, 200, 50, 60, {}};
    return info;
}

template <class Adapter>
class BaseParams : public ::testing::Test {
protected:
    // Declared before the adapter, so the log capture is constructed first and destroyed last, and
    // spans the adapter's whole life.
    AdapterLog log;
    Probe<Adapter> algo;
};

using Adapters = ::testing::Types<android::DIZAlgoBase, android::DIZAlgoBase_V2>;
// Instantiates each test below once for each adapter. The tests are templates, so fixture members
// need "this->" to be found.
TYPED_TEST_SUITE(BaseParams, Adapters);

// Frame 0 carries all the tags, while frame 1 lacks the colour matrix and black level. One call
// thus shows read values and defaults side by side, and that a default for one frame does not
// disturb the other.
TYPED_TEST(BaseParams, FillsEveryField) {
    Request req;
    req.get()->frameNum = 2;
    req.add<int32_t>(0, ANDROID_JPEG_ORIENTATION, {90});
    req.addBytes(0, "com.tavro.SensorName", "IMX766", 7);
    PlatformFaceROIInfo info = faceInfo(2, 1000, 750, 270);
    // This face fills the detection frame, so it must map to the whole image: 1000 x 750 scaled by
    // 4 gives 4000 x 3000.
    info.faces[1] = {0, 0, 1000, 750, {}};
    req.addFaces(0, info);
    req.fullFrame(0, -3, 5000, {2.0f, 2.0f, 2.0f, 3.0f}, 800, 200, 33333333, 123.5f, 1.25f);
    req.add<float>(0, ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, {64.5f, 65.0f, 66.0f, 67.0f});
    req.addVendor<float>(0, "com.tavro.isp.ccm.gains", {1, 2, 3, 4, 5, 6, 7, 8, 9});
    req.fullFrame(1, 12, 4000, {1.8f, 1.0f, 1.0f, 2.0f}, 100, 50, 10000000, 0.0f, 2.0f);

    auto base = sentinelRecord();
    // Frame 1's lux tag holds 0.0. Starting from 7.0 shows that a zero is stored as a real reading
    // rather than treated as a missing tag.
    base->frames[1].fLuxIndex = 7.0f;
    this->algo.name("night");
    this->log.take();
    ASSERT_EQ(0, this->algo.getAlgoBaseParameters(req.get(), base.get()));
    auto lines = this->log.take();
    // Among the value lines, the ones for EV and DRC gain carry the frame index; the others are
    // told apart by their values. The colour matrix is one message with line breaks inside it, so
    // it is matched as a whole.
    for (const char* line : {"algo: night orientation: 90", "algo: night face_num 2",
                             "algo: night get ev[0]: -3", "algo: night get ColorTemperature: 5000.000000",
                             "algo: night get ccm gain: 1.000000 2.000000 3.000000 \n4.000000 5.000000 6.000000\n"
                             "7.000000 8.000000 9.000000",
                             "algo: night get blacklevel: 64.500000 65.000000 66.000000 67.000000",
                             "algo: night get ISPGain: 2.000000", "algo: night get shutter: 33.333332 ms",
                             "algo: night get fLuxIndex: 123.500000", "algo: night get fDRCGain[0]: 1.250000",
                             "algo: night get ev[1]: 12", "algo: night get ColorTemperature: 4000.000000",
                             "algo: night get ccm.gain failed and use default data",
                             "algo: night get ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL failed and use default data",
                             "algo: night get shutter: 10.000000 ms", "algo: night get fLuxIndex: 0.000000",
                             "algo: night get fDRCGain[1]: 2.000000"})
        EXPECT_TRUE(AdapterLog::hasLine(lines, line)) << line;

    EXPECT_EQ(2, base->frameNum);
    EXPECT_EQ(90, this->algo.mOrientation);
    EXPECT_STREQ("IMX766", this->algo.getSensorName());
    EXPECT_EQ(2, base->faces.face_num);
    EXPECT_EQ(270, base->faces.orientation);
    // Rectangles are stored as left, top, right, bottom. With a scale of 4 on both axes, left 100
    // becomes 400, top 200 becomes 800, right (100 + 50) x 4 is 600 and bottom (200 + 60) x 4 is
    // 1040.
    const int32_t face0[4] = {400, 800, 600, 1040};
    const int32_t face1[4] = {0, 0, 4000, 3000};
    EXPECT_EQ(0, std::memcmp(face0, base->faces.faceRect[0], sizeof(face0)));
    EXPECT_EQ(0, std::memcmp(face1, base->faces.faceRect[1], sizeof(face1)));
    EXPECT_TRUE(untouched(base->faces.faceRect[2]));

    const ImageAlgoBaseFrameParam& f0 = base->frames[0];
    EXPECT_EQ(-3, f0.ev);
    EXPECT_FLOAT_EQ(5000.0f, f0.colorTemperature);
    // The second gain, 2.0, is above 1.0, so 2, 2, 2, 3 is divided by it.
    const float wb0[4] = {1.0f, 1.0f, 1.0f, 1.5f};
    EXPECT_EQ(0, std::memcmp(wb0, f0.wbGain, sizeof(wb0)));
    const float ccm0[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(0, std::memcmp(ccm0, f0.ccm, sizeof(ccm0)));
    const float bl0[4] = {64.5f, 65.0f, 66.0f, 67.0f};
    EXPECT_EQ(0, std::memcmp(bl0, f0.blackLevel, sizeof(bl0)));
    EXPECT_FLOAT_EQ(8.0f, f0.sensorGain);
    EXPECT_FLOAT_EQ(2.0f, f0.ispGain);
    // Sensor gain 8.0 times ISP gain 2.0.
    EXPECT_EQ(16, f0.totalGain);
    // Exact equality on purpose of precision: 33333333 ns must come out as this very float, with
    // no tolerance for a different rounding on the way to milliseconds.
    EXPECT_EQ(33.333332f, f0.exposureTime);
    EXPECT_FLOAT_EQ(123.5f, f0.fLuxIndex);
    EXPECT_FLOAT_EQ(1.25f, f0.fDRCGain);
    EXPECT_TRUE(untouched(f0.reserved8));

    const ImageAlgoBaseFrameParam& f1 = base->frames[1];
    EXPECT_EQ(12, f1.ev);
    const float wb1[4] = {1.8f, 1.0f, 1.0f, 2.0f};
    EXPECT_EQ(0, std::memcmp(wb1, f1.wbGain, sizeof(wb1)));
    // Each group of three adds up to about 1.0, for instance 1.40625 - 0.367188 - 0.039062 = 1.0,
    // so equal red, green and blue stay equal.
    const float ccmDefault[9] = {1.40625f, -0.367188f, -0.039062f, -0.546875f, 1.507812f,
                                 0.039062f, -0.382812f, -0.265625f, 1.648438f};
    EXPECT_EQ(0, std::memcmp(ccmDefault, f1.ccm, sizeof(ccmDefault)));
    // Filling the array bytewise with 64 would give floats of about 3.004.
    for (float b : f1.blackLevel) EXPECT_EQ(64.0f, b);  // not 0x40 bytes
    EXPECT_FLOAT_EQ(1.0f, f1.sensorGain);
    EXPECT_FLOAT_EQ(1.0f, f1.ispGain);  // boost 50 is raised to 1.0
    EXPECT_EQ(1, f1.totalGain);
    EXPECT_FLOAT_EQ(10.0f, f1.exposureTime);
    EXPECT_FLOAT_EQ(0.0f, f1.fLuxIndex);
    // The first block past frameNum has to stay as the caller left it.
    EXPECT_TRUE(frameUntouched(base->frames[2]));
    EXPECT_TRUE(untouched(base->reserved4));
}

// Without the vendor-tag map every vendor tag is missing; the standard tags are still read.
TYPED_TEST(BaseParams, RequestWithoutVendorTagMap) {
    Request req;
    req.get()->frameNum = 1;
    req.fullFrame(0, 2, 5000, {1.8f, 1.0f, 1.0f, 2.0f}, 400, 100, 20000000, 9.0f, 3.0f);
    // The vendor entries remain in the metadata; what is lost is the way from a name to its tag.
    // The adapters must treat that like an absent tag and still return 0.
    req.get()->vendorTagMap = nullptr;
    auto base = sentinelRecord();
    this->algo.name("night");
    this->log.take();
    ASSERT_EQ(0, this->algo.getAlgoBaseParameters(req.get(), base.get()));
    const auto lines = this->log.take();
    // The lux line has two spaces after the name, and the match is on the full text, so the extra
    // space counts.
    for (const char* line : {"algo: night get SensorName failed", "algo: night get com.tavro.PlatformFaceROIInfoDIZ failed",
                             "algo: night get ColorTemperature failed", "algo: night get ccm.gain failed and use default data",
                             "algo: night  get com.qti.chi.statsaec.AecLux failed",
                             "algo: night get com.qti.stats_control.drc_gain failed"})
        EXPECT_TRUE(AdapterLog::hasLine(lines, line)) << line;
    const ImageAlgoBaseFrameParam& f = base->frames[0];
    EXPECT_EQ(2, f.ev);
    EXPECT_FLOAT_EQ(4.0f, f.sensorGain);
    EXPECT_FLOAT_EQ(20.0f, f.exposureTime);
    EXPECT_FLOAT_EQ(1.40625f, f.ccm[0]);
    EXPECT_TRUE(untouched(f.fLuxIndex));
    EXPECT_TRUE(untouched(f.colorTemperature));
    EXPECT_TRUE(untouched(base->faces));
}

// The gains are divided by the second only when it is above 1.0; the third then becomes 1.0 too.
// The info line prints the four gains as read, before that.
TYPED_TEST(BaseParams, WhiteBalanceGainsNormalisedOnlyAboveOne) {
    // The second row shows the special rule for the third gain: 3.0 / 1.5 = 2.0 and 4.5 / 1.5 =
    // 3.0, but the third becomes 1.0 rather than 1.25 / 1.5 = 0.83. The third row sits exactly on
    // the limit of 1.0 and the fourth below it; both are stored unchanged, third gain included.
    const struct {
        std::vector<float> read, stored;
        const char* printed;
    } cases[] = {{{2.0f, 2.0f, 2.0f, 3.0f}, {1.0f, 1.0f, 1.0f, 1.5f}, "2.000000 2.000000 2.000000 3.000000"},
                 {{3.0f, 1.5f, 1.25f, 4.5f}, {2.0f, 1.0f, 1.0f, 3.0f}, "3.000000 1.500000 1.250000 4.500000"},
                 {{1.75f, 1.0f, 1.25f, 2.0f}, {1.75f, 1.0f, 1.25f, 2.0f}, "1.750000 1.000000 1.250000 2.000000"},
                 {{1.75f, 0.5f, 1.25f, 2.0f}, {1.75f, 0.5f, 1.25f, 2.0f}, "1.750000 0.500000 1.250000 2.000000"}};
    this->algo.name("night");
    for (const auto& k : cases) {
        Request req;
        req.get()->frameNum = 1;
        req.fullFrame(0, 0, 5000, k.read, 100, 100, 10000000, 1.0f, 1.0f);
        auto base = sentinelRecord();
        this->log.take();
        ASSERT_EQ(0, this->algo.getAlgoBaseParameters(req.get(), base.get()));
        // Exact comparison works here because all the inputs and quotients can be represented
        // exactly as floats.
        EXPECT_EQ(std::vector<float>(base->frames[0].wbGain, base->frames[0].wbGain + 4), k.stored) << k.read[1];
        EXPECT_TRUE(AdapterLog::hasLine(this->log.take(), std::string("algo: night get wbGain: ") + k.printed))
            << k.printed;
    }
}

TYPED_TEST(BaseParams, MissingTagsKeepValuesOrTakeDefaults) {
    Request req;
    req.get()->frameNum = 1;
    req.frame(0);  // metadata without entries
    // Seeded with a value other than the initial 0, so the check below can tell "kept" from
    // "reset".
    this->algo.mOrientation = 180;
    auto base = sentinelRecord();
    // The sensor gain has no default, yet the total gain is still computed from it. The kept 3.0
    // times the default ISP gain 1.0 gives the total of 3 checked at the end, so what the caller
    // leaves in this field matters.
    base->frames[0].sensorGain = 3.0f;
    this->algo.name("night");
    this->log.take();
    ASSERT_EQ(0, this->algo.getAlgoBaseParameters(req.get(), base.get()));
    auto lines = this->log.take();
    // These are the texts after the name. The lux entry starts with a space of its own, which
    // yields the two spaces in that line.
    for (const char* line : {"get ANDROID_JPEG_ORIENTATION failed", "get SensorName failed",
                             "get com.tavro.PlatformFaceROIInfoDIZ failed",
                             "get ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION failed", "get ColorTemperature failed",
                             "get isp.wbgain failed and use default wbGan", "get ccm.gain failed and use default data",
                             "get ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL failed and use default data",
                             "get ANDROID_SENSOR_SENSITIVITY failed",
                             "get ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST failed and use default value",
                             "get ANDROID_SENSOR_EXPOSURE_TIME failed", " get com.qti.chi.statsaec.AecLux failed",
                             "get com.qti.stats_control.drc_gain failed"})
        EXPECT_TRUE(AdapterLog::hasLine(lines, std::string("algo: night ") + line)) << line;
    EXPECT_EQ(180, this->algo.mOrientation);
    EXPECT_STREQ("", this->algo.getSensorName());
    EXPECT_TRUE(untouched(base->faces));
    const ImageAlgoBaseFrameParam& f = base->frames[0];
    expectMissingTagDefaults(f);
    EXPECT_FLOAT_EQ(3.0f, f.sensorGain);
    EXPECT_EQ(3, f.totalGain);
}

// A first input frame without a buffer, or one that cannot be locked: one error line, the
// frame's own tags still read.
TYPED_TEST(BaseParams, FirstFrameWithoutBufferIsLogged) {
    // Both failures concern the image size alone, so the call still returns 0 and goes on to the
    // frame's tags.
    const struct {
        bool noBuffer;
        const char* line;  // after "algo: night ", with %p for the buffer
    } cases[] = {{true, "the first input frame has no buffer"},
                 {false, "lock of the first input frame %p failed"}};
    for (const auto& c : cases) {
        Request req;
        req.get()->frameNum = 1;
        req.add<int32_t>(0, ANDROID_SENSOR_SENSITIVITY, {320});
        // Saved before the field may be cleared, because the expected line for the failed lock
        // contains this address.
        void* buffer = req.get()->dizInputBuff[0].imageBuffer;
        if (c.noBuffer) req.get()->dizInputBuff[0].imageBuffer = nullptr;
        else DizHostBuffers::failNthLock(1);
        auto base = sentinelRecord();
        this->algo.name("night");
        this->log.take();
        ASSERT_EQ(0, this->algo.getAlgoBaseParameters(req.get(), base.get())) << c.line;
        // An injected fault must not reach a later lock, such as one in the next case or the next
        // test.
        DizHostBuffers::clearLockFaults();
        const auto lines = this->log.take();
        std::string line = std::string("algo: night ") + c.line;
        if (const size_t at = line.find("%p"); at != std::string::npos) line.replace(at, 2, ptr(buffer));
        EXPECT_TRUE(AdapterLog::hasLine(lines, line)) << line;
        // Counts by a fragment common to both messages, so reporting the same problem twice, or in
        // both wordings, fails too.
        EXPECT_EQ(1, AdapterLog::count(lines, "first input frame")) << c.line;
        EXPECT_FLOAT_EQ(3.2f, base->frames[0].sensorGain) << c.line;
    }
}

TYPED_TEST(BaseParams, ShortEntriesAreSkipped) {
    Request req;
    req.get()->frameNum = 1;
    // Two floats are 8 of the 16 bytes needed. Both are above 1.0, so using them would visibly
    // change the result; instead the entry counts as missing and the default gains are stored.
    req.add<float>(0, ANDROID_COLOR_CORRECTION_GAINS, {3.0f, 3.0f});
    req.add<float>(0, ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, {1.0f, 2.0f, 3.0f});
    req.addVendor<float>(0, "com.tavro.isp.ccm.gains", {1, 2, 3, 4});
    PlatformFaceROIInfo info = faceInfo(3, 1000, 750, 90);
    req.addFaces(0, info, 11900);             // ends before the orientation
    req.addBytes(0, "com.tavro.SensorName", "IMX9", 4);  // no terminator
    auto base = sentinelRecord();
    this->algo.name("night");
    this->log.take();
    ASSERT_EQ(0, this->algo.getAlgoBaseParameters(req.get(), base.get()));
    auto lines = this->log.take();
    // A standard tag is named by its tag name, a vendor tag by its full name.
    for (const char* line : {"algo: night gains holds 8 bytes, 16 needed: skipped",
                             "algo: night dynamicBlackLevel holds 12 bytes, 16 needed: skipped",
                             "algo: night com.tavro.isp.ccm.gains holds 16 bytes, 36 needed: skipped",
                             "algo: night com.tavro.PlatformFaceROIInfoDIZ holds 11900 bytes, 12072 needed: skipped"})
        EXPECT_TRUE(AdapterLog::hasLine(lines, line)) << line;
    // The stored name is a proper C string although the entry brought no terminator.
    EXPECT_STREQ("IMX9", this->algo.getSensorName());
    EXPECT_TRUE(untouched(base->faces));
    const ImageAlgoBaseFrameParam& f = base->frames[0];
    const float wb[4] = {1.586f, 1.0f, 1.0f, 2.125f};
    EXPECT_EQ(0, std::memcmp(wb, f.wbGain, sizeof(wb)));
    EXPECT_FLOAT_EQ(1.40625f, f.ccm[0]);
    for (float b : f.blackLevel) EXPECT_EQ(64.0f, b);

    // One byte short of the face record is short too.
    Request oneShort;
    // Tests the limit itself: 12071 of 12072 bytes is refused as a whole, with no partial copy
    // into the face block, and the call still succeeds.
    oneShort.addFaces(0, info, 12071);
    auto faces = sentinelRecord();
    ASSERT_EQ(0, this->algo.getAlgoBaseParameters(oneShort.get(), faces.get()));
    EXPECT_TRUE(AdapterLog::has(this->log.take(), "holds 12071 bytes, 12072 needed: skipped"));
    EXPECT_TRUE(untouched(faces->faces));
}

TYPED_TEST(BaseParams, FrameCounts) {
    // The counts cover no frames, a gap in the middle, one below the limit and one above it. The
    // count of 25 exceeds the 20 frame blocks of the record as well as the request's metadata
    // slots.
    struct Case {
        int frameNum;
        int nullFrame;  // slot left without metadata, or -1
        int written;    // blocks expected written
    } cases[] = {{0, -1, 0}, {3, 1, 3}, {19, -1, 19}, {25, -1, 20}};
    for (const Case& c : cases) {
        Request req(64, 48);
        req.get()->frameNum = c.frameNum;
        req.add<int32_t>(0, ANDROID_JPEG_ORIENTATION, {270});
        // No detection size is given, so the face is stored unscaled and the small buffer plays no
        // part in the result.
        req.addFaces(0, faceInfo(1, 0, 0, 0));
        // Slot i gets sensitivity 100 x (i + 1), hence a sensor gain of i + 1. A block filled from
        // the wrong slot would show the wrong number.
        for (int i = 0; i < AlgoProcessData::kMaxBuffers; ++i)
            if (i != c.nullFrame) req.add<int32_t>(i, ANDROID_SENSOR_SENSITIVITY, {100 * (i + 1)});
        auto base = sentinelRecord();  // exactly the record's size: an overrun is caught
        this->log.take();
        ASSERT_EQ(0, this->algo.getAlgoBaseParameters(req.get(), base.get())) << c.frameNum;
        // The count is passed on as given, even when fewer blocks are written: 25 is reported
        // while 20 are filled. Code that loops over the record has to limit the count itself.
        EXPECT_EQ(c.frameNum, base->frameNum);
        EXPECT_EQ(270, this->algo.mOrientation);
        EXPECT_EQ(1, base->faces.face_num);
        for (int i = 0; i < ImageAlgoBaseParameters::kMaxFrames; ++i) {
            const bool written = i < c.written;
            // Checks both directions: blocks inside the count must have changed, blocks beyond it
            // must not.
            EXPECT_EQ(!written, frameUntouched(base->frames[i])) << c.frameNum << " frame " << i;
            if (written && i != c.nullFrame) EXPECT_FLOAT_EQ(static_cast<float>(i + 1), base->frames[i].sensorGain);
            EXPECT_TRUE(untouched(base->frames[i].reserved8));
            EXPECT_TRUE(untouched(base->frames[i].reserved1868));
        }
        if (c.nullFrame >= 0) {
            // A frame without metadata has every tag missing: the named defaults, the rest kept.
            const ImageAlgoBaseFrameParam& f = base->frames[c.nullFrame];
            expectMissingTagDefaults(f);
            const float ccm[9] = {1.40625f, -0.367188f, -0.039062f, -0.546875f, 1.507812f,
                                  0.039062f, -0.382812f, -0.265625f, 1.648438f};
            EXPECT_EQ(0, std::memcmp(ccm, f.ccm, sizeof(ccm)));
            // With no sensitivity tag and no value seeded by the caller, the gain still holds the
            // sentinel.
            EXPECT_TRUE(untouched(f.sensorGain));
            EXPECT_TRUE(AdapterLog::has(this->log.take(), "frame 1 has no metadata"));
        }
    }
}

// The total gain is the product truncated toward zero; a product past the int32 range is held
// to it (a plain conversion would be undefined there).
TYPED_TEST(BaseParams, TotalGainTruncatesTowardZeroAndSaturates) {
    // Both inputs are in hundredths. 199 x 100 is 1.99 and gives 1; -199 gives -1, where rounding
    // down would give -2; 300 x 150 is 3.0 x 1.5 = 4.5 and gives 4. Two maximal inputs make about
    // 4.6e14, far past the int32 range, so the result is its upper end.
    struct Case {
        int32_t iso, boost;
        int32_t totalGain;
    } cases[] = {
        {150, 100, 1},   {199, 100, 1},   {-150, 100, -1}, {-199, 100, -1}, {300, 150, 4},
        {0, 100, 0},     {INT32_MAX, INT32_MAX, INT32_MAX},  {INT32_MIN, INT32_MAX, INT32_MIN},
    };
    for (const Case& c : cases) {
        Request req(64, 48);
        req.get()->frameNum = 1;
        req.add<int32_t>(0, ANDROID_SENSOR_SENSITIVITY, {c.iso});
        req.add<int32_t>(0, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, {c.boost});
        auto base = sentinelRecord();
        ASSERT_EQ(0, this->algo.getAlgoBaseParameters(req.get(), base.get()));
        EXPECT_EQ(c.totalGain, base->frames[0].totalGain) << c.iso << " x " << c.boost;
    }
}

// Callers hand over a value-initialised record as their zeroed one (the SuperRAW input record
// is built so): whatever the adapters do not write stays zero, frames past the count and the
// face block without face information included.
TYPED_TEST(BaseParams, ValueInitialisedRecordStaysZeroWhereNothingIsWritten) {
    Request req(64, 48);
    req.get()->frameNum = 2;
    for (int i = 0; i < 2; ++i) req.add<int32_t>(i, ANDROID_SENSOR_SENSITIVITY, {800});
    // make_unique without arguments value-initialises the record, which is the property under
    // test, so no memset is used here.
    auto base = std::make_unique<ImageAlgoBaseParameters>();
    ASSERT_EQ(0, this->algo.getAlgoBaseParameters(req.get(), base.get()));
    // Sensitivity 800 is a gain of 8.0, and the missing boost counts as 1.0.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(8, base->frames[i].totalGain) << "frame " << i;
    const std::vector<uint8_t> zero(sizeof(ImageAlgoBaseFrameParam), 0);
    for (int i = 2; i < ImageAlgoBaseParameters::kMaxFrames; ++i) {
        // Compares whole blocks as bytes, so reserved areas and padding have to be zero as well.
        const uint8_t* f = reinterpret_cast<const uint8_t*>(&base->frames[i]);
        EXPECT_EQ(zero, std::vector<uint8_t>(f, f + zero.size())) << "frame " << i;
    }
    const uint8_t* faces = reinterpret_cast<const uint8_t*>(&base->faces);
    EXPECT_EQ(std::vector<uint8_t>(sizeof(base->faces), 0), std::vector<uint8_t>(faces, faces + sizeof(base->faces)));
}

TYPED_TEST(BaseParams, FaceScaling) {
    // Scaling needs both detection dimensions and the image size. If one is missing, neither axis
    // is scaled: a width of 0 with a height of 750 leaves 100, 200, 150, 260. A dimension of 1 is
    // valid and gives large factors, as in 100 x 4000 = 400000.
    struct Case {
        const char* what;
        uint32_t count;
        int32_t fdW, fdH;
        bool failLock;
        int32_t faceNum;
        // Left, top, right, bottom, truncated: in a one-pixel image 150 / 1000 becomes 0. In the
        // last case the largest unsigned value reads as -1 in these signed fields; the right edge
        // is -1 too, so 4294967295 + 1 must not wrap to 0.
        int32_t rect[4];
        uint32_t face0[4] = {100, 200, 50, 60};  // left, top, width, height in the detection frame
        uint32_t width = 4000, height = 3000;    // the image
    } cases[] = {
        {"scaled", 1, 1000, 750, false, 1, {400, 800, 600, 1040}},
        {"one-pixel face at (1, 1), unscaled", 1, 0, 0, false, 1, {1, 1, 2, 2}, {1, 1, 1, 1}},
        {"seven faces", 7, 1000, 750, false, 5, {400, 800, 600, 1040}},
        {"no detection width", 1, 0, 750, false, 1, {100, 200, 150, 260}},
        {"image size unknown", 1, 1000, 750, true, 1, {100, 200, 150, 260}},
        {"detection width 1", 1, 1, 750, false, 1, {400000, 800, 600000, 1040}},
        {"detection height 1", 1, 1000, 1, false, 1, {400, 600000, 600, 780000}},
        {"image of one pixel", 1, 1000, 750, false, 1, {0, 0, 0, 0}, {100, 200, 50, 60}, 1, 1},
        // 4294967295 reads as the float 4294967296, one past the unsigned range: the largest value.
        {"a face at the end of the unsigned range, unscaled", 1, 0, 0, false, 1, {-1, 0, -1, 1}, {4294967295u, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        Request req(c.width, c.height);
        // With no frames to process, the face information is still read and the first buffer still
        // locked for its size.
        req.get()->frameNum = 0;
        PlatformFaceROIInfo info = faceInfo(c.count, c.fdW, c.fdH, 0);
        info.faces[0] = {c.face0[0], c.face0[1], c.face0[2], c.face0[3], {}};
        req.addFaces(0, info);
        // Makes the lock that reads the image size fail. The faces are then stored unscaled
        // instead of being dropped.
        if (c.failLock) DizHostBuffers::failNthLock(1);
        auto base = sentinelRecord();
        ASSERT_EQ(0, this->algo.getAlgoBaseParameters(req.get(), base.get())) << c.what;
        // Cleared before the checks, so a failed assertion further down cannot leave the fault
        // armed.
        DizHostBuffers::clearLockFaults();
        EXPECT_EQ(c.faceNum, base->faces.face_num) << c.what;
        EXPECT_EQ(0, std::memcmp(c.rect, base->faces.faceRect[0], sizeof(c.rect))) << c.what;
        // Runs for the seven-face case alone, the one that stores more than one face; its scale is
        // 4, so slot k starts at 4 x (100 + k).
        for (int k = 1; k < c.faceNum; ++k) EXPECT_EQ(4 * (100 + k), base->faces.faceRect[k][0]) << c.what;
        for (int k = c.faceNum; k < 5; ++k) EXPECT_TRUE(untouched(base->faces.faceRect[k])) << c.what;
        void* frame = req.get()->dizInputBuff[0].imageBuffer;
        // Locks and unlocks have to balance, also after a lock that failed; otherwise the buffer
        // would stay locked after the call.
        EXPECT_EQ(0, DizHostBuffers::lockCount(frame)) << c.what;
        // The arguments of the last lock and unlock are checked just for the cases in which the
        // lock went through.
        if (!c.failLock) {
            EXPECT_EQ(0x33u, DizHostBuffers::lastLockUsage(frame)) << c.what;  // software read and write, often
            EXPECT_EQ(-1, DizHostBuffers::lastLockFence(frame)) << c.what;
            // One empty attribute entry on both calls; the unlock passes no fence.
            EXPECT_EQ(1, DizHostBuffers::lastLockAttributes(frame)) << c.what;
            EXPECT_EQ(1, DizHostBuffers::lastUnlockAttributes(frame)) << c.what;
            EXPECT_EQ(0, DizHostBuffers::lastUnlockFence(frame)) << c.what;
        }
    }
}

// The request's metadata is the one at metaIndex; the frames keep their own.
TYPED_TEST(BaseParams, RequestMetadataIsTheOneAtMetaIndex) {
    Request req;
    req.get()->frameNum = 2;
    // Both slots get complete but different data, so each value below shows which slot it came
    // from. Orientation, sensor name and faces must come from slot 1, while the EV of each frame
    // comes from that frame's own slot.
    req.get()->metaIndex = 1;
    req.add<int32_t>(0, ANDROID_JPEG_ORIENTATION, {90});
    req.addBytes(0, "com.tavro.SensorName", "IMX766", 7);
    req.addFaces(0, faceInfo(1, 1000, 750, 0));
    req.fullFrame(0, -3, 5000, {2.0f, 2.0f, 2.0f, 3.0f}, 800, 200, 33333333, 123.5f, 1.25f);
    req.add<int32_t>(1, ANDROID_JPEG_ORIENTATION, {270});
    req.addBytes(1, "com.tavro.SensorName", "OV50", 5);
    req.addFaces(1, faceInfo(3, 1000, 750, 180));
    req.fullFrame(1, 12, 4000, {1.8f, 1.0f, 1.0f, 2.0f}, 100, 50, 10000000, 0.0f, 2.0f);

    auto base = sentinelRecord();
    ASSERT_EQ(0, this->algo.getAlgoBaseParameters(req.get(), base.get()));
    EXPECT_EQ(270, this->algo.mOrientation);
    EXPECT_STREQ("OV50", this->algo.getSensorName());
    EXPECT_EQ(3, base->faces.face_num);
    EXPECT_EQ(180, base->faces.orientation);
    EXPECT_EQ(-3, base->frames[0].ev);
    EXPECT_EQ(12, base->frames[1].ev);
    int32_t orientation = 0;
    // The separate orientation query has to follow metaIndex in the same way as the full parameter
    // call.
    EXPECT_EQ(0, this->algo.getOrientation(req.get(), orientation));
    EXPECT_EQ(270, orientation);
}

// The stored orientation starts at 0 and is what a first-generation record takes; the second
// generation reads a request's orientation into the record it prepares.
TYPED_TEST(BaseParams, StoredOrientationIntoPreparedRecords) {
    EXPECT_EQ(0, this->algo.mOrientation);
    DizBufferPlanes view = viewOf(DIZ_FMT_NV21, 64, 48, 80, 50);
    typename TypeParam::Image image;
    // Seeded with a value neither branch expects, so the check proves that prepareImage wrote the
    // field.
    image.orientation = 45;
    // The two generations take different arguments for prepareImage. The branch has to be chosen
    // at compile time, because the one not taken would not compile for the other adapter.
    if constexpr (std::is_same_v<TypeParam, android::DIZAlgoBase>) {
        ASSERT_EQ(0, this->algo.prepareImage(&view, &image, 0));
        EXPECT_EQ(0, image.orientation);
    } else {
        Request req(64, 48);
        req.add<int32_t>(0, ANDROID_JPEG_ORIENTATION, {90});
        ASSERT_EQ(0, this->algo.prepareImage(&view, &image, req.get(), 0));
        EXPECT_EQ(90, image.orientation);
        // Preparing the record also updates the adapter's stored orientation, so the call has an
        // effect beyond the image it fills.
        EXPECT_EQ(90, this->algo.mOrientation);
    }
}

// Without the request's metadata, one error line each, as the host's logs expect them.
TYPED_TEST(BaseParams, MissingMetadataLinesAreExact) {
    Request req(64, 48);
    req.get()->metaIndex = 1;
    req.add<int32_t>(0, ANDROID_JPEG_ORIENTATION, {90});  // frame 0 only: metaIndex 1 has none
    auto base = sentinelRecord();
    // Seeded so that a failing call which wrote the output would be noticed.
    int32_t orientation = 77;
    this->log.take();
    EXPECT_EQ(1, this->algo.getOrientation(req.get(), orientation));
    EXPECT_EQ(1, this->algo.getAlgoBaseParameters(req.get(), base.get()));
    char orientationLine[64];
    char paramsLine[64];
    // The two messages differ: the orientation query prints "metaAddr = " and the parameter call
    // "metaAddr " without the sign. The pointer goes through %p here too, because the text for a
    // null pointer depends on the platform.
    snprintf(orientationLine, sizeof(orientationLine), "algo: %s metaAddr = %p", "", static_cast<void*>(nullptr));
    snprintf(paramsLine, sizeof(paramsLine), "algo: %s metaAddr %p", "", static_cast<void*>(nullptr));
    // Comparing the whole list also fixes the order and rules out further lines.
    EXPECT_EQ(this->log.take(), (std::vector<std::string>{orientationLine, paramsLine}));
    EXPECT_EQ(77, orientation);
    EXPECT_TRUE(untouched(*base));
}

TYPED_TEST(BaseParams, MissingRequestFieldsOrMetadata) {
    Request req(64, 48);
    auto base = sentinelRecord();
    int32_t orientation = 77;
    this->log.take();
    EXPECT_EQ(1, this->algo.getAlgoBaseParameters(nullptr, base.get()));
    EXPECT_EQ(1, this->algo.getAlgoBaseParameters(req.get(), nullptr));
    // Both pointers are printed whichever one is null, and no name has been set, hence the two
    // spaces after "algo:".
    EXPECT_EQ(this->log.take(),
              (std::vector<std::string>{"algo:  param = " + ptr(nullptr) + " pBaseParam " + ptr(base.get()),
                                        "algo:  param = " + ptr(req.get()) + " pBaseParam " + ptr(nullptr)}));
    EXPECT_EQ(1, this->algo.getAlgoBaseParameters(req.get(), base.get()));  // no metadata
    this->log.take();
    EXPECT_EQ(1, this->algo.getOrientation(nullptr, orientation));
    EXPECT_EQ(this->log.take(), (std::vector<std::string>{"algo:  param = " + ptr(nullptr)}));
    EXPECT_EQ(1, this->algo.getOrientation(req.get(), orientation));
    req.frame(0);
    // Metadata that exists but lacks the tag is a success, and the output keeps its 77. A return
    // of 0 therefore does not tell a caller that an orientation was written.
    EXPECT_EQ(0, this->algo.getOrientation(req.get(), orientation));  // tag missing
    EXPECT_EQ(77, orientation);
    req.add<int32_t>(0, ANDROID_JPEG_ORIENTATION, {180});
    // Metadata right before and after the 24 slots is not the request's.
    camera_metadata* neighbour = allocate_camera_metadata(8, 256);
    int32_t ninety = 90;
    // The neighbour holds a valid orientation of 90. An index used without a range check could
    // reach it and return 0 with 90, so the test does not depend on a crash to notice.
    ASSERT_EQ(0, DIZMetadata::setMetadata(neighbour, ANDROID_JPEG_ORIENTATION, &ninety, 1));
    req.get()->staticMetadata = neighbour;
    req.get()->physicMeta[0] = neighbour;
    for (int outside : {30, AlgoProcessData::kMaxBuffers, -1}) {  // outside the 24 slots
        req.get()->metaIndex = outside;
        EXPECT_EQ(1, this->algo.getOrientation(req.get(), orientation)) << outside;
        EXPECT_EQ(1, this->algo.getAlgoBaseParameters(req.get(), base.get())) << outside;
    }
    EXPECT_EQ(77, orientation);
    // The Request's destructor does not look at these two fields, so they are cleared here before
    // the shared block is freed once.
    req.get()->staticMetadata = nullptr;
    req.get()->physicMeta[0] = nullptr;
    free_camera_metadata(neighbour);
    req.get()->metaIndex = 0;
    // The same request works again once the index is back in range, so the refused calls left no
    // lasting effect.
    EXPECT_EQ(0, this->algo.getOrientation(req.get(), orientation));
    EXPECT_EQ(180, orientation);
    EXPECT_EQ(180, this->algo.mOrientation);
    // Holds for all the failing calls above together: they return before writing any byte of the
    // record.
    EXPECT_TRUE(untouched(*base));
}

}  // namespace
