/*
 * HttpGet checks the address, configures one libcurl handle and hands it to Perform, while
 * OnHeader and OnBody fill the caller's reply through a Transfer on its stack. The transfer's
 * return code then decides the outcome: a failure drops the partial reply and picks a message, a
 * success reads the status. Calls have nothing in common but the one-time libcurl setup in
 * GlobalInit. UrlHost and NetworkReachable stand apart from that path: they work from the address
 * text and the system's interface list, without libcurl.
 */
#include "platform/http/Http.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <curl/curl.h>

namespace rs {
namespace {

std::string Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}

// Both callbacks get this as their user pointer. It may live on HttpGet's stack because Perform
// has finished with the handle before HttpGet returns.
struct Transfer {
    HttpReply* reply;
    std::size_t maxBodyBytes;
    bool tooLarge = false;
};

// libcurl passes one header line per call, not null-terminated, so its length must come from size
// * count. The first colon splits it, so a value may hold more colons. The blank line that closes
// a block has none and adds nothing.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* reply = static_cast<Transfer*>(user)->reply;
    std::string_view line(data, size * count);
    // A new status line (after a 100 Continue) starts a new header block.
    if (line.starts_with("HTTP/")) reply->headers.clear();
    if (auto colon = line.find(':'); colon != std::string_view::npos)
        reply->headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    return size * count;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Checked before appending, so the body never grows past the limit. With a limit of 10 and 8
    // bytes held, a chunk of 2 is taken and a chunk of 3 fails the transfer.
    if (t->reply->body.size() + n > t->maxBodyBytes) {
        t->tooLarge = true;
        return 0;  // ends the transfer as failed
    }
    t->reply->body.append(data, n);
    return n;
}

// Runs the transfer, looking at the stop flag every few tens of milliseconds.
CURLcode Perform(CURL* c, const std::atomic<bool>* stop) {
    // With no flag to watch, the blocking call will do; the time-outs set in HttpGet still bound
    // it.
    if (!stop) return curl_easy_perform(c);
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), &curl_multi_cleanup);
    if (!multi || curl_multi_add_handle(multi.get(), c) != CURLM_OK) return CURLE_FAILED_INIT;
    // This value stands if the loop is left through the stop flag, and HttpGet turns it into
    // "stopped".
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    for (;;) {
        if (stop->load(std::memory_order_acquire)) break;
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int left = 0;
            // Kept if no finished message turns up, so a transfer without a result is not taken
            // for a success.
            result = CURLE_RECV_ERROR;
            while (CURLMsg* m = curl_multi_info_read(multi.get(), &left))
                if (m->msg == CURLMSG_DONE) result = m->data.result;
            break;
        }
        // Sleeps until a socket is ready or 50 ms have passed, so the flag is looked at again
        // without a busy loop.
        if (curl_multi_poll(multi.get(), nullptr, 0, 50, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    // The easy handle must leave the multi handle before either is cleaned up: the multi goes at
    // this return, the easy one later in HttpGet.
    curl_multi_remove_handle(multi.get(), c);
    return result;
}

void GlobalInit() {
    static std::once_flag once;
    // Threads that arrive during the first call wait here until libcurl is set up.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool SameNoCase(std::string_view a, std::string_view b) {
    // The sizes are compared first, so b is not read past its end. The casts matter because
    // std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const std::string* HttpReply::Header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (SameNoCase(n, name)) return &v;
    return nullptr;
}

bool IsHttpsUrl(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    return url.size() > kScheme.size() && SameNoCase(url.substr(0, kScheme.size()), kScheme) &&
           url.find_first_of(" \t\r\n") == std::string_view::npos;
}

HttpReply HttpGet(const HttpRequest& request) {
    HttpReply reply;
    if (!IsHttpsUrl(request.url)) {
        reply.error = "only https:// addresses are fetched";
        return reply;
    }
    GlobalInit();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        reply.error = "the HTTP client could not start";
        return reply;
    }
    CURL* c = curl.get();
    // Starts empty, so its first character tells later whether libcurl wrote any detail.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    std::string caFile = request.caFile;
    // A variable that is set but empty counts as unset.
    if (caFile.empty())
        if (const char* env = std::getenv(std::string(kCaFileVariable).c_str()); env && *env) caFile = env;
    if (!caFile.empty()) {
        // That bundle alone: the system's folder of certificates is not consulted either.
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.c_str());
        curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
    // Keeps libcurl from using signals for its time-outs, which would affect the whole process
    // when several threads make requests.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // This is the lowest version accepted; newer ones may still be negotiated.
    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    // libcurl reads 0 as "no limit": every request keeps a bound of at least a millisecond.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(1, request.connectTimeout.count())));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(1, request.totalTimeout.count())));
    if (!request.userAgent.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, request.userAgent.c_str());
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
    Transfer transfer{&reply, request.maxBodyBytes};
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    CURLcode rc = Perform(c, request.stop);
    if (rc != CURLE_OK) {
        reply.headers.clear();
        reply.body.clear();
        // Must be tested before the code itself: a body cut off by OnBody reaches here as a
        // general write error.
        if (transfer.tooLarge)
            reply.error = "the reply's body is larger than " + std::to_string(request.maxBodyBytes) + " bytes";
        else if (rc == CURLE_ABORTED_BY_CALLBACK)
            reply.error = "stopped";
        else
            reply.error = std::string(curl_easy_strerror(rc)) + (errorText[0] ? std::string(": ") + errorText : std::string());
        return reply;
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
    reply.ok = true;
    return reply;
}

std::string UrlHost(std::string_view url) {
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    std::string_view rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    // An IPv6 address has colons of its own, so brackets are handled before the port is cut:
    // "[::1]:80" gives "::1". An unclosed bracket gives an empty host.
    if (rest.starts_with('[')) {
        auto close = rest.find(']');
        return close == std::string_view::npos ? std::string() : std::string(rest.substr(1, close - 1));
    }
    return std::string(rest.substr(0, rest.find(':')));
}

bool NetworkReachable(std::string_view url) {
    const std::string host = UrlHost(url);
    const bool loopbackHost = SameNoCase(host, "localhost") || host == "::1" || host.starts_with("127.");
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool reachable = false;
    for (const ifaddrs* i = list; i && !reachable; i = i->ifa_next) {
        // An interface can be listed without an address, so the pointer is tested before its
        // family is read.
        if (!i->ifa_addr || (i->ifa_addr->sa_family != AF_INET && i->ifa_addr->sa_family != AF_INET6)) continue;
        if (!(i->ifa_flags & IFF_UP)) continue;
        const bool loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
        reachable = loopbackHost ? loopback : (!loopback && (i->ifa_flags & IFF_RUNNING));
    }
    freeifaddrs(list);
    return reachable;
}

}  // namespace rs
