/*
 * Copies text to and from the system clipboard through Qt, converting with DecodeText and
 * FromQString; setting text also fills the primary selection where the platform supports one.
 */
#include <LayoutBox/Clipboard.h>

#include "QtBridge.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tk {

void SetClipboardText(const std::string& Text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = DecodeText(Text);
    clipboard->setText(text, QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
}

std::string ClipboardText() {
    return FromQString(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

} // namespace tk
