// script_keys.h - the key names of an input script, one table for the two sides that agree on
// them: the script reader of vorn-headless and the game's recorder, which writes scripts for
// it. SCRIPT_KEY_NAMES names, each with its virtual-key code.
// Depends on: the engine's key codes (app/services/input.h).
#pragma once

#include "app/services/input.h"

constexpr int SCRIPT_KEY_NAMES = 20;

struct ScriptKeyName {
    int key;
    const char* name;
};

constexpr ScriptKeyName SCRIPT_KEYS[SCRIPT_KEY_NAMES] = {
    {VK_LEFT, "left"},   {VK_RIGHT, "right"},   {VK_UP, "up"},          {VK_SHIFT, "shift"},
    {VK_SPACE, "space"}, {VK_ESCAPE, "escape"}, {VK_F1, "f1"},          {VK_F2, "f2"},
    {VK_F12, "f12"},     {VK_LBUTTON, "mouse"}, {VK_DOWN, "down"},      {VK_RETURN, "enter"},
    {VK_DIGIT_1, "1"},   {VK_DIGIT_1 + 1, "2"}, {VK_DIGIT_1 + 2, "3"},  {VK_P, "p"},
    {VK_M, "m"},         {VK_ADD, "plus"},      {VK_SUBTRACT, "minus"}, {VK_C, "c"}};
