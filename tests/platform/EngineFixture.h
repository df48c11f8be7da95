#pragma once
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "world/FreshWorld.h"

// Every engine test starts from a fresh world and leaves one behind.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { rs::FreshWorld(); }
    void TearDown() override { rs::FreshWorld(); }
};
