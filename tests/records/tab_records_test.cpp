// SPDX-License-Identifier: GPL-3.0-or-later
// The web edition's tab entries: what a tab's entry holds, and what a merge of them keeps and
// lets go.
#include "record_file_support.h"
#include "records/tab_records.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tabs = vinkerpo::records::tabs;

namespace {

// Holds the text form of a tab's entry, and the combining of such entries, to exact results.
// Single values go through read_tab_value and, where accepted, back through tab_value, so that
// reading and writing agree on one spelling. Lists of entries go through merge with a held record
// and the caller's own key, and both the highest record and the keys of ended tabs are compared.
struct ValueCase {
    const char *name;
    std::string value;
    // Empty when the value must be refused, which differs from a record of 0: "0" is read, "" is
    // not.
    std::optional<tabs::TabRecord> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ValueCase.
void PrintTo(const ValueCase &row, std::ostream *out)
{
    *out << row.name;
}

class TabValue : public ::testing::TestWithParam<ValueCase> { };

TEST_P(TabValue, IsReadAsATabWroteIt)
{
    const ValueCase &row = GetParam();
    const std::optional<tabs::TabRecord> got = tabs::read_tab_value(row.value);
    // A mismatch ends the test here, so row.expected is never dereferenced while empty.
    ASSERT_EQ(got.has_value(), row.expected.has_value());
    if (got) {
        EXPECT_EQ(got->record, row.expected->record);
        EXPECT_EQ(got->ended, row.expected->ended);
        // What was read is written back the same.
        EXPECT_EQ(tabs::tab_value(*got), row.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, TabValue,
    ::testing::Values(ValueCase { "live", "104", tabs::TabRecord { 104, false } },
        ValueCase { "ended", "104 ended", tabs::TabRecord { 104, true } },
        ValueCase { "zero", "0", tabs::TabRecord { 0, false } },
        ValueCase { "largest", "2147483647 ended", tabs::TabRecord { 2147483647, true } },
        ValueCase { "past_the_largest", "2147483648", std::nullopt },
        ValueCase { "empty", "", std::nullopt }, ValueCase { "only_ended", " ended", std::nullopt },
        ValueCase { "negative", "-5", std::nullopt }, ValueCase { "signed", "+5", std::nullopt },
        ValueCase { "trailing_text", "12x", std::nullopt },
        ValueCase { "another_word", "12 gone", std::nullopt },
        ValueCase { "a_file", "[Vinkerpo]\r\nEnn\xE4tys=5\r\n", std::nullopt }),
    vinkerpo::records::testing::row_name<ValueCase>);

TEST(TabMerge, TakesTheHighestOfAllAndLetsGoOfEndedTabsOnly)
{
    struct Row {
        const char *what;
        // Also the floor of the result: 200 held against entries of 104, 3 and 0 stays 200.
        int held;
        std::vector<tabs::Entry> entries;
        int highest;
        std::vector<std::string> ended;
    };
    const std::vector<Row> rows = {
        { "no entries", 7, {}, 7, {} },
        { "an ended tab above", 7, { { "f#a", "104 ended" } }, 104, { "f#a" } },
        { "a live tab above, kept", 7, { { "f#a", "104" } }, 104, {} },
        { "tabs below still go once ended", 200,
            { { "f#a", "104 ended" }, { "f#b", "3" }, { "f#c", "0 ended" } }, 200,
            { "f#a", "f#c" } },
        { "the own entry never goes", 7, { { "f#own", "9 ended" }, { "f#a", "8 ended" } }, 9,
            { "f#a" } },
        { "a value no tab wrote counts for nothing and stays", 7,
            { { "f#x", "999 maybe" }, { "f#y", "\xE4" } }, 7, {} },
    };
    for (const Row &row : rows) {
        const tabs::Merge got = tabs::merge(row.held, row.entries, "f#own");
        EXPECT_EQ(got.highest, row.highest) << row.what;
        // Vectors compare in order, so "f#a" must come before "f#c", as in the entries.
        EXPECT_EQ(got.ended, row.ended) << row.what;
    }
}

} // namespace
