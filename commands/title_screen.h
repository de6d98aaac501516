#pragma once
// The title screen: an open book inside the main frame with the program's
// name and version, shown once at start-up and kept for the About command.
#include "ui/clock.h"
#include "ui/colours.h"
#include "ui/console.h"

namespace tvx {

// Draws the title screen with its texts appearing one after another, waits
// for a key or (with a mouse) a mouse button, copies the whole screen into
// titleScreenCopy and puts the bottom line of the main frame back over the
// prompt. mouseButtons 0 means no mouse.
void TitleScreen(Console& con, const Colours& colours, int mouseButtons, SaveBuffer& titleScreenCopy);

// Waits for any key (consumed) or, with a mouse, any mouse button; a click is
// waited out until the button is let go again.
void WaitKeyOrClick(Console& con, int mouseButtons);

// Shows the title screen kept at start-up again until a key or click; the
// clock is stopped meanwhile.
void ShowAbout(Console& con, Clock& clock, int mouseButtons, const SaveBuffer& titleScreenCopy);

}  // namespace tvx
