/*
 * Compares qz::code128, which turns text into the character codes of a Code 128 symbol, with
 * results worked out beforehand. A table of short texts, run as one parameterised test, covers the
 * choice between sets B and C, the doubled apostrophe and the refused texts, whose result is
 * empty. Two texts of 40000 characters get their check symbol from a formula here, and their
 * length, ends and body are tested separately.
 */
#include "entry/Code128.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::vector<int> codesOf(const std::u16string& text) {
    return {text.begin(), text.end()};
}

struct Case {
    const char* name;
    std::u16string text;
    std::vector<int> expected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Code128Cases : public ::testing::TestWithParam<Case> {};

TEST_P(Code128Cases, EncodesAsExpected) {
    const Case& c = GetParam();
    EXPECT_EQ(codesOf(qz::code128(c.text)), c.expected);
}

// The codes are a start (209 for set B, 210 for set C), the data, a check symbol and 211. In
// AB1234, 204 switches to set C and the pairs 12 and 34 become 44 and 66. The check is 104 + 1*33
// + 2*34 + 3*99 + 4*12 + 5*34 = 720, 720 mod 103 = 102, and 102 + 105 = 207.
const Case cases[] = {
    // The worked results.
    {"TwoDigits", u"12", {209, 49, 50, 86, 211}},
    {"FourDigitsAtStart", u"1234", {210, 44, 66, 114, 211}},
    {"OddRunEndsInSetB", u"12345", {210, 44, 66, 205, 53, 86, 211}},
    {"FourDigitsAtEnd", u"AB1234", {209, 65, 66, 204, 44, 66, 207, 211}},
    {"FourDigitsInsideStayInSetB", u"AB12345CD", {209, 65, 66, 49, 50, 51, 52, 53, 67, 68, 90, 211}},
    {"SixDigitsInside", u"AB123456CD", {209, 65, 66, 204, 44, 66, 88, 205, 67, 68, 126, 211}},
    // Edge cases.
    {"OneDigit", u"1", {209, 49, 50, 211}},
    {"ThreeDigits", u"123", {209, 49, 50, 51, 40, 211}},
    {"FourDigitsThenText", u"1234AB", {210, 44, 66, 205, 65, 66, 98, 211}},
    {"SixDigitsAfterText", u"12a456789", {209, 49, 50, 97, 204, 77, 99, 121, 73, 211}},
    {"DataApostropheDoubled", u"a'b", {209, 97, 39, 39, 98, 104, 211}},
    {"DigitPairApostropheDoubled", u"0007", {210, 32, 39, 39, 48, 211}},
    {"CheckApostropheDoubled", u"AF", {209, 65, 70, 39, 39, 211}},
    {"DigitPairsAboveNinetyFour", u"9999", {210, 204, 204, 125, 211}},
    {"LowestAndHighestSetB", u" ~", {209, 32, 126, 118, 211}},
    {"QuestionMarkItself", u"?", {209, 63, 64, 211}},
    {"Code203PassedThrough", u"A\u00CBB", {209, 65, 203, 66, 55, 211}},
    // Refused: the result is empty.
    {"Empty", u"", {}},
    {"ControlCharacter", u"AB\tC", {}},
    {"Delete", u"AB\u007F", {}},
    {"Code128Euro", u"\u20AC", {}},
    {"Code160", u"\u00A0", {}},
    {"Code202", u"\u00CA", {}},
    {"Code204", u"\u00CC", {}},
    {"Code255", u"\u00FF", {}},
    {"UnassignedCode129", u"\u0081", {}},
    // Outside the code page: refused, not encoded as "?".
    {"OutsideCodePage", u"A\u0100B", {}},
    {"SurrogatePair", u"A\U0001F600", {}},
};

INSTANTIATE_TEST_SUITE_P(Table, Code128Cases, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& param) { return param.param.name; });

// The check symbol of a start symbol followed by `count` copies of one symbol value.
int checkOfRepeated(std::uint64_t start, std::uint64_t value, std::uint64_t count) {
    // Copy number i has weight i, so the weights add up to a triangular number. For 40000 copies
    // that is 800020000, and times 90 for z it no longer fits 32 bits.
    const std::uint64_t weights = count * (count + 1) / 2;
    const auto check = static_cast<int>((start + value * weights) % 103);
    return check < 95 ? check + 32 : check + 105;
}

TEST(Code128Long, FortyThousandDigitsEncodeInSetC) {
    const std::u16string result = qz::code128(std::u16string(40000, u'1'));
    ASSERT_EQ(result.size(), 1u + 20000u + 2u);
    EXPECT_EQ(result.front(), 210);
    EXPECT_EQ(result.find_first_not_of(u'+', 1), 20001u); // the pair 11 is the character 43
    // The remainder is 29, so the check is the character 61, which is no plus sign: the search
    // above can stop here.
    EXPECT_EQ(result[20001], checkOfRepeated(105, 11, 20000));
    EXPECT_EQ(result.back(), 211);
}

TEST(Code128Long, FortyThousandCharactersEncodeInSetB) {
    const std::u16string result = qz::code128(std::u16string(40000, u'z'));
    ASSERT_EQ(result.size(), 1u + 40000u + 2u);
    EXPECT_EQ(result.front(), 209);
    EXPECT_EQ(result.find_first_not_of(u'z', 1), 40001u);
    EXPECT_EQ(result[40001], checkOfRepeated(104, 'z' - 32, 40000));
    EXPECT_EQ(result.back(), 211);
}

} // namespace
