// values.js - the values the page shares with the program: the canvas's size in display
// pixels, the virtual-key codes the page hands over and the name of the game mode that has
// on-screen buttons.
export const DISPLAY_WIDTH = 640;
export const DISPLAY_HEIGHT = 480;
export const SNACK_MODE = 'SnackGameMode';
export const VK_BACK = 8;
export const VK_TAB = 9;
export const VK_RETURN = 13;
export const VK_SHIFT = 16;
export const VK_CONTROL = 17;
export const VK_MENU = 18;
export const VK_ESCAPE = 27;
export const VK_SPACE = 32;
export const VK_LEFT = 37;
export const VK_UP = 38;
export const VK_RIGHT = 39;
export const VK_DOWN = 40;
export const VK_P = 80;
export const VK_F1 = 112;
export const VK_ADD = 107;
export const VK_SUBTRACT = 109;
