// screens_fixture.h - the services the screen, screen-file and shape tests run on: the
// headless display with its pages and surface table, the system screen, the restore lists
// and a file base directory in a fresh temporary folder. TearDown frees everything again.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/program/app.h"
#include "app/services/display.h"
#include "backends/headless/headless.h"
#include "core/banks.h"
#include "core/files.h"
#include "core/report.h"
#include "gfx/restore.h"
#include "gfx/screens.h"
#include "image/texts.h"
#include "runtime/envs.h"
#include "support/engine.h"

class ScreenServices : public ::testing::Test {
  protected:
    // The depth the headless display delivers (15 or 16); set before SetUp runs.
    virtual int DisplayDepth() const { return 16; }

    void SetUp() override {
        char pattern[] = "/tmp/vorn-scr-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        OpenDisplayServices(DisplayDepth(), dir + "/");
    }

    void TearDown() override {
        CloseDisplayServices();
        std::filesystem::remove_all(dir);
    }

    // The number of banks in use.
    static int LiveBanks() {
        int n = 0;
        for (int i = 0; i < BANK_SLOTS; i++)
            if (BankSlot(i)->memory) n++;
        return n;
    }

    static bool BankLive(const void* memory) {
        for (int i = 0; i < BANK_SLOTS; i++)
            if (memory && BankSlot(i)->memory == memory) return true;
        return false;
    }

    // The number of screens open.
    static int OpenScreens() {
        int n = 0;
        for (int i = 0; i < SCREEN_SLOTS; i++)
            if (ScreenSlot(i)->prepare != 0) n++;
        return n;
    }

    // Pixel (x, y) of a display-sized surface (pages and the backdrop), 0 when unreadable.
    static uint16_t SurfacePixel(int slot, int x, int y) {
        const void* p = LockSurface(slot, x, y, 1, 1);
        uint16_t v = p ? *static_cast<const uint16_t*>(p) : 0;
        UnlockSurface(slot);
        return v;
    }

    static uint16_t BackPixel(int x, int y) { return SurfacePixel(SURFACE_BACK, x, y); }
    static uint16_t BackdropPixel(int x, int y) {
        return SurfacePixel(systemScreen->pageSurfaces[PAGE_BACKDROP], x, y);
    }

    // Pixel (x, y) of a 16-bit single screen's buffer A.
    static uint16_t BufferPixel(const Screen* s, int x, int y) {
        return static_cast<const uint16_t*>(s->bufferA)[y * s->width + x];
    }
    static void SetBufferPixel(Screen* s, int x, int y, uint16_t v) {
        static_cast<uint16_t*>(s->bufferA)[y * s->width + x] = v;
    }

    std::string Path(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
};
