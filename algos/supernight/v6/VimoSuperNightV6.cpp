// Super night, sixth generation: the entry points over the generation's own state, the
// time-out timer's callback and the engine's progress callback.
#include "supernight/v6/VimoSuperNightV6.h"

#include "DIZInterfaceLog.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace snv6 {

// Runs the shared snraw functions over one state built with generation number 6 and adds a stop on
// time-out. The timer callback raises the state's timeout flag, and the progress callback reads
// that flag and answers with the stop code. The two meet only through this state.
snraw::State& state() {
    static snraw::State* s = [] {
        // The lambda runs once, on the first call, so both callbacks are in place before a caller
        // receives the state.
        static snraw::State generation(6);
        generation.progress = processCancelCallback;
        generation.timerFunc = superNightTimerFunc;
        return &generation;
    }();
    return *s;
}

void superNightTimerFunc(union sigval value) {
    snraw::State& s = state();
    s.timeout.store(1);
    DIZ_LOGE(ALGO_INTERFACE, "timeout, sigval: %d, superNight algo flag: %d error!!!", value.sival_int,
             static_cast<int>(s.timeout.load()));
}

long processCancelCallback(long progress, long status, void*) {
    snraw::State& s = state();
    DIZ_LOGE(ALGO_SUPER_NIGHT, "SuperNightV6 lProgress %ld lStatus %ld ", progress, status);
    // Read once, so the test and the log line use the same value even if the timer fires in
    // between. Only 1 stops the engine; otherwise 0 lets it go on.
    const uint8_t flag = s.timeout.load();
    if (flag == 1) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "SuperNightV6 process Callback, flag:%d timeout:%lld ", static_cast<int>(flag),
                 static_cast<long long>(s.processTimeout));
        return SN_PROGRESS_STOP;
    }
    return 0;
}

}  // namespace snv6

int superNightRegisterV6(AlgoProcessData*) {
    DIZTraceScope trace("superNightRegisterV6");
    DIZ_LOGI(ALGO_SUPER_NIGHT, "superNightRegisterV6 in");
    return snraw::registerGeneration(snv6::state(), "superNightV6");
}

int superNightUnregisterV6(AlgoProcessData*) {
    DIZTraceScope trace("superNightUnregisterV6");
    DIZ_LOGI(ALGO_SUPER_NIGHT, "superNightUnregisterV6 in");
    return snraw::unregisterGeneration(snv6::state());
}

int superNightProcessV6(AlgoProcessData* data) {
    DIZTraceScope trace("superNightProcessV6");
    DIZ_LOGI(ALGO_SUPER_NIGHT, "SN_process in");
    return snraw::process(snv6::state(), data);
}

int superNightGetInfoV6(AlgoInfoData* info) { return snraw::getInfo(snv6::state(), info); }

int superNightCancelV6(AlgoProcessData*) { return 0; }

}  // namespace android
