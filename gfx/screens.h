// screens.h - screens: the system screen, render zones and single screens.
//
// The screen table holds SCREEN_SLOTS records; a record is free when its prepare mode is 0.
// Buffer modes select where drawing goes: 1 the lasting backdrop, 2 the frame on the back page
// (restored two frames later), 3 the frame without restore. Single screens hold one picture in
// a bank and are bound to an off-screen surface when their env starts.
// Depends on: the report (error report), the display mode, display, banks, pixels, the owner
// token (the current env, RequestOwnerRestore).
#pragma once

#include <cstdint>

struct Env;

constexpr int SCREEN_SLOTS = 256;
constexpr int SCREEN_NAME_SIZE = 32;

constexpr int SCREEN_SYSTEM = 1;
constexpr int SCREEN_SINGLE = 2;
constexpr int SCREEN_ZONE = 4;

constexpr int PAGE_BACK = 0;
constexpr int PAGE_PRIMARY = 1;
constexpr int PAGE_BACKDROP = 2;
constexpr int SCREEN_PAGES = 3;

// Buffer modes: where drawing goes (SetBufferMode).
constexpr int BUFFER_BACKDROP = 1;   // the lasting backdrop
constexpr int BUFFER_FRAME = 2;      // the frame on the back page, restored two frames later
constexpr int BUFFER_FRAME_ONLY = 3; // the frame, never restored
// Restore codes that a buffer mode gives the system screen and render zones (restore.cpp).
constexpr int RESTORECODE_NONE = 0;
constexpr int RESTORECODE_BACKDROP = 3;
constexpr int RESTORECODE_PAGE = 4;
// The prepare mode of every screen in use (PrepareScreen readies it for the display).
constexpr int PREPARE_DISPLAY = 2;

struct ShapeRecord;

struct Screen {
    char name[SCREEN_NAME_SIZE];
    Env* env;
    int type;
    int prepare;
    int width, height;
    int depth;
    int bytesPerPixel;
    uint32_t colourKey;
    void* pageBanks[SCREEN_PAGES];
    int pageSurfaces[SCREEN_PAGES];
    int shapeCount;
    ShapeRecord* shapeTable;
    int bufferMode;
    int restoreCode;
    void* bufferA;
    void* bufferB;
    void* drawBuffer;
    int surfaceA, surfaceB;
    int drawSurface;
    int zoneX, zoneY, zoneWidth, zoneHeight;
    int clipX1, clipY1, clipX2, clipY2;
};

extern Screen* systemScreen;

void OpenSystemScreen();
Screen* OpenRenderZone(const char* name, int x, int y, int width, int height);
Screen* OpenScreen(const char* name, int type, int width, int height, int depth, int prepare);
void CloseScreen(Screen* screen);
void CloseEnvScreens(Env* env);
// The first screen with exactly that name, or null (no report).
Screen* FindScreen(const char* name);
void SetBufferMode(Screen* screen, int mode);
void ReselectBuffer(Screen* screen);
// Address of pixel (x, y) of the drawing target, or null; rows are width * bytesPerPixel apart.
void* LockScreen(Screen* screen, int x, int y, int width, int height);
void UnlockScreen(Screen* screen);
// The inclusive rectangle drawing on the screen is cut to: its clip rectangle, and for a single
// screen also its own pixels.
void ScreenClipBounds(const Screen* screen, int* x1, int* y1, int* x2, int* y2);
// Whether the screen has anything to draw into or read from (a surface or a buffer).
bool ScreenHasTarget(const Screen* screen);
// The pixel value, 0 outside the clip rectangle.
uint32_t GetPixel(Screen* screen, int x, int y);
void SetColourKey(Screen* screen, uint32_t key);
void ConvertScreenDepth(Screen* screen, int depth);
void BindScreenSurfaces(Screen* screen);
void FreeScreenSurfaces(Screen* screen);
void PrepareScreen(Screen* screen);
// The record of slot i (for the env machinery and tests).
Screen* ScreenSlot(int i);
// Clears the whole table and the system screen reference without freeing anything (tests;
// free the surfaces and banks first).
void ResetScreens();
