// The toolkit in one include, room by room.
#pragma once

// core: components and ownership, string lists, sets, exceptions, conversions
#include "Component.h"
#include "Conversions.h"
#include "Exceptions.h"
#include "FileSystem.h"
#include "Set.h"
#include "StringList.h"

// graphics: colours, fonts, pictures, canvases
#include "ColorNames.h"
#include "Graphics.h"

// controls: control, windowed control, scroll box, form, application
#include "Application.h"
#include "Clipboard.h"
#include "Controls.h"
#include "Form.h"
#include "Keys.h"
#include "ScrollBox.h"

// widgets
#include "Bevel.h"
#include "Button.h"
#include "Image.h"
#include "Label.h"
#include "Memo.h"
#include "SpeedButton.h"
#include "StringGrid.h"

// streaming: published properties and stored forms
#include "ComponentStreaming.h"
#include "FormTree.h"
#include "PublishedProperties.h"
