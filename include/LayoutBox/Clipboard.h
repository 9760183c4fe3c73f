// The system clipboard, as text.
#pragma once

#include <string>

namespace tk {

// Puts Text on the clipboard (and, where the system has one, the selection that a middle
// click pastes), replacing what was there.
void SetClipboardText(const std::string& Text);
// The clipboard's text, or empty when it holds none.
std::string ClipboardText();

} // namespace tk
