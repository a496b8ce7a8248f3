// The programs' hard copy: installs the type-7550 driver once, before the
// first workstation of that type is opened.
#pragma once

namespace gks {

void install_hardcopy();

} // namespace gks
