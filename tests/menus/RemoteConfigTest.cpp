// The remote configuration: what a document sets (each value through its setter, saved), what it
// ignores with a warning naming the key, from a local file and from a local HTTPS server.
#include <chrono>
#include <fstream>
#include <thread>

#include "menus/MenusFixture.h"
#include "menus/flow/AdsSetup.h"
#include "platform/Log.h"
#include "platform/http/Http.h"
#include "platform/settings/Settings.h"
#include "progress/GlobalData.h"
#include "services/RemoteConfig.h"
#include "services/RemoteConfigFetch.h"
#include "support/LocalHttpsServer.h"
#include "support/ScratchDir.h"

namespace rs::test {
namespace {

// Turns configuration documents into RemoteConfigValues by parsing text, reading a file or
// fetching over HTTPS, then hands them to AdsSetup::ApplyRemoteConfig and looks at what changed.
// Results are compared as strings of six values, once from the live GlobalData statics and once
// from the saved Settings. Both stores are global, so a case first calls SetDefaults and only then
// applies its document. The six values in kGood differ from the defaults, so a key that was
// skipped shows up, and its zeros prove that 0 is a value and not an absence.
constexpr const char* kGood =
    R"({"TypeShowAds": 2, "LevelShowAds": 5, "TimeDelayAds": 0, "TimeDelayFullBanner": 1.5, "TypeBanner": 0, "TypeBuySpinLose": 0})";

class RemoteConfigTest : public MenusTest {
protected:
    // The saved values as a later start reads them.
    static std::string Saved() {
        // The fallback -1 marks a key that was never written; the documents here never get a
        // negative value accepted, so the two can't be confused. Floats print with six decimals,
        // so an unsaved delay reads -1.000000. Keep the order the same as in Fields, since one
        // expected string is compared with both.
        return std::to_string(Settings::GetInt("TypeShowAds", -1)) + " " + std::to_string(Settings::GetInt("LevelShowAds", -1)) +
               " " + std::to_string(Settings::GetFloat("TimeDelayAds", -1)) + " " +
               std::to_string(Settings::GetFloat("TimeDelayFullBanner", -1)) + " " +
               std::to_string(Settings::GetInt("TypeBanner", -1)) + " " + std::to_string(Settings::GetInt("TypeBuySpinLose", -1));
    }
    static std::string Fields() {
        return std::to_string(GlobalData::sTypeShowAds) + " " + std::to_string(GlobalData::sLevelShowAds) + " " +
               std::to_string(GlobalData::sTimeDelayAds) + " " + std::to_string(GlobalData::sTimeDelayFullbanner) + " " +
               std::to_string(GlobalData::sTypeBanner) + " " + std::to_string(GlobalData::TypeBuySpinLose());
    }
    void SetDefaults() {
        // Both stores have to be cleared: the statics hold the values in use, the settings those a
        // later start would read.
        GlobalData::ResetStatics();
        Settings::DeleteAll();
    }
};

TEST_F(RemoteConfigTest, AGoodDocumentSetsEveryValueThroughItsSetterAndSavesIt) {
    SetDefaults();
    LogCapture log;
    AdsSetup::ApplyRemoteConfig(RemoteConfig::Parse(kGood, "test"), "test");
    EXPECT_EQ(Fields(), "2 5 0.000000 1.500000 0 0");
    EXPECT_EQ(Saved(), "2 5 0.000000 1.500000 0 0");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    // The outcome counts keys, not documents: six keys in kGood, six taken.
    EXPECT_EQ(RemoteConfig::LastOutcome(), "6 taken, 0 ignored");
}

TEST_F(RemoteConfigTest, PartialAndWrongValuesAreIgnoredWithAWarningNamingTheKey) {
    // A bad key is dropped alone and its neighbours still apply: LevelShowAds -1 with TypeBanner 2
    // ends as level 3, banner 2. 1099511627776 is 2 to the power 40, whose low 32 bits are zero,
    // so a plain narrowing would give 0; the expected value stays 3. Neither the string "2" nor
    // 1.5 is converted to an integer.
    struct Case {
        const char* doc;
        const char* fields;        // after applying, from the defaults 1 3 60 0.8 1 1
        const char* warnedKey;     // a warning names it (nullptr: no warning)
    } cases[] = {
        {R"({"LevelShowAds": 7})", "1 7 60.000000 0.800000 1 1", nullptr},
        {R"({"TypeShowAds": "2"})", "1 3 60.000000 0.800000 1 1", "TypeShowAds"},
        {R"({"TypeShowAds": 1.5})", "1 3 60.000000 0.800000 1 1", "TypeShowAds"},
        {R"({"TypeShowAds": 3})", "1 3 60.000000 0.800000 1 1", "TypeShowAds"},
        {R"({"LevelShowAds": -1, "TypeBanner": 2})", "1 3 60.000000 0.800000 2 1", "LevelShowAds"},
        {R"({"LevelShowAds": 1099511627776})", "1 3 60.000000 0.800000 1 1", "LevelShowAds"},
        {R"({"TimeDelayAds": "soon", "TimeDelayFullBanner": 0.5})", "1 3 60.000000 0.500000 1 1", "TimeDelayAds"},
        {R"({"TimeDelayAds": -5})", "1 3 60.000000 0.800000 1 1", "TimeDelayAds"},
        {R"({"TimeDelayAds": 1e9})", "1 3 60.000000 0.800000 1 1", "TimeDelayAds"},
        {R"({"TypeBuySpinLose": true})", "1 3 60.000000 0.800000 1 1", "TypeBuySpinLose"},
        {R"({"TypeBuySpinLose": 2})", "1 3 60.000000 0.800000 1 1", "TypeBuySpinLose"},
        {R"({"ShowMoreAds": 1, "TypeShowAds": 0})", "0 3 60.000000 0.800000 1 1", "ShowMoreAds"},
        {R"({"TimeDelayFullBanner": null})", "1 3 60.000000 0.800000 1 1", "TimeDelayFullBanner"},
    };
    for (const Case& c : cases) {
        SetDefaults();
        LogCapture log;
        AdsSetup::ApplyRemoteConfig(RemoteConfig::Parse(c.doc, "cfg.json"), "cfg.json");
        EXPECT_EQ(Fields(), c.fields) << c.doc;
        if (c.warnedKey) {
            // The warning matters as much as the fields: for TypeBuySpinLose the default is
            // already 1, so a true wrongly taken as 1 would leave the same fields.
            EXPECT_TRUE(log.Contains(std::string("\"") + c.warnedKey + "\" ignored", LogLevel::Warning)) << c.doc;
            EXPECT_TRUE(log.Contains("cfg.json")) << "the warning names the source: " << c.doc;
        } else {
            // Keys that are simply absent are no reason for a warning.
            EXPECT_EQ(log.Count(LogLevel::Warning), 0) << c.doc;
        }
    }
}

TEST_F(RemoteConfigTest, ADocumentThatIsNotAnObjectChangesNothing) {
    for (const char* doc : {"", "[1,2]", "{\"TypeShowAds\": 2", "42", "null"}) {
        SetDefaults();
        // Moved off the default of 1 first, so that falling back to defaults would be noticed as
        // well as taking a value from the broken document.
        GlobalData::SetTypeShowAds(2);
        LogCapture log;
        AdsSetup::ApplyRemoteConfig(RemoteConfig::Parse(doc, "cfg.json"), "cfg.json");
        EXPECT_EQ(GlobalData::sTypeShowAds, 2) << doc;
        EXPECT_TRUE(log.Contains("RemoteConfig:cfg.json:", LogLevel::Warning)) << doc;
        EXPECT_EQ(RemoteConfig::LastOutcome(), "failed");
    }
}

TEST_F(RemoteConfigTest, LocalFileAndAMissingOne) {
    ScratchDir dir;
    const std::string file = (dir.Path() / "remote.json").string();
    // The unnamed stream closes at the end of the statement, so the text is on disk before
    // ReadFile opens it.
    std::ofstream(file) << kGood;
    SetDefaults();
    AdsSetup::ApplyRemoteConfig(RemoteConfig::ReadFile(file), file);
    EXPECT_EQ(GlobalData::sLevelShowAds, 5);

    SetDefaults();
    LogCapture log;
    const std::string missing = (dir.Path() / "none.json").string();
    AdsSetup::ApplyRemoteConfig(RemoteConfig::ReadFile(missing), missing);
    EXPECT_EQ(GlobalData::sLevelShowAds, 3);
    EXPECT_TRUE(log.Contains(missing, LogLevel::Warning));
}

TEST_F(RemoteConfigTest, NoAddressFetchesNothingAndKeepsTheSavedValues) {
    SetDefaults();
    // 9 is not the default, so the check below tells a kept value from a reset one.
    GlobalData::SetLevelShowAds(9);
    LogCapture log;
    AdsSetup::StartServices(AdsSetupOptions{});
    EXPECT_EQ(GlobalData::sLevelShowAds, 9);
    EXPECT_EQ(RemoteConfigFetch::Attempts(), 0);
    EXPECT_TRUE(log.Contains("No address configured"));
}

class RemoteConfigHttpsTest : public RemoteConfigTest {
protected:
    void SetUp() override {
        RemoteConfigTest::SetUp();
        server = std::make_unique<LocalHttpsServer>();
        // A skip in SetUp returns at once and the test body doesn't run, but TearDown still does;
        // unsetting a variable that was never set does no harm there.
        if (server->Url().empty()) GTEST_SKIP() << server->Problem();
        ::setenv(std::string(kCaFileVariable).c_str(), server->CertFile().c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv(std::string(kCaFileVariable).c_str());
        // The variable belongs to the whole process, so it is removed before the next test can
        // pick up this server's certificate.
        RemoteConfigTest::TearDown();
    }
    // Runs frames until the fetch has answered (at most 20 s of wall time).
    bool Fetch(const std::string& url, RemoteConfigValues& out, float retry = 0.1f) {
        bool done = false;
        // A false from Start means no answer will come, so there is nothing to wait for. A true
        // from Fetch only means that the callback ran: a failed download also answers, with values
        // that change nothing.
        if (!RemoteConfigFetch::Start(url, [&](const RemoteConfigValues& v) {
                out = v;
                done = true;
            }, retry))
            return false;
        // The limit is measured on the steady clock because frames advance game time by a fixed
        // 1/60 s however long they really take; the short sleep leaves the server real time to
        // answer.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < until) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done;
    }
    // Files written here are requested under /files/ on the server.
    void Serve(const std::string& name, const std::string& body) const { std::ofstream(server->FilesDir() / name) << body; }
    std::unique_ptr<LocalHttpsServer> server;
};

TEST_F(RemoteConfigHttpsTest, GoodPartialAndWrongTypedDocumentsFromTheServer) {
    Serve("good.json", kGood);
    Serve("partial.json", R"({"TimeDelayAds": 0})");
    Serve("wrong.json", R"({"TimeDelayAds": "0", "LevelShowAds": 4})");
    // For partial.json only the delay is saved and the other keys stay at -1: defaults are not
    // written back. In wrong.json the string "0" is refused although it looks like a number, while
    // the level beside it is taken.
    struct Case {
        const char* file;
        const char* fields;
        const char* saved;  // what a later start reads back; -1 for a key never written
        int warnings;
    } cases[] = {
        {"good.json", "2 5 0.000000 1.500000 0 0", "2 5 0.000000 1.500000 0 0", 0},
        {"partial.json", "1 3 0.000000 0.800000 1 1", "-1 -1 0.000000 -1.000000 -1 -1", 0},
        {"wrong.json", "1 4 60.000000 0.800000 1 1", "-1 4 -1.000000 -1.000000 -1 -1", 1},
    };
    for (const Case& c : cases) {
        SetDefaults();
        RemoteConfigValues v;
        ASSERT_TRUE(Fetch(server->Url(std::string("/files/") + c.file), v)) << c.file;
        // Capturing starts after the fetch, so the warnings counted are those given while
        // applying.
        LogCapture log;
        AdsSetup::ApplyRemoteConfig(v, c.file);
        EXPECT_EQ(Fields(), c.fields) << c.file;
        EXPECT_EQ(Saved(), c.saved) << c.file;
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings) << c.file;
        // One try is enough when the server answers, and the count starts again with each fetch.
        EXPECT_EQ(RemoteConfigFetch::Attempts(), 1) << c.file;
    }
}

TEST_F(RemoteConfigHttpsTest, UnreachableOrRefusedAddressesKeepTheSavedValuesAfterThreeTries) {
    const std::string refused = "https://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/files/good.json";
    // The first address has no listener at all; the second reaches the server but names a file
    // that was never served. Both must end the same way.
    for (const std::string& url : {refused, server->Url("/files/missing.json")}) {
        SetDefaults();
        GlobalData::SetLevelShowAds(9);
        RemoteConfigValues v;
        // Opened before the fetch this time, so a warning is caught whether fetching or applying
        // gives it.
        LogCapture log;
        ASSERT_TRUE(Fetch(url, v)) << url;
        AdsSetup::ApplyRemoteConfig(v, url);
        EXPECT_EQ(GlobalData::sLevelShowAds, 9) << url;
        EXPECT_EQ(RemoteConfigFetch::Attempts(), RemoteConfigFetch::kAttempts) << url;
        EXPECT_TRUE(log.Contains("could not be fetched", LogLevel::Warning)) << url;
    }
    // Only the missing file can be counted at the server, and it shows that the tries were real
    // requests.
    EXPECT_EQ(server->Requests("/files/missing.json"), RemoteConfigFetch::kAttempts);
}

TEST_F(RemoteConfigHttpsTest, OnlyHttpsAddressesAreFetchedAndTheCertificateIsChecked) {
    RemoteConfigValues v;
    LogCapture log;
    // A plain http address is turned down by Start itself, before any callback.
    EXPECT_FALSE(RemoteConfigFetch::Start("http://127.0.0.1:1/x", [](const RemoteConfigValues&) {}));
    EXPECT_TRUE(log.Contains("only https addresses are fetched", LogLevel::Warning));
    Serve("good.json", kGood);
    ::setenv(std::string(kCaFileVariable).c_str(), server->OtherCertFile().c_str(), 1);
    // The client now trusts a different certificate, so the TLS handshake fails before a request
    // can be sent. The file does exist, which rules out a missing document as the cause; the fetch
    // still answers, with parsed left false.
    ASSERT_TRUE(Fetch(server->Url("/files/good.json"), v));
    EXPECT_FALSE(v.parsed);
    EXPECT_EQ(server->Requests("/files/good.json"), 0) << "no request passes an untrusted certificate";
}

}  // namespace
}  // namespace rs::test
