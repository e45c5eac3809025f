// Fuzz target: the POSIX host's key decoder, terminal bytes to PC keystrokes.
//
// Input bytes:
//   0      n, then n bytes of split marks: bit i of mark byte i / 8 set means
//          that a read ends after stream byte i and the escape time-out runs
//          out before the next one arrives
//   then   the stream itself.
//
// The stream is decoded as the keyboard reads it: one byte at a time, every
// finished key taken before the next byte, the time-out only where a read
// ended with a sequence open, and once more at the end of the input. Checked:
// every key is a PC keystroke; no key is ever dropped; a printable byte that
// arrives outside any sequence comes out as exactly that key, and one inside
// a sequence never comes out as itself (no sequence is echoed in pieces);
// nothing is left open at the end; and the keys are those of decoding each
// piece between two time-outs that fired on its own, so however the stream
// is split into reads, the same stream gives the same keys unless a time-out
// cut a sequence.
#include "platform/posix/key_decoder.h"
#include "tests/fuzz/fuzz_check.h"

#include <vector>

namespace {

constexpr uint8_t kHighestScan = 0xA5;  // Alt-Shift-Tab, the top of the PC's extended codes

bool printable(uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }

void check_key(Keystroke key) {
    FUZZ_CHECK(key.character != 0 || key.scan <= kHighestScan, "every key is a PC keystroke");
}

// Takes every finished key, as the keyboard does before it feeds more.
void take_all(KeyDecoder& decoder, std::vector<Keystroke>& keys) {
    FUZZ_CHECK(decoder.queue_length < kDecoderQueueMax, "no key is dropped for want of room");
    Keystroke key;
    while (key_decoder_take(decoder, &key)) {
        check_key(key);
        keys.push_back(key);
    }
}

// An escape sequence is open; a UTF-8 character cut short by a printable
// byte rightly gives that byte as a key of its own.
bool in_escape_sequence(const KeyDecoder& decoder) {
    return key_decoder_pending(decoder) && decoder.state != DecoderState::utf8;
}

void feed(KeyDecoder& decoder, uint8_t byte, std::vector<Keystroke>& keys) {
    bool ground = !key_decoder_pending(decoder);
    bool in_escape = in_escape_sequence(decoder);
    size_t before = keys.size();
    key_decoder_feed(decoder, byte);
    take_all(decoder, keys);
    if (!printable(byte)) return;
    if (ground) {
        FUZZ_CHECK(keys.size() == before + 1 && keys.back().character == byte,
                   "a printable byte outside a sequence is typed as itself");
    } else if (in_escape) {
        for (size_t i = before; i < keys.size(); ++i) {
            FUZZ_CHECK(keys[i].character != byte, "no byte of a sequence is typed as text");
        }
    }
}

// The time-out finishes an open sequence as one key, and does nothing else.
void time_out(KeyDecoder& decoder, std::vector<Keystroke>& keys) {
    bool open = key_decoder_pending(decoder);
    size_t before = keys.size();
    key_decoder_timeout(decoder);
    take_all(decoder, keys);
    FUZZ_CHECK(keys.size() == before + (open ? 1 : 0), "the time-out ends an open sequence as one key");
    FUZZ_CHECK(!key_decoder_pending(decoder), "nothing stays open after the time-out");
}

bool same_keys(const std::vector<Keystroke>& a, const std::vector<Keystroke>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].character != b[i].character || a[i].scan != b[i].scan) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    std::vector<uint8_t> marks(input.byte());
    for (uint8_t& mark : marks) mark = input.byte();
    std::vector<uint8_t> stream;
    while (!input.empty()) stream.push_back(input.byte());
    auto read_ends_after = [&](size_t i) { return i / 8 < marks.size() && (marks[i / 8] >> (i % 8)) & 1; };

    // As the keyboard reads it, noting where a time-out cut a sequence.
    KeyDecoder decoder;
    key_decoder_reset(decoder);
    std::vector<Keystroke> keys;
    std::vector<size_t> cuts;
    for (size_t i = 0; i < stream.size(); ++i) {
        feed(decoder, stream[i], keys);
        if (read_ends_after(i)) {
            if (key_decoder_pending(decoder)) cuts.push_back(i + 1);
            time_out(decoder, keys);
        }
    }
    time_out(decoder, keys);

    // Each piece between two cuts on a decoder of its own.
    std::vector<Keystroke> pieces;
    size_t start = 0;
    cuts.push_back(stream.size());
    for (size_t cut : cuts) {
        KeyDecoder own;
        key_decoder_reset(own);
        for (size_t i = start; i < cut; ++i) feed(own, stream[i], pieces);
        time_out(own, pieces);
        start = cut;
    }
    FUZZ_CHECK(same_keys(keys, pieces), "the keys depend on where the time-out fired, not on how the reads split the stream");
    return 0;
}
