// The HTTPS client against a local server the test starts itself.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/http/Http.h"
#include "support/LocalHttpsServer.h"

namespace rs::test {
namespace {

using namespace std::chrono_literals;

// One server serves the whole suite, so its request counts carry over from test to test; tests
// compare them with a count taken beforehand. The certificate variable belongs to the process, so
// it is cleared both before a test, in case it was inherited, and after it.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a server that did not
        // start is reported once with its reason.
        ASSERT_FALSE(server->Url().empty()) << server->Problem();
        ::unsetenv(std::string(kCaFileVariable).c_str());
    }
    void TearDown() override { ::unsetenv(std::string(kCaFileVariable).c_str()); }
    // A request that should succeed as it stands; each test then changes just the field it is
    // about.
    HttpRequest Trusting(const std::string& path) const {
        HttpRequest r;
        r.url = server->Url(path);
        r.caFile = server->CertFile();
        r.connectTimeout = 2000ms;
        r.totalTimeout = 3000ms;
        return r;
    }
    static void SetUpTestSuite() { sServer = std::make_unique<LocalHttpsServer>(); }
    static void TearDownTestSuite() { sServer.reset(); }
    static inline std::unique_ptr<LocalHttpsServer> sServer;
    // GoogleTest builds a new fixture for each test after SetUpTestSuite has run, so sServer is
    // already set when this copies its pointer.
    LocalHttpsServer* server = sServer.get();
};

TEST_F(HttpTest, AGoodReplyGivesStatusHeadersAndBody) {
    HttpRequest r = Trusting("/good");
    r.userAgent = "ReefspinTest/1";
    HttpReply reply = HttpGet(r);
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "hello");
    // Names are found whatever their case.
    for (const char* name : {"X-Reefspin-Test", "x-reefspin-test", "X-REEFSPIN-TEST"}) {
        const std::string* v = reply.Header(name);
        // Fatal, because the next line dereferences the pointer; a missing header is null, not an
        // empty string.
        ASSERT_NE(v, nullptr) << name;
        EXPECT_EQ(*v, "yes");
    }
    EXPECT_NE(reply.Header("date"), nullptr);
    EXPECT_EQ(reply.Header("X-Missing"), nullptr);
}

TEST_F(HttpTest, TheCertificateFileMayComeFromTheEnvironment) {
    ::setenv(std::string(kCaFileVariable).c_str(), server->CertFile().c_str(), 1);
    HttpRequest r = Trusting("/good");
    // With no file in the request, the environment variable is the only thing that can make this
    // certificate trusted.
    r.caFile.clear();
    HttpReply reply = HttpGet(r);
    EXPECT_TRUE(reply.ok) << reply.error;
}

TEST_F(HttpTest, ACertificateThatDoesNotVerifyIsRefused) {
    struct Case {
        const char* what;
        std::string url;
        std::string caFile;
    };
    // The first case needs the variable unset, or it would supply the right certificate. The last
    // keeps the right file, so that only the host name can be the reason for the refusal.
    const Case cases[] = {
        {"the system's certificates do not know it", server->Url("/good"), ""},
        {"another certificate is trusted", server->Url("/good"), server->OtherCertFile()},
        {"the host name is not the certificate's", "https://localhost:" + std::to_string(server->Port()) + "/good",
         server->CertFile()},
    };
    const int before = server->Requests("/good");
    for (const Case& c : cases) {
        HttpRequest r = Trusting("/good");
        r.url = c.url;
        r.caFile = c.caFile;
        HttpReply reply = HttpGet(r);
        EXPECT_FALSE(reply.ok) << c.what;
        EXPECT_FALSE(reply.error.empty()) << c.what;
        EXPECT_TRUE(reply.headers.empty()) << c.what;
    }
    // The handshake failed: no request reached the server.
    EXPECT_EQ(server->Requests("/good"), before);
}

TEST_F(HttpTest, OnlyHttpsAddressesAreFetched) {
    const int before = server->Requests("/good");
    // Wrong schemes, a missing host, an empty string and a space inside an otherwise good address:
    // each must fail in HttpGet as well as in IsHttpsUrl.
    for (std::string url : {"http://127.0.0.1:" + std::to_string(server->Port()) + "/good", std::string("ftp://127.0.0.1/"),
                            std::string("https://"), std::string(""), std::string("https://127.0.0.1/ x")}) {
        HttpRequest r = Trusting("/good");
        r.url = url;
        HttpReply reply = HttpGet(r);
        EXPECT_FALSE(reply.ok) << url;
        EXPECT_FALSE(IsHttpsUrl(url)) << url;
    }
    EXPECT_TRUE(IsHttpsUrl("HTTPS://127.0.0.1:8443/"));
    EXPECT_EQ(server->Requests("/good"), before);
}

TEST(HttpAddress, HostAndReachability) {
    // The host comes without user info, port, path or IPv6 brackets; an address without a scheme
    // or with an unclosed bracket gives an empty one.
    const std::pair<const char*, const char*> hosts[] = {
        {"https://example.org/", "example.org"},      {"https://example.org:8443/x?y", "example.org"},
        {"https://user:pw@example.org/", "example.org"}, {"https://[::1]:8443/", "::1"},
        {"https://127.0.0.1", "127.0.0.1"},           {"no scheme", ""},
        {"https://[::1/", ""},
    };
    for (const auto& [url, host] : hosts) EXPECT_EQ(UrlHost(url), host) << url;
    // The test's own server is on the loopback interface, which is up wherever tests run.
    EXPECT_TRUE(NetworkReachable("https://127.0.0.1:8443/"));
    EXPECT_TRUE(NetworkReachable("https://localhost/"));
}

TEST_F(HttpTest, EveryRequestEnds) {
    // A server that never answers: the total time-out ends the request.
    HttpRequest r = Trusting("/hang");
    // Shorter than the 3000 ms from Trusting, and the bound below is 2500 ms, so the test fails if
    // this value is not the one applied.
    r.totalTimeout = 500ms;
    auto start = std::chrono::steady_clock::now();
    HttpReply reply = HttpGet(r);
    EXPECT_FALSE(reply.ok);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);

    // The stop flag ends a request long before its time-out.
    std::atomic<bool> stop{false};
    // Far beyond the 1500 ms allowed below, so only the flag can end the request in time. The
    // request holds the flag's address, so the flag must outlive the call.
    r.totalTimeout = 20000ms;
    r.stop = &stop;
    start = std::chrono::steady_clock::now();
    // HttpGet blocks this thread, so the flag has to be raised from another one.
    std::thread stopper([&] {
        std::this_thread::sleep_for(200ms);
        stop.store(true, std::memory_order_release);
    });
    reply = HttpGet(r);
    stopper.join();
    EXPECT_FALSE(reply.ok);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);

    // Nothing listens: refused at once.
    r = Trusting("/good");
    r.url = "https://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/";
    EXPECT_FALSE(HttpGet(r).ok);

    // A body over the limit fails the request.
    r = Trusting("/big");
    r.maxBodyBytes = 1000;
    reply = HttpGet(r);
    EXPECT_FALSE(reply.ok);
    // What had arrived before the limit is not handed over as a partial body.
    EXPECT_TRUE(reply.body.empty());
    // The same request passes once the limit exceeds the 100000 bytes, which shows that the limit
    // alone made it fail.
    r.maxBodyBytes = 200000;
    reply = HttpGet(r);
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.body.size(), 100000u);
}

}  // namespace
}  // namespace rs::test
