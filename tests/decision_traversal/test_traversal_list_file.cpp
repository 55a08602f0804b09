// The algorithm-list file: cases grouped by scene, result and condition members, hash look-ups.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <json.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DIZFileSystem.h"
#include "DizAlgoTraversal.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "traversal_fixture.h"

using namespace traversal_test;

// The JSON library's arrays and objects, with the n-th one made after arm(n) failing as out of memory.
namespace {
struct MakeFault {
    int failAt = 0;
    int made = 0;
    void arm(int n) {
        failAt = n;
        made = 0;
    }
    bool fails() { return failAt > 0 && ++made == failAt; }
};
MakeFault gArrays;
MakeFault gObjects;
void failArray(int n) { gArrays.arm(n); }
void failObject(int n) { gObjects.arm(n); }
// While watching: the objects made in order, each with whether it was given back since.
bool gWatch = false;
std::vector<std::pair<json_object*, bool>> gMade;
void watchObjects(bool on) {
    gWatch = on;
    if (on) gMade.clear();
}
}  // namespace

extern "C" json_object* json_object_new_object(void) {
    using Make = json_object* (*)();
    static const auto real = reinterpret_cast<Make>(dlsym(RTLD_NEXT, "json_object_new_object"));
    if (gObjects.fails()) return nullptr;
    json_object* o = real();
    if (gWatch) gMade.emplace_back(o, false);
    return o;
}

extern "C" int json_object_put(json_object* o) {
    using Put = int (*)(json_object*);
    static const auto real = reinterpret_cast<Put>(dlsym(RTLD_NEXT, "json_object_put"));
    if (gWatch && o != nullptr) {
        // A kept object's address cannot be reused: the last one made there is the one given back.
        for (auto it = gMade.rbegin(); it != gMade.rend(); ++it)
            if (it->first == o) {
                it->second = true;
                break;
            }
    }
    return real(o);
}

extern "C" json_object* json_object_new_array(void) {
    using Make = json_object* (*)();
    static const auto real = reinterpret_cast<Make>(dlsym(RTLD_NEXT, "json_object_new_array"));
    if (gArrays.fails()) return nullptr;
    return real();
}

namespace {

std::vector<std::string> memberNames(json_object* o) {
    std::vector<std::string> names;
    json_object_object_foreach(o, key, value) {
        (void)value;
        names.push_back(key);
    }
    return names;
}

// json-c's default text of a JSON document.
std::string jsonText(const char* text) {
    json_object* o = json_tokener_parse(text);
    std::string out = json_object_to_json_string(o);
    json_object_put(o);
    return out;
}

std::string textOf(json_object* o, const char* key) {
    json_object* v = nullptr;
    if (!json_object_object_get_ex(o, key, &v)) return "<absent>";
    return json_object_to_json_string_ext(v, JSON_C_TO_STRING_PLAIN);
}

class TraversalListFile : public ::testing::Test, public TraversalTest {
protected:
    void TearDown() override {
        if (file != nullptr) json_object_put(file);
        PreviewDecisionLevel::conditionParamMap.erase("com.tavro.auto.hdr.enable");
    }
    AlgoTraversalAllResult* addCase(int32_t n, const std::string& scene, const std::string& single) {
        AlgoTraversalAllResult* r = DizAlgoTraversal::newCaseRecord(__FILE__, __LINE__);
        r->decisionResult.sceneName = scene;
        r->decisionResult.singleAlgoName = single;
        DizAlgoTraversal::mKey2AlgoTraversalResult[n] = r;
        return r;
    }
    // The file written with the n-th array failing (a value left out, logged once), read back.
    void writeFailingArray(int n) {
        LogCapture cap;
        failArray(n);
        t().writeAlgoList2Json();
        failArray(0);
        EXPECT_EQ(1u, linesAt(cap.take(), "ERROR", "new Json Object failed"));
        file = json_object_from_file(dizfs::devicePath(DizAlgoTraversal::kAlgoListFile).c_str());
    }
    json_object* writeAndRead() {
        t().writeAlgoList2Json();
        file = json_object_from_file(dizfs::devicePath(DizAlgoTraversal::kAlgoListFile).c_str());
        return file;
    }
    // The case ids of a scene's array.
    std::vector<std::string> caseIds(const char* group, const char* scene) {
        std::vector<std::string> ids;
        json_object *g = nullptr, *a = nullptr;
        if (!json_object_object_get_ex(file, group, &g) || !json_object_object_get_ex(g, scene, &a)) return ids;
        for (size_t i = 0; i < json_object_array_length(a); ++i)
            ids.push_back(textOf(json_object_array_get_idx(a, i), "caseId"));
        return ids;
    }
    json_object* caseObject(const char* group, const char* scene, size_t i) {
        json_object *g = nullptr, *a = nullptr;
        json_object_object_get_ex(file, group, &g);
        json_object_object_get_ex(g, scene, &a);
        return json_object_array_get_idx(a, i);
    }

    ScratchDeviceRoot root;
    json_object* file = nullptr;
};

TEST_F(TraversalListFile, CasesByScene) {
    t().writeAlgoList2Json();  // no cases: no file, no folder
    EXPECT_EQ(nullptr, dizfs::opendir(DizAlgoTraversal::kAlgoListFolder));

    addCase(0, "X", "X");
    addCase(1, "X", "X");
    addCase(2, "S", "");
    addCase(3, "S", "Y");
    DizAlgoTraversal::mKey2AlgoTraversalResult[4] = nullptr;  // skipped
    addCase(5, "Z", "Z");
    addCase(7, "Z", "Z");  // after the gap: not written
    t().mDecisionJsonCreateTime = "t1";
    t().mFeatureOpen = "1";
    {
        LogMasksOn masks;
        LogCapture cap;
        watchObjects(true);
        ASSERT_NE(nullptr, writeAndRead());
        watchObjects(false);
        // The document (the first object made) is given back once written.
        ASSERT_FALSE(gMade.empty());
        EXPECT_TRUE(gMade[0].second);
        // Each case written logs its object, result and conditions as far as they are built.
        std::vector<std::string> expected, got, scenes;
        for (int n : {0, 1, 2, 3, 5}) {
            const bool single = n == 0 || n == 1 || n == 5;
            expected.push_back("subObj " + jsonText(("{\"caseId\": \"" + std::to_string(n) + "\"}").c_str()));
            expected.push_back(single ? "result_object " + jsonText("{}") : "result_object <decision result>");
            expected.push_back("condition_arrayObj " + jsonText("{}"));
        }
        for (std::string& b : bodiesAt(cap.take(), "DEBUG")) {
            if (b.rfind("sceneName ", 0) == 0) scenes.push_back(b);
            if (b.rfind("result_object { \"bracketMode\": ", 0) == 0)
                b = "result_object <decision result>";
            if (b.rfind("subObj ", 0) == 0 || b.rfind("result_object ", 0) == 0 || b.rfind("condition_arrayObj ", 0) == 0)
                got.push_back(b);
        }
        EXPECT_EQ(expected, got);
        // The first scene, then each scene as the cases reach it.
        EXPECT_EQ((std::vector<std::string>{"sceneName X", "sceneName S", "sceneName Z"}), scenes);
    }
    EXPECT_EQ((std::vector<std::string>{"multi_algo", "single_algo", "decisionJsonCreateTime", "interfaceCreateTime",
                                        "traversalConfigCreateTime", "featureOpen"}),
              memberNames(file));
    EXPECT_EQ("\"t1\"", textOf(file, "decisionJsonCreateTime"));
    EXPECT_EQ((std::vector<std::string>{"\"0\"", "\"1\""}), caseIds("single_algo", "X"));
    EXPECT_EQ((std::vector<std::string>{"\"2\"", "\"3\""}), caseIds("multi_algo", "S"));
    EXPECT_EQ((std::vector<std::string>{"\"5\""}), caseIds("single_algo", "Z"));
    EXPECT_EQ("<absent>", textOf(caseObject("single_algo", "X", 0), "single_algo"));
    EXPECT_EQ("\"\"", textOf(caseObject("multi_algo", "S", 0), "single_algo"));
    EXPECT_EQ("\"Y\"", textOf(caseObject("multi_algo", "S", 1), "single_algo"));
    EXPECT_EQ((std::vector<std::string>{"caseId", "result", "condition", "single_algo"}),
              memberNames(caseObject("multi_algo", "S", 1)));
    EXPECT_EQ("{}", textOf(caseObject("single_algo", "X", 0), "result"));  // no parameters for single cases
}

TEST_F(TraversalListFile, ArraysThatCannotBeMade) {
    LogMasksOn masks;
    // The first array is the first scene's. A later scene's array that cannot be made: no file.
    addCase(0, "X", "X");
    addCase(1, "S", "");
    {
        LogCapture cap;
        failArray(2);
        t().writeAlgoList2Json();
        failArray(0);
        EXPECT_EQ(1u, linesAt(cap.take(), "ERROR", "new arrayObj fail!"));
    }
    EXPECT_EQ(nullptr, json_object_from_file(dizfs::devicePath(DizAlgoTraversal::kAlgoListFile).c_str()));

    // No record for case 0: no file.
    DizAlgoTraversal::resetProcessState();
    DizAlgoTraversal::mKey2AlgoTraversalResult[0] = nullptr;
    addCase(1, "X", "X");
    {
        LogCapture cap;
        t().writeAlgoList2Json();
        EXPECT_EQ(1u, linesAt(cap.take(), "ERROR",
                              "new object fail, please check my_object/multi_object/single_object/arrayObj!"));
    }
    EXPECT_EQ(nullptr, json_object_from_file(dizfs::devicePath(DizAlgoTraversal::kAlgoListFile).c_str()));

    // Case 0's object (the fourth, after the root and the two groups) cannot be made: case 0 is
    // left out, case 1 written. Its condition object (the sixth) failing gives back the case's
    // and the result's objects made before it.
    for (const int failing : {4, 6}) {
        SCOPED_TRACE(failing);
        DizAlgoTraversal::resetProcessState();
        addCase(0, "X", "X");
        addCase(1, "X", "X");
        {
            LogCapture cap;
            watchObjects(true);
            failObject(failing);
            t().writeAlgoList2Json();
            failObject(0);
            watchObjects(false);
            EXPECT_EQ(1u, linesAt(cap.take(), "ERROR",
                                  "new object fail, please check graininess_object/result_object/condition_object!"));
        }
        ASSERT_GE(gMade.size(), static_cast<size_t>(failing - 1));
        for (int i = 3; i < failing - 1; ++i) EXPECT_TRUE(gMade[i].second) << "object " << i + 1;
        file = json_object_from_file(dizfs::devicePath(DizAlgoTraversal::kAlgoListFile).c_str());
        ASSERT_NE(nullptr, file);
        EXPECT_EQ((std::vector<std::string>{"\"1\""}), caseIds("single_algo", "X"));
        json_object_put(file);
        file = nullptr;
    }

    // A folder where the file should be: nothing written.
    ASSERT_EQ(0, ::remove(dizfs::devicePath(DizAlgoTraversal::kAlgoListFile).c_str()));
    std::filesystem::create_directories(dizfs::devicePath(DizAlgoTraversal::kAlgoListFile));
    {
        LogCapture cap;
        t().writeAlgoList2Json();
        EXPECT_EQ(1u, linesAt(cap.take(), "ERROR", "resultInfo -> json fail"));
    }
    std::filesystem::remove(dizfs::devicePath(DizAlgoTraversal::kAlgoListFile));

    // The last child of a head; a null head has none.
    AlgoTraversalConditionNode head(group("and"), {}), a(relation("a", "eq", 1), {}), b(relation("b", "eq", 2), {});
    EXPECT_EQ(&head, DizAlgoTraversal::getLastNode(&head));
    head.firstChild = &a;
    a.nextSibling = &b;
    EXPECT_EQ(&b, DizAlgoTraversal::getLastNode(&head));
    {
        LogCapture cap;
        EXPECT_EQ(nullptr, DizAlgoTraversal::getLastNode(nullptr));
        EXPECT_EQ(1u, linesAt(cap.take(), "ERROR", "headNode is null"));
    }

    // A case's algorithm list (the array after the scene's) that cannot be made: left out, the
    // rest of the file written.
    DizAlgoTraversal::resetProcessState();
    addCase(0, "S", "")->decisionResult.algoList = {1};
    writeFailingArray(2);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ((std::vector<std::string>{"\"0\""}), caseIds("multi_algo", "S"));
    json_object* result = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(caseObject("multi_algo", "S", 0), "result", &result));
    EXPECT_EQ((std::vector<std::string>{"bracketMode", "multiFrameCnt", "mfsrFrameCnt", "algoName", "algoPlanNum",
                                        "algoPlanConditionNum", "algoParamName", "algoParamPlanNum",
                                        "algoParamPlanConditionNum"}),
              memberNames(result));
    EXPECT_EQ((std::vector<std::string>{"caseId", "result", "condition", "single_algo"}),
              memberNames(caseObject("multi_algo", "S", 0)));
    json_object_put(file);
    file = nullptr;

    // A condition's array (the third, after the scene's and the algorithm list's) that cannot be
    // made: that member left out, the case's other conditions written.
    DizAlgoTraversal::resetProcessState();
    AlgoTraversalAllResult* r = addCase(0, "S", "");
    r->decisionResult.algoList = {1};
    r->conditions = DizAlgoTraversal::newConditionNode(group("and"), {}, __FILE__, __LINE__);
    DizAlgoTraversal::recordMemory(r->conditions);
    AlgoTraversalConditionNode** link = &r->conditions->firstChild;
    for (const ConditionData& d : {relation("cameraId", "eq", 0), relation("captureMode", "gt", 3)}) {
        *link = DizAlgoTraversal::newConditionNode(d, {}, __FILE__, __LINE__);
        DizAlgoTraversal::recordMemory(*link);
        link = &(*link)->nextSibling;
    }
    writeFailingArray(3);
    ASSERT_NE(nullptr, file);
    json_object* condition = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(caseObject("multi_algo", "S", 0), "condition", &condition));
    EXPECT_EQ((std::vector<std::string>{"gt"}), memberNames(condition));
}

TEST_F(TraversalListFile, ResultAndConditionMembers) {
    JsonParamResult hdr;
    hdr.intParam.second = {{1111, 0}, {2222, 1}};
    PreviewDecisionLevel::conditionParamMap["com.tavro.auto.hdr.enable"] = hdr;
    t().mHashInt2StrMap = {{2222, "hdr_on"}};

    AlgoTraversalAllResult* r = addCase(0, "S", "");
    AlgoTraversalSwitch& s = r->algoSwitch;
    s.faceBeautyEnable = true;
    s.zoomRatio = 2.5f;
    s.isHdrDetected = true;
    s.hdrState = 1;
    s.rawValue = "raw";
    s.superRawEnable = true;
    s.switchTypes = {{"faceBeautyEnable", CONDITION_VAL_INT32}, {"zoomRatio", CONDITION_VAL_FLOAT},
                     {"judgeFlash", CONDITION_VAL_INT32},       {"isHdrDetected", CONDITION_VAL_INT32},
                     {"mode", CONDITION_VAL_INT32},             {"hdrState", CONDITION_VAL_INT32},
                     {"appIso", CONDITION_VAL_DOUBLE},          {"rawValue", CONDITION_VAL_STRING},
                     {"superRawEnable", CONDITION_VAL_BOOL},    {"zoomRatio", CONDITION_VAL_FLOAT}};
    AlgoTraversalDecisionResult& d = r->decisionResult;
    d.algoName = "multi";
    d.algoPlanNum = 2;
    d.algoList = {1};

    r->conditions = DizAlgoTraversal::newConditionNode(group("and"), {}, __FILE__, __LINE__);
    DizAlgoTraversal::recordMemory(r->conditions);
    ConditionData dbl = relationF("ratio", "eq", 0);
    dbl.relation.constant.type = CONDITION_VAL_DOUBLE;
    dbl.relation.constant.doubleVal = 2.5;
    ConditionVal dblDefault = dbl.relation.constant;
    dblDefault.doubleVal = 3.0;
    const std::vector<std::pair<ConditionData, ConditionVal>> parts = {
        {relation("cameraId", "eq", 0), {}}, {dbl, dblDefault}, {relation("captureMode", "gt", 3), {}},
        {relation("odd", "xx", 1), {}},
    };
    AlgoTraversalConditionNode** link = &r->conditions->firstChild;
    for (const auto& p : parts) {
        *link = DizAlgoTraversal::newConditionNode(p.first, p.second, __FILE__, __LINE__);
        DizAlgoTraversal::recordMemory(*link);
        link = &(*link)->nextSibling;
    }
    ASSERT_NE(nullptr, writeAndRead());
    json_object* c = caseObject("multi_algo", "S", 0);
    json_object *result = nullptr, *condition = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(c, "result", &result));
    ASSERT_TRUE(json_object_object_get_ex(c, "condition", &condition));
    EXPECT_EQ((std::vector<std::string>{"faceBeautyEnable", "zoomRatio", "isHdrDetected", "mode", "hdrState",
                                        "rawValue", "superRawEnable", "bracketMode", "multiFrameCnt", "mfsrFrameCnt", "algoName",
                                        "algoPlanNum", "algoPlanConditionNum", "algoParamName", "algoParamPlanNum",
                                        "algoParamPlanConditionNum", "algoList"}),
              memberNames(result));
    EXPECT_EQ("\"1\"", textOf(result, "faceBeautyEnable"));
    EXPECT_EQ("2.5", textOf(result, "zoomRatio"));
    EXPECT_EQ("true", textOf(result, "isHdrDetected"));
    EXPECT_EQ("\"common\"", textOf(result, "mode"));
    EXPECT_EQ("\"hdr_on\"", textOf(result, "hdrState"));
    EXPECT_EQ("\"raw\"", textOf(result, "rawValue"));
    EXPECT_EQ("\"1\"", textOf(result, "superRawEnable"));  // a recorded bool: decimal text
    EXPECT_EQ("\"INT_DEFAULT_VAULE\"", textOf(result, "bracketMode"));
    EXPECT_EQ("\"2\"", textOf(result, "algoPlanNum"));
    EXPECT_EQ("\"multi\"", textOf(result, "algoName"));
    EXPECT_EQ(1u, json_object_array_length(json_object_object_get(result, "algoList")));

    // Members by operator: the second "eq" counts from 1; an unlisted operator reuses the name before.
    EXPECT_EQ((std::vector<std::string>{"eq", "eq1", "gt"}), memberNames(condition));
    EXPECT_EQ("[\"cameraId\",\"0\",\"0\",\"0\"]", textOf(condition, "eq"));
    EXPECT_EQ("[\"ratio\",2.5,3.0,\"3\"]", textOf(condition, "eq1"));
    EXPECT_EQ("[\"odd\",\"1\",\"0\",\"0\"]", textOf(condition, "gt"));
}

TEST_F(TraversalListFile, HashLookups) {
    LogMasksOn masks;
    LogCapture cap;
    JsonParamResult hdr;
    hdr.intParam.second = {{1111, 0}, {2222, 1}};
    PreviewDecisionLevel::conditionParamMap["com.tavro.auto.hdr.enable"] = hdr;
    EXPECT_EQ(2222, DizAlgoTraversal::getHashInt("com.tavro.auto.hdr.enable", 1));
    EXPECT_EQ(0, DizAlgoTraversal::getHashInt("com.tavro.auto.hdr.enable", 2));
    EXPECT_EQ(0, DizAlgoTraversal::getHashInt("com.tavro.auto.hdr.enable", -1));
    EXPECT_EQ(0, DizAlgoTraversal::getHashInt("unknown", 0));
    // The first table that knows the name answers: conditions, multi-algorithm, parameters, single.
    struct Table {
        DizParamResultMap* map;
        int32_t hash;
    } tables[] = {{&PreviewDecisionLevel::conditionParamMap, 31},
                  {&PreviewDecisionLevel::multiAlgoResultMap, 32},
                  {&PreviewDecisionLevel::algoParamResultMap, 33},
                  {&PreviewDecisionLevel::singleAlgoResultMap, 34}};
    for (size_t first = 0; first < std::size(tables); ++first) {
        for (size_t k = first; k < std::size(tables); ++k) {
            JsonParamResult p;
            p.intParam.second = {{tables[k].hash, 0}};
            (*tables[k].map)["traversal.test.param"] = p;
        }
        EXPECT_EQ(tables[first].hash, DizAlgoTraversal::getHashInt("traversal.test.param", 0)) << first;
        for (Table& t : tables) t.map->erase("traversal.test.param");
    }
    int noRange = 0, unknown = 0;
    for (const LogLine& l : cap.withTag("DIZ_INTERFACE")) {
        noRange += l.text.find("param com.tavro.auto.hdr.enable have no range") != std::string::npos;
        unknown += l.text.find("can't find param: unknown") != std::string::npos;
    }
    EXPECT_EQ(2, noRange);
    EXPECT_EQ(1, unknown);
    t().mHashInt2StrMap = {{2222, "on"}};
    EXPECT_EQ("on", t().hashInt2String(2222));
    EXPECT_EQ("", t().hashInt2String(1111));
}

}  // namespace

namespace {

// Written, released, read back: the members the reader restores come back as written.
TEST_F(TraversalListFile, ReadBackRestoresTheCases) {
    AlgoTraversalAllResult* r = addCase(0, "S", "");
    r->algoSwitch.zoomRatio = 2.5f;
    r->algoSwitch.superRawEnable = true;
    r->algoSwitch.cameraId = 1;
    r->algoSwitch.rawValue = "17";
    r->algoSwitch.flashState = 3;  // written as a switch name the reader does not take
    r->algoSwitch.switchTypes = {{"zoomRatio", CONDITION_VAL_FLOAT}, {"superRawEnable", CONDITION_VAL_BOOL},
                                 {"cameraId", CONDITION_VAL_INT32}, {"rawValue", CONDITION_VAL_STRING},
                                 {"flashState", CONDITION_VAL_INT32}};
    r->decisionResult.algoName = "multi";
    r->decisionResult.multiFrameCnt = 6;
    r->decisionResult.algoParamPlanConditionNum = 2;
    r->conditions = DizAlgoTraversal::newConditionNode(group("and"), {}, __FILE__, __LINE__);
    DizAlgoTraversal::recordMemory(r->conditions);
    ConditionData big = relation("exposure", "gt", 0);
    big.relation.constant.type = CONDITION_VAL_INT64;
    big.relation.constant.int64Val = 5000000000LL;
    ConditionVal bigDefault = big.relation.constant;
    bigDefault.int64Val = 5000000001LL;
    ConditionData text = relation("com.tavro.x->scene", "not_eq", 0);
    text.relation.constant.type = CONDITION_VAL_STRING;
    text.relation.constant.stringVal = "night";
    ConditionVal textDefault = text.relation.constant;
    textDefault.stringVal = "nightnot_eq";
    const std::vector<std::pair<ConditionData, ConditionVal>> parts = {
        {relation("cameraId", "eq", 1), relation("cameraId", "eq", 1).relation.constant},
        {relationF("zoomRatio", "lt", 2.5f), relationF("zoomRatio", "lt", 2.4f).relation.constant},
        {big, bigDefault},
        {text, textDefault},
        {relation("captureMode", "eq", 4), relation("captureMode", "eq", 4).relation.constant},
    };
    AlgoTraversalConditionNode** link = &r->conditions->firstChild;
    for (const auto& p : parts) {
        *link = DizAlgoTraversal::newConditionNode(p.first, p.second, __FILE__, __LINE__);
        DizAlgoTraversal::recordMemory(*link);
        link = &(*link)->nextSibling;
    }
    addCase(1, "X", "X");
    ASSERT_NE(nullptr, writeAndRead());
    DizAlgoTraversal::resetProcessState();

    ASSERT_TRUE(t().parseAlgoListData(file));
    ASSERT_EQ(2u, DizAlgoTraversal::mKey2AlgoTraversalResult.size());
    const AlgoTraversalAllResult* back = DizAlgoTraversal::mKey2AlgoTraversalResult.at(0);
    EXPECT_EQ("S", back->decisionResult.sceneName);
    EXPECT_EQ("", back->decisionResult.singleAlgoName);
    EXPECT_FLOAT_EQ(2.5f, back->algoSwitch.zoomRatio);
    EXPECT_TRUE(back->algoSwitch.superRawEnable);
    EXPECT_EQ(1, back->algoSwitch.cameraId);
    EXPECT_EQ("17", back->algoSwitch.rawValue);
    EXPECT_EQ(0, back->algoSwitch.flashState);
    EXPECT_EQ("multi", back->decisionResult.algoName);
    EXPECT_EQ(6, back->decisionResult.multiFrameCnt);
    EXPECT_EQ(2, back->decisionResult.algoParamPlanConditionNum);
    EXPECT_TRUE(back->algoSwitch.switchTypes.empty());
    std::vector<std::string> conditions;
    for (const AlgoTraversalConditionNode* c = back->conditions->firstChild; c != nullptr; c = c->nextSibling)
        conditions.push_back(c->data.relation.fieldParts[4] + " " + c->data.operatorName + " " +
                             c->data.relation.constant.getConditionValStr() + " " + c->defaultVal.getConditionValStr() +
                             " " + std::to_string(c->data.relation.constant.type));
    EXPECT_EQ((std::vector<std::string>{"cameraId eq 1 1 0", "zoomRatio lt 2.500000 2.400000 2",
                                        "exposure gt 5000000000 5000000001 1", "com.tavro.x->scene not_eq night nightnot_eq 5",
                                        "captureMode eq 4 4 0"}),
              conditions);
    EXPECT_EQ("scene", back->conditions->firstChild->nextSibling->nextSibling->nextSibling->data.relation.fieldParts[1]);
}

TEST_F(TraversalListFile, ResultMembersTakeNumbersOfEveryJsonKind) {
    // Every member with a target is logged with its JSON text, whether it was taken or not.
    struct Case {
        const char* result;
        bool (*holds)(const AlgoTraversalAllResult&);
        std::vector<std::pair<const char*, const char*>> logged;
    } cases[] = {
        {R"({"superRawEnable": true})", [](const AlgoTraversalAllResult& r) { return r.algoSwitch.superRawEnable; },
         {{"superRawEnable", "true"}}},
        {R"({"cameraId": 2.9, "noSuchMember": 4, "tripodEnable": true})",
         [](const AlgoTraversalAllResult& r) { return r.algoSwitch.cameraId == 2 && r.algoSwitch.tripodEnable == 1; },
         {{"cameraId", "2.9"}, {"tripodEnable", "true"}}},
        {R"({"cameraId": "-3", "multiFrameCnt": "12"})",
         [](const AlgoTraversalAllResult& r) { return r.algoSwitch.cameraId == -3 && r.decisionResult.multiFrameCnt == 12; },
         {{"cameraId", "\"-3\""}, {"multiFrameCnt", "\"12\""}}},
        // Every digit is a digit of a number's text.
        {R"({"cameraId": "-9876", "multiFrameCnt": "4500"})",
         [](const AlgoTraversalAllResult& r) {
             return r.algoSwitch.cameraId == -9876 && r.decisionResult.multiFrameCnt == 4500;
         },
         {{"cameraId", "\"-9876\""}, {"multiFrameCnt", "\"4500\""}}},
        {R"({"cameraId": "3a", "zoomRatio": null, "rawValue": 5})",
         [](const AlgoTraversalAllResult& r) {
             return r.algoSwitch.cameraId == 0 && r.algoSwitch.zoomRatio == 1.0f && r.algoSwitch.rawValue.empty();
         },
         {{"cameraId", "\"3a\""}, {"zoomRatio", "null"}, {"rawValue", "5"}}},
        {R"({"superRawEnable": false, "multiFrameCnt": 9, "currentPipeline": 0})",
         [](const AlgoTraversalAllResult& r) {
             return !r.algoSwitch.superRawEnable && r.decisionResult.multiFrameCnt == 9 && r.algoSwitch.currentPipeline == 0;
         },
         {{"superRawEnable", "false"}, {"multiFrameCnt", "9"}, {"currentPipeline", "0"}}},
        // A text with a point, or an empty one, is no number: the field keeps its default.
        {R"({"zoomRatio": "2.5", "cameraId": "7"})",
         [](const AlgoTraversalAllResult& r) { return r.algoSwitch.zoomRatio == 1.0f && r.algoSwitch.cameraId == 7; },
         {{"zoomRatio", "\"2.5\""}, {"cameraId", "\"7\""}}},
        {R"({"zoomRatio": ""})", [](const AlgoTraversalAllResult& r) { return r.algoSwitch.zoomRatio == 1.0f; },
         {{"zoomRatio", "\"\""}}},
    };
    LogMasksOn masks;
    for (const Case& c : cases) {
        DizAlgoTraversal::resetProcessState();
        const std::string text =
            std::string(R"({"multi_algo": {}, "single_algo": {"X": [{"caseId": "0", "result": )") + c.result + "}]}}";
        json_object* doc = json_tokener_parse(text.c_str());
        ASSERT_NE(nullptr, doc) << c.result;
        LogCapture cap;
        EXPECT_TRUE(t().parseAlgoListData(doc)) << c.result;
        EXPECT_TRUE(c.holds(*DizAlgoTraversal::mKey2AlgoTraversalResult.at(0))) << c.result;
        json_object_put(doc);
        std::vector<std::string> expected;
        for (const auto& m : c.logged) expected.push_back(std::string("keyName:") + m.first + ", value:" + jsonText(m.second));
        EXPECT_EQ(expected, bodiesAt(cap.take(), "DEBUG", "keyName:")) << c.result;
    }
}

TEST_F(TraversalListFile, ReadBackOfBrokenLists) {
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        std::vector<int32_t> cases;
    } cases[] = {
        {"missing groups", R"({"multi_algo": {}})", false, {}},
        {"multi_algo missing: false, the single cases still filed", R"({"single_algo": {"X": [{"caseId": "2"}]}})", false, {2}},
        {"caseId not a text: case 0; the later of two equal ids wins",
         R"({"multi_algo": {"S": [{"caseId": 3}, {"caseId": "4"}, {"caseId": "4"}, 5]}, "single_algo": {}})", true, {0, 4}},
        {"caseId not a decimal or too large: skipped",
         R"({"multi_algo": {}, "single_algo": {"X": [{"caseId": "x1"}, {"caseId": "4294967296"}, {"caseId": " +7tail"}]}})",
         true, {7}},
        {"conditions of the wrong shape",
         R"({"multi_algo": {}, "single_algo": {"X": [{"caseId": "1", "condition": {"eq": ["a", "1", "1"], "not_eq2": ["b", "2", "3", "0"], "gt": ["c", 1, 2, "0"], "lt": ["d", "1", "2", "7"], "elt": ["e", "1", "2", "zz"], "egt": ["f", "1", "2", "99999999999"], "eq3": ["g", "1", "1", "0", "five"]}}]}})",
         true, {1}},
    };
    LogMasksOn masks;
    LogCapture cap;
    for (const Case& c : cases) {
        DizAlgoTraversal::resetProcessState();
        json_object* doc = json_tokener_parse(c.text);
        ASSERT_NE(nullptr, doc) << c.name;
        EXPECT_EQ(c.ok, t().parseAlgoListData(doc)) << c.name;
        std::vector<int32_t> ids;
        for (const auto& e : DizAlgoTraversal::mKey2AlgoTraversalResult) ids.push_back(e.first);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(c.cases, ids) << c.name;
        json_object_put(doc);
    }
    // The last case: "not_eq" counted, a JSON number where a text is due gives int32 0, code 7
    // gives int32 0, codes that are no 32-bit decimal are skipped.
    std::vector<std::string> got;
    for (const AlgoTraversalConditionNode* n = DizAlgoTraversal::mKey2AlgoTraversalResult.at(1)->conditions->firstChild;
         n != nullptr; n = n->nextSibling)
        got.push_back(n->data.relation.fieldParts[4] + " " + n->data.operatorName + " " +
                      n->data.relation.constant.getConditionValStr());
    EXPECT_EQ((std::vector<std::string>{"b not_eq 2", "c gt 0", "d lt 0"}), got);
    const std::vector<LogLine> madeLines = cap.take();
    for (const char* made : {"fieldName:b, fieldSource:key-value, conditionValType:0, val:2, defualtval:3",
                             "fieldName:c, fieldSource:key-value, conditionValType:0, val:0, defualtval:0",
                             "fieldName:d, fieldSource:key-value, conditionValType:7, val:0, defualtval:0"})
        EXPECT_EQ(1u, linesAt(madeLines, "DEBUG", made)) << made;
    // Each scene member is named; elements that are not objects are refused by group.
    DizAlgoTraversal::resetProcessState();
    json_object* doc = json_tokener_parse(R"({"multi_algo": {"S": [5, {"caseId": "1"}], "T": []},
                                              "single_algo": {"X": ["x"]}})");
    EXPECT_TRUE(t().parseAlgoListData(doc));
    json_object_put(doc);
    EXPECT_FALSE(t().parseAlgoListData(nullptr));
    const std::vector<LogLine> lines = cap.take();
    EXPECT_EQ((std::vector<std::string>{"PREREQUISITES name:S", "PREREQUISITES name:T", "PREREQUISITES name:X"}),
              bodiesAt(lines, "DEBUG", "PREREQUISITES"));
    std::vector<std::string> refused;
    for (const std::string& b : bodiesAt(lines, "ERROR"))
        if (b.find(" has empty object") != std::string::npos) refused.push_back(b);
    EXPECT_EQ((std::vector<std::string>{"multi_algo has empty object", "single_algo has empty object"}), refused);
    EXPECT_EQ(1u, bodiesAt(lines, "ERROR", "invalid json object : ").size());
}

}  // namespace
