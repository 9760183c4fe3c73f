/*
 * Input starting with the form signature is turned into text; any other input is turned into a
 * binary form.
 */
#include "Convert.h"

#include <LayoutBox/ComponentStreaming.h>
#include <LayoutBox/FormTree.h>

namespace layoutboxtool {

std::string ConvertForm(std::string_view Data) {
    if (Data.substr(0, tk::FormSignature.size()) == tk::FormSignature)
        return tk::ObjectBinaryToText(Data);
    return tk::ObjectTextToBinary(Data);
}

} // namespace layoutboxtool
