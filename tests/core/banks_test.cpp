// Bank table: slots, names, zero fill, failures and ownership by env.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/program/app.h"
#include "core/banks.h"
#include "core/report.h"
#include "runtime/envs.h"

namespace {

// Checks the bank table through its public calls, looking into the slots directly where a return
// value is not enough. The table, the current env and the error state are global, so the fixture
// clears all three before and after each test; the slot numbers expected below hold only from an
// empty table. Failing calls leave a message and the halted flag behind, so a test that goes on
// after an expected failure calls ResetAppState first. The two helpers read the slots without
// changing them.
class Banks : public ::testing::Test {
  protected:
    void SetUp() override {
        FreeAllBanks();
        SetCurrentEnv(nullptr);
        ResetAppState();
    }
    void TearDown() override {
        FreeAllBanks();
        SetCurrentEnv(nullptr);
        ResetAppState();
    }
};

// Counts by name, which works because AllocBank stores "Untitled" for an empty name, so a used
// slot has a non-empty one.
int BanksInUse() {
    int n = 0;
    for (int i = 0; i < BANK_SLOTS; ++i)
        if (BankSlot(i)->name[0]) ++n;
    return n;
}

// Gives -1 for null as well; without that test null would match a free slot, whose memory is null.
int SlotOf(const void* memory) {
    for (int i = 0; i < BANK_SLOTS; ++i)
        if (memory && BankSlot(i)->memory == memory) return i;
    return -1;
}

TEST_F(Banks, FullTableRefusesAndFreedSlotIsReusedFirst) {
    void* memory[BANK_SLOTS];
    for (int i = 0; i < BANK_SLOTS; ++i) {
        memory[i] = AllocBank("fill", 4);
        ASSERT_NE(memory[i], nullptr) << i;
        EXPECT_EQ(SlotOf(memory[i]), i);
    }
    EXPECT_EQ(AllocBank("one too many", 4), nullptr);
    EXPECT_STREQ(errorMessage, "AllocBank() - Out of alloc table");
    EXPECT_TRUE(AppHalted());
    // With no free slot, null matches nothing.
    ResetAppState();
    EXPECT_EQ(FreeBank(nullptr), 0);
    EXPECT_STREQ(errorMessage, "FreeBank() - Couldn't free bank");

    // Clears the halted flag the refusals above set, or the last check would fail.
    ResetAppState();
    ASSERT_EQ(FreeBank(memory[300]), 1);
    ASSERT_EQ(FreeBank(memory[100]), 1);
    void* again = AllocBank("again", 8);
    // Slot 300 was freed before slot 100, yet the new bank lands in 100.
    EXPECT_EQ(SlotOf(again), 100);
    EXPECT_FALSE(AppHalted());
}

TEST_F(Banks, NamesAreKeptCutOrReplaced) {
    // A name keeps at most 31 characters: n31 just fits, while n40 loses its nine digits.
    const std::string n31(31, 'a'), n40 = std::string(31, 'b') + "123456789";
    struct Case {
        std::string given, stored;
    } cases[] = {{"", "Untitled"}, {"palette", "palette"}, {n31, n31}, {n40, std::string(31, 'b')}};
    for (const Case& c : cases) {
        void* memory = AllocBank(c.given.c_str(), 16);
        // With two banks live, each address must lead to its own name.
        void* next = AllocBank("neighbour", 16);
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(std::string(NameBank(memory)), c.stored) << c.given;
        EXPECT_STREQ(NameBank(next), "neighbour");
        EXPECT_EQ(SizeBank(memory), 16);
        FreeBank(memory);
        FreeBank(next);
    }
    EXPECT_FALSE(AppHalted());
}

TEST_F(Banks, NewBankIsZeroOverItsWholeSize) {
    const int size = 100000;
    unsigned char* first = static_cast<unsigned char*>(AllocBank("dirty", size));
    ASSERT_NE(first, nullptr);
    // Dirties the memory before freeing it, since the allocator may hand the same block out again;
    // fresh memory could be zero by chance.
    std::memset(first, 0xAB, size);
    FreeBank(first);
    unsigned char* second = static_cast<unsigned char*>(AllocBank("clean", size));
    ASSERT_NE(second, nullptr);
    int nonZero = 0;
    for (int i = 0; i < size; ++i)
        nonZero += second[i] != 0;
    EXPECT_EQ(nonZero, 0);
}

TEST_F(Banks, SizeZeroOrBelowFailsAndLeavesTableUnchanged) {
    struct Case {
        int size;
        const char* message;
    } cases[] = {{0, "AllocBank() - Couldn't alloc bank 'empty' size 0"},
                 {-5, "AllocBank() - Couldn't alloc bank 'empty' size -5"}};
    void* keep = AllocBank("keep", 4);
    for (const Case& c : cases) {
        ResetAppState();
        EXPECT_EQ(AllocBank("empty", c.size), nullptr);
        EXPECT_STREQ(errorMessage, c.message);
        EXPECT_TRUE(AppHalted());
        EXPECT_EQ(BanksInUse(), 1);
        // Slot 1 is the next free one after "keep", so a failed call must not leave its name
        // there.
        EXPECT_EQ(BankSlot(1)->name[0], 0);
    }
    EXPECT_EQ(SlotOf(keep), 0);
}

// The freed address serves only as a key to look up and is never read through. Each call must give
// its failure value (0 or null) and its own message.
TEST_F(Banks, UnknownAddressesAreReported) {
    void* memory = AllocBank("once", 4);
    ASSERT_EQ(FreeBank(memory), 1);
    struct Case {
        bool (*failsOn)(void*);
        const char* message;
    } cases[] = {
        {[](void* m) { return FreeBank(m) == 0; }, "FreeBank() - Couldn't free bank"},
        {[](void* m) { return NameBank(m) == nullptr; },
         "NameBank() - Trying to get name from non existing bank\n"},
        {[](void* m) { return SizeBank(m) == 0; },
         "SizeBank() - Trying to get size from non existing bank\n"},
    };
    for (const Case& c : cases) {
        ResetAppState();
        EXPECT_TRUE(c.failsOn(memory)) << c.message;
        EXPECT_STREQ(errorMessage, c.message);
        EXPECT_TRUE(AppHalted());
    }
}

// Free slots hold null memory, so null finds slot 1 here, with its empty name and size 0, and the
// busy slot 0 stays untouched. Only a full table makes null fail.
TEST_F(Banks, NullMatchesTheFirstFreeSlotSilently) {
    void* memory = AllocBank("busy", 4);
    EXPECT_EQ(FreeBank(nullptr), 1);
    EXPECT_STREQ(NameBank(nullptr), "");
    EXPECT_EQ(SizeBank(nullptr), 0);
    EXPECT_FALSE(AppHalted());
    EXPECT_EQ(SlotOf(memory), 0);
    EXPECT_EQ(BanksInUse(), 1);
}

TEST_F(Banks, FreeEnvBanksFreesOnlyThatEnvsBanks) {
    Env a{}, b{};
    void* startup = AllocBank("startup", 4);
    SetCurrentEnv(&a);
    void* a1 = AllocBank("a1", 4);
    void* a2 = AllocBank("a2", 4);
    SetCurrentEnv(&b);
    void* b1 = AllocBank("b1", 4);
    // A bank's owner is the env current when it was allocated, so this switch leaves the owners as
    // they were. It also keeps the current env from pointing at a local after the test returns.
    SetCurrentEnv(nullptr);
    EXPECT_EQ(BankSlot(SlotOf(a1))->owner, &a);
    EXPECT_EQ(BankSlot(SlotOf(startup))->owner, nullptr);

    EXPECT_EQ(FreeEnvBanks(&a), 1);
    EXPECT_EQ(SlotOf(a1), -1);
    EXPECT_EQ(SlotOf(a2), -1);
    EXPECT_NE(SlotOf(b1), -1);
    EXPECT_NE(SlotOf(startup), -1);
    EXPECT_EQ(FreeEnvBanks(&a), 1); // nothing left to free is no failure

    // Takes the rest whatever the owner: b1 and the ownerless startup bank.
    EXPECT_EQ(FreeAllBanks(), 1);
    EXPECT_EQ(BanksInUse(), 0);
    EXPECT_FALSE(AppHalted());
}

} // namespace
