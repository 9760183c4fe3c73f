// The form writer and reader: a component, its published properties and the components it
// owns, as a stored form (binary "TPF0" or its text form), and back.
//
// Writing stores a component's class and name, every published property whose value differs
// from its declared default (and every property declared without one), then the components
// that the root owns, each nested in the object of its parent: the root's own list is those
// whose parent is no component of the root.
//
// Reading checks the whole form before it touches anything: the classes, the property names
// and value types, the method names of events, the component names. Only then does it create
// each component (owner the root, parent the enclosing windowed control), name it and set its
// properties through their writers, in stored order, so write rules hold as a form loads.
// Each component is Loading meanwhile; once the whole form is in, Loaded runs on the root and
// then on the others in creation order, and last the root's published fields are bound.
// A form that fails raises EReadError with the byte (or line) and what was expected there; a
// writer that raises while loading undoes the read: the components made so far are freed and
// the root's published properties are set back as they were (through their writers).
#pragma once

#include "Component.h"
#include "FormTree.h"

#include <memory>
#include <string>
#include <string_view>

namespace tk {

// Raise EWriteError for a component whose class is not declared, or a name that is no
// identifier.
std::string WriteComponentBinary(const TComponent& Root);
std::string WriteComponentText(const TComponent& Root);

// Reads a form into an existing root (a host's form, say). The form's root class must be the
// root's class or one of its bases; its events are bound to the methods of the root's class.
void ReadComponentBinary(std::string_view Data, TComponent& Root);
void ReadComponentText(std::string_view Text, TComponent& Root);
// Creates the root from its class name and reads the form into it; the caller owns it.
std::unique_ptr<TComponent> ReadComponentBinary(std::string_view Data);
std::unique_ptr<TComponent> ReadComponentText(std::string_view Text);

// Converting between the two forms; both raise EReadError for a damaged input.
std::string ObjectBinaryToText(std::string_view Data);
std::string ObjectTextToBinary(std::string_view Text);

// The same steps on a parsed form: what a component stores, and reading a tree whose
// positions count bytes or lines as Source says.
TFormObject CaptureComponent(const TComponent& Root);
void ReadFormObject(const TFormObject& Form, TFormSource Source, TComponent& Root);
std::unique_ptr<TComponent> CreateFromFormObject(const TFormObject& Form, TFormSource Source);

} // namespace tk
