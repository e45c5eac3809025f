// Standard input's bytes to PC keystrokes: the decoder both hosted
// platforms read a file or pipe of answers with.
#include "platform/host/answer_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The end of the answers, among the keys.
constexpr int kEnd = -1;

// The character codes of the keys that `bytes` give, and kEnd for each
// byte fed after the answers have ended.
std::vector<int> keys_of(const std::string& bytes) {
    // A new, reset decoder for each call, because what a byte gives depends on those before it: EF
    // BB BF gives no key at the start of the text but gives 0xFF after a 'y'.
    AnswerDecoder decoder;
    answer_decoder_reset(decoder);
    std::vector<int> keys;
    for (unsigned char byte : bytes) {
        // Left unset, so it may be read only in the branch where the feed has answered `key`.
        Keystroke key;
        switch (answer_decoder_feed(decoder, byte, &key)) {
        case AnswerFed::key: keys.push_back(key.character); break;
        case AnswerFed::end: keys.push_back(kEnd); break;
        case AnswerFed::nothing: break;
        }
    }
    // No call marks the end of the input, so a character cut short there adds nothing: the lone
    // 'z' of utf16_half_unit_at_the_end leaves just the 'y'.
    return keys;
}

constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kBackspace = 8;

// `bytes` is a std::string so that it can hold NULs, but a literal with a NUL in it needs its
// length given, or it would be cut at the first one. `name` becomes part of the test's name, so it
// must be unique and hold just letters, digits and underscores.
struct Case {
    const char* name;
    std::string bytes;
    std::vector<int> keys;
};

// GoogleTest finds this by argument-dependent lookup, so a failure prints the case's name.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// An LF right after a CR gives no second Enter. In empty_lines the six bytes split into LF, CR LF,
// CR and CR LF, hence four Enters. A well-formed character outside the code page still gives a
// key, 0xFF, while malformed bytes give none. In UTF-16 the end comes with a unit's second byte:
// in utf16_ctrl_z the 1A gives nothing, its 00 gives the first kEnd, and the two bytes of 'z' give
// one each.
const Case kCases[] = {
    {"lf_lines", "y\nn\n", {'y', kEnter, 'n', kEnter}},
    {"crlf_lines", "y\r\nn\r\n", {'y', kEnter, 'n', kEnter}},
    {"cr_lines", "y\rn\r", {'y', kEnter, 'n', kEnter}},
    {"empty_lines", "\n\r\n\r\r\n", {kEnter, kEnter, kEnter, kEnter}},
    {"lf_cr_is_two", "\n\r", {kEnter, kEnter}},
    {"crlf_lf_is_two", "\r\n\n", {kEnter, kEnter}},
    {"esc_is_esc_before_anything", "\x1b[A\x1bOP\x1b\x1b", {kEsc, '[', 'A', kEsc, 'O', 'P', kEsc, kEsc}},
    {"erase_bytes", "ab\x7f\x08", {'a', 'b', kBackspace, kBackspace}},
    {"control_codes", std::string("\t\x01\0", 3), {9, 1, 0}},
    {"utf8_in_code_page_437", "\xc3\xa9", {0x82}},
    {"utf8_outside_code_page_437", "\xe2\x82\xac", {0xFF}},
    {"utf8_cut_by_ascii", "\xc3y", {'y'}},
    {"stray_continuation", "\xa9y", {'y'}},
    {"overlong_form", "\xe0\x80\xafy", {'y'}},
    {"encoded_surrogate", "\xed\xa0\x80y", {'y'}},
    {"bytes_that_begin_nothing", "y\xc0\xf8\xff\xfe", {'y'}},
    {"utf8_mark_at_the_start", "\xef\xbb\xbfy", {'y'}},
    {"utf8_mark_later_is_a_character", "y\xef\xbb\xbf", {'y', 0xFF}},
    {"ff_alone_at_the_start", "\xffy", {'y'}},
    {"fe_fe_is_no_mark", "\xfe\xfey", {'y'}},
    {"utf16_little", std::string("\xff\xfey\0\r\0\n\0", 8), {'y', kEnter}},
    {"utf16_big", std::string("\xfe\xff\0y\0\r\0\n", 8), {'y', kEnter}},
    {"utf16_in_code_page_437", std::string("\xff\xfe\xe9\0", 4), {0x82}},
    {"utf16_nul_is_a_key", std::string("\xff\xfe\0\0", 4), {0}},
    {"utf16_surrogate_pair", std::string("\xff\xfe\x3d\xd8\x00\xde", 6), {0xFF}},
    {"utf16_lone_low_surrogate", std::string("\xff\xfe\x00\xdey\0", 6), {'y'}},
    {"utf16_lone_high_surrogate", std::string("\xff\xfe\x3d\xd8y\0", 6), {'y'}},
    {"utf16_mark_later_is_a_character", std::string("\xff\xfe\xff\xfey\0", 6), {0xFF, 'y'}},
    {"utf16_half_unit_at_the_end", std::string("\xff\xfey\0z", 5), {'y'}},
    // Ctrl-Z ends the answers, wherever it stands, and nothing after it is
    // read as a key.
    {"ctrl_z_first", "\x1ay\n", {kEnd, kEnd, kEnd}},
    {"ctrl_z_ends_a_line", "y\x1a\ny\n", {'y', kEnd, kEnd, kEnd, kEnd}},
    {"ctrl_z_cuts_a_utf8_character", "\xc3\x1a\xa9", {kEnd, kEnd}},
    {"ctrl_z_after_cr_is_no_pair", "y\r\x1a\n", {'y', kEnter, kEnd, kEnd}},
    {"utf16_ctrl_z", std::string("\xff\xfey\0\x1a\0z\0", 8), {'y', kEnd, kEnd, kEnd}},
    {"utf16_1a_as_high_byte_is_no_ctrl_z", std::string("\xff\xfe\0\x1ay\0", 6), {0xFF, 'y'}},
};

class AnswerDecoderTest : public testing::TestWithParam<Case> {};

TEST_P(AnswerDecoderTest, GivesTheKeysOfTheText) { EXPECT_EQ(keys_of(GetParam().bytes), GetParam().keys); }

INSTANTIATE_TEST_SUITE_P(Bytes, AnswerDecoderTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param_info) { return param_info.param.name; });

// Scan codes need their own test, since keys_of keeps just the character.
TEST(AnswerDecoder, EditKeysHaveThePcScanCodes) {
    struct Expected {
        uint8_t byte;
        uint8_t character;
        uint8_t scan;
    };
    const Expected expected[] = {{'\n', 13, 0x1C}, {0x7F, 8, 0x0E}, {0x1B, 27, 0x01}, {'\t', 9, 0x0F}};
    for (const Expected& e : expected) {
        AnswerDecoder decoder;
        answer_decoder_reset(decoder);
        Keystroke key{};
        // ASSERT, so that the key is not compared when the byte gave none. The cast makes the
        // message show a number, not a raw control character.
        ASSERT_EQ(answer_decoder_feed(decoder, e.byte, &key), AnswerFed::key) << int(e.byte);
        EXPECT_EQ(key.character, e.character);
        EXPECT_EQ(key.scan, e.scan);
    }
}

// A reader that stops at a line end learns whether the next bytes are the
// LF of a CR LF pair, in either encoding.
TEST(AnswerDecoder, SaysWhichBytesPairWithTheLastCr) {
    struct Pair {
        const char* name;
        std::string before;  // ends the line, or not
        uint8_t length;
        std::string lf;      // the bytes that pair
        std::string other;   // bytes of the same length that do not
    };
    // A length of 0 means that no pair can follow. In utf16_after_half_a_unit the byte after the
    // CR has already begun a new unit, so a whole LF can no longer come next.
    const Pair pairs[] = {
        {"utf8_after_cr", "y\r", 1, "\n", "y"},
        {"utf8_after_lf", "y\n", 0, "", ""},
        {"utf8_after_a_character", "y", 0, "", ""},
        {"utf16_little_after_cr", std::string("\xff\xfe\r\0", 4), 2, std::string("\n\0", 2), std::string("\0\n", 2)},
        {"utf16_big_after_cr", std::string("\xfe\xff\0\r", 4), 2, std::string("\0\n", 2), std::string("\n\0", 2)},
        {"utf16_after_half_a_unit", std::string("\xff\xfe\r\0\n", 5), 0, "", ""},
        {"after_ctrl_z", "y\r\x1a", 0, "", ""},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        AnswerDecoder decoder;
        answer_decoder_reset(decoder);
        Keystroke key;
        for (unsigned char byte : p.before) answer_decoder_feed(decoder, byte, &key);
        // A wrong length ends the whole test here, before any bytes are compared against it.
        ASSERT_EQ(answer_decoder_pair_length(decoder), p.length);
        if (p.length == 0) continue;
        EXPECT_TRUE(answer_decoder_is_pair(decoder, reinterpret_cast<const uint8_t*>(p.lf.data())));
        // For UTF-16, `other` is the LF with its two bytes swapped, so a comparison that ignored
        // the byte order found from the mark would fail here.
        EXPECT_FALSE(answer_decoder_is_pair(decoder, reinterpret_cast<const uint8_t*>(p.other.data())));
    }
}

}  // namespace
