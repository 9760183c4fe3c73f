// The toolkit in one include.
#pragma once

#include "Application.h"
#include "Bevel.h"
#include "Button.h"
#include "Classes.h"
#include "Controls.h"
#include "Form.h"
#include "Graphics.h"
#include "Image.h"
#include "Input.h"
#include "Label.h"
#include "Memo.h"
#include "ScrollBox.h"
#include "SpeedButton.h"
#include "StringGrid.h"
#include "SysUtils.h"
