// The name fields of the engine's records: a name is cut to the field, always ends with a NUL,
// and leaves no trace of an older, longer name behind it.
#include <gtest/gtest.h>

#include <cstring>

#include "core/names.h"

TEST(Names, CopyNameCutsToTheFieldAndClearsTheRest) {
    const struct {
        const char* name;
        const char* kept;
    } cases[] = {{"", ""},
                 {"abc", "abc"},
                 {"seven77", "seven77"},
                 {"eight888", "eight88"},
                 {"a much longer name", "a much "}};
    for (const auto& c : cases) {
        char field[8];
        std::memset(field, 'x', sizeof field);
        CopyName(field, "1234567");
        CopyName(field, c.name);
        EXPECT_STREQ(field, c.kept) << c.name;
        for (size_t i = std::strlen(field); i < sizeof field; i++)
            EXPECT_EQ(field[i], 0) << c.name << " byte " << i;
    }
}
