// snack_assets.h - what the snack game, the generator of its pictures and sounds, and the tests
// agree on: the names of the game's screens and samples, the pickup kinds, the shape numbers of
// the "basic" sheet, and where the end-of-wave title and the statistics signs come to rest.
//
// Fixed tables: SNACK_SHAPE_SCREEN_COUNT sheet names, SNACK_SAMPLE_COUNT sample names,
// STAT_SIGNS resting places. Constants only; depends on nothing.
#pragma once

// The sheets the game loads after its backdrop, in load order.
inline constexpr const char* SNACK_SHAPE_SCREENS[] = {"basic", "gchipb", "gchipc", "gchipd",
                                                      "ship",  "ufo",    "bfire",  "bplasma",
                                                      "heart", "coin",   "cheez"};
constexpr int SNACK_SHAPE_SCREEN_COUNT =
    static_cast<int>(sizeof SNACK_SHAPE_SCREENS / sizeof SNACK_SHAPE_SCREENS[0]);

// The samples the game loads, in load order.
inline constexpr const char* SNACK_SAMPLES[] = {
    "alarm", "beat",    "chip",    "explo",    "thrust",   "zap",
    "zap2",  "crunch1", "crunch2", "crunch3",  "backloop", "krock",
    "bonus", "coin",    "spkklar", "spkkraft", "spkslut",  "spkvapen"};
constexpr int SNACK_SAMPLE_COUNT = static_cast<int>(sizeof SNACK_SAMPLES / sizeof SNACK_SAMPLES[0]);

// Pickup kinds (data1 of a pickup, parmKind when starting one), each with a sheet of its own.
constexpr int PICKUP_COIN = 1;
constexpr int PICKUP_HEART = 2;
constexpr int PICKUP_FIRE = 3;
constexpr int PICKUP_PLASMA = 4;

// Shape numbers of the "basic" sheet. A run names its first shape; the numbers between the runs
// are blank frames that the game never draws.
enum BasicShape : int {
    SHAPE_FLASH = 0,               // hit flash, FLASH_FRAMES frames
    SHAPE_DIGIT_0 = 10,            // score digits 0..9
    SHAPE_SPARK = 20,              // spark, SPARK_FRAMES frames
    SHAPE_FIRE_SHOT_BIGGEST = 35,  // fire shot, from the biggest ...
    SHAPE_FIRE_SHOT_SMALLEST = 41, // ... to the smallest
    SHAPE_EXHAUST = 43,            // exhaust flame, EXHAUST_FRAMES frames
    SHAPE_BOMB_PIECE = 58,         // bomb piece, BOMB_PIECE_FRAMES frames
    SHAPE_BOMB_ICON = 66,
    SHAPE_LIFE_ICON = 67,
    SHAPE_ENERGY_GAUGE = 68, // one per energy level 0..ENERGY_LEVELS - 1
    SHAPE_RING_STAR = 75,    // sparkle-ring star, RING_STAR_FRAMES frames
    SHAPE_RING_FADE = 83,    // the star fading out, RING_FADE_FRAMES frames
    SHAPE_DEBRIS = 89,       // debris, DEBRIS_FRAMES frames
    SHAPE_PLASMA_BOLT = 104, // plasma bolt, one per ship direction 0..31
    SHAPE_TITLE_TOP = 136,   // the end-of-wave title, upper half
    SHAPE_LABEL_SHOTS = 137, // statistics labels
    SHAPE_LABEL_HITS = 138,
    SHAPE_LABEL_CAUGHT = 139,
    SHAPE_PERCENT = 140,      // the percent mark after a number
    SHAPE_TITLE_BOTTOM = 141, // the end-of-wave title, lower half
    SHAPE_EMBLEM = 142,       // the weapon emblem, EMBLEM_FRAMES frames
    SHAPE_GAME_OVER = 150,
    BASIC_SHAPES = 151
};
constexpr int FLASH_FRAMES = 9;
constexpr int SPARK_FRAMES = 14;
constexpr int EXHAUST_FRAMES = 15;
constexpr int BOMB_PIECE_FRAMES = 8;
constexpr int ENERGY_LEVELS = 6;
constexpr int RING_STAR_FRAMES = 8;
constexpr int RING_FADE_FRAMES = 5;
constexpr int DEBRIS_FRAMES = 14;
constexpr int EMBLEM_FRAMES = 8;

// Where a statistics sign comes to rest: its shape, the centre of its frame.
struct SignRest {
    int shape;
    int x, y;
};
constexpr int STAT_SIGNS = 3;
constexpr SignRest STAT_SIGN_REST[STAT_SIGNS] = {
    {SHAPE_LABEL_SHOTS, 252, 240}, {SHAPE_LABEL_HITS, 261, 270}, {SHAPE_LABEL_CAUGHT, 227, 300}};
// Every statistics label's frame ends at this x, so the numbers beside them line up.
constexpr int STAT_LABEL_RIGHT = 320;
// The end-of-wave title: one plate cut into two halves of TITLE_HALF_HEIGHT rows; the upper
// half's centre rests at (TITLE_X, TITLE_TOP_Y), the lower half's just below it.
constexpr int TITLE_X = 320, TITLE_TOP_Y = 180;
constexpr int TITLE_HALF_HEIGHT = 20;
