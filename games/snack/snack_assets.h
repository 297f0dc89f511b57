// snack_assets.h - what the snack game, the generator of its pictures and sounds, and the tests
// agree on: the game's data folder, the names of its screens and samples, the pickup kinds, the
// shape numbers of the "basic" sheet, and where the end-of-wave title and the statistics signs come
// to rest.
//
// Fixed tables: SNACK_SHAPE_SCREEN_COUNT sheet names, SNACK_SAMPLE_COUNT sample names,
// STAT_SIGNS resting places. Constants only; depends on nothing.
#pragma once

// The sheets the game loads after its backdrop: the "basic" sheet (shots, sparks, digits, icons,
// signs), the chips in three sizes, the ship, the saucer, the four pickups and the cheese puffs.
inline constexpr const char* SNACK_BASIC_SHEET = "basic";
inline constexpr const char* SNACK_BIG_CHIP_SHEET = "gchipb";
inline constexpr const char* SNACK_MEDIUM_CHIP_SHEET = "gchipc";
inline constexpr const char* SNACK_SMALL_CHIP_SHEET = "gchipd";
inline constexpr const char* SNACK_SHIP_SHEET = "ship";
inline constexpr const char* SNACK_UFO_SHEET = "ufo";
inline constexpr const char* SNACK_FIRE_PICKUP_SHEET = "bfire";
inline constexpr const char* SNACK_PLASMA_PICKUP_SHEET = "bplasma";
inline constexpr const char* SNACK_HEART_PICKUP_SHEET = "heart";
inline constexpr const char* SNACK_COIN_PICKUP_SHEET = "coin";
inline constexpr const char* SNACK_CHEESE_SHEET = "cheez";
// The same, in load order.
inline constexpr const char* SNACK_SHAPE_SCREENS[] = {
    SNACK_BASIC_SHEET,       SNACK_BIG_CHIP_SHEET,      SNACK_MEDIUM_CHIP_SHEET,
    SNACK_SMALL_CHIP_SHEET,  SNACK_SHIP_SHEET,          SNACK_UFO_SHEET,
    SNACK_FIRE_PICKUP_SHEET, SNACK_PLASMA_PICKUP_SHEET, SNACK_HEART_PICKUP_SHEET,
    SNACK_COIN_PICKUP_SHEET, SNACK_CHEESE_SHEET};
constexpr int SNACK_SHAPE_SCREEN_COUNT =
    static_cast<int>(sizeof SNACK_SHAPE_SCREENS / sizeof SNACK_SHAPE_SCREENS[0]);

// The game's folder in the data tree (data/snacks/).
inline constexpr const char* SNACK_DATA_FOLDER = "snacks";

// The samples: effects, the music loop and the ship's speech.
inline constexpr const char* SNACK_ALARM_SAMPLE = "alarm";
inline constexpr const char* SNACK_BEAT_SAMPLE = "beat"; // the saucer's loop
inline constexpr const char* SNACK_CHIP_SAMPLE = "chip";
inline constexpr const char* SNACK_EXPLOSION_SAMPLE = "explo";
inline constexpr const char* SNACK_THRUST_SAMPLE = "thrust"; // the ship's loop
inline constexpr const char* SNACK_BOMB_ZAP_SAMPLE = "zap";
inline constexpr const char* SNACK_SHOT_ZAP_SAMPLE = "zap2";
inline constexpr const char* SNACK_CRUNCH_SAMPLES[] = {"crunch1", "crunch2", "crunch3"};
inline constexpr const char* SNACK_MUSIC_SAMPLE = "backloop";
inline constexpr const char* SNACK_BUMP_SAMPLE = "krock";
inline constexpr const char* SNACK_BONUS_SAMPLE = "bonus";
inline constexpr const char* SNACK_COIN_SAMPLE = "coin";
inline constexpr const char* SNACK_WAVE_DONE_SPEECH = "spkklar";
inline constexpr const char* SNACK_FULL_POWER_SPEECH = "spkkraft";
inline constexpr const char* SNACK_GAME_OVER_SPEECH = "spkslut";
inline constexpr const char* SNACK_NEW_WEAPON_SPEECH = "spkvapen";

// The samples the game loads, in load order.
inline constexpr const char* SNACK_SAMPLES[] = {
    SNACK_ALARM_SAMPLE,      SNACK_BEAT_SAMPLE,       SNACK_CHIP_SAMPLE,
    SNACK_EXPLOSION_SAMPLE,  SNACK_THRUST_SAMPLE,     SNACK_BOMB_ZAP_SAMPLE,
    SNACK_SHOT_ZAP_SAMPLE,   SNACK_CRUNCH_SAMPLES[0], SNACK_CRUNCH_SAMPLES[1],
    SNACK_CRUNCH_SAMPLES[2], SNACK_MUSIC_SAMPLE,      SNACK_BUMP_SAMPLE,
    SNACK_BONUS_SAMPLE,      SNACK_COIN_SAMPLE,       SNACK_WAVE_DONE_SPEECH,
    SNACK_FULL_POWER_SPEECH, SNACK_GAME_OVER_SPEECH,  SNACK_NEW_WEAPON_SPEECH};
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

// Where the score display draws (HudTask): the score ends at HUD_SCORE_RIGHT with its top at
// HUD_SCORE_Y, the emblem and the energy gauge stand at the upper left, the life icons in a row
// from (HUD_ICON_X, HUD_LIFE_Y) and the bomb icons from (HUD_ICON_X, HUD_BOMB_Y), HUD_ICON_STEP
// apart.
constexpr int HUD_SCORE_RIGHT = 632, HUD_SCORE_Y = 4;
constexpr int HUD_EMBLEM_X = 8, HUD_EMBLEM_Y = 0;
constexpr int HUD_GAUGE_X = 34, HUD_GAUGE_Y = 8;
constexpr int HUD_ICON_X = 12, HUD_ICON_STEP = 30;
constexpr int HUD_LIFE_Y = 25, HUD_BOMB_Y = 450;
// A row holds at most three icons: a game starts with three ships and three bombs and never
// has more.
constexpr int HUD_ICONS = 3;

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
