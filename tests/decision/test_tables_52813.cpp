// Project 52813's stage tables, row for row, against tests/fixtures/decision/tables_52813.txt
// (every field of every row: name, state, steps with their process types, dependencies, data
// letter). On a difference the rendering is written beside the test's temporary files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "DizBokehTables.h"
#include "DizFrontTables.h"
#include "DizRearNormalTables.h"

namespace {

using dizstage::TableSpec;

void render(std::ostringstream& out, const std::string& label, const TableSpec& t) {
    out << "== " << label << " (" << t.size << ")\n";
    for (size_t i = 0; i < t.size; ++i) {
        const dizstage::StageSpec& r = t.rows[i];
        out << r.name << " | " << int(r.state) << " |";
        for (const dizstage::StepSpec& s : r.steps) out << ' ' << s.sub << ':' << int(s.func) << ':' << s.processType;
        out << " |";
        for (const char* d : r.deps) out << ' ' << d;
        out << " | " << (r.data != 0 ? r.data : '-') << '\n';
    }
}

std::string renderAll() {
    using dizrearnormal::Scene;
    using dizrearnormal::Cfr;
    using dizbokeh::BokehScene;
    using dizfront::FrontScene;
    using dizfront::RearNightScene;
    std::ostringstream out;
    const std::pair<const char*, Scene> scenes[] = {
        {"HybridRaw", Scene::HybridRaw}, {"TurboHdrFr", Scene::TurboHdrFr}, {"TurboHdr", Scene::TurboHdr},
        {"MfnrFr", Scene::MfnrFr},       {"Mfnr", Scene::Mfnr},             {"Edof", Scene::Edof},
        {"SingleFrHead", Scene::SingleFrHead}, {"Single", Scene::Single}};
    for (const auto& [name, s] : scenes) render(out, std::string("rear normal ") + name, dizrearnormal::sceneTable52813(s));
    const std::pair<const char*, Cfr> cfrs[] = {{"HybridRaw", Cfr::HybridRaw}, {"Single", Cfr::Single}};
    for (const auto& [name, c] : cfrs) render(out, std::string("rear normal cfr ") + name, dizrearnormal::cfrTable52813(c));
    const std::pair<const char*, FrontScene> fronts[] = {
        {"Mfnr", FrontScene::Mfnr}, {"TurboHdr", FrontScene::TurboHdr}, {"Single", FrontScene::Single}};
    for (const auto& [name, s] : fronts) render(out, std::string("front night ") + name, dizfront::frontNightTable(s));
    const std::pair<const char*, RearNightScene> nights[] = {
        {"HybridRaw", RearNightScene::HybridRaw}, {"CfrAfterHybridRaw", RearNightScene::CfrAfterHybridRaw},
        {"TurboHdr", RearNightScene::TurboHdr},   {"TurboHdrFr", RearNightScene::TurboHdrFr},
        {"Mfnr", RearNightScene::Mfnr},           {"MfnrFr", RearNightScene::MfnrFr},
        {"Single", RearNightScene::Single},       {"SingleFr", RearNightScene::SingleFr},
        {"CfrAfterSingle", RearNightScene::CfrAfterSingle}};
    for (const auto& [name, s] : nights) render(out, std::string("rear night ") + name, dizfront::rearNightTable(s));
    const std::pair<const char*, BokehScene> bokehs[] = {
        {"TurboBokeh", BokehScene::TurboBokeh}, {"TurboBokehFr", BokehScene::TurboBokehFr},
        {"BokehHdr", BokehScene::BokehHdr},     {"TurboHdr", BokehScene::TurboHdr},
        {"TurboHdrFr", BokehScene::TurboHdrFr}, {"Mfnr", BokehScene::Mfnr},
        {"MfnrFr", BokehScene::MfnrFr},         {"Default", BokehScene::Default}};
    for (const auto& [name, s] : bokehs) {
        render(out, std::string("rear bokeh ") + name, dizbokeh::rearBokehTable52813(s));
        render(out, std::string("front bokeh ") + name, dizbokeh::frontBokehTable52813(s));
    }
    return out.str();
}

TEST(Tables52813, EveryRowAsRecorded) {
    std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/decision/tables_52813.txt");
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string actual = renderAll();
    if (actual != expected) {
        const std::string path = testing::TempDir() + "tables_52813.actual";
        std::ofstream(path) << actual;
        ADD_FAILURE() << "the tables differ from the fixture; rendering written to " << path;
    }
}

}  // namespace
