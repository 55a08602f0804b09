// Capture pipeline builder: stage creation, dependency reduction, readiness, printout.
#include "DIZProcPipeline.h"

#include <cutils/properties.h>

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZCaptureModeManager.h"
#include "DIZFrameZeroSteps.h"
#include "DIZProcPipelineShared.h"
#include "DizCaptureDecision.h"

using android::AlgoProcessData;
using android::algolistKeyValueS;
using android::SubAlgoInfo;
using android::pipeline::DataDependencyEntryC;
using android::pipeline::ProcPipeline;
using android::pipeline::ProcPipelineC;
using procpipeline::boundedDataNum;
using procpipeline::contains;

namespace {

constexpr const char* kCheckSwitchProperty = "vendor.camera.pipeline.checkPipelineSwitch";
constexpr const char* kAutoPipelineKey = "com.tavro.diz.autoPipeline";
constexpr int kBasicToneSubAlgo = 1080;  // the basictone row of the sub-algorithm table

// The 64-byte name as text, cut at its NUL or at the end of the field.
std::string boundedName(const char* name, const char* what, int index) {
    // When the field has no NUL, strnlen stops at kNameLen and the whole field becomes the name,
    // so an unterminated 64-byte name keeps all 64 characters here, while boundRecord cuts the
    // same name to 63.
    size_t len = strnlen(name, ProcPipelineC::kNameLen);
    if (len == static_cast<size_t>(ProcPipelineC::kNameLen)) {
        DIZ_LOGE(LOGIC, "%s %d has no NUL in %d bytes, read %d", what, index, ProcPipelineC::kNameLen,
                 ProcPipelineC::kNameLen);
    }
    return std::string(name, len);
}

// Terminates the record's names inside their fields and bounds its data entries, so that
// any conversion reads inside the record.
void boundRecord(ProcPipelineC& record, int index) {
    // The three repairs are made in place and go in this order because the later messages print
    // pipelineName with %s, which needs the terminator written first. Bytes after a NUL are left
    // as they are.
    const int last = ProcPipelineC::kNameLen - 1;
    if (memchr(record.pipelineName, '\0', ProcPipelineC::kNameLen) == nullptr) {
        DIZ_LOGE(LOGIC, "stage record %d: name has no NUL in %d bytes, cut to %d", index, ProcPipelineC::kNameLen, last);
        record.pipelineName[last] = '\0';
    }
    for (int d = 0; d < ProcPipelineC::kMaxDependencies; ++d) {
        if (memchr(record.dependency[d], '\0', ProcPipelineC::kNameLen) == nullptr) {
            DIZ_LOGE(LOGIC, "%s: dependency %d has no NUL in %d bytes, cut to %d", record.pipelineName, d,
                     ProcPipelineC::kNameLen, last);
            record.dependency[d][last] = '\0';
        }
    }
    // num is a reference into the record, so the clamped count is what the conversion to
    // ProcPipeline reads afterwards.
    int32_t& num = record.dataDependency.dependencyNum;
    num = boundedDataNum(record.pipelineName, num);
}

// " 'name' " pieces with ", " between them.
void appendNames(std::string& line, const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (i != 0) line += ", ";
        line += " '";
        line += names[i];
        line += "' ";
    }
}

std::string pointerText(const void* p) {
    char buf[32];
    snprintf(buf, sizeof(buf), "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(p));
    return buf;
}

// May give null for an id without a row, which is why printPipelineInfo tests the result before
// using it.
SubAlgoInfo* defaultLookup(SubAlgoType id) { return getSubAlgoInfoById(id); }

// Names the host's pipeline resolves itself: the end of the parallel capture and the arrival
// points of pre-sent frames ("receivePreSendFrameNo" and the frame's index).
bool isHostPoint(const std::string& name) {
    static const std::string kFrameArrival = "receivePreSendFrameNo";
    // The arrival name is matched as a prefix: "receivePreSendFrameNo2" is a host point for frame
    // index 2, and so is the bare prefix. No stage carries such a name, so without this test
    // dropWaitsOnAbsentStages would remove the wait and the stage could start before its frame
    // arrived.
    return name == DIZProcPipeline::kEndCaptureParallelProc || name.compare(0, kFrameArrival.size(), kFrameArrival) == 0;
}

// The stages each stage waits for, by index (a name may stand for several stages).
using WaitIndex = std::vector<std::vector<size_t>>;

WaitIndex waitIndex(const DIZProcPipeline::PipelineList& pipelines) {
    WaitIndex waits(pipelines.size());
    for (size_t i = 0; i < pipelines.size(); ++i) {
        for (const std::string& d : pipelines[i].dependency) {
            // No break after a match: with two stages of the same name, both indexes are recorded
            // and the waiting stage counts as behind both. A name without a stage, such as a host
            // point, adds nothing.
            for (size_t j = 0; j < pipelines.size(); ++j)
                if (pipelines[j].pipelineName == d) waits[i].push_back(j);
        }
    }
    return waits;
}

// reached[j]: stage from waits, directly or through other stages, for stage j.
std::vector<bool> waitedFor(const WaitIndex& waits, size_t from) {
    // Walks with an explicit stack and marks a stage before pushing it, so each is expanded once
    // and a cycle would still end. If C waits for B and B for A, the result for C is true at A and
    // B; C itself stays false.
    std::vector<size_t> pending{from};
    std::vector<bool> reached(waits.size(), false);
    while (!pending.empty()) {
        const size_t i = pending.back();
        pending.pop_back();
        for (size_t j : waits[i]) {
            if (reached[j]) continue;
            reached[j] = true;
            pending.push_back(j);
        }
    }
    return reached;
}

// Lies below every flow value in the step table, so usingFlow can start from it and take the
// maximum without a special case for the first step found.
constexpr int kNoFlow = INT_MIN;

// Flow position of the stage's first step that replaces frame 0 (kNoFlow: none does).
int replacingFlow(const ProcPipeline& stage, framezero::Switches& switches) {
    // The lowest position counts because the old buffer is gone from the first replacement on. A
    // stage with AI deblur (360) and watermark (920) gives 360. Steps without a row, or whose
    // switch is off for this capture, are passed over.
    int flow = kNoFlow;
    for (const algolistKeyValueS& s : stage.procAlgoList) {
        const framezero::StepRow* row = framezero::findStep(s.subAlgo, s.funcType, s.processType);
        if (row != nullptr && switches.on(row->replaces) && (flow == kNoFlow || row->flow < flow)) flow = row->flow;
    }
    return flow;
}

// Flow position of the stage's last step that uses frame 0 (kNoFlow: none does); before lists
// the stages it waits for. A step that takes the copied base frame uses frame 0 only when no
// copy-frame stage runs before it.
int usingFlow(const DIZProcPipeline::PipelineList& pipelines, size_t index, const std::vector<bool>& before,
              const framezero::Switches& switches) {
    // Only stages that are certain to run earlier count. A copy-frame step in a stage that merely
    // runs alongside, or in this stage itself, does not prove that the copy exists, so the step is
    // then taken to use slot 0.
    bool copied = false;
    for (size_t j = 0; j < pipelines.size() && !copied; ++j) {
        if (!before[j]) continue;
        for (const algolistKeyValueS& t : pipelines[j].procAlgoList)
            copied = copied || framezero::isCopyFrameStep(t.subAlgo, t.funcType);
    }
    int flow = kNoFlow;
    for (const algolistKeyValueS& s : pipelines[index].procAlgoList) {
        const framezero::StepRow* row = framezero::findStep(s.subAlgo, s.funcType, s.processType);
        // Raw-to-YUV (flow 210) takes the copied base: behind a copy-frame stage it is skipped,
        // and a stage holding nothing else gives kNoFlow; without the copy it gives 210. The row's
        // replaces field is not looked at, since a replacing step uses frame 0 too.
        if (row == nullptr || (copied && switches.takesCopy(row->frame))) continue;
        flow = std::max(flow, static_cast<int>(row->flow));
    }
    return flow;
}

}  // namespace

namespace procpipeline {

int boundedDataNum(const char* stageName, int32_t dependencyNum) {
    // The callers use the result as a loop bound over the fixed data array, so a count from a
    // record must pass through here first. Below zero becomes 0 and anything above the limit
    // becomes kMaxData; both are logged with the stage's name.
    if (dependencyNum >= 0 && dependencyNum <= ProcPipeline::kMaxData) return dependencyNum;
    DIZ_LOGE(LOGIC, "%s's dependencyNum %d out of 0..%d, clamped", stageName, dependencyNum, ProcPipeline::kMaxData);
    return dependencyNum < 0 ? 0 : ProcPipeline::kMaxData;
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace procpipeline

// As a sort predicate this puts larger keys first; in a std::priority_queue it brings the smallest
// key to the top. Equal keys compare false both ways, as a strict ordering requires.
bool frameDataCompare(android::DataFrame a, android::DataFrame b) { return a.key > b.key; }

extern "C" DIZProcPipeline* getPipelineInstance() {
    DIZ_LOGI(LOGIC, "get PipelineInstence");
    return DIZProcPipeline::getInstance();
}

DIZProcPipeline* DIZProcPipeline::getInstance() {
    // Built on the first call, with initialisation guarded by the language when threads race for
    // it. The object has static storage, so callers must not delete the pointer they get.
    static DIZProcPipeline instance;
    return &instance;
}

DIZProcPipeline::DIZProcPipeline() : mSubAlgoLookup(&defaultLookup) {
    // A null decision does not stop construction: getPipelinesList tests for it and then builds no
    // stages, unless a decision hook is set.
    mCaptureDecision = DizCaptureDecisionFactory::createClient();
    if (mCaptureDecision == nullptr) {
        DIZ_LOGE(LOGIC, "createClient gave no capture decision: no stages will be built");
    }
    mAutoPipeline = 0;
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(kAutoPipelineKey, &value, &count, "");
    if (value != nullptr && count != 0) {
        int32_t v = 0;
        memcpy(&v, value, sizeof(v));
        mAutoPipeline = v;
    }
}

DIZProcPipeline::~DIZProcPipeline() {
    // This object owns the decision made by the factory. mDecisionHook is not deleted here, so
    // whoever set it keeps that duty.
    if (mCaptureDecision != nullptr) {
        // The decision's destructor takes it out of the memory trace, as for the host's decisions.
        delete mCaptureDecision;
        mCaptureDecision = nullptr;
    }
}

// Null restores the default instead of being stored, which lets findRow call through the pointer
// without a test.
void DIZProcPipeline::setSubAlgoLookup(SubAlgoLookup lookup) { mSubAlgoLookup = lookup != nullptr ? lookup : &defaultLookup; }

SubAlgoInfo* DIZProcPipeline::findRow(int32_t subAlgo) const { return mSubAlgoLookup(static_cast<SubAlgoType>(subAlgo)); }

// ------------------------------------------------------------------ building

void DIZProcPipeline::getPipelinesList(AlgoProcessData* request, PipelineList* pipelines) {
    // Stages are appended to the list in steps whose order matters: the decision builds them,
    // indirect waits and cycles are dealt with, waits on absent stages are dropped, frame 0 waits
    // are added, and only then is readiness judged, because it depends on the final dependency
    // lists.
    DIZ_LOGI(ALGO_BLOCK, "E");
    if (request == nullptr || pipelines == nullptr) {
        DIZ_LOGE(LOGIC, "null request %p or pipeline list %p", static_cast<void*>(request), static_cast<void*>(pipelines));
        return;
    }

    int checkSwitch = 0;
    if (g_PropEnableFlag) {
        char value[PROPERTY_VALUE_MAX] = {};
        if (property_get(kCheckSwitchProperty, value, "") > 0) checkSwitch = atoi(value);
    }
    DIZ_LOGI(LOGIC, "checkPipelineSwitch:%d capmode: %d, frameNum:%d", checkSwitch, static_cast<int>(request->capMode),
             request->frameNum);

    // Face information runs ahead of face beauty.
    if (!android::isAlgoEnabled(request, DIZ_ALGO_FACE_INFO) && android::isAlgoEnabled(request, DIZ_ALGO_FACEBEAUTY)) {
        // This edits the request's own list, so the decision below sees the added entry and it
        // remains after the call. It also happens before the parallel-mode test, so a request
        // refused there keeps it as well.
        auto& algos = request->enabledAlgoList;
        auto it = std::find(algos.begin(), algos.end(), DIZ_ALGO_FACEBEAUTY);
        if (it != algos.end()) {
            DIZ_LOGW(LOGIC, "add DIZ_ALGO_FACE_INFO flag before DIZ_ALGO_FACEBEAUTY");
            algos.insert(it, DIZ_ALGO_FACE_INFO);
        }
    }

    if (!android::isParallelMode(request->capMode)) {
        DIZ_LOGE(LOGIC, "should not run here");
        return;
    }

    // The caller's list may already hold stages. This mark lets the cycle branch remove just the
    // ones added by this call.
    const size_t firstNew = pipelines->size();
    if (mAutoPipeline != 0) {
        // In this mode the decision appends finished ProcPipeline stages itself, so n is only
        // logged and the record repairs and step substitutions of the other branch are not
        // applied. A hook, when set, takes the place of the built-in decision.
        int n = -1;
        if (mDecisionHook != nullptr) {
            n = mDecisionHook->captureDecision(request, *pipelines);
        } else if (mCaptureDecision != nullptr) {
            n = mCaptureDecision->captureDecision(request, *pipelines);
        } else {
            DIZ_LOGE(LOGIC, "no capture decision, no stage");
        }
        DIZ_LOGI(LOGIC, "decision pipeline number %d", n);
        DIZ_LOGI(LOGIC, "5.1");
    } else {
        const size_t bytes = sizeof(ProcPipelineC) * ProcPipelineC::kMaxStages;
        ProcPipelineC* records = new (std::nothrow) ProcPipelineC[ProcPipelineC::kMaxStages];
        if (records == nullptr) {
            DIZ_LOGE(LOGIC, "no memory for %d stage records", ProcPipelineC::kMaxStages);
        } else {
            // The block is entered in the memory trace by its address, so it has to be taken out
            // again with mapDelete and nativeMemDec before delete[] gives the address back for
            // reuse.
            DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(records, bytes, dizBaseName(__FILE__), __LINE__));
            // Zeroing gives each field the decision leaves untouched a defined meaning: names are
            // empty strings and the step list ends at the first unused entry.
            memset(static_cast<void*>(records), 0, bytes);
            int n = -1;
            if (mDecisionHook != nullptr) {
                n = mDecisionHook->captureDecision(request, records);
            } else if (mCaptureDecision != nullptr) {
                n = mCaptureDecision->captureDecision(request, records);
            } else {
                DIZ_LOGE(LOGIC, "no capture decision, no stage");
            }
            DIZ_LOGI(LOGIC, "decision pipeline number %d", n);
            DIZ_LOGI(LOGIC, "5.0");
            // Only the upper side needs a cut. A negative count, such as the -1 kept when there is
            // no decision, makes the loop below run zero times.
            if (n > ProcPipelineC::kMaxStages) {
                DIZ_LOGE(LOGIC, "decision reports %d stages, only %d fit: the rest are dropped", n,
                         ProcPipelineC::kMaxStages);
                n = ProcPipelineC::kMaxStages;
            }
            for (int i = 0; i < n; ++i) {
                ProcPipelineC& record = records[i];
                // Has to come before the loop below, which logs pipelineName as a C string, and
                // before the conversion to ProcPipeline.
                boundRecord(record, i);
                int j = 0;
                while (j < ProcPipelineC::kMaxSteps && record.procAlgoList[j].subAlgo != DIZ_SUB_ALGO_NONE) {
                    // Some tables name basic tone by its algorithm type; its step row is 1080.
                    if (record.procAlgoList[j].subAlgo == static_cast<SubAlgoType>(DIZ_ALGO_BASIC_TONE)) {
                        record.procAlgoList[j].subAlgo = static_cast<SubAlgoType>(kBasicToneSubAlgo);
                    }
                    if (record.procAlgoList[j].subAlgo != DIZ_SUB_ALGO_HDR_UNION) {
                        ++j;
                        continue;
                    }
                    // The hdrUnion step is a placeholder for whichever HDR algorithm the request
                    // enables. The chosen id depends on the request alone, so several such steps
                    // in one capture all become the same algorithm.
                    int32_t hdr = hdrSelectFunc(request);
                    if (hdr != 0) {
                        record.procAlgoList[j].subAlgo = static_cast<SubAlgoType>(hdr);
                        ++j;
                        continue;
                    }
                    // An id of 0 would end the list here: drop only this step.
                    DIZ_LOGE(LOGIC, "%s: hdrUnion step %d dropped", record.pipelineName, j);
                    // The later steps move down by one and the freed last entry is cleared, so the
                    // list still ends properly. j stays where it is, because the step that moved
                    // into this place has not been examined: with steps A, hdrUnion, B, the next
                    // pass looks at B at index 1.
                    std::memmove(&record.procAlgoList[j], &record.procAlgoList[j + 1],
                                 sizeof(algolistKeyValueS) * (ProcPipelineC::kMaxSteps - 1 - j));
                    record.procAlgoList[ProcPipelineC::kMaxSteps - 1] = algolistKeyValueS{};
                }
                pipelines->push_back(ProcPipeline(record));
            }
            size_t size = DIZMemTrace::mapDelete(records, dizBaseName(__FILE__), __LINE__);
            DIZMemTrace::nativeMemDec(size);
            delete[] records;
        }
    }

    // A cyclic set never completes on the host: none of this request's stages is handed over.
    if (!removeIndirectDependency(*pipelines)) {
        DIZ_LOGE(LOGIC, "circular pipeline dependency: the %d stages of this request are dropped",
                 static_cast<int>(pipelines->size() - firstNew));
        // The reduction left the list untouched when it failed, so firstNew still marks where this
        // request's stages begin and earlier stages survive.
        pipelines->erase(pipelines->begin() + static_cast<std::ptrdiff_t>(firstNew), pipelines->end());
        return;
    }
    // Builders write closing waits on stages a scene may lack; the host gets none of them.
    dropWaitsOnAbsentStages(*pipelines);
    // Must precede the readiness loop, since a wait added here has to keep its stage from being
    // marked ready. The list is not reduced again afterwards, so a new wait can make an older one
    // redundant, which does no harm to the order.
    orderFrameZeroReplacers(*pipelines, request);
    DIZ_LOGI(LOGIC, "capmode: %d, mProcPipelineV.size(): %d", static_cast<int>(request->capMode),
             static_cast<int>(pipelines->size()));

    for (ProcPipeline& stage : *pipelines) {
        // A stage already marked ready is left out, so its satisfied entries are not counted a
        // second time.
        if (stage.state == 1) continue;
        stage.dependencyNum = boundedDataNum(stage.pipelineName.c_str(), stage.dependencyNum);
        for (int k = 0; k < stage.dependencyNum; ++k) {
            // An entry with count 0 needs no data and is met from the start. With two entries of
            // counts 0 and 3, satisfyingNum becomes 1 of 2 and the stage is not ready; with both 0
            // it is 2 of 2, and the stage is ready if it also waits for no other stage.
            if (stage.data[k].count != 0) continue;
            ++stage.satisfyingNum;
            DIZ_LOGD(LOGIC, "%s's index: %d, satisfyingNum: %d, dependencyNum: %d", stage.pipelineName.c_str(), k,
                     stage.satisfyingNum, stage.dependencyNum);
        }
        if (stage.dependency.empty() && stage.satisfyingNum == stage.dependencyNum) {
            DIZ_LOGI(LOGIC, "%s's is ready", stage.pipelineName.c_str());
            stage.state = 1;
        }
    }

    printPipelineInfo(pipelines);

    if (checkSwitch != 0) {
        // The result is only logged; the stages stay in the list whether or not the check passes.
        if (checkPipelineInfo(request, pipelines)) {
            DIZ_LOGI(LOGIC, "checkPipelineInfo pass");
        } else {
            DIZ_LOGE(LOGIC, "checkPipelineInfo no pass");
        }
    }
    DIZ_LOGI(LOGIC, "X");
}

int32_t DIZProcPipeline::hdrSelectFunc(AlgoProcessData* request) {
    // The order is the priority when several modes are enabled: merge HDR together with plain HDR
    // gives the merge HDR step. The 0 at the end tells the caller to drop the step.
    if (android::isAlgoEnabled(request, DIZ_ALGO_MERGE_HDR)) return DIZ_SUB_ALGO_MHDR;
    if (android::isAlgoEnabled(request, DIZ_ALGO_HDR)) return DIZ_SUB_ALGO_HDR;
    if (android::isAlgoEnabled(request, DIZ_ALGO_LOWLIGHT_HDR)) return DIZ_SUB_ALGO_LLHDR;
    if (android::isAlgoEnabled(request, DIZ_ALGO_COUPLE_HDR)) return DIZ_SUB_ALGO_CHDR;
    DIZ_LOGE(LOGIC, "do not match any hdr mode");
    return 0;
}

// ------------------------------------------------------------------ dependency reduction

bool DIZProcPipeline::removeIndirectDependency(PipelineList& pipelines) {
    // Reduced on a copy, so that a cycle leaves the caller's stages as they were.
    PipelineList work = pipelines;
    // The index points into work, so no stage may be added to or removed from work while it is in
    // use. Names are the keys: for a repeated name the entry refers to the last stage carrying it.
    PipelineIndex index;
    for (ProcPipeline& stage : work) index[stage.pipelineName] = &stage;

    for (auto& entry : index) {
        ProcPipeline& stage = *entry.second;
        // Collects what the direct dependencies themselves wait for. If C waits for A and B, and B
        // waits for A, then reached holds A, and C keeps only B. Stages reduced earlier in this
        // loop do not disturb the result, because removing an indirect wait leaves the same stages
        // reachable.
        std::vector<std::string> reached;
        std::vector<std::string> path;
        std::set<std::string> walked;
        for (const std::string& d : stage.dependency) {
            if (!findIndirectDependency(index, d, reached, path, walked)) return false;
        }
        auto& deps = stage.dependency;
        for (size_t pos = 0; pos < deps.size();) {
            const std::string& d = deps[pos];
            if (contains(reached, d)) {
                DIZ_LOGD(LOGIC, "remove %s dependency %s", stage.pipelineName.c_str(), d.c_str());
                // pos is not advanced, as the next dependency has moved into this place.
                deps.erase(deps.begin() + static_cast<std::ptrdiff_t>(pos));
                continue;
            }
            if (mAutoPipeline != 0) {
                auto it = index.find(d);
                if (it != index.end()) {
                    DIZ_LOGD(LOGIC, "%s is dependencied by %s", d.c_str(), stage.pipelineName.c_str());
                    // Only waits that survive the reduction get the reverse link, so nextPipeline
                    // names direct successors. The test for an existing entry matters when the
                    // list is processed again or the decision filled it in.
                    std::vector<std::string>& next = it->second->nextPipeline;
                    if (!contains(next, stage.pipelineName)) next.push_back(stage.pipelineName);
                }
            }
            ++pos;
        }
    }
    pipelines.swap(work);
    return true;
}

int DIZProcPipeline::dropWaitsOnAbsentStages(PipelineList& pipelines) {
    // Names are gathered from all stages before any wait is judged, so a stage may wait for one
    // that comes later in the list. A wait left on an absent name would keep dependency non-empty,
    // and the stage could not be marked ready by getPipelinesList.
    std::set<std::string> names;
    for (const ProcPipeline& stage : pipelines) names.insert(stage.pipelineName);
    int dropped = 0;
    for (ProcPipeline& stage : pipelines) {
        auto& deps = stage.dependency;
        for (auto it = deps.begin(); it != deps.end();) {
            if (isHostPoint(*it) || names.count(*it) != 0) {
                ++it;
                continue;
            }
            DIZ_LOGW(LOGIC, "%s waits for %s, which no stage carries: the wait counts as met",
                     stage.pipelineName.c_str(), it->c_str());
            it = deps.erase(it);
            ++dropped;
        }
    }
    return dropped;
}

int DIZProcPipeline::orderFrameZeroReplacers(PipelineList& pipelines, AlgoProcessData* request) {
    // The replaced buffer is released while a stage running beside the replacer may still hold it
    // (locked, described or being read). Of the two, the stage that takes frame 0 later in the
    // data flow waits for the other; at an equal position the replacer waits.
    framezero::Switches switches(request);
    // Built once and then extended with every wait added below, so later pairs are judged against
    // the order as it stands by then.
    WaitIndex waits = waitIndex(pipelines);
    int added = 0;
    for (size_t r = 0; r < pipelines.size(); ++r) {
        const int replacing = replacingFlow(pipelines[r], switches);
        if (replacing == kNoFlow) continue;
        for (size_t o = 0; o < pipelines.size(); ++o) {
            // Waits are expressed by name, so a wait between two stages of the same name would
            // also make a stage wait for itself.
            if (o == r || pipelines[o].pipelineName == pipelines[r].pipelineName) continue;
            const std::vector<bool> beforeOther = waitedFor(waits, o);
            // Stages already ordered either way cannot overlap and need nothing more. The test
            // also guards against cycles: among uniquely named stages, a wait is added only where
            // neither reaches the other.
            if (beforeOther[r] || waitedFor(waits, r)[o]) continue;
            const int use = usingFlow(pipelines, o, beforeOther, switches);
            if (use == kNoFlow) continue;
            // If r holds AI deblur (360) and o a watermark (920), o waits for r. If o's last use
            // is the IPE pass (220), r waits for o instead, so the buffer is released only after o
            // has finished with it.
            const bool after = use > replacing;
            const size_t w = after ? o : r, f = after ? r : o;
            ProcPipeline& waiting = pipelines[w];
            ProcPipeline& first = pipelines[f];
            if (after) {
                DIZ_LOGW(LOGIC, "%s uses frame 0 after %s replaces it: waits for it", waiting.pipelineName.c_str(),
                         first.pipelineName.c_str());
            } else {
                DIZ_LOGW(LOGIC, "%s replaces frame 0: waits for %s", waiting.pipelineName.c_str(), first.pipelineName.c_str());
            }
            waiting.dependency.push_back(first.pipelineName);
            // Keeps the index in step with the new dependency, including every stage that shares
            // the name; otherwise a later pair could get a wait in the opposite direction.
            for (size_t j = 0; j < pipelines.size(); ++j)
                if (pipelines[j].pipelineName == first.pipelineName) waits[w].push_back(j);
            std::vector<std::string>& next = first.nextPipeline;
            if (mAutoPipeline != 0 && !contains(next, waiting.pipelineName)) next.push_back(waiting.pipelineName);
            ++added;
        }
    }
    return added;
}

// Depth-first walk from one direct dependency: path holds the names on the current branch, reached
// every name found below the start, and walked the names already finished. On false, path is left
// as it was, so the caller must give up the whole walk, as removeIndirectDependency does.
bool DIZProcPipeline::findIndirectDependency(const PipelineIndex& index, const std::string& name,
                                             std::vector<std::string>& reached, std::vector<std::string>& path,
                                             std::set<std::string>& walked) {
    // A name walked to its end without a cycle reaches nothing new and closes no cycle.
    if (walked.count(name) != 0) return true;
    path.push_back(name);
    auto it = index.find(name);
    // A name without a stage, such as a host point or an absent stage, is a leaf and not an error;
    // dropWaitsOnAbsentStages deals with absent ones later.
    if (it == index.end()) {
        path.pop_back();
        walked.insert(name);
        return true;
    }
    for (const std::string& d : it->second->dependency) {
        // The test uses path and not reached, because meeting a name twice is no cycle in itself:
        // if B and C both wait for D, D is met on two branches. Only a name still open on the
        // current branch closes a loop.
        if (contains(path, d)) {
            DIZ_LOGE(LOGIC, "There is a circular dependency between %s and %s !!", name.c_str(), d.c_str());
            return false;
        }
        if (!contains(reached, d)) reached.push_back(d);
        if (!findIndirectDependency(index, d, reached, path, walked)) return false;
    }
    path.pop_back();
    walked.insert(name);
    return true;
}

// ------------------------------------------------------------------ conversion and printout

int DIZProcPipeline::parsePipelineInfoC(ProcPipelineC* records, PipelineList* pipelines, int num) {
    // Appends one stage per record and clears each record once it is converted, so the caller's
    // array cannot be parsed twice. Every way out returns 0, including a null list, so the return
    // value does not report an error.
    DIZ_LOGI(LOGIC, "E");
    if (pipelines == nullptr) {
        DIZ_LOGE(LOGIC, "null pipeline list");
        return 0;
    }
    if (records == nullptr && num > 0) {
        DIZ_LOGE(LOGIC, "null stage records, count %d", num);
        num = 0;
    }
    // One object is reused for all records, so each field a record fills must be set or cleared in
    // every pass, or it would carry over into the next stage. copyTarget and nextPipeline are
    // never filled on it and stay empty.
    ProcPipeline work;
    std::vector<std::string> copyFlagged;
    for (int i = 0; i < num; ++i) {
        ProcPipelineC& record = records[i];
        work.pipelineName = boundedName(record.pipelineName, "stage record", i);
        work.state = record.state;
        work.needCopy = record.needCopy;
        if (work.needCopy) copyFlagged.push_back(work.pipelineName);

        work.procAlgoList.clear();
        for (int s = 0; s < ProcPipelineC::kMaxSteps; ++s) {
            // Any id up to 1000 ends the list, not just zero: 1033 is kept, while 1000 or 0 stops
            // the copy and whatever follows is ignored.
            if (record.procAlgoList[s].subAlgo <= 1000) break;
            work.procAlgoList.push_back(record.procAlgoList[s]);
        }
        work.dependency.clear();
        for (int d = 0; d < ProcPipelineC::kMaxDependencies; ++d) {
            std::string name = boundedName(record.dependency[d], "dependency", d);
            // An empty name is skipped and does not end the list, so dependencies after a gap are
            // still taken.
            if (!name.empty()) work.dependency.push_back(std::move(name));
        }
        work.dependencyNum = boundedDataNum(work.pipelineName.c_str(), record.dataDependency.dependencyNum);
        work.satisfyingNum = 0;
        work.reserved112 = 0;
        for (int k = 0; k < ProcPipeline::kMaxData; ++k) work.data[k] = record.dataDependency.data[k];

        // Everything needed has been copied into work by now; nothing may read the record after
        // this line.
        memset(static_cast<void*>(&record), 0, sizeof(record));
        pipelines->push_back(work);
        if (work.pipelineName == kCopyFrameStage) {
            DIZ_LOGI(LOGIC, "pipeline: %s, fill copyTarget, pProcPipeline: %p", work.pipelineName.c_str(),
                     static_cast<void*>(&pipelines->back()));
        }
    }
    // The copy stage gets its targets in a second pass because a stage flagged needCopy can come
    // after it in the records. The pass covers the whole list, so a copy stage that was there
    // before the call has its targets replaced by this call's names.
    for (ProcPipeline& stage : *pipelines) {
        DIZ_LOGI(LOGIC, "pipeline: %s, fill copyTarget, pProcPipeline: %p", stage.pipelineName.c_str(),
                 static_cast<void*>(&stage));
        if (stage.pipelineName == kCopyFrameStage) {
            DIZ_LOGI(LOGIC, "pipeline: %s, fill copyTarget, pProcPipeline: %p", stage.pipelineName.c_str(),
                     static_cast<void*>(&stage));
            stage.copyTarget = copyFlagged;
        }
    }
    DIZ_LOGI(LOGIC, "X");
    return 0;
}

int DIZProcPipeline::printPipelineInfo(PipelineList* pipelines) {
    DIZ_LOGI(LOGIC, "E");
    const size_t n = pipelines != nullptr ? pipelines->size() : 0;
    for (size_t i = 0; i < n; ++i) {
        const ProcPipeline stage = (*pipelines)[i];
        std::string line = "[Parallel PipelineInfo] [" + std::to_string(i) + ": " + std::to_string(n) + "] ";
        line += "{ 'pipelineName': '" + stage.pipelineName + "', 'state': " + std::to_string(stage.state) +
                ", 'needCopy': " + (stage.needCopy ? "1" : "0") + ", 'procAlgoList': {";
        for (size_t s = 0; s < stage.procAlgoList.size(); ++s) {
            const algolistKeyValueS& step = stage.procAlgoList[s];
            if (s != 0) line += ", ";
            const SubAlgoInfo* row = findRow(step.subAlgo);
            if (row != nullptr) {
                // Prints the address of the function registered for this step's funcType, so the
                // log shows which entry point would run.
                line += " '" + row->algoName + "': " + pointerText(reinterpret_cast<const void*>(row->func(step.funcType)));
            } else if (mAutoPipeline == 0) {
                DIZ_LOGE(LOGIC, "pAlgo: %p is null, subAlgoIndex: %d", static_cast<const void*>(row),
                         static_cast<int>(step.subAlgo));
            }
        }
        line += " }, 'dependency': [";
        appendNames(line, stage.dependency);
        line += " ], 'copyTarget': [";
        appendNames(line, stage.copyTarget);
        line += " ], 'nextPipeline': [";
        appendNames(line, stage.nextPipeline);
        line += "], 'dataDenpendency': {";
        line += " 'dependencyNum': " + std::to_string(stage.dependencyNum) +
                ", 'satisfyingNum': " + std::to_string(stage.satisfyingNum) + ", 'data': [ ";
        // The line above prints the count as stored, while the loop uses the bounded one, so a bad
        // count shows up in the log without reading past the data array.
        const int num = boundedDataNum(stage.pipelineName.c_str(), stage.dependencyNum);
        for (int k = 0; k < num; ++k) {
            const DataDependencyEntryC& e = stage.data[k];
            if (k != 0) line += ", ";
            line += "{ 'dataType': " + std::to_string(e.dataType) + ", 'evType': " + std::to_string(e.evType) +
                    ", 'count': " + std::to_string(e.count) + " }";
        }
        line += " ]";
        line += "} },";
        DIZ_LOGI(LOGIC, "%s", line.c_str());
    }
    DIZ_LOGI(LOGIC, "X");
    return 0;
}
