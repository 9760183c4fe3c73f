// The names of colours: the sixteen standard colours and the system colours, as stored forms,
// the tool's options and the markup's colour tag name them. The one table of them.
#pragma once

#include "Graphics.h"

#include <string>
#include <string_view>

namespace tk {

// "clRed", "clBtnFace"...; names compare without regard to case. Unknown names and values
// give false.
bool ColorToIdent(TColor Color, std::string& Ident);
bool IdentToColor(std::string_view Ident, TColor& Color);

// One of the sixteen standard colours by its bare name ("red", "Teal"), without the "cl" in
// front and without regard to case; system colours have no bare name.
bool StandardColorByName(std::string_view Name, TColor& Color);

} // namespace tk
