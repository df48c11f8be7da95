#pragma once
// One HTTPS GET: the reply's status, headers and body.
//
// What the module promises:
// - Only https:// addresses are fetched; anything else (plain http:// included) fails without a
//   connection. Redirects are not followed: a 3xx reply is returned as it came.
// - The server's certificate and host name are always verified, against the system's
//   certificates, or against one bundle: the request's caFile, else the file named by the
//   environment variable REEFSPIN_CA_FILE (so tests can trust a certificate they made).
// - Every request ends: a connect time-out and a total time-out bound it, a body larger than
//   maxBodyBytes fails it, and a stop flag that another thread sets ends a request in progress
//   within about 50 ms.
// - Any thread may call HttpGet; calls share nothing. It never throws.
// - libcurl is used here and nowhere else.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rs {

struct HttpRequest {
    std::string url;
    std::string userAgent;  // empty: libcurl's own
    // A certificate bundle to trust instead of the system's (empty: REEFSPIN_CA_FILE when set,
    // else the system's).
    std::string caFile;
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds totalTimeout{10000};
    std::size_t maxBodyBytes = 1 << 20;
    // When set to true by another thread, a request in progress ends as failed.
    const std::atomic<bool>* stop = nullptr;
};

struct HttpReply {
    bool ok = false;    // a whole reply was received (any status)
    long status = 0;    // the HTTP status, when ok
    std::string error;  // why not, when !ok
    // The headers of the final reply in the order received; names as sent, values trimmed.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that name, compared without regard to case; nullptr when absent.
    const std::string* Header(std::string_view name) const;
};

inline constexpr std::string_view kCaFileVariable = "REEFSPIN_CA_FILE";

// True for an address the module will fetch: https:// (any case) followed by a host, no blanks.
bool IsHttpsUrl(std::string_view url);
// Header names and other protocol words: equal without regard to ASCII case.
bool SameNoCase(std::string_view a, std::string_view b);
HttpReply HttpGet(const HttpRequest& request);

// Whether the device has a network that could carry a request to that address: a loopback
// interface that is up for a loopback host (127.x.x.x, ::1, localhost), otherwise any other
// interface that is up and running with an address. Cheap; sends nothing.
bool NetworkReachable(std::string_view url);
// The host of an http(s) address, without port or brackets; empty when there is none.
std::string UrlHost(std::string_view url);

}  // namespace rs
