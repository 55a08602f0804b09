// A staged hybrid raw capture of six 4000 x 3000 RAW16 frames, unit by unit as the pipeline runs
// it, with a stand-in library that answers at once (completion posted, no pixels written): our
// share of raw align (records, outputs, locks, images), stage one (the wait and the hand-over
// into the request) and the post stage (its frame of the crop size in slot 0).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>

#include "BenchDeviceRoot.h"
#include "BenchMemTrace.h"
#include "DIZAlgoEntries.h"
#include "DIZHostPasses.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "HybridRawRequest.h"
#include "hybridraw/VimoHybridRawInterface.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace {

using namespace android;

constexpr int kFrames = 6, kWidth = 4000, kHeight = 3000;

std::unique_ptr<hrtest::Request> burst() {
    auto r = std::make_unique<hrtest::Request>(kFrames, kWidth, kHeight);
    r->trackMetadata();
    r->get()->pLocalHDRMeta = new LocalHDRData();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->get()->pLocalHDRMeta, sizeof(LocalHDRData), __FILE__, __LINE__));
    r->params().set<int>("crop_width", kWidth);
    r->params().set<int>("crop_height", kHeight);
    r->params().set<int>("ref_frame_index", 2);
    r->params().setValue("total_memory", "10000000001");
    return r;
}

class Registration {
public:
    Registration() {
        static const std::string root = [] {
            const std::string r = benchroot::make("hybridraw_staged",
                                                  {{"libTZAlgoCamHybridRaw", R"({"journal": false, "skip_pixels": 1})"}});
            DIZJsonParser::setJsonValue("com.tavro.diz.hybridraw.support.version", "[3]", "");
            return r;
        }();
        benchroot::use(root);
        ok_ = hybridRawRegisterItf(holder_.get()) == 0;
    }
    ~Registration() { hybridRawUnregisterItf(holder_.get()); }
    explicit operator bool() const { return ok_; }

private:
    hrtest::Request holder_{0};
    bool ok_ = false;
};

int unit(AlgoProcessData* r, int type) {
    r->pParamsHolder->set<int>("process_type" + std::to_string(gettid()), type);
    return hybridRawProcessAllItf(r);
}

// range(0): 85 raw align, 64 stage one, 66 post; the other units run untimed around it.
void BM_HybridRawV3Unit(benchmark::State& state) {
    benchtrace::Leftovers left(state);
    Registration reg;
    if (!reg) {
        state.SkipWithError("the stand-in library did not load");
        return;
    }
    const int timed = static_cast<int>(state.range(0));
    const int order[] = {76, 86, 85, 64, 77, 65, 83, 66, 84};
    for (auto _ : state) {
        state.PauseTiming();
        auto r = burst();
        Quorvel host;
        (*r)->pAlgoInterface = &host;
        int result = 0;
        for (int type : order) {
            if (type == timed) state.ResumeTiming();
            const int ret = unit(r->get(), type);
            if (type == timed) {
                state.PauseTiming();
                result = ret;
            }
        }
        // The harness's holder goes before the request's destructor: its record goes back here.
        DIZMemTrace::Native::free(reinterpret_cast<void*>(
            static_cast<uintptr_t>(r->params().get<long long>("hybridRawMetadata", 0LL))));
        hybridraw3::pool().cache(hybridraw3::recordOf(r->get()));
        r.reset();
        state.ResumeTiming();
        if (result != 0) {
            state.SkipWithError("the unit failed");
            break;
        }
    }
}
BENCHMARK(BM_HybridRawV3Unit)->Arg(85)->Arg(64)->Arg(66)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
