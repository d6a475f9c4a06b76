#include "NameForms.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NameFormsTest, OutputStringQuotesOnlyWhenNeeded) {
    struct Case {
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"Homo sapiens", "Homo_sapiens"},
        {"Mus.musculus_2", "Mus.musculus_2"},
        {"Bob's tree", "'Bob''s tree'"},
        {"2nd", "'2nd'"},
        {"_x", "'_x'"},
        {"a-b", "'a-b'"},
        {"a(b)", "'a(b)'"},
        {"caf\xE9", "'caf\xE9'"},
        {"''", "''''''"},
        {"", "''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OutputString(c.name), c.expected);
    }
}

TEST(NameFormsTest, ExportStringIsAFixedWidthField) {
    struct Case {
        std::string name;
        int width;
        std::string expected;
    };
    const Case cases[] = {
        {"Homo sapiens", 9, "HomoXsapi"},
        {"Mus", 9, "MusXXXXXX"},
        {"a_b.c", 5, "aXbXc"},
        {"abc", 0, ""},
        {"abc", -4, ""},
        {"abc", 500, "abc" + std::string(132, 'X')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " / " + std::to_string(c.width));
        EXPECT_EQ(ExportString(c.name, c.width), c.expected);
    }
}

} // namespace
