#pragma once
// Turns game moments into analytics events. Fire and forget: nothing here fails the game.
#include <cstdint>
#include <string>

namespace rs {

class AnalyticsMgr {
public:
    static void StartLevel(int level);   // "start_level" {"level": "Level_<n>"}
    static void FinishLevel(int level);  // "complete_level" {"level": "<n>"}
    static void FailedLevel(int level);  // "lose_level" {"level": "<n>"}
    // An item used: "start_level" told apart from a level start by its parameters.
    static void Use(const std::string& item, int number, double price);
    static void BuyItem(const std::string& packName);  // "buyitem" {"pack_name": ...}

    // Log lines only; the service hears nothing of these.
    static void SetPlayerLevel(int level);
    static void Buy(const std::string& item, int number, double price);
    static void Bonus(const std::string& item, int num, double price, int trigger);
    static void OnEvent(const std::string& eventName, const std::string& param);
    static void OnProfileSignIn(const std::string& sourceName, const std::string& userID);
    static void OnProfileSignOff();
};

}  // namespace rs
