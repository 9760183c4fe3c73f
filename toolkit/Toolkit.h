// The toolkit in one include.
#pragma once

#include "Application.h"
#include "Button.h"
#include "Classes.h"
#include "Controls.h"
#include "Form.h"
#include "Graphics.h"
#include "Input.h"
#include "Label.h"
#include "Memo.h"
#include "ScrollBox.h"
#include "SysUtils.h"
