// The key decoder: terminal bytes in, PC keystrokes out.
#include "platform/posix/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A key as its readers see it. The line editor reads the character, and the
// scan code only to tell Left from the other keys without one; the scan
// codes of all other keys are passed on but nothing reads them.
enum class Scan : uint8_t { unread, left_arrow };

// Equality compares both members, so a key of character 0 that is Left differs from one that is
// not: {0, left_arrow} is not {0, unread}.
struct Key {
    int character;
    Scan scan;
    bool operator==(const Key& other) const { return character == other.character && scan == other.scan; }
};

// GoogleTest prints a failed comparison through this. The character appears as a number, so that
// 27 or 8 reads as {27} or {8} and puts no control byte into the report.
std::ostream& operator<<(std::ostream& out, const Key& key) {
    return out << "{" << key.character << (key.scan == Scan::left_arrow ? ", Left" : "") << "}";
}

// The scan code counts solely when the character is 0 and the code is Left's. Any other scan code
// becomes `unread`, so these tests do not tie the decoder to particular codes for function keys or
// letters.
Key key_of(Keystroke key) {
    bool left = key.character == 0 && key.scan == kScanLeftArrow;
    return Key{key.character, left ? Scan::left_arrow : Scan::unread};
}

// Feeds `bytes`, then the escape time-out, and returns every key that came
// out.
std::vector<Key> decode(const std::string& bytes) {
    KeyDecoder decoder;
    // The decoder needs its reset before the first byte. A fresh one for each call keeps an
    // unfinished sequence from reaching the next case.
    key_decoder_reset(decoder);
    std::vector<Key> keys;
    auto drain = [&] {
        Keystroke key;
        while (key_decoder_take(decoder, &key)) keys.push_back(key_of(key));
    };
    // The bytes are taken as unsigned, since those of UTF-8 lie above 0x7F and would be negative
    // where char is signed.
    for (unsigned char byte : bytes) {
        key_decoder_feed(decoder, byte);
        // Draining after each byte keeps the keys in order and allows for a byte that completes
        // more than one: in "\x1b[1\r" the return both breaks the sequence and is Enter.
        drain();
    }
    // Without the time-out at the end a lone ESC or a sequence cut short, such as "\x1b[1;", would
    // still be held and its key missing from the result.
    key_decoder_timeout(decoder);
    drain();
    return keys;
}

// A key without a character that is not Left: every editor ignores it.
constexpr Key kNoCharacter = {0, Scan::unread};
constexpr Key kEnter = {13, Scan::unread};
constexpr Key kBackspace = {8, Scan::unread};
constexpr Key kEsc = {27, Scan::unread};
constexpr Key kLeft = {0, Scan::left_arrow};
// The character is given as a number or a letter: typed(3) is Ctrl-C, typed('1') the digit.
constexpr Key typed(int character) { return Key{character, Scan::unread}; }

// `keys` is the complete expected output, so a key too many fails a case just as a missing one
// does.
struct Case {
    const char* name;
    std::string bytes;
    std::vector<Key> keys;
};

TEST(KeyDecoder, SingleBytesAndSequencesFromTerminals) {
    // The second parameter of a cursor sequence is the modifier: 2 is Shift, 3 Alt, 5 Ctrl. So
    // "1;2D" must remain Left while "1;5D" becomes a key without a character. The NUL case builds
    // its string by count, because a literal would end at the NUL. In the UTF-8 cases C3 A9 is é,
    // which is 0x82 in code page 437; the euro sign has no place there and gives 0xFF.
    const Case cases[] = {
        {"printable", "yY ~", {typed('y'), typed('Y'), typed(' '), typed('~')}},
        {"DEL and BS are Backspace", "\x7f\x08", {kBackspace, kBackspace}},
        {"CR is Enter", "\r", {kEnter}},
        {"LF is Enter too, as ICRNL leaves a key typed ahead", "\n", {kEnter}},
        {"CR LF is one Enter, as a terminal in new-line mode sends it", "\r\n", {kEnter}},
        {"LF LF and CR CR are two", "\n\n\r\r", {kEnter, kEnter, kEnter, kEnter}},
        {"Ctrl-C and Ctrl-S are plain keys", "\x03\x13", {typed(3), typed(19)}},
        {"NUL is Ctrl-2", std::string(1, '\0'), {kNoCharacter}},
        {"Tab", "\t", {typed(9)}},
        {"lone ESC after the time-out", "\x1b", {kEsc}},
        {"xterm Left", "\x1b[D", {kLeft}},
        {"SS3 Left (application cursor keys)", "\x1bOD", {kLeft}},
        {"Shift-Left is still Left", "\x1b[1;2D", {kLeft}},
        {"Ctrl-Left is another key", "\x1b[1;5D", {kNoCharacter}},
        {"Alt-Left", "\x1b[1;3D", {kNoCharacter}},
        {"rxvt Shift-Left", "\x1b[d", {kLeft}},
        {"rxvt Ctrl-Left", "\x1bOd", {kNoCharacter}},
        // Each of these is one key without a character, never pieces.
        {"other arrows, Home and End three ways, Ins Del PgUp PgDn",
         "\x1b[A\x1b[B\x1b[C\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~\x1bOH\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
         std::vector<Key>(14, kNoCharacter)},
        {"function keys of xterm, the Linux console and rxvt, with modifiers",
         "\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[[A\x1b[[E\x1b[11~\x1b[15~\x1b[21~\x1b[23~\x1b[24~\x1b[1;2P\x1b[24;5~",
         std::vector<Key>(13, kNoCharacter)},
        {"rxvt Shift-Del and Ctrl-Del, Shift-Tab", "\x1b[3$\x1b[3^\x1b[Z", std::vector<Key>(3, kNoCharacter)},
        {"keypad Enter and digit", "\x1bOM\x1bOq", {kEnter, typed('1')}},
        {"Alt-letter", "\x1bx", {kNoCharacter}},
        {"ESC ESC is Esc, then a sequence", "\x1b\x1b[D", {kEsc, kLeft}},
        {"UTF-8 in the PC set", "\xc3\xa9", {typed(0x82)}},
        {"UTF-8 outside the PC set", "\xe2\x82\xac", {typed(0xFF)}},
        {"unknown final", "\x1b[5X", {kNoCharacter}},
        {"private parameters (a focus or mouse report)", "\x1b[?1;2cY", {kNoCharacter, typed('Y')}},
        {"bracketed paste marker", "\x1b[200~", {kNoCharacter}},
        {"a number where none belongs", "\x1b[2D", {kNoCharacter}},
        {"a control byte breaks a sequence, then counts", "\x1b[1\r", {kNoCharacter, kEnter}},
        {"a sequence cut by the time-out", "\x1b[1;", {kNoCharacter}},
        {"overlong parameters", "\x1b[11111111111111111111111~", {kNoCharacter}},
        {"intermediates", "\x1b[1 q", {kNoCharacter}},
        {"stray continuation byte", "\x80y", {kNoCharacter, typed('y')}},
        {"UTF-8 cut short", "\xc3y", {kNoCharacter, typed('y')}},
        {"Linux console prefix with a wrong letter", "\x1b[[Zy", {kNoCharacter, typed('y')}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
}

TEST(KeyDecoder, EscWaitsForTheTimeOutAndSequencesNeverLeakPieces) {
    KeyDecoder decoder;
    key_decoder_reset(decoder);
    Keystroke key;
    key_decoder_feed(decoder, 0x1b);
    // Pending tells the caller that a time-out is still needed; the byte alone has decided nothing
    // yet.
    EXPECT_TRUE(key_decoder_pending(decoder));
    EXPECT_FALSE(key_decoder_take(decoder, &key)) << "an ESC is not Esc until the time-out";
    key_decoder_feed(decoder, '[');
    key_decoder_feed(decoder, '1');
    EXPECT_FALSE(key_decoder_take(decoder, &key)) << "no piece of an open sequence comes out";
    // The open sequence is now ESC [ 1. The time-out closes it as one key without a character;
    // giving Esc, '[' and '1' instead would type two characters into an answer.
    key_decoder_timeout(decoder);
    ASSERT_TRUE(key_decoder_take(decoder, &key));
    EXPECT_EQ(key_of(key), kNoCharacter);
    EXPECT_FALSE(key_decoder_take(decoder, &key)) << "the cut sequence is one ignored key";
    EXPECT_FALSE(key_decoder_pending(decoder));
    // A time-out that comes late, after the sequence has been settled, must not produce a second
    // key.
    key_decoder_timeout(decoder);
    EXPECT_FALSE(key_decoder_take(decoder, &key)) << "a time-out with nothing open gives nothing";
}

// Every byte string decodes into keys the line editor can take: no printable
// key ever comes from inside an escape sequence.
TEST(KeyDecoder, NoPrintableKeyFromInsideASequence) {
    // 0x40 to 0x7E are the bytes that can end a control sequence, 63 of them, each tried after
    // four prefixes.
    for (int final_byte = 0x40; final_byte <= 0x7E; ++final_byte) {
        for (const char* prefix : {"\x1b[", "\x1bO", "\x1b[1;5", "\x1b[["}) {
            std::string bytes = std::string(prefix) + static_cast<char>(final_byte);
            std::vector<Key> keys = decode(bytes);
            // The count is asserted before keys[0] is read, as the vector could be empty. It holds
            // for unfinished input too: "\x1b[" followed by '[' is just the console prefix, and
            // the time-out makes it one key. The message leaves out the ESC, which would act on
            // the terminal showing it.
            ASSERT_EQ(keys.size(), 1u) << bytes.substr(1);
            bool keypad = std::string(prefix) == "\x1bO";
            // After ESC O the keypad's keys do have characters, such as 'M' for Enter and 'q' for
            // 1, so there the count alone is checked. Elsewhere the character is compared and not
            // the whole key, because 'D' rightly gives Left.
            if (!keypad) {
                EXPECT_EQ(keys[0].character, 0) << bytes.substr(1);
            }
        }
    }
}

}  // namespace
