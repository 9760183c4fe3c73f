// Sharp pictures on screens with more than one device pixel per logical pixel.

#include <LayoutBox/Graphics.h>

#include <QFileInfo>
#include <QGuiApplication>

namespace tk {

std::string HiDpiFileName(const std::string& FileName, double& Ratio) {
    Ratio = 1;
    if (!qApp || qApp->devicePixelRatio() <= 1)
        return FileName;
    // "name.ext" -> "name@2x.ext", beside it; a name without an extension gets "@2x" at its end.
    const std::size_t slash = FileName.find_last_of("/\\");
    const std::size_t dot = FileName.rfind('.');
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    std::string name =
        hasExt ? FileName.substr(0, dot) + "@2x" + FileName.substr(dot) : FileName + "@2x";
    if (!QFileInfo(QString::fromUtf8(name.c_str())).isFile())
        return FileName;
    Ratio = 2;
    return name;
}

} // namespace tk
