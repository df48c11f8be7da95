/*
 * Reads the time from an HTTPS reply's Date header and then keeps it running locally. Start or a
 * return from the background leads to BeginCheck; once a network is found, a worker runs Work
 * until a date is read or a stop is asked for. The worker hands its result over through
 * mUnixSeconds, published by mTimeAvailable, and its log lines through a queue guarded by mMutex.
 * Update, on the main thread, then announces the reading and advances it by real time.
 */
#include "progress/TimeMgr.h"

#include <charconv>
#include <cstdlib>
#include <random>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/clock/CheatResistantClock.h"
#include "platform/http/Http.h"
#include "progress/DailyLogin.h"

namespace rs {
namespace {

TimeServerConfig& Config() {
    static TimeServerConfig config;
    return config;
}

// Empty pieces are kept: "a  b" split at a blank gives "a", "" and "b", and an empty input gives
// one empty piece. The views point into the caller's text, which must outlive them.
std::vector<std::string_view> Split(std::string_view s, char by) {
    std::vector<std::string_view> out;
    for (;;) {
        auto at = s.find(by);
        out.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return out;
        s.remove_prefix(at + 1);
    }
}

// The whole text must be consumed: "22x" fails because from_chars stops at the x.
bool Number(std::string_view s, int& out, std::size_t minDigits, std::size_t maxDigits) {
    if (s.size() < minDigits || s.size() > maxDigits) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

const char* MonthNumber(std::string_view m) {
    static constexpr std::pair<std::string_view, const char*> kMonths[] = {
        {"Jan", "01"}, {"Feb", "02"}, {"Mar", "03"}, {"Apr", "04"}, {"May", "05"}, {"Jun", "06"},
        {"Jul", "07"}, {"Aug", "08"}, {"Sep", "09"}, {"Oct", "10"}, {"Nov", "11"}, {"Dec", "12"}};
    for (const auto& [name, number] : kMonths)
        if (name == m) return number;
    return "";
}

}  // namespace

bool TimeMgr::SetServer(TimeServerConfig config) {
    if (!config.url.empty() && !IsHttpsUrl(config.url)) {
        Log::Warning("TimeMgr: the time server must be an https:// address; not used: " + config.url);
        Config() = TimeServerConfig{};
        return false;
    }
    Config() = std::move(config);
    return true;
}

const TimeServerConfig& TimeMgr::Server() { return Config(); }

bool TimeMgr::ServerFromEnvironment() {
    if (!Config().url.empty()) return true;
    const char* url = std::getenv(std::string(kServerVariable).c_str());
    if (!url || !*url) return true;
    TimeServerConfig c;
    c.url = url;
    return SetServer(std::move(c));
}

std::optional<std::int64_t> TimeMgr::ParseDateHeader(std::string_view header, std::string& error) {
    auto pieces = Split(header, ',');
    if (pieces.size() < 2) {
        error = "the Date header has no ',': \"" + std::string(header) + "\"";
        return std::nullopt;
    }
    std::string rest(pieces[1]);
    for (auto gmt = rest.find("GMT"); gmt != std::string::npos; gmt = rest.find("GMT")) rest.erase(gmt, 3);
    // " 18 Dec 2026 02:23:22 " - piece 0 is the empty one before the leading blank.
    auto parts = Split(rest, ' ');
    // With the leading blank, day, month, year and clock are pieces 1 to 4, hence at least five;
    // the blank left before GMT adds a sixth that is ignored.
    if (parts.size() < 5) {
        error = "the Date header has too few pieces: \"" + std::string(header) + "\"";
        return std::nullopt;
    }
    const std::string month = MonthNumber(parts[2]);
    const std::string text = std::string(parts[3]) + "/" + month + "/" + std::string(parts[1]) + " " + std::string(parts[4]);
    DateTime t;
    auto clock = Split(parts[4], ':');
    // The order matters: clock.size() is tested before the clock pieces are read, and IsValid sees
    // the fields only once all are filled.
    const bool read = !month.empty() && Number(parts[3], t.year, 4, 4) && Number(month, t.month, 2, 2) &&
                      Number(parts[1], t.day, 1, 2) && clock.size() == 3 && Number(clock[0], t.hour, 1, 2) &&
                      Number(clock[1], t.minute, 2, 2) && Number(clock[2], t.second, 2, 2) && t.IsValid();
    if (!read) {
        error = "the Date header is not a date and time: \"" + text + "\"";
        return std::nullopt;
    }
    // For 02:23:22 the clock part is 7200 + 1380 + 22 = 8602 seconds on top of the whole days.
    return t.DayNumber() * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

DateTime TimeMgr::Now() const {
    if (!IsAvailable()) return DateTime::Min();
    return DateTime::FromUnixMillisLocal(mUnixSeconds * 1000);
}

void TimeMgr::OnCreate() {
    mInstance = this;
    mForegroundReturns = Application::ReturnsFromBackground();
}

void TimeMgr::Start() { BeginCheck(); }

void TimeMgr::Update(float) {
    FlushLog();
    if (Application::ReturnsFromBackground() != mForegroundReturns) {
        mForegroundReturns = Application::ReturnsFromBackground();
        OnApplicationReturn();
    }
    // WorkerRunning turns false once the thread's work is done, yet the thread still has to be
    // joined before mWorker can be reused.
    if (mRestartPending && !WorkerRunning()) {
        mRestartPending = false;
        StopWorker();  // it has ended: the join is immediate
        BeginCheck();
    }
    if (mChecking && std::chrono::steady_clock::now() >= mNextCheck) CheckReachability();
    // Real time between frames, not the game's frame time: a slowed or paused game and a frame
    // longer than the game's cap still move the clock by the time that passed.
    const auto now = std::chrono::steady_clock::now();
    const float seconds = std::chrono::duration<float>(now - mLastUpdate).count();
    // Moved on even while no time is available, so the wait for a reading is not added to it
    // later.
    mLastUpdate = now;
    if (!IsAvailable()) return;
    // The frame that first sees a reading starts counting from it.
    if (!mAnnounced) Announce();
    else Advance(seconds);
}

void TimeMgr::Advance(float seconds) {
    if (!IsAvailable() || !(seconds > 0.0f)) return;
    timeElapsed += seconds;
    // A loop: a long frame loses no seconds.
    while (timeElapsed >= 1.0f) {
        // With 0.5 carried and 2.75 added, 3.25 gives three seconds here and leaves 0.25.
        ++mUnixSeconds;
        timeElapsed -= 1.0f;
    }
}

void TimeMgr::Adopt(std::int64_t unixSeconds) {
    // The worker must be gone first, or it could overwrite mUnixSeconds after this reading is
    // stored.
    StopWorker();
    mChecking = mRestartPending = false;
    mUnixSeconds = unixSeconds;
    timeElapsed = 0.0f;
    mAnnounced = false;
    mTimeAvailable.store(true, std::memory_order_release);
}

void TimeMgr::Announce() {
    if (mAnnounced) return;
    mAnnounced = true;
    const std::int64_t millis = mUnixSeconds * 1000 + static_cast<std::int64_t>(timeElapsed * 1000.0f);
    CheatResistantClock::SetTrusted(millis);
    DailyLogin::RecheckWithTrustedTime(millis);
}

void TimeMgr::OnDestroy() {
    // Joined before anything else: the thread uses this object's members, and its last lines must
    // be queued before FlushLog.
    StopWorker();
    FlushLog();
    if (mInstance == this) mInstance = nullptr;
}

void TimeMgr::OnApplicationReturn() {
    mTimeAvailable.store(false, std::memory_order_release);
    mChecking = false;
    if (WorkerRunning()) {
        // The worker still retrying is told to stop; the fresh check starts once it has ended
        // (within a few frames), so that a frame never waits for it and one worker runs at most.
        RequestStop();
        mRestartPending = true;
        return;
    }
    StopWorker();
    BeginCheck();
}

void TimeMgr::BeginCheck() {
    // Cleared again although OnApplicationReturn did so: a worker already past its last stop test
    // can still publish its old reading before it ends.
    mTimeAvailable.store(false, std::memory_order_release);
    mAnnounced = false;
    timeElapsed = 0.0f;
    mLastUpdate = std::chrono::steady_clock::now();
    mChecking = !Config().url.empty();  // no server: nothing is requested, no thread runs
    if (mChecking) CheckReachability();
}

void TimeMgr::CheckReachability() {
    const TimeServerConfig& config = Config();
    const bool reachable = config.reachable ? config.reachable(config.url) : NetworkReachable(config.url);
    if (!reachable) {
        mNextCheck = std::chrono::steady_clock::now() + config.reachabilityInterval;
        return;
    }
    mChecking = false;
    StartWorker();
}

void TimeMgr::StartWorker() {
    StopWorker();
    // Both flags are reset after the old worker is joined and before the new one starts: a stop
    // left over would end Work at once, and a later reset could wipe out the new thread's done
    // mark.
    mStop.store(false);
    mWorkerDone.store(false);
    mWorker = std::thread([this, config = Config()] {
        Work(config);
        mWorkerDone.store(true, std::memory_order_release);
    });
}

void TimeMgr::RequestStop() {
    {
        std::lock_guard lock(mMutex);
        // Set under the mutex so the worker cannot test the flag, miss the notify and then sleep
        // out its whole retry delay.
        mStop.store(true, std::memory_order_release);
    }
    mWake.notify_all();
}

void TimeMgr::StopWorker() {
    // With no thread to join nothing happens, so callers need not check. Calling this from the
    // worker would make the thread join itself.
    if (!mWorker.joinable()) return;
    RequestStop();
    mWorker.join();
}

void TimeMgr::Post(std::string line, bool warning) {
    std::lock_guard lock(mMutex);
    mLogLines.emplace_back(std::move(line), warning);
}

void TimeMgr::FlushLog() {
    std::vector<std::pair<std::string, bool>> lines;
    {
        std::lock_guard lock(mMutex);
        lines.swap(mLogLines);
    }
    for (auto& [line, warning] : lines) warning ? Log::Warning(line) : Log::Info(line);
}

void TimeMgr::Work(TimeServerConfig config) {
    std::minstd_rand jitter(std::random_device{}());
    std::chrono::milliseconds delay = config.firstRetry;
    while (!mStop.load(std::memory_order_acquire)) {
        ++mAttempts;
        HttpRequest request;
        request.url = config.url;
        request.userAgent = DefaultUserAgent;
        request.caFile = config.caFile;
        request.connectTimeout = config.connectTimeout;
        request.totalTimeout = config.totalTimeout;
        request.maxBodyBytes = 1 << 20;
        request.stop = &mStop;
        HttpReply reply = HttpGet(request);
        if (mStop.load(std::memory_order_acquire)) return;
        std::string error;
        if (!reply.ok) {
            Post("Unable to read Net Time", true);
            error = reply.error;
        } else if (const std::string* date = reply.Header("Date")) {
            if (auto secs = ParseDateHeader(*date, error)) {
                // The whole time is stored before the flag says so.
                mUnixSeconds = *secs;
                mTimeAvailable.store(true, std::memory_order_release);
                // Uses *secs, not mUnixSeconds: with the flag set, the main thread may already be
                // advancing that member.
                Post("Read Time from Net:" + DateTime::FromUnixMillisLocal(*secs * 1000).ToString(), false);
                return;
            }
        } else {
            error = "the reply has no Date header (status " + std::to_string(reply.status) + ")";
        }
        Post("Exception:" + error, false);
        // Back off: the delay with up to a quarter either way, doubling up to the cap.
        std::uniform_real_distribution<double> spread(0.75, 1.25);
        // With the default settings the first 2000 ms becomes 1500 to 2500 ms. The spread is
        // applied after the cap, so 300000 ms can stretch to about 375000.
        const auto wait = std::chrono::milliseconds(static_cast<std::int64_t>(static_cast<double>(delay.count()) * spread(jitter)));
        delay = std::min(delay * 2, config.maxRetry);
        std::unique_lock lock(mMutex);
        // Waiting releases mMutex, so FlushLog is not blocked during the delay, and a stop ends
        // the wait early.
        mWake.wait_for(lock, wait, [this] { return mStop.load(std::memory_order_acquire); });
    }
}

void TimeMgr::ResetStatics() { Config() = TimeServerConfig{}; }

}  // namespace rs
