// The child controls of a laid-out box as JSON objects.
#pragma once

#include <LayoutBox/Controls.h>

#include <QJsonObject>

#include <string>

namespace layoutboxtool {

// The fields of one control: class, left, top, width, height, visible and tag for every
// control, then the fields of each class in the table of field writers that the control
// belongs to, base classes first.
QJsonObject DumpControl(const tk::TControl& Control);

// Every child control of a windowed control, in the order of its list of children, one
// compact JSON object per line.
std::string DumpChildren(const tk::TWinControl& Parent);

} // namespace layoutboxtool
