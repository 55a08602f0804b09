// Base-frame choice, burst cut after MFNR and burst ordering on a small NV21 burst.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "steps_fixture.h"
#include "PointerText.h"

using namespace android;

namespace {

const std::vector<int> kEvs8 = {0, -6, -12, 6, 12, 18, -3, 3};

// "release frame: %d, addr: %p" for the released frames (indexes into frames), the first in slot
// firstSlot and each following one in the next slot.
std::vector<std::string> releaseLines(const std::vector<void*>& frames, size_t firstSlot,
                                      const std::vector<int>& released) {
    std::vector<std::string> out;
    for (size_t k = 0; k < released.size(); ++k) {
        out.push_back("release frame: " + std::to_string(firstSlot + k) + ", addr: " + pointerText(frames.at(released[k])));
    }
    return out;
}

// Messages of the lines that start with prefix (level and tag) and whose message starts with
// start, in order.
std::vector<std::string> taggedLines(const std::vector<LogLine>& lines, const std::string& prefix,
                                     const std::string& start) {
    std::vector<std::string> out;
    for (const LogLine& l : lines) {
        const size_t body = l.text.find("()  ");
        if (l.text.rfind(prefix, 0) != 0 || body == std::string::npos) continue;
        if (l.text.compare(body + 4, start.size(), start) == 0) out.push_back(l.text.substr(body + 4));
    }
    return out;
}

// ---------------------------------------------------------------- base frame

struct BaseFrameCase {
    const char* name;
    std::vector<float> sharpness;
    int featureType;
    std::optional<int> mfnr;
    int expected;
    const char* clamped = nullptr;  // the error line of a base frame outside the burst
};
void PrintTo(const BaseFrameCase& c, std::ostream* os) { *os << c.name; }

class BaseFrame : public StepsFixture, public ::testing::WithParamInterface<BaseFrameCase> {};

TEST_P(BaseFrame, ChoosesAndWritesTheBaseFrame) {
    const BaseFrameCase& c = GetParam();
    makeBurst(std::vector<int>(c.sharpness.size(), 0));
    for (size_t i = 0; i < c.sharpness.size(); ++i) {
        stepwords::setSlotSharpness(request->dizInputBuff[i], c.sharpness[i]);
    }
    params().set<int>("capture_feature_type", c.featureType);
    if (c.mfnr) params().set<int>("capture_mfnr_num", *c.mfnr);
    request->baseFrameIndex = 99;

    EXPECT_EQ(doGetBaseFrameItf(request.get()), 0);
    EXPECT_EQ(request->baseFrameIndex, c.expected);
    EXPECT_EQ(params().get<int>("ref_frame_index", -100), c.expected);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "E"), 1u);
    // The scan logs every frame with its index and sharpness.
    std::vector<std::string> scan;
    for (size_t i = 0; i < c.sharpness.size(); ++i) {
        char text[64];
        std::snprintf(text, sizeof(text), "sharpness[%zu]: %f", i, static_cast<double>(c.sharpness[i]));
        scan.push_back(text);
    }
    EXPECT_EQ(bodiesAt(lines, "INFO", "sharpness["), scan);
    EXPECT_EQ(linesAt(lines, "INFO", "X baseIdx: " + std::to_string(c.expected)), 1u);
    // An empty burst is no error; only a base frame held to the burst is reported.
    EXPECT_EQ(bodiesAt(lines, "ERROR"), c.clamped ? std::vector<std::string>{c.clamped} : std::vector<std::string>{});
}

const std::vector<float> k8Sharp = {0.1f, 0.2f, 0.9f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f};

INSTANTIATE_TEST_SUITE_P(
    Cases, BaseFrame,
    ::testing::Values(
        BaseFrameCase{"SharpestEarliestWins", {0.5f, 0.9f, 0.9f, 0.1f}, 0, std::nullopt, 1},
        BaseFrameCase{"NoPositiveSharpness", {0.0f, -1.0f, 0.0f, -0.5f}, 0, std::nullopt, 0},
        BaseFrameCase{"RisingNegativeSharpness", {-0.9f, -0.5f, -0.1f}, 0, std::nullopt, 0},
        BaseFrameCase{"NoFrames", {}, 0, std::nullopt, 0},
        BaseFrameCase{"Feature45UsesMfnr", k8Sharp, 45, 6, 5},
        BaseFrameCase{"Feature47UsesMfnr", k8Sharp, 47, 6, 5},
        BaseFrameCase{"OtherFeatureUsesSharpness", k8Sharp, 18, 6, 2},
        // -1 and an index past the burst are clamped into it.
        BaseFrameCase{"MfnrAbsentClampedToFirst", k8Sharp, 45, std::nullopt, 0,
                      "base frame -1 is outside the burst of 8 frame(s), using 0"},
        BaseFrameCase{"MfnrPastBurstClampedToLast", k8Sharp, 47, 12, 7,
                      "base frame 11 is outside the burst of 8 frame(s), using 7"},
        BaseFrameCase{"NoFramesMfnrClampedToFirst", {}, 45, 6, 0, "base frame 5 is outside the burst of 0 frame(s), using 0"},
        // mfnr - 1 is taken in 64 bits: the lowest count cannot wrap to the top.
        BaseFrameCase{"MfnrAtIntMinClampedToFirst", k8Sharp, 45, INT32_MIN, 0,
                      "base frame -2147483649 is outside the burst of 8 frame(s), using 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- burst cut

struct AdjustCase {
    const char* name;
    int frames;
    std::optional<int> mfnr;     // absent: not set
    int featureType;
    std::vector<int> order;      // frames left, by slot
    std::string evText;          // "" = the list is left as it was
    bool refWritten;
    int cutAt;                   // the MFNR count the cut uses; -1: the burst was cut already
    std::vector<int> released;   // frames released, in slot order from the first slot after the kept ones
};
void PrintTo(const AdjustCase& c, std::ostream* os) { *os << c.name; }

class AdjustFrame : public StepsFixture, public ::testing::WithParamInterface<AdjustCase> {};

TEST_P(AdjustFrame, KeepsTheFirstAndTheLateFrames) {
    const AdjustCase& c = GetParam();
    makeBurst(std::vector<int>(kEvs8.begin(), kEvs8.begin() + c.frames));
    const std::string evBefore = params().getValue("input_ev_list:");
    if (c.mfnr) params().set<int>("capture_mfnr_num", *c.mfnr);
    params().set<int>("capture_feature_type", c.featureType);
    log.take();

    EXPECT_EQ(adjustFrame(request.get()), 0);
    // Every exit, the early ones too, closes with "X".
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "E"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "X"), 1u);
    EXPECT_EQ(slotOrder(), c.order);
    EXPECT_EQ(params().getValue("input_ev_list:"), c.evText.empty() ? evBefore : c.evText);
    EXPECT_EQ(params().hasValue("ref_frame_index"), c.refWritten);
    if (c.refWritten) EXPECT_EQ(params().getValue("ref_frame_index"), "0");
    // Each exchange names the late frame and the slot it lands in.
    const size_t swaps = c.refWritten ? c.order.size() - 1 : 0;
    EXPECT_EQ(linesAt(lines, "INFO", "swap frame : ", false), swaps);
    for (size_t s = 1; s <= swaps; ++s) {
        const std::string text = "swap frame : " + std::to_string(c.order[s]) + " to " + std::to_string(s);
        EXPECT_EQ(linesAt(lines, "INFO", text), 1u) << text;
    }

    // Every frame not left in the burst is released, and only those.
    std::vector<int> expectReleased;
    for (int f = 0; f < c.frames; ++f) {
        if (std::find(c.order.begin(), c.order.end(), f) == c.order.end()) expectReleased.push_back(f);
    }
    EXPECT_EQ(releasedFrames(), expectReleased);

    EXPECT_EQ(linesAt(lines, "ERROR",
                      "mfnr: " + std::to_string(c.mfnr.value_or(0)) + ", pProcData->frameNum: " + std::to_string(c.frames)),
              1u);
    // A cut at a count below 1 is refused and told.
    EXPECT_EQ(taggedLines(lines, "[ERROR][ LOGIC ]", "capture_mfnr_num "),
              c.cutAt == 0 ? std::vector<std::string>{"capture_mfnr_num 0: nothing to cut"} : std::vector<std::string>{});
    EXPECT_EQ(linesAt(lines, "INFO", "had swap ev- frame and release buffer"), c.cutAt < 0 ? 1u : 0u);
    const std::vector<std::string> cutLine =
        c.cutAt < 0 ? std::vector<std::string>{} : std::vector<std::string>{"mfnrNum: " + std::to_string(c.cutAt)};
    EXPECT_EQ(taggedLines(lines, "[INFO][ ALGO_ISPDEVICE ]", "mfnrNum: "), cutLine);
    EXPECT_EQ(taggedLines(lines, "[INFO][ ALGO_ISPDEVICE ]", "release frame: "),
              releaseLines(frames, c.order.size(), c.released));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdjustFrame,
    ::testing::Values(
        // Slots 6 and 7 hold frames 1 and 2 after the exchanges.
        AdjustCase{"EightFramesMfnr6", 8, 6, 0, {0, 6, 7}, "[0, -3, 3]", true, 6, {3, 4, 5, 1, 2}},
        AdjustCase{"Feature18UsesSix", 8, 4, 18, {0, 6, 7}, "[0, -3, 3]", true, 6, {3, 4, 5, 1, 2}},
        AdjustCase{"Feature19UsesSix", 8, 4, 19, {0, 6, 7}, "[0, -3, 3]", true, 6, {3, 4, 5, 1, 2}},
        AdjustCase{"NoLateFrames", 6, 6, 0, {0}, "[0]", true, 6, {1, 2, 3, 4, 5}},
        AdjustCase{"OneFrameStays", 1, 1, 0, {0}, "[0]", true, 1, {}},
        AdjustCase{"AlreadyCut", 5, 6, 0, {0, 1, 2, 3, 4}, "", false, -1, {}},
        // A count below 1 cuts nothing; features 18 and 19 always cut at six.
        AdjustCase{"MfnrZero", 8, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7}, "", false, 0, {}},
        AdjustCase{"MfnrAbsent", 8, std::nullopt, 0, {0, 1, 2, 3, 4, 5, 6, 7}, "", false, 0, {}},
        AdjustCase{"MfnrNegativeFeature18", 8, -2, 18, {0, 6, 7}, "[0, -3, 3]", true, 6, {3, 4, 5, 1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// No frames: the cut leaves none, so the host's output in slot 0 does not become an input that
// the request would release.
TEST_F(StepsFixture, CutOfAnEmptyBurstLeavesNoFrames) {
    makeBurst({});
    void* output = nullptr;
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, DIZ_FMT_NV21, &output, 0, "output", __FILE__, __LINE__), 0);
    request->dizInputBuff[0].imageBuffer = output;
    for (int featureType : {0, 18}) {
        params().set<int>("capture_mfnr_num", 0);
        params().set<int>("capture_feature_type", featureType);
        EXPECT_EQ(adjustFrame(request.get()), 0);
        EXPECT_EQ(request->frameNum, 0) << "feature type " << featureType;
    }
    EXPECT_EQ(request->dizInputBuff[0].imageBuffer, output);
    request->dizInputBuff[0].imageBuffer = nullptr;
    DIZMemTrace::HardwareBuff::release(output);
}

// ---------------------------------------------------------------- burst ordering

struct SortCase {
    const char* name;
    int frames;
    std::optional<int> mfnr;         // absent: not set
    std::optional<int> algo;         // absent: not set
    std::optional<bool> homologous;  // absent: not set
    std::vector<int> order;
    std::string evText;
    const char* pathLine;        // "has none useless buffer" (info), the unsupported error, or null
    bool trimmed;                // frames released by the MFNR trim
    std::vector<int> released;   // frames released, in slot order from the first released slot
    std::vector<std::string> told = {};  // error lines on a burst too short for a step, in order
    std::vector<int> evs = {};   // the burst's exposure values; empty: the first frames of kEvs8
};
void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

constexpr const char* kNoneUseless = "has none useless buffer";
constexpr const char* kUnsupported = "unsupported KEY_SPECIFIC_PROCESS_ALGO";

class SortFrame : public StepsFixture, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortFrame, PutsTheBurstIntoSlotOrder) {
    const SortCase& c = GetParam();
    makeBurst(c.evs.empty() ? std::vector<int>(kEvs8.begin(), kEvs8.begin() + c.frames) : c.evs);
    if (c.mfnr) params().set<int>("capture_mfnr_num", *c.mfnr);
    if (c.algo) params().set<int>("specific_diz_process_algo", *c.algo);
    const int algo = c.algo.value_or(0);
    if (c.homologous) params().set<bool>("homologous_raw_before_yuv", *c.homologous);

    EXPECT_EQ(sortFrame(request.get()), 0);
    EXPECT_EQ(slotOrder(), c.order);
    EXPECT_EQ(params().getValue("input_ev_list:"), c.evText);
    std::vector<int> expectReleased;
    for (int f = 0; f < c.frames; ++f) {
        if (std::find(c.order.begin(), c.order.end(), f) == c.order.end()) expectReleased.push_back(f);
    }
    EXPECT_EQ(releasedFrames(), expectReleased);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "E"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "X"), 1u);
    // Every exchange stayed inside the slots (the buffer manager logs a refused one).
    for (const LogLine& l : lines) EXPECT_EQ(l.text.find("swapBufferInfo"), std::string::npos) << l.text;
    // The HDR order (every algorithm but 0) reports the flag under the HDR tag.
    size_t hdrLines = 0;
    for (const LogLine& l : lines) {
        hdrLines += l.text.rfind("[ERROR][ ALGO_HDR ]", 0) == 0 &&
                    linesAt({l}, "ERROR", std::string("homologousRawBeforeYuv: ") + (c.homologous.value_or(false) ? "1" : "0")) == 1;
    }
    EXPECT_EQ(hdrLines, algo == 0 ? 0u : 1u);

    EXPECT_EQ(linesAt(lines, "INFO",
                      "mfnr: " + std::to_string(c.mfnr.value_or(0)) + ", pProcData->frameNum: " + std::to_string(c.frames) +
                          ", specificProcessAlgo: " + std::to_string(algo)),
              1u);
    EXPECT_EQ(linesAt(lines, "INFO", kNoneUseless), c.pathLine == kNoneUseless ? 1u : 0u);
    std::vector<std::string> errors = c.told;
    if (c.pathLine == kUnsupported) errors.insert(errors.begin(), kUnsupported);
    EXPECT_EQ(taggedLines(lines, "[ERROR][ LOGIC ]", ""), errors);
    EXPECT_EQ(linesAt(lines, "INFO",
                      "pProcData->frameNum = " + std::to_string(c.order.size()) + " after release useless buff"),
              c.trimmed ? 1u : 0u);
    EXPECT_EQ(taggedLines(lines, "[INFO][ LOGIC ]", "release frame: "),
              releaseLines(frames, c.order.size(), c.released));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortFrame,
    ::testing::Values(
        // Trim: frames 1, 2 (moved to the tail) released; rotation 0,6,7,3,4,5 -> 0,3,7,4,5,6.
        SortCase{"TrimMfnr6Algo5", 8, 6, 5, true, {0, 3, 7, 4, 5, 6}, "[0, 3, -3, 6, 12, 18]", nullptr, true, {1, 2}},
        SortCase{"TrimMfnr6Algo7", 8, 6, 7, true, {0, 3, 7, 4, 5, 6}, "[0, 3, -3, 6, 12, 18]", nullptr, true, {1, 2}},
        // Algorithm 4 releases from slot m - 1: frame 5 goes as well.
        SortCase{"TrimMfnr6Algo4", 8, 6, 4, true, {0, 7, 3, 4, 6}, "[0, 3, -3, 6, 12]", nullptr, true, {5, 1, 2}},
        SortCase{"TrimMfnr6Algo6", 8, 6, 6, true, {0, 7, 3, 4, 6}, "[0, 3, -3, 6, 12]", nullptr, true, {5, 1, 2}},
        SortCase{"AlgoZeroOnlyWritesBack", 8, 6, 0, false, {0, 1, 2, 3, 4, 5, 6, 7},
                 "[0, -6, -12, 6, 12, 18, -3, 3]", kUnsupported, false, {}},
        // An absent algorithm reads as 0: items 1 and 2 stay in rising order, slots stay.
        SortCase{"AlgoAbsentOnlyWritesBack", 3, 6, std::nullopt, false, {0, 1, 2}, "[0, -6, 6]", kUnsupported, false,
                 {}, {}, {0, -6, 6}},
        // No trim; slots 1 and 2 exchanged, then rotated; EV items 1 and 2 in descending order.
        SortCase{"NoTrimSwapsSlots", 6, 6, 2, false, {0, 3, 1, 4, 5, 2}, "[0, -6, -12, 6, 12, 18]", kNoneUseless,
                 false, {}},
        SortCase{"NoTrimAlgo3", 6, 6, 3, false, {0, 3, 1, 4, 5, 2}, "[0, -6, -12, 6, 12, 18]", kNoneUseless, false, {}},
        SortCase{"UnsupportedAlgoStillOrders", 6, 6, 9, false, {0, 3, 1, 4, 5, 2}, "[0, -6, -12, 6, 12, 18]",
                 kUnsupported, false, {}},
        SortCase{"Algo8IsUnsupported", 6, 6, 8, false, {0, 3, 1, 4, 5, 2}, "[0, -6, -12, 6, 12, 18]", kUnsupported,
                 false, {}},
        SortCase{"HomologousKeepsSlots12", 4, 6, 1, true, {0, 2, 3, 1}, "[0, -6, -12, 6]", kNoneUseless, false, {}},
        // Items 1 and 2 are compared with each other, not with item 0.
        SortCase{"RisingItems12Exchanged", 4, 6, 1, true, {0, 2, 3, 1}, "[6, 0, -6, 3]", kNoneUseless, false, {}, {},
                 {6, -6, 0, 3}},
        SortCase{"FourFramesRotate", 4, 6, 1, false, {0, 1, 3, 2}, "[0, -6, -12, 6]", kNoneUseless, false, {}},
        SortCase{"HomologousAbsentSwapsSlots", 4, 6, 1, std::nullopt, {0, 1, 3, 2}, "[0, -6, -12, 6]", kNoneUseless,
                 false, {}},
        // Too few frames left for the rotation (and for exchanging slots 1 and 2): kept.
        SortCase{"TwoLeftAfterTrim", 3, 2, 5, false, {0, 2}, "[0, -12]", nullptr, true, {1},
                 {"frameNum 2: frames 1 and 2 not ordered", "frameNum 2: fewer than 4 frames, HDR slot rotation skipped"}},
        // Three left: items 1 and 2 are ordered, slots 1 and 2 exchanged, no rotation.
        SortCase{"ThreeLeftAfterTrim", 5, 3, 5, false, {0, 4, 3}, "[0, 12, 6]", nullptr, true, {1, 2},
                 {"frameNum 3: fewer than 4 frames, HDR slot rotation skipped"}},
        SortCase{"ThreeFramesNoRotation", 3, 6, 1, false, {0, 2, 1}, "[0, -6, -12]", kNoneUseless, false, {},
                 {"frameNum 3: fewer than 4 frames, HDR slot rotation skipped"}},
        // A count below 1 trims nothing; the HDR order still runs.
        SortCase{"MfnrZeroNoTrim", 6, 0, 5, true, {0, 3, 2, 4, 5, 1}, "[0, -6, -12, 6, 12, 18]", nullptr, false, {},
                 {"capture_mfnr_num 0: no frame trimmed"}},
        SortCase{"MfnrAbsentNoTrim", 6, std::nullopt, 5, true, {0, 3, 2, 4, 5, 1}, "[0, -6, -12, 6, 12, 18]", nullptr,
                 false, {}, {"capture_mfnr_num 0: no frame trimmed"}},
        // The reference frame in slot 0 is never released.
        SortCase{"Mfnr1Algo4KeepsSlot0", 4, 1, 4, false, {0}, "[0]", nullptr, true, {1, 2, 3},
                 {"frameNum 1: frames 1 and 2 not ordered", "frameNum 1: fewer than 4 frames, HDR slot rotation skipped"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- early hand-back

struct HandBack {
    int calls = 0;
    int code = -1;
    size_t records = 0;
    std::vector<void*> images;
    void* arg = reinterpret_cast<void*>(1);
};
HandBack gHandBack;

void recordHandBack(int code, std::vector<callback_data_t>& data, void* arg, std::vector<params_key_value_t>& kv) {
    ++gHandBack.calls;
    gHandBack.code = code;
    gHandBack.records = data.size();
    gHandBack.arg = arg;
    EXPECT_TRUE(kv.empty());
    gHandBack.images.clear();
    if (!data.empty() && stepwords::callbackImageList(data[0]) != nullptr) {
        for (const image_info_t& i : *stepwords::callbackImageList(data[0])) gHandBack.images.push_back(i.imageBuffer);
    }
}

// How the callback's address is written: not at all, as decimal, or as text that is no address
// (never called).
enum class CallbackText { None, Decimal, NotANumber };

class SortHandBack : public StepsFixture,
                     public ::testing::WithParamInterface<std::tuple<int, CallbackText>> {};

TEST_P(SortHandBack, HandsBackTheFirstImages) {
    const auto [appImages, callbackText] = GetParam();
    const bool withCallback = callbackText == CallbackText::Decimal;
    gHandBack = HandBack();
    makeBurst(kEvs8);
    std::vector<void*> handles;
    for (int i = 0; i < appImages; ++i) {
        image_info_t image;
        image.imageBuffer = reinterpret_cast<void*>(static_cast<uintptr_t>(0x1000 + i));
        for (int k = 0; k < 3; ++k) {
            image.bufferPtr[k] = reinterpret_cast<void*>(static_cast<uintptr_t>(0x2000 * (k + 2) + i));
        }
        request->imageInfoList.push_back(image);
        handles.push_back(image.imageBuffer);
    }
    params().set<int>("capture_mfnr_num", 6);
    params().set<int>("specific_diz_process_algo", 5);
    params().set<bool>("homologous_raw_before_yuv", true);
    const uint64_t address = reinterpret_cast<uintptr_t>(&recordHandBack);
    switch (callbackText) {
        case CallbackText::None: break;
        case CallbackText::Decimal: params().setValue("jni_custom_data_callback_ptr", std::to_string(address)); break;
        case CallbackText::NotANumber: params().setValue("jni_custom_data_callback_ptr", "12abc"); break;
    }

    EXPECT_EQ(sortFrame(request.get()), 0);
    EXPECT_EQ(slotOrder(), (std::vector<int>{0, 3, 7, 4, 5, 6}));
    // Each image the record keeps is listed after the hand-back.
    const size_t kept = withCallback ? appImages - std::min(12, appImages) : appImages;
    std::vector<std::string> rest;
    for (size_t i = appImages - kept; i < static_cast<size_t>(appImages); ++i) {
        rest.push_back("rest appInputImagebuff " + pointerText(handles[i]) + ", " +
                       pointerText(reinterpret_cast<void*>(0x4000 + i)) + " " +
                       pointerText(reinterpret_cast<void*>(0x6000 + i)) + " " +
                       pointerText(reinterpret_cast<void*>(0x8000 + i)));
    }
    const auto lines = log.take();
    EXPECT_EQ(taggedLines(lines, "[INFO][ LOGIC ]", "rest appInputImagebuff "), rest);
    // Fewer images than two per MFNR frame: the shortfall is told.
    EXPECT_EQ(taggedLines(lines, "[ERROR][ LOGIC ]", "only "),
              withCallback && appImages < 12
                  ? std::vector<std::string>{"only " + std::to_string(appImages) + " of 12 application images to hand back"}
                  : std::vector<std::string>{});
    if (!withCallback) {
        EXPECT_EQ(gHandBack.calls, 0);
        EXPECT_EQ(request->imageInfoList.size(), static_cast<size_t>(appImages));
        return;
    }
    const size_t handed = std::min<size_t>(12, appImages);
    EXPECT_EQ(gHandBack.calls, 1);
    EXPECT_EQ(gHandBack.code, 7);
    EXPECT_EQ(gHandBack.records, 1u);
    EXPECT_EQ(gHandBack.arg, nullptr);
    EXPECT_EQ(gHandBack.images, std::vector<void*>(handles.begin(), handles.begin() + handed));
    ASSERT_EQ(request->imageInfoList.size(), appImages - handed);
    for (size_t i = 0; i < request->imageInfoList.size(); ++i) {
        EXPECT_EQ(request->imageInfoList[i].imageBuffer, handles[handed + i]);
    }
}

// 14 images: 12 go back, 2 stay; 5 images (fewer than 2 x 6): all 5 go back.
INSTANTIATE_TEST_SUITE_P(Cases, SortHandBack,
                         ::testing::Values(std::make_tuple(14, CallbackText::Decimal),
                                           std::make_tuple(5, CallbackText::Decimal),
                                           std::make_tuple(14, CallbackText::None),
                                           std::make_tuple(14, CallbackText::NotANumber)));

// The three steps in pipeline order on one request: sort, base frame, then a second cut that
// finds the burst already cut.
TEST_F(StepsFixture, SortThenBaseFrameThenAdjust) {
    makeBurst(kEvs8);
    params().set<int>("capture_mfnr_num", 6);
    params().set<int>("specific_diz_process_algo", 5);
    params().set<bool>("homologous_raw_before_yuv", true);
    EXPECT_EQ(sortFrame(request.get()), 0);
    for (int s = 0; s < request->frameNum; ++s) stepwords::setSlotSharpness(request->dizInputBuff[s], 0.1f * s);
    EXPECT_EQ(doGetBaseFrameItf(request.get()), 0);
    EXPECT_EQ(request->baseFrameIndex, 5);
    EXPECT_EQ(adjustFrame(request.get()), 0);  // frameNum 6 is not below 6: cut to frame 0 alone
    EXPECT_EQ(slotOrder(), (std::vector<int>{0}));
    EXPECT_EQ(params().getValue("input_ev_list:"), "[0]");
    EXPECT_EQ(params().getValue("ref_frame_index"), "0");
    EXPECT_EQ(releasedFrames(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

// A frame count outside the slots is held to them and told, with the count used.
TEST_F(StepsFixture, FrameCountOutsideTheSlotsIsHeldToThem) {
    makeBurst({0, 0, 0});
    struct Case {
        int frameNum;
        const char* error;  // null: no line
    };
    for (const Case& c : {Case{-1, "frameNum -1 is outside 0..24, using 0"},
                          Case{25, "frameNum 25 is outside 0..24, using 24"}, Case{24, nullptr}, Case{0, nullptr}}) {
        SCOPED_TRACE(c.frameNum);
        request->frameNum = c.frameNum;
        log.take();
        EXPECT_EQ(doGetBaseFrameItf(request.get()), 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(bodiesAt(lines, "ERROR", "frameNum "),
                  c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
        EXPECT_EQ(countText(lines, "sharpness["), static_cast<size_t>(std::clamp(c.frameNum, 0, 24)));
    }
    request->frameNum = 3;
}

// Exposure items past the end of the list read as 0.
TEST_F(StepsFixture, MissingExposureItemsReadAsZero) {
    struct Case {
        const char* name;
        int (*step)(AlgoProcessData*);
        const char* evText;
    };
    // The cut at 2 moves frames 2 and 3 to slots 1 and 2; the ordering (no algorithm) only writes back.
    for (const Case& c : {Case{"adjustFrame", adjustFrame, "[5, 0, 0]"}, Case{"sortFrame", sortFrame, "[5, 7, 0, 0]"}}) {
        SCOPED_TRACE(c.name);
        makeBurst({0, -6, 6, 12});
        int two[] = {5, 7};
        params().setArray<int>("input_ev_list:", two, 2);
        params().set<int>("capture_mfnr_num", 2);
        EXPECT_EQ(c.step(request.get()), 0);
        EXPECT_EQ(params().getValue("input_ev_list:"), c.evText);
        for (int s = 0; s < request->frameNum; ++s) request->releaseInputBuffer(s);
    }
}

TEST_F(StepsFixture, BurstStepsTolerateAMissingRequest) {
    AlgoProcessData bare;
    for (AlgoProcessData* data : {static_cast<AlgoProcessData*>(nullptr), &bare}) {
        for (auto step : {doGetBaseFrameItf, adjustFrame, sortFrame}) EXPECT_EQ(step(data), 0);
        const std::string told = "request " + pointerText(data) + " or its parameter holder is null";
        EXPECT_EQ(bodiesAt(log.take(), "ERROR"), std::vector<std::string>(3, told));
    }
}

}  // namespace
