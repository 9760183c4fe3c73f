// layoutbox convert: a stored form into its other form.
#pragma once

#include <string>
#include <string_view>

namespace layoutboxtool {

// A binary form (it starts with the "TPF0" signature) as text, anything else read as a text
// form and made binary. Raises tk::EReadError, with the byte or line, for a damaged form.
std::string ConvertForm(std::string_view Data);

} // namespace layoutboxtool
