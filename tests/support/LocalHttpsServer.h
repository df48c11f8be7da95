#pragma once
// An HTTPS server on 127.0.0.1 for one test: Python's http.server wrapped in ssl, with a
// self-signed certificate made by openssl when the server starts (valid for IP 127.0.0.1 only,
// so https://localhost/ fails the host check). The path of a request chooses the reply:
//   /good      200, "Date" and "X-Reefspin-Test: yes" headers, body "hello"
//   /nodate    200 without a "Date" header
//   /baddate   200 with the header "date: Fri 18 Dec 2026" (lower-case name, no ',')
//   /lowerdate 200 with a good date under the header name "date"
//   /big       200 with a body of 100000 bytes
//   /hang      never answers
//   /files/F   200 with the bytes of FilesDir()/F, 404 when there is no such file
// Each request is counted per path (Requests("/good")).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/ScratchDir.h"

namespace rs::test {

class LocalHttpsServer {
public:
    LocalHttpsServer() { Start(); }
    ~LocalHttpsServer() { Stop(); }
    LocalHttpsServer(const LocalHttpsServer&) = delete;
    LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

    // Empty when the server could not start (see Problem()).
    const std::string& Url() const { return mUrl; }
    std::string Url(const std::string& path) const { return mUrl.empty() ? std::string() : mUrl + path; }
    int Port() const { return mPort; }
    // The server's certificate, to trust it.
    std::string CertFile() const { return (mDir / "cert.pem").string(); }
    // Another self-signed certificate, which does not vouch for the server.
    std::string OtherCertFile() const { return (mDir / "other.pem").string(); }
    const std::string& Problem() const { return mProblem; }
    // Files the server hands out under /files/.
    std::filesystem::path FilesDir() const { return mDir / "files"; }

    int Requests(const std::string& path) const {
        std::ifstream in(mDir / ("count" + Slug(path)));
        int n = 0;
        for (std::string line; std::getline(in, line);) ++n;
        return n;
    }

    void Stop() {
        if (mPid > 0) {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, nullptr, 0);
        }
        mPid = -1;
    }

private:
    static std::string Slug(const std::string& path) {
        std::string s = path;
        for (char& c : s)
            if (c == '/') c = '_';
        return s;
    }

    bool MakeCertificate(const std::string& name, const std::string& san) {
        const std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout '" +
                                (mDir / (name + "-key.pem")).string() + "' -out '" + (mDir / (name + ".pem")).string() +
                                "' -days 2 -subj /CN=reefspin-test -addext subjectAltName=" + san + " >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0;
    }

    void Start() {
        using namespace std::chrono_literals;
        std::filesystem::create_directories(mDir / "files");
        if (!MakeCertificate("cert", "IP:127.0.0.1") || !MakeCertificate("other", "IP:127.0.0.1")) {
            mProblem = "openssl could not make a certificate";
            return;
        }
        std::ofstream(mDir / "server.py") << R"(import http.server, os, ssl, sys, time
folder = sys.argv[1]
class H(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def log_message(self, *a): pass
    def do_GET(self):
        path = self.path
        with open(os.path.join(folder, 'count' + path.replace('/', '_')), 'a') as f: f.write('x\n')
        body = b'hello'
        if path == '/hang':
            time.sleep(60)
            return
        if path.startswith('/files/'):
            name = os.path.join(folder, 'files', os.path.basename(path))
            if not os.path.isfile(name):
                self.send_response(404)
                self.send_header('Content-Length', '0')
                self.end_headers()
                return
            with open(name, 'rb') as f: body = f.read()
            self.send_response(200)
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        if path == '/good':
            self.send_response(200)
            self.send_header('X-Reefspin-Test', 'yes')
        else:
            self.send_response_only(200)
            if path == '/baddate': self.send_header('date', 'Fri 18 Dec 2026')
            if path == '/lowerdate': self.send_header('date', self.date_time_string())
            if path == '/big': body = b'x' * 100000
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
class S(http.server.ThreadingHTTPServer):
    daemon_threads = True
    def handle_error(self, request, client_address): pass
s = S(('127.0.0.1', 0), H)
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(os.path.join(folder, 'cert.pem'), os.path.join(folder, 'cert-key.pem'))
s.socket = ctx.wrap_socket(s.socket, server_side=True)
with open(os.path.join(folder, 'port.tmp'), 'w') as f: f.write(str(s.server_address[1]))
os.rename(os.path.join(folder, 'port.tmp'), os.path.join(folder, 'port'))
s.serve_forever()
)";
        const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        mPid = ::fork();
        if (mPid == 0) {
            ::execlp(python.c_str(), python.c_str(), (mDir / "server.py").c_str(), mDir.Path().c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto portFile = mDir / "port";
        for (int i = 0; i < 200 && !std::filesystem::exists(portFile); ++i) {
            if (::waitpid(mPid, nullptr, WNOHANG) == mPid) {
                mPid = -1;
                mProblem = "python3 could not start the server";
                return;
            }
            std::this_thread::sleep_for(25ms);
        }
        std::ifstream in(portFile);
        in >> mPort;
        if (mPort <= 0) {
            mProblem = "the server did not report its port";
            return;
        }
        mUrl = "https://127.0.0.1:" + std::to_string(mPort);
    }

    ScratchDir mDir;
    pid_t mPid = -1;
    int mPort = 0;
    std::string mUrl;
    std::string mProblem;
};

// A port on 127.0.0.1 where nothing listens (taken from the system, then given back).
inline int UnusedLocalPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
}

}  // namespace rs::test
