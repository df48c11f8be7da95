/*
 * Keeps one process-wide list of gem-count callbacks, each under an id that its subscriber uses to
 * remove it, and calls them in the order they were added.
 */
#include "progress/GameDelegates.h"

#include <utility>
#include <vector>

namespace rs {
namespace {

struct Entry {
    int id;
    GameDelegates::GemChange call;
};

struct State {
    std::vector<Entry> gemChange;
    int nextId = 1;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

int GameDelegates::AddOnGemChange(GemChange callback) {
    int id = S().nextId++;
    S().gemChange.push_back({id, std::move(callback)});
    return id;
}

void GameDelegates::RemoveOnGemChange(int id) {
    auto& list = S().gemChange;
    std::erase_if(list, [id](const Entry& e) { return e.id == id; });
}

bool GameDelegates::HasOnGemChange() { return !S().gemChange.empty(); }

void GameDelegates::InvokeOnGemChange(int newGemCount) {
    // A copy: a callback may unsubscribe itself.
    std::vector<Entry> list = S().gemChange;
    // An entry removed during this walk is still called this round; one added waits for the next.
    for (const Entry& e : list)
        if (e.call) e.call(newGemCount);
}

void GameDelegates::ResetStatics() { S() = State{}; }

}  // namespace rs
