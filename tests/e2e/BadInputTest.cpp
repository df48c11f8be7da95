// Hostile input against every command: each gives a clear message and a non-zero exit, never an
// abort, and the saved progress stays as it was. Beside it, the store's own accidents seen from
// the program: a second instance, a lost key, and disk faults during a save.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "ProgramRunner.h"
#include "support/ScratchDir.h"

namespace e2e {
namespace {

// Each test runs the real program as a child process against a copy of one prepared data folder,
// then compares what "progress show" prints with what it printed before. The copy is taken in
// SetUp from a seed that SetUpTestSuite makes by winning level 1, so a test may damage its own
// folder freely. One table drives the bad command lines. Separate tests hold the lock file or
// delete the key, and a last loop makes chosen disk calls fail at later and later points of the
// same run.
class BadInput : public ProgramTest {
public:
    using ProgramTest::Path;
    // Progress to keep, made once for the suite: level 1 won.
    static void SetUpTestSuite() {
        // Without the variable no seed is made and Seed() stays empty, so TearDownTestSuite has
        // nothing to remove.
        if (!std::getenv("REEFSPIN_BIN")) return;
        Seed() = rs::test::MakeScratchFolder("reefspin-badinput-seed-");
        Result r = RunProgram({"--data-dir", Seed().string(), "sim", "--level", "1", "--bot", "greedy"});
        ASSERT_EQ(r.status, 0) << r.out;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        // The error_code overload keeps a folder that can't be removed from throwing out of the
        // teardown.
        if (!Seed().empty()) fs::remove_all(Seed(), ec);
    }
    // A function-local static shared by this fixture and the two derived from it. Each suite runs
    // the inherited SetUpTestSuite, which puts its own new folder here after the last suite's
    // teardown removed the old one.
    static fs::path& Seed() {
        static fs::path seed;
        return seed;
    }
    void SetUp() override {
        ProgramTest::SetUp();
        // A skip in the base SetUp doesn't return from this one. Without this check the copy below
        // would run with an empty seed path and throw.
        if (IsSkipped()) return;
        fs::copy(Seed(), dir / "data");
        stored = Show();
        // Guards the baseline itself: if the seed held no win, every later comparison with stored
        // would pass without proving that progress was kept.
        ASSERT_NE(stored.find("\"level\": 1"), std::string::npos) << stored;
    }
    // Uses EXPECT because gtest's ASSERT macros need a function that returns void. Called after a
    // fault, it also proves that the store can still be opened and read.
    std::string Show() {
        Result r = RunProgram({"--data-dir", Path("data"), "progress", "show"});
        EXPECT_EQ(r.status, 0) << r.out;
        return r.out;
    }
    // The stream is a temporary, closed at the end of its statement, so the bytes are on file
    // before the program is started. Binary mode and std::string keep NUL and control bytes as
    // given.
    std::string File(const std::string& name, const std::string& bytes) {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    std::string stored;
};

struct Case {
    // A function rather than a ready list, because the table is built before any test has a
    // folder. It is called inside the test body, where Path and File work.
    const char* name;
    // The command's arguments after --data-dir, given the test to make files with.
    std::function<std::vector<std::string>(BadInput&)> args;
    const char* says;  // a part of the message
};

// The NUL is added as a counted character: in a plain literal converted to std::string, the text
// would end at the NUL and the rest would be lost.
std::string Nul(const std::string& a, const std::string& b) { return a + std::string(1, '\0') + b; }

// The placeholder stands without quotes, so the caller supplies raw JSON: -5 becomes a number,
// while "many" with its own quotes becomes a string of the wrong type.
const std::string kProgress = R"({"format": "reefspin-progress", "version": 1, "curLevel": 1, "curPassedLevel": 0,
 "gems": %GEMS%, "levels": [], "items": [], "serialNumber": ""})";
std::string Progress(const std::string& gems) {
    std::string s = kProgress;
    // 6 is the length of %GEMS%. Progress("-5") therefore yields "gems": -5 with the rest of the
    // document untouched and valid, so the gems value is the only thing to object to.
    s.replace(s.find("%GEMS%"), 6, gems);
    return s;
}

const Case kCases[] = {
    {"ImportAFolder", [](BadInput& t) { return std::vector<std::string>{"import", t.Path(""), "--out", t.Path("out")}; },
     "folder"},
    {"NumberAFolder", [](BadInput& t) { return std::vector<std::string>{"import", "number", t.Path(""), t.Path("o")}; },
     "folder"},
    {"ImportEmptyFile",
     [](BadInput& t) { return std::vector<std::string>{"import", t.File("e.json", ""), "--out", t.Path("out")}; }, ""},
    {"ImportGarbage",
     [](BadInput& t) { return std::vector<std::string>{"import", t.File("g.json", "\x89PNG\r\n garbage"), "--out", t.Path("out")}; },
     ""},
    {"ImportNumberBeyond32Bits",
     [](BadInput& t) {
         // 2147483600 still fits a signed 32-bit integer, 47 below its maximum of 2147483647, so
         // the option itself can be read. The refusal has to come from the numbers that follow it.
         return std::vector<std::string>{"import", t.File("l.json", R"({"levels": []})"), "--out", t.Path("out"),
                                         "--number-from", "2147483600", "--to", "100"};
     },
     "beyond"},
    {"ImportHugeNumberFrom",
     [](BadInput& t) {
         // Unlike the row above, 99999999999 doesn't fit 32 bits at all, so the message is
         // expected to name the option.
         return std::vector<std::string>{"import", t.File("l.json", R"({"levels": []})"), "--out", t.Path("out"),
                                         "--number-from", "99999999999"};
     },
     "number-from"},
    {"ProgressImportAFolder", [](BadInput& t) { return std::vector<std::string>{"progress", "import", t.Path("")}; },
     "directory"},
    {"ProgressImportEmptyFile",
     [](BadInput& t) { return std::vector<std::string>{"progress", "import", t.File("e.json", "")}; }, "not valid JSON"},
    {"ProgressImportGarbage",
     [](BadInput& t) { return std::vector<std::string>{"progress", "import", t.File("g.json", "garbage{")}; },
     "not valid JSON"},
    {"ProgressImportWrongType",
     [](BadInput& t) { return std::vector<std::string>{"progress", "import", t.File("w.json", Progress("\"many\""))}; },
     "\"gems\""},
    {"ProgressImportHugeNumber",
     [](BadInput& t) { return std::vector<std::string>{"progress", "import", t.File("h.json", Progress("99999999999999999999"))}; },
     "\"gems\""},
    {"ProgressImportNegative",
     [](BadInput& t) { return std::vector<std::string>{"progress", "import", t.File("n.json", Progress("-5"))}; },
     "\"gems\""},
    {"ProgressImportNul",
     [](BadInput& t) { return std::vector<std::string>{"progress", "import", t.File("z.json", Nul(Progress("5"), ""))}; },
     "z.json"},
    {"ProgressExportToAFolder", [](BadInput& t) { return std::vector<std::string>{"progress", "export", t.Path("")}; },
     "export"},
    {"ProgressExportNowhere",
     [](BadInput& t) { return std::vector<std::string>{"progress", "export", t.Path("no/such/folder/p.json")}; },
     "export"},
    {"ProgressShowWrongAssets",
     [](BadInput& t) { return std::vector<std::string>{"--assets", t.Path("nothing"), "progress", "show"}; },
     "level table"},
    {"ProgressExportWrongAssets",
     [](BadInput& t) {
         // --assets comes before the command because it is a global option, like the --data-dir
         // that the test puts in front of these arguments.
         return std::vector<std::string>{"--assets", t.Path("nothing"), "progress", "export", t.Path("p.json")};
     },
     "level table"},
    {"SimUnknownLevel", [](BadInput&) { return std::vector<std::string>{"sim", "--level", "999"}; }, "999"},
    {"SimHugeLevel", [](BadInput&) { return std::vector<std::string>{"sim", "--level", "99999999999"}; }, "level"},
    {"SimGarbageAims",
     [](BadInput&) { return std::vector<std::string>{"sim", "--level", "1", "--aims", "1,x,\x01"}; }, "aim"},
    {"DataDecryptGarbage",
     [](BadInput& t) {
         // The input is 17 bytes long, so its length is no multiple of 16. The message must name
         // the input file.
         return std::vector<std::string>{"data", "decrypt", t.File("g.bytes", "0123456789abcdef0"), t.Path("g.out")};
     },
     "g.bytes"},
    {"PlayScriptAFolder",
     [](BadInput& t) { return std::vector<std::string>{"play", "--fixed-dt", "--script", t.Path("")}; }, "script"},
    {"PlayScriptWithNul",
     [](BadInput& t) { return std::vector<std::string>{"play", "--fixed-dt", "--script", t.File("s.txt", Nul("wait 0.1", "\n"))}; },
     "s.txt"},
};

class BadInputCatalogue : public BadInput, public ::testing::WithParamInterface<Case> {};

TEST_P(BadInputCatalogue, SaysWhatIsWrongExitsNonZeroAndKeepsTheProgress) {
    std::vector<std::string> args = {"--data-dir", Path("data")};
    // Calling args here also writes the row's input files, so it has to happen before the program
    // is run.
    for (auto& a : GetParam().args(*this)) args.push_back(a);
    Result r = RunProgram(args);
    EXPECT_NE(r.status, 0) << r.out;
    // A negative status means death by a signal. The check for non-zero alone would accept a crash
    // as a proper refusal.
    EXPECT_GT(r.status, 0) << "ended by a signal:\n" << r.out;
    // The C++ runtime prints this when an exception escapes, which would mean the input was not
    // handled.
    EXPECT_EQ(r.out.find("terminate called"), std::string::npos) << r.out;
    EXPECT_FALSE(r.out.empty());
    EXPECT_NE(r.out.find(GetParam().says), std::string::npos) << r.out;
    EXPECT_EQ(Show(), stored);
}

// The row's name becomes part of the test's name, so gtest needs it unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Commands, BadInputCatalogue, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BadInput, ASecondGameOnTheDataFolderSaysItIsRunningAndWritersWaitThenFail) {
    // O_CREAT covers a data folder that has no lock file yet.
    int fd = ::open((dir / "data" / "progress.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // flock belongs to this open of the file, so the child's own open of it conflicts as another
    // process's would. LOCK_NB makes the test fail rather than hang if the lock is already held.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);  // the running game
    Result play = RunProgram({"--data-dir", Path("data"), "play", "--fixed-dt", "--frames", "5"});
    EXPECT_NE(play.status, 0);
    EXPECT_NE(play.out.find("already running"), std::string::npos) << play.out;
    Result sim = RunProgram({"--data-dir", Path("data"), "sim", "--level", "2", "--bot", "greedy"});
    EXPECT_NE(sim.status, 0);
    EXPECT_NE(sim.out.find("already running"), std::string::npos) << sim.out;
    Result reset = RunProgram({"--data-dir", Path("data"), "progress", "reset", "--yes"});
    EXPECT_NE(reset.status, 0);
    EXPECT_NE(reset.out.find("already running"), std::string::npos) << reset.out;
    ::close(fd);
    // Read only after the close above has released the lock, so that this run is not up against
    // the test's own lock.
    EXPECT_EQ(Show(), stored);
}

TEST_F(BadInput, ALostKeyIsToldAndTheStoreIsKept) {
    fs::remove(dir / "data" / "progress.key");
    Result r = RunProgram({"--data-dir", Path("data"), "sim", "--level", "2", "--bot", "greedy"});
    EXPECT_NE(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("could not be recovered"), std::string::npos) << r.out;
    int kept = 0;
    // rfind with position 0 is a starts-with test. What follows the prefix is left open, and so is
    // the number of such files, hence at least one below.
    for (const auto& e : fs::directory_iterator(dir / "data"))
        if (e.path().filename().string().rfind("progress.db.unreadable-", 0) == 0) ++kept;
    EXPECT_GE(kept, 1);
    // Told once: the next run finds a sound store again.
    EXPECT_EQ(RunProgram({"--data-dir", Path("data"), "progress", "show"}).status, 0);
}

TEST_F(BadInput, ALostKeyIsToldInTheWindowAndTheGameEndsWithOne) {
    fs::remove(dir / "data" / "progress.key");
    const std::string shot = Path("told.png");
    Result r = RunProgram({"--data-dir", Path("data"), "play", "--fixed-dt", "--frames", "30", "--screenshot", shot});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("could not be recovered"), std::string::npos) << r.out;
    // The message dims the level behind it: the same level opened again (the store sound now,
    // nothing to tell) is brighter.
    const std::string calm = Path("calm.png");
    // Must come second and on the same folder: the first run has already dealt with the lost key,
    // so this one has nothing to report and exits with 0.
    Result again = RunProgram({"--data-dir", Path("data"), "play", "--fixed-dt", "--frames", "30", "--screenshot", calm});
    EXPECT_EQ(again.status, 0) << again.out;
    auto told = png::Read(shot), plain = png::Read(calm);
    ASSERT_TRUE(told && plain);
    auto brightness = [](const png::Image& img) {
        double sum = 0;
        // Steps of 8 both ways sample one pixel in 64, enough for a comparison of sums. The sums
        // compare only because both pictures come from the same window size.
        for (int y = 0; y < img.height; y += 8)
            for (int x = 0; x < img.width; x += 8) {
                const std::uint32_t p = img.Pixel(x, y);
                sum += ((p >> 24) & 0xff) + ((p >> 16) & 0xff) + ((p >> 8) & 0xff);  // red, green, blue
            }
        return sum;
    };
    // The margin keeps small differences from passing as dimming: if the plain picture sums to
    // 1,000,000, the told one must stay below 800,000.
    EXPECT_LT(brightness(*told), brightness(*plain) * 0.8);
}

// One kind of fault for the loop below. Where failsTheSave is false, the loop doesn't demand a
// failed run; the rename row goes further and allows none.
struct DiskFault {
    const char* name;
    const char* op;
    int error;
    bool sticky;  // every call from the N-th on fails, as on a disk that stays full
    bool failsTheSave;  // false: only backups use the call, and a failed backup is no failed save
};

class SaveFaults : public BadInput, public ::testing::WithParamInterface<DiskFault> {};

TEST_P(SaveFaults, AWinWhoseSaveFailsIsReportedAndTheStoreIsOldOrNew) {
    const char* shim = std::getenv("REEFSPIN_FAULTSHIM");
    if (!shim) GTEST_SKIP() << "REEFSPIN_FAULTSHIM is not set";
    const fs::path seed = Seed();
    int failedRuns = 0;
    // Calls 1, 2, 3, 5, 8, 13 …: every part of the run, the start, the win's save and the close.
    for (int n = 1, prev = 1;; std::swap(n, prev), n += prev) {
        // Stops a run whose call count keeps growing with n: 987 is the last step allowed, and the
        // next, 1597, fails here.
        ASSERT_LT(n, 1000);
        // fs::copy without options throws on a file that already exists, so the folder left by the
        // previous round must go first. Each round then starts from the same single win.
        fs::remove_all(dir / "data");
        fs::copy(seed, dir / "data");
        // Kept beside the data folder, not in it, so that clearing the data leaves it alone.
        const std::string count = Path("count.txt");
        ::setenv("LD_PRELOAD", shim, 1);
        ::setenv("ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0", 1);
        ::setenv("REEFSPIN_FAULT_OP", GetParam().op, 1);
        ::setenv("REEFSPIN_FAULT_AT", std::to_string(n).c_str(), 1);
        ::setenv("REEFSPIN_FAULT_ERRNO", std::to_string(GetParam().error).c_str(), 1);
        ::setenv("REEFSPIN_FAULT_PATH", "/data/progress", 1);
        ::setenv("REEFSPIN_FAULT_COUNT", count.c_str(), 1);
        ::setenv("REEFSPIN_FAULT_STICKY", GetParam().sticky ? "1" : "0", 1);
        Result r = RunProgram({"--data-dir", Path("data"), "sim", "--level", "2", "--bot", "greedy"});
        // Cleared straight after the run, since child processes inherit the environment: Show()
        // below must read the disk without faults.
        for (const char* v : {"LD_PRELOAD", "REEFSPIN_FAULT_OP", "REEFSPIN_FAULT_AT", "REEFSPIN_FAULT_ERRNO",
                              "REEFSPIN_FAULT_PATH", "REEFSPIN_FAULT_COUNT", "REEFSPIN_FAULT_STICKY"})
            ::unsetenv(v);
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        int calls = 0;
        // If the file can't be read, calls stays 0, which is below n and ends the loop.
        std::ifstream(count) >> calls;
        ASSERT_GT(r.status, -1) << "call " << n << " ended the program by a signal:\n" << r.out;
        const std::string now = Show();
        const bool won = now.find("\"level\": 2") != std::string::npos;
        // Success is a promise, so the win must be there. After a failure either state is allowed,
        // and only the message and the earlier win are checked.
        if (r.status == 0) {
            EXPECT_TRUE(won) << "call " << n << ": the win was reported saved but is not in the store\n" << r.out;
        } else {
            ++failedRuns;
            EXPECT_TRUE(r.out.find("could not be saved") != std::string::npos ||
                        r.out.find("could not be opened") != std::string::npos)
                << "call " << n << ":\n" << r.out;
        }
        EXPECT_NE(now.find("\"level\": 1"), std::string::npos) << "call " << n << " cost the earlier win\n" << now;
        // For a run with 6 such calls, n goes 1, 2, 3, 5, 8. The round with 8 meets no fault and
        // ends the loop.
        if (calls < n) break;  // the run made fewer such calls: each has failed once
    }
    // A single failed call is retried at the next save point, so only a lasting fault must end
    // in a reported failure; a failed backup is no failed save.
    if (GetParam().failsTheSave) {
        EXPECT_GT(failedRuns, 0);
    }
    // op is a plain C string, so it is wrapped to compare the text and not the pointers.
    if (std::string(GetParam().op) == "rename") {
        EXPECT_EQ(failedRuns, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Disk, SaveFaults,
                         ::testing::Values(DiskFault{"DiskStaysFull", "write", 28, true, true},
                                           DiskFault{"FsyncFailsFromThenOn", "fsync", 5, true, true},
                                           DiskFault{"OneWriteFails", "write", 5, false, false},
                                           DiskFault{"OneRenameFails", "rename", 5, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
