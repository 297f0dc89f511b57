// bench.cpp - vorn-bench: timings of the drawing and presenting primitives and of whole engine
// frames, each beside the reference it is judged against (run by scripts/bench).
//
// Primitives (Google Benchmark): whole-page copies against memcpy and SDL's blit; keyed copies
// of the game's own sprites (ship, chips, glyphs) against SDL's RLE colour-key blit of the same
// pixels; the scaler's bilinear and nearest filters at common screen sizes. Whole frames (the
// engine on the headless platform, in this process): the per-frame cost of each game mode
// against a naive full redraw (a whole-page copy), and the load frame of each mode. The whole
// frames come first, with the process as the game's own start leaves it (the primitives'
// buffers would leave the heap otherwise); the snack game is loaded again for the primitives.
// Run from the build folder (it reads data/). Options after Google Benchmark's own:
// --frames-only skips the primitives.
// Depends on: the engine, the headless backend, the scaler, SDL2 (for its blits only), Google
// Benchmark.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/services/display.h"
#include "app/services/input.h"
#include "platform/engine.h"
#include "backends/headless/headless.h"
#include "backends/sdl/memory.h"
#include "platform/platform.h"
#include "backends/desktop/scaler.h"
#include "app/services/sound.h"
#include "core/banks.h"
#include "core/report.h"
#include "games/folders.h"
#include "games/menu/menu.h"
#include "games/quiz/quiz.h"
#include "games/snack/snack.h"
#include "gfx/restore.h"
#include "gfx/screenfile.h"
#include "gfx/screens.h"
#include "gfx/shapes.h"
#include "gfx/transitions.h"
#include "runtime/envs.h"
#include "runtime/shell.h"

namespace {

constexpr int PAGE_W = 640, PAGE_H = 480;
constexpr int PAGE_BYTES = PAGE_W * PAGE_H * 2;

// Frames are timed in CPU time of this thread: on a busy machine the wall clock would count
// the time other programs had the processor.
double ThreadMicroseconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// ---- the engine, started once on the headless platform ----

void RunFrame() {
    HeadlessAdvanceTicks(AppFrameWait(previousFrameTime, PlatTicks()));
    HeadlessMixAudio(13);
    AppFrame(PlatTicks());
}

bool engineUp = false;

// Starts the program in the snack game, so that its sprite sheets are loaded and bound.
bool StartEngine() {
    if (engineUp) return true;
    HeadlessReset();
    HeadlessSetTicks(1000);
    AppActivate(1);
    SetGameMode(SnackGameMode);
    if (!AppStartup()) return false;
    for (int i = 0; i < 5; i++)
        RunFrame();
    // The game readies its heap reserve in the first second of frames; done here at once.
    HeapReserve reserve;
    OpenHeapReserve(&reserve);
    while (HeapReserveStep(&reserve, 64)) {
    }
    engineUp = true;
    return true;
}

// ---- whole pages ----

void BM_PageMemcpy(benchmark::State& state) {
    std::vector<uint8_t> a(PAGE_BYTES, 1), b(PAGE_BYTES);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), PAGE_BYTES);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * PAGE_BYTES);
}

void BM_PageBltSurface(benchmark::State& state) {
    if (!StartEngine()) return state.SkipWithError("start-up failed");
    const int backdrop = systemScreen->pageSurfaces[PAGE_BACKDROP];
    for (auto _ : state) {
        BltSurface(SURFACE_BACK, 0, 0, backdrop, 0, 0, PAGE_W, PAGE_H);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * PAGE_BYTES);
}

void BM_PageSdlBlit(benchmark::State& state) {
    SDL_Surface* a = SDL_CreateRGBSurfaceWithFormat(0, PAGE_W, PAGE_H, 16, SDL_PIXELFORMAT_RGB565);
    SDL_Surface* b = SDL_CreateRGBSurfaceWithFormat(0, PAGE_W, PAGE_H, 16, SDL_PIXELFORMAT_RGB565);
    for (auto _ : state) {
        SDL_BlitSurface(a, nullptr, b, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * PAGE_BYTES);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
}

// ---- keyed sprites: the game's sheets, every frame of a few shapes per iteration ----

struct Sprite {
    const char* sheet;
    int first, count;
};
// The ship's frames and the three chip sizes, as the snack game loaded and bound them.
const Sprite SPRITES[] = {{"ship", 0, 32}, {"gchipb", 0, 16}, {"gchipc", 0, 16}, {"gchipd", 0, 16}};

// Position of the i-th copy on the page, spread so that copies do not pile on one place.
void Place(int i, const ShapeRecord& r, int* x, int* y) {
    *x = (i * 97) % (PAGE_W - r.width);
    *y = (i * 61) % (PAGE_H - r.height);
}

// SDL at its best: every frame cut into a surface of its own (a blit from part of a tall RLE
// sheet walks the sheet's lines from the top), colour-keyed and RLE-encoded.
struct SdlFrames {
    std::vector<SDL_Surface*> frames;
    SdlFrames(Screen* sheet, int first, int count) {
        const uint16_t* pixels = static_cast<const uint16_t*>(
            LockSurface(sheet->drawSurface, 0, 0, sheet->width, sheet->height));
        for (int i = 0; i < count; i++) {
            const ShapeRecord& r = sheet->shapeTable[first + i];
            SDL_Surface* f = SDL_CreateRGBSurfaceWithFormat(
                0, std::max(r.width, 1), std::max(r.height, 1), 16, SDL_PIXELFORMAT_RGB565);
            for (int y = 0; y < r.height; y++)
                std::memcpy(static_cast<uint8_t*>(f->pixels) + y * f->pitch,
                            pixels + size_t(r.y + y) * size_t(sheet->width) + r.x,
                            size_t(r.width) * 2);
            SDL_SetColorKey(f, SDL_TRUE, sheet->colourKey);
            SDL_SetSurfaceRLE(f, 1);
            frames.push_back(f);
        }
    }
    ~SdlFrames() {
        for (SDL_Surface* f : frames)
            SDL_FreeSurface(f);
    }
};

// Copies every frame of one sprite per iteration, through the engine's keyed copy or through
// SDL's RLE blit of the same frames.
void TimeSprite(benchmark::State& state, bool sdl) {
    if (!StartEngine()) return state.SkipWithError("start-up failed");
    const Sprite& sp = SPRITES[state.range(0)];
    Screen* sheet = FindScreen(sp.sheet);
    if (!sheet || sheet->drawSurface < 0) return state.SkipWithError("sheet not bound");
    state.SetLabel(sp.sheet);
    const int count = std::min(sp.count, sheet->shapeCount - sp.first);
    std::unique_ptr<SdlFrames> frames(sdl ? new SdlFrames(sheet, sp.first, count) : nullptr);
    SDL_Surface* dst =
        sdl ? SDL_CreateRGBSurfaceWithFormat(0, PAGE_W, PAGE_H, 16, SDL_PIXELFORMAT_RGB565)
            : nullptr;
    long pixels = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; i++) {
            const ShapeRecord& r = sheet->shapeTable[sp.first + i];
            int x, y;
            Place(i, r, &x, &y);
            if (sdl) {
                SDL_Rect to{x, y, r.width, r.height};
                SDL_BlitSurface(frames->frames[size_t(i)], nullptr, dst, &to);
            } else {
                BltSurfaceKeyed(SURFACE_BACK, x, y, sheet->drawSurface, r.x, r.y, r.width,
                                r.height);
            }
            pixels += long(r.width) * r.height;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(pixels);
    if (dst) SDL_FreeSurface(dst);
}

void BM_SpriteKeyed(benchmark::State& state) {
    TimeSprite(state, false);
}

void BM_SpriteSdlRle(benchmark::State& state) {
    TimeSprite(state, true);
}

// The quiz's big font, loaded for the glyph copies and closed again afterwards.
Screen* LoadFont() {
    UseGamePictures(QUIZ_DATA_FOLDER);
    Screen* font = LoadNewScreen(QUIZ_FONT30_SHEET, SCREEN_SINGLE, 2);
    if (font) PrepareScreen(font);
    return font;
}

void BM_GlyphsKeyed(benchmark::State& state, bool sdl) {
    if (!StartEngine()) return state.SkipWithError("start-up failed");
    Screen* font = LoadFont();
    if (!font || font->drawSurface < 0) return state.SkipWithError("font not loaded");
    static const char TEXT[] = "Vilken frukt ar gul och krokig? Bananen!";
    SdlFrames* glyphs = sdl ? new SdlFrames(font, 0, font->shapeCount) : nullptr;
    SDL_Surface* dst =
        sdl ? SDL_CreateRGBSurfaceWithFormat(0, PAGE_W, PAGE_H, 16, SDL_PIXELFORMAT_RGB565)
            : nullptr;
    long pixels = 0;
    for (auto _ : state) {
        int x = 10;
        for (const char* c = TEXT; *c; c++) {
            const int n = static_cast<unsigned char>(*c);
            if (n >= font->shapeCount) continue;
            const ShapeRecord& r = font->shapeTable[n];
            if (r.width <= 0 || r.height <= 0) continue;
            if (x + r.width > PAGE_W) x = 10;
            if (sdl) {
                SDL_Rect to{x, 200, r.width, r.height};
                SDL_BlitSurface(glyphs->frames[size_t(n)], nullptr, dst, &to);
            } else {
                BltSurfaceKeyed(SURFACE_BACK, x, 200, font->drawSurface, r.x, r.y, r.width,
                                r.height);
            }
            x += r.width;
            pixels += long(r.width) * r.height;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(pixels);
    delete glyphs;
    if (dst) SDL_FreeSurface(dst);
    CloseScreen(font);
}

// ---- the scaler: the whole page, and a sprite-sized rectangle ----

void BM_Scale(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const ScaleFilter filter = state.range(2) ? ScaleFilter::Bilinear : ScaleFilter::Nearest;
    const bool whole = state.range(3) != 0;
    std::vector<uint16_t> page(PAGE_W * PAGE_H);
    for (size_t i = 0; i < page.size(); i++)
        page[i] = uint16_t(i * 2654435761u >> 16);
    std::vector<uint32_t> fb(size_t(width) * size_t(height));
    ScaleTarget target{fb.data(), width, width, height, 0xFF0000, 0xFF00, 0xFF, 0};
    Scaler scaler;
    OpenScaler(&scaler, PAGE_W, PAGE_H, 16, target, filter);
    const PlatRect sprite{300, 200, 48, 48};
    for (auto _ : state) {
        if (whole)
            ScaleWholePage(&scaler, page.data());
        else
            ScaleRect(&scaler, page.data(), sprite);
        benchmark::ClobberMemory();
    }
    CloseScaler(&scaler);
}

// ---- whole frames ----

struct FrameFigures {
    double mean, worst;
};

// Times `frames` frames from now on.
FrameFigures TimeFrames(int frames) {
    double total = 0, worst = 0;
    for (int i = 0; i < frames; i++) {
        const double t0 = ThreadMicroseconds();
        RunFrame();
        const double us = ThreadMicroseconds() - t0;
        total += us;
        worst = std::max(worst, us);
    }
    return {total / frames, worst};
}

// The naive full redraw's least work: the whole backdrop copied onto the back page.
double NaiveRedrawMicroseconds() {
    const int backdrop = systemScreen->pageSurfaces[PAGE_BACKDROP];
    const int rounds = 200;
    const double t0 = ThreadMicroseconds();
    for (int i = 0; i < rounds; i++) {
        BltSurface(SURFACE_BACK, 0, 0, backdrop, 0, 0, PAGE_W, PAGE_H);
        benchmark::ClobberMemory();
    }
    return (ThreadMicroseconds() - t0) / rounds;
}

struct ModeRun {
    const char* name;
    GameMode mode;
};

// Switches to mode as the menu does and returns the worst frame among the frames that load and
// prepare it (the frames up to and including the first frame the new mode draws in).
double LoadFrame(GameMode mode) {
    SetGameMode(mode);
    return TimeFrames(150).worst;
}

void FrameFiguresReport() {
    if (!StartEngine()) {
        std::printf("frames: start-up failed: %s\n", errorMessage);
        return;
    }
    const double naive = NaiveRedrawMicroseconds();
    std::printf("\nwhole frames (engine on the headless platform, this process)\n");
    std::printf("%-28s %10s %10s %14s\n", "", "mean us", "worst us", "naive redraw us");
    const ModeRun modes[] = {{"menu", MenuMode}, {"snack", SnackGameMode}, {"quiz", QuizMode}};
    double loads[3];
    int k = 0;
    for (const ModeRun& m : modes) {
        loads[k++] = LoadFrame(m.mode);
        if (m.mode == SnackGameMode) {
            // Fly and fire, as a player does.
            InputKeyEvent(VK_UP, true);
            InputKeyEvent(VK_LEFT, true);
            InputKeyEvent(VK_SHIFT, true);
        }
        FrameFigures f = TimeFrames(600);
        InputKeyEvent(VK_UP, false);
        InputKeyEvent(VK_LEFT, false);
        InputKeyEvent(VK_SHIFT, false);
        std::printf("%-28s %10.1f %10.1f %14.1f   engine/naive %.3f, share of 12.8 ms %.2f %%\n",
                    m.name, f.mean, f.worst, naive, f.mean / naive, f.mean / 128.0);
    }
    std::printf("\nload frames (worst frame of a switch into the mode; target <= 6400 us)\n");
    k = 0;
    for (const ModeRun& m : modes) {
        std::printf("%-28s %10.1f us  %s\n", m.name, loads[k],
                    loads[k] <= 6400 ? "met" : "NOT met");
        k++;
    }
}

// Shows the runs as the console does and keeps each one's CPU time per iteration by name: with
// --benchmark_repetitions the median of the repetitions (a busy machine's slow moments count
// less), otherwise the one run.
class KeepingReporter : public benchmark::ConsoleReporter {
  public:
    KeepingReporter() : ConsoleReporter(OO_None) {}
    std::map<std::string, double> cpu;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (!aggregate || run.aggregate_name == "median")
                cpu[run.run_name.str()] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// One line: what / reference = ratio, and the target for the ratio (0: none).
void PrintRatio(const KeepingReporter& r, const char* what, const std::string& ours,
                const std::string& reference, double target) {
    auto a = r.cpu.find(ours), b = r.cpu.find(reference);
    if (a == r.cpu.end() || b == r.cpu.end() || b->second <= 0) return;
    const double ratio = a->second / b->second;
    std::printf("%-46s %8.3f", what, ratio);
    if (target > 0)
        std::printf("   target <= %.2f: %s", target, ratio <= target ? "met" : "NOT met");
    std::printf("\n");
}

void PrintRatios(const KeepingReporter& r) {
    std::printf("\nprimitives as ratios of CPU time (ours / reference, same run)\n");
    PrintRatio(r, "page copy / memcpy", "BM_PageBltSurface", "BM_PageMemcpy", 0);
    PrintRatio(r, "page copy / SDL blit", "BM_PageBltSurface", "BM_PageSdlBlit", 0);
    static const char* const sheets[] = {"ship", "gchipb", "gchipc", "gchipd"};
    for (int i = 0; i < 4; i++) {
        const std::string what = std::string("keyed ") + sheets[i] + " / SDL RLE blit";
        PrintRatio(r, what.c_str(), "BM_SpriteKeyed/" + std::to_string(i),
                   "BM_SpriteSdlRle/" + std::to_string(i), 1.0);
    }
    PrintRatio(r, "keyed quiz glyphs / SDL RLE blit", "BM_GlyphsKeyed/engine",
               "BM_GlyphsKeyed/sdl_rle", 1.0);
    for (const char* size : {"w:1280/h:960", "w:1920/h:1080", "w:1024/h:768"}) {
        const std::string what = std::string("bilinear / nearest, whole page ") + size;
        PrintRatio(r, what.c_str(), std::string("BM_Scale/") + size + "/bilinear:1/whole:1",
                   std::string("BM_Scale/") + size + "/bilinear:0/whole:1", 0);
    }
}

} // namespace

BENCHMARK(BM_PageMemcpy);
BENCHMARK(BM_PageBltSurface);
BENCHMARK(BM_PageSdlBlit);
BENCHMARK(BM_SpriteKeyed)->DenseRange(0, 3);
BENCHMARK(BM_SpriteSdlRle)->DenseRange(0, 3);
BENCHMARK_CAPTURE(BM_GlyphsKeyed, engine, false);
BENCHMARK_CAPTURE(BM_GlyphsKeyed, sdl_rle, true);
BENCHMARK(BM_Scale)
    ->ArgNames({"w", "h", "bilinear", "whole"})
    ->Args({1280, 960, 1, 1})
    ->Args({1280, 960, 0, 1})
    ->Args({1920, 1080, 1, 1})
    ->Args({1920, 1080, 0, 1})
    ->Args({1024, 768, 1, 1})
    ->Args({1024, 768, 0, 1})
    ->Args({1920, 1080, 1, 0})
    ->Args({1920, 1080, 0, 0})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // As the game does: the load frames measured are the game's.
    KeepFreedMemoryForReuse();
    bool framesOnly = false;
    int kept = 1;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--frames-only") == 0)
            framesOnly = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    FrameFiguresReport();
    if (!framesOnly) {
        // Back in the snack game, whose sheets the sprite primitives copy from.
        if (engineUp) LoadFrame(SnackGameMode);
        std::printf("\n");
        KeepingReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        PrintRatios(reporter);
    }
    if (engineUp) ShutdownServices();
    benchmark::Shutdown();
    return 0;
}
