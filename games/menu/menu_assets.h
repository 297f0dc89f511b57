// menu_assets.h - what the main menu, the generator of its pictures and the tests agree on: the
// menu's data folder, the names of its screens and samples, the shape numbers of the "bdshapes"
// and "buttons" sheets and where everything on the finished title page rests.
//
// Fixed tables: MENU_SHAPE_SCREEN_COUNT screen names, MENU_BUTTONS round buttons with their
// labels. Constants only; depends on nothing.
#pragma once

// The menu's folder in the data tree (data/meny/).
inline constexpr const char* MENU_DATA_FOLDER = "meny";

// The screens the menu loads after its backdrop: the sheet of the backdrop's parts, the
// "buttons" sheet, the title page, the about page and the two games' title pictures.
inline constexpr const char* MENU_PARTS_SHEET = "bdshapes";
inline constexpr const char* MENU_BUTTONS_SHEET = "buttons";
inline constexpr const char* MENU_MAIN_SCREEN = "bdmain";
inline constexpr const char* MENU_ABOUT_SCREEN = "bdabout";
inline constexpr const char* MENU_QUIZ_TITLE_SCREEN = "bananas";
inline constexpr const char* MENU_SNACK_TITLE_SCREEN = "snacks";
// The same, in load order.
inline constexpr const char* MENU_SHAPE_SCREENS[] = {
    MENU_PARTS_SHEET,  MENU_BUTTONS_SHEET,     MENU_MAIN_SCREEN,
    MENU_ABOUT_SCREEN, MENU_QUIZ_TITLE_SCREEN, MENU_SNACK_TITLE_SCREEN};
constexpr int MENU_SHAPE_SCREEN_COUNT =
    static_cast<int>(sizeof MENU_SHAPE_SCREENS / sizeof MENU_SHAPE_SCREENS[0]);

// The samples: a click, and the tick when the pointer enters a button.
inline constexpr const char* MENU_CLICK_SAMPLE = "klick1";
inline constexpr const char* MENU_HOVER_SAMPLE = "klick2";

// Shape numbers of the "bdshapes" sheet, the title page's parts.
enum PartsShape : int {
    SHAPE_PICNIC = 0,        // the lower-left corner picture
    SHAPE_SUN = 1,           // the upper-right corner picture
    SHAPE_TITLE_OPENING = 2, // the title sign opening, TITLE_OPENING_FRAMES frames
    SHAPE_TITLE = 10,        // the finished title
    PARTS_SHAPES = 11
};
// The title's opening frames, each drawn over the one before (each holds all of it).
constexpr int TITLE_OPENING_FRAMES = 8;
static_assert(SHAPE_TITLE_OPENING + TITLE_OPENING_FRAMES == SHAPE_TITLE);

// Shape numbers of the "buttons" sheet.
enum ButtonsShape : int {
    SHAPE_BUTTON = 0,     // the round buttons: about, quiz, snack game
    SHAPE_BUTTON_LIT = 3, // the same, under the pointer
    SHAPE_EXIT = 6,
    SHAPE_EXIT_LIT = 7,
    SHAPE_PLATE = 9,  // the plate under a button label
    SHAPE_LABEL = 10, // the labels: about, quiz, snack game
    SHAPE_POINTER = 13
};

struct MenuPoint {
    int x, y;
};

// The round buttons, in the order about, quiz, snack game: the top left corner of each
// button's shape where it rests, and of its label plate; a label rests LABEL_DROP pixels below
// its plate's corner, and both slide in from LABEL_TRAVEL pixels further right.
constexpr int MENU_BUTTONS = 3;
constexpr int MENU_BUTTON_WIDTH = 82, MENU_BUTTON_HEIGHT = 84;
constexpr MenuPoint MENU_BUTTON_REST[MENU_BUTTONS] = {{183, 72}, {309, 184}, {380, 344}};
constexpr MenuPoint MENU_PLATE_REST[MENU_BUTTONS] = {{273, 117}, {397, 232}, {466, 390}};
constexpr int LABEL_DROP = 7;
constexpr int LABEL_TRAVEL = 500;

// Where the title's shapes are drawn: the top left corner of their frames.
constexpr MenuPoint MENU_TITLE_AT = {0, 13};

// The exit button: the top left corner where it rests, and its size.
constexpr MenuPoint MENU_EXIT_REST = {8, 400};
constexpr int MENU_EXIT_SIZE = 70;
