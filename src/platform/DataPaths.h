#pragma once

#include <string>

namespace tandemlark::platform {

// Where the client's data lies: the folder with catalogue/, art/ and fonts/
// (the glyph map). SORVAN_ASSETS_DIR when set; else, for an installed
// program (PREFIX/bin/sorvan), PREFIX/share/sorvan/assets; else the source
// tree the program was built from.
std::string assetsDir();

// Where the system's fonts lie (Nazli in farsiweb/, DejaVu in dejavu/):
// SORVAN_FONTS_DIR when set, else the system's font folder.
std::string fontsDir();

}  // namespace tandemlark::platform
