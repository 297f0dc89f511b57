// runtime_fixture.h - a clean task runtime without a running engine: no env, fresh box lists,
// layers and task buffer; every bank is freed afterwards so test order does not matter.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "app/program/app.h"
#include "core/banks.h"
#include "core/report.h"
#include "runtime/boxes.h"
#include "runtime/envs.h"
#include "runtime/tasks.h"

class RuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetAppState();
        FreeAllBanks();
        ResetEnvs();
        InitBoxes();
        InitLayers();
        InitTaskBuffer();
    }
    void TearDown() override {
        InitLayers();
        FreeAllBanks();
        ResetAppState();
    }
    static bool Reported(const char* text) {
        return AppHalted() && std::strcmp(errorMessage, text) == 0;
    }
};
