#pragma once
// The analytics service the game reports named events to, fire and forget. The local service
// appends each event as one JSON line (time, name, parameters) to a file in the data folder.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace rs {

using AnalyticsValue = std::variant<std::string, std::int64_t, double>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;
    virtual void LogEvent(const std::string& name, const AnalyticsParams& params) = 0;
};

class LocalAnalyticsService final : public IAnalyticsService {
public:
    // Empty file: Paths::DataDir() / "analytics.jsonl", resolved at the first event.
    explicit LocalAnalyticsService(std::filesystem::path file = {});
    void LogEvent(const std::string& name, const AnalyticsParams& params) override;
    const std::filesystem::path& File() const { return mFile; }

private:
    std::filesystem::path mFile;
    bool mWarned = false;
};

class AnalyticsService {
public:
    // The service in use; a LocalAnalyticsService until another is set.
    static IAnalyticsService& Get();
    static void Set(std::shared_ptr<IAnalyticsService> service);
    static void ResetStatics();
};

}  // namespace rs
