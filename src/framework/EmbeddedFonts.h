#pragma once
// The window's typeface travels inside the program: the Liberation Sans faces are compiled
// into its resources (":/fonts/", from the Debian package fonts-liberation at build time), so
// that the window's texts fit their boxes on a machine without that package.

// Registers the faces found in the resources with the application's font database (once;
// later calls do nothing). Needs the application object. Returns how many faces are known.
int RegisterEmbeddedFonts();
