// TONE.COM: plays the console's BEL tone through the platform's tone
// service and ends with the number of BIOS clock ticks it lasted as its
// exit status (FFh when the speaker was still on after it).
#include "common/console.h"
#include "common/run_frame.h"
#include "platform/tone.h"
#include "tests/dos/helpers/helper.h"

namespace {

constexpr uint16_t kBiosTicks = 0x6C;
constexpr uint16_t kSystemControl = 0x61;
constexpr uint8_t kSpeakerOn = 0x03;

}  // namespace

void program_entry() {
    uint16_t start = far_load_word(kBiosData, kBiosTicks);
    tone_install();
    tone_start(kBellPitchDivisor, kBellTimerDivisor, kBellTicks);
    tone_finish();
    uint16_t elapsed = static_cast<uint16_t>(far_load_word(kBiosData, kBiosTicks) - start);
    bool speaker_on = (port_in(kSystemControl) & kSpeakerOn) != 0;
    tone_remove();
    helper_exit(speaker_on ? 0xFF : static_cast<uint8_t>(elapsed > 0xFE ? 0xFE : elapsed));
}
