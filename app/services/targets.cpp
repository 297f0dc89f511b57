// targets.cpp - the keys that point at the game's buttons and click them.
//
// Owns the buttons offered in the current frame (TARGET_SLOTS), the key presses not yet acted
// on (arrow steps, a digit, the click keys' state), the chosen button's number, and where the
// platform's pointer was when the keys last moved the pointer, so that only a real move of the
// mouse takes it back. A move of the pointer by the keys is traced ("F pointer X Y", F the tick
// that just ran: a script's "F+1 move X Y" moves the mouse there), and so is the start of a
// click ("F click X Y": a move there and a tap of the mouse button at F+1). Depends on: input.h
// (key codes), the report (trace).
#include "app/services/targets.h"

#include "app/services/input.h"
#include "core/report.h"

namespace {

struct Target {
    int number;
    int x, y;
};

Target offered[TARGET_SLOTS];
int offeredCount = 0;

int steps = 0;         // arrow presses since the last sample: + next, - previous
int digit = 0;         // the last digit pressed since the last sample, 0 for none
bool clickDown[2];     // Enter, Space held now
bool clickPressed;     // either pressed since the last sample
int chosen = 0;        // the chosen button's number, 0 for none
bool keysHold = false; // the pointer is where the keys put it
int heldX, heldY;      // the pointer the keys put there
int fromX, fromY;      // the platform's pointer at that moment

int IndexOf(int number) {
    for (int i = 0; i < offeredCount; ++i)
        if (offered[i].number == number) return i;
    return -1;
}

// The offered button `step` places after (or before) the chosen one in the order of the
// numbers, wrapping; from none, the first (or the last).
int Step(int step) {
    int index = IndexOf(chosen);
    // Sorting is not needed for a handful: walk the numbers.
    for (; step != 0; step += step > 0 ? -1 : 1) {
        int best = -1;
        for (int i = 0; i < offeredCount; ++i) {
            const int n = offered[i].number;
            const int at = index < 0 ? 0 : offered[index].number;
            bool after = step > 0 ? (index < 0 || n > at) : (index < 0 || n < at);
            if (!after) continue;
            if (best < 0 || (step > 0 ? n < offered[best].number : n > offered[best].number))
                best = i;
        }
        if (best < 0) { // wrap round: the lowest (or highest) number
            for (int i = 0; i < offeredCount; ++i)
                if (best < 0 || (step > 0 ? offered[i].number < offered[best].number
                                          : offered[i].number > offered[best].number))
                    best = i;
        }
        index = best;
    }
    return index;
}

} // namespace

void OfferTarget(int number, int x, int y) {
    if (offeredCount >= TARGET_SLOTS || IndexOf(number) >= 0) return;
    offered[offeredCount++] = Target{number, x, y};
}

void TargetKeyEvent(int key, bool down) {
    if (key == VK_RETURN || key == VK_SPACE) {
        bool& held = clickDown[key == VK_SPACE];
        if (down && !held) clickPressed = true;
        held = down;
        return;
    }
    if (!down) return;
    if (key == VK_LEFT || key == VK_UP) steps -= 1;
    if (key == VK_RIGHT || key == VK_DOWN) steps += 1;
    if (key >= VK_DIGIT_1 && key < VK_DIGIT_1 + TARGET_DIGITS) digit = key - VK_DIGIT_1 + 1;
}

void AimPointer(bool read, int platformX, int platformY, int* x, int* y, int* left) {
    // The mouse takes the pointer back as soon as it moves.
    if (keysHold && read && (platformX != fromX || platformY != fromY)) {
        keysHold = false;
        chosen = 0;
    }
    if (keysHold) {
        *x = heldX;
        *y = heldY;
    }
    if (offeredCount > 0) {
        const int current = IndexOf(chosen);
        int index = -1;
        bool press = false;
        if (digit > 0 && IndexOf(digit) >= 0) {
            index = IndexOf(digit);
            press = true;
        } else if (steps != 0) {
            index = Step(steps);
        } else if (current >= 0 && (clickPressed || clickDown[0] || clickDown[1])) {
            // Held, the key holds the button down, as a held mouse button does.
            index = current;
            press = true;
        } else if (current < 0 && clickPressed) {
            // Nothing chosen: the only button is clicked; of several, the first is chosen.
            index = Step(1);
            press = offeredCount == 1;
        }
        if (index >= 0) {
            // The trace shows where the keys put the pointer and where they began a click, as
            // a script's move line and a tap of the mouse would.
            const Target& t = offered[index];
            if (press && (clickPressed || digit > 0))
                Trace("click %d %d", t.x, t.y);
            else if (!keysHold || heldX != t.x || heldY != t.y)
                Trace("pointer %d %d", t.x, t.y);
            chosen = offered[index].number;
            keysHold = true;
            heldX = *x = offered[index].x;
            heldY = *y = offered[index].y;
            fromX = platformX;
            fromY = platformY;
        }
        if (press) *left = 1;
    } else {
        // A frame without buttons (a wipe, a question leaving): the next arrow starts afresh.
        chosen = 0;
    }
    steps = 0;
    digit = 0;
    clickPressed = false;
    offeredCount = 0;
}

void ResetTargets() {
    offeredCount = 0;
    steps = digit = 0;
    clickDown[0] = clickDown[1] = clickPressed = false;
    chosen = 0;
    keysHold = false;
}
