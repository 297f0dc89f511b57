// Envs: the call phases, restarts that free what an env owns, screen preparation at start,
// the restore request, statuses and the env table, on the headless display.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/program/app.h"
#include "app/services/display.h"
#include "core/banks.h"
#include "core/report.h"
#include "gfx/restore.h"
#include "gfx/screens.h"
#include "gfx/screens_fixture.h"
#include "image/texts.h"
#include "runtime/envs.h"

namespace {

// What a frame function saw on each call.
struct Call {
    // Copied out of the env at the moment of the call, so a flag PlayEnv changes later does not
    // alter what was recorded.
    int init, setup, restore;
    Env* current;
    Screen* screen;
};

std::vector<Call> calls;
int status;      // what the recording frame function returns after its first call
Env* opened;     // set once OpenEnv has returned
void* ownedBank; // made in the load call of OwningFrame
Text* ownedText; // likewise
Screen* ownedScreen;
// Makes the load call of OwningFrame end in a reported error; it has to be set before OpenEnv,
// which runs that call itself.
bool haltInLoad;

// Counts calls by the length of the list, so the first call after calls.clear() gives
// ENVSTATUS_CONTINUE again whatever status holds. With status set to restart, the load call inside
// OpenEnv still continues and the second call asks for the restart.
int Record(Env* env) {
    calls.push_back({env->init, env->setup, env->restore, currentEnv, env->screen});
    return calls.size() == 1 ? ENVSTATUS_CONTINUE : status;
}

// Loads a bank, a text and a 24-bit picture in its load call; returns `status` afterwards.
int OwningFrame(Env* env) {
    Record(env);
    // A restart sets init again, so this branch runs once per load and the globals then point at
    // the newest load's objects.
    if (env->init) {
        ownedBank = AllocBank("owned", 64);
        ownedText = MakeText("owned", "text");
        ownedScreen = OpenScreen("picture", SCREEN_SINGLE, 2, 2, 24, PREPARE_DISPLAY);
        // 2 x 2 pixels of 3 bytes are 12 bytes, so the whole picture is white, pixel (0, 0)
        // included; the colour key check relies on that.
        if (ownedScreen) std::memset(ownedScreen->bufferA, 0xFF, 12);
        // Reported last, so the bank, the text and the picture exist even when the load call
        // halts.
        if (haltInLoad) ReportErrorf("load failed");
        return ENVSTATUS_CONTINUE;
    }
    return status;
}

class Envs : public ScreenServices {
  protected:
    void SetUp() override {
        ScreenServices::SetUp();
        ResetEnvs();
        calls.clear();
        status = ENVSTATUS_CONTINUE;
        opened = nullptr;
        ownedBank = nullptr;
        ownedText = nullptr;
        ownedScreen = nullptr;
        haltInLoad = false;
    }
    void TearDown() override {
        // Frees the texts of the current env alone. A test that makes a text under another env has
        // to free it itself.
        FreeEnvTexts(currentEnv);
        ScreenServices::TearDown();
    }
};

TEST_F(Envs, FlagsStepThroughLoadSetupAndRun) {
    // Any status but error and restart continues, 5 as well as 1.
    for (int result : {ENVSTATUS_CONTINUE, 5}) {
        // Each pass starts with an empty table and an empty call list, because Record goes by the
        // number of calls so far.
        ResetEnvs();
        calls.clear();
        status = result;
        Env* env = OpenEnv("Xub", Record);
        ASSERT_NE(env, nullptr);
        ASSERT_EQ(calls.size(), 1u) << "the load call runs inside OpenEnv";
        EXPECT_EQ(calls[0].current, env);
        EXPECT_EQ(calls[0].screen, systemScreen);
        EXPECT_EQ(currentEnv, env);
        EXPECT_EQ(PlayEnv(env), result);
        EXPECT_EQ(PlayEnv(env), result);
        EXPECT_EQ(PlayEnv(env), result);
        ASSERT_EQ(calls.size(), 4u);
        // Each row is init, setup. The load call has both flags set, so a frame function must test
        // init before setup; the second call has setup alone and later ones neither.
        int expected[4][2] = {{1, 1}, {0, 1}, {0, 0}, {0, 0}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(calls[i].init, expected[i][0]) << "call " << i << " status " << result;
            EXPECT_EQ(calls[i].setup, expected[i][1]) << "call " << i << " status " << result;
        }
        EXPECT_FALSE(AppHalted());
    }
}

TEST_F(Envs, RestartFreesWhatTheEnvOwnsAndStartsAgain) {
    // A local Env that never goes through OpenEnv. It serves only as a second owner, whose bank
    // and text must outlive the restart of the env under test.
    Env other{};
    void* startupBank = AllocBank("startup", 8); // no env current: lives until shut-down
    SetCurrentEnv(&other);
    void* otherBank = AllocBank("other", 8);
    Text* otherText = MakeText("other", "kept");
    SetCurrentEnv(nullptr);

    Env* env = OpenEnv("Xub", OwningFrame);
    ASSERT_NE(env, nullptr);
    ASSERT_NE(ownedBank, nullptr);
    ASSERT_NE(ownedText, nullptr);
    ASSERT_NE(ownedScreen, nullptr);
    // The owner of a bank is kept in its slot, so the slot is looked up by the address of its
    // memory.
    Env* bankOwner = nullptr;
    for (int i = 0; i < BANK_SLOTS; ++i)
        if (BankSlot(i)->memory == ownedBank) bankOwner = BankSlot(i)->owner;
    EXPECT_EQ(bankOwner, env);
    EXPECT_EQ(ownedText->owner, env);
    EXPECT_EQ(ownedScreen->env, env);

    Screen fake{};
    env->screen = &fake; // the frame function may draw on a screen of its own
    status = ENVSTATUS_RESTART;
    // One PlayEnv makes two calls here: the setup call returns the restart status, then the old
    // load is freed and the load call runs again. With the call inside OpenEnv that makes three.
    EXPECT_EQ(PlayEnv(env), ENVSTATUS_RESTART);

    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].init, 1);
    EXPECT_EQ(calls[2].setup, 1);
    // The system screen is back before the new load call runs, not merely after it, so the load
    // never sees the fake screen.
    EXPECT_EQ(calls[2].screen, systemScreen);
    EXPECT_EQ(env->screen, systemScreen);
    EXPECT_EQ(currentEnv, env);
    auto banksNamed = [](const char* name) {
        int n = 0;
        for (int i = 0; i < BANK_SLOTS; ++i)
            n += std::strcmp(BankSlot(i)->name, name) == 0;
        return n;
    };
    EXPECT_EQ(banksNamed("owned"), 1);      // the old load's bank went, the new one is there
    // Each MakeText takes a bank of this name. A third one would mean that the old load's text was
    // left behind.
    EXPECT_EQ(banksNamed("textbuffer"), 2); // the other env's text and the new one
    EXPECT_TRUE(BankLive(startupBank));
    EXPECT_TRUE(BankLive(otherBank));
    EXPECT_STREQ(otherText->buffer, "kept");
    // Exactly one picture: the old one was closed, the new load call opened another.
    int pictures = 0;
    for (int i = 0; i < SCREEN_SLOTS; ++i)
        pictures += ScreenSlot(i)->prepare != 0 && std::strcmp(ScreenSlot(i)->name, "picture") == 0;
    EXPECT_EQ(pictures, 1);
    EXPECT_FALSE(AppHalted()) << errorMessage;
    // Its owner is not the current env, so TearDown would not free it.
    FreeText(otherText);
}

TEST_F(Envs, RestartLeavesNothingOfTheOldLoad) {
    Env* env = OpenEnv("Xub", OwningFrame);
    ASSERT_NE(env, nullptr);
    // Counted after one complete load; every restart must come back to exactly these numbers.
    int banks = LiveBanks(), screens = OpenScreens();
    Text* firstText = ownedText;
    // Each PlayEnv below is a setup call that asks for a restart, followed by a fresh load, so the
    // loop reloads five times and a leak of one bank per load would show as five.
    status = ENVSTATUS_RESTART;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(PlayEnv(env), ENVSTATUS_RESTART);
    EXPECT_EQ(LiveBanks(), banks);
    EXPECT_EQ(OpenScreens(), screens);
    EXPECT_EQ(ownedText, firstText); // the freed slot is taken again
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

TEST_F(Envs, StartPreparesTheEnvsScreensUnlessHalted) {
    for (bool halt : {false, true}) {
        SCOPED_TRACE(halt ? "halted in the load call" : "normal load");
        ResetAppState();
        ResetEnvs();
        // With no env current, the foreign screen does not belong to the env opened next, and that
        // env's start must leave it at 24 bits.
        SetCurrentEnv(nullptr);
        Screen* foreign = OpenScreen("foreign", SCREEN_SINGLE, 2, 2, 24, PREPARE_DISPLAY);
        ASSERT_NE(foreign, nullptr);
        haltInLoad = halt;
        Env* env = OpenEnv("Xub", OwningFrame);
        ASSERT_NE(env, nullptr);
        ASSERT_NE(ownedScreen, nullptr);
        if (halt) {
            // The picture was opened before the error, but preparation was skipped: it keeps its
            // 24 bits and has no surface.
            EXPECT_EQ(ownedScreen->depth, 24);
            EXPECT_EQ(ownedScreen->surfaceA, -1);
        } else {
            EXPECT_EQ(ownedScreen->depth, displayDepth);
            EXPECT_NE(ownedScreen->surfaceA, -1);
            EXPECT_EQ(ownedScreen->colourKey, 0xFFFFu); // its white pixel (0, 0)
        }
        EXPECT_EQ(foreign->depth, 24); // not this env's screen
        CloseScreen(foreign);
        CloseScreen(ownedScreen);
    }
}

TEST_F(Envs, RestoreRequestRestoresTheZoneOnceBeforeTheCall) {
    Env* env = OpenEnv("Xub", Record);
    ASSERT_NE(env, nullptr);
    SetCurrentEnv(env);
    // The zone covers x 10 to 109 and y 20 to 69, so (10, 20) and (109, 69) are its first and last
    // pixels and (5, 5) lies outside.
    Screen* zone = OpenRenderZone("zone", 10, 20, 100, 50);
    ASSERT_NE(zone, nullptr);
    env->screen = zone;
    // Set to something other than BUFFER_BACKDROP, so that the check of the mode after the restore
    // proves a change.
    SetBufferMode(zone, BUFFER_FRAME);
    // A failed ASSERT in here leaves only the lambda; the test itself goes on.
    auto put = [](int surface, int x, int y, uint16_t v) {
        auto* p = static_cast<uint16_t*>(LockSurface(surface, x, y, 1, 1));
        ASSERT_NE(p, nullptr);
        *p = v;
        UnlockSurface(surface);
    };
    const int backdrop = systemScreen->pageSurfaces[PAGE_BACKDROP];
    put(backdrop, 10, 20, 0x1234); // inside the zone
    put(backdrop, 109, 69, 0x2345);
    put(backdrop, 5, 5, 0x3456); // outside
    // The back page gets a value of its own at all three points, so a pixel copied from the
    // backdrop can be told from one left alone.
    put(SURFACE_BACK, 10, 20, 0x0F0F);
    put(SURFACE_BACK, 109, 69, 0x0F0F);
    put(SURFACE_BACK, 5, 5, 0x0F0F);

    RequestEnvRestore(env);
    // The request only raises the flag; the copying waits for the next PlayEnv.
    EXPECT_EQ(env->restore, 1);
    uint16_t seenInside = 0;
    // The frame function below captures nothing, so it reaches the local through a static pointer,
    // assigned separately to be fresh on each run of the test.
    static uint16_t* seen;
    seen = &seenInside;
    env->func = [](Env* e) {
        *seen = BackPixel(10, 20);
        return Record(e);
    };
    calls.clear();
    EXPECT_EQ(PlayEnv(env), ENVSTATUS_CONTINUE);
    ASSERT_EQ(calls.size(), 1u);
    // The flag is already cleared when the frame function runs, so the function cannot learn of
    // the request from it.
    EXPECT_EQ(calls[0].restore, 0);
    EXPECT_EQ(seenInside, 0x1234); // restored before the frame function ran
    EXPECT_EQ(BackPixel(109, 69), 0x2345);
    EXPECT_EQ(BackPixel(5, 5), 0x0F0F);
    EXPECT_EQ(zone->bufferMode, BUFFER_BACKDROP);
    EXPECT_EQ(env->restore, 0);

    put(SURFACE_BACK, 10, 20, 0x0F0F);
    PlayEnv(env); // no request: nothing is restored
    EXPECT_EQ(BackPixel(10, 20), 0x0F0F);
}

TEST_F(Envs, ErrorStatusIsFatalAndMissingEnvsAreSilent) {
    Env* env = OpenEnv("Xub", Record);
    ASSERT_NE(env, nullptr);
    Env freeSlot{};
    // A null env and an empty, zeroed one both give 0 without calling a frame function or halting.
    EXPECT_EQ(PlayEnv(nullptr), 0);
    EXPECT_EQ(PlayEnv(&freeSlot), 0);
    EXPECT_FALSE(AppHalted());

    // The load call has already used up Record's fixed first answer, so this status comes from the
    // setup call.
    status = ENVSTATUS_ERROR;
    EXPECT_EQ(PlayEnv(env), 0);
    EXPECT_STREQ(errorMessage, "PlayEnv() returned ENVSTATUS_ERROR");
    EXPECT_TRUE(AppHalted());
}

TEST_F(Envs, TableNamesAndCurrentEnv) {
    // Names are kept to 31 characters: 31 fit whole, 40 are cut to the first 31, and an empty name
    // is replaced.
    const std::string n31(31, 'a'), n40(40, 'b');
    struct Case {
        std::string given, stored;
    } cases[] = {{"", "Untitled"}, {"System", "System"}, {n31, n31}, {n40, std::string(31, 'b')}};
    Env* envs[ENV_SLOTS] = {};
    int i = 0;
    for (const Case& c : cases) {
        envs[i] = OpenEnv(c.given.c_str(), Record);
        ASSERT_NE(envs[i], nullptr);
        EXPECT_EQ(std::string(envs[i]->name), c.stored);
        ++i;
    }
    // Goes on from where the named cases stopped, so that exactly ENV_SLOTS envs are open.
    for (; i < ENV_SLOTS; ++i)
        ASSERT_NE(envs[i] = OpenEnv("more", Record), nullptr) << i;
    for (int a = 0; a < ENV_SLOTS; ++a)
        for (int b = a + 1; b < ENV_SLOTS; ++b)
            ASSERT_NE(envs[a], envs[b]);
    // Each OpenEnv makes its env the current one, so the last opened is left.
    EXPECT_EQ(currentEnv, envs[ENV_SLOTS - 1]);
    // PlayEnv does not change the current env; SetCurrentEnv does.
    PlayEnv(envs[0]);
    EXPECT_EQ(currentEnv, envs[ENV_SLOTS - 1]);
    SetCurrentEnv(envs[3]);
    EXPECT_EQ(currentEnv, envs[3]);

    // The table is full, so this open returns null and halts the app.
    EXPECT_EQ(OpenEnv("one too many", Record), nullptr);
    EXPECT_STREQ(errorMessage, "OpenEnv() - Out of envs");
    EXPECT_TRUE(AppHalted());
}

} // namespace
