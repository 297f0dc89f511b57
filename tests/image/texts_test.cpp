// Text table: making texts, their buffer banks, the full table and freeing by env.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/program/app.h"
#include "core/banks.h"
#include "core/report.h"
#include "image/texts.h"
#include "runtime/envs.h"

namespace {

class Texts : public ::testing::Test {
  protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    void Clear() {
        for (Env* env : {static_cast<Env*>(nullptr), &a, &b})
            FreeEnvTexts(env);
        FreeAllBanks();
        SetCurrentEnv(nullptr);
        ResetAppState();
    }
    Env a{}, b{};
};

TEST_F(Texts, MakeTextCopiesTheStringIntoATextbufferBank) {
    struct Case {
        std::string string;
    } cases[] = {{""}, {"ID=SCREEN width=640"}, {std::string(1000, 'x')}};
    for (const Case& c : cases) {
        Text* text = MakeText("Header", c.string.c_str());
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text->name, "Header");
        EXPECT_EQ(std::string(text->buffer), c.string);
        EXPECT_EQ(SizeBank(text->buffer), static_cast<int>(c.string.size()) + 1);
        EXPECT_EQ(text->buffer[c.string.size()], 0);
        EXPECT_STREQ(NameBank(text->buffer), "textbuffer");
        FreeText(text);
        EXPECT_EQ(text->buffer, nullptr);
    }
    EXPECT_FALSE(AppHalted());
}

TEST_F(Texts, AllocTextIsZeroFilledAndNamesAreCut) {
    std::string name(40, 'n');
    Text* text = AllocText(name.c_str(), 10);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text->name), std::string(TEXT_NAME_SIZE - 1, 'n'));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(text->buffer[i], 0);
    EXPECT_EQ(text->owner, nullptr);
}

TEST_F(Texts, ThirtyThirdTextIsRefusedAndFreedSlotsAreReused) {
    Text* texts[TEXT_SLOTS];
    for (Text*& text : texts) {
        text = MakeText("t", "x");
        ASSERT_NE(text, nullptr);
    }
    EXPECT_EQ(MakeText("t", "x"), nullptr);
    EXPECT_STREQ(errorMessage, "AllocText() - Out of texts");
    EXPECT_TRUE(AppHalted());
    ResetAppState();
    FreeText(texts[7]);
    EXPECT_EQ(MakeText("again", "y"), texts[7]);
}

TEST_F(Texts, FreeingANullTextIsReported) {
    FreeText(nullptr);
    EXPECT_STREQ(errorMessage, "FreeText() - Trying to free text using zeropointer");
    EXPECT_TRUE(AppHalted());
}

TEST_F(Texts, FreeEnvTextsFreesOnlyThatEnvsTextsAndBuffers) {
    SetCurrentEnv(&a);
    Text* a1 = MakeText("a1", "first");
    char* a1Buffer = a1->buffer;
    SetCurrentEnv(&b);
    Text* b1 = MakeText("b1", "second");
    SetCurrentEnv(nullptr);
    Text* none = MakeText("none", "third");
    EXPECT_EQ(a1->owner, &a);

    FreeEnvTexts(&a);
    EXPECT_EQ(a1->buffer, nullptr);
    EXPECT_STREQ(b1->buffer, "second");
    EXPECT_STREQ(none->buffer, "third");
    bool bankLeft = false;
    for (int i = 0; i < BANK_SLOTS; ++i)
        bankLeft |= BankSlot(i)->memory == a1Buffer;
    EXPECT_FALSE(bankLeft);
    EXPECT_FALSE(AppHalted());
}

} // namespace
