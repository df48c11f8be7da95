#pragma once
// Opening a web address in the player's browser (the store page of the game, the rating page).
// The desktop opener starts `xdg-open` with the address as its one argument, without a shell;
// only http and https addresses are opened. Tests set a recording opener.
#include <memory>
#include <string>
#include <vector>

namespace rs {

class ILinkOpener {
public:
    virtual ~ILinkOpener() = default;
    // True when the address was handed on.
    virtual bool Open(const std::string& url) = 0;
};

class XdgLinkOpener final : public ILinkOpener {
public:
    bool Open(const std::string& url) override;
};

// Keeps what it was asked to open, opens nothing.
class RecordingLinkOpener final : public ILinkOpener {
public:
    std::vector<std::string> opened;
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};

class LinkOpener {
public:
    // A web address the opener accepts: "http://" or "https://" followed by a host, no blanks or
    // control characters.
    static bool IsWebAddress(const std::string& url);
    // Opens through the opener in use (the xdg-open one until another is set); addresses that
    // are not web addresses are refused and logged.
    static bool Open(const std::string& url);
    static ILinkOpener& Get();
    static void Set(std::shared_ptr<ILinkOpener> opener);
    static void ResetStatics();
};

}  // namespace rs
