// soak_test.cpp - long seeded random sessions through the menu, the about page and both games.
//
// The real engine runs in this process on the headless platform with the generated data tree
// and the virtual sound device mixing every frame. A seeded random player waits for the menu's
// buttons, then opens the about page (and leaves it by the exit button) or enters a game,
// plays it with random keys, pointer moves and clicks for a random time and returns with
// Escape. Every time the menu is set up again, the numbers of banks, screens, texts, samples
// and voices must be the figures of its first set-up: a mode switch that leaves anything
// behind shows as a count that grows.
// VORN_SOAK_FRAMES (default SOAK_DEFAULT_FRAMES) and VORN_SOAK_SEED (default 1) choose the
// run; scripts/soak runs it long under the sanitizers.
// Depends on: the engine, the headless backend, tests/support (engine, harness), GoogleTest.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/services/input.h"
#include "backends/headless/headless.h"
#include "platform/platform.h"
#include "app/services/sound.h"
#include "core/banks.h"
#include "core/report.h"
#include "support/harness.h"
#include "games/menu/menu.h"
#include "gfx/screens.h"
#include "image/texts.h"
#include "support/engine.h"

namespace {

constexpr long SOAK_DEFAULT_FRAMES = 4000;

long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

struct Counts {
    int banks = 0, screens = 0, texts = 0, samples = 0, voices = 0;
    bool operator==(const Counts&) const = default;
    std::string Text() const {
        char line[128];
        std::snprintf(line, sizeof line, "banks %d, screens %d, texts %d, samples %d, voices %d",
                      banks, screens, texts, samples, voices);
        return line;
    }
};

Counts Measure() {
    Counts c;
    for (int i = 0; i < BANK_SLOTS; i++)
        if (BankSlot(i)->memory) c.banks++;
    for (int i = 0; i < SCREEN_SLOTS; i++)
        if (ScreenSlot(i)->prepare != 0) c.screens++;
    c.texts = LiveTexts();
    c.samples = LiveSamples();
    c.voices = LiveVoices();
    return c;
}

// The random player: one pending step list of (frame, action) it works through.
class Player {
  public:
    explicit Player(unsigned seed) : random(seed) {}

    // Called at every set-up of a game mode.
    void ModeSetUp(const std::string& mode) {
        inGame = mode != "MenuMode";
        ReleaseAll();
        plan.clear();
        int now = systemTickCount;
        if (inGame) {
            // Play for a while, then leave with Escape (repeated until the mode goes).
            int length = Between(150, 900);
            for (int t = now + 1; t < now + length; t++)
                plan.push_back({t, Step::Random});
            for (int k = 0; k < 20; k++)
                plan.push_back({now + length + 60 * k, Step::Escape});
        } else {
            PlanMenu(now + Between(205, 260));
        }
    }

    // Whatever is due before the next tick.
    void Act() {
        int next = systemTickCount + 1;
        while (!plan.empty() && plan.front().tick <= next) {
            Planned p = plan.front();
            plan.erase(plan.begin());
            Do(p);
        }
        if (!inGame && plan.empty()) PlanMenu(next + Between(60, 140));
    }

  private:
    enum class Step { Move, Press, Release, Random, Escape };
    struct Planned {
        int tick;
        Step step;
        ScreenPoint at{};
    };

    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    void Click(int tick, ScreenPoint at) {
        plan.push_back({tick, Step::Move, at});
        plan.push_back({tick + 2, Step::Press, at});
        plan.push_back({tick + 4, Step::Release, at});
    }

    // On the title page: the about page (and back by the exit button) or one of the games;
    // the exit button is clicked only while the about page may be up (it leads back there).
    void PlanMenu(int tick) {
        int choice = Between(0, 9);
        if (choice < 3) {
            aboutVisits++;
            Click(tick, kAboutButton);
            Click(tick + Between(80, 200), kExitButton);
        } else {
            Click(tick, choice < 6 ? kQuizButton : kSnackButton);
        }
    }

    void ReleaseAll() {
        for (int key : held)
            HeadlessKeyEvent(key, false);
        held.clear();
    }

    void Do(const Planned& p) {
        switch (p.step) {
        case Step::Move:
            HeadlessSetCursor(p.at.x, p.at.y, true);
            break;
        case Step::Press:
            HeadlessKeyEvent(VK_LBUTTON, true);
            break;
        case Step::Release:
            HeadlessKeyEvent(VK_LBUTTON, false);
            break;
        case Step::Escape:
            ReleaseAll();
            HeadlessKeyEvent(VK_ESCAPE, true);
            HeadlessKeyEvent(VK_ESCAPE, false);
            break;
        case Step::Random: {
            static const int keys[] = {VK_LEFT,  VK_RIGHT, VK_UP, VK_SHIFT,
                                       VK_SPACE, VK_F1,    VK_F2, VK_LBUTTON};
            int roll = Between(0, 99);
            if (roll < 10) {
                int key = keys[Between(0, 7)];
                bool down = Between(0, 1) == 1;
                HeadlessKeyEvent(key, down);
                if (down) held.push_back(key);
            } else if (roll < 20) {
                HeadlessSetCursor(Between(-20, 660), Between(-20, 500), true);
            } else if (roll < 22) {
                ReleaseAll();
            }
            break;
        }
        }
    }

    std::mt19937 random;
    std::vector<Planned> plan;
    std::vector<int> held;
    bool inGame = false;

  public:
    int aboutVisits = 0;
};

TEST(Soak, EveryReturnToTheMenuLeavesTheSameCounts) {
    const long frames = EnvNumber("VORN_SOAK_FRAMES", SOAK_DEFAULT_FRAMES);
    const unsigned seed = static_cast<unsigned>(EnvNumber("VORN_SOAK_SEED", 1));
    EnterBuildDir();
    ResetEngine();
    HeadlessSetTicks(1000);
    BootEngine(MenuMode);
    Player player(seed);
    player.ModeSetUp("MenuMode");

    Counts menu;
    int menuSetUps = 0, gameSetUps = 0, seen = 0;
    while (systemTickCount < frames && !AppHalted()) {
        player.Act();
        uint32_t before = PlatTicks();
        RunFrame();
        HeadlessMixAudio(PlatTicks() - before);
        // New trace lines: the set-up calls of the modes.
        int count = HeadlessTraceCount();
        int kept = count < HEADLESS_TRACE_LINES ? count : HEADLESS_TRACE_LINES;
        for (int i = seen > count - kept ? seen : count - kept; i < count; i++) {
            std::string line = HeadlessTraceLine(i - (count - kept));
            size_t at = line.find(" mode ");
            if (at == std::string::npos || line.size() < 6 ||
                line.compare(line.size() - 6, 6, " setup") != 0)
                continue;
            std::string mode = line.substr(at + 6, line.size() - 6 - (at + 6));
            player.ModeSetUp(mode);
            if (mode != "MenuMode") {
                gameSetUps++;
                continue;
            }
            Counts now = Measure();
            if (menuSetUps++ == 0)
                menu = now;
            else
                EXPECT_EQ(now, menu) << "at tick " << systemTickCount << ": " << now.Text()
                                     << " after the first menu set-up's " << menu.Text();
        }
        seen = count;
    }
    EXPECT_FALSE(AppHalted()) << errorMessage;
    std::printf("soak: seed %u, %d frames, %d visits to the about page, %d games entered, %d "
                "returns to the menu; at every return %s\n",
                seed, systemTickCount, player.aboutVisits, gameSetUps, menuSetUps - 1,
                menu.Text().c_str());
    // Even the short run goes into a game and back.
    EXPECT_GE(menuSetUps, 2);
    StopEngine();
    LeaveBuildDir();
}

} // namespace
