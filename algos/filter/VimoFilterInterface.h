// Interface glue of the capture colour filters (algorithm type 17) on the Polarr or the Meishe
// filter library, chosen once from a library probe, a JSON key and a system property; the
// capture and reference entries pass their caller type (0, 1).
#pragma once

#include <memory>

#include "glue/DIZGlueEntries.h"

namespace android {

int doFilterRegister(AlgoProcessData* data, int callerType);
int doFilterUnregister(AlgoProcessData* data, int callerType);
int doFilterProcess(AlgoProcessData* data, int callerType);
int dofilterRegister(AlgoProcessData* data, int callerType);
int dofilterUnregister(AlgoProcessData* data, int callerType);
int dofilterProcess(AlgoProcessData* data, int callerType);
int filterGetInfoFuncMeishe(AlgoInfoData* info);
int filterGetInfoFuncPolarr(AlgoInfoData* info);
int doIPUFilterRegister(std::shared_ptr<DIZParamsHolder> holder);
int doIPUFilterUnregister(std::shared_ptr<DIZParamsHolder> holder);
int doIPUFilterProcess(std::shared_ptr<DIZParamsHolder> holder);

}  // namespace android
