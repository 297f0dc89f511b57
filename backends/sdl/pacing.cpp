// pacing.cpp - the frame schedule of the SDL backend, the heap reserve readied in spare time,
// and the figures for measuring (VORN_STATS).
//
// The first frame runs as soon as start-up is done; each later one at an absolute deadline on
// the high-resolution clock, one frame period (the pacing rule's, AppFrameWait) after the one
// before. Short hiccups are made up; a frame more than LATE_RESTART_NS late starts the
// schedule again from now.
// Depends on: SDL2 (the millisecond tick), the engine (platform/engine.h), memory.h,
// present.h (the presenter's name), the C library's clocks.
#include <cerrno>
#include <cstdio>
#include <ctime>

#include <SDL.h>
#include <sched.h>
#include <sys/prctl.h>

#include "backends/sdl/memory.h"
#include "backends/sdl/present.h"
#include "backends/sdl/sdl_local.h"
#include "platform/engine.h"

namespace {

// The frame wait sleeps until this long before the deadline and yields the rest (sleeps end
// within tens of microseconds once the timer slack is small; every microsecond spent yielding
// is processor time).
constexpr int64_t WAKE_BEFORE_NS = 100'000;
constexpr unsigned long TIMER_SLACK_NS = 1'000;
// A frame this late (a long stall, a clock jump, a window that was inactive) starts the
// schedule again from now; a frame less late is made up by running the next ones without
// waiting, so that a busy machine's short hiccups do not slow the game down.
constexpr int64_t LATE_RESTART_NS = 200'000'000;
// The longest frame period the schedule takes from the pacing rule.
constexpr uint32_t FRAME_PERIOD_LIMIT_MS = 1000;

int64_t MonotonicNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The frame period the pacing rule gives after a frame that started at tick `start`: the
// first whole millisecond it lets the next frame run (13 ms at every tick count), at most
// FRAME_PERIOD_LIMIT_MS.
int64_t FramePeriodNs(uint32_t start) {
    return int64_t(AppFrameWait(start, start, FRAME_PERIOD_LIMIT_MS)) * 1'000'000;
}

// The frame schedule: when the next frame is due, on the monotonic clock. 0: at once.
int64_t nextFrameNs = 0;

// The heap reserve (memory.h) is readied RESERVE_STEP_PAGES pages at a time in frames that
// have at least RESERVE_STEP_MIN_NS to spare before their deadline.
HeapReserve heapReserve;
constexpr int RESERVE_STEP_PAGES = 32;
constexpr int64_t RESERVE_STEP_MIN_NS = 4'000'000;

// Figures for measuring (printed at exit when VORN_STATS is set): the frames run from
// STATS_SETTLE_NS after the first frame on (start-up and the first mode switch left out), when
// the first and the last of them began (monotonic ns), and when the first picture was shown
// (wall clock ns, to compare with the time the program was started).
constexpr int64_t STATS_SETTLE_NS = 6'000'000'000;
long framesRun = 0, framesCounted = 0, scheduleRestarts = 0;
int64_t startNs = 0, firstCountedNs = 0, lastFrameNs = 0, firstPictureNs = 0;
int64_t firstPictureCpuNs = 0; // processor time the process had used by then

void CountFrame(int64_t now) {
    if (framesRun++ == 0) startNs = now;
    if (now - startNs < STATS_SETTLE_NS) return;
    if (framesCounted++ == 0) firstCountedNs = now;
    lastFrameNs = now;
}

} // namespace

void NoteFirstPicture() {
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    firstPictureNs = int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    firstPictureCpuNs = int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void PrintStats() {
    const double seconds = double(lastFrameNs - firstCountedNs) / 1e9;
    std::fprintf(stderr,
                 "vorn stats: presenter %s; frames %ld in %.3f s = %.3f per second; "
                 "first picture at %lld ns since the epoch after %.1f ms of processor time; "
                 "schedule restarted %ld times\n",
                 PresenterName(), framesCounted, seconds,
                 seconds > 0 ? double(framesCounted - 1) / seconds : 0.0,
                 static_cast<long long>(firstPictureNs), double(firstPictureCpuNs) / 1e6,
                 scheduleRestarts);
}

// Waits for the next frame's deadline: sleeps until just before it and yields the rest, so
// that frames start one period apart on average however long each sleep really takes. Events
// that arrive meanwhile wait for the next pass of the loop. Returns the frame's tick.
uint32_t WaitForFrame() {
    if (nextFrameNs == 0) {
        prctl(PR_SET_TIMERSLACK, TIMER_SLACK_NS, 0, 0, 0);
        OpenHeapReserve(&heapReserve);
    }
    int64_t now = MonotonicNs();
    if (nextFrameNs != 0) {
        // Spare time before the deadline readies the heap reserve, a few pages a frame.
        if (nextFrameNs - now > RESERVE_STEP_MIN_NS)
            HeapReserveStep(&heapReserve, RESERVE_STEP_PAGES);
        now = MonotonicNs();
        const int64_t wake = nextFrameNs - WAKE_BEFORE_NS;
        if (now < wake) {
            timespec t{time_t(wake / 1'000'000'000), long(wake % 1'000'000'000)};
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
            }
        }
        while ((now = MonotonicNs()) < nextFrameNs)
            sched_yield();
    }
    const uint32_t tick = SDL_GetTicks();
    CountFrame(now);
    // Deadlines follow one another a period apart; a frame far behind (a stall, a window
    // that was inactive) is not made up: the schedule starts again from now.
    if (nextFrameNs == 0 || now - nextFrameNs > LATE_RESTART_NS) {
        scheduleRestarts += nextFrameNs != 0;
        nextFrameNs = now;
    }
    nextFrameNs += FramePeriodNs(tick);
    return tick;
}
