// What the video layer (video.cpp) gives the rest of the DOS platform
// beyond the PC services of platform/video.h.
#pragma once

// INT 10h AH=00h with the adapter's text mode when a graphics mode is shown
// (video_text_mode()), as console start does; nothing in a text mode.
void video_show_text_mode();
