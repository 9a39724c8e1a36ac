// SPDX-License-Identifier: GPL-3.0-or-later
// The profile format on a file's bytes: what is read, and what a write or a removal leaves.
#include "record_file_support.h"
#include "records/profile_file.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace std::string_literals;
using vinkerpo::records::profile_int;
using vinkerpo::records::profile_storable;
using vinkerpo::records::profile_write;
using vinkerpo::records::profile_write_higher;

namespace {

using namespace vinkerpo::records::testing;

// Passed as the default, so that a default read shows apart from a read 0.
constexpr int fallback = 99;

// Adds no breaks of its own: each line carries the one it has in the file, which lets a text mix
// CRLF, LF and a lone CR.
std::string joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line;
    return text;
}

// `file` is a std::string and not a C string, so that rows with a NUL inside keep what comes after
// it.
struct ReadCase {
    const char *name;
    std::string file;
    int expected;
    // The last two members have defaults, so a row names a key or section only when it reads
    // something other than the game's entry.
    std::string key = game_key;
    std::string section = game_section;
};

void PrintTo(const ReadCase &row, std::ostream *out)
{
    *out << row.name;
}

class ProfileRead : public ::testing::TestWithParam<ReadCase> { };

// An entry that is absent or has an empty value gives the default, while text that does not start
// with a number gives 0: `Ennätys=` reads as 99 and `Ennätys=abc` as 0. The search also ends with
// the first section of the right name, so a key that stands only in a second section of that name
// is not found.
TEST_P(ProfileRead, GivesTheValueOrTheDefault)
{
    const ReadCase &c = GetParam();
    EXPECT_EQ(profile_int(c.file, c.section, c.key, fallback), c.expected);
}

// Digits past 32 bits wrap: 99999999999 less 23 times 4294967296 is 1215752191, and 4294967295
// becomes -1. The smallest int is written as a subtraction because 2147483648 alone does not fit
// an int. In the last row \000 is one complete octal escape, so the value is 1, a NUL and then the
// digit 2. Bytes such as \xE4 need a following character that is not a hex digit, as the t here,
// or the escape would run on.
const ReadCase read_cases[] = {
    // Lines and sections.
    { "empty_file", "", fallback },
    { "crlf_file", "[Vinkerpo]\r\nEnn\xE4tys=12\r\n", 12 },
    { "lf_file", "[Vinkerpo]\nEnn\xE4tys=12\n", 12 },
    { "lone_cr_file", "[Vinkerpo]\rEnn\xE4tys=12\r", 12 },
    { "last_line_unfinished", "[Vinkerpo]\r\nEnn\xE4tys=12", 12 },
    { "missing_section", "[Muu]\r\nEnn\xE4tys=12\r\n", fallback },
    { "missing_key", "[Vinkerpo]\r\nmuu=12\r\n", fallback },
    { "entry_before_any_section", "Enn\xE4tys=12\r\n[Vinkerpo]\r\n", fallback },
    { "entry_of_the_section_before", "[Muu]\r\nEnn\xE4tys=12\r\n[Vinkerpo]\r\n", fallback },
    { "entry_after_the_next_header", "[Vinkerpo]\r\n[Muu]\r\nEnn\xE4tys=12\r\n", fallback },
    { "byte_order_mark_hides_header", "\xEF\xBB\xBF[Vinkerpo]\r\nEnn\xE4tys=12\r\n", fallback },
    { "bracket_without_close_is_no_header", "[Vinkerpo\r\nEnn\xE4tys=12\r\n", fallback },
    { "header_ends_at_first_bracket", "[Vinkerpo]x]\r\nEnn\xE4tys=12\r\n", 12 },
    { "name_cut_by_inner_bracket", "[Vinker]po]\r\nEnn\xE4tys=12\r\n", fallback },
    { "text_after_header_ignored", "[Vinkerpo] ; oma\r\nEnn\xE4tys=12\r\n", 12 },
    { "blanks_and_tabs_everywhere", " \t[ \tVinkerpo\t ] \r\n \tEnn\xE4tys \t= \t12 \t\r\n", 12 },
    { "nul_bytes_elsewhere", "\0\xFF\r\n[Vinkerpo]\r\nEnn\xE4tys=12\0\r\n"s, 12 },
    // Names without regard to case, Windows-1252 letters included.
    { "section_in_other_case", "[vINKERPO]\r\nEnn\xE4tys=12\r\n", 12 },
    { "key_in_upper_case", "[Vinkerpo]\r\nENN\xC4TYS=12\r\n", 12 },
    { "key_in_utf8_is_another_key", "[Vinkerpo]\r\nEnn\xC3\xA4tys=12\r\n", fallback },
    { "accented_section", "[\xC4\xD6\xC5]\r\nk=12\r\n", 12, "k", "\xE4\xF6\xE5" },
    // Comments and lines that are not entries.
    { "comment_line_skipped", "[Vinkerpo]\r\n;Enn\xE4tys=1\r\nEnn\xE4tys=12\r\n", 12 },
    { "indented_comment_skipped", "[Vinkerpo]\r\n \t;Enn\xE4tys=1\r\nEnn\xE4tys=12\r\n", 12 },
    { "hash_is_no_comment", "[Vinkerpo]\r\n#x=12\r\n", 12, "#x" },
    { "semicolon_belongs_to_value", "[Vinkerpo]\r\nEnn\xE4tys= ;12\r\n", 0 },
    { "line_without_equals_skipped", "[Vinkerpo]\r\nEnn\xE4tys\r\nEnn\xE4tys=12\r\n", 12 },
    // The first of duplicates.
    { "first_of_duplicate_keys", "[Vinkerpo]\r\nEnn\xE4tys=1\r\nENN\xC4TYS=2\r\n", 1 },
    { "first_of_duplicate_sections", "[Vinkerpo]\r\nEnn\xE4tys=1\r\n[vinkerpo]\r\nEnn\xE4tys=2\r\n",
        1 },
    { "key_only_in_second_duplicate", "[Vinkerpo]\r\nx=1\r\n[VINKERPO]\r\nEnn\xE4tys=2\r\n",
        fallback },
    // Quotes.
    { "double_quoted", "[Vinkerpo]\r\nEnn\xE4tys=\"15\"\r\n", 15 },
    { "single_quoted", "[Vinkerpo]\r\nEnn\xE4tys='15'\r\n", 15 },
    { "blank_inside_quotes", "[Vinkerpo]\r\nEnn\xE4tys=\" 15\"\r\n", 15 },
    { "mismatched_quotes_stay", "[Vinkerpo]\r\nEnn\xE4tys=\"15'\r\n", 0 },
    { "empty_quotes_are_empty", "[Vinkerpo]\r\nEnn\xE4tys=\"\"\r\n", fallback },
    // The number.
    { "empty_value", "[Vinkerpo]\r\nEnn\xE4tys=\r\n", fallback },
    { "blank_value", "[Vinkerpo]\r\nEnn\xE4tys=  \t\r\n", fallback },
    { "leading_zeros", "[Vinkerpo]\r\nEnn\xE4tys=007\r\n", 7 },
    { "digits_then_letters", "[Vinkerpo]\r\nEnn\xE4tys=12abc\r\n", 12 },
    { "letters_read_as_zero", "[Vinkerpo]\r\nEnn\xE4tys=abc\r\n", 0 },
    { "minus_sign", "[Vinkerpo]\r\nEnn\xE4tys=-5\r\n", -5 },
    { "plus_sign", "[Vinkerpo]\r\nEnn\xE4tys=+5\r\n", 5 },
    { "two_signs", "[Vinkerpo]\r\nEnn\xE4tys=--5\r\n", 0 },
    { "blank_after_sign", "[Vinkerpo]\r\nEnn\xE4tys=- 5\r\n", 0 },
    { "hex_is_not_read", "[Vinkerpo]\r\nEnn\xE4tys=0x10\r\n", 0 },
    { "low_32_bits_kept", "[Vinkerpo]\r\nEnn\xE4tys=99999999999\r\n", 1215752191 },
    { "all_ones_is_minus_one", "[Vinkerpo]\r\nEnn\xE4tys=4294967295\r\n", -1 },
    { "smallest_int", "[Vinkerpo]\r\nEnn\xE4tys=-2147483648\r\n", -2147483647 - 1 },
    { "nul_ends_digits", "[Vinkerpo]\r\nEnn\xE4tys=1\0002\r\n"s, 1 },
};

INSTANTIATE_TEST_SUITE_P(Cases, ProfileRead, ::testing::ValuesIn(read_cases), row_name<ReadCase>);

struct WriteCase {
    const char *name;
    std::string before;
    // nullopt removes the entry; an empty text would be a value like any other.
    std::optional<std::string> value;
    // nullopt: the file is to stay as it is.
    std::optional<std::string> after;
    // Tells an absent file from an empty one, as both have "" in `before`. Setting a value gives
    // the same text for either.
    bool exists = true;
};

void PrintTo(const WriteCase &row, std::ostream *out)
{
    *out << row.name;
}

class ProfileWrite : public ::testing::TestWithParam<WriteCase> { };

TEST_P(ProfileWrite, ChangesOnlyTheEntry)
{
    const WriteCase &c = GetParam();
    // The view points into the row's own string, which outlives the call. The conversion keeps
    // nullopt as nullopt, so a removal stays a removal.
    const std::optional<std::string_view> value = c.value;
    EXPECT_EQ(profile_write(c.before, c.exists, game_section, game_key, value), c.after);
}

const std::string twelve = "12";
// Must stand before the tables that use it: objects in one source file are initialised from top to
// bottom, and the rows copy this text when they are built.
const std::string record_file = "[Vinkerpo]\r\nEnn\xE4tys=12\r\n";

// A new entry goes right after the section's last entry, or after the header if there is none, so
// closing blank lines and comments stay below it. Added lines end in CRLF even among LF lines, and
// an unfinished line is finished first: "[Vinkerpo]\nx=1" becomes
// "[Vinkerpo]\nx=1\r\nEnnätys=12\r\n". Writing the value already there returns the same text, not
// nullopt; nullopt comes from a removal that finds nothing. Only the first of two equal keys or
// sections is touched.
const WriteCase write_cases[] = {
    // Setting the value.
    { "missing_file_created", "", twelve, record_file, false },
    { "empty_file_filled", "", twelve, record_file },
    { "value_replaced", "[Vinkerpo]\r\nEnn\xE4tys=5\r\n", twelve, record_file },
    { "same_value_same_file", record_file, twelve, record_file },
    { "key_spelling_and_blanks_kept", "[vinkerpo]\r\n  ENN\xC4TYS = 5 \t\r\n", twelve,
        "[vinkerpo]\r\n  ENN\xC4TYS = 12 \t\r\n" },
    { "quoted_value_replaced_whole", "[Vinkerpo]\r\nEnn\xE4tys='5'\r\n", twelve, record_file },
    { "empty_value_filled", "[Vinkerpo]\r\nEnn\xE4tys=\r\n", twelve, record_file },
    { "lf_lines_kept", "[Vinkerpo]\nEnn\xE4tys=5\nx=1\n", twelve,
        "[Vinkerpo]\nEnn\xE4tys=12\nx=1\n" },
    { "foreign_bytes_kept", "\xFF\0;\r\n[Vinkerpo]\r\nEnn\xE4tys=5\r\n\x81\x8D"s, twelve,
        "\xFF\0;\r\n[Vinkerpo]\r\nEnn\xE4tys=12\r\n\x81\x8D"s },
    { "first_duplicate_key_set", "[Vinkerpo]\r\nEnn\xE4tys=1\r\nEnn\xE4tys=2\r\n", twelve,
        "[Vinkerpo]\r\nEnn\xE4tys=12\r\nEnn\xE4tys=2\r\n" },
    // Adding the entry to its section.
    { "entry_after_last_entry", "[Vinkerpo]\r\na=1\r\n;c\r\nb=2\r\n\r\n; loppu\r\n[Muu]\r\nc=3\r\n",
        twelve,
        "[Vinkerpo]\r\na=1\r\n;c\r\nb=2\r\nEnn\xE4tys=12\r\n\r\n; loppu\r\n[Muu]\r\nc=3\r\n" },
    { "entry_after_bare_header", "[Vinkerpo]\r\n; tyhj\xE4\r\n", twelve,
        "[Vinkerpo]\r\nEnn\xE4tys=12\r\n; tyhj\xE4\r\n" },
    { "comment_holding_an_entry_is_no_entry", "[Vinkerpo]\r\nx=1\r\n;Enn\xE4tys=99\r\n", twelve,
        "[Vinkerpo]\r\nx=1\r\nEnn\xE4tys=12\r\n;Enn\xE4tys=99\r\n" },
    { "entry_before_unfinished_closing_comment", "[Vinkerpo]\r\nx=1\r\n; loppu", twelve,
        "[Vinkerpo]\r\nx=1\r\nEnn\xE4tys=12\r\n; loppu" },
    { "crlf_line_among_lf_lines", "[Vinkerpo]\nx=1\n", twelve,
        "[Vinkerpo]\nx=1\nEnn\xE4tys=12\r\n" },
    { "unfinished_header_finished", "[Vinkerpo]", twelve, record_file },
    { "unfinished_entry_finished", "[Vinkerpo]\nx=1", twelve,
        "[Vinkerpo]\nx=1\r\nEnn\xE4tys=12\r\n" },
    { "first_duplicate_section_gets_it", "[Vinkerpo]\r\na=1\r\n[VINKERPO]\r\nEnn\xE4tys=5\r\n",
        twelve, "[Vinkerpo]\r\na=1\r\nEnn\xE4tys=12\r\n[VINKERPO]\r\nEnn\xE4tys=5\r\n" },
    { "entry_outside_sections_left", "Enn\xE4tys=5\r\n[Vinkerpo]\r\n", twelve,
        "Enn\xE4tys=5\r\n[Vinkerpo]\r\nEnn\xE4tys=12\r\n" },
    // Adding the section at the end.
    { "section_appended", "[Muu]\r\nx=1\r\n", twelve, "[Muu]\r\nx=1\r\n" + record_file },
    { "line_break_before_section", "[Muu]\r\nx=1", twelve, "[Muu]\r\nx=1\r\n" + record_file },
    { "blank_last_line_kept", "x\r\n\r\n", twelve, "x\r\n\r\n" + record_file },
    { "lone_cr_ends_last_line", "x\r", twelve, "x\r" + record_file },
    { "byte_order_mark_line_kept", "\xEF\xBB\xBF[Vinkerpo]\r\n", twelve,
        "\xEF\xBB\xBF[Vinkerpo]\r\n" + record_file },
    // Removing the entry.
    { "entry_removed", "[Vinkerpo]\r\nEnn\xE4tys=5\r\nx=1\r\n", std::nullopt,
        "[Vinkerpo]\r\nx=1\r\n" },
    { "header_stays", record_file, std::nullopt, "[Vinkerpo]\r\n" },
    { "unfinished_entry_removed", "[Vinkerpo]\r\nENN\xC4TYS=5", std::nullopt, "[Vinkerpo]\r\n" },
    { "first_duplicate_removed", "[Vinkerpo]\nEnn\xE4tys=1\nEnn\xE4tys=2\n", std::nullopt,
        "[Vinkerpo]\nEnn\xE4tys=2\n" },
    { "missing_entry_untouched", "[Vinkerpo]\r\nx=1\r\n", std::nullopt, std::nullopt },
    { "missing_section_untouched", "[Muu]\r\nEnn\xE4tys=5\r\n", std::nullopt, std::nullopt },
    { "missing_file_not_created", "", std::nullopt, std::nullopt, false },
};

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite, ::testing::ValuesIn(write_cases), row_name<WriteCase>);

// A file as a person or another program might leave it: comments, odd spacing, other sections,
// mixed line breaks, the game's names in other cases.
const std::vector<std::string> hand_edited = {
    "; Vinkerpon enn\xE4tys, k\xE4sin korjattu\r\n",
    "\r\n",
    "[Muu peli]\r\n",
    "Enn\xE4tys=999\r\n",
    "  [ VINKERPO ]   ; pelin oma osio\r\n",
    "v\xE4ri = sininen ; ei kommentti\r\n",
    "\tENN\xC4TYS\t=\t'7'\t\r\n",
    "# ei kommentti = 3\n",
    "rivi ilman merkki\xE4\r\n",
    "\r\n",
    "; loppu\r",
    "[vinkerpo]\r\n",
    "Enn\xE4tys=5\r\n",
    "[Viimeinen]\n",
    "x=1",
};

TEST(ProfileHandEdited, ReadsWritesAndRemovesInPlace)
{
    const std::string file = joined(hand_edited);
    // The 7 comes from the quoted entry under "[ VINKERPO ]". The 999 above it belongs to another
    // section, and the 5 below to a second section of the same name.
    EXPECT_EQ(profile_int(file, game_section, game_key, fallback), 7);
    // A line that starts with # is an ordinary entry, key and all, and is found in any case of
    // letters.
    EXPECT_EQ(profile_int(file, "vinkerpo", "# EI KOMMENTTI", fallback), 3);
    EXPECT_EQ(profile_int(file, "Muu peli", game_key, fallback), 999);
    EXPECT_EQ(profile_int(file, "viimeinen", "X", fallback), 1);

    std::vector<std::string> written = hand_edited;
    written[6] = "\tENN\xC4TYS\t=\t20\t\r\n";
    EXPECT_EQ(profile_write(file, true, game_section, game_key, "20"), joined(written));

    std::vector<std::string> removed = hand_edited;
    // The expected text loses this one line; the comment-like lines, the stray line and the mixed
    // breaks around it are all kept.
    removed.erase(removed.begin() + 6);
    const std::optional<std::string> after_removal
        = profile_write(file, true, game_section, game_key, std::nullopt);
    // An assertion and not an expectation, because the lines below dereference the optional and
    // need it to hold a text.
    ASSERT_EQ(after_removal, joined(removed));
    // The duplicate section further down is not the game's section.
    EXPECT_EQ(profile_int(*after_removal, game_section, game_key, fallback), fallback);

    std::vector<std::string> readded = removed;
    // With the entry gone, "# ei kommentti = 3" is at 6 and is the section's last entry, so the
    // new line lands at 7. The line without an equals sign is no entry and ends up below it. The
    // new line has the game's own spelling, since the old one was lost with the removal.
    readded.insert(readded.begin() + 7, "Enn\xE4tys=21\r\n");
    EXPECT_EQ(profile_write(*after_removal, true, game_section, game_key, "21"), joined(readded));
}

// A write that keeps a higher number in the file: the number compared is the one a read gives.
struct HigherCase {
    const char *name;
    std::string before;
    // A plain string, unlike in WriteCase: there is no removal in a write that compares numbers.
    std::string value;
    std::optional<std::string> after; // nullopt: the file stays as it is
    bool exists = true;
};

void PrintTo(const HigherCase &row, std::ostream *out)
{
    *out << row.name;
}

class ProfileWriteHigher : public ::testing::TestWithParam<HigherCase> { };

// The old entry is read as a number first, and a higher one gives nullopt. So 13 stays against 9,
// though as text "9" sorts after "13", and "50abc" stays because it reads as 50. An equal number
// is still written: 0012 turns into 12.
TEST_P(ProfileWriteHigher, KeepsAHigherNumber)
{
    const HigherCase &c = GetParam();
    EXPECT_EQ(profile_write_higher(c.before, c.exists, game_section, game_key, c.value), c.after);
}

// "abc" reads as 0 and -50 is below 0, so both give way. The 50 under [Muu] has no say, since just
// the entry in the given section is compared; the section is then appended as in an ordinary
// write.
const HigherCase higher_cases[] = {
    { "missing_file_created", "", "12", record_file, false },
    { "no_entry_added", "[Vinkerpo]\r\n", "12", record_file },
    { "lower_replaced", "[Vinkerpo]\r\nEnn\xE4tys=5\r\n", "12", record_file },
    { "higher_kept", "[Vinkerpo]\r\nEnn\xE4tys=50\r\n", "12", std::nullopt },
    { "higher_by_number_not_by_text", "[Vinkerpo]\r\nEnn\xE4tys=13\r\n", "9", std::nullopt },
    { "equal_written_in_the_game_s_form", "[Vinkerpo]\r\nEnn\xE4tys=0012\r\n", "12", record_file },
    { "higher_with_trailing_text_kept", "[Vinkerpo]\r\nEnn\xE4tys=50abc\r\n", "12", std::nullopt },
    { "not_a_number_replaced", "[Vinkerpo]\r\nEnn\xE4tys=abc\r\n", "12", record_file },
    { "negative_replaced", "[Vinkerpo]\r\nEnn\xE4tys=-50\r\n", "0",
        "[Vinkerpo]\r\nEnn\xE4tys=0\r\n" },
    { "other_section_s_higher_entry_ignored", "[Muu]\r\nEnn\xE4tys=50\r\n", "12",
        "[Muu]\r\nEnn\xE4tys=50\r\n" + record_file },
};

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWriteHigher, ::testing::ValuesIn(higher_cases), row_name<HigherCase>);

// No file is involved here: the question is whether the names and the value can stand in the
// format at all.
struct StorableCase {
    const char *name;
    std::string section;
    std::string key;
    std::optional<std::string> value;
    bool storable;
};

void PrintTo(const StorableCase &row, std::ostream *out)
{
    *out << row.name;
}

class ProfileStorable : public ::testing::TestWithParam<StorableCase> { };

// A removal has no value to check, so with nullopt the answer rests on the section and the key.
TEST_P(ProfileStorable, TellsWhatReadsBack)
{
    const StorableCase &c = GetParam();
    const std::optional<std::string_view> value = c.value;
    EXPECT_EQ(profile_storable(c.section, c.key, value), c.storable);
}

// The refused names are those that a read would take for something else. "a]b" as a header ends at
// its first bracket and reads as section a; " a" loses its blank; the key "a=b" with value 1 would
// read as key a with value "b=1"; ";a" makes a comment and "[a]" a header. A value is less bound:
// semicolons, quotes, brackets, an equals sign and even a NUL pass, but a line break does not.
const StorableCase storable_cases[] = {
    { "game_entry", game_section, game_key, "12", true },
    { "removal", game_section, game_key, std::nullopt, true },
    { "odd_value", game_section, game_key, " ;\"x'=]\0"s, true },
    { "line_break_in_value", game_section, game_key, "1\r\n[x]", false },
    { "cr_in_key", game_section, "a\rb", "1", false },
    { "lf_in_section", "a\nb", game_key, "1", false },
    { "bracket_in_section", "a]b", game_key, "1", false },
    { "blank_around_section", " a", game_key, "1", false },
    { "equals_in_key", game_section, "a=b", "1", false },
    { "tab_around_key", game_section, "a\t", "1", false },
    { "key_like_comment", game_section, ";a", "1", false },
    { "key_like_header", game_section, "[a]", "1", false },
};

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileStorable, ::testing::ValuesIn(storable_cases), row_name<StorableCase>);

} // namespace
