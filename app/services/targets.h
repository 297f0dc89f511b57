// targets.h - the buttons a game offers to the keyboard: the arrow keys choose one, Enter or
// Space clicks it, a digit clicks the button of that number.
//
// Every frame, each button of the menu or the quiz that can be clicked now offers itself with
// its number (1.., in the order the arrows go) and a point inside its hot area. Between frames
// (PollInput) the keys pressed since the previous mouse sample act on the buttons the frame
// offered, through the mouse the games read: an arrow (or the gamepad's d-pad) puts the
// pointer on the next or the previous button, so that it lights up and sounds as under the
// mouse; Enter or Space presses the left button there for as long as it is held (a tap: one
// frame), exactly as a mouse click at that place; digit n puts the pointer on button n and
// clicks it in the same frame. With no button chosen, Enter clicks the only one offered, or
// chooses the first of several. The pointer stays where the keys put it until the mouse
// moves. Keys pressed while no button is offered (the snack game, a wipe) do nothing here.
// The trace shows each move of the pointer by the keys ("F pointer X Y") and each click they
// begin ("F click X Y").
// Fixed table: TARGET_SLOTS buttons a frame. Depends on: input.h (the key codes), the report
// (the trace line of a move by the keys).
#pragma once

constexpr int TARGET_SLOTS = 8;
// Digits 1..TARGET_DIGITS click a button by its number.
constexpr int TARGET_DIGITS = 3;

// Button `number` (1..) can be clicked this frame at display point (x, y). A full table or a
// number offered twice keeps the first.
void OfferTarget(int number, int x, int y);

// A key change as the input service gets it (only the keys above matter here).
void TargetKeyEvent(int key, bool down);

// At the mouse sample: the platform's pointer (read: whether it could be read) and the left
// button as the mouse gives them; changes *x, *y and *left where the keys point and click,
// then forgets the frame's buttons for the next frame to offer its own.
void AimPointer(bool read, int platformX, int platformY, int* x, int* y, int* left);

// Forgets the buttons, the key presses and the chosen button (tests).
void ResetTargets();
