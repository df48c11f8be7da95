#pragma once
// The level intro: shows the level number and the level's background, and after 1 s hands over
// to "Game".
#include <string>

#include "events/LogicStateBase.h"

namespace rs {

class SceneObject;

class GS_Ready : public LogicStateBase {
public:
    // Where the level's background is placed.
    SceneObject* m_SceneBg = nullptr;
    // The level number as shown ("Level 12").
    std::string m_LevelNumber;

    void Start() override;
    void OnStateEnter(const std::string& param) override;
    void OnStateExit(const std::string& param) override;

    static constexpr float kIntroSeconds = 1.0f;
};

}  // namespace rs
