// The toolkit in one include.
#pragma once

#include "Application.h"
#include "Classes.h"
#include "Controls.h"
#include "Graphics.h"
#include "Label.h"
#include "ScrollBox.h"
#include "StringGrid.h"
#include "SysUtils.h"
