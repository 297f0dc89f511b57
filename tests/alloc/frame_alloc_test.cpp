// frame_alloc_test.cpp - nothing allocates in the per-frame path.
//
// The real engine runs in this process on the headless platform with the generated data tree:
// start-up into the main menu, a warm-up while the buttons fly in, then the pointer keeps
// moving over and off the buttons (their hover sound plays, voices start and end, the mixer
// runs every frame) while every heap allocation is counted. This program replaces the global
// operator new/delete and malloc/calloc/realloc/free with counting versions that forward to
// the C library's own allocator; they count only while a measurement is on.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "app/services/input.h"
#include "backends/headless/headless.h"
#include "platform/platform.h"
#include "app/services/sound.h"
#include "core/report.h"
#include "support/harness.h"
#include "games/menu/menu.h"
#include "runtime/shell.h"
#include "support/engine.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* memory, size_t size);
void __libc_free(void* memory);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
// The size of the first allocations seen while counting, for the failure message.
constexpr int KEPT_SIZES = 8;
std::atomic<size_t> sizes[KEPT_SIZES];

void Count(size_t size) {
    if (!counting.load(std::memory_order_relaxed)) return;
    long n = allocations.fetch_add(1, std::memory_order_relaxed);
    if (n < KEPT_SIZES) sizes[n].store(size, std::memory_order_relaxed);
}

void* NewOrThrow(size_t size) {
    Count(size);
    void* memory = __libc_malloc(size ? size : 1);
    if (!memory) throw std::bad_alloc();
    return memory;
}

} // namespace

extern "C" void* malloc(size_t size) {
    Count(size);
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) {
    Count(count * size);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* memory, size_t size) {
    Count(size);
    return __libc_realloc(memory, size);
}

extern "C" void free(void* memory) {
    __libc_free(memory);
}

void* operator new(size_t size) {
    return NewOrThrow(size);
}
void* operator new[](size_t size) {
    return NewOrThrow(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    Count(size);
    return __libc_malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    Count(size);
    return __libc_malloc(size ? size : 1);
}
void operator delete(void* memory) noexcept {
    __libc_free(memory);
}
void operator delete[](void* memory) noexcept {
    __libc_free(memory);
}
void operator delete(void* memory, size_t) noexcept {
    __libc_free(memory);
}
void operator delete[](void* memory, size_t) noexcept {
    __libc_free(memory);
}

namespace {

// Points the pointer visits in turn, a few frames each: the centres of the about, quiz and
// snack buttons and of the exit button, with empty ground between them so that every visit
// is a new entry and plays the hover sound again.
constexpr ScreenPoint kOff = {600, 40};
const ScreenPoint kPath[] = {kAboutButton, kOff, kQuizButton, kOff,
                             kSnackButton, kOff, kExitButton, kOff};
constexpr int kPathPoints = sizeof kPath / sizeof kPath[0];
constexpr int kFramesPerPoint = 6;

class FrameAllocTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetEngine();
        // The data tree lies below the build folder; the engine's base directory is the
        // directory it starts in.
        EnterBuildDir();
    }
    void TearDown() override {
        counting = false;
        StopEngine();
        LeaveBuildDir();
    }
    // One pass of the loop as the headless tool makes it: wait in virtual time until the frame
    // is due, run it, and let the virtual audio device mix the time that passed.
    static void Frame() {
        uint32_t begin = PlatTicks();
        RunFrame();
        HeadlessMixAudio(PlatTicks() - begin);
    }
    // The pointer's place for frame n.
    static void MovePointer(int n) {
        const ScreenPoint& p = kPath[(n / kFramesPerPoint) % kPathPoints];
        HeadlessSetCursor(p.x, p.y);
    }
};

// The counter itself: it must see what the engine could call, or a zero proves nothing.
TEST_F(FrameAllocTest, CounterSeesEveryKindOfAllocation) {
    allocations = 0;
    counting = true;
    void* volatile a = std::malloc(24);
    void* volatile b = std::calloc(3, 8);
    void* volatile c = std::realloc(nullptr, 40);
    int* volatile d = new int(5);
    std::string* volatile e = new std::string(100, 'x'); // the string and its characters
    counting = false;
    std::free(a);
    std::free(b);
    std::free(c);
    delete d;
    delete e;
    EXPECT_EQ(allocations.load(), 6);
}

TEST_F(FrameAllocTest, MainMenuFramesDoNotAllocate) {
    HeadlessSetTicks(1000);
    BootEngine(nullptr); // no mode chosen: the program starts in its default mode
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(CurrentGameMode(), MenuMode);

    // Warm-up: the buttons fly in and the pointer starts its rounds.
    for (int n = 0; n < 400; n++) {
        MovePointer(n);
        Frame();
        ASSERT_FALSE(AppHalted()) << "frame " << systemTickCount << ": " << errorMessage;
    }
    HeadlessClearTrace();

    // The hover sounds of the measured frames, read from the trace after each frame.
    int hovers = 0;
    allocations = 0;
    counting = true;
    for (int n = 400; n < 700; n++) {
        MovePointer(n);
        Frame();
        for (int i = 0; i < HeadlessTraceCount() && i < HEADLESS_TRACE_LINES; i++)
            if (std::strstr(HeadlessTraceLine(i), " sample klick2 ")) hovers++;
        HeadlessClearTrace();
    }
    counting = false;

    ASSERT_FALSE(AppHalted()) << errorMessage;
    // The measured frames did what the menu does: the hover sound played again and again.
    EXPECT_GT(hovers, 10);
    std::string seen;
    for (long i = 0; i < allocations && i < KEPT_SIZES; i++)
        seen += " " + std::to_string(sizes[i].load());
    EXPECT_EQ(allocations.load(), 0) << "sizes of the first allocations:" << seen;
}

} // namespace
