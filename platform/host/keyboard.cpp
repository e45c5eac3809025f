// The BIOS keyboard buffer on a hosted platform, over the platform's key
// source (platform/host/key_source.h). Keystrokes are taken only when the
// core asks for a key, so keys typed ahead wait at their source like in the
// BIOS buffer.
//
// At the end of standard input every further read gives Enter, so a run
// without keys never hangs. The terminal or console going away is
// different: the run ends as on a hang-up, whatever was typed before.
#include "platform/keyboard.h"

#include "platform/host/key_source.h"
#include "platform/host/keystrokes.h"

namespace {

enum class Input : uint8_t { open, ended, gone };

struct Keyboard {
    Input input = Input::open;
    bool have_key = false;
    Keystroke key{};
    // After a break request the core reads away the keys waiting; the
    // endless Enter of an ended input must not count as waiting then.
    bool discarding = false;
};

Keyboard keyboard;

// True when a keystroke waits, or when the input has ended and Enter
// stands for the next one.
bool fill() {
    if (keyboard.have_key) return true;
    if (keyboard.input == Input::open) {
        switch (key_source_take(&keyboard.key)) {
        case KeyTaken::key: keyboard.have_key = true; return true;
        case KeyTaken::none_yet: return false;
        case KeyTaken::ended: keyboard.input = Input::ended; break;
        case KeyTaken::gone: keyboard.input = Input::gone; break;
        }
    }
    return keyboard.input == Input::ended && !keyboard.discarding;
}

// A source gone ends the run here, before any key after it is taken.
void end_if_gone() {
    if (keyboard.input == Input::gone) key_source_service();
}

}  // namespace

bool keyboard_key_waiting() {
    key_source_service();
    bool waiting = fill();
    end_if_gone();
    return waiting;
}

Keystroke keyboard_read_key() {
    while (!fill()) {
        end_if_gone();
        if (keyboard.input != Input::open) return kEnterKeystroke;
        keyboard_idle();
    }
    if (!keyboard.have_key) return kEnterKeystroke;
    keyboard.have_key = false;
    return keyboard.key;
}

void keyboard_idle() {
    keyboard.discarding = false;  // only the key wait idles, never the break test
    if (keyboard.have_key || keyboard.input != Input::open) return;
    key_source_wait();
    key_source_service();
}

bool break_request_take() {
    bool taken = key_source_break_take();
    if (taken) keyboard.discarding = true;
    return taken;
}
