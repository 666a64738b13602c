#pragma once

// Screen readers read the scheduler's clock faces as a spin box of the selected entry's time: its text
// is the time as the list shows it, its value the minute of the day. Installed once, before the first
// clock is asked for.
void InstallClockAccessibility();
