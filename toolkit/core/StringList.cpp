/*
 * Joins lines, each followed by a newline, and splits text at CR, LF or CR LF, dropping only an
 * empty last line, so a text of LF-ended lines comes back unchanged.
 */
#include <LayoutBox/StringList.h>

namespace tk {

std::string TStringList::Text() const {
    std::string s;
    for (const auto& line : FItems) {
        s += line;
        s += '\n';
    }
    return s;
}

void TStringList::SetText(const std::string& Value) {
    FItems.clear();
    std::string line;
    for (std::size_t i = 0; i < Value.size(); ++i) {
        char c = Value[i];
        if (c == '\r' || c == '\n') {
            FItems.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < Value.size() && Value[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        FItems.push_back(line);
}

} // namespace tk
