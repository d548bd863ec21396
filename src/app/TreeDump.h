#pragma once

#include <ostream>
#include <string>

#include "platform/DisplayObject.h"

namespace tandemlark::app {

// Writes the display tree below an object, one object a line, indented by
// depth: name, class, position, visibility, alpha, the frame of clips, and
// the text of text fields both as stored (NPI codes, with what is not
// printable ASCII escaped as \uXXXX) and as readable Unicode presentation
// forms.
void dumpTree(const platform::DisplayObject& root, std::ostream& out);

// The class name the dump shows for an object ("ScrollMOTION", "TextField").
std::string className(const platform::DisplayObject& o);

// Whether an object of that class is in the tree below `root` (or is it). A
// path "A/B" asks for an object of class B below one of class A.
bool holdsClass(const platform::DisplayObject& root, const std::string& path);

}  // namespace tandemlark::app
