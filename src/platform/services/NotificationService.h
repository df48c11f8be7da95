#pragma once
// Local reminder notifications: initialise, report ready, cancel every pending one, schedule one
// with an id, a title, a text and a delivery time.
//
// The desktop service keeps its schedule in the settings store (key "Notifications:Pending", a
// JSON list) so that it outlives the run, and shows each one that has fallen due while the game
// runs through the desktop's notification service: freedesktop notifications over the session's
// D-Bus, reached with `notify-send` or `gdbus` started without a shell. Where the session has no
// bus or neither program exists, due notifications are dropped silently. Tests use the recording
// service, which shows nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rs {

struct LocalNotification {
    int id = 0;
    std::string title;
    std::string text;
    std::int64_t fireAtMs = 0;  // Unix milliseconds
};

class INotificationService {
public:
    virtual ~INotificationService() = default;
    virtual void Initialize() = 0;
    virtual bool IsReady() const = 0;
    virtual void CancelAll() = 0;
    virtual void Schedule(const LocalNotification& n) = 0;
    virtual std::vector<LocalNotification> Pending() const = 0;
    // Shows (and forgets) what is due at `nowMs`; called now and then while the game runs.
    virtual void ShowDue(std::int64_t /*nowMs*/) {}
};

// Shows one notification on the desktop; false when there is nothing to show it with.
class IDesktopNotifier {
public:
    virtual ~IDesktopNotifier() = default;
    virtual bool Show(const std::string& title, const std::string& text) = 0;
};

// Freedesktop notifications over the session bus, through notify-send or gdbus.
class FreedesktopNotifier final : public IDesktopNotifier {
public:
    // True when the session has a bus and a program to reach it.
    static bool Available();
    bool Show(const std::string& title, const std::string& text) override;
    // The text as a GVariant string literal (gdbus reads its arguments in that format).
    static std::string GVariantString(const std::string& s);
};

class DesktopNotificationService final : public INotificationService {
public:
    static constexpr const char* kStoreKey = "Notifications:Pending";
    explicit DesktopNotificationService(std::shared_ptr<IDesktopNotifier> notifier = nullptr);
    void Initialize() override;
    bool IsReady() const override { return mReady; }
    void CancelAll() override;
    void Schedule(const LocalNotification& n) override;
    std::vector<LocalNotification> Pending() const override { return mPending; }
    void ShowDue(std::int64_t nowMs) override;

private:
    void Save();
    std::shared_ptr<IDesktopNotifier> mNotifier;
    std::vector<LocalNotification> mPending;
    bool mReady = false;
};

// Keeps the schedule in memory and shows nothing; `reportsReady` false imitates a service that
// never comes up.
class RecordingNotificationService final : public INotificationService {
public:
    bool reportsReady = true;
    int initializeCalls = 0;
    int cancelAllCalls = 0;
    std::vector<LocalNotification> scheduled;  // every call, in order
    void Initialize() override { ++initializeCalls; }
    bool IsReady() const override { return reportsReady && initializeCalls > 0; }
    void CancelAll() override {
        ++cancelAllCalls;
        mPending.clear();
    }
    void Schedule(const LocalNotification& n) override {
        scheduled.push_back(n);
        mPending.push_back(n);
    }
    std::vector<LocalNotification> Pending() const override { return mPending; }

private:
    std::vector<LocalNotification> mPending;
};

class NotificationService {
public:
    // The service in use (the desktop one until another is set).
    static INotificationService& Get();
    static void Set(std::shared_ptr<INotificationService> service);
    static void ResetStatics();
};

}  // namespace rs
