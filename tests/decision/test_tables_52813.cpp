// Project 52813's stage tables, and the rear-normal tables that projects 51203 and 51406 share,
// row for row against tests/fixtures/decision/tables_52813.txt and tables_51203.txt (every field
// of every row: name, state, steps with their process types, dependencies, data letter). On a
// difference the rendering is written beside the test's temporary files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "DizBokehTables.h"
#include "DizFrontTables.h"
#include "DizRearNormalTables.h"

namespace {

using dizstage::TableSpec;

// Writes a header with the row count, then one line per row. The text is compared character for
// character, so a change to a separator here means changing the fixtures of all three tests that
// use it.
void render(std::ostringstream& out, const std::string& label, const TableSpec& t) {
    out << "== " << label << " (" << t.size << ")\n";
    for (size_t i = 0; i < t.size; ++i) {
        const dizstage::StageSpec& r = t.rows[i];
        out << r.name << " | " << int(r.state) << " |";
        for (const dizstage::StepSpec& s : r.steps) out << ' ' << s.sub << ':' << int(s.func) << ':' << s.processType;
        out << " |";
        for (const char* d : r.deps) out << ' ' << d;
        // A row without a data letter holds 0, which is printed as a dash; written directly, it
        // would put a NUL character into the text.
        out << " | " << (r.data != 0 ? r.data : '-') << '\n';
    }
}

// The sections appear in call order, and the fixture has to list them in that same order. Adding a
// scene to one of the arrays adds a section at that position.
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
    // This array serves twice: for the front night tables here and for the front normal tables at
    // the end of the function. A scene added to it needs a section in both places of the fixture.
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
    // Rear and front sections alternate scene by scene, so the fixture has rear TurboBokeh, front
    // TurboBokeh, rear TurboBokehFr and so on, not two separate blocks.
    for (const auto& [name, s] : bokehs) {
        render(out, std::string("rear bokeh ") + name, dizbokeh::rearBokehTable52813(s));
        render(out, std::string("front bokeh ") + name, dizbokeh::frontBokehTable52813(s));
    }
    // The second argument is true here and false in the two renderings for 51203, so the fixtures
    // cover both settings of frontNormalTable for Mfnr, TurboHdr and Single.
    for (const auto& [name, s] : fronts) render(out, std::string("front normal ") + name, dizfront::frontNormalTable(s, true));
    return out.str();
}

// The 51203 and 51406 rear-normal and front-normal tables (51406 drops one dependency while
// building); the rear single frame with face rectify is the head and the tail together.
std::string renderRearNormal51203() {
    using dizrearnormal::Scene;
    using dizrearnormal::Cfr;
    std::ostringstream out;
    // Holds the scenes that come ahead of SingleFr in the fixture. SingleFr is not a table of its
    // own and has to be put together below, which is why the list stops here.
    const std::pair<const char*, Scene> before[] = {
        {"HybridRaw", Scene::HybridRaw}, {"TurboHdrFrCopied", Scene::TurboHdrFrCopied}, {"TurboHdrFr", Scene::TurboHdrFr},
        {"TurboHdr", Scene::TurboHdr},   {"MfnrFr", Scene::MfnrFr},                     {"Mfnr", Scene::Mfnr}};
    for (const auto& [name, s] : before) render(out, std::string("rear normal ") + name, dizrearnormal::sceneTable(s));
    const TableSpec head = dizrearnormal::sceneTable(Scene::SingleFrHead);
    const TableSpec tail = dizrearnormal::sceneTable(Scene::SingleFrTail);
    // The rows are copied into a vector because head and tail are separate tables, while render
    // needs one continuous run of rows. With 5 rows in the head and 3 in the tail, for example,
    // the header would show 8.
    std::vector<dizstage::StageSpec> single(head.rows, head.rows + head.size);
    single.insert(single.end(), tail.rows, tail.rows + tail.size);
    // TableSpec is given just a pointer and a size, so the vector must stay alive during the call.
    // The pointer is taken after the insert, which may have moved the rows.
    render(out, "rear normal SingleFr", TableSpec{single.data(), single.size()});
    render(out, "rear normal Single", dizrearnormal::sceneTable(Scene::Single));
    const std::pair<const char*, Cfr> cfrs[] = {{"HybridRaw", Cfr::HybridRaw}, {"TurboHdr", Cfr::TurboHdr}, {"Single", Cfr::Single}};
    for (const auto& [name, c] : cfrs) render(out, std::string("rear normal cfr ") + name, dizrearnormal::cfrTable(c));
    render(out, "rear normal TurboMoon", dizrearnormal::sceneTable(Scene::TurboMoon));
    render(out, "rear normal cfr TurboMoon", dizrearnormal::cfrTable(Cfr::TurboMoon));
    using dizfront::FrontScene;
    // Here Single comes first, unlike the front list in renderAll. Each order matches its own
    // fixture, so the two arrays cannot simply be swapped for one another.
    const std::pair<const char*, FrontScene> fronts[] = {
        {"Single", FrontScene::Single}, {"Mfnr", FrontScene::Mfnr}, {"TurboHdr", FrontScene::TurboHdr}};
    for (const auto& [name, s] : fronts) render(out, std::string("front normal ") + name, dizfront::frontNormalTable(s, false));
    return out.str();
}

// The other scene tables of 51203 (front merge HDR and portrait night, serial path, watermark
// add-on, rear and front bokeh), which 51406 edits and 52813 partly shares.
std::string renderScenes51203() {
    using dizbokeh::BokehScene;
    using dizfront::FrontScene;
    std::ostringstream out;
    const std::pair<const char*, FrontScene> fronts[] = {
        {"MergeHdr", FrontScene::MergeHdr}, {"MergeHdrFaces", FrontScene::MergeHdrFaces}, {"SuperNight", FrontScene::SuperNight}};
    for (const auto& [name, s] : fronts) render(out, std::string("front normal ") + name, dizfront::frontNormalTable(s, false));
    render(out, "serial", dizrearnormal::serialTable());
    render(out, "watermark", dizrearnormal::watermarkTable());
    const std::pair<const char*, BokehScene> rears[] = {{"TurboBokeh", BokehScene::TurboBokeh}, {"BokehHdr", BokehScene::BokehHdr},
                                                        {"TurboHdr", BokehScene::TurboHdr},     {"Mfnr", BokehScene::Mfnr},
                                                        {"Default", BokehScene::Default}};
    for (const auto& [name, s] : rears) render(out, std::string("rear bokeh ") + name, dizbokeh::rearBokehTable(s));
    // A separate list from the rear one: the front bokeh sections have no TurboBokeh entry, and
    // they follow the rear block as a block of their own.
    const std::pair<const char*, BokehScene> frontBokehs[] = {
        {"BokehHdr", BokehScene::BokehHdr}, {"TurboHdr", BokehScene::TurboHdr}, {"Mfnr", BokehScene::Mfnr}, {"Default", BokehScene::Default}};
    for (const auto& [name, s] : frontBokehs) render(out, std::string("front bokeh ") + name, dizbokeh::frontBokehTable(s));
    return out.str();
}

// Shared by the tests below. Failures are raised inside this helper and so carry its location; the
// file name in each message tells which fixture is meant.
void expectFixture(const char* file, const std::string& actual) {
    std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/decision/" + file);
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // This is an EXPECT, so a missing or empty fixture does not end the check. The comparison
    // below then fails as well and the rendering is still written out.
    EXPECT_FALSE(expected.empty()) << file;
    if (actual != expected) {
        // The output name is built from the fixture name, so the three tests write to different
        // files and do not overwrite each other's rendering.
        const std::string path = testing::TempDir() + file + ".actual";
        // The unnamed stream closes at the end of the statement, so the file is complete by the
        // time the failure is reported.
        std::ofstream(path) << actual;
        ADD_FAILURE() << "the tables differ from " << file << "; rendering written to " << path;
    }
}

TEST(Tables52813, EveryRowAsRecorded) { expectFixture("tables_52813.txt", renderAll()); }

TEST(Tables51203, RearNormalTablesEveryRowAsTranscribed) { expectFixture("tables_51203.txt", renderRearNormal51203()); }

TEST(Tables51203, FrontBokehAndSerialTablesEveryRowAsTranscribed) {
    // These scenes have a fixture apart from tables_51203.txt, so a change to a bokeh, serial or
    // watermark table leaves the rear-normal comparison untouched.
    expectFixture("tables_51203_scenes.txt", renderScenes51203());
}

}  // namespace
