// Many captures of one generation at once on the stand-in SDK (the engine's also through its
// methods, as the turbo-raw bokeh calls them), with cancels from other threads at random points
// and, in a second round, time-outs: no run mixes two bursts, every capture ends with its own
// result in slot 0, a cancel stops only its capture, nothing stays allocated.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "GlueScenario.h"
#include "TurboBurst.h"
#include "turbo_raw_merge.h"
#include "turbohdr/v1/VimoTurboHdrParams.h"
#include "turbohdr/TurboHdrRawInfo.h"
#include "turbohdr/v1/VimoTurboHdr.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

using gluetest::Fixture;
using gluetest::Session;
using namespace trburst;

namespace {

constexpr int kCaptures = 6;

struct Outcome {
    std::set<int> fds;  // the capture's frames as the SDK sees them
    bool cancelled = false;
    int process = 0;
    int frames = 0;
    std::vector<uint16_t> luma;  // slot 0's luma after the process step
};

using Entry = int (*)(android::AlgoProcessData*);

// A capture's calls: register, pre-send, process, cancel, unregister; the host's get-info.
struct Calls {
    Entry reg, preSend, process, cancel, unreg;
    int (*getInfo)(android::AlgoInfoData*);
};

// One generation: the calls of even and of odd captures, what its SDK records hold, the colour
// record of its run, and its ownership and engine state.
struct Generation {
    Calls calls[2];
    std::function<void(int frame, trstandin::MetaInfo&)> record;
    std::function<const trstandin::ColourParam*()> colour;
    std::function<android::turbohdr::CaptureOwner&()> owner;
    std::function<bool()> engineKept;
    std::function<void()> tuning;
};

android::TurboRaw* engine() { return android::TurboRaw::getInstance(); }

// The sensor's colour matrix the engine hands to its runs.
float gCcm[9] = {1.25f, -0.125f, -0.125f, -0.25f, 1.5f, -0.25f, 0.0f, -0.5f, 1.5f};

Generation first() {
    using namespace android;
    const Calls free = {turboHdrRegisterV1, turbohdrPreSendFrameV1, turboHdrProcessV1, turboHdrCancelV1,
                        turboHdrUnregisterV1, turboHdrGetInfoV1};
    return {{free, free},
            [](int, trstandin::MetaInfo& m) { std::memcpy(&m, &g_SNRAWInfo, sizeof(m)); },
            [] { return reinterpret_cast<const trstandin::ColourParam*>(&gTurboHdrProcParam); },
            []() -> turbohdr::CaptureOwner& { return turbohdr1::state().owner; },
            [] { return turbohdr1::state().engine != nullptr; },
            [] {}};
}

Generation second() {
    using namespace android;
    const Calls free = {turboHdrRegisterV2, turbohdrPreSendFrameV2, turboHdrProcessV2, turboHdrCancelV2,
                        turboHdrUnregisterV2, turboHdrGetInfoV2};
    const Calls methods = {
        [](AlgoProcessData* d) { return engine()->turboHdrRegister(d); },
        [](AlgoProcessData* d) { return engine()->turbohdrPreSendFrame(d); },
        [](AlgoProcessData* d) { return engine()->turboHdrProcess(d); },
        [](AlgoProcessData* d) { return engine()->turboHdrCancel(d); },
        [](AlgoProcessData* d) { return engine()->turboHdrUnregister(d); },
        [](AlgoInfoData* i) { return engine()->turboHdrGetInfo(i); },
    };
    return {{free, methods},
            [](int frame, trstandin::MetaInfo& m) {
                // The engine's record of the frame, read afresh from a burst of the same sensor.
                auto r = burst({0, 0, -6, -12, 6, 0});
                _tag_ARC_Turbo_RAW_MetaInfo record{};
                engine()->getEv0RawInfoMetaData(r->get(), &record, frame, r->get()->logicMeta[frame], nullptr);
                engine()->getRawInfoMetaData(r->get(), &record, frame, r->get()->logicMeta[frame]);
                std::memcpy(&m, &record, sizeof(m));
            },
            [] {
                static const trstandin::ColourParam c{gCcm, 0, nullptr, nullptr};
                return &c;
            },
            []() -> turbohdr::CaptureOwner& { return engine()->mOwner; },
            [] { return engine()->mLib.sdkHandle != nullptr; },
            [] {
                trtest::sensorJson("imx766", {{"SUPER_NIGHT_CCM", "[1.25, -0.125, -0.125, -0.25, 1.5, -0.25, 0, -0.5, 1.5]"}});
            }};
}

// The stand-in's luma of a capture's frames merged (all of them, or the base frame alone as the
// correction renders it), with the records the SDK was given.
std::vector<uint16_t> expectedLuma(const Generation& g, int capture, bool alone) {
    const std::vector<int> evs = {0, 0, -6, -12, 6, 0};
    trstandin::Merger m;
    for (size_t i = 0; i < (alone ? 1 : evs.size()); ++i) {
        trstandin::Frame f;
        g.record(int(i), f.meta);
        f.index = int32_t(i);
        f.width = kW;
        f.height = kH;
        f.ev = float(evs[i]);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) f.samples.push_back(sample(x, y, evs[i], 0.05 * capture));
        m.add(f);
    }
    std::vector<uint16_t> y(kW * kH), uv(kW * kH / 2);
    trstandin::ImgInputInfo out{};
    out.imgNum = 1;
    out.images[0] = {trstandin::kFormatP010, kW, kH, 0, {y.data(), uv.data()}, {2 * kW, 2 * kW}};
    m.write(g.colour(), out);
    return y;
}

std::vector<uint16_t> lumaOf(void* buffer) {
    std::vector<uint16_t> y;
    DizBufferPlanes p;
    if (camDizBufferLockPlanes(buffer, &p, 3, -1) != 0) return y;
    for (int row = 0; row < kH; ++row) {
        const auto* line = reinterpret_cast<const uint16_t*>(static_cast<uint8_t*>(p.planes[0].data) + row * p.planes[0].rowStride);
        y.insert(y.end(), line, line + kW);
    }
    camDizBufferUnlock(buffer);
    return y;
}

void stress(Session& s, const Generation& g, bool timeOuts) {
    using namespace android;
    setPlatform(2);
    tuning();
    g.tuning();
    g.owner().setWaitLimit(std::chrono::seconds(60));
    std::vector<Outcome> out(kCaptures);
    std::vector<std::thread> threads;
    std::atomic<bool> go{false};
    // Every burst exists before any capture starts, so no frame's fd is reused by another burst.
    std::atomic<int> ready{0};
    for (int k = 0; k < kCaptures; ++k) {
        threads.emplace_back([&, k] {
            std::mt19937 rng(uint32_t(k * 7 + (timeOuts ? 1 : 0)));
            auto r = burst({0, 0, -6, -12, 6, 0}, 0.05 * k);
            Outcome& o = out[size_t(k)];
            for (int i = 0; i < 6; ++i) o.fds.insert(camDizBufferGetFd(r->get()->dizInputBuff[i].imageBuffer));
            ++ready;
            while (!go.load()) std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 20));
            const Calls& c = g.calls[k % 2];
            c.reg(r->get());
            preSend(*r, int(rng() % 4), c.preSend);
            // Every other capture is cancelled from another thread at a random point of its turn.
            std::thread canceller;
            if (k % 2 == 1) {
                o.cancelled = true;
                const int delay = int(rng() % 40);
                canceller = std::thread([&r, &c, delay] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                    r->params().setValue("algo_cancel_status", "true");
                    c.cancel(r->get());
                });
            }
            o.process = c.process(r->get());
            if (canceller.joinable()) canceller.join();
            o.frames = r->get()->frameNum;
            o.luma = lumaOf(r->get()->dizInputBuff[0].imageBuffer);
            c.unreg(r->get());
            r.reset();
        });
    }
    while (ready.load() < kCaptures) std::this_thread::yield();
    go = true;
    // The host asks for the algorithm's information while the captures run.
    std::atomic<bool> done{false};
    std::thread asker([&] {
        for (int n = 0; !done.load(); ++n) {
            AlgoInfoData info{};
            g.calls[n % 2].getInfo(&info);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (std::thread& t : threads) t.join();
    done = true;
    asker.join();
    // The SDK's inputs between two runs are one capture's frames.
    std::map<int, int> owner;
    for (int k = 0; k < kCaptures; ++k)
        for (int fd : out[size_t(k)].fds) owner[fd] = k;
    int runCapture = -1, mixed = 0, runs = 0;
    for (const std::string& l : trtest::journal(trtest::kSdk)) {
        const size_t fd = l.find(" fd=");
        if (l.rfind("input image 0 ", 0) == 0 && fd != std::string::npos) {
            const int k = owner.count(std::stoi(l.substr(fd + 4))) ? owner[std::stoi(l.substr(fd + 4))] : -2;
            if (runCapture == -1) runCapture = k;
            mixed += k != runCapture;
        } else if (l.rfind("ARC_Turbo_RAW_Process(", 0) == 0 || l.rfind("ARC_Turbo_RAW_Process ", 0) == 0) {
            ++runs;
            runCapture = -1;
        }
    }
    s.note("runs " + std::to_string(runs) + ", mixed " + std::to_string(mixed));
    // Slot 0: the capture's own merge, or its own corrected base frame when its run was stopped.
    int merged = 0, corrected = 0, other = 0, stoppedWithoutCancel = 0;
    for (int k = 0; k < kCaptures; ++k) {
        const Outcome& o = out[size_t(k)];
        const bool isMerge = o.luma == expectedLuma(g, k, false), isCorrected = o.luma == expectedLuma(g, k, true);
        merged += isMerge;
        corrected += isCorrected;
        other += (!isMerge && !isCorrected) || o.process != 0 || o.frames != 1;
        stoppedWithoutCancel += isCorrected && !o.cancelled && !timeOuts;
    }
    s.note("own result in slot 0: " + std::to_string(merged + corrected) + ", other " + std::to_string(other) +
           ", stopped by another's cancel " + std::to_string(stoppedWithoutCancel) +
           (timeOuts ? ", all timed out " + std::to_string(corrected == kCaptures) : ""));
    s.note(std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count) + " buffers, " +
           std::to_string(g.owner().registeredCount()) + " registered, engine " + (g.engineKept() ? "kept" : "ended"));
}

// The two rounds of a generation: cancels only, then cancels and time-outs.
void runRounds(bool engineGeneration) {
    Fixture plain;
    plain.controls = {{trtest::kSdk, R"({"frame_sleep_ms": 3})"}};
    plain.json = {{"com.tavro.diz.turboCancel.supportCancel", "[1, 1, 1, 1, 1]"}};
    // A time-out of 0 s: each run waits (bounded) for the timer's stop instead of racing it.
    Fixture timeouts = plain;
    timeouts.controls = {{trtest::kSdk, R"({"frame_sleep_ms": 3, "stop_wait_ms": 10000})"}};
    timeouts.json.push_back({"com.tavro.diz.turbohdr.process.canceltime", "[0]"});
    const std::string end = "0 buffers, 0 registered, engine ended";
    const std::string own = "own result in slot 0: 6, other 0, stopped by another's cancel 0";
    auto run = [engineGeneration](bool timeOuts) {
        return [engineGeneration, timeOuts](Session& s) { stress(s, engineGeneration ? second() : first(), timeOuts); };
    };
    gluetest::runRows({
        {"cancels", plain, run(false), {"runs 6, mixed 0", own, end}},
        {"cancels and time-outs", timeouts, run(true), {"runs 6, mixed 0", own + ", all timed out 1", end}},
    });
}

}  // namespace

TEST(TurboHdrThreads, OverlappingCapturesCancelsAndTimeOuts) { runRounds(false); }

TEST(TurboHdrThreads, OverlappingEngineCapturesCancelsAndTimeOuts) { runRounds(true); }
