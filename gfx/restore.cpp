// restore.cpp - the restore buffer: erases what was drawn on the display's pages by copying
// the backdrop back over it at the right later frame.
//
// Owns three lists of RESTORE_RECORDS records, each in a bank named "restorebuffer": the
// carry list (rectangles drawn on the backdrop, copied to the other page at the next refresh)
// and two page lists (rectangles drawn on the back page, copied over from the backdrop when
// that page is drawn again two frames later). The page parity picks the page list of a frame.
// A list takes at most RESTORE_LIMIT records per frame; a record whose x is -1 ends a list.
// Depends on: the report (error report, halted state), display (BltSurface), banks, screens.
#include "gfx/restore.h"

#include "app/services/display.h"
#include "core/banks.h"
#include "core/report.h"
#include "gfx/screens.h"

namespace {

struct RestoreRecord {
    Screen* screen;
    int x, y, width, height;
};

struct RestoreList {
    RestoreRecord* records; // the list's bank, or null before InitRestore
    int count;
};

// The x of the record that ends a list.
constexpr int LIST_END = -1;
constexpr int RESTORE_BANK_SIZE = static_cast<int>(sizeof(RestoreRecord)) * RESTORE_RECORDS;

constexpr int CARRY_LIST = 0;
RestoreList lists[3]; // the carry list, page list 0, page list 1
int parity = 0;
int pageList = 1; // the page list that drawing of this frame appends to

// True when the bank is still in the bank table (tests free every bank between cases).
bool BankLive(const void* memory) {
    if (!memory) return false;
    for (int i = 0; i < BANK_SLOTS; i++)
        if (BankSlot(i)->memory == memory) return true;
    return false;
}

void Empty(RestoreList* list) {
    list->count = 0;
    if (list->records) list->records[0].x = LIST_END;
}

int Add(RestoreList* list, Screen* screen, int x, int y, int width, int height) {
    if (!list->records) return 1;
    if (list->count >= RESTORE_LIMIT) {
        ReportErrorf("Restore() - Out of restore buffer");
        return 0;
    }
    list->records[list->count++] = RestoreRecord{screen, x, y, width, height};
    list->records[list->count].x = LIST_END;
    return 1;
}

// Copies every rectangle of the list from its screen's backdrop to its screen's back page.
void Replay(const RestoreList& list) {
    if (!list.records) return;
    const Screen* last = nullptr;
    int back = NO_SURFACE, backdrop = NO_SURFACE;
    for (const RestoreRecord* r = list.records; r->x != LIST_END; r++) {
        if (r->screen != last) {
            last = r->screen;
            // A record whose screen has been closed since is skipped.
            bool open = last && last->prepare != 0;
            back = open ? last->pageSurfaces[PAGE_BACK] : NO_SURFACE;
            backdrop = open ? last->pageSurfaces[PAGE_BACKDROP] : NO_SURFACE;
        }
        if (back != NO_SURFACE && backdrop != NO_SURFACE)
            BltSurface(back, r->x, r->y, backdrop, r->x, r->y, r->width, r->height);
    }
}

} // namespace

void InitRestore() {
    for (RestoreList& list : lists) {
        if (!BankLive(list.records))
            list.records =
                static_cast<RestoreRecord*>(AllocBank("restorebuffer", RESTORE_BANK_SIZE));
        Empty(&list);
    }
    RefreshRestore();
}

void RefreshRestore() {
    if (!systemScreen || AppHalted()) return;
    for (RestoreList& list : lists)
        if (list.records && !BankLive(list.records)) list.records = nullptr;
    pageList = parity ? 2 : 1;
    parity ^= 1;
    Replay(lists[CARRY_LIST]);
    Replay(lists[pageList]);
    Empty(&lists[CARRY_LIST]);
    Empty(&lists[pageList]);
}

int Restore(Screen* screen, int x, int y, int width, int height) {
    if (!screen || AppHalted()) return 1;
    const int backdrop = screen->pageSurfaces[PAGE_BACKDROP];
    if (screen->type == SCREEN_SINGLE || backdrop == NO_SURFACE) return 1;
    switch (screen->restoreCode) {
    case RESTORECODE_BACKDROP:
        BltSurface(screen->pageSurfaces[PAGE_BACK], x, y, backdrop, x, y, width, height);
        return Add(&lists[CARRY_LIST], screen, x, y, width, height);
    case RESTORECODE_PAGE:
        return Add(&lists[pageList], screen, x, y, width, height);
    default:
        return 1;
    }
}

void ClearRestore() {
    for (RestoreList& list : lists) {
        if (!BankLive(list.records)) list.records = nullptr;
        Empty(&list);
    }
}

int RestoreRecordCount() {
    int count = 0;
    for (const RestoreList& list : lists)
        count += list.records ? list.count : 0;
    return count;
}
