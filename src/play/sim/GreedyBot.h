#pragma once
// The greedy bot: tries aims from far left to far right, follows each along the reflected aiming
// path, and picks the one whose landing slot bursts the largest group (a shot at the centre wins
// once a burst has happened; a bomb is never aimed at).
#include <optional>

namespace rs {

class GS_Game;

class GreedyBot {
public:
    struct Choice {
        float aim = 0;       // degrees from straight up, negative to the left
        int expected = 0;    // balls the landing slot is expected to burst
        bool center = false; // the path ends at the centre
    };
    // The best aim for the shot about to be taken, or none when nothing can be shot.
    static std::optional<Choice> Choose(const GS_Game& game);
};

}  // namespace rs
