#pragma once
// The greedy bot: forecasts where a shot at each of a fine fan of aims comes to rest (following
// the walls and the turning cluster; a stretch of aims whose ends land alike is forecast only
// at its ends, see ShotForecast::PredictFan), and weighs what it would do there: the burst and
// the balls it would drop, against the risk of a ball that ends near the wall circle, of a shot
// at a bomb, and of a punishment wave when the queue runs out. A shot at the centre, once a
// burst has happened, wins; the bot takes it when the stars can no longer grow or the board
// grows risky. Deterministic: the same board, queue and turn give the same aim.
#include <optional>

namespace rs {

class GS_Game;

class GreedyBot {
public:
    struct Choice {
        float aim = 0;       // degrees from straight up, negative to the left
        int expected = 0;    // balls the landing slot is expected to burst
        bool center = false; // the shot ends at the centre
    };
    // The best aim for the shot about to be taken, or none when nothing can be shot.
    static std::optional<Choice> Choose(const GS_Game& game);
};

}  // namespace rs
