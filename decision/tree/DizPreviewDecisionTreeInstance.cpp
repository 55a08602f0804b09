// The process-wide parsed configuration: read once, checked (unique names, results that fit
// their result members, conditions that can be evaluated, links without loops) and linked.
#include <mutex>

#include "DIZInterfaceLog.h"
#include "DecisionTrace.h"
#include "DizPreviewDecisionJson.h"
#include "DizPreviewDecisionTables.h"

namespace {

// Not recursive, and the constructor takes it too, so a caller must obtain the instance before
// locking, as reload() does.
std::mutex gInstanceLock;
DizPreviewDecisionTreeInstance* gInstance = nullptr;

// Works by elimination: a changed integer slot means an int kind, then an untouched string slot
// means a float kind, and what remains is text or a mixture array. The order matters, because the
// string slot is consulted only after the integer one has been ruled out.
const char* kindName(const JsonParamResult& d) {
    if (d.intParam.first != kDizParamIntStart) return d.intParam.first == kDizParamIntArray ? "int array" : "int";
    if (d.strParam.first == kDizParamStrStart) return d.floatParam.first == kDizParamFloatArray ? "float array" : "float";
    if (d.strParam.first == kDizParamMixtureArray) return "mixture array";
    if (d.strParam.first == kDizParamStrArray) return "string array";
    return "string";
}

// Scalar definitions routed to a result member must fit it: numbers into number members, texts
// into number members (a text names the variable whose value is written) or the text member.
uint32_t countMisfits(const DizParamResultMap& defs) {
    uint32_t misfits = 0;
    for (const auto& kv : defs) {
        const JsonParamResult& d = kv.second;
        const std::string kind = kindName(d);
        // Relies on the wording of kindName(): each array kind has "array" in its name, so
        // renaming one there would bring it into this check.
        if (kind.find("array") != std::string::npos) continue;
        const DizResultMember* m = dizpdtables::resultMemberOf(d.paramName);
        // A name without a result member has nothing to fit and is not counted.
        if (m == nullptr) continue;
        // Number members accept every scalar kind. A string sent to an Int32 member passes, while
        // an int or a float sent to a Text member counts as one misfit.
        const bool number = m->kind == DizMemberKind::Int32 || m->kind == DizMemberKind::Bool;
        const bool fits = number || (kind == "string" && m->kind == DizMemberKind::Text);
        if (!fits) {
            DIZ_LOGE(ALGO_PREVIEWDECISION, "result param %s (%s) can't be written into %s, please check param json",
                     d.paramName.c_str(), kind.c_str(), m->name);
            ++misfits;
        }
    }
    return misfits;
}

// A node reached again while its own links are being followed: the walk could loop.
bool hasLoop(const std::vector<PreviewDecisionJsonNode*>& nodes, std::string& at) {
    // A missing key reads as 0, which stands for a node not visited yet.
    std::unordered_map<const PreviewDecisionJsonNode*, int> state;  // 1 on the path, 2 done
    for (PreviewDecisionJsonNode* start : nodes) {
        if (state[start] != 0) continue;
        // An explicit stack of node and next edge replaces recursion, so a long chain of modes
        // can't exhaust the call stack. Edge 0 is nextNode, edge 1 is childNode, and 2 means both
        // have been followed.
        std::vector<std::pair<PreviewDecisionJsonNode*, int>> stack{{start, 0}};
        state[start] = 1;
        while (!stack.empty()) {
            auto& [node, edge] = stack.back();
            PreviewDecisionJsonNode* next = nullptr;
            if (edge == 0) next = node->nextNode;
            if (edge == 1) next = node->childNode;
            if (edge > 1) {
                state[node] = 2;
                stack.pop_back();
                continue;
            }
            // Must come before emplace_back() below: growing the vector can move its elements and
            // leave the node and edge references dangling.
            ++edge;
            if (next == nullptr) continue;
            const int s = state[next];
            // With A.nextNode = B and B.childNode = A, A and B are both on the path when B's edge
            // 1 leads back to A, so A's mode is reported. A node in state 2 reached by a second
            // route is merely shared and does not count as a loop.
            if (s == 1) {
                at = next->mode;
                return true;
            }
            if (s == 0) {
                state[next] = 1;
                stack.emplace_back(next, 0);
            }
        }
    }
    return false;
}

template <typename Level>
void bindKeys(DizParamKeyIndex<Level>& index) {
    // Each level keeps a pointer into the index, so an index entry must stay in place as long as
    // its level is used. The cast is needed because the index holds its levels as const pointers.
    for (auto& e : index) const_cast<Level*>(e.first)->keys = &e.second;
}

}  // namespace

// The first call constructs the object, which reads the default configuration; later calls just
// return it.
DizPreviewDecisionTreeInstance& DizPreviewDecisionTreeInstance::getInstance() {
    static DizPreviewDecisionTreeInstance instance;
    DIZ_LOGI(ALGO_PREVIEWDECISION, "preview decision tree construct instance: %p", static_cast<void*>(&instance));
    return instance;
}

DizPreviewDecisionTreeInstance::DizPreviewDecisionTreeInstance() {
    // Held while the whole configuration is read. A thread that already held it when making the
    // first getInstance() call would deadlock here.
    std::lock_guard<std::mutex> lock(gInstanceLock);
    gInstance = this;
    initPreviewDecisionJson();
}

DizPreviewDecisionTreeInstance::~DizPreviewDecisionTreeInstance() {
    DIZ_LOGI(ALGO_PREVIEWDECISION, "preview decision tree destruct instance");
    std::lock_guard<std::mutex> lock(gInstanceLock);
    release();
    if (gInstance == this) gInstance = nullptr;
}

// The head nodes point into the node list of the deleted object, so they are reset with it.
// Calling this twice does no harm, since the pointer is null the second time.
void DizPreviewDecisionTreeInstance::release() {
    if (mPreviewDecisionJson != nullptr) {
        dizUntraced(mPreviewDecisionJson);
        delete mPreviewDecisionJson;
    }
    mPreviewDecisionJson = nullptr;
    multiAlgoHeadNode = nullptr;
    singleAlgoHeadNode = nullptr;
}

void DizPreviewDecisionTreeInstance::initPreviewDecisionJson() {
    initPreviewDecisionJson(DizPreviewDecisionJson::kConfigFilePath);
}

// Runs as a chain of checks: parse, name count, misfits and conditions, then links. Each refusal
// returns before the head nodes are set, while the parsed object stays allocated until release().
void DizPreviewDecisionTreeInstance::initPreviewDecisionJson(const char* path) {
    mPreviewDecisionJson = DIZ_TRACED(new DizPreviewDecisionJson());
    DizPreviewDecisionJson& p = *mPreviewDecisionJson;
    if (!p.readAndParseJson(path)) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "read preview decision json failed, please check again!!!");
        return;
    }
    // Two nodes sharing a mode name take one id between them: 10 nodes with one repeated name give
    // 9 ids, and the configuration is refused.
    if (p.mModeIdMap.size() != p.mAllJsonNodes.size()) {
        DIZ_LOGE(ALGO_PREVIEWDECISION,
                 "all mode num is not equal to all json node num, may be misconfigured!!! allTreeNodeSize: %u, "
                 "allJsonNodeSize: %zu [%zu, %zu, %zu, %zu]",
                 static_cast<unsigned>(p.mModeIdMap.size()), p.mAllJsonNodes.size(),
                 static_cast<size_t>(p.mPrerequisiteNodeNum), static_cast<size_t>(p.mMultiAlgoNodeNum),
                 static_cast<size_t>(p.mAlgoParamNodeNum), static_cast<size_t>(p.mSingleAlgoNodeNum));
        return;
    }
    // All three maps are counted before deciding, so one run logs every misfit.
    const uint32_t misfits = countMisfits(PreviewDecisionLevel::multiAlgoResultMap) +
                             countMisfits(PreviewDecisionLevel::algoParamResultMap) +
                             countMisfits(PreviewDecisionLevel::singleAlgoResultMap);
    if (misfits != 0 || p.mMalformedConditions != 0) {
        DIZ_LOGE(ALGO_PREVIEWDECISION,
                 "preview decision config refused: %u results do not fit their members, %u conditions are malformed",
                 misfits, p.mMalformedConditions);
        return;
    }
    if (!linkNodes()) return;
    bindKeys(multiAlgoResMapIndex);
    bindKeys(algoParamResMapIndex);
    bindKeys(singleAlgoResMapIndex);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "allJsonNodeSize: %zu [%zu, %zu, %zu, %zu]", p.mAllJsonNodes.size(),
             static_cast<size_t>(p.mPrerequisiteNodeNum), static_cast<size_t>(p.mMultiAlgoNodeNum),
             static_cast<size_t>(p.mAlgoParamNodeNum), static_cast<size_t>(p.mSingleAlgoNodeNum));
}

// Turns mode names into node pointers, then sets the two head nodes if no loop is found. An empty
// node list counts as success and leaves the heads unset.
bool DizPreviewDecisionTreeInstance::linkNodes() {
    DizPreviewDecisionJson& p = *mPreviewDecisionJson;
    std::vector<PreviewDecisionJsonNode*>& nodes = p.mAllJsonNodes;
    if (nodes.empty()) return true;
    auto byName = [&](const std::string& name) -> PreviewDecisionJsonNode* {
        // The id serves as the position in the node list. An unknown name gives a negative id and
        // so a null link, which ends the walk.
        const int32_t id = p.findModeIdByName(name);
        return id < 0 ? nullptr : nodes[static_cast<size_t>(id)];
    };
    for (size_t i = 0; i < nodes.size(); ++i) {
        PreviewDecisionJsonNode* n = nodes[i];
        const int kind = n->previewDecisionType;
        // Types 1 to 4 follow nextMode, but childMode is followed for types 1 and 2 alone.
        if (kind >= 1 && kind <= 4) n->nextNode = byName(n->nextMode);
        if (kind == 1 || kind == 2) n->childNode = byName(n->childMode);
        if (g_debugPreviewDecisionJsonTreeMode == 1)
            DIZ_LOGI(ALGO_PREVIEWDECISION, "previewDecisionType: %d, node Size: %zu, [%zu: %s, %d: %s, %d: %s]", kind,
                     nodes.size(), i, n->mode.c_str(), p.findModeIdByName(n->nextMode), n->nextMode.c_str(),
                     p.findModeIdByName(n->childMode), n->childMode.c_str());
    }
    std::string at;
    if (hasLoop(nodes, at)) {
        DIZ_LOGE(ALGO_PREVIEWDECISION,
                 "mode %s is reached again through nextMode/childMode links, may be misconfigured!!!", at.c_str());
        return false;
    }
    multiAlgoHeadNode = nodes[0];
    // The single-algo nodes come after the three other groups. With 2, 3 and 4 nodes in those, s
    // is 9 and nodes[9] is the head; if the list has just 9 nodes, the head stays unset.
    const size_t s = p.mPrerequisiteNodeNum + p.mMultiAlgoNodeNum + p.mAlgoParamNodeNum;
    if (s != 0 && s < nodes.size()) singleAlgoHeadNode = nodes[s];
    return true;
}

void DizPreviewDecisionTreeInstance::reload(const char* paramPath, const char* configPath) {
    // Fetched before the lock is taken, because a first call runs the constructor, which locks the
    // same mutex.
    DizPreviewDecisionTreeInstance& inst = getInstance();
    std::lock_guard<std::mutex> lock(gInstanceLock);
    inst.release();
    // The static tables are emptied and the parameter file loaded before the configuration is
    // parsed, since the configuration's checks read the static result maps.
    PreviewDecisionLevel::clearParamTables();
    PreviewDecisionLevel::hashInt2StrMap.clear();
    PreviewDecisionLevel::loadParamFile(paramPath);
    inst.initPreviewDecisionJson(configPath);
}
