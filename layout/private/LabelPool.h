// The pool of the word labels of every box.
#pragma once

#include <LayoutBox/SlotPool.h>

namespace layout {

using tk::TSlotPool;

// The pool of the word labels of every box, made on first use and never destroyed, so that
// labels freed while the program ends still return their slots.
extern TSlotPool* GLabelPool;
TSlotPool& MakeLabelPool();
inline TSlotPool& TheLabelPool() {
    return GLabelPool ? *GLabelPool : MakeLabelPool();
}

} // namespace layout
