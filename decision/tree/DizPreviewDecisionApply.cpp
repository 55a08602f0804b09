// Applying the chosen levels: every parameter by name into its typed result member, or into the
// common result block and the result parameters; the array parameters per level kind; the
// exposure list with its dynamic entries.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DizPreviewAccess.h"
#include "DizPreviewDecisionTables.h"
#include "DizPreviewDecisionTree.h"

namespace {

bool debugMode1() { return g_debugPreviewDecisionJsonTreeMode == 1; }

bool inKeys(const std::vector<std::string>& keys, const std::string& name) {
    for (const std::string& k : keys)
        if (k == name) return true;
    return false;
}

void logMissing(const std::string& name) {
    if (debugMode1())
        DIZ_LOGI(ALGO_PREVIEWDECISION, "param is not exist in decisionInput_info_t:%s or ResultParam:%s",
                 dizpdtables::resultRouteOf(name).c_str(), name.c_str());
}

// A number into a number member (the configuration check keeps other members away).
bool storeNumber(const DizResultMember* m, int32_t v, decisionResult_info_t& result) {
    if (m == nullptr) return false;
    if (m->kind == DizMemberKind::Int32) *m->int32At(result) = v;
    if (m->kind == DizMemberKind::Bool) *m->boolAt(result) = v != 0;
    return true;
}

const int32_t* commonSlotOf(const std::string& name) {
    const auto& rows = dizpdtables::commonResultOffsetMap();
    auto it = rows.find(name);
    return it != rows.end() ? &it->second : nullptr;
}

std::string fixedText(float v) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(v));
    return text;
}

template <typename Level>
const DizParamResultMap& definitionsOf();
template <>
const DizParamResultMap& definitionsOf<MultiAlgoLevel>() { return PreviewDecisionLevel::multiAlgoResultMap; }
template <>
const DizParamResultMap& definitionsOf<AlgoParamsLevel>() { return PreviewDecisionLevel::algoParamResultMap; }
template <>
const DizParamResultMap& definitionsOf<SingleAlgoLevel>() { return PreviewDecisionLevel::singleAlgoResultMap; }

const JsonParamResult* definitionOf(const DizParamResultMap& defs, const std::string& name) {
    auto it = defs.find(name);
    return it != defs.end() ? &it->second : nullptr;
}

// Copies a list parameter into a fixed list member, at most its capacity.
void copyList(const std::vector<int32_t>& from, int32_t* to, size_t capacity) {
    const size_t n = std::min(from.size(), capacity);
    if (n != 0) std::memcpy(to, from.data(), n * sizeof(int32_t));
}

}  // namespace

void DizPreviewDecisionTree::updateResVector(const std::string& name, const std::string& value,
                                             decisionResult_info_t& result) {
    static constexpr std::string_view kPrefix = "previewdecision_";
    const auto& keys = dizpdtables::resultParamsKeyMap();
    auto it = keys.find(name);
    const bool mapped = it != keys.end();
    // A name without a mapped key goes under kPrefix + name, compared in two parts.
    auto isKey = [&](const std::string& k) {
        if (mapped) return k == it->second;
        return k.size() == kPrefix.size() + name.size() && k.compare(0, kPrefix.size(), kPrefix) == 0 &&
               k.compare(kPrefix.size(), std::string::npos, name) == 0;
    };
    for (params_key_value_t& kv : result.resultVector) {
        if (isKey(kv.key)) {
            kv.value = value;
            return;
        }
    }
    params_key_value_t entry;
    if (mapped) {
        entry.key = it->second;
    } else {
        entry.key.reserve(kPrefix.size() + name.size());
        entry.key.append(kPrefix).append(name);
    }
    entry.value = value;
    result.resultVector.push_back(std::move(entry));
}

namespace {

int32_t defaultOf(const JsonParamResult& d, int32_t) { return d.intParam.first; }
float defaultOf(const JsonParamResult& d, float) { return d.floatParam.first; }
std::string textOf(int32_t v) { return std::to_string(v); }
std::string textOf(float v) { return fixedText(v); }

// Integer and float parameters of a level. An override level writes only the names it set; one
// that set a name to its default hands the name to the variable of that name. Floats are
// converted for the int32 members and the common block, never stored as their bits: the host and
// the fixed parameters' decimal texts read those members as numbers.
template <typename V, typename Table>
void applyNumbers(const Table& table, const std::vector<std::string>& keys, const DizParamResultMap& defs, bool base,
                  const android::decisionInput_info_t& input, decisionResult_info_t& result, const void* metadata) {
    for (const auto& kv : table) {
        const std::string& name = kv.first;
        V v = kv.second.first;
        if (!base) {
            if (!inKeys(keys, name)) continue;
            const JsonParamResult* def = definitionOf(defs, name);
            if (def != nullptr && v == defaultOf(*def, v) &&
                !DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<V>(name, v, input, metadata)) {
                DIZ_LOGE(ALGO_PREVIEWDECISION, "param:%s have no value, no need to update", name.c_str());
                continue;
            }
        }
        const int32_t asInt = dizpd::toInt(v);
        if (storeNumber(dizpdtables::resultMemberOf(name), asInt, result)) continue;
        if (const int32_t* slot = commonSlotOf(name)) {
            DizPreviewDecisionTree::mCommonParam.block[*slot] = asInt;
            DizPreviewDecisionTree::updateResVector(name, textOf(v), result);
        } else {
            logMissing(name);
        }
    }
}

template <typename Level>
void applyLevel(DizPreviewDecisionTree& d, const Level& level, bool base, const android::decisionInput_info_t& input,
                decisionResult_info_t& result, const void* metadata) {
    const ParamKeyVec& keys = *level.keys;
    const DizParamResultMap& defs = definitionsOf<Level>();
    applyNumbers<int32_t>(level.intResultMap, keys.intKeyVec, defs, base, input, result, metadata);
    applyNumbers<float>(level.floatResultMap, keys.floatKeyVec, defs, base, input, result, metadata);
    for (const auto& kv : level.strResultMap) {
        const std::string& name = kv.first;
        const std::string& t = kv.second.first;
        if (!base && !inKeys(keys.strKeyVec, name)) continue;
        if (!base || name == "turboFusionNightTotalExpTime") {
            const JsonParamResult* def = definitionOf(defs, name);
            if (def != nullptr && t == def->strParam.first) {
                if (debugMode1()) DIZ_LOGW(ALGO_PREVIEWDECISION, "param:%s have no value, no need to update", name.c_str());
                continue;
            }
        }
        const DizResultMember* m = dizpdtables::resultMemberOf(name);
        if (m != nullptr && m->kind == DizMemberKind::Text) {
            *m->textAt(result) = t;
        } else if (m != nullptr) {
            // A text names the variable whose value the number member receives.
            int32_t iv = 0;
            bool bv = false;
            float fv = 0.0f;
            if (DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>(t, iv, input, metadata)) {
                storeNumber(m, iv, result);
            } else if (DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<bool>(t, bv, input, metadata)) {
                storeNumber(m, bv ? 1 : 0, result);
            } else if (DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<float>(t, fv, input, metadata)) {
                storeNumber(m, dizpd::toInt(fv), result);
            } else {
                DIZ_LOGE(ALGO_PREVIEWDECISION, "param:%s names no variable (%s), %s keeps its value", name.c_str(),
                         t.c_str(), m->name);
            }
        } else if (commonSlotOf(name) != nullptr) {
            DizPreviewDecisionTree::updateResVector(name, t, result);
        } else {
            DIZ_LOGE(ALGO_PREVIEWDECISION, "param is not exist in decisionInput_info_t:%s or ResultParam:%s",
                     dizpdtables::resultRouteOf(name).c_str(), name.c_str());
        }
    }
    d.updateArrParamByMap(level, input, result, metadata);
}

template <typename Level>
void applyLevels(DizPreviewDecisionTree& d, const std::vector<Level*>& levels, const char* levelName,
                 const android::decisionInput_info_t& input, decisionResult_info_t& result, const void* metadata) {
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level& level = *levels[i];
        if (level.keys == nullptr) continue;
        if (debugMode1()) level.printDecisionParamsForDebug(levelName);
        applyLevel(d, level, i == 0, input, result, metadata);
        if (debugMode1()) level.printDecisionParamsForDebug(levelName);
    }
}

// The algorithm list of a level into the result's lists: only algorithms the request enables.
void addAlgorithms(const PreviewDecisionLevel& level, decisionResult_info_t& result, bool single) {
    auto it = level.intArrResultMap.find("algoList");
    if (it == level.intArrResultMap.end()) return;
    const std::vector<int32_t>& enabled = DizPreviewDecisionTree::mCommonParam.algoList;
    for (int32_t a : it->second.first) {
        if (std::find(enabled.begin(), enabled.end(), a) == enabled.end()) continue;
        result.mDizAlgoFlag.push_back(android::algoTypeToString(static_cast<AlgoType>(a)));
        const std::string& name = result.mDizAlgoFlag.back();
        const bool burst = single ? (a == 10 || a == 14 || a == 16 || a == 19) : a == 10;
        if (burst) result.mDizBurstAlgoFlag.push_back(name);
        if (!single && a == 74) result.mIsMfnrSelected = true;
        if (debugMode1() && single)
            DIZ_LOGI(ALGO_PREVIEWDECISION, "single algo size:%d, flag: [ %s ]",
                     static_cast<int>(result.mDizAlgoFlag.size()), name.c_str());
        if (debugMode1() && !single)
            DIZ_LOGI(ALGO_PREVIEWDECISION, "multi algo size:%d add flag: [ %s ]",
                     static_cast<int>(result.mDizAlgoFlag.size()), name.c_str());
    }
}

}  // namespace

void DizPreviewDecisionTree::updateParamByDecisionResult(const android::decisionInput_info_t& input,
                                                         decisionResult_info_t& result, const void* metadata) {
    result.mDizAlgoFlag.clear();
    result.mDizBurstAlgoFlag.clear();
    applyLevels(*this, mAllDecisionResult.multiAlgoLevelList, "multiAlgo", input, result, metadata);
    applyLevels(*this, mAllDecisionResult.algoParamsLevelList, "algoParam", input, result, metadata);
    applyLevels(*this, mAllDecisionResult.singleAlgoLevelList, "singleAlgo", input, result, metadata);
}

void DizPreviewDecisionTree::updateArrParamByMap(const MultiAlgoLevel& level, const android::decisionInput_info_t&,
                                                 decisionResult_info_t& result, const void*) {
    addAlgorithms(level, result, false);
}

void DizPreviewDecisionTree::updateArrParamByMap(const SingleAlgoLevel& level, const android::decisionInput_info_t&,
                                                 decisionResult_info_t& result, const void*) {
    addAlgorithms(level, result, true);
}

void DizPreviewDecisionTree::updateArrParamByMap(const AlgoParamsLevel& level,
                                                 const android::decisionInput_info_t& input,
                                                 decisionResult_info_t& result, const void* metadata) {
    const auto& arrays = level.intArrResultMap;
    auto list = [&](const char* name) -> const std::vector<int32_t>* {
        static thread_local std::string key;  // no key built per look-up
        key.assign(name);
        auto it = arrays.find(key);
        return it != arrays.end() ? &it->second.first : nullptr;
    };
    const int platform = android::getPlatform();
    if (platform == 2) {
        if (const auto* l = list("requestFormatList")) copyList(*l, result.mRequestFormatList, 20);
    } else if (platform == 1) {
        auto tableOf = [](const std::vector<int32_t>& l) {
            std::array<int, 100> t{};
            copyList(l, t.data(), t.size());
            return t;
        };
        if (const auto* l = list("mfsrFrametable")) {
            if (l->size() == 1) {
                result.mMFSRFrameCount = 0;
            } else if (l->size() >= 2) {
                result.mMFSRFrameCount = getMfsrFrameCount(input, metadata, tableOf(*l));
                if (result.mIsMfnrSelected) result.mMultiFrameCount = result.mMFSRFrameCount;
            }
        }
        if (const auto* l = list("swmfFrametable"); l != nullptr && !l->empty())
            result.mMultiFrameCount = getMfsrFrameCount(input, metadata, tableOf(*l));
    }
    if (list("captureEVList") != nullptr) handleEvlist(input, metadata, level, result);
    if (const auto* l = list("requestSensorModeList")) copyList(*l, result.mRequestSensorModeList, 20);
    if (const auto* l = list("flashTypeList")) copyList(*l, result.mFlashTypeList, 20);
}

// Expressions.

char DizPreviewDecisionTree::getOperatorPrecedence(char top, char in) {
    if (top == '(' && in == ')') return '=';
    if (top == '(' || in == '(') return '<';
    if ((top == '+' || top == '-') && (in == '*' || in == '/')) return '<';
    return '>';
}

bool DizPreviewDecisionTree::isArithmetic(const std::string& token) {
    return token.size() == 1 && (token[0] == '*' || token[0] == '+' || token[0] == '-' || token[0] == '/');
}

int32_t DizPreviewDecisionTree::calculate(int32_t right, int32_t left, const std::string& operatorText) {
    const uint32_t l = static_cast<uint32_t>(left);
    const uint32_t r = static_cast<uint32_t>(right);
    if (operatorText == "*") return static_cast<int32_t>(l * r);
    if (operatorText == "-") return static_cast<int32_t>(l - r);
    if (operatorText == "+") return static_cast<int32_t>(l + r);
    if (right == 0) return 0;
    if (left == INT32_MIN && right == -1) return INT32_MIN;
    return left / right;
}

namespace {

struct ExprToken {
    bool isNumber;
    int64_t number;  // above INT32_MAX when the digits do not fit
    char op;
};

bool isBlankChar(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Pending operators and parentheses, or operands, as deep as the text nests; the first 64 need
// no heap.
template <typename T>
class PendingStack {
public:
    bool empty() const { return mSize == 0; }
    T back() const { return mSize <= kInline ? mInline[mSize - 1] : mMore.back(); }
    void push_back(T c) {
        if (mSize < kInline)
            mInline[mSize] = c;
        else
            mMore.push_back(c);
        ++mSize;
    }
    void pop_back() {
        --mSize;
        if (mSize >= kInline) mMore.pop_back();
    }

private:
    static constexpr size_t kInline = 64;
    T mInline[kInline];
    std::vector<T> mMore;
    size_t mSize = 0;
};

// Infix to postfix over numbers and one-character operators; every output token goes to emit.
template <typename Emit>
void shunt(const char* s, Emit&& emit) {
    PendingStack<char> stack;
    for (size_t i = 0; s[i] != '\0';) {
        const char c = s[i];
        if (isBlankChar(c)) {
            ++i;
            continue;
        }
        if (c >= '0' && c <= '9') {
            int64_t v = 0;
            while (s[i] >= '0' && s[i] <= '9') {
                if (v <= INT32_MAX) v = v * 10 + (s[i] - '0');
                ++i;
            }
            emit(ExprToken{true, v, 0});
            continue;
        }
        ++i;
        while (true) {
            if (stack.empty()) {
                stack.push_back(c);
                break;
            }
            const char rel = DizPreviewDecisionTree::getOperatorPrecedence(stack.back(), c);
            if (rel == '=') {
                stack.pop_back();
                break;
            }
            if (rel == '<') {
                stack.push_back(c);
                break;
            }
            emit(ExprToken{false, 0, stack.back()});
            stack.pop_back();
        }
    }
    for (; !stack.empty(); stack.pop_back()) emit(ExprToken{false, 0, stack.back()});
}

}  // namespace

void DizPreviewDecisionTree::infix2postfix(const std::string& infix, std::vector<std::string>* postfix,
                                           std::string* postfixText) {
    shunt(infix.c_str(), [&](const ExprToken& t) {
        const std::string text = t.isNumber ? std::to_string(t.number) : std::string(1, t.op);
        if (postfix != nullptr) postfix->push_back(text);
        if (postfixText != nullptr) *postfixText += text + " ";
    });
    if (debugMode1())
        DIZ_LOGI(ALGO_PREVIEWDECISION, "infix:%s, postfix: %s", infix.c_str(),
                 postfixText != nullptr ? postfixText->c_str() : "");
}

bool DizPreviewDecisionTree::evaluateExpression(const char* text, int32_t& out) {
    PendingStack<int32_t> stack;
    bool ok = true;
    auto pop = [&stack]() {
        if (stack.empty()) return 0;
        const int32_t v = stack.back();
        stack.pop_back();
        return v;
    };
    shunt(text, [&](const ExprToken& t) {
        if (!ok) return;
        if (t.isNumber) {
            if (t.number > INT32_MAX) {
                ok = false;
                return;
            }
            stack.push_back(static_cast<int32_t>(t.number));
            return;
        }
        if (t.op != '+' && t.op != '-' && t.op != '*' && t.op != '/') {
            ok = false;  // a parenthesis left over, or a character that is no operator
            return;
        }
        const int32_t right = pop();
        const int32_t left = pop();
        stack.push_back(calculate(right, left, std::string(1, t.op)));
    });
    if (!ok) return false;
    out = stack.empty() ? 0 : stack.back();
    return true;
}

void DizPreviewDecisionTree::parseDynamicEvVar(const android::decisionInput_info_t& input, const void* metadata,
                                               const DynamicEvList& entry, int32_t* outEv) {
    if (!entry.isValid || outEv == nullptr) return;
    float value = 0.0f;
    if (!getParseVarTyped<float>(input, metadata, entry.fieldParts, value, "float")) {
        if (debugMode1())
            DIZ_LOGE(ALGO_PREVIEWDECISION, "no successfully parsed field from %s, please check config",
                     entry.fieldParts[4].c_str());
        return;
    }
    int32_t clamped = dizpd::toInt(value);
    if (entry.truncateFunc != nullptr) clamped = entry.truncateFunc(clamped, entry.range);
    char text[512];
    const size_t start = static_cast<size_t>(entry.braceStart);
    const size_t len = static_cast<size_t>(entry.braceLength);
    const int n = std::snprintf(text, sizeof text, "%.*s%d%s", static_cast<int>(start), entry.evText.c_str(), clamped,
                                entry.evText.c_str() + start + len);
    if (debugMode1())
        DIZ_LOGI(ALGO_PREVIEWDECISION, "inputEv: %s, dynamicEv: %f, [%d, %d] range format outputEv: %d",
                 entry.evText.c_str(), static_cast<double>(value), entry.range.first, entry.range.second, clamped);
    int32_t result = 0;
    if (n < 0 || static_cast<size_t>(n) >= sizeof text || !evaluateExpression(text, result)) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "can't evaluate EV expression %s, the entry keeps %d", entry.evText.c_str(),
                 *outEv);
        return;
    }
    if (debugMode1()) {
        std::string postfix;
        infix2postfix(text, nullptr, &postfix);
    }
    *outEv = result;
}

void DizPreviewDecisionTree::handleEvlist(const android::decisionInput_info_t& input, const void* metadata,
                                          const AlgoParamsLevel& level, decisionResult_info_t& result) {
    auto count = level.intResultMap.find("multiFrameCnt");
    if (count == level.intResultMap.end()) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "get multiFrameCnt failed!! please checkout multiFrameCnt init process");
        return;
    }
    auto evs = level.intArrResultMap.find("captureEVList");
    if (evs == level.intArrResultMap.end()) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "get captureEVList failed!! please checkout captureEvList init process");
        return;
    }
    const int n = count->second.first > 0 ? count->second.first : result.mMultiFrameCount;
    const std::vector<int32_t>& fixed = evs->second.first;
    const std::vector<DynamicEvList>& dynamic = level.dynamicEvLists;
    if (n > static_cast<int>(fixed.size()) || n > static_cast<int>(dynamic.size())) {
        if (debugMode1())
            DIZ_LOGW(ALGO_PREVIEWDECISION, "multiFrameCnt:%d is greater than captureEVlist nums:(static-%d, dynamic-%d)!!",
                     n, static_cast<int>(fixed.size()), static_cast<int>(dynamic.size()));
        return;
    }
    if (n < 1) return;
    const int last = std::min(n, 20);
    for (int i = 0; i < last; ++i) {
        if (dynamic[i].isValid)
            parseDynamicEvVar(input, metadata, dynamic[i], &result.mCaptureEVList[i]);
        else
            result.mCaptureEVList[i] = fixed[i];
        if (debugMode1())
            DIZ_LOGI(ALGO_PREVIEWDECISION, "[index:%d, isEnable: %d, inputIntEv:%d, inputStringEv:%s, outputEv: %d]", i,
                     dynamic[i].isValid ? 1 : 0, fixed[i], dynamic[i].evText.c_str(), result.mCaptureEVList[i]);
    }
}
