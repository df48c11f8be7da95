/*
 * Checks an address and hands it to one process-wide opener, which is made on first use.
 * LinkOpener::Open is the checked way in: an opener given to Set sees only accepted addresses
 * there, while a caller using Get().Open() directly skips the check.
 */
#include "platform/services/LinkOpener.h"

#include "platform/Log.h"
#include "platform/services/Process.h"

namespace rs {
namespace {

std::shared_ptr<ILinkOpener>& Current() {
    static std::shared_ptr<ILinkOpener> opener;
    return opener;
}

}  // namespace

bool XdgLinkOpener::Open(const std::string& url) {
    if (!Process::SpawnDetached({"xdg-open", url})) {
        Log::Warning("LinkOpener:Cannot start xdg-open for " + url);
        return false;
    }
    return true;
}

bool LinkOpener::IsWebAddress(const std::string& url) {
    std::size_t rest = 0;
    if (url.starts_with("https://")) rest = 8;
    else if (url.starts_with("http://")) rest = 7;
    else return false;
    if (url.size() <= rest || url[rest] == '/') return false;
    // Unsigned, because UTF-8 bytes above 0x7f could be negative as plain char and count as
    // blanks.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

bool LinkOpener::Open(const std::string& url) {
    if (!IsWebAddress(url)) {
        Log::Warning("LinkOpener:Not a web address, not opened:" + url);
        return false;
    }
    return Get().Open(url);
}

ILinkOpener& LinkOpener::Get() {
    auto& o = Current();
    if (!o) o = std::make_shared<XdgLinkOpener>();
    return *o;
}

void LinkOpener::Set(std::shared_ptr<ILinkOpener> opener) { Current() = std::move(opener); }

void LinkOpener::ResetStatics() { Current().reset(); }

}  // namespace rs
