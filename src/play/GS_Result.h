#pragma once
// The level's end state. It receives the lose reason ("HitWall", "HitBomb", …; empty after a
// win). The result screen itself is built on top of this later.
#include <string>

#include "play/LogicStateBase.h"

namespace rs {

class GS_Result : public LogicStateBase {
public:
    // The parameter of the last entry.
    std::string mReason;
    int mEnterCount = 0;

    void OnStateEnter(const std::string& param) override;
    void OnStateExit(const std::string& param) override;
};

}  // namespace rs
