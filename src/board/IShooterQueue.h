#pragma once
// The shooter as the board's snapshots see it: its queue of next colours and its queue length.
#include <vector>

#include "board/BallEnums.h"

namespace rs {

class MapSnapshot;

class IShooterQueue {
public:
    virtual ~IShooterQueue() = default;
    // Next colours, front first.
    virtual std::vector<EColorType> GetQueueColors() const = 0;
    virtual int GetQueueLength() const = 0;
    // Takes the queue length and a copy of the queue from the snapshot and redraws the queue.
    virtual void RestoreLastQueue(const MapSnapshot& snapshot) = 0;
};

}  // namespace rs
