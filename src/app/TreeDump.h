#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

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

// className() of objects, each class worked out once: asking every frame
// whether a class has appeared costs a walk of the tree, not a demangling
// per object.
class ClassNames {
  public:
    const std::string& of(const platform::DisplayObject& o);

  private:
    std::unordered_map<std::type_index, std::string> names_;
};

// Whether an object of that class is in the tree below `root` (or is it). A
// path "A/B" asks for an object of class B below one of class A.
bool holdsClass(const platform::DisplayObject& root, std::string_view path, ClassNames& names);

}  // namespace tandemlark::app
