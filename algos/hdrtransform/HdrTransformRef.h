// The reference path's work functions (run on the pool's worker) and the wait of its entry points.
#pragma once

#include "DIZExport.h"
#include "dizcommon/AlgoProcessData.h"

namespace android {

class DIZThreadPoolA;

DIZ_EXPORT int doHdrTransformRefRegister(AlgoProcessData* request);
DIZ_EXPORT int doHdrTransformRefUnregister(AlgoProcessData* request);
DIZ_EXPORT int doHdrTransformRefProcess(AlgoProcessData* request);

namespace hdrtrans {

// Commits the task with the request and waits for its result; -1 (logged) when the task throws or
// the pool no longer takes work.
int awaitTask(DIZThreadPoolA& pool, int (*task)(AlgoProcessData*), AlgoProcessData* request);
// The pool of the reference path (one worker, "RefHdrTransform").
DIZThreadPoolA& referencePool();

}  // namespace hdrtrans
}  // namespace android
