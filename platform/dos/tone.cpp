// The BEL tone: PIT channel 2 drives the speaker, and PIT channel 0, run
// faster for the length of the tone, counts it down in the INT 08h hook.
// The BIOS still gets its tick at the standard rate, from the hook.
#include "platform/tone.h"

#include "platform/dos/isr.h"

FarPointer timer_chain;
volatile uint8_t tone_playing;

namespace {

constexpr uint8_t kTimerVector = 0x08;

constexpr uint16_t kPitChannel0 = 0x40;
constexpr uint16_t kPitChannel2 = 0x42;
constexpr uint16_t kPitControl = 0x43;
constexpr uint8_t kChannel0SquareWave = 0x36;  // channel 0, low then high byte, mode 3
constexpr uint8_t kChannel2SquareWave = 0xB6;  // channel 2, low then high byte, mode 3
constexpr uint32_t kStandardDivisor = 0x10000;  // written as 0: 18.2 ticks a second

constexpr uint16_t kSystemControl = 0x61;
constexpr uint8_t kSpeakerOn = 0x03;  // gate of channel 2, speaker data

// A tone lasts a few hundred ticks; this many wake-ups (ticks, keys) without
// its end mean the ticks no longer reach the hook, say because a program
// hooked INT 08h after this one and does not pass them on. A timer that
// has stopped altogether would wake nothing, and is not guarded against.
constexpr uint16_t kFinishWakeUpLimit = 0xFFFF;

bool installed;
bool speaker_started;
uint32_t divisor = kStandardDivisor;  // the rate channel 0 runs at now
uint32_t since_bios_tick;             // timer counts since the BIOS's last tick
volatile uint16_t ticks_left;

void pit_load(uint16_t channel_port, uint8_t control, uint32_t value) {
    port_out(kPitControl, control);
    port_out(channel_port, low_byte(static_cast<uint16_t>(value)));
    port_out(channel_port, high_byte(static_cast<uint16_t>(value)));
}

void speaker_off() { port_out(kSystemControl, static_cast<uint8_t>(port_in(kSystemControl) & ~kSpeakerOn)); }

void timer_rate(uint32_t new_divisor) {
    if (divisor == new_divisor) return;
    divisor = new_divisor;
    pit_load(kPitChannel0, kChannel0SquareWave, new_divisor);
}

// Interrupts off: the tick must not see half of it.
void tone_stop() {
    tone_playing = 0;
    ticks_left = 0;
    if (speaker_started) speaker_off();
    speaker_started = false;
    timer_rate(kStandardDivisor);
}

}  // namespace

// INT 08h while a tone plays: one tick of it. The BIOS's tick is passed on
// each time a standard tick's worth of counts has gone by; the other ticks
// end here.
uint8_t timer_hook() {
    uint32_t counted = divisor;
    if (ticks_left != 0 && --ticks_left == 0) tone_stop();
    since_bios_tick += counted;
    if (since_bios_tick >= kStandardDivisor) {
        since_bios_tick -= kStandardDivisor;
        return 1;
    }
    port_out(kPicCommand, kEndOfInterrupt);
    return 0;
}

// INT 21h AH=35h and AH=25h on INT 08h.
void tone_install() {
    if (installed) return;
    timer_chain = dos_get_vector(kTimerVector);
    dos_set_vector(kTimerVector, own_handler(timer_entry));
    installed = true;
}

void tone_start(uint16_t pitch_divisor, uint16_t timer_divisor, uint16_t ticks) {
    if (!installed) return;
    uint16_t flags = interrupts_disable();
    pit_load(kPitChannel2, kChannel2SquareWave, pitch_divisor);
    port_out(kSystemControl, static_cast<uint8_t>(port_in(kSystemControl) | kSpeakerOn));
    speaker_started = true;
    timer_rate(timer_divisor == 0 ? kStandardDivisor : timer_divisor);
    ticks_left = ticks;
    tone_playing = ticks != 0;
    if (ticks == 0) tone_stop();
    interrupts_restore(flags);
}

void tone_finish() {
    for (uint16_t wake_ups = 0; tone_playing && wake_ups < kFinishWakeUpLimit; ++wake_ups) wait_for_interrupt();
    uint16_t flags = interrupts_disable();
    tone_stop();
    interrupts_restore(flags);
}

void tone_remove() {
    if (!installed) return;
    tone_finish();
    dos_set_vector(kTimerVector, timer_chain);
    installed = false;
}
