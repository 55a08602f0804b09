// The face-beauty debug command from the debug switch file, and the default table lookups.
#include "facebeauty/v0/AiFaceBeauty/FbDebugCommand.h"
#include "faceinfo/FaceShared.h"
#include "fb_fixture.h"

namespace {

// The record as a reset leaves it, with the fields the file sets changed by the caller.
FbCommand resetRecord() {
    FbCommand c{};
    c.debugSwitch = c.arcFbEnable = c.aiDIZFbEnable = c.vdDIZFbEnable = 1;
    return c;
}

void expectSame(const FbCommand& got, const FbCommand& want) {
    FbCommand a = got, b = want;
    a.dump_time = b.dump_time = 0;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

using fbtest::matching;

TEST(FbDebugCommand, SwitchFileFillsTheRecordAndTheDebugLevel) {
    EXPECT_EQ(facebeauty::debugLevel(), 2);  // as loaded: every test that changes it puts it back
    LogMasksOn masks;
    LogCapture log;
    FbCommand both = resetRecord();
    both.arcFbEnable = 0;
    both.valueB = 8;
    both.valueA = 9;
    both.simulate = 1;
    both.offlineWidth = 1280;
    both.offlineHeight = 960;
    both.fbparamFileExisted = 1;
    both.countryRegion = 2;
    both.human_type = 5;
    both.raceType = 2;
    for (int i = 0; i < 10; ++i) both.simulatedLevel[i] = 100 + i;
    for (int i = 11; i < 23; ++i) both.simulatedLevel[i] = 100 + i - 1;
    FbCommand twenty = both;
    for (int i = 2; i < 23; ++i) twenty.simulatedLevel[i] = 0;  // values 20..39 are missing
    twenty.simulatedLevel[0] = 100;
    twenty.simulatedLevel[1] = 101;
    struct Row {
        const char* name;
        const char* fixture;  // null: no file
        int result;
        int level;            // the debug level afterwards (set to 2 first)
        FbCommand want;
        const char* text = nullptr;  // the file's text, in place of a fixture
        int pairCount = 0;           // pair lines logged ("%s: %d \n", the name line with its end)
        std::vector<std::string> pairs = {};  // their messages in order, where the row gives them
    };
    FbCommand headerOnly{};  // every field the file fills is 0, the enable switches too
    FbCommand firstFour{};
    firstFour.mode = 2;
    firstFour.arcDumpLevel = 3;
    firstFour.aiDumpLevel = 4;
    // A read takes at most 299 characters, the line end counted: a value line of 299 characters
    // leaves its line end, which is taken as the next name, so the later pairs shift by one line.
    FbCommand longValue{};
    longValue.mode = 2;
    static const std::string longText =
        "FbParams:\nlevel\n1\nmode\n2" + std::string(298, ' ') + "\narc\n3\nai\n4\n";
    // The same for a name line of 299 characters: its line end is read as the value (0), and the
    // later names and values trade places.
    static const std::string longName = "FbParams:\nlevel\n1\n" + std::string(299, 'n') + "\n2\narc\n3\nai\n4\n";
    // A header search line of 299 characters is read in pieces: the next begins "FbParams:".
    FbCommand afterLong{};
    afterLong.mode = 2;
    static const std::string longHeader = std::string(299, 'x') + "FbParams:\nlevel\n1\nmode\n2\n";
    const Row rows[] = {
        {"no file", nullptr, -13, 2, resetRecord()},
        {"both sections", "fbparam_both.txt", 0, 3, both, nullptr, 40},
        {"face information only", "fbparam_faceinfo_only.txt", 0, 2, resetRecord()},
        {"20 pairs", "fbparam_20_pairs.txt", 0, 3, twenty, nullptr, 20},
        {"header only", nullptr, 0, 0, headerOnly, "FbParams:\n"},
        {"four values", nullptr, 0, 1, firstFour, "FbParams:\nlevel\n1\nmode\n2\narc\n3\nai\n4\n", 4,
         {"level\n: 1 \n", "mode\n: 2 \n", "arc\n: 3 \n", "ai\n: 4 \n"}},
        {"a value line of 299 characters", nullptr, 0, 1, longValue, longText.c_str(), 4,
         {"level\n: 1 \n", "mode\n: 2 \n", "\n: 0 \n", "3\n: 0 \n"}},
        {"a name line of 299 characters", nullptr, 0, 1, headerOnly, longName.c_str(), 4,
         {"level\n: 1 \n", std::string(299, 'n') + ": 0 \n", "2\n: 0 \n", "3\n: 0 \n"}},
        {"the header after 299 characters", nullptr, 0, 1, afterLong, longHeader.c_str(), 2,
         {"level\n: 1 \n", "mode\n: 2 \n"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        fbtest::FbRoot root;
        if (r.fixture != nullptr) root.write(root.camera("config/fbparam.txt"), fbtest::fixture(r.fixture));
        if (r.text != nullptr) root.write(root.camera("config/fbparam.txt"), r.text);
        facebeauty::setDebugLevel(2);
        FbCommand c;
        std::memset(&c, 0x5A, sizeof c);
        const uint64_t before = faceinfo::monotonicUs();
        log.take();
        EXPECT_EQ(android::faceBeauty_debug(&c), r.result);
        EXPECT_EQ(facebeauty::debugLevel(), r.level);
        EXPECT_GE(c.dump_time, before);
        expectSame(c, r.want);
        // The reset record before the file, the section header, the record after it.
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(matching(lines, "before open file: drawmarks: 0, fbparamFileExisted: 0,countryRegion: 0, "
                                  "dump_time: [0-9]+"),
                  1);
        const bool file = r.fixture != nullptr || r.text != nullptr;
        EXPECT_EQ(matching(lines, "fb simulation file is not exited, not do simulation!!!"), file ? 0 : 1);
        const bool section = r.text != nullptr || (r.fixture != nullptr && std::string(r.fixture) != "fbparam_faceinfo_only.txt");
        EXPECT_EQ(matching(lines, "param type:FbParams:\n \n"), section ? 1 : 0);
        std::vector<std::string> pairs;
        const std::regex pair("[\\s\\S]*: [0-9]+ \n");
        for (const LogLine& l : lines) {
            const std::optional<std::string> m = messageAt(l.text);
            if (m && std::regex_match(*m, pair)) pairs.push_back(*m);
        }
        EXPECT_EQ(pairs.size(), static_cast<size_t>(r.pairCount));
        if (!r.pairs.empty()) EXPECT_EQ(pairs, r.pairs);
        if (file)
            EXPECT_EQ(matching(lines, "drawmarks: " + std::to_string(r.want.drawmarks) + ", fbparamFileExisted: " +
                                          std::to_string(r.want.fbparamFileExisted) + ",countryRegion: " +
                                          std::to_string(r.want.countryRegion) + ", human_type:" +
                                          std::to_string(r.want.human_type) + ", raceType:" +
                                          std::to_string(r.want.raceType) + ", dump_time: [0-9]+"),
                      1);
    }
    facebeauty::setDebugLevel(2);
}

TEST(FbDefaults, GalleryDefaultsByName) {
    EXPECT_EQ(faceinfo::defaultInt("default_faceBeauty_level"), 1);
    EXPECT_EQ(faceinfo::defaultInt("default_faceBeautyLevel"), 0);
    EXPECT_EQ(faceinfo::defaultInt("default_iso"), 1000);
    EXPECT_EQ(faceinfo::defaultInt("default_cct"), 4500);
    EXPECT_FLOAT_EQ(faceinfo::defaultFloat("default_faceLuma_ratio"), 1.0f);
    EXPECT_FLOAT_EQ(faceinfo::defaultFloat("default_faceLumaRatio"), 0.0f);
    EXPECT_EQ(faceinfo::defaultText("default_sensorName"), "marshfront");
    EXPECT_EQ(faceinfo::defaultText("default_sensor"), "");
}

}  // namespace
