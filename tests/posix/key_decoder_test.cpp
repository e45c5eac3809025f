// The key decoder: terminal bytes in, PC keystrokes out.
#include "platform/posix/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Key {
    int character;
    int scan;
    bool operator==(const Key& other) const { return character == other.character && scan == other.scan; }
};

std::ostream& operator<<(std::ostream& out, const Key& key) {
    return out << "{" << key.character << ", 0x" << std::hex << key.scan << std::dec << "}";
}

// Feeds `bytes`, then the escape time-out when `timeout` is set, and
// returns every key that came out.
std::vector<Key> decode(const std::string& bytes, KeySource source = KeySource::terminal, bool timeout = true) {
    KeyDecoder decoder;
    key_decoder_reset(decoder, source);
    std::vector<Key> keys;
    auto drain = [&] {
        Keystroke key;
        while (key_decoder_take(decoder, &key)) keys.push_back(Key{key.character, key.scan});
    };
    for (unsigned char byte : bytes) {
        key_decoder_feed(decoder, byte);
        drain();
    }
    if (timeout) key_decoder_timeout(decoder);
    drain();
    return keys;
}

constexpr Key kIgnored = {0, 0};
constexpr Key kEnter = {13, 0x1C};
constexpr Key kBackspace = {8, 0x0E};
constexpr Key kEsc = {27, 0x01};
constexpr Key kLeft = {0, 75};

struct Case {
    const char* name;
    std::string bytes;
    std::vector<Key> keys;
};

TEST(KeyDecoder, SingleBytesAndSequencesFromTerminals) {
    const Case cases[] = {
        {"printable with scan codes", "yY ~", {{'y', 0x15}, {'Y', 0x15}, {' ', 0x39}, {'~', 0x29}}},
        {"DEL and BS are Backspace", "\x7f\x08", {kBackspace, kBackspace}},
        {"CR is Enter", "\r", {kEnter}},
        {"LF from a terminal is Ctrl-Enter", "\n", {{10, 0x1C}}},
        {"Ctrl-C and Ctrl-S are plain keys", "\x03\x13", {{3, 0x2E}, {19, 0x1F}}},
        {"NUL is Ctrl-2", std::string(1, '\0'), {{0, 0x03}}},
        {"Tab", "\t", {{9, 0x0F}}},
        {"lone ESC after the time-out", "\x1b", {kEsc}},
        {"xterm Left", "\x1b[D", {kLeft}},
        {"SS3 Left (application cursor keys)", "\x1bOD", {kLeft}},
        {"Shift-Left is still Left", "\x1b[1;2D", {kLeft}},
        {"Ctrl-Left is another key", "\x1b[1;5D", {{0, 0x73}}},
        {"Alt-Left", "\x1b[1;3D", {{0, 0x9B}}},
        {"rxvt Shift-Left", "\x1b[d", {kLeft}},
        {"rxvt Ctrl-Left", "\x1bOd", {{0, 0x73}}},
        {"arrows", "\x1b[A\x1b[B\x1b[C", {{0, 0x48}, {0, 0x50}, {0, 0x4D}}},
        {"Home and End, three ways", "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~\x1bOH",
         {{0, 0x47}, {0, 0x4F}, {0, 0x47}, {0, 0x4F}, {0, 0x47}, {0, 0x4F}, {0, 0x47}}},
        {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {{0, 0x52}, {0, 0x53}, {0, 0x49}, {0, 0x51}}},
        {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {{0, 0x3B}, {0, 0x3C}, {0, 0x3D}, {0, 0x3E}}},
        {"Linux console F1 and F5", "\x1b[[A\x1b[[E", {{0, 0x3B}, {0, 0x3F}}},
        {"rxvt F1, F5, F10, F11, F12", "\x1b[11~\x1b[15~\x1b[21~\x1b[23~\x1b[24~",
         {{0, 0x3B}, {0, 0x3F}, {0, 0x44}, {0, 0x85}, {0, 0x86}}},
        {"Shift-F1 and Ctrl-F12", "\x1b[1;2P\x1b[24;5~", {{0, 0x54}, {0, 0x8A}}},
        {"rxvt Shift-Del, Ctrl-Del", "\x1b[3$\x1b[3^", {{0, 0x53}, {0, 0x93}}},
        {"Shift-Tab", "\x1b[Z", {{0, 0x0F}}},
        {"keypad Enter and digit", "\x1bOM\x1bOq", {kEnter, {'1', 0x02}}},
        {"Alt-letter", "\x1bx", {{0, 0x2D}}},
        {"ESC ESC is Esc, then a sequence", "\x1b\x1b[D", {kEsc, kLeft}},
        {"UTF-8 in the PC set", "\xc3\xa9", {{0x82, 0}}},
        {"UTF-8 outside the PC set", "\xe2\x82\xac", {{0xFF, 0}}},
        {"unknown final", "\x1b[5X", {kIgnored}},
        {"private parameters (a focus or mouse report)", "\x1b[?1;2cY", {kIgnored, {'Y', 0x15}}},
        {"bracketed paste marker", "\x1b[200~", {kIgnored}},
        {"a number where none belongs", "\x1b[2D", {kIgnored}},
        {"a control byte breaks a sequence, then counts", "\x1b[1\r", {kIgnored, kEnter}},
        {"a sequence cut by the time-out", "\x1b[1;", {kIgnored}},
        {"overlong parameters", "\x1b[11111111111111111111111~", {kIgnored}},
        {"intermediates", "\x1b[1 q", {kIgnored}},
        {"stray continuation byte", "\x80y", {kIgnored, {'y', 0x15}}},
        {"UTF-8 cut short", "\xc3y", {kIgnored, {'y', 0x15}}},
        {"Linux console prefix with a wrong letter", "\x1b[[Zy", {kIgnored, {'y', 0x15}}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
}

TEST(KeyDecoder, StreamLinesEndInLfOrCrLfOnce) {
    const Case cases[] = {
        {"LF", "y\n", {{'y', 0x15}, kEnter}},
        {"CR LF once", "y\r\n", {{'y', 0x15}, kEnter}},
        {"CR alone", "y\r", {{'y', 0x15}, kEnter}},
        {"two empty lines", "\n\n", {kEnter, kEnter}},
        {"CR LF LF is two", "\r\n\n", {kEnter, kEnter}},
        {"CR CR LF is two", "\r\r\n", {kEnter, kEnter}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes, KeySource::stream), c.keys) << c.name;
}

TEST(KeyDecoder, EscWaitsForTheTimeOutAndSequencesNeverLeakPieces) {
    KeyDecoder decoder;
    key_decoder_reset(decoder, KeySource::terminal);
    Keystroke key;
    key_decoder_feed(decoder, 0x1b);
    EXPECT_TRUE(key_decoder_pending(decoder));
    EXPECT_FALSE(key_decoder_take(decoder, &key)) << "an ESC is not Esc until the time-out";
    key_decoder_feed(decoder, '[');
    key_decoder_feed(decoder, '1');
    EXPECT_FALSE(key_decoder_take(decoder, &key)) << "no piece of an open sequence comes out";
    key_decoder_timeout(decoder);
    ASSERT_TRUE(key_decoder_take(decoder, &key));
    EXPECT_EQ(key.character, 0);
    EXPECT_EQ(key.scan, 0);
    EXPECT_FALSE(key_decoder_take(decoder, &key)) << "the cut sequence is one ignored key";
    EXPECT_FALSE(key_decoder_pending(decoder));
    key_decoder_timeout(decoder);
    EXPECT_FALSE(key_decoder_take(decoder, &key)) << "a time-out with nothing open gives nothing";
}

// Every byte string decodes into keys the line editor can take: no printable
// key ever comes from inside an escape sequence.
TEST(KeyDecoder, NoPrintableKeyFromInsideASequence) {
    for (int final_byte = 0x40; final_byte <= 0x7E; ++final_byte) {
        for (const char* prefix : {"\x1b[", "\x1bO", "\x1b[1;5", "\x1b[["}) {
            std::string bytes = std::string(prefix) + static_cast<char>(final_byte);
            std::vector<Key> keys = decode(bytes);
            ASSERT_EQ(keys.size(), 1u) << bytes.substr(1);
            bool keypad = std::string(prefix) == "\x1bO";
            if (!keypad) {
                EXPECT_EQ(keys[0].character, 0) << bytes.substr(1);
            }
        }
    }
}

}  // namespace
