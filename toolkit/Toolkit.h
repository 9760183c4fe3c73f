// The toolkit in one include.
#pragma once

#include "Application.h"
#include "Bevel.h"
#include "Classes.h"
#include "Controls.h"
#include "Graphics.h"
#include "Image.h"
#include "Label.h"
#include "ScrollBox.h"
#include "SpeedButton.h"
#include "StringGrid.h"
#include "SysUtils.h"
